#include "data/LD_Battle.h"

void TKesBattle::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 2: d.Integer("autoPlacement", AutoPlacement, 0); break;
    case 4: d.Integer("defeatHandling", DefeatHandling, 0); break;
    case 6: d.Integer("unused6", Unused6, 0); break;
    case 7: d.Integer("windowLayout", WindowLayout, 0); break;
    case 9: d.Boolean("unused9", Unused9, true); break;
    case 10: d.List("commands", Commands); break;
    case 15: d.Integer("defeatHandling", DefeatHandling, 0); break;
    case 16: d.Integer("defeatCommonEvent", DefeatCommonEvent, 1); break;
    case 20: d.Integer("smallWindows", SmallWindows, 0); break;
    case 24: d.Boolean("translucentWindows", TranslucentWindows, false); break;
    case 25: d.Boolean("moveAfterDefeat", MoveAfterDefeat, false); break;
    case 26: d.Integer("defeatMap", DefeatMap, 1); break;
    case 27: d.Integer("defeatX", DefeatX, 0); break;
    case 28: d.Integer("defeatY", DefeatY, 0); break;
    case 29: d.Integer("defeatDirection", DefeatDirection, 0); break;
  }
}

void TKesBattle::Reset() {
  TCatalogBaseItem::Reset();
  Commands.SetCount(1);
}

int32_t TKesBattle::SubsetSkillType(int32_t commandId) const {
  int k = 0;
  for (size_t i = 0; i < Commands.Count(); ++i) {
    const auto& c = Commands[i];
    if (c.Type != TKesBattleCMDItem::SkillSubset) continue;
    if (c.Id == commandId) return k + 4;
    ++k;
  }
  return -1;
}
