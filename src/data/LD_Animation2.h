#pragma once
// Battler animation sets: the poses and weapon pictures an actor is drawn with in battle.

#include "data/Catalog.h"

// Poses and weapon pictures both name a row of cells on a picture (chunks 1 to 3).
class TKesBattlerPictureItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  std::string PictureName;
  int32_t Row = 0;
};

class TKesBattleMyCharacterItem : public TKesBattlerPictureItem {
 public:
  using TKesBattlerPictureItem::TKesBattlerPictureItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  int32_t UseAnimation = 0;
  int32_t AnimationId = 1;
};

class TKesBattleMyCharacter : public TKesList<TKesBattleMyCharacterItem> {
 public:
  TKesBattleMyCharacter() : TKesList(kes_message::kBattlePose) {}
};

class TKesCBAWeaponItem : public TKesBattlerPictureItem {
 public:
  using TKesBattlerPictureItem::TKesBattlerPictureItem;
  KES_CHUNK_IDS()
};

class TKesCBAWeapon : public TKesList<TKesCBAWeaponItem> {
 public:
  TKesCBAWeapon() : TKesList(kes_message::kWeaponAnimation) {}
};

class TKesAnimation2Item : public TCatalogItem {
 public:
  static constexpr int kPoses = 32;
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;
  // Pose and weapon numbers count from 0 (list index); a missing one raises its message.
  TKesBattleMyCharacterItem& Pose(int number) const { return Poses.ByIndex(number); }
  TKesCBAWeaponItem& Weapon(int number) const { return Weapons.ByIndex(number); }

  int32_t Speed = 20;
  TKesBattleMyCharacter Poses;
  TKesCBAWeapon Weapons;
};

class TKesAnimation2 : public TKesList<TKesAnimation2Item> {
 public:
  TKesAnimation2() : TKesList(kes_message::kAnimation) {}
};
