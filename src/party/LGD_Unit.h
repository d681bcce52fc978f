#pragma once
// TKesgUnitItem: what actors and enemies share as combatants — HP and SP, the battle bonuses, the
// held conditions and attribute shifts, the action record, the active-time gauge and the state the
// battle display draws — and the rules over them: HP and SP changes, adding and removing
// conditions, the battle values of the stats, the attribute multiplier, the attack and skill
// formulas, skill usability and cost. What only an actor or an enemy knows (stats, ranks,
// equipment, the automatic action) is asked through the virtual slots.
//
// The unit describes no chunks itself: the actor saves some of these fields in its own chunk table
// and enemies are never saved.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"

class TKesSkillItem;
class TKesStatusItem;

// The action a unit has chosen or is carrying out.
class TKesgUnitActItem {
 public:
  enum : uint8_t { Basic, Skill, Transform, Item, Nothing, Automatic };
  enum : uint8_t { Attack, DoubleAttack, Defend, Observe, ChargeUp, SelfDestruct, Escape, NoMotion, ChangeRow };
  enum : uint8_t { NoTarget, OneMember, AllMembers, OneEnemy, AllEnemies };

  void Reset() { *this = TKesgUnitActItem(); }

  uint8_t Kind = Nothing;
  uint8_t BasicType = Attack;
  int32_t SkillId = 0;  // also the skill an item invokes
  int32_t TransformTo = 0;
  int32_t ItemId = 0;
  int32_t SkillListTop = 0;
  // Switches set on and off once the action is done; 0 = none.
  int32_t SwitchOn = 0, SwitchOff = 0;
  uint8_t TargetKind = NoTarget;
  int32_t TargetIndex = 0;  // party or troop position for OneMember and OneEnemy
};

// One 16-bit little-endian entry per id from 1, held as the bytes the save file stores, so the
// actor can describe the array as it stands.
class TKesgWordArray {
 public:
  int Count() const { return static_cast<int>(Bytes.size() / 2); }
  uint16_t At(int index) const { return static_cast<uint16_t>(Bytes[2 * index] | Bytes[2 * index + 1] << 8); }
  void Put(int index, uint16_t value) {
    Bytes[2 * index] = static_cast<uint8_t>(value);
    Bytes[2 * index + 1] = static_cast<uint8_t>(value >> 8);
  }
  // Appends entries of `fill` up to n; never shrinks.
  void Grow(int n, uint16_t fill);
  void Fill(uint16_t value);

  std::vector<uint8_t> Bytes;
};

// What the damage number shows: the battle display draws it into the unit's number sheet.
struct TKesgDamagePopup {
  // Falls by 4 a frame; 131 or 127 starts a number, 223 a text.
  int32_t Timer = 0;
  bool ShowsText = false;
  int32_t Value = 0;
  int32_t Color = 0;  // system number colour
  std::string Text;
};

class TKesgUnitItem : public TCatalogItem {
 public:
  static constexpr int kDeath = 1;
  static constexpr int32_t kFullGauge = 300000;
  static constexpr int32_t kStatCap = 9999;
  // The battle stats as ChangeBattleBonus numbers them.
  enum : int { StatAttack = 2, StatDefense = 3, StatSpirit = 4, StatAgility = 5 };
  enum : int32_t { Idle, Queued, Acting };
  enum : uint8_t { ModeAttack, ModeSkill, ModeItem };
  // Poses the unit base sets (the battle display knows the rest).
  static constexpr uint8_t kPoseDead = 7;
  static constexpr uint8_t kPoseCondition = 9;

  explicit TKesgUnitItem(int32_t id);
  // The described fields to their defaults, then the unit's own reset.
  void Reset() override;

  // ---- the slots actors and enemies fill (in this order)
  virtual std::string GetName() const = 0;
  virtual int32_t MaxHp() const = 0;
  virtual int32_t MaxSp() const = 0;
  virtual int32_t Attack() const = 0;
  virtual int32_t Defense() const = 0;
  virtual int32_t Spirit() const = 0;
  virtual int32_t Agility() const = 0;
  // The attacking hand's agility; a unit without hands has its plain agility.
  virtual int32_t HandAgility() const { return Agility(); }
  // Ranks 0..4 select the A..E rates.
  virtual int AttributeRank(int attr) const = 0;
  virtual int ConditionRank(int cond) const = 0;
  virtual bool WeaponHasAttribute(int) const { return false; }
  virtual int32_t WeaponConditionChance(int) const { return 0; }
  virtual int32_t ArmorConditionResistance(int) const { return 0; }
  virtual double CriticalChance() const = 0;
  virtual int32_t HitRate() const = 0;
  virtual bool HasStrongDefense() const { return false; }
  virtual bool AttacksFirst() const { return false; }
  virtual bool AttacksTwice() const { return false; }
  virtual bool AttacksAll() const { return false; }
  virtual bool IgnoresEvasion() const { return false; }
  virtual bool PreventsCritical() const { return false; }
  virtual bool RaisesEvasion() const { return false; }
  virtual bool HalvesSpCost() const { return false; }
  virtual bool NoTerrainDamage() const { return false; }
  virtual int32_t AttackSpCost() const { return 0; }
  // Actor with actor, enemy with enemy.
  virtual bool IsSameSide(const TKesgUnitItem& other) const = 0;
  virtual bool IsActor() const = 0;
  virtual bool IsEnemy() const = 0;
  virtual bool UsableItem(int32_t) const { return false; }
  virtual bool CanUseSkill(int32_t skillId) const;
  virtual void ChooseAutoAction() = 0;

  // ---- what an actor adds to the shared rules
  // Conditions cleared, HP and SP full; an actor then puts on its armor's conditions again.
  virtual void FullRecovery();
  // An actor's pose after its conditions changed in battle; nothing for other units.
  virtual void RefreshPose() {}
  // Equipped armor that keeps the condition on (condition mode 1).
  virtual bool ArmorHoldsCondition(int) const { return false; }

  // ---- HP and SP; every HP change sets the damage number
  int32_t Heal(int32_t n);
  int32_t Damage(int32_t n, bool allowDeath);
  int32_t DamageNoKill(int32_t n);
  int32_t DamageQuiet(int32_t n, bool allowDeath);
  int32_t GainSp(int32_t n);
  int32_t LoseSp(int32_t n);
  void ShowText(const std::string& text);

  // ---- battle bonuses; other stat numbers change nothing
  int32_t ChangeBattleBonus(int stat, int32_t n);
  int32_t LowerBattleBonus(int stat, int32_t n) { return -ChangeBattleBonus(stat, -n); }

  int32_t BattleAttack() const;
  int32_t BattleDefense() const;
  int32_t BattleSpirit() const;
  int32_t BattleAgility() const;

  // ---- conditions
  int ConditionTurns(int cond) const;
  void SetConditionTurns(int cond, int n);
  bool HoldsCondition(int cond) const { return ConditionTurns(cond) > 0; }
  void AddCondition(int cond);
  void RemoveCondition(int cond);
  int TopCondition() const;
  std::string TopConditionName() const;
  int32_t TopConditionColour() const;
  std::array<int, 5> ShownConditions() const;
  int32_t HitRatio() const;
  bool AvoidsAttacks() const;
  bool ReflectsMagic() const;
  bool EquipmentLocked() const;
  bool CanAct() const;
  bool AttacksEnemiesAtRandom() const;
  bool AttacksAlliesAtRandom() const;
  bool ActsFreely() const { return CanAct() && !AttacksEnemiesAtRandom() && !AttacksAlliesAtRandom(); }
  bool IsIncapacitated() const;
  bool IsAlive() const { return Present && Hp > 0; }
  // Before the unit acts in battle, each held condition in id order: past its hold turns it may
  // recover, else it is held one turn longer and its HP and SP changes apply.
  void UpdateConditionsForAction();

  // ---- attributes
  int AttributeShift(int attr) const;
  int EffectiveAttributeRank(int attr) const { return AttributeRank(attr) + AttributeShift(attr); }
  bool WeakenAttribute(int attr);
  bool StrengthenAttribute(int attr);

  // ---- formulas
  static int32_t AttributeRate(int attr, int rank);
  // attrSet: one byte per attribute id from 1, non-zero = in the set (as skills and items hold it).
  static int32_t AttributeMultiplied(int32_t value, std::span<const uint8_t> attrSet, const TKesgUnitItem& target);
  int32_t AttackDamage(const TKesgUnitItem& target) const;
  // The same formula with another attack value and another test of the weapon's attributes (an
  // actor's attacking hand).
  int32_t AttackDamageWith(int32_t attack, const std::function<bool(int)>& weaponHasAttribute,
                           const TKesgUnitItem& target) const;
  // Draws one random number when the effect and the variance are above 0.
  int32_t SkillEffect(const TKesSkillItem& skill, const TKesgUnitItem& target) const;
  int32_t SkillSpCost(const TKesSkillItem& skill) const;
  // Asked of a prospective target.
  bool HasEffectOn(const TKesSkillItem& skill) const;

  // ---- lifecycle
  void ResetUnit();
  void EndBattleCleanup();

  bool Present = true;
  TKesgUnitActItem Action;
  int32_t Hp = 0, Sp = 0;
  int32_t BattleAttackBonus = 0, BattleDefenseBonus = 0, BattleSpiritBonus = 0, BattleAgilityBonus = 0;
  // Each entry holds shift + 1 (the shift is -1, 0 or +1); grown to the attribute count when read.
  mutable TKesgWordArray AttributeShifts;
  // Turns held counting from 1, 0 = not held; grown to the condition count when read.
  mutable TKesgWordArray Conditions;
  bool Charged = false;  // the next attack deals double damage
  int32_t AtbGauge = 0;
  int32_t Facing = 0;  // 0 left, 1 right
  int32_t Row = 0, PendingRow = 0;  // 0 front, 1 back
  int32_t ActionState = Idle;
  uint8_t ActionMode = ModeAttack;
  int32_t TurnCount = 0;
  int32_t ClassId = -1;  // an actor's class override; -1 none

  // ---- display state, kept by the battle display
  uint8_t Pose = 0;
  int32_t PoseTimer = 0;
  uint8_t PoseBeforeHit = 0;
  int32_t X = 0, Y = 0, HomeX = 0, HomeY = 0, TargetX = 0, TargetY = 0;
  TKesgDamagePopup Popup;
  int32_t FlashRed = 0, FlashGreen = 0, FlashBlue = 0;
  double FlashStrength = 0;
  int32_t FlashFrames = 0;
  int32_t ShakePower = 0, ShakeSpeed = 0, ShakeFrames = 0;
  std::array<int, 5> ShownConditionIds{};

 private:
  // The records of the held conditions, in id order.
  std::vector<const TKesStatusItem*> HeldConditions() const;
  bool AnyHeld(bool (*test)(const TKesStatusItem&)) const;
  int32_t PairedEffect(int32_t value, bool TKesStatusItem::*affects) const;
  int32_t FirstEffect(int32_t value, bool TKesStatusItem::*affects) const;
  void SetHpPopup(int32_t value, int32_t colour, int32_t timer);
  // HP down by n within 0..MaxHp; reaching 0 either dies or stops at 1.
  void LowerHp(int32_t n, bool allowDeath);
  void ClearBattleChanges();
  void GrowConditions() const;
  void GrowAttributeShifts() const;
};
