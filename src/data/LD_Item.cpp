/*
 * Maps item records to their chunks and answers who may use an item and what it affects. Actors,
 * classes, conditions and attributes are kept as byte arrays, with a separate count field stored
 * in a chunk of its own. Write brings counts and arrays into agreement before the base class emits
 * the chunks, and the query methods read the arrays through RankAt with a fallback for ids that
 * have no byte.
 */
#include "data/LD_Item.h"

#include "data/LD_Database.h"
#include "data/RankArray.h"

// The switch only pairs ids with fields; the work of keeping counts and arrays consistent is left
// to Write. Ids without a case, such as 4 or 19, do nothing.
void TKesItemItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.String("description", Description, true); break;
    case 3: d.Bytes("type", &Type, 1); break;
    case 5: d.Integer("price", Price, 0); break;
    case 6: d.Integer("uses", Uses, 1); break;
    case 11: d.Integer("attackBonus", AttackBonus, 0); break;
    case 12: d.Integer("defenseBonus", DefenseBonus, 0); break;
    case 13: d.Integer("spiritBonus", SpiritBonus, 0); break;
    case 14: d.Integer("agilityBonus", AgilityBonus, 0); break;
    case 15: d.Bytes("twoHanded", &TwoHanded, 1); break;
    case 16: d.Integer("attackSpCost", AttackSpCost, 0); break;
    case 17: d.Integer("hitRate", HitRate, 90); break;
    case 18: d.Integer("criticalBonus", CriticalBonus, 0); break;
    case 20: d.Integer("animation", AnimationId, 1); break;
    case 21: d.Boolean("strikesFirst", StrikesFirst, false); break;
    case 22: d.Boolean("attacksTwice", AttacksTwice, false); break;
    case 23: d.Boolean("attacksAll", AttacksAll, false); break;
    case 24: d.Boolean("ignoresEvasion", IgnoresEvasion, false); break;
    case 25: d.Boolean("preventsCritical", PreventsCritical, false); break;
    case 26: d.Boolean("raisesEvasion", RaisesEvasion, false); break;
    case 27: d.Boolean("halvesSpCost", HalvesSpCost, false); break;
    case 28: d.Boolean("noTerrainDamage", NoTerrainDamage, false); break;
    case 29: d.Boolean("cursed", Cursed, false); break;
    case 31: d.Bytes("wholeParty", &WholeParty, 1); break;
    case 32: d.Integer("hpPercent", HpPercent, 0); break;
    case 33: d.Integer("hpAmount", HpAmount, 0); break;
    case 34: d.Integer("spPercent", SpPercent, 0); break;
    case 35: d.Integer("spAmount", SpAmount, 0); break;
    case 37: d.Boolean("mapOnly", MapOnly, false); break;
    case 38: d.Boolean("onlyRevives", OnlyRevives, false); break;
    case 41: d.Integer("maxHpGain", MaxHpGain, 0); break;
    case 42: d.Integer("maxSpGain", MaxSpGain, 0); break;
    case 43: d.Integer("attackGain", AttackGain, 0); break;
    case 44: d.Integer("defenseGain", DefenseGain, 0); break;
    case 45: d.Integer("spiritGain", SpiritGain, 0); break;
    case 46: d.Integer("agilityGain", AgilityGain, 0); break;
    case 51: d.Bytes("showSkillUse", &ShowSkillUse, 1); break;
    case 53: d.Integer("skill", SkillId, 1); break;
    case 55: d.Integer("switch", SwitchId, 1); break;
    case 57: d.Boolean("switchOnMap", SwitchOnMap, true); break;
    case 58: d.Boolean("switchInBattle", SwitchInBattle, false); break;
    // The count has a lower id than its array in chunk 62, and the pairs 63/64, 65/66 and 72/73
    // follow the same pattern. Both halves must describe the same length when written.
    case 61: d.Integer("actorSetCount", ActorSetCount, 0); break;
    case 62: d.Array("actorSet", ActorSet); break;
    case 63: d.Integer("conditionCount", ConditionCount, 0); break;
    case 64: d.Array("conditions", Conditions); break;
    case 65: d.Integer("attributeCount", AttributeCount, 0); break;
    case 66: d.Array("attributes", Attributes); break;
    case 67: d.Integer("conditionChance", ConditionChance, 0); break;
    case 68: d.Integer("conditionMode", ConditionMode, 0); break;
    // The default is -1 here, not 0, and matches the member's initialiser.
    case 69: d.Integer("unused69", Unused69, -1); break;
    case 70: d.List("actorAnimations", ActorAnimations); break;
    case 71: d.Boolean("invokesSkill", InvokesSkill, false); break;
    case 72: d.Integer("classSetCount", ClassSetCount, 0); break;
    case 73: d.Array("classSet", ClassSet); break;
    case 75: d.Integer("missilePath", MissilePath, 0); break;
    case 76: d.Integer("missileTargets", MissileTargets, 0); break;
  }
}

void TKesItemItem::Reset() {
  TCatalogItem::Reset();
  // A reset item has one animation entry rather than an empty list. This runs after the base reset
  // so that the base cannot undo it.
  ActorAnimations.SetCount(1);
}

void TKesItemItem::Write(TChunkWriter& w) {
  // Conditions and attributes go through a trim that takes the database from the writer, with rank
  // 0 as the default for both. All three calls must precede the base Write, because that is where
  // the counts and arrays go out.
  TrimConditionsAndAttributes(w.Database(), Conditions, ConditionCount, 0, Attributes, AttributeCount, 0);
  SyncCount(ActorSet, ActorSetCount);
  SyncCount(ClassSet, ClassSetCount);
  TCatalogItem::Write(w);
}

// The fallback of 1 means an actor added after the set was stored may use the item until a 0 is
// set for it.
bool TKesItemItem::ActorMayUse(int actorId) const { return RankAt(ActorSet, actorId, 1) != 0; }
// The class set starts with class 0, hence the shift by one.
bool TKesItemItem::ClassMayUse(int classId) const { return RankAt(ClassSet, int64_t{classId} + 1, 1) != 0; }
// Here the fallback is 0, so an id beyond the stored bytes is not inflicted. HasAttribute follows
// the same rule.
bool TKesItemItem::InflictsCondition(int id) const { return RankAt(Conditions, id, 0) != 0; }
bool TKesItemItem::HasAttribute(int id) const { return RankAt(Attributes, id, 0) != 0; }
// The array and its count are passed together so that they change as a pair. The 0 is the same
// rank InflictsCondition falls back on.
void TKesItemItem::ResizeConditionSet(int n) { ResizeRanks(Conditions, ConditionCount, n, 0); }
void TKesItemItem::ResizeAttributeSet(int n) { ResizeRanks(Attributes, AttributeCount, n, 0); }
