/*
 * Describes monster groups: their members, the terrains they may appear on and the battle event
 * pages with their triggers. The group holds members and pages as nested lists, and a page holds
 * its trigger as a nested object, so describing a group leads down through these tables. The
 * terrain set is a byte array with a separate count, which Write must bring into line before the
 * chunks go out.
 */
#include "data/LD_MonGroup.h"

#include "data/RankArray.h"

void TKesMonGroupMonsterItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.Integer("monster", MonsterId, 1); break;
    case 2: d.Integer("x", X, 0); break;
    case 3: d.Integer("y", Y, 0); break;
    case 4: d.Boolean("hidden", Hidden, false); break;
  }
}

void TKesBattleEventTrigger::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    // The flags go as two raw bytes, while the other conditions are separate integers stored
    // whatever the flags say.
    case 1: d.Bytes("flags", &Flags, 2); break;
    case 2: d.Integer("switchA", SwitchAId, 1); break;
    case 3: d.Integer("switchB", SwitchBId, 1); break;
    case 4: d.Integer("variable", VariableId, 1); break;
    case 5: d.Integer("variableValue", VariableValue, 0); break;
    case 6: d.Integer("turnA", TurnA, 0); break;
    case 7: d.Integer("turnB", TurnB, 0); break;
    case 8: d.Integer("exhaustionMin", ExhaustionMin, 0); break;
    // The upper bounds default to 100 and the lower ones to 0, so an untouched range spans 0 to
    // 100. The two HP ranges follow suit.
    case 9: d.Integer("exhaustionMax", ExhaustionMax, 100); break;
    case 10: d.Integer("enemyIndex", EnemyIndex, 0); break;
    case 11: d.Integer("enemyHpMin", EnemyHpMin, 0); break;
    case 12: d.Integer("enemyHpMax", EnemyHpMax, 100); break;
    case 13: d.Integer("actor", ActorId, 1); break;
    case 14: d.Integer("actorHpMin", ActorHpMin, 0); break;
    case 15: d.Integer("actorHpMax", ActorHpMax, 100); break;
    case 16: d.Integer("enemyTurnIndex", EnemyTurnIndex, 0); break;
    case 17: d.Integer("enemyTurnA", EnemyTurnA, 0); break;
    case 18: d.Integer("enemyTurnB", EnemyTurnB, 0); break;
    case 19: d.Integer("actorTurnId", ActorTurnId, 1); break;
    case 20: d.Integer("actorTurnA", ActorTurnA, 0); break;
    case 21: d.Integer("actorTurnB", ActorTurnB, 0); break;
    case 22: d.Integer("commandActor", CommandActorId, 1); break;
    case 23: d.Integer("command", CommandId, 1); break;
  }
}

void TKesBattleEventPageItem::Describe(int id, TCatalogVarData& d, bool) {
  // The trigger has to be handled before DescribeBlock, which gets the remaining ids together with
  // 11 and 12.
  if (id == 2) return d.Object("trigger", Trigger);
  DescribeBlock(11, 12, id, d);
}

void TKesMonGroupItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.List("members", Members); break;
    case 3: d.Integer("autoPlacement", AutoPlacement, 0); break;
    case 4: d.Integer("terrainCount", TerrainCount, 0); break;
    case 5: d.Array("terrainSet", TerrainSet); break;
    case 6: d.Boolean("randomAppearance", RandomAppearance, false); break;
    case 11: d.List("pages", Pages); break;
  }
}

void TKesMonGroupItem::Reset() {
  TCatalogItem::Reset();
  // A reset group has one page, not none. The base reset runs first so that it cannot clear the
  // page again.
  Pages.SetCount(1);
}

void TKesMonGroupItem::Write(TChunkWriter& w) {
  // Chunk 4 stores the count and chunk 5 the array, so they must match before the base Write emits
  // them.
  SyncCount(TerrainSet, TerrainCount);
  TCatalogItem::Write(w);
}

// The lookup takes TerrainCount as well as the array. Its fallback rank is 1, so a terrain with no
// stored rank is allowed.
bool TKesMonGroupItem::MayAppearOn(int terrainId) const { return RankAtCounted(TerrainSet, TerrainCount, terrainId, 1) != 0; }
