#include "data/LD_Job.h"

void TKesJobItem::Describe(int id, TCatalogVarData& d, bool) {
  if (DescribeShared(id, d)) return;
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.String("unused2", Unused2, true); break;
    case 63: d.List("learning", Learning); break;
  }
}

void TKesJobItem::Reset() {
  TKesPlayerJobBase::Reset();
  // Only six command slots are in use; the seventh stays 0.
  for (int i = 0; i < 6; ++i) BattleCommands[i] = -1;
}
