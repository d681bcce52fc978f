/*
 * Maps the chunks of a condition to its fields, with special treatment for record 1. The
 * infliction rates and messages sit in consecutive ids and are handled by index before the switch
 * takes the rest. For record 1, Describe uses other defaults, Reset forces type and restriction,
 * and Read clears two messages after loading, so Id must be set before these run.
 */
#include "data/LD_Status.h"

void TKesStatusItem::Describe(int id, TCatalogVarData& d, bool) {
  static const char* rateNames[] = {"rateA", "rateB", "rateC", "rateD", "rateE"};
  static const int32_t rateDefaults[] = {100, 80, 60, 30, 0};
  static const char* messageNames[] = {"message1", "message2", "message3", "message4", "message5"};
  // Id 13 gives index 2: rateC with default 60. Names, fields and defaults share this index, so
  // their order must stay in step.
  if (id >= 11 && id <= 15) return d.Integer(rateNames[id - 11], Rates[id - 11], rateDefaults[id - 11]);
  if (id >= 51 && id <= 55) return d.String(messageNames[id - 51], Messages[id - 51], true);
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.Bytes("type", &Type, 1); break;
    // Death's own colour and priority count as its defaults, so writing never drops a value that
    // reading would turn into something else.
    case 3: d.Integer("color", Color, Id == 1 ? 5 : 6); break;
    case 4: d.Integer("priority", Priority, Id == 1 ? 100 : 50); break;
    case 5: d.Bytes("restriction", &Restriction, 1); break;
    case 21: d.Integer("holdTurns", HoldTurns, 0); break;
    case 22: d.Integer("recoveryChance", RecoveryChance, 0); break;
    case 23: d.Integer("recoveryOnHit", RecoveryOnHit, 0); break;
    case 30: d.Integer("statEffect", StatEffect, 0); break;
    case 31: d.Boolean("affectsAttack", AffectsAttack, false); break;
    case 32: d.Boolean("affectsDefense", AffectsDefense, false); break;
    case 33: d.Boolean("affectsSpirit", AffectsSpirit, false); break;
    case 34: d.Boolean("affectsAgility", AffectsAgility, false); break;
    case 35: d.Integer("hitRatio", HitRatio, 100); break;
    case 36: d.Boolean("evadesPhysical", EvadesPhysical, false); break;
    case 37: d.Boolean("reflectsMagic", ReflectsMagic, false); break;
    case 38: d.Boolean("locksEquipment", LocksEquipment, false); break;
    case 39: d.Integer("pose", Pose, 6); break;
    case 41: d.Boolean("restrictsSkills", RestrictsSkills, false); break;
    case 42: d.Integer("skillLevel", SkillLevel, 0); break;
    case 43: d.Boolean("restrictsMagic", RestrictsMagic, false); break;
    case 44: d.Integer("magicLevel", MagicLevel, 0); break;
    case 45: d.Integer("hpDirection", HpDirection, 0); break;
    case 46: d.Integer("spDirection", SpDirection, 0); break;
    case 61: d.Integer("battleHpPercent", BattleHpPercent, 0); break;
    case 62: d.Integer("battleHpAmount", BattleHpAmount, 0); break;
    case 63: d.Integer("mapHpSteps", MapHpSteps, 0); break;
    case 64: d.Integer("mapHpAmount", MapHpAmount, 0); break;
    case 65: d.Integer("battleSpPercent", BattleSpPercent, 0); break;
    case 66: d.Integer("battleSpAmount", BattleSpAmount, 0); break;
    case 67: d.Integer("mapSpSteps", MapSpSteps, 0); break;
    case 68: d.Integer("mapSpAmount", MapSpAmount, 0); break;
  }
}

void TKesStatusItem::Reset() {
  TCatalogItem::Reset();
  // Type and Restriction get no default in Describe, so record 1 sets them here, after the base
  // Reset; type 1 means the condition persists after battle.
  if (Id == 1) Type = 1, Restriction = 1;
}

void TKesStatusItem::Read(TChunkReader& r) {
  TCatalogItem::Read(r);
  // Must follow the base Read, which could otherwise fill them again. Indexes 2 and 3 are message3
  // and message4, chunks 53 and 54, so texts stored there for record 1 are discarded.
  if (Id == 1) Messages[2].clear(), Messages[3].clear();
}
