/*
 * Declares the item record, with one set of fields shared by all item types, and the list of
 * items. Type selects which fields matter, and the small inline helpers sort it into weapon, armor
 * or equipment slot. Permission and effect sets are byte arrays with a count beside them, so code
 * that changes their length should go through the resize methods or rely on Write to match the
 * counts.
 */
#pragma once
// Items: plain, equipment, medicine, books, seeds, special and switch items.

#include "data/LD_CBAData.h"

class TKesItemItem : public TCatalogItem {
 public:
  // The order is part of the stored format, since Type is written as a raw byte. EquipmentSlot and
  // IsArmor also need Weapon to Accessory to stay consecutive: Shield is 2 and gives slot 1,
  // Accessory is 5 and gives slot 4.
  enum : uint8_t { Plain, Weapon, Shield, Armor, Helmet, Accessory, Medicine, Book, Seed, Special, Switch };
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;
  void Write(TChunkWriter& w) override;

  bool ActorMayUse(int actorId) const;  // outside the stored bytes: allowed
  // The id is shifted by one before the lookup, so class 0 reads byte 0 and class 3 reads byte 3.
  // Classes past the end are allowed.
  bool ClassMayUse(int classId) const;  // byte 0 stands for "no class"
  bool InflictsCondition(int id) const;
  bool HasAttribute(int id) const;
  // 0 weapon .. 4 accessory, -1 for items that are no equipment.
  int EquipmentSlot() const { return Type >= Weapon && Type <= Accessory ? Type - 1 : -1; }
  bool IsWeapon() const { return Type == Weapon; }
  bool IsArmor() const { return Type >= Shield && Type <= Accessory; }
  // TwoHanded is a byte, not a bool, and only the value 1 counts. The type test keeps a leftover 1
  // on a shield or armor from having an effect.
  bool IsTwoHanded() const { return Type == Weapon && TwoHanded == 1; }
  void ResizeConditionSet(int n);
  void ResizeAttributeSet(int n);
  void SetActorAnimationCount(int n) { ActorAnimations.SetCount(n); }

  std::string Description;
  uint8_t Type = 0;
  int32_t Price = 0, Uses = 1;
  int32_t AttackBonus = 0, DefenseBonus = 0, SpiritBonus = 0, AgilityBonus = 0;
  uint8_t TwoHanded = 0;
  int32_t AttackSpCost = 0, HitRate = 90, CriticalBonus = 0, AnimationId = 1;
  bool StrikesFirst = false, AttacksTwice = false, AttacksAll = false, IgnoresEvasion = false;
  bool PreventsCritical = false, RaisesEvasion = false, HalvesSpCost = false, NoTerrainDamage = false, Cursed = false;
  uint8_t WholeParty = 0;
  int32_t HpPercent = 0, HpAmount = 0, SpPercent = 0, SpAmount = 0;
  bool MapOnly = false, OnlyRevives = false;
  int32_t MaxHpGain = 0, MaxSpGain = 0, AttackGain = 0, DefenseGain = 0, SpiritGain = 0, AgilityGain = 0;
  uint8_t ShowSkillUse = 0;
  int32_t SkillId = 1, SwitchId = 1;
  bool SwitchOnMap = true, SwitchInBattle = false;
  int32_t ActorSetCount = 0;
  std::vector<uint8_t> ActorSet;
  int32_t ConditionCount = 0;
  std::vector<uint8_t> Conditions;
  int32_t AttributeCount = 0;
  std::vector<uint8_t> Attributes;
  int32_t ConditionChance = 0, ConditionMode = 0, Unused69 = -1;
  TKesCBAData ActorAnimations;
  bool InvokesSkill = false;
  int32_t ClassSetCount = 0;
  std::vector<uint8_t> ClassSet;
  int32_t MissilePath = 0, MissileTargets = 0;
};

class TKesItem : public TKesList<TKesItemItem> {
 public:
  TKesItem() : TKesList(kes_message::kItem) {}
};
