/*
 * Ties battler animation sets to their chunk ids and gives a reset set its standard poses. Poses
 * and weapons share the chunks of the picture base class, to which the pose class adds two of its
 * own.
 */
#include "data/LD_Animation2.h"

void TKesBattlerPictureItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.String("pictureName", PictureName, true); break;
    case 3: d.Integer("row", Row, 0); break;
  }
}

void TKesBattleMyCharacterItem::Describe(int id, TCatalogVarData& d, bool reading) {
  if (id == 4) return d.Integer("useAnimation", UseAnimation, 0);
  if (id == 5) return d.Integer("animation", AnimationId, 1);
  // Ids other than 4 and 5 go to the base; without this call a pose would lose its name, picture
  // and row.
  TKesBattlerPictureItem::Describe(id, d, reading);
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
  // Only the first 12 of the 32 poses get names, by list index: pose number 0 is "Idle Stance", 11
  // is "Item".
  for (int i = 0; i < 12; ++i) Poses[i].Name = poseNames[i];
}
