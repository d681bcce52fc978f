/*
 * Maps the chunks of enemies and their actions to fields, and keeps the rank arrays consistent.
 * Describe is given one chunk id at a time and names the field, its type and, where one is passed,
 * its default; an id without a case does nothing. Condition and attribute ranks are byte arrays
 * with separate counts, and reading, resizing and trimming before a write share the same fallback:
 * 1 for conditions, 2 for attributes.
 */
#include "data/LD_Monster.h"

#include "data/LD_Database.h"
#include "data/RankArray.h"

void TKesMonsterActItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.Bytes("kind", &Kind, 1); break;
    case 2: d.Bytes("basicAction", &BasicAction, 1); break;
    case 3: d.Integer("skill", SkillId, 1); break;
    case 4: d.Integer("transformInto", TransformInto, 1); break;
    case 5: d.Bytes("conditionType", &ConditionType, 1); break;
    case 6: d.Integer("conditionA", ConditionA, 0); break;
    case 7: d.Integer("conditionB", ConditionB, 0); break;
    case 8: d.Integer("conditionSwitch", ConditionSwitch, 1); break;
    case 9: d.Boolean("switchOnAfter", SwitchOnAfter, false); break;
    case 10: d.Integer("switchOnId", SwitchOnId, 1); break;
    case 11: d.Boolean("switchOffAfter", SwitchOffAfter, false); break;
    case 12: d.Integer("switchOffId", SwitchOffId, 1); break;
    case 13: d.Integer("rating", Rating, 50); break;
  }
}

void TKesMonsterItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.String("pictureName", PictureName, true); break;
    case 3: d.Integer("hue", Hue, 0); break;
    case 4: d.Integer("maxHp", MaxHp, 10); break;
    case 5: d.Integer("maxSp", MaxSp, 10); break;
    case 6: d.Integer("attack", Attack, 10); break;
    case 7: d.Integer("defense", Defense, 10); break;
    case 8: d.Integer("spirit", Spirit, 10); break;
    case 9: d.Integer("agility", Agility, 10); break;
    case 10: d.Boolean("transparent", Transparent, false); break;
    case 11: d.Integer("experience", Experience, 0); break;
    case 12: d.Integer("gold", Gold, 0); break;
    case 13: d.Integer("dropItem", DropItem, 0); break;
    case 14: d.Integer("dropChance", DropChance, 100); break;
    case 21: d.Boolean("canCritical", CanCritical, false); break;
    case 22: d.Integer("criticalChance", CriticalChance, 30); break;
    case 26: d.Boolean("oftenMisses", OftenMisses, false); break;
    case 28: d.Boolean("flying", Flying, false); break;
    // The count has its own chunk, separate from the array it belongs to; the two must agree,
    // because the rank lookups are given both.
    case 31: d.Integer("conditionRankCount", ConditionRankCount, 0); break;
    case 32: d.Array("conditionRanks", ConditionRanks); break;
    case 33: d.Integer("attributeRankCount", AttributeRankCount, 0); break;
    case 34: d.Array("attributeRanks", AttributeRanks); break;
    case 42: d.List("actions", Actions); break;
  }
}

void TKesMonsterItem::Reset() {
  TCatalogItem::Reset();
  // A fresh enemy starts with one action instead of an empty list; this comes after the base Reset
  // so that the base cannot undo it.
  Actions.SetCount(1);
}

void TKesMonsterItem::Write(TChunkWriter& w) {
  // Must precede the base Write, so that the trimmed arrays and counts are what gets written. The
  // 1 and 2 must match the fallbacks in the lookups below, or a trimmed entry would read back as
  // another rank.
  TrimConditionsAndAttributes(w.Database(), ConditionRanks, ConditionRankCount, 1, AttributeRanks, AttributeRankCount, 2);
  TCatalogItem::Write(w);
}

uint8_t TKesMonsterItem::ConditionRank(int id) const { return RankAtCounted(ConditionRanks, ConditionRankCount, id, 1); }
uint8_t TKesMonsterItem::AttributeRank(int id) const { return RankAtCounted(AttributeRanks, AttributeRankCount, id, 2); }
void TKesMonsterItem::ResizeConditionRanks(int n) { ResizeRanks(ConditionRanks, ConditionRankCount, n, 1); }
void TKesMonsterItem::ResizeAttributeRanks(int n) { ResizeRanks(AttributeRanks, AttributeRankCount, n, 2); }
