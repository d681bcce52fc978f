/*
 * Holds enemy records and the list of actions nested in each. Fields are plain members that
 * Describe binds to chunk ids, while rank bytes are meant to be read through ConditionRank and
 * AttributeRank, which supply a fallback past the stored end.
 */
#pragma once
// Enemies and their action patterns.

#include "data/Catalog.h"

class TKesMonsterActItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()

  uint8_t Kind = 0;       // 0 basic action, 1 skill, 2 transform
  uint8_t BasicAction = 0;
  int32_t SkillId = 1, TransformInto = 1;
  uint8_t ConditionType = 0;
  int32_t ConditionA = 0, ConditionB = 0, ConditionSwitch = 1;
  bool SwitchOnAfter = false;
  int32_t SwitchOnId = 1;
  bool SwitchOffAfter = false;
  int32_t SwitchOffId = 1;
  int32_t Rating = 50;
};

class TKesMonsterAct : public TKesList<TKesMonsterActItem> {
 public:
  TKesMonsterAct() : TKesList(kes_message::kMonster) {}
};

class TKesMonsterItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;
  void Write(TChunkWriter& w) override;

  uint8_t ConditionRank(int id) const;  // 1 (B) outside the stored bytes
  uint8_t AttributeRank(int id) const;  // 2 (C) outside the stored bytes
  void ResizeConditionRanks(int n);
  void ResizeAttributeRanks(int n);

  std::string PictureName;
  int32_t Hue = 0;
  // These starting values repeat the defaults passed in Describe; change both together, or a newly
  // built record and a described one would differ.
  int32_t MaxHp = 10, MaxSp = 10, Attack = 10, Defense = 10, Spirit = 10, Agility = 10;
  bool Transparent = false;
  int32_t Experience = 0, Gold = 0, DropItem = 0, DropChance = 100;
  bool CanCritical = false;
  int32_t CriticalChance = 30;
  bool OftenMisses = false, Flying = false;
  // Goes with ConditionRanks; ResizeConditionRanks handles both, so use it instead of resizing the
  // vector alone.
  int32_t ConditionRankCount = 0;
  std::vector<uint8_t> ConditionRanks;
  int32_t AttributeRankCount = 0;
  std::vector<uint8_t> AttributeRanks;
  TKesMonsterAct Actions;
};

class TKesMonster : public TKesList<TKesMonsterItem> {
 public:
  TKesMonster() : TKesList(kes_message::kMonster) {}
};
