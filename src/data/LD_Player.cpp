/*
 * Maps the chunks of actors, and of the base that actors share with classes, to fields, and gives
 * bounds-checked access to stat curves, ranks and battle commands. An actor's Describe offers an
 * id to DescribeShared first and handles it itself when that returns false. Curves is one flat
 * array of six runs of 99 levels, which Reset, Stat and SetStat index in the same way.
 */
#include "data/LD_Player.h"

#include "data/LD_Database.h"
#include "data/RankArray.h"

void TKesPlayerLearningItem::Describe(int id, TCatalogVarData& d, bool) {
  if (id == 1) d.Integer("level", Level, 1);
  if (id == 2) d.Integer("skill", SkillId, 1);
}

// The result tells the caller whether the id was used up here. An id added to this switch hides a
// case with the same number in the derived Describe.
bool TKesPlayerJobBase::DescribeShared(int id, TCatalogVarData& d) {
  switch (id) {
    case 21: d.Boolean("twoWeapons", TwoWeapons, false); break;
    case 22: d.Boolean("lockEquipment", LockEquipment, false); break;
    case 23: d.Boolean("autoBattle", AutoBattle, false); break;
    case 24: d.Boolean("strongDefense", StrongDefense, false); break;
    case 31: d.Bytes("statCurves", Curves.data(), sizeof Curves); break;
    case 41: d.Integer("expBase", ExpBase, 300); break;
    case 42: d.Integer("expInflation", ExpInflation, 300); break;
    case 43: d.Integer("expCorrection", ExpCorrection, 0); break;
    case 62: d.Integer("battlerSet", BattlerSet, 1); break;
    case 71: d.Integer("conditionRankCount", ConditionRankCount, 0); break;
    case 72: d.Array("conditionRanks", ConditionRanks); break;
    case 73: d.Integer("attributeRankCount", AttributeRankCount, 0); break;
    case 74: d.Array("attributeRanks", AttributeRanks); break;
    case 80: d.Bytes("battleCommands", BattleCommands.data(), sizeof BattleCommands); break;
    default: return false;
  }
  return true;
}

void TKesPlayerJobBase::Reset() {
  TCatalogItem::Reset();
  Curves.fill(1);
  // MaxSp is curve 1, so this zeroes entries 99 to 197 while the other five curves keep 1 at each
  // level.
  for (int l = 0; l < kLevels; ++l) Curves[MaxSp * kLevels + l] = 0;
}

void TKesPlayerJobBase::Write(TChunkWriter& w) {
  // Comes before the base Write so that the trimmed arrays and counts are written. Both fallbacks
  // are 2 here, whereas enemies use 1 for conditions.
  TrimConditionsAndAttributes(w.Database(), ConditionRanks, ConditionRankCount, 2, AttributeRanks, AttributeRankCount, 2);
  TCatalogItem::Write(w);
}

int32_t TKesPlayerJobBase::Stat(int curve, int level) const {
  if (curve < 0 || curve > 5 || level < 1 || level > kLevels) return 0;
  // Levels count from 1 but entries from 0: curve 2 at level 10 is entry 2 * 99 + 9 = 207.
  return Curves[curve * kLevels + level - 1];
}

void TKesPlayerJobBase::SetStat(int curve, int level, int value) {
  // Positions out of range are ignored. The value is cut to 16 bits, so 65536 is stored as 0 and
  // -1 as 65535.
  if (curve >= 0 && curve <= 5 && level >= 1 && level <= kLevels) Curves[curve * kLevels + level - 1] = uint16_t(value);
}

uint8_t TKesPlayerJobBase::ConditionRank(int id) const { return RankAt(ConditionRanks, id, 2); }
uint8_t TKesPlayerJobBase::AttributeRank(int id) const { return RankAt(AttributeRanks, id, 2); }
void TKesPlayerJobBase::ResizeConditionRanks(int n) { ResizeRanks(ConditionRanks, ConditionRankCount, n, 2); }
void TKesPlayerJobBase::ResizeAttributeRanks(int n) { ResizeRanks(AttributeRanks, AttributeRankCount, n, 2); }

int32_t TKesPlayerJobBase::BattleCommand(int position) const {
  return position >= 0 && position <= 5 ? BattleCommands[position] : -1;
}

void TKesPlayerItem::Describe(int id, TCatalogVarData& d, bool) {
  if (DescribeShared(id, d)) return;
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.String("title", Title, true); break;
    case 3: d.String("characterName", CharacterName, true); break;
    case 4: d.Integer("characterIndex", CharacterIndex, 0); break;
    case 5: d.Boolean("transparent", Transparent, false); break;
    case 7: d.Integer("initialLevel", InitialLevel, 1); break;
    case 8: d.Integer("finalLevel", FinalLevel, 99); break;
    case 9: d.Boolean("canCritical", CanCritical, true); break;
    case 10: d.Integer("criticalChance", CriticalChance, 30); break;
    case 15: d.String("faceName", FaceName, true); break;
    case 16: d.Integer("faceIndex", FaceIndex, 0); break;
    case 51: d.Bytes("initialEquipment", Equipment.data(), sizeof Equipment); break;
    case 56: d.Integer("unarmedAnimation", UnarmedAnimation, 1); break;
    case 57: d.Integer("class", ClassId, 0); break;
    case 58: d.Integer("unused58", Unused58, 0); break;
    case 59: d.Integer("battleX", BattleX, 220); break;
    case 60: d.Integer("battleY", BattleY, 120); break;
    case 63: d.List("learning", Learning); break;
    case 64: d.Integer("unused64", Unused64, 0); break;
    case 66: d.Boolean("unused66", Unused66, false); break;
    case 67: d.String("unused67", Unused67, true); break;
  }
}

void TKesPlayerItem::Reset() {
  TKesPlayerJobBase::Reset();
  // Runs after the base Reset so that its result is overwritten; -1 is also what BattleCommand
  // returns for a position out of range.
  BattleCommands.fill(-1);
}
