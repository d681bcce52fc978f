#pragma once
// Actors, and what actors and classes share: stat curves, skill learning, ranks, battle commands.

#include <array>

#include "data/Catalog.h"

class TKesPlayerLearningItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  int32_t Level = 1;
  int32_t SkillId = 1;
};

class TKesPlayerLearning : public TKesList<TKesPlayerLearningItem> {
 public:
  TKesPlayerLearning() : TKesList(kes_message::kSkill) {}
};

// The fields an actor and a class both carry, under the same chunk ids.
class TKesPlayerJobBase : public TCatalogItem {
 public:
  enum Curve { MaxHp, MaxSp, Attack, Defense, Spirit, Agility };
  static constexpr int kLevels = 99;

  using TCatalogItem::TCatalogItem;
  void Reset() override;
  void Write(TChunkWriter& w) override;

  // 0 outside curves 0..5 and levels 1..99.
  int32_t Stat(int curve, int level) const;
  void SetStat(int curve, int level, int value);
  uint8_t ConditionRank(int id) const;  // 2 (C) outside the stored bytes
  uint8_t AttributeRank(int id) const;
  void ResizeConditionRanks(int n);
  void ResizeAttributeRanks(int n);
  // Positions 0..5; -1 elsewhere.
  int32_t BattleCommand(int position) const;

  bool TwoWeapons = false, LockEquipment = false, AutoBattle = false, StrongDefense = false;
  std::array<uint16_t, 6 * kLevels> Curves{};
  int32_t ExpBase = 300, ExpInflation = 300, ExpCorrection = 0;
  int32_t BattlerSet = 1;
  int32_t ConditionRankCount = 0;
  std::vector<uint8_t> ConditionRanks;
  int32_t AttributeRankCount = 0;
  std::vector<uint8_t> AttributeRanks;
  std::array<int32_t, 7> BattleCommands{};

 protected:
  // Describes the shared chunks; false when `id` is none of them.
  bool DescribeShared(int id, TCatalogVarData& d);
};

class TKesPlayerItem : public TKesPlayerJobBase {
 public:
  using TKesPlayerJobBase::TKesPlayerJobBase;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;
  // Slots 0..4 (weapon, shield, armor, helmet, accessory); 0 elsewhere.
  int32_t InitialEquipment(int slot) const { return slot >= 0 && slot < 5 ? Equipment[slot] : 0; }

  std::string Title;
  std::string CharacterName;
  int32_t CharacterIndex = 0;
  bool Transparent = false;
  int32_t InitialLevel = 1, FinalLevel = 99;
  bool CanCritical = true;
  int32_t CriticalChance = 30;
  std::string FaceName;
  int32_t FaceIndex = 0;
  std::array<uint16_t, 5> Equipment{};
  int32_t UnarmedAnimation = 1;
  int32_t ClassId = 0;
  int32_t Unused58 = 0;
  int32_t BattleX = 220, BattleY = 120;
  TKesPlayerLearning Learning;
  int32_t Unused64 = 0;
  bool Unused66 = false;
  std::string Unused67;
};

class TKesPlayer : public TKesList<TKesPlayerItem> {
 public:
  TKesPlayer() : TKesList(kes_message::kHero) {}
};
