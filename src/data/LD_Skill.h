/*
 * Holds skill records: costs, scope, power figures, effect flags, and two byte sets for conditions
 * and attributes. The sets are queried with InflictsCondition and HasAttribute and resized by
 * methods that also handle their counts. The sound and the actor animations are nested by value
 * and belong to the skill.
 */
#pragma once
// Skills.

#include "data/LD_CBAData.h"
#include "data/LD_Music.h"

class TKesSkillItem : public TCatalogItem {
 public:
  enum : uint8_t { Normal, Teleport, Escape, Switch };
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;
  void Write(TChunkWriter& w) override;

  bool InflictsCondition(int id) const;  // membership of the condition set
  bool HasAttribute(int id) const;
  // Types above Switch, 4 to 255, count as normal too, so a value unknown to the enum is still
  // treated as an ordinary skill; 1 to 3 are not.
  bool IsNormal() const { return Type == Normal || Type > Switch; }
  void ResizeConditionSet(int n);
  void ResizeAttributeSet(int n);

  std::string Description, Text3, Text4;
  int32_t FailureMessage = 0;
  uint8_t Type = 0;
  int32_t SpPercentFlag = 0, SpPercent = 0, SpCost = 0;
  uint8_t Scope = 0;
  int32_t SwitchId = 1;
  int32_t AnimationId = 1;
  TKesSound Sound;
  bool UsableOnMap = true, UsableInBattle = false;
  int32_t Inversion = 0;
  int32_t PhysicalRate = 0, MagicalRate = 3, Variance = 4, Power = 0, HitRate = 100;
  bool AffectsHp = false, AffectsSp = false, AffectsAttack = false, AffectsDefense = false,
       AffectsSpirit = false, AffectsAgility = false, Absorbs = false, IgnoresDefense = false, Unused39 = false;
  int32_t ConditionCount = 0;
  std::vector<uint8_t> Conditions;
  int32_t AttributeCount = 0;
  std::vector<uint8_t> Attributes;
  bool ShiftsAttributeRanks = false;
  int32_t Unused49 = -1;
  TKesCBAData ActorAnimations;
};

class TKesSkill : public TKesList<TKesSkillItem> {
 public:
  TKesSkill() : TKesList(kes_message::kSkill) {}
};
