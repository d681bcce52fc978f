/*
 * Maps the chunks of a skill to its fields and treats its condition and attribute bytes as sets. A
 * nonzero byte means membership, and 0 is the fallback for lookup, resizing and trimming, so an id
 * past the stored end is simply not in the set. Describe handles one chunk id per call, passing
 * the nested sound and animation list on to the describer.
 */
#include "data/LD_Skill.h"

#include "data/LD_Database.h"
#include "data/RankArray.h"

void TKesSkillItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.String("description", Description, true); break;
    case 3: d.String("text3", Text3, true); break;
    case 4: d.String("text4", Text4, true); break;
    case 7: d.Integer("failureMessage", FailureMessage, 0); break;
    case 8: d.Bytes("type", &Type, 1); break;
    case 9: d.Integer("spPercentFlag", SpPercentFlag, 0); break;
    case 10: d.Integer("spPercent", SpPercent, 0); break;
    case 11: d.Integer("spCost", SpCost, 0); break;
    case 12: d.Bytes("scope", &Scope, 1); break;
    case 13: d.Integer("switch", SwitchId, 1); break;
    case 14: d.Integer("animation", AnimationId, 1); break;
    case 16: d.Object("sound", Sound); break;
    case 18: d.Boolean("usableOnMap", UsableOnMap, true); break;
    case 19: d.Boolean("usableInBattle", UsableInBattle, false); break;
    case 20: d.Integer("inversion", Inversion, 0); break;
    case 21: d.Integer("physicalRate", PhysicalRate, 0); break;
    case 22: d.Integer("magicalRate", MagicalRate, 3); break;
    case 23: d.Integer("variance", Variance, 4); break;
    case 24: d.Integer("power", Power, 0); break;
    case 25: d.Integer("hitRate", HitRate, 100); break;
    case 31: d.Boolean("affectsHp", AffectsHp, false); break;
    case 32: d.Boolean("affectsSp", AffectsSp, false); break;
    case 33: d.Boolean("affectsAttack", AffectsAttack, false); break;
    case 34: d.Boolean("affectsDefense", AffectsDefense, false); break;
    case 35: d.Boolean("affectsSpirit", AffectsSpirit, false); break;
    case 36: d.Boolean("affectsAgility", AffectsAgility, false); break;
    case 37: d.Boolean("absorbs", Absorbs, false); break;
    case 38: d.Boolean("ignoresDefense", IgnoresDefense, false); break;
    case 39: d.Boolean("unused39", Unused39, false); break;
    // Count and array are separate chunks; ResizeConditionSet and Write handle them as a pair, and
    // changing one alone would put them out of step.
    case 41: d.Integer("conditionCount", ConditionCount, 0); break;
    case 42: d.Array("conditions", Conditions); break;
    case 43: d.Integer("attributeCount", AttributeCount, 0); break;
    case 44: d.Array("attributes", Attributes); break;
    case 45: d.Boolean("shiftsAttributeRanks", ShiftsAttributeRanks, false); break;
    case 49: d.Integer("unused49", Unused49, -1); break;
    case 50: d.List("actorAnimations", ActorAnimations); break;
  }
}

void TKesSkillItem::Reset() {
  TCatalogItem::Reset();
  // Gives a fresh skill one actor animation entry; done after the base Reset, so that the base
  // cannot clear it again.
  ActorAnimations.SetCount(1);
}

void TKesSkillItem::Write(TChunkWriter& w) {
  // Trims before the base Write, so the adjusted arrays and counts are the ones written. With 0 as
  // the fallback, {1, 0, 0} and {1} give the same answers to lookups.
  TrimConditionsAndAttributes(w.Database(), Conditions, ConditionCount, 0, Attributes, AttributeCount, 0);
  TCatalogItem::Write(w);
}

bool TKesSkillItem::InflictsCondition(int id) const { return RankAt(Conditions, id, 0) != 0; }
bool TKesSkillItem::HasAttribute(int id) const { return RankAt(Attributes, id, 0) != 0; }
void TKesSkillItem::ResizeConditionSet(int n) { ResizeRanks(Conditions, ConditionCount, n, 0); }
void TKesSkillItem::ResizeAttributeSet(int n) { ResizeRanks(Attributes, AttributeCount, n, 0); }
