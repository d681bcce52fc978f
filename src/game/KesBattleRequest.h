#pragma once
// What a battle is fought with: filled by whoever starts one (a random encounter, an event, the
// battle test) before the scene id becomes the battle's; the battle scene reads it.

#include <cstdint>
#include <string>

namespace kes {

struct TKesBattleRequest {
  int32_t troopId = 0;
  std::string backdropName;
  // The placement geometry used without a terrain.
  int32_t placementStyle = 0;
  int32_t terrainId = 0;
  // 0 normal, 1 initiative, 2 back attack, 3 surround, 4 pincer.
  int32_t formation = 0;
  bool firstStrike = false;
  bool escapeAllowed = true;
  bool defeatContinues = false;
  bool calledByEvent = false;
  // Where an event's battle writes its outcome; -1 when nobody waits for it.
  int32_t resultCell = -1;
  bool screenWasBlack = false;
};

}  // namespace kes
