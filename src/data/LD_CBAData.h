#pragma once
// Per-actor battle animation data carried by skills and weapons (item id = actor id).

#include "data/Catalog.h"

class TKesCBADataItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()

  int32_t Unused2 = 0;
  int32_t WeaponDisplay = 0;   // 0 weapon picture, 1 battle animation
  int32_t WeaponPicture = 0;   // negative = none
  int32_t Movement = 0;        // 0 none, 1 step, 2 jump, 3 move to target
  int32_t Afterimages = 0;
  int32_t ExtraStrikes = 0;
  bool Ranged = false;
  int32_t MissilePicture = 0;
  int32_t MissileSpeed = 0;
  int32_t AnimationId = 1;
  int32_t Pose = 3;
};

class TKesCBAData : public TKesList<TKesCBADataItem> {
 public:
  TKesCBAData() : TKesList(kes_message::kAnimation) {}
};
