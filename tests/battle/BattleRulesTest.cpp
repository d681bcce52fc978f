// The battle's action rules with a fixed seed: hit and miss chances, damage ranges, conditions,
// skills against attributes, reflection and escape.
#include "battle/BattleRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "data/LD_Database.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "support/TestUnit.h"

namespace {

using Act = TKesgUnitActItem;

class BattleRules : public ::testing::Test {
 protected:
  BattleRules() {
    Kes().database = &db;
    Kes().partyInfo = &party;
    Kes().sceneId = [] { return static_cast<int>(sceneBattle); };
    kes::SeedRandom(1);
    db.Conditions.GetOrCreate(TKesgUnitItem::kDeath);
  }

  // An actor and an enemy facing each other, sturdy enough to take many blows.
  void Sides() {
    hero = std::make_unique<TTestUnit>(true, 1);
    foe = std::make_unique<TTestUnit>(false, 1);
    for (TTestUnit* u : {hero.get(), foe.get()}) {
      u->maxHp = 9999;
      u->Hp = 9999;
      u->Sp = 40;
    }
    rules.SetSides({hero.get()}, {foe.get()});
  }

  // The HP every blow of `n` attacks took, misses left out.
  std::vector<int32_t> Blows(TKesgUnitItem& a, TKesgUnitItem& t, int n) {
    std::vector<int32_t> losses;
    for (int i = 0; i < n; ++i) {
      t.Hp = 9999;
      rules.ClearLog();
      const int32_t before = t.Hp;
      a.Action.Reset();
      rules.AttackResolution(a, t);
      if (t.Hp != before) losses.push_back(before - t.Hp);
    }
    return losses;
  }

  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesgPartyInfo party;
  TKesBattleStage stage;
  TKesBattleRules rules{stage};
  std::unique_ptr<TTestUnit> hero, foe;
};

}  // namespace

TEST_F(BattleRules, MissChance) {
  TKesStatusItem& frozen = db.Conditions.GetOrCreate(2);
  frozen.Restriction = 1;
  struct Case {
    const char* name;
    int formation;
    int32_t hitRate, targetAgility;
    bool targetIsActor;
    int row;
    bool raises, ignores, frozen;
    double miss;
  };
  const Case cases[] = {
      {"hit rate 90, equal agility, front row", 0, 90, 100, true, 0, false, false, false, 10},
      {"a target twice as fast", 0, 90, 200, true, 0, false, false, false, 15},
      {"a target half as fast", 0, 90, 50, true, 0, false, false, false, 7.5},
      {"hit rate 70", 0, 70, 100, true, 0, false, false, false, 30},
      {"evasion gear", 0, 90, 100, true, 0, true, false, false, 35},
      {"back row, normal formation", 0, 90, 100, true, 1, false, false, false, 35},
      {"back row, initiative", 1, 90, 100, true, 1, false, false, false, 35},
      {"back row, back attack", 2, 90, 100, true, 1, false, false, false, 10},
      {"front row, back attack", 2, 90, 100, true, 0, false, false, false, 35},
      {"surround", 3, 90, 100, true, 0, false, false, false, 35},
      {"pincer, back row", 4, 90, 100, true, 1, false, false, false, 10},
      {"an enemy has no row", 0, 90, 100, false, 1, false, false, false, 10},
      {"an attacker that ignores evasion", 0, 90, 200, true, 1, true, true, false, 10},
      {"a target that cannot act", 0, 90, 200, true, 1, true, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestUnit a(!c.targetIsActor), t(c.targetIsActor);
    a.hitRate = c.hitRate;
    a.ignoresEvasion = c.ignores;
    t.agility = c.targetAgility;
    t.Row = c.row;
    t.raisesEvasion = c.raises;
    t.Hp = 100;
    if (c.frozen) t.AddCondition(2);
    rules.formation = c.formation;
    EXPECT_DOUBLE_EQ(rules.MissChance(a, t, a.HitRate(), true), c.miss);
  }
}

// The damage of a blow lies in [d - n/2, d + n - n/2] with n = max(1, 4d/10), d the formula's
// value after the critical or charged multiplier; a defending target then takes half or a quarter.
TEST_F(BattleRules, AttackDamageRanges) {
  struct Case {
    const char* name;
    double critical;
    bool charged, defending, strongDefense;
    int multiplier, divisor;
  };
  const Case cases[] = {
      {"a plain blow", 0, false, false, false, 1, 1},
      {"a critical blow", 100, false, false, false, 3, 1},
      {"a critical blow when charged counts three times, not six", 100, true, false, false, 3, 1},
      {"a charged blow", 0, true, false, false, 2, 1},
      {"on a defending target", 0, false, true, false, 1, 2},
      {"on a target with strong defense", 0, false, true, true, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sides();
    foe->hitRate = 100;  // nothing misses
    foe->critical = c.critical;
    hero->strongDefense = c.strongDefense;
    const int32_t d = foe->AttackDamage(*hero) * c.multiplier;
    const int32_t n = std::max(1, d * 4 / 10);
    std::vector<int32_t> losses;
    for (int i = 0; i < 400; ++i) {
      foe->Charged = c.charged;
      hero->Hp = 9999;
      hero->Action.Reset();
      if (c.defending) hero->Action.Kind = Act::Basic, hero->Action.BasicType = Act::Defend;
      rules.AttackResolution(*foe, *hero);
      losses.push_back(9999 - hero->Hp);
      EXPECT_FALSE(foe->Charged);
    }
    ASSERT_GT(d, 10);
    EXPECT_EQ(*std::min_element(losses.begin(), losses.end()), (d - n / 2) / c.divisor);
    EXPECT_EQ(*std::max_element(losses.begin(), losses.end()), (d + n - n / 2) / c.divisor);
  }
}

TEST_F(BattleRules, HitsAndMissesFollowTheChance) {
  Sides();
  foe->hitRate = 70;  // 30 % misses
  const std::vector<int32_t> hits = Blows(*foe, *hero, 2000);
  EXPECT_NEAR(hits.size() / 2000.0, 0.70, 0.03);
  // A target with an avoid-attacks condition is never hit.
  TKesStatusItem& blur = db.Conditions.GetOrCreate(2);
  blur.EvadesPhysical = true;
  hero->AddCondition(2);
  EXPECT_TRUE(Blows(*foe, *hero, 50).empty());
}

// An attribute the target drinks heals it once, by the amount, not twice.
TEST_F(BattleRules, NegativeDamageHealsOnce) {
  Sides();
  hero->Hp = 50;
  EXPECT_TRUE(rules.DealDamage(*hero, -30, 128, 0, 100));
  EXPECT_EQ(hero->Hp, 80);
}

TEST_F(BattleRules, ConditionInfliction) {
  TKesStatusItem& poison = db.Conditions.GetOrCreate(2);
  poison.Rates = {100, 80, 60, 30, 0};
  struct Case {
    const char* name;  // the fixture's units answer rank C
    int resistance;
    int chance;
    double rate;
  };
  const Case cases[] = {
      {"rank C takes 60 %", 0, 100, 0.60},
      {"armor resisting half", 50, 100, 0.30},
      {"a chance of 50 as well", 0, 50, 0.30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sides();
    hero->resistance = c.resistance;
    int stuck = 0;
    for (int i = 0; i < 3000; ++i) {
      hero->RemoveCondition(2);
      const bool took = rules.InflictCondition(*hero, 2, c.chance);
      EXPECT_EQ(took, hero->HoldsCondition(2));
      if (took) ++stuck;
    }
    EXPECT_NEAR(stuck / 3000.0, c.rate, 0.03);
  }
  // A rank whose rate is 0 never sticks; a condition already held counts without a roll.
  poison.Rates[2] = 0;
  Sides();
  for (int i = 0; i < 200; ++i) EXPECT_FALSE(rules.InflictCondition(*hero, 2, 100));
  hero->AddCondition(2);
  EXPECT_TRUE(rules.InflictCondition(*hero, 2, 100));
}

// A damaging skill against ranks of a resisted attribute, without variance: its effect scaled by
// the attribute's rate, and its hit rate as the share of casts that take effect.
TEST_F(BattleRules, SkillAgainstAttributesAndItsHitRate) {
  TKesAttribItem& fire = db.Attributes.GetOrCreate(1);
  fire.Rates = {200, 150, 100, 50, 0};
  TKesSkillItem& flame = db.Skills.GetOrCreate(1);
  flame.Scope = 0, flame.AffectsHp = true, flame.Power = 100, flame.PhysicalRate = 0, flame.MagicalRate = 0;
  flame.Variance = 0, flame.HitRate = 100;
  flame.ResizeAttributeSet(1);
  flame.Attributes[0] = 1;
  for (const auto& [rank, loss] : {std::pair{0, 200}, {2, 100}, {3, 50}}) {
    SCOPED_TRACE(rank);
    Sides();
    foe->ranks = {0, rank};
    rules.SkillEffectOn(*hero, *foe, flame);
    EXPECT_EQ(9999 - foe->Hp, loss);
  }
  flame.HitRate = 60;
  Sides();
  int took = 0;
  for (int i = 0; i < 2000; ++i) {
    foe->Hp = 9999;
    rules.SkillEffectOn(*hero, *foe, flame);
    if (foe->Hp < 9999) ++took;
  }
  EXPECT_NEAR(took / 2000.0, 0.60, 0.03);
}

// A skill aimed at a unit that reflects magic turns back on its user, or on the user's whole side.
TEST_F(BattleRules, ReflectionTurnsTheSkillBack) {
  TKesStatusItem& mirror = db.Conditions.GetOrCreate(2);
  mirror.ReflectsMagic = true;
  TKesSkillItem& bolt = db.Skills.GetOrCreate(1);
  bolt.AffectsHp = true, bolt.Power = 40, bolt.PhysicalRate = 0, bolt.MagicalRate = 0, bolt.Variance = 0;
  bolt.HitRate = 100, bolt.SpCost = 0;
  for (const uint8_t scope : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(scope);
    bolt.Scope = scope;
    Sides();
    TTestUnit other(true, 2), second(false, 2);
    other.maxHp = other.Hp = 9999;
    second.maxHp = second.Hp = 9999;
    rules.SetSides({hero.get(), &other}, {foe.get(), &second});
    foe->AddCondition(2);
    hero->Action.Kind = Act::Skill, hero->Action.SkillId = 1;
    hero->Action.TargetKind = scope == 0 ? Act::OneEnemy : Act::AllEnemies;
    hero->Action.TargetIndex = 0;
    hero->ActionState = TKesgUnitItem::Queued;
    EXPECT_EQ(rules.CarryOut(*hero), TKesBattleRules::Result::Done);
    EXPECT_EQ(foe->Hp, 9999);
    EXPECT_EQ(second.Hp, 9999);
    EXPECT_EQ(hero->Hp, 9999 - 40);
    // One target turns back on the user alone; all of them on the user's whole side.
    EXPECT_EQ(other.Hp, scope == 0 ? 9999 : 9999 - 40);
  }
}

TEST_F(BattleRules, EscapeChanceFromAverageAgility) {
  struct Case {
    std::vector<int32_t> party, troop;
    int chance;
  };
  const Case cases[] = {
      {{100}, {100}, 50},
      {{100}, {50}, 100},
      {{100}, {200}, 0},
      {{100, 100, 101}, {100, 99}, 51},  // integer means 100 and 99
      {{8}, {5}, 88},                    // 62.5 rounds to the even 62
      {{8}, {7}, 62},                    // 87.5 rounds to the even 88
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<TTestUnit>> units;
    std::vector<TKesgUnitItem*> party, troop;
    for (const int32_t agility : c.party) {
      units.push_back(std::make_unique<TTestUnit>(true));
      units.back()->agility = agility;
      party.push_back(units.back().get());
    }
    for (const int32_t agility : c.troop) {
      units.push_back(std::make_unique<TTestUnit>(false));
      units.back()->agility = agility;
      troop.push_back(units.back().get());
    }
    rules.SetSides(party, troop);
    rules.ComputeEscapeChance();
    EXPECT_EQ(rules.escapeChance, c.chance);
  }
}
