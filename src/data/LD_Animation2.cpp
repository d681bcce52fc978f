#include "data/LD_Animation2.h"

void TKesBattleMyCharacterItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.String("pictureName", PictureName, true); break;
    case 3: d.Integer("row", Row, 0); break;
    case 4: d.Integer("useAnimation", UseAnimation, 0); break;
    case 5: d.Integer("animation", AnimationId, 1); break;
  }
}

void TKesCBAWeaponItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.String("pictureName", PictureName, true); break;
    case 3: d.Integer("row", Row, 0); break;
  }
}

void TKesAnimation2Item::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.Integer("speed", Speed, 20); break;
    case 10: d.List("poses", Poses); break;
    case 11: d.List("weapons", Weapons); break;
  }
}

void TKesAnimation2Item::Reset() {
  static const char* poseNames[] = {"Idle Stance", "Right Hand", "Left Hand", "Skill", "Dead", "Damage",
                                    "Bad Status", "Defend", "Walking Left", "Walking Right", "Victory", "Item"};
  TCatalogItem::Reset();
  Poses.SetCount(kPoses);
  Weapons.SetCount(kPoses);
  for (int i = 0; i < 12; ++i) Poses[i].Name = poseNames[i];
}
