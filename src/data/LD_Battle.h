#pragma once
// The battle layout and the list of battle commands actors can have.

#include "data/Catalog.h"

class TKesBattleCMDItem : public TCatalogItem {
 public:
  enum : int32_t { Attack, Skill, SkillSubset, Defend, Item, Escape };
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool) override {
    if (id == 1) d.String("name", Name, false);
    if (id == 2) d.Integer("type", Type, 0);
  }
  KES_CHUNK_IDS()
  int32_t Type = 0;
};

class TKesBattleCMD : public TKesList<TKesBattleCMDItem> {
 public:
  TKesBattleCMD() : TKesList(kes_message::kBattleCommand) {}
};

class TKesBattle : public TCatalogBaseItem {
 public:
  TKesBattle() { Reset(); }
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;
  void SetCommandCount(int n) { Commands.SetCount(n); }
  // The skill type a skill-subset command shows: the k-th subset command (from 0) shows type k + 4;
  // -1 when the command is no subset command.
  int32_t SubsetSkillType(int32_t commandId) const;

  int32_t AutoPlacement = 0;
  int32_t DefeatHandling = 0;  // chunks 4 and 15
  int32_t Unused6 = 0;
  int32_t WindowLayout = 0;  // 0 traditional, 1 alternative, 2 gauge
  bool Unused9 = true;
  TKesBattleCMD Commands;
  int32_t DefeatCommonEvent = 1;
  int32_t SmallWindows = 0;
  bool TranslucentWindows = false;
  bool MoveAfterDefeat = false;
  int32_t DefeatMap = 1, DefeatX = 0, DefeatY = 0, DefeatDirection = 0;
};
