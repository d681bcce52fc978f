/*
 * Models enemy troops as nested catalog records. A troop holds its members, a terrain set and a
 * list of battle event pages by value, so these live and die with it. A battle page extends the
 * common event page with a trigger object, which pairs a bit mask of conditions with the operands
 * of those conditions. The record types override Describe, which ties chunk ids to fields.
 */
#pragma once
// Troops: members, terrain set and battle event pages.

#include "data/LD_EventScript.h"

class TKesMonGroupMonsterItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  int32_t MonsterId = 1;
  int32_t X = 0, Y = 0;
  bool Hidden = false;
};

class TKesMonGroupMonster : public TKesList<TKesMonGroupMonsterItem> {
 public:
  TKesMonGroupMonster() : TKesList(kes_message::kMonster) {}
};

class TKesBattleEventTrigger : public TCatalogBaseItem {
 public:
  // One bit per condition, so several can be set on one page: SwitchA and PartyTurn together give
  // 1 + 8 = 9. The highest bit, 512, needs more than one byte, hence the 16-bit type.
  enum Flag : uint16_t { SwitchA = 1 << 0, SwitchB = 1 << 1, Variable = 1 << 2, PartyTurn = 1 << 3,
                         Exhaustion = 1 << 4, EnemyHp = 1 << 5, ActorHp = 1 << 6, EnemyTurn = 1 << 7,
                         ActorTurn = 1 << 8, ActorCommand = 1 << 9 };
  // The member initialisers have run and the object already has this type here, so virtual calls
  // made during Reset reach this class's Describe.
  TKesBattleEventTrigger() { Reset(); }
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()

  uint16_t Flags = 0;
  int32_t SwitchAId = 1, SwitchBId = 1, VariableId = 1, VariableValue = 0;
  int32_t TurnA = 0, TurnB = 0;
  int32_t ExhaustionMin = 0, ExhaustionMax = 100;
  int32_t EnemyIndex = 0, EnemyHpMin = 0, EnemyHpMax = 100;
  int32_t ActorId = 1, ActorHpMin = 0, ActorHpMax = 100;
  int32_t EnemyTurnIndex = 0, EnemyTurnA = 0, EnemyTurnB = 0;
  int32_t ActorTurnId = 1, ActorTurnA = 0, ActorTurnB = 0;
  int32_t CommandActorId = 1, CommandId = 1;
};

class TKesBattleEventPageItem : public TKesBaseEventPageItem {
 public:
  using TKesBaseEventPageItem::TKesBaseEventPageItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  TKesBattleEventTrigger Trigger;
};

class TKesBattleEventPage : public TKesList<TKesBattleEventPageItem> {
 public:
  TKesBattleEventPage() : TKesList(kes_message::kEventPage) {}
};

class TKesMonGroupItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;
  void Write(TChunkWriter& w) override;

  bool MayAppearOn(int terrainId) const;  // outside the stored bytes: yes

  TKesMonGroupMonster Members;
  int32_t AutoPlacement = 0;
  int32_t TerrainCount = 0;
  std::vector<uint8_t> TerrainSet;
  bool RandomAppearance = false;
  TKesBattleEventPage Pages;
};

class TKesMonGroup : public TKesList<TKesMonGroupItem> {
 public:
  TKesMonGroup() : TKesList(kes_message::kMonGroup) {}
};
