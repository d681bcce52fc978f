/*
 * Binds a common event's fields to chunk ids and leaves its command list, in chunks 21 and 22, to
 * the base page class.
 */
#include "data/LD_CommonEvent.h"

void TKesCommonEventItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 11: d.Bytes("trigger", &Trigger, 1); break;
    case 12: d.Boolean("useSwitch", UseSwitch, false); break;
    case 13: d.Integer("switch", SwitchId, 1); break;
    default: DescribeBlock(21, 22, id, d);
  }
}

void TKesCommonEventItem::Reset() {
  TKesBaseEventPageItem::Reset();
  Trigger = CallOnly;
}
