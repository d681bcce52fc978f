#pragma once
// The battle layout and the list of battle commands actors can have.

#include "data/Catalog.h"
#include "data/LD_Ground.h"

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

  // ---- automatic placement of battlers
  // From the formation (0-4), the battle's placement style, the terrain (null without one), the
  // number n of units laid out (1-8; clamped) and the unit's index i among them. An actor's
  // position is its battler's centre (x) and ground line less 24 (y), `rowOffset` 24 in the front
  // row and 0 in the back; an enemy's is its picture's centre before it is kept on screen.
  struct Placement {
    int formation = 0;
    int style = 0;
    const TKesGroundItem* terrain = nullptr;
    int count = 1;
  };
  static int32_t ActorX(const Placement& p, int i, int rowOffset);
  static int32_t ActorY(const Placement& p, int i);
  static int32_t EnemyX(const Placement& p, int i, int halfWidth);
  static int32_t EnemyY(const Placement& p, int i, int height);
  static int32_t EnemyFacing(int formation, int i);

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
