/*
 * Ties the chunk ids of a terrain record to its fields. One switch hands the field that matches an
 * id to the TCatalogVarData visitor under a text name, with a default where the call takes one.
 * The body makes no use of the flag that tells reading from writing, so both directions share this
 * one table.
 */
#include "data/LD_Ground.h"

// An id without a case, such as 8 or 10, returns with d untouched. The defaults passed here equal
// the member initialisers in the class, so a change to one needs the same change to the other.
void TKesGroundItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.Integer("damage", Damage, 0); break;
    case 3: d.Integer("encounterRate", EncounterRate, 100); break;
    case 4: d.String("backdrop", Backdrop, true); break;
    case 5: d.Boolean("boatPass", BoatPass, false); break;
    case 6: d.Boolean("shipPass", ShipPass, false); break;
    case 7: d.Boolean("airshipPass", AirshipPass, true); break;
    case 9: d.Boolean("airshipLand", AirshipLand, true); break;
    // BushDepth is a uint8_t, so it goes as one raw byte through its address; Integer serves the
    // int32_t fields.
    case 11: d.Bytes("bushDepth", &BushDepth, 1); break;
    case 15: d.Object("footstep", Footstep); break;
    case 16: d.Boolean("footstepOnlyOnDamage", FootstepOnlyOnDamage, false); break;
    case 17: d.Integer("backdropKind", BackdropKind, 0); break;
    case 21: d.String("layer1Picture", Layer1Picture, true); break;
    case 22: d.Boolean("layer1ScrollH", Layer1ScrollH, false); break;
    case 23: d.Boolean("layer1ScrollV", Layer1ScrollV, false); break;
    case 24: d.Integer("layer1SpeedH", Layer1SpeedH, 0); break;
    case 25: d.Integer("layer1SpeedV", Layer1SpeedV, 0); break;
    case 30: d.Boolean("layer2Used", Layer2Used, false); break;
    case 31: d.String("layer2Picture", Layer2Picture, true); break;
    case 32: d.Boolean("layer2ScrollH", Layer2ScrollH, false); break;
    case 33: d.Boolean("layer2ScrollV", Layer2ScrollV, false); break;
    case 34: d.Integer("layer2SpeedH", Layer2SpeedH, 0); break;
    case 35: d.Integer("layer2SpeedV", Layer2SpeedV, 0); break;
    case 40: d.Integer("openingConditions", OpeningConditions, 0); break;
    case 41: d.Integer("initiativeChance", InitiativeChance, 15); break;
    case 42: d.Integer("backAttackChance", BackAttackChance, 10); break;
    case 43: d.Integer("surroundChance", SurroundChance, 10); break;
    case 44: d.Integer("pincerChance", PincerChance, 5); break;
    case 45: d.Integer("unused45", Unused45, 0); break;
    case 46: d.Integer("placementBase", PlacementBase, 120); break;
    case 47: d.Integer("placementAngle", PlacementAngle, 392); break;
    case 48: d.Integer("placementSpread", PlacementSpread, 16000); break;
  }
}
