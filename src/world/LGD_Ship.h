#pragma once
// TKesgShip: one of the three vehicles (1 boat, 2 ship, 3 airship). A vehicle waits where it was
// left, on its own map; while the hero rides it, it follows the hero step for step. Water decides
// where the boat and the ship may go, the terrain's airship flag where the airship may fly.

#include <cstdint>
#include <string>

#include "world/LGD_Character.h"

class TKesgShip : public TKesgCharacter {
 public:
  enum : int32_t { Boat = 1, Ship = 2, Airship = 3 };
  // The take-off and landing counters start here and fall by kLiftStep a frame.
  static constexpr int32_t kLift = 256;
  static constexpr int32_t kLiftStep = 8;

  explicit TKesgShip(int32_t kind) : TKesgCharacter(kind), kind_(kind) { Reset(); }
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  // Which vehicle this is stays its own: a save whose kind chunk says otherwise is damaged there.
  void Read(TChunkReader& r) override;
  KES_CHUNK_IDS()
  // Stands on its start cell from the map tree, facing left, with its graphic.
  void Reset() override;

  bool CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) override;
  bool CollidesWith(const TKesgCharacter& other, bool sameLayerAsHero) const override;
  // Only on the hero's map.
  bool IsOnScreen() const override;
  // A vehicle moves by itself only along a route a script forces on it.
  void DecideMove() override;
  void Animate() override;
  void Draw(TCobaltBoard& board, int shakeX = 0, int shakeY = 0) override;

  void ResetDirection();
  // Rides along: the hero's map, cell, heading and step in progress.
  void FollowHero();
  // A graphic an event gives the vehicle; the database's graphic clears the override.
  void SetGraphic(const std::string& name, int32_t index);
  bool IsAirship() const { return Kind == Airship; }
  bool Landed() const { return IsAirship() && !Flying; }

  int32_t Kind = 0;
  int32_t Rising = 0;
  int32_t Descending = 0;
  std::string SpriteOverrideName;
  int32_t SpriteOverrideIndex = 0;

 private:
  // The graphic of the override, else the database's.
  void ApplyGraphic();
  const int32_t kind_;
};
