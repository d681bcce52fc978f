/*
 * Declares the terrain record and the list that holds such records. The record starts out with the
 * same values that its Describe passes as defaults, and the list adds only the terrain message it
 * hands to its base.
 */
#pragma once
// Terrain: step damage, encounter rate, vehicle passage, battle backdrop and placement.

#include "data/LD_Music.h"

class TKesGroundItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()

  int32_t Damage = 0;
  int32_t EncounterRate = 100;
  std::string Backdrop;
  // Boats and ships start out barred, while airships may pass and land.
  bool BoatPass = false, ShipPass = false, AirshipPass = true, AirshipLand = true;
  uint8_t BushDepth = 0;
  TKesSound Footstep;
  bool FootstepOnlyOnDamage = false;
  int32_t BackdropKind = 0;
  std::string Layer1Picture;
  bool Layer1ScrollH = false, Layer1ScrollV = false;
  int32_t Layer1SpeedH = 0, Layer1SpeedV = 0;
  bool Layer2Used = false;
  std::string Layer2Picture;
  bool Layer2ScrollH = false, Layer2ScrollV = false;
  int32_t Layer2SpeedH = 0, Layer2SpeedV = 0;
  int32_t OpeningConditions = 0;
  // These four starting values must stay equal to the defaults given for chunks 41 to 44.
  int32_t InitiativeChance = 15, BackAttackChance = 10, SurroundChance = 10, PincerChance = 5;
  int32_t Unused45 = 0;
  int32_t PlacementBase = 120, PlacementAngle = 392, PlacementSpread = 16000;
};

class TKesGround : public TKesList<TKesGroundItem> {
 public:
  TKesGround() : TKesList(kes_message::kTerrain) {}
};
