#pragma once
// What a battle is fought with: filled by whoever starts one (a random encounter, an event, the
// battle test) before the scene id becomes the battle's; the battle scene reads it.

#include <cstdint>
#include <functional>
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
  // Where an event's battle reports its outcome (0 victory, 1 escape, 2 defeat, 3 abort); unset
  // when nobody waits for it.
  std::function<void(uint8_t)> outcome;
  bool screenWasBlack = false;
};

}  // namespace kes
