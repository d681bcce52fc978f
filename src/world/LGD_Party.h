#pragma once
// TKesgParty: the hero, the one character that stands for the whole party on the map. It walks by
// the player's direction keys, keeps the view on itself, starts events by touch and by the
// decision key, boards and leaves the vehicles, rolls random encounters and carries the party from
// map to map with the music and permissions of the map tree.

#include <cstdint>

#include "world/LGD_Character.h"

class TKesgShip;
class TKesgTeleportItem;

class TKesgParty : public TKesgCharacter {
 public:
  // Where the hero's cell sits in the view by default: column 9, row 7 (1/16 pixel).
  static constexpr int32_t kHomeOffsetX = 2304;
  static constexpr int32_t kHomeOffsetY = 1792;

  TKesgParty() : TKesgCharacter(0) { Reset(); }
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;

  void DecideMove() override;
  void Update() override;
  void Advance(int32_t step) override;
  void Move(int direction) override;
  bool CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) override;
  bool CollidesWith(const TKesgCharacter& other, bool sameLayerAsHero) const override;
  void SetSprite(const std::string& name, int32_t index) override;
  // Another map is built around the hero and takes its music, permissions and backdrop from the
  // map tree; on the same map only the view follows.
  void SetPosition(int32_t mapId, int32_t x, int32_t y) override;
  void Draw(TCobaltBoard& board, int shakeX = 0, int shakeY = 0) override;

  // The look of the party's leader.
  void RefreshSprite();
  void StandStill();

  bool BoardOrLeave();
  void ForceLeaveVehicle();
  // One frame of the airship's take-off or landing; true while one is in progress.
  bool AirshipStep();
  bool CanLand() const;

  // Start the events of `trigger` under the hero (other layers) or ahead of it (the hero's layer).
  bool TouchHere(int trigger, bool byKey);
  bool TouchAhead(int trigger, bool byKey);

  // The chance of an encounter on a step onto terrain of `rate` percent, with the counter already
  // grown by it, on a map of `steps` steps per encounter.
  static double EncounterChance(int32_t counter, int32_t rate, int32_t steps);
  void RollEncounter();
  void StartEncounter();

  // Camera: pan the view `distance` cells (0 up, 1 right, 2 down, 3 left) at pan speed 1-6.
  void ScrollView(int direction, int32_t distance, int speedIndex);
  void ReturnView(int speedIndex);
  int32_t PanFramesLeft() const;
  void SetScreenOffsetX(int32_t v);
  void SetScreenOffsetY(int32_t v);
  static int32_t PanSpeedOf(int speedIndex);

  // Teleport and escape skills.
  void ApplyDestination(const TKesgTeleportItem& item);

  // The vehicle being ridden or boarded, if any.
  TKesgShip* Vehicle() const;

  bool Boarding = false;
  bool InVehicle = false;
  int32_t VehicleKind = 0;
  bool Unboarding = false;
  int32_t SavedSpeed = 4;
  bool MenuRequested = false;
  bool CameraFollow = true;
  int32_t ScreenOffsetX = kHomeOffsetX, ScreenOffsetY = kHomeOffsetY;
  int32_t TargetOffsetX = kHomeOffsetX, TargetOffsetY = kHomeOffsetY;
  int32_t PanSpeed = 16;
  int32_t EncounterCounter = 0;
  bool EncounterPending = false;
  int32_t MapSaveCount = 0;
  int32_t DatabaseSaveCount = 0;

 private:
  void PanCamera();
  // The map tree's music, permissions and backdrop for the map just entered.
  void ApplyMapSettings();
  // Footsteps and terrain damage of the cell just stepped on.
  void StepOnTerrain();
  // A step began: the party counts it and its members' conditions take their toll.
  void CountStep();
  // The cell one step ahead (a diagonal heading counts as the way the sprite looks), wrapped.
  void CellAhead(int& direction, int32_t& x, int32_t& y) const;
  bool EventBlocksCell(int32_t x, int32_t y) const;
  void PlayResumeMusic();
  bool ThroughKeyHeld() const;
};
