/*
 * Binds map events, their pages and the page conditions to chunk ids, and tests a variable against
 * a condition. The records nest: an event holds a list of pages, and each page holds a condition,
 * a move route and, through its base class, a command list. One Describe serves both reading and
 * writing, so an id added to a switch takes effect in both directions.
 */
#include "data/LD_Event.h"

void TKesEventCondition::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.Bytes("flags", &Flags, 1); break;
    case 2: d.Integer("switchA", SwitchAId, 1); break;
    case 3: d.Integer("switchB", SwitchBId, 1); break;
    case 4: d.Integer("variable", VariableId, 1); break;
    case 5: d.Integer("variableValue", VariableValue, 0); break;
    case 6: d.Integer("item", ItemId, 1); break;
    // Written against its reset value, so an actor id of 0 survives a round trip.
    case 7: d.Integer("actor", ActorId, 1); break;
    case 8: d.Integer("timer1Seconds", Timer1Seconds, 0); break;
    case 9: d.Integer("timer2Seconds", Timer2Seconds, 0); break;
    case 10: d.Integer("variableComparison", VariableComparison, 1); break;
  }
}

// With the default operator 1 and a VariableValue of 5, the values 5 and 7 pass and 4 does not.
bool TKesEventCondition::CompareVariable(int32_t value) const {
  switch (VariableComparison) {
    case Equal: return value == VariableValue;
    case GreaterOrEqual: return value >= VariableValue;
    case LessOrEqual: return value <= VariableValue;
    case Greater: return value > VariableValue;
    case Less: return value < VariableValue;
    case NotEqual: return value != VariableValue;
  }
  return false;
}

void TKesEventPageItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 2: d.Object("condition", Condition); break;
    case 21: d.String("characterName", CharacterName, true); break;
    case 22: d.Integer("characterIndex", CharacterIndex, 0); break;
    case 23: d.Bytes("direction", &Direction, 1); break;
    case 24: d.Integer("frame", Frame, 1); break;
    case 25: d.Bytes("transparent", &Transparent, 1); break;
    case 31: d.Bytes("moveType", &MoveType, 1); break;
    case 32: d.Integer("moveFrequency", MoveFrequency, 3); break;
    case 33: d.Bytes("trigger", &Trigger, 1); break;
    case 34: d.Bytes("layer", &Layer, 1); break;
    case 35: d.Bytes("forbidOverlap", &ForbidOverlap, 1); break;
    case 36: d.Bytes("animationType", &AnimationType, 1); break;
    case 37: d.Integer("moveSpeed", MoveSpeed, 3); break;
    case 41: d.Object("moveRoute", MoveRoute); break;
    // Chunks 51 and 52 are the size and bytes of the command list; DescribeBlock ignores other
    // ids.
    default: DescribeBlock(51, 52, id, d);
  }
}

void TKesEventPageItem::Reset() {
  TKesBaseEventPageItem::Reset();
  // The member initializer is 0, so the default direction of 2 comes from here and must follow the
  // base reset.
  Direction = 2;
}

void TKesEventItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.Integer("x", X, 0); break;
    case 3: d.Integer("y", Y, 0); break;
    case 5: d.List("pages", Pages); break;
  }
}

void TKesEventItem::Reset() {
  TCatalogItem::Reset();
  // A reset event has one page rather than an empty list.
  Pages.SetCount(1);
}
