/*
 * Checks the rules a battle unit follows for HP and SP, battle bonuses, conditions, attribute
 * ranks, damage formulas and skill use. The fixture puts a fresh database and a scene callback
 * into the global runtime; a test writes the records it needs, drives a TTestUnit through calls
 * and compares the resulting state. Many tests loop over a table of cases whose expected numbers
 * follow from integer arithmetic that drops fractions. Records have to exist before a unit is
 * given their ids, because a unit's condition storage is bounded by the number of condition
 * records. Tests that involve random draws seed the shared generator first so that they repeat
 * exactly.
 */
#include "party/LGD_Unit.h"

#include <gtest/gtest.h>

#include <set>

#include "data/LD_Database.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "support/TestUnit.h"

namespace {

// Shared setup for the tests below. The helpers hand out records by id, and a second call with the
// same id wipes what the test wrote there before, which loops over cases rely on to start each
// case from defaults.
class UnitTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so the address of db is already valid here. The
  // callback captures this and reads scene at the time of each call, so a test changes scene just
  // by assigning the member.
  UnitTest() {
    Kes().database = &db;
    Kes().sceneId = [this] { return scene; };
  }

  // A condition record with its defaults, then what the case needs.
  TKesStatusItem& Condition(int id, int32_t priority = 50) {
    TKesStatusItem& c = db.Conditions.GetOrCreate(id);
    c.Reset();
    c.Priority = priority;
    return c;
  }
  // The five rates are percentages indexed by rank, 0 for A up to 4 for E. Kind 0 makes the
  // attribute physical and 1 magical, which decides how it combines with others and whether a
  // weapon is needed for it.
  TKesAttribItem& Attribute(int id, uint8_t kind, std::array<int32_t, 5> rates) {
    TKesAttribItem& a = db.Attributes.GetOrCreate(id);
    a.Reset();
    a.Kind = kind;
    a.Rates = rates;
    return a;
  }
  TKesSkillItem& Skill(int id) {
    TKesSkillItem& s = db.Skills.GetOrCreate(id);
    s.Reset();
    return s;
  }

  // Declared first, so it is built before the constructor body writes to Kes() and destroyed after
  // db and scene, which the runtime points at.
  TKesRuntimeScope runtime;
  TKesDatabase db;
  // Tests start on the field; those that need battle or menu rules must set this before the call
  // they check.
  int scene = sceneField;
};

// ---------------------------------------------------------------------------- HP and SP

enum class HpOp { Heal, Damage, DamageNoKill, DamageQuiet };

// One HP change with its expected outcome. The field returned is the real change after clamping,
// while popupValue is the number displayed, and the two can differ. The last two popup fields are
// compared only when popupTimer is not 0.
struct HpCase {
  const char* name;
  HpOp op;
  int32_t start, n;
  bool allowDeath;
  int32_t hp, returned;
  int32_t popupTimer, popupValue, popupColour;  // timer 0: no popup
};

class UnitHpTest : public UnitTest, public ::testing::WithParamInterface<HpCase> {};

// Runs one operation and checks HP, return value, death and popup together, since one call sets
// them all. Max HP is 100, the TTestUnit default.
TEST_P(UnitHpTest, ChangesClampAndSetTheDamageNumber) {
  const HpCase& c = GetParam();
  TTestUnit unit;
  unit.Hp = c.start;
  int32_t returned = 0;
  switch (c.op) {
    case HpOp::Heal: returned = unit.Heal(c.n); break;
    case HpOp::Damage: returned = unit.Damage(c.n, c.allowDeath); break;
    case HpOp::DamageNoKill: returned = unit.DamageNoKill(c.n); break;
    case HpOp::DamageQuiet: returned = unit.DamageQuiet(c.n, c.allowDeath); break;
  }
  EXPECT_EQ(unit.Hp, c.hp);
  EXPECT_EQ(returned, c.returned);
  // Death is expected only for a unit that was alive and fell to 0. A unit that starts at 0 HP
  // here never received the condition, and a heal or hit must not add it.
  EXPECT_EQ(unit.HoldsCondition(TKesgUnitItem::kDeath), c.hp == 0 && c.start > 0);
  EXPECT_EQ(unit.Popup.Timer, c.popupTimer);
  if (c.popupTimer != 0) {
    EXPECT_FALSE(unit.Popup.ShowsText);
    EXPECT_EQ(unit.Popup.Value, c.popupValue);
    EXPECT_EQ(unit.Popup.Color, c.popupColour);
  }
}

// Heal and Damage display the requested amount even when clamped: healing 500 from 50 returns 50
// but shows 500. DamageNoKill shows the loss instead, 49 for 80 against 50 HP, and DamageQuiet
// does so when the unit survives. Damage returns the loss, so a negative hit of 500 returns -50.
// The timer is 131 for Heal and for a Damage the unit survives, and 127 for the other popups. The
// last argument turns the case name into the test name, so names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnitHpTest,
    ::testing::Values(
        HpCase{"Heal", HpOp::Heal, 50, 30, false, 80, 30, 131, 30, 9},
        HpCase{"HealBeyondMax", HpOp::Heal, 50, 500, false, 100, 50, 131, 500, 9},
        HpCase{"NegativeHealStopsAtOne", HpOp::Heal, 50, -80, false, 1, -49, 131, -80, 9},
        HpCase{"HealTheDead", HpOp::Heal, 0, 30, false, 0, 0, 0, 0, 0},
        HpCase{"Damage", HpOp::Damage, 50, 30, true, 20, 30, 131, 30, 0},
        HpCase{"DamageKills", HpOp::Damage, 50, 80, true, 0, 50, 127, 80, 0},
        HpCase{"DamageWithoutDeathLeavesOne", HpOp::Damage, 50, 80, false, 1, 49, 131, 80, 0},
        HpCase{"NegativeDamageHealsUpToMax", HpOp::Damage, 50, -500, true, 100, -50, 131, -500, 0},
        HpCase{"DamageTheDead", HpOp::Damage, 0, 10, true, 0, 0, 0, 0, 0},
        HpCase{"NoKillShowsTheLoss", HpOp::DamageNoKill, 50, 80, false, 1, 49, 127, 49, 0},
        HpCase{"NoKillWithoutLossShowsNothing", HpOp::DamageNoKill, 1, 80, false, 1, 0, 0, 0, 0},
        HpCase{"QuietDeathShowsTheAmount", HpOp::DamageQuiet, 50, 80, true, 0, 50, 127, 80, 0},
        HpCase{"QuietSurvivalShowsTheLoss", HpOp::DamageQuiet, 50, 80, false, 1, 49, 127, 49, 0},
        HpCase{"QuietRiseShowsNothing", HpOp::DamageQuiet, 50, -10, true, 60, -10, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Max SP is 40. Both calls return the change that really happened, in their own direction: gaining
// 100 from 10 returns 30, and losing -50 from 10 is a gain of 30, returned as -30.
TEST_F(UnitTest, SpStaysWithinZeroAndMaxAndTheTextPopupWaitsLonger) {
  TTestUnit unit;
  unit.Sp = 10;
  EXPECT_EQ(unit.GainSp(100), 30);
  EXPECT_EQ(unit.Sp, 40);
  EXPECT_EQ(unit.LoseSp(55), 40);
  EXPECT_EQ(unit.Sp, 0);
  EXPECT_EQ(unit.GainSp(-5), 0);
  unit.Sp = 10;
  EXPECT_EQ(unit.LoseSp(-50), -30);
  EXPECT_EQ(unit.Sp, 40);

  // A text popup uses the same timer as the damage number but starts at 223 instead of 131 or 127.
  unit.ShowText("Miss");
  EXPECT_TRUE(unit.Popup.ShowsText);
  EXPECT_EQ(unit.Popup.Text, "Miss");
  EXPECT_EQ(unit.Popup.Timer, 223);
}

// ---------------------------------------------------------------------------- battle values

TEST_F(UnitTest, BattleBonusesStayBetweenMinusHalfAndTheWholeBaseStat) {
  // The stat numbers 2 to 5 select attack, defense, spirit and agility. The field bonus is the
  // expected stored value, and returned is how far it moved from start.
  struct Case {
    int stat;
    int32_t start, n, bonus, returned;
  };
  // The floor is half the base stat and the ceiling the whole of it. Attack 120 gives -60 to 120,
  // so 100 plus 500 stops at 120 and returns 20. Defense 51 halves to 25, hence -25. Stats 1 and 6
  // have no bonus and return 0.
  for (const Case& c : {Case{2, 0, -1000, -60, -60}, Case{2, 100, 500, 120, 20}, Case{3, 0, -1000, -25, -25},
                        Case{4, -10, 5, -5, 5}, Case{5, 0, 999, 7, 7}, Case{6, 0, 50, 0, 0}, Case{1, 0, 50, 0, 0}}) {
    TTestUnit unit;
    unit.attack = 120;
    unit.defense = 51;
    unit.spirit = 30;
    unit.agility = 7;
    // Stats 1 and 6 fall through to the agility pointer merely to keep it valid; the check below
    // skips the stored value for them.
    int32_t* bonus = c.stat == 2   ? &unit.BattleAttackBonus
                     : c.stat == 3 ? &unit.BattleDefenseBonus
                     : c.stat == 4 ? &unit.BattleSpiritBonus
                                   : &unit.BattleAgilityBonus;
    *bonus = c.start;
    EXPECT_EQ(unit.ChangeBattleBonus(c.stat, c.n), c.returned) << "stat " << c.stat;
    if (c.stat >= 2 && c.stat <= 5) {
      EXPECT_EQ(*bonus, c.bonus) << "stat " << c.stat;
    }
  }
  TTestUnit unit;
  unit.attack = 120;
  // LowerBattleBonus reports the drop as a positive number, so 60 here belongs to a bonus of -60.
  EXPECT_EQ(unit.LowerBattleBonus(2, 1000), 60);
  EXPECT_EQ(unit.BattleAttackBonus, -60);
}

TEST_F(UnitTest, BattleStatsAddTheBonusWithinOneTo9999) {
  TTestUnit unit;
  unit.attack = 9990;
  unit.BattleAttackBonus = 100;
  unit.defense = 0;
  unit.spirit = 50;
  unit.BattleSpiritBonus = -60;
  unit.agility = 70;
  unit.BattleAgilityBonus = 5;
  // The sum is clamped after the bonus is added: 9990 + 100 becomes 9999, 0 becomes 1, 50 - 60
  // becomes 1, and 70 + 5 stays 75.
  EXPECT_EQ(unit.BattleAttack(), 9999);
  EXPECT_EQ(unit.BattleDefense(), 1);
  EXPECT_EQ(unit.BattleSpirit(), 1);
  EXPECT_EQ(unit.BattleAgility(), 75);
}

// Attack and defense look at all the held conditions that affect them, so one halving and one
// doubling cancel out. Spirit and agility follow the affecting condition with the lowest id alone.
// With Double on id 2 and Halve on id 3, attack stays 101 while spirit becomes 202.
TEST_F(UnitTest, ConditionsHalveOrDoubleStatsAttackAndDefenseByPairSpiritAndAgilityByLowestId) {
  enum { Halve = 0, Double = 1, Neither = 2 };
  struct Held {
    int id, effect;
  };
  struct Case {
    const char* name;
    std::vector<Held> held;
    int32_t attack, defense, spirit, agility;
  };
  // Every condition affects all four stats; base stats 101 each (9999 for the cap case).
  const std::vector<Case> cases = {
      {"none", {}, 101, 101, 101, 101},
      {"halving", {{2, Halve}}, 50, 50, 50, 50},
      {"doubling", {{2, Double}}, 202, 202, 202, 202},
      {"halving and doubling", {{2, Double}, {3, Halve}}, 101, 101, 202, 202},
      {"two halving", {{2, Halve}, {3, Halve}}, 50, 50, 50, 50},
      {"lowest id without effect", {{2, Neither}, {3, Halve}}, 50, 50, 101, 101},
  };
  // Halving 101 gives 50, and two halving conditions still halve only once. In the last case id 2
  // has no effect on the numbers but still decides for spirit and agility, which therefore stay at
  // 101 although id 3 halves.
  for (const Case& c : cases) {
    TTestUnit unit;
    unit.attack = unit.defense = unit.spirit = unit.agility = 101;
    for (const Held& h : c.held) {
      // The record has to come before SetConditionTurns, which ignores ids beyond the condition
      // count.
      TKesStatusItem& record = Condition(h.id);
      record.StatEffect = h.effect;
      record.AffectsAttack = record.AffectsDefense = record.AffectsSpirit = record.AffectsAgility = true;
      unit.SetConditionTurns(h.id, 1);
    }
    EXPECT_EQ(unit.BattleAttack(), c.attack) << c.name;
    EXPECT_EQ(unit.BattleDefense(), c.defense) << c.name;
    EXPECT_EQ(unit.BattleSpirit(), c.spirit) << c.name;
    EXPECT_EQ(unit.BattleAgility(), c.agility) << c.name;
    // Cuts the table back to record 1, the death condition, so the next case creates its own
    // records anew.
    db.Conditions.SetCount(1);
  }

  // Only the conditions with the stat's flag count; doubling goes past the cap, halving keeps 1.
  TTestUnit unit;
  unit.attack = 9999;
  unit.defense = 1;
  TKesStatusItem& strong = Condition(2);
  strong.AffectsAttack = true;
  strong.StatEffect = Double;
  TKesStatusItem& weak = Condition(3);
  weak.AffectsDefense = true;
  weak.StatEffect = Halve;
  Condition(4).AffectsAttack = true;  // halving, but not held
  unit.SetConditionTurns(2, 1);
  unit.SetConditionTurns(3, 1);
  // Doubling comes after the clamp to 9999, so 9999 becomes 19998. Halving 1 would give 0 and is
  // raised to 1. Spirit keeps the default base of 100, since neither held condition has its flag.
  EXPECT_EQ(unit.BattleAttack(), 19998);
  EXPECT_EQ(unit.BattleDefense(), 1);
  EXPECT_EQ(unit.BattleSpirit(), 100);
}

// ---------------------------------------------------------------------------- conditions

TEST_F(UnitTest, ConditionTurnsGrowToTheConditionCountAndIgnoreIdsOutsideIt) {
  // Creating id 3 makes the condition count 3, which is the limit the unit's storage grows to.
  Condition(3);
  TTestUnit unit;
  // Even a read grows the storage: after this call the unit already has three entries, all 0
  // turns.
  EXPECT_EQ(unit.ConditionTurns(3), 0);
  EXPECT_EQ(unit.Conditions.Count(), 3);
  // 300 does not fit in one byte. It is 1 x 256 + 44, stored as 44 then 1 in the third entry,
  // because id 3 sits at index 2.
  unit.SetConditionTurns(3, 300);
  EXPECT_EQ(unit.ConditionTurns(3), 300);
  // Ids above the count or below 1 are dropped without growing the storage, and reading them gives
  // 0.
  unit.SetConditionTurns(4, 1);
  unit.SetConditionTurns(0, 1);
  EXPECT_EQ(unit.Conditions.Count(), 3);
  EXPECT_EQ(unit.ConditionTurns(4), 0);
  EXPECT_EQ(unit.ConditionTurns(-1), 0);
  // The turns are 16-bit little-endian entries, as the save stores them.
  EXPECT_EQ(unit.Conditions.Bytes, (std::vector<uint8_t>{0, 0, 0, 0, 44, 1}));
}

TEST_F(UnitTest, AddingAConditionPushesOutThoseTenOrMoreBelowTheTop) {
  Condition(2, 70);
  Condition(3, 71);
  Condition(4, 80);
  Condition(5, 85);
  TTestUnit unit;
  unit.SetConditionTurns(2, 4);
  unit.SetConditionTurns(3, 4);
  // The new top priority is 80, so the limit lies at 70. Condition 2 at exactly 70 goes, condition
  // 3 at 71 stays, and the new one starts at 1 turn.
  unit.AddCondition(4);
  EXPECT_EQ(unit.ConditionTurns(2), 0);
  EXPECT_EQ(unit.ConditionTurns(3), 4);
  EXPECT_EQ(unit.ConditionTurns(4), 1);
  // A lower condition added under a higher one goes at once.
  unit.RemoveCondition(3);
  unit.AddCondition(2);
  EXPECT_EQ(unit.ConditionTurns(2), 0);
  // Adding again restarts the turns.
  unit.SetConditionTurns(4, 9);
  // Priorities 85 and 80 are less than ten apart, so both stay. Adding condition 4 again then puts
  // its 9 turns back to 1.
  unit.AddCondition(5);
  unit.AddCondition(4);
  EXPECT_EQ(unit.ConditionTurns(4), 1);
  EXPECT_EQ(unit.ConditionTurns(5), 1);
}

TEST_F(UnitTest, TheShownConditionsGoByPriorityThenHigherId) {
  db.Conditions.ById(1).Name = "Dead";
  db.Vocabulary.Set(TKesVocabulary::Normal, "Fine");
  // Indexed directly by id, so the first two entries only fill the places of ids 0 and 1.
  const int32_t priorities[] = {0, 0, 60, 60, 55, 62, 58, 60};  // by id; 0 = no record
  for (int id = 2; id <= 7; ++id) {
    Condition(id, priorities[id]).Name = "C" + std::to_string(id);
    db.Conditions.ById(id).Color = id;
  }
  TTestUnit unit;
  // With nothing held the top id is 0, the name comes from the vocabulary's normal-state word and
  // the colour is 0. The list is padded with zeros.
  EXPECT_EQ(unit.TopCondition(), 0);
  EXPECT_EQ(unit.TopConditionName(), "Fine");
  EXPECT_EQ(unit.TopConditionColour(), 0);
  EXPECT_EQ(unit.ShownConditions(), (std::array<int, 5>{0, 0, 0, 0, 0}));

  unit.SetConditionTurns(2, 1);
  unit.SetConditionTurns(3, 1);
  EXPECT_EQ(unit.TopCondition(), 3);
  EXPECT_EQ(unit.ShownConditions(), (std::array<int, 5>{3, 2, 0, 0, 0}));
  for (int id = 4; id <= 7; ++id) unit.SetConditionTurns(id, 1);
  // Condition 5 leads with 62, then 7, 3 and 2 share 60 and go by higher id, then 6 with 58.
  // Condition 4 with 55 is the sixth and finds no place among the five.
  EXPECT_EQ(unit.ShownConditions(), (std::array<int, 5>{5, 7, 3, 2, 6}));
  EXPECT_EQ(unit.TopConditionName(), "C5");
  EXPECT_EQ(unit.TopConditionColour(), 5);

  unit.Hp = 10;
  // Death takes the top place over condition 5 and empties the HP in the same call.
  unit.AddCondition(TKesgUnitItem::kDeath);
  EXPECT_EQ(unit.TopCondition(), 1);
  EXPECT_EQ(unit.TopConditionColour(), 5);
  EXPECT_EQ(unit.Hp, 0);
}

TEST_F(UnitTest, RestrictionsAndFlagsOfHeldConditions) {
  struct Case {
    uint8_t restriction;
    int32_t recovery;
    bool canAct, enemies, allies, free, incapacitated;
  };
  // Restriction 1 bars acting, but the unit counts as incapacitated only when the recovery chance
  // is 0; with 20 it may still come round. Restriction 2 turns the unit on enemies at random and 3
  // on allies. Both can act, but not freely.
  for (const Case& c : {Case{0, 0, true, false, false, true, false}, Case{1, 0, false, false, false, false, true},
                        Case{1, 20, false, false, false, false, false}, Case{2, 0, true, true, false, false, false},
                        Case{3, 0, true, false, true, false, false}}) {
    TKesStatusItem& record = Condition(2);
    record.Restriction = c.restriction;
    record.RecoveryChance = c.recovery;
    TTestUnit unit;
    unit.SetConditionTurns(2, 1);
    // The restriction is a uint8_t and would print as a character, so it is converted to int
    // first.
    const auto label = ::testing::Message() << "restriction " << int(c.restriction) << " recovery " << c.recovery;
    EXPECT_EQ(unit.CanAct(), c.canAct) << label;
    EXPECT_EQ(unit.AttacksEnemiesAtRandom(), c.enemies) << label;
    EXPECT_EQ(unit.AttacksAlliesAtRandom(), c.allies) << label;
    EXPECT_EQ(unit.ActsFreely(), c.free) << label;
    EXPECT_EQ(unit.IsIncapacitated(), c.incapacitated) << label;
  }

  // Calling the helper again resets record 2, which clears the restriction left by the loop above.
  Condition(2).HitRatio = 70;
  TKesStatusItem& mirror = Condition(3);
  mirror.HitRatio = 120;
  mirror.ReflectsMagic = true;
  TKesStatusItem& blur = Condition(4);
  blur.EvadesPhysical = true;
  blur.LocksEquipment = true;
  blur.HitRatio = 40;
  TTestUnit unit;
  // The lowest ratio among held conditions counts, with 100 as the ceiling. Ratio 120 alone leaves
  // 100, adding 70 gives 70, and adding 40 gives 40.
  EXPECT_EQ(unit.HitRatio(), 100);
  unit.SetConditionTurns(3, 1);
  EXPECT_EQ(unit.HitRatio(), 100);
  EXPECT_TRUE(unit.ReflectsMagic());
  EXPECT_FALSE(unit.AvoidsAttacks());
  unit.SetConditionTurns(2, 1);
  EXPECT_EQ(unit.HitRatio(), 70);
  EXPECT_FALSE(unit.EquipmentLocked());
  unit.SetConditionTurns(4, 1);
  EXPECT_EQ(unit.HitRatio(), 40);
  EXPECT_TRUE(unit.AvoidsAttacks());
  EXPECT_TRUE(unit.EquipmentLocked());
}

TEST_F(UnitTest, DeathTakesTheHpAndRevivalGivesOneBack) {
  TTestUnit unit;
  unit.Hp = 30;
  EXPECT_TRUE(unit.IsAlive());
  // A unit that is not present is not alive, whatever its HP.
  unit.Present = false;
  EXPECT_FALSE(unit.IsAlive());
  unit.Present = true;
  unit.AddCondition(TKesgUnitItem::kDeath);
  EXPECT_EQ(unit.Hp, 0);
  EXPECT_FALSE(unit.IsAlive());
  EXPECT_FALSE(unit.CanAct());
  // Removing death must give 1 HP, or the unit would be free of the condition and still at 0.
  // Below, with death not held, the same call leaves 30 HP as they are.
  unit.RemoveCondition(TKesgUnitItem::kDeath);
  EXPECT_EQ(unit.Hp, 1);
  EXPECT_TRUE(unit.IsAlive());
  unit.Hp = 30;
  unit.RemoveCondition(TKesgUnitItem::kDeath);
  EXPECT_EQ(unit.Hp, 30);
}

// The fixture starts on the field, so restriction 1, which would cancel the action in battle,
// touches neither action, charge nor pose here.
TEST_F(UnitTest, OutsideBattleAConditionLeavesTheActionAlone) {
  Condition(2).Restriction = 1;
  TTestUnit unit;
  unit.Hp = 10;
  unit.Action.Kind = TKesgUnitActItem::Basic;
  unit.Charged = true;
  unit.AddCondition(2);
  EXPECT_EQ(unit.Action.Kind, TKesgUnitActItem::Basic);
  EXPECT_TRUE(unit.Charged);
  EXPECT_EQ(unit.Pose, 0);
}

// Each unit below receives one condition during battle and shows what AddCondition does to its
// pending action. The outcome depends on the restriction, on whether the unit is an actor or an
// enemy, and on the kind of action it had chosen.
TEST_F(UnitTest, InBattleAConditionCancelsWhatTheUnitCanNoLongerDo) {
  scene = sceneBattle;
  Condition(2).Restriction = 2;  // attacks enemies at random
  Condition(3).Restriction = 1;  // cannot act
  TKesStatusItem& silence = Condition(4);
  silence.RestrictsMagic = true;
  silence.MagicLevel = 5;
  Skill(1).MagicalRate = 5;
  Skill(2).MagicalRate = 4;

  // A confused enemy chooses again, unless it was to decide when acting anyway.
  TTestUnit enemy;
  enemy.Hp = 10;
  enemy.Charged = true;
  enemy.Action.Kind = TKesgUnitActItem::Item;
  enemy.AddCondition(2);
  // autoChoices counts how often the unit was asked to choose again. The enemy is asked once, so
  // its Item action becomes Basic, and its charge is lost.
  EXPECT_EQ(enemy.autoChoices, 1);
  EXPECT_EQ(enemy.Action.Kind, TKesgUnitActItem::Basic);
  EXPECT_FALSE(enemy.Charged);
  EXPECT_EQ(enemy.Pose, TKesgUnitItem::kPoseCondition);
  TTestUnit deciding;
  deciding.Hp = 10;
  deciding.Charged = true;
  deciding.Action.Kind = TKesgUnitActItem::Automatic;
  deciding.AddCondition(2);
  EXPECT_EQ(deciding.autoChoices, 0);
  EXPECT_TRUE(deciding.Charged);

  // A confused actor keeps its action for the battle to decide.
  TTestUnit actor(true);
  actor.Hp = 10;
  actor.Charged = true;
  actor.Action.Kind = TKesgUnitActItem::Item;
  actor.AddCondition(2);
  EXPECT_EQ(actor.autoChoices, 0);
  EXPECT_EQ(actor.Action.Kind, TKesgUnitActItem::Item);
  EXPECT_FALSE(actor.Charged);

  TTestUnit stunned;
  stunned.Hp = 10;
  stunned.Charged = true;
  stunned.Action.Kind = TKesgUnitActItem::Basic;
  stunned.AddCondition(3);
  EXPECT_EQ(stunned.Action.Kind, TKesgUnitActItem::Nothing);
  EXPECT_FALSE(stunned.Charged);

  // Silence bars magical rates at or above its level of 5. Skill 1 with rate 5 is cancelled, while
  // skill 2 with rate 4 goes ahead.
  for (int skill : {1, 2}) {
    TTestUnit caster;
    caster.Hp = 10;
    caster.Action.Kind = TKesgUnitActItem::Skill;
    caster.Action.SkillId = skill;
    caster.AddCondition(4);
    EXPECT_EQ(caster.Action.Kind, skill == 1 ? TKesgUnitActItem::Nothing : TKesgUnitActItem::Skill) << skill;
  }

  TTestUnit dying;
  dying.Hp = 10;
  dying.BattleAttackBonus = dying.BattleDefenseBonus = dying.BattleSpiritBonus = dying.BattleAgilityBonus = 5;
  Attribute(1, 0, {300, 200, 100, 50, 0});
  // The list is indexed by attribute id, so attribute 1 has rank 2. That leaves room to weaken it,
  // which gives death a shift to clear.
  dying.ranks = {2, 2};
  ASSERT_TRUE(dying.WeakenAttribute(1));
  dying.AtbGauge = 123;
  dying.Charged = true;
  // Death in battle clears everything the fight had built up: the four bonuses, the attribute
  // shift, the gauge and the charge. It also sets the dead pose.
  dying.AddCondition(TKesgUnitItem::kDeath);
  EXPECT_EQ(dying.Pose, TKesgUnitItem::kPoseDead);
  EXPECT_EQ(dying.BattleAttackBonus + dying.BattleDefenseBonus + dying.BattleSpiritBonus + dying.BattleAgilityBonus, 0);
  EXPECT_EQ(dying.AttributeShift(1), 0);
  EXPECT_EQ(dying.AtbGauge, 0);
  EXPECT_FALSE(dying.Charged);
}

TEST_F(UnitTest, RemovingInBattleDropsTheActionOfAUnitThatNoLongerAttacksAtRandom) {
  Condition(2).Restriction = 3;
  Condition(3).Restriction = 2;
  for (const bool inBattle : {false, true}) {
    scene = inBattle ? sceneBattle : sceneMenu;
    TTestUnit actor(true);
    actor.SetConditionTurns(2, 1);
    actor.SetConditionTurns(3, 1);
    actor.Action.Kind = TKesgUnitActItem::Basic;
    // Condition 3 still makes the actor attack at random, so the action stays. Once that goes too,
    // the action is dropped in battle, since it came from the confusion's rules and not from free
    // choice.
    actor.RemoveCondition(2);  // still attacks at random
    EXPECT_EQ(actor.Action.Kind, TKesgUnitActItem::Basic);
    actor.RemoveCondition(3);
    EXPECT_EQ(actor.Action.Kind, inBattle ? TKesgUnitActItem::Nothing : TKesgUnitActItem::Basic);
    // In battle each of the two removals refreshes the actor's pose; in the menu neither does.
    EXPECT_EQ(actor.poseRefreshes, inBattle ? 2 : 0);
  }
  scene = sceneBattle;
  TTestUnit enemy;
  // For an enemy this call asks for no pose refresh, even in battle.
  enemy.RemoveCondition(2);
  EXPECT_EQ(enemy.poseRefreshes, 0);
}

// The field armorCondition names the condition the worn armor imposes. Type 1 persists after
// battle and is kept in any scene tested. Type 0 belongs to battle, so the armor holds it there
// but lets it go in the menu.
TEST_F(UnitTest, ArmorKeepsAPersistingConditionAlwaysAndABattleConditionDuringBattle) {
  struct Case {
    uint8_t type;
    int scene;
    bool kept;
  };
  for (const Case& c : {Case{1, sceneField, true}, Case{1, sceneBattle, true}, Case{0, sceneBattle, true},
                        Case{0, sceneMenu, false}}) {
    Condition(2).Type = c.type;
    scene = c.scene;
    TTestUnit actor(true);
    actor.armorCondition = 2;
    actor.SetConditionTurns(2, 3);
    actor.RemoveCondition(2);
    EXPECT_EQ(actor.HoldsCondition(2), c.kept) << "type " << int(c.type) << " scene " << c.scene;
  }
}

TEST_F(UnitTest, EndingABattleClearsItsChangesAndTheConditionsThatEndWithIt) {
  Condition(2).Type = 0;
  Condition(3).Type = 1;
  Condition(4).Type = 1;
  // Condition 4 persists by type just as 3 does, and differs only in its recovery chance above 0.
  // That is enough for it to end with the battle, while 3 stays.
  db.Conditions.ById(4).RecoveryChance = 10;
  scene = sceneBattle;
  TTestUnit unit(true);
  unit.Hp = 5;
  for (int id = 2; id <= 4; ++id) unit.SetConditionTurns(id, 2);
  unit.Action.Kind = TKesgUnitActItem::Skill;
  unit.Action.SkillId = 3;
  unit.BattleAttackBonus = unit.BattleAgilityBonus = 4;
  unit.Charged = true;
  unit.ActionState = TKesgUnitItem::Acting;
  Attribute(1, 0, {300, 200, 100, 50, 0});
  // Leaves a shift of +1 on attribute 1, so the cleanup has one to undo.
  ASSERT_TRUE(unit.StrengthenAttribute(1));
  unit.EndBattleCleanup();
  EXPECT_EQ(unit.Action.Kind, TKesgUnitActItem::Nothing);
  EXPECT_EQ(unit.Action.SkillId, 0);
  EXPECT_EQ(unit.BattleAttackBonus + unit.BattleAgilityBonus, 0);
  EXPECT_FALSE(unit.HoldsCondition(2));
  EXPECT_TRUE(unit.HoldsCondition(3));
  EXPECT_FALSE(unit.HoldsCondition(4));
  EXPECT_EQ(unit.AttributeShift(1), 0);
  EXPECT_FALSE(unit.Charged);
  EXPECT_EQ(unit.ActionState, TKesgUnitItem::Idle);
  EXPECT_EQ(unit.Hp, 5);
}

TEST_F(UnitTest, ResetAndFullRecovery) {
  Condition(2).Type = 1;
  TTestUnit unit;
  unit.Hp = 3;
  unit.Sp = 2;
  unit.SetConditionTurns(2, 5);
  unit.armorCondition = 2;  // full recovery clears directly, past the armor
  unit.FullRecovery();
  EXPECT_EQ(unit.Hp, 100);
  EXPECT_EQ(unit.Sp, 40);
  EXPECT_FALSE(unit.HoldsCondition(2));

  // Every field is first moved away from its reset value so that the checks after ResetUnit prove
  // something. Unlike full recovery, a reset leaves HP and SP at 0 and the class at -1.
  unit.Present = false;
  unit.SetConditionTurns(2, 5);
  unit.Row = unit.PendingRow = 1;
  unit.ClassId = 4;
  unit.Popup.Timer = 100;
  unit.ActionMode = TKesgUnitItem::ModeItem;
  unit.ActionState = TKesgUnitItem::Queued;
  unit.Action.TargetKind = TKesgUnitActItem::AllEnemies;
  unit.BattleDefenseBonus = 3;
  unit.Charged = true;
  unit.ResetUnit();
  EXPECT_TRUE(unit.Present);
  EXPECT_EQ(unit.Hp, 0);
  EXPECT_EQ(unit.Sp, 0);
  EXPECT_FALSE(unit.HoldsCondition(2));
  EXPECT_EQ(unit.Row + unit.PendingRow + unit.Popup.Timer + unit.ActionMode + unit.ActionState, 0);
  EXPECT_EQ(unit.ClassId, -1);
  EXPECT_EQ(unit.Action.Kind, TKesgUnitActItem::Nothing);
  EXPECT_EQ(unit.Action.TargetKind, TKesgUnitActItem::NoTarget);
  EXPECT_EQ(unit.BattleDefenseBonus, 0);
  EXPECT_FALSE(unit.Charged);
}

TEST_F(UnitTest, EachActionAdvancesConditionsAndAppliesTheirHpAndSpChanges) {
  // The HP and SP directions default to a loss. Poison therefore takes 3 + 10 percent of 100 = 13
  // HP for each action it lasts.
  TKesStatusItem& poison = Condition(2);
  poison.HoldTurns = 2;
  poison.RecoveryChance = 100;
  poison.BattleHpAmount = 3;
  poison.BattleHpPercent = 10;  // of max HP 100
  // A recovery chance of 0 keeps this condition on the unit although its hold turns are 0.
  // Direction 1 turns its changes into gains: 1 HP and 50 percent of 40 = 20 SP.
  TKesStatusItem& blessing = Condition(3);
  blessing.HoldTurns = 0;
  blessing.RecoveryChance = 0;
  blessing.HpDirection = 1;
  blessing.BattleHpAmount = 1;
  blessing.SpDirection = 1;
  blessing.BattleSpPercent = 50;  // of max SP 40
  scene = sceneBattle;
  kes::SeedRandom(7);
  TTestUnit unit;
  unit.Hp = 50;
  unit.Sp = 0;
  unit.SetConditionTurns(2, 1);
  unit.SetConditionTurns(3, 1);
  // The first action raises both counters from 1 to 2 and gives 50 - 13 + 1 = 38 HP and 20 SP.
  unit.UpdateConditionsForAction();
  EXPECT_EQ(unit.ConditionTurns(2), 2);
  EXPECT_EQ(unit.ConditionTurns(3), 2);
  EXPECT_EQ(unit.Hp, 50 - 13 + 1);
  EXPECT_EQ(unit.Sp, 20);
  unit.UpdateConditionsForAction();  // turn 2 is not past the hold turns yet
  EXPECT_EQ(unit.ConditionTurns(2), 3);
  // Recovery comes before the HP change: with 3 turns past the hold of 2, poison leaves without a
  // third loss. HP goes from 26 to 27, which is 50 - 26 + 3, and SP is held at its maximum of 40.
  unit.UpdateConditionsForAction();  // past them, a sure recovery
  EXPECT_FALSE(unit.HoldsCondition(2));
  EXPECT_EQ(unit.ConditionTurns(3), 4);
  EXPECT_EQ(unit.Hp, 50 - 26 + 3);
  EXPECT_EQ(unit.Sp, 40);
}

// ---------------------------------------------------------------------------- attributes

TEST_F(UnitTest, AttributeShiftsMoveTheRankOneStepEachWay) {
  Attribute(1, 0, {300, 200, 100, 50, 0});
  Attribute(2, 1, {300, 200, 100, 50, 0});
  TTestUnit unit;
  // Index 0 is unused, so attribute 1 starts at rank C and attribute 2 at rank A.
  unit.ranks = {0, 2, 0};
  // Reading a shift sizes the storage to the two existing attributes. An id beyond them reads as 0
  // and adds no entry.
  EXPECT_EQ(unit.AttributeShift(1), 0);
  EXPECT_EQ(unit.AttributeShifts.Count(), 2);
  EXPECT_EQ(unit.AttributeShift(3), 0);

  // The shift stays within -1 and +1, and a call that cannot move it returns false. From rank 2
  // one weakening gives 1 and the next fails; two strengthenings then pass 0 to +1, which gives
  // rank 3.
  EXPECT_TRUE(unit.WeakenAttribute(1));
  EXPECT_EQ(unit.AttributeShift(1), -1);
  EXPECT_EQ(unit.EffectiveAttributeRank(1), 1);
  EXPECT_FALSE(unit.WeakenAttribute(1));
  EXPECT_TRUE(unit.StrengthenAttribute(1));
  EXPECT_TRUE(unit.StrengthenAttribute(1));
  EXPECT_FALSE(unit.StrengthenAttribute(1));
  EXPECT_EQ(unit.EffectiveAttributeRank(1), 3);

  EXPECT_FALSE(unit.WeakenAttribute(2));  // rank A cannot go lower
  // The base rank is changed while the shift is still 0, because the failed attempt above left
  // nothing behind.
  unit.ranks[2] = 4;
  EXPECT_FALSE(unit.StrengthenAttribute(2));  // nor rank E higher
  unit.ranks[2] = 3;
  EXPECT_TRUE(unit.StrengthenAttribute(2));
  EXPECT_EQ(unit.EffectiveAttributeRank(2), 4);
  EXPECT_FALSE(unit.WeakenAttribute(3));
  EXPECT_FALSE(unit.StrengthenAttribute(0));
}

TEST_F(UnitTest, TheAttributeMultiplierTakesTheStrongestOfEachKindAndCombinesThem) {
  Attribute(1, 0, {300, 200, 100, 50, 0});     // physical
  Attribute(2, 0, {150, 120, 110, 90, 10});    // physical
  Attribute(3, 1, {400, 250, 80, 20, 5});      // magical
  Attribute(4, 1, {-100, -50, -20, -10, -1});  // magical, absorbs
  // A rank outside 0 to 4 or an attribute without a record gives rate 0 instead of an out-of-range
  // read.
  EXPECT_EQ(TKesgUnitItem::AttributeRate(1, 0), 300);
  EXPECT_EQ(TKesgUnitItem::AttributeRate(1, 5), 0);
  EXPECT_EQ(TKesgUnitItem::AttributeRate(1, -1), 0);
  EXPECT_EQ(TKesgUnitItem::AttributeRate(9, 0), 0);

  TTestUnit target;
  target.ranks = {0, 2, 2, 2, 2};  // C everywhere: 100, 110, 80, -20
  struct Case {
    const char* name;
    std::vector<uint8_t> set;
    int32_t value, result;
  };
  // The set has one byte for each attribute, index 0 standing for id 1. The highest rate of each
  // kind is used, and the two kinds multiply in turn. With 1 and 2 set, 110 beats 100 and 77
  // becomes 84. With 1 and 4 set, 77 x 100 / 100 x -20 / 100 is -15, cut towards zero. An entry
  // beyond the existing attributes changes nothing.
  for (const Case& c : {
           Case{"none", {}, 77, 77},
           Case{"id beyond the attributes", {0, 0, 0, 0, 1}, 77, 77},
           Case{"physical", {1}, 77, 77},
           Case{"strongest physical", {1, 1}, 77, 84},
           Case{"magical", {0, 0, 1}, 77, 61},
           Case{"both", {1, 1, 1}, 77, 67},  // 77 x 110 / 100 = 84, x 80 / 100 = 67
           Case{"both, one negative", {1, 0, 0, 1}, 77, -15},
           Case{"negative magical alone", {0, 0, 0, 1}, 50, -10},
       })
    EXPECT_EQ(TKesgUnitItem::AttributeMultiplied(c.value, c.set, target), c.result) << c.name;

  // The target's shift moves the rank the rate is read at.
  ASSERT_TRUE(target.WeakenAttribute(1));
  // Weakening reads attribute 1 at rank B instead of C, so the rate is 200 and 77 becomes 154.
  EXPECT_EQ(TKesgUnitItem::AttributeMultiplied(77, std::vector<uint8_t>{1}, target), 154);
}

// ---------------------------------------------------------------------------- formulas

TEST_F(UnitTest, NormalAttackByFormationRowAndWeaponAttributes) {
  // The formation concerns the actors' side only, so the row that matters is the attacker's when
  // an actor attacks and the target's when an enemy does.
  struct Case {
    int formation;
    bool actorAttacks;
    int32_t attackerRow, targetRow, damage;
  };
  // 200 / 2 - 100 / 4 = 75; the front-row bonus gives 93, the back-row cover 75 x 75 / 100 = 56.
  for (const Case& c : {
           Case{0, true, 0, 0, 93}, Case{0, true, 1, 0, 75}, Case{1, true, 0, 0, 93}, Case{2, true, 1, 0, 93},
           Case{2, true, 0, 0, 75}, Case{3, true, 1, 1, 93}, Case{4, true, 0, 0, 75}, Case{0, false, 0, 1, 56},
           Case{0, false, 0, 0, 75}, Case{2, false, 0, 0, 56}, Case{2, false, 0, 1, 75}, Case{3, false, 0, 0, 56},
           Case{4, false, 0, 1, 75},
       }) {
    Kes().battle.formation = c.formation;
    TTestUnit attacker(c.actorAttacks), target(!c.actorAttacks);
    attacker.attack = 200;
    target.defense = 100;
    attacker.Row = c.attackerRow;
    target.Row = c.targetRow;
    EXPECT_EQ(attacker.AttackDamage(target), c.damage)
        << "formation " << c.formation << (c.actorAttacks ? " actor" : " enemy") << " attacks";
  }

  // Formation 4 keeps row effects out, so the plain damage of 75 shows the weapon's effect alone.
  Kes().battle.formation = 4;
  Attribute(1, 0, {300, 200, 100, 50, 0});
  TTestUnit actor(true), enemy;
  actor.attack = 200;
  enemy.defense = 100;
  enemy.ranks = {0, 1};
  EXPECT_EQ(actor.AttackDamage(enemy), 75);
  // The weapon's attribute 1 meets rank B, whose rate of 200 doubles 75 to 150.
  actor.weapon = {1};
  EXPECT_EQ(actor.AttackDamage(enemy), 150);
  // Defense takes away 999 / 4 = 249 from an attack part of 100. The negative result becomes 0 and
  // does not heal the target.
  enemy.defense = 999;
  EXPECT_EQ(actor.AttackDamage(enemy), 0);
}

TEST_F(UnitTest, SkillEffectWithoutVarianceIsExact) {
  TKesSkillItem& skill = Skill(1);
  skill.Power = 10;
  skill.PhysicalRate = 4;
  skill.MagicalRate = 6;
  skill.Variance = 0;
  TTestUnit user, target;
  user.attack = 105;   // x 4 / 20 = 21
  user.spirit = 73;    // x 6 / 40 = 10
  target.defense = 50; // x 4 / 40 = 5
  target.spirit = 70;  // x 6 / 80 = 5
  struct Case {
    uint8_t scope;
    bool ignoresDefense;
    int32_t effect;
  };
  // The raw effect is 10 + 21 + 10 = 41. Scopes 0 and 1 subtract the target's 5 + 5 and leave 31,
  // unless the skill ignores defense. Scopes 2 to 4 never subtract it.
  for (const Case& c : {Case{0, false, 31}, Case{1, false, 31}, Case{1, true, 41}, Case{2, false, 41},
                        Case{3, false, 41}, Case{4, false, 41}}) {
    skill.Scope = c.scope;
    skill.IgnoresDefense = c.ignoresDefense;
    EXPECT_EQ(user.SkillEffect(skill, target), c.effect) << "scope " << int(c.scope);
  }

  // Defense beyond the effect leaves 0, then the skill's attributes apply.
  skill.Scope = 0;
  skill.IgnoresDefense = false;
  // The defense part is now 9999 x 4 / 40 = 999, far beyond the 41 of the effect.
  target.defense = 9999;
  EXPECT_EQ(user.SkillEffect(skill, target), 0);
  target.defense = 50;
  Attribute(1, 1, {300, 200, 100, 50, 0});
  // The set must be resized before it is written, since the next line indexes into it. Entry 0
  // stands for attribute 1.
  skill.ResizeAttributeSet(1);
  skill.Attributes[0] = 1;
  target.ranks = {0, 4};
  EXPECT_EQ(user.SkillEffect(skill, target), 0);
  // Rank E has rate 0 and wipes out the effect; rank B has rate 200 and turns 31 into 62.
  target.ranks = {0, 1};
  EXPECT_EQ(user.SkillEffect(skill, target), 62);
}

// Reseeding with the same number replays the same draws, so the test can repeat the formula by
// hand and compare the generator's next value. An additional or missing draw would show up there.
TEST_F(UnitTest, SkillVarianceDrawsOnceFromTheOneGenerator) {
  TKesSkillItem& skill = Skill(1);
  skill.Power = 100;
  skill.PhysicalRate = 0;
  skill.MagicalRate = 0;
  skill.Variance = 4;
  skill.Scope = 3;
  TTestUnit user, target;
  std::set<int32_t> seen;
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    kes::SeedRandom(seed);
    const int32_t effect = user.SkillEffect(skill, target);
    EXPECT_GE(effect, 80);
    EXPECT_LE(effect, 120);
    seen.insert(effect);
    // The same draw by hand, and nothing drawn after it.
    kes::SeedRandom(seed);
    // Variance 4 on an effect of 100 gives a spread of 40. Drawing 0 to 40 and taking off half the
    // spread keeps the result between 80 and 120.
    EXPECT_EQ(effect, 100 + kes::RandomRange(0, 40) - 20);
    const int next = kes::Random(1000);
    kes::SeedRandom(seed);
    user.SkillEffect(skill, target);
    EXPECT_EQ(kes::Random(1000), next);
  }
  // Guards against a formula that stays in range but hardly varies: 40 seeds must yield more than
  // ten different effects.
  EXPECT_GT(seen.size(), 10u);

  // A small effect still varies by at least one either way.
  skill.Power = 2;
  kes::SeedRandom(3);
  const int32_t small = user.SkillEffect(skill, target);
  kes::SeedRandom(3);
  // The spread for an effect of 2 would round to 0 and is raised to 1. Half of that is 0, so the
  // result is 2 or 3.
  EXPECT_EQ(small, 2 + kes::RandomRange(0, 1));

  // Nothing is drawn for an effect of 0.
  skill.Power = 0;
  kes::SeedRandom(5);
  EXPECT_EQ(user.SkillEffect(skill, target), 0);
  const int afterNone = kes::Random(1000);
  kes::SeedRandom(5);
  EXPECT_EQ(kes::Random(1000), afterNone);
}

TEST_F(UnitTest, SpCostIsFixedOrAPercentageOfMaxSpAndHalvedByEquipment) {
  struct Case {
    int32_t percentFlag, percent, cost;
    bool halves;
    int32_t result;
  };
  // Without the flag the fixed cost counts and the percentage is ignored; with it, the reverse.
  // The percentage rounds down, so 25 percent of 50 costs 12, while halving rounds up, so 7
  // becomes 4. Both together: 5 percent of 50 is 2, halved to 1.
  for (const Case& c : {Case{0, 50, 10, false, 10}, Case{0, 50, 10, true, 5}, Case{0, 50, 7, true, 4},
                        Case{1, 25, 10, false, 12}, Case{1, 25, 10, true, 6}, Case{1, 5, 99, true, 1}}) {
    TKesSkillItem& skill = Skill(1);
    skill.SpPercentFlag = c.percentFlag;
    skill.SpPercent = c.percent;
    skill.SpCost = c.cost;
    TTestUnit unit;
    unit.maxSp = 50;
    unit.halvesSp = c.halves;
    EXPECT_EQ(unit.SkillSpCost(skill), c.result) << c.percentFlag << " " << c.percent << " " << c.cost;
  }
}

TEST_F(UnitTest, SkillsNeedSpLevelsBelowTheRestrictionsAndTheirWeaponAttributes) {
  scene = sceneBattle;
  TKesSkillItem& skill = Skill(1);
  skill.SpCost = 10;
  skill.PhysicalRate = 5;
  skill.MagicalRate = 0;
  TTestUnit unit;
  unit.Sp = 9;
  // Ids 0 and 2 have no skill record and are refused whatever the SP. Skill 1 fails only because 9
  // SP are one short of its cost.
  EXPECT_FALSE(unit.CanUseSkill(0));
  EXPECT_FALSE(unit.CanUseSkill(1));
  EXPECT_FALSE(unit.CanUseSkill(2));
  unit.Sp = 10;
  EXPECT_TRUE(unit.CanUseSkill(1));

  TKesStatusItem& seal = Condition(2);
  seal.RestrictsSkills = true;
  seal.SkillLevel = 6;
  TKesStatusItem& stronger = Condition(3);
  stronger.RestrictsSkills = true;
  stronger.SkillLevel = 5;
  stronger.RestrictsMagic = true;
  stronger.MagicLevel = 0;
  // A restriction bars rates at or above its level. Physical rate 5 passes the level 6 of
  // condition 2 but not the level 5 of condition 3.
  unit.SetConditionTurns(2, 1);
  EXPECT_TRUE(unit.CanUseSkill(1));
  unit.SetConditionTurns(3, 1);
  EXPECT_FALSE(unit.CanUseSkill(1));
  skill.PhysicalRate = 4;
  EXPECT_FALSE(unit.CanUseSkill(1));  // a magic level of 0 bars even magical rate 0
  // Setting the turns to 0 lifts the condition directly, without going through RemoveCondition.
  unit.SetConditionTurns(3, 0);
  EXPECT_TRUE(unit.CanUseSkill(1));

  // A physical attribute asks an actor for a weapon of it, unless the skill shifts ranks.
  Attribute(1, 0, {300, 200, 100, 50, 0});
  Attribute(2, 1, {300, 200, 100, 50, 0});
  skill.ResizeAttributeSet(2);
  // Both attributes are set, but only the physical one needs a weapon. Weapon attribute 1 is
  // therefore enough, and weapon attribute 2 alone is not.
  skill.Attributes = {1, 1};
  TTestUnit actor(true);
  actor.Sp = 10;
  EXPECT_FALSE(actor.CanUseSkill(1));
  // The enemy has no such weapon and may use the skill all the same.
  EXPECT_TRUE(unit.CanUseSkill(1));
  actor.weapon = {1};
  EXPECT_TRUE(actor.CanUseSkill(1));
  actor.weapon = {2};
  EXPECT_FALSE(actor.CanUseSkill(1));
  skill.ShiftsAttributeRanks = true;
  EXPECT_TRUE(actor.CanUseSkill(1));
}

TEST_F(UnitTest, SkillUseDependsOnTheScene) {
  bool teleportPossible = false, escapePossible = false;
  // Both callbacks read local variables by reference, so the test can switch the answer between
  // calls. They are valid only while this test body runs.
  Kes().teleportSkillPossible = [&] { return teleportPossible; };
  Kes().escapeSkillPossible = [&] { return escapePossible; };
  Condition(2).Type = 0;
  Condition(3).Type = 1;

  // The values index the usable array of a case and are mapped to the runtime's scene constants in
  // the loop.
  enum Scenes { Field, Menu, Battle };
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*set)(TKesSkillItem&);
    bool usable[3];
  };
  const Case cases[] = {
      {"heal an ally", [](TKesSkillItem& s) { s.Scope = 3, s.AffectsHp = true; }, {false, true, true}},
      {"sp to all allies", [](TKesSkillItem& s) { s.Scope = 4, s.AffectsSp = true; }, {false, true, true}},
      {"attack boost on the user", [](TKesSkillItem& s) { s.Scope = 2, s.AffectsAttack = true; }, {false, false, true}},
      {"lasting condition on an ally",
       [](TKesSkillItem& s) {
         // Index 2 is condition 3, of the type that outlasts battle, so curing it also makes sense
         // in the menu.
         s.Scope = 3;
         s.ResizeConditionSet(3);
         s.Conditions[2] = 1;
       },
       {false, true, true}},
      {"battle condition on an ally",
       [](TKesSkillItem& s) {
         // Index 1 is condition 2, which exists only during battle, so the menu refuses the skill.
         s.Scope = 3;
         s.ResizeConditionSet(3);
         s.Conditions[1] = 1;
       },
       {false, false, true}},
      {"hurt an enemy", [](TKesSkillItem& s) { s.Scope = 0, s.AffectsHp = true; }, {false, false, true}},
      {"switch on the map", [](TKesSkillItem& s) { s.Type = TKesSkillItem::Switch; }, {false, true, false}},
      {"switch in battle",
       [](TKesSkillItem& s) { s.Type = TKesSkillItem::Switch, s.UsableOnMap = false, s.UsableInBattle = true; },
       {false, false, true}},
      {"type 7 counts as normal", [](TKesSkillItem& s) { s.Type = 7; }, {false, false, true}},
  };
  TTestUnit unit;
  unit.Sp = 40;
  for (const Case& c : cases) {
    // The helper resets skill 1 before the case changes it, so no setting leaks from one case into
    // the next.
    c.set(Skill(1));
    for (int s : {Field, Menu, Battle}) {
      scene = s == Field ? sceneField : s == Menu ? sceneMenu : sceneBattle;
      EXPECT_EQ(unit.CanUseSkill(1), c.usable[s]) << c.name << " in scene " << scene;
    }
  }

  // Each travel skill depends on its own callback: allowing teleport leaves escape barred. In
  // battle both are refused even while the callbacks say yes.
  Skill(1).Type = TKesSkillItem::Teleport;
  Skill(2).Type = TKesSkillItem::Escape;
  scene = sceneMenu;
  EXPECT_FALSE(unit.CanUseSkill(1));
  EXPECT_FALSE(unit.CanUseSkill(2));
  teleportPossible = true;
  EXPECT_TRUE(unit.CanUseSkill(1));
  EXPECT_FALSE(unit.CanUseSkill(2));
  escapePossible = true;
  EXPECT_TRUE(unit.CanUseSkill(2));
  scene = sceneBattle;
  EXPECT_FALSE(unit.CanUseSkill(1));
  EXPECT_FALSE(unit.CanUseSkill(2));
}

// HasEffectOn is called on the target, not the user. Each skill is tried on a healthy unit, one
// holding condition 2 and a dead one.
TEST_F(UnitTest, ASkillHasAnEffectOnATargetItCanChange) {
  Condition(2);
  Attribute(1, 0, {300, 200, 100, 50, 0});
  struct Case {
    const char* name;
    void (*set)(TKesSkillItem&);
    bool onLiving, onLivingWithCondition2, onDead;
  };
  // A switch skill works on anyone and a teleport on no one, even with its HP flag set. Skills for
  // the own side need something to change: a revive, which names condition 1, works on the dead
  // alone, and a cure only on a unit that holds the condition.
  const Case cases[] = {
      {"switch", [](TKesSkillItem& s) { s.Type = TKesSkillItem::Switch; }, true, true, true},
      {"teleport", [](TKesSkillItem& s) { s.Type = TKesSkillItem::Teleport, s.AffectsHp = true; }, false, false, false},
      {"at enemies", [](TKesSkillItem& s) { s.Scope = 1; }, true, true, false},
      {"heal", [](TKesSkillItem& s) { s.Scope = 3, s.AffectsHp = true; }, true, true, false},
      {"agility", [](TKesSkillItem& s) { s.Scope = 4, s.AffectsAgility = true; }, true, true, false},
      {"nothing to change", [](TKesSkillItem& s) { s.Scope = 3; }, false, false, false},
      {"revive",
       [](TKesSkillItem& s) {
         s.Scope = 3;
         s.ResizeConditionSet(1);
         s.Conditions[0] = 1;
       },
       false, false, true},
      {"cure condition 2",
       [](TKesSkillItem& s) {
         s.Scope = 3;
         s.ResizeConditionSet(2);
         s.Conditions[1] = 1;
       },
       false, true, false},
      {"attribute shift",
       [](TKesSkillItem& s) {
         // The shift flag alone does nothing; the set must also name an attribute whose rank can
         // still move.
         s.Scope = 2;
         s.ShiftsAttributeRanks = true;
         s.ResizeAttributeSet(1);
         s.Attributes[0] = 1;
       },
       true, true, false},
      {"attribute shift without attributes", [](TKesSkillItem& s) { s.Scope = 2, s.ShiftsAttributeRanks = true; },
       false, false, false},
  };
  for (const Case& c : cases) {
    TKesSkillItem& skill = Skill(1);
    c.set(skill);
    TTestUnit living, afflicted, dead;
    living.Hp = afflicted.Hp = 5;
    afflicted.SetConditionTurns(2, 1);
    dead.AddCondition(TKesgUnitItem::kDeath);
    EXPECT_EQ(living.HasEffectOn(skill), c.onLiving) << c.name;
    EXPECT_EQ(afflicted.HasEffectOn(skill), c.onLivingWithCondition2) << c.name;
    EXPECT_EQ(dead.HasEffectOn(skill), c.onDead) << c.name;
  }
}

// Needs neither database nor runtime, so it stands outside the fixture.
TEST(UnitAction, ResetLeavesNothingToDo) {
  TKesgUnitActItem action;
  action.Kind = TKesgUnitActItem::Skill;
  action.BasicType = TKesgUnitActItem::ChangeRow;
  action.SkillId = action.TransformTo = action.ItemId = action.SkillListTop = 3;
  action.SwitchOn = action.SwitchOff = action.TargetIndex = 4;
  action.TargetKind = TKesgUnitActItem::OneEnemy;
  action.Reset();
  EXPECT_EQ(action.Kind, TKesgUnitActItem::Nothing);
  // One sum covers the nine remaining numeric fields, target included, which all have to be back
  // at 0.
  EXPECT_EQ(action.BasicType + action.SkillId + action.TransformTo + action.ItemId + action.SkillListTop +
                action.SwitchOn + action.SwitchOff + action.TargetKind + action.TargetIndex,
            0);
}

}  // namespace
