/*
 * Ties the chunk ids of a battle animation data record to its fields and their defaults. Ids
 * without a case, such as 10 and 11, are passed over. Most fields default to 0, but the animation
 * defaults to 1 and the pose to 3.
 */
#include "data/LD_CBAData.h"

void TKesCBADataItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 2: d.Integer("unused2", Unused2, 0); break;
    case 3: d.Integer("weaponDisplay", WeaponDisplay, 0); break;
    case 4: d.Integer("weaponPicture", WeaponPicture, 0); break;
    case 5: d.Integer("movement", Movement, 0); break;
    case 6: d.Integer("afterimages", Afterimages, 0); break;
    case 7: d.Integer("extraStrikes", ExtraStrikes, 0); break;
    case 8: d.Boolean("ranged", Ranged, false); break;
    case 9: d.Integer("missilePicture", MissilePicture, 0); break;
    case 12: d.Integer("missileSpeed", MissileSpeed, 0); break;
    case 13: d.Integer("animation", AnimationId, 1); break;
    case 14: d.Integer("pose", Pose, 3); break;
  }
}
