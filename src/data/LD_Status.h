/*
 * Holds condition records and gives the infliction rate of a condition for a given rank. Reset and
 * Read are overridden as well as Describe, because record 1 follows rules of its own that defaults
 * in the description do not cover.
 */
#pragma once
// Conditions; condition 1 is death.

#include <array>

#include "data/Catalog.h"

class TKesStatusItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  // Death (id 1) has its own defaults, so the description depends on the record's id.
  KES_DESCRIBED_CHUNK_IDS()
  void Reset() override;
  void Read(TChunkReader& r) override;
  // Ranks 0 to 4 pick rateA to rateE, so rank 1 gives 80 under the defaults in Describe; any other
  // rank gives 0.
  int32_t InflictionRate(int rank) const { return rank >= 0 && rank <= 4 ? Rates[rank] : 0; }

  uint8_t Type = 0;  // 0 ends with the battle, 1 persists
  int32_t Color = 6, Priority = 50;
  uint8_t Restriction = 0;
  std::array<int32_t, 5> Rates{};
  int32_t HoldTurns = 0, RecoveryChance = 0, RecoveryOnHit = 0;
  int32_t StatEffect = 0;
  bool AffectsAttack = false, AffectsDefense = false, AffectsSpirit = false, AffectsAgility = false;
  int32_t HitRatio = 100;
  bool EvadesPhysical = false, ReflectsMagic = false, LocksEquipment = false;
  int32_t Pose = 6;
  bool RestrictsSkills = false;
  int32_t SkillLevel = 0;
  bool RestrictsMagic = false;
  int32_t MagicLevel = 0;
  int32_t HpDirection = 0, SpDirection = 0;
  std::array<std::string, 5> Messages;
  int32_t BattleHpPercent = 0, BattleHpAmount = 0, MapHpSteps = 0, MapHpAmount = 0;
  int32_t BattleSpPercent = 0, BattleSpAmount = 0, MapSpSteps = 0, MapSpAmount = 0;
};

class TKesStatus : public TKesList<TKesStatusItem> {
 public:
  TKesStatus() : TKesList(kes_message::kCondition) {}
};
