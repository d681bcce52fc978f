/*
 * Answers the base class's virtual queries mostly from public fields, read at the moment of the
 * call, so a test can change a field between two steps and the next query sees it. Requests to
 * choose an automatic action or refresh the pose are recorded in counters, which the test reads
 * afterwards.
 */
#pragma once
// A combatant for tests of the battle rules: an actor or an enemy with settable stats and answers,
// counting the calls the rules make into it.

#include <set>
#include <string>
#include <vector>

#include "party/LGD_Unit.h"

class TTestUnit : public TKesgUnitItem {
 public:
  // Reset runs in the body, after the field initialisers below, so an override reached from it
  // finds the default stats and the side already set.
  explicit TTestUnit(bool actor = false, int32_t id = 1) : TKesgUnitItem(id), actor_(actor) { Reset(); }
  void Describe(int, TCatalogVarData&, bool) override {}

  std::string GetName() const override { return "Tester"; }
  int32_t MaxHp() const override { return maxHp; }
  int32_t MaxSp() const override { return maxSp; }
  int32_t Attack() const override { return attack; }
  int32_t Defense() const override { return defense; }
  int32_t Spirit() const override { return spirit; }
  int32_t Agility() const override { return agility; }
  // Ids past the end of `ranks` fall back to 2: with ranks {0, 4}, attribute 1 gives 4 and
  // attribute 2 gives 2.
  int AttributeRank(int attr) const override { return attr < static_cast<int>(ranks.size()) ? ranks[attr] : 2; }
  int ConditionRank(int) const override { return 2; }
  bool WeaponHasAttribute(int attr) const override { return weapon.count(attr) > 0; }
  double CriticalChance() const override { return critical; }
  int32_t HitRate() const override { return hitRate; }
  bool IgnoresEvasion() const override { return ignoresEvasion; }
  bool RaisesEvasion() const override { return raisesEvasion; }
  bool PreventsCritical() const override { return preventsCritical; }
  bool HasStrongDefense() const override { return strongDefense; }
  int32_t ArmorConditionResistance(int) const override { return resistance; }
  bool HalvesSpCost() const override { return halvesSp; }
  // The actor flag alone decides the side, so two enemies are allies and a unit is on its own
  // side.
  bool IsSameSide(const TKesgUnitItem& other) const override { return other.IsActor() == actor_; }
  bool IsActor() const override { return actor_; }
  bool IsEnemy() const override { return !actor_; }
  void ChooseAutoAction() override {
    ++autoChoices;
    Action.Kind = TKesgUnitActItem::Basic;
  }
  void RefreshPose() override { ++poseRefreshes; }
  bool ArmorHoldsCondition(int cond) const override { return cond == armorCondition; }

  int32_t maxHp = 100, maxSp = 40, attack = 100, defense = 100, spirit = 100, agility = 100;
  std::vector<int> ranks;  // by attribute id; 2 (C) beyond
  std::set<int> weapon;
  bool halvesSp = false;
  double critical = 0;
  int32_t hitRate = 90;
  bool ignoresEvasion = false, raisesEvasion = false, preventsCritical = false, strongDefense = false;
  int32_t resistance = 0;
  int armorCondition = 0;
  // Nothing in this class sets these back to 0, so a test that reuses a unit has to compare the
  // counts before and after.
  int autoChoices = 0, poseRefreshes = 0;

 private:
  bool actor_;
};

