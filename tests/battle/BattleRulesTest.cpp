// The battle's action rules with a fixed seed: hit and miss chances, damage ranges, conditions,
// skills against attributes, reflection and escape.
#include "battle/BattleRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/StateDump.h"
#include "data/LD_Database.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "party/LGD_Monster.h"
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

namespace {

// Two heroes with swords against a troop of two enemies, built from a database as a battle is.
class BattleFight : public ::testing::Test {
 protected:
  enum : int32_t { kSword = 1, kHerb = 2 };

  BattleFight() {
    Kes().database = &db;
    Kes().partyInfo = &party;
    Kes().player = &heroes;
    Kes().monsters = &troop;
    Kes().sceneId = [] { return static_cast<int>(sceneBattle); };
    db.Conditions.GetOrCreate(TKesgUnitItem::kDeath);
    for (int32_t id = 1; id <= 2; ++id) {
      TKesPlayerItem& hero = db.Actors.GetOrCreate(id);
      hero.Name = "Hero" + std::to_string(id);
      for (int level = 1; level <= 99; ++level) {
        hero.SetStat(0, level, 120);
        hero.SetStat(1, level, 30);
        for (int k = 2; k < 6; ++k) hero.SetStat(k, level, 30);
      }
    }
    TKesItemItem& sword = db.Items.GetOrCreate(kSword);
    sword.Type = TKesItemItem::Weapon, sword.AttackBonus = 25, sword.HitRate = 95;
    TKesItemItem& herb = db.Items.GetOrCreate(kHerb);
    herb.Type = TKesItemItem::Medicine, herb.HpAmount = 50;
    for (int32_t id = 1; id <= 2; ++id) {
      TKesMonsterItem& enemy = db.Enemies.GetOrCreate(id);
      enemy.Name = "Slime" + std::to_string(id);
      enemy.MaxHp = 150, enemy.Attack = 40, enemy.Defense = 10, enemy.Agility = 25;
      enemy.Actions.Clear();
      TKesMonsterActItem& attack = enemy.Actions.Append();
      attack.Kind = 0, attack.BasicAction = 0, attack.Rating = 50;
    }
    TKesMonGroupItem& group = db.Troops.GetOrCreate(1);
    group.Members.Clear();
    for (int32_t id = 1; id <= 2; ++id) {
      TKesMonGroupMonsterItem& m = group.Members.Append();
      m.MonsterId = id, m.X = 60 + 40 * id, m.Y = 120;
    }
  }

  // A new battle: the party in, the troop set up, the rules over both.
  void Begin(uint64_t seed) {
    kes::SeedRandom(seed);
    heroes.Reset();
    while (party.MemberCount() > 0) party.RemoveMember(party.MemberIdAt(0));
    for (int32_t id = 1; id <= 2; ++id) {
      party.AddMember(id);
      heroes.ActorById(id).SetEquipmentRaw(TKesgPlayerItem::SlotWeapon, kSword);
      heroes.ActorById(id).FullRecovery();
    }
    Kes().battle = kes::TKesBattleRequest();
    Kes().battle.troopId = 1;
    troop.SetUpTroop(1);
    heroes.PrepareBattle(false);
    std::vector<TKesgUnitItem*> members, enemies;
    for (int i = 0; i < party.MemberCount(); ++i) members.push_back(party.MemberAt(i));
    for (int i = 0; i < troop.Size(); ++i) enemies.push_back(&troop.EnemyAt(i));
    rules.SetSides(members, enemies);
    rules.formation = Kes().battle.formation;
    rules.ComputeEscapeChance();
    rules.ClearLog();
  }

  // Everyone takes turns at random until one side has fallen or `limit` actions have passed:
  // heroes attack the first living enemy, enemies choose by their patterns.
  int Fight(int limit) {
    int actions = 0;
    for (; actions < limit; ++actions) {
      if (troop.AliveCount() == 0 || (!party.MemberAt(0)->IsAlive() && !party.MemberAt(1)->IsAlive())) break;
      const bool enemyTurn = kes::Random(2) == 0;
      TKesgUnitItem& unit = enemyTurn ? static_cast<TKesgUnitItem&>(troop.EnemyAt(kes::Random(2)))
                                      : static_cast<TKesgUnitItem&>(*party.MemberAt(kes::Random(2)));
      if (!unit.IsAlive()) continue;
      if (enemyTurn) {
        unit.ChooseAutoAction();
      } else {
        unit.Action.Reset();
        unit.Action.Kind = Act::Basic, unit.Action.BasicType = Act::Attack;
        unit.Action.TargetKind = Act::OneEnemy, unit.Action.TargetIndex = 0;
        unit.ActionState = TKesgUnitItem::Queued;
      }
      EXPECT_EQ(rules.CarryOut(unit), TKesBattleRules::Result::Done);
    }
    return actions;
  }

  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesgPartyInfo party;
  TKesgPlayer heroes;
  TKesgMonster troop;
  TKesBattleStage stage;
  TKesBattleRules rules{stage};
};

// The log of a whole fight, as the dump shows it.
std::vector<std::vector<int32_t>> Trace(const std::vector<TKesBattleLogEntry>& log) {
  std::vector<std::vector<int32_t>> trace;
  for (const TKesBattleLogEntry& e : log)
    for (const TKesBattleLogEntry::Hit& h : e.hits)
      trace.push_back({e.enemy, e.id, h.enemy, h.id, h.hpBefore - h.hpAfter, h.missed, h.critical});
  return trace;
}

}  // namespace

// A seed replays a fight blow for blow, and the log holds what every blow did.
TEST_F(BattleFight, ASeedReplaysTheFight) {
  Begin(7);
  Fight(200);
  const auto first = Trace(rules.Log());
  ASSERT_GT(first.size(), 4u);
  EXPECT_TRUE(troop.AliveCount() == 0 || !party.MemberAt(0)->IsAlive() || !party.MemberAt(1)->IsAlive());
  // A missed blow takes nothing; every other blow at least 1 HP.
  for (const auto& blow : first) EXPECT_EQ(blow[5] != 0, blow[4] == 0);
  Begin(7);
  Fight(200);
  EXPECT_EQ(Trace(rules.Log()), first);
  Begin(8);
  Fight(200);
  EXPECT_NE(Trace(rules.Log()), first);
}

TEST_F(BattleFight, EscapeAndItsFailures) {
  Begin(3);
  TKesgPlayerItem& hero = *party.MemberAt(0);
  const auto tryEscape = [&] {
    hero.Action.Reset();
    hero.Action.Kind = Act::Basic, hero.Action.BasicType = Act::Escape;
    hero.ActionState = TKesgUnitItem::Queued;
    rules.CarryOut(hero);
  };
  // With no chance at all every attempt fails and raises the chance by 10.
  rules.escapeChance = -100;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    tryEscape();
    EXPECT_EQ(rules.escapeChance, -100 + 10 * attempt);
    EXPECT_EQ(hero.Action.BasicType, Act::NoMotion);
    EXPECT_EQ(rules.outcome, -1);
  }
  // A battle begun with a first strike is always left.
  rules.firstStrike = true;
  tryEscape();
  EXPECT_EQ(rules.outcome, 1);
  EXPECT_EQ(party.MemberAt(1)->Action.Kind, Act::Nothing);
}

TEST_F(BattleFight, MedicineAndTransformation) {
  Begin(5);
  party.AddItems(kHerb, 2);
  TKesgPlayerItem& hero = *party.MemberAt(0);
  TKesgPlayerItem& hurt = *party.MemberAt(1);
  hurt.Hp = 10;
  hero.Action.Reset();
  hero.Action.Kind = Act::Item, hero.Action.ItemId = kHerb;
  hero.Action.TargetKind = Act::OneMember, hero.Action.TargetIndex = 1;
  hero.ActionState = TKesgUnitItem::Queued;
  EXPECT_EQ(rules.CarryOut(hero), TKesBattleRules::Result::Done);
  EXPECT_EQ(hurt.Hp, 60);
  EXPECT_EQ(party.ItemCount(kHerb), 1);
  // An item no longer held makes the action invalid: the hero waits for a new command.
  party.RemoveItems(kHerb, 1);
  hero.ActionState = TKesgUnitItem::Queued;
  EXPECT_EQ(rules.CarryOut(hero), TKesBattleRules::Result::Wait);
  EXPECT_EQ(hero.ActionState, TKesgUnitItem::Idle);
  EXPECT_EQ(hurt.Hp, 60);

  // A slime becomes the other kind, keeping its HP under the new maximum.
  db.Enemies.GetOrCreate(2).MaxHp = 80;
  TKesgMonsterItem& slime = troop.EnemyAt(0);
  slime.Action.Reset();
  slime.Action.Kind = Act::Transform, slime.Action.TransformTo = 2;
  EXPECT_EQ(rules.CarryOut(slime), TKesBattleRules::Result::Done);
  EXPECT_EQ(slime.Record()->Id, 2);
  EXPECT_EQ(slime.Hp, 80);
}

namespace {

// Remembers each blow of a hero's attack: the hand and the units it was aimed at.
struct StrikeRecorder : TKesBattleStage {
  void Strike(TKesgPlayerItem& actor, const std::vector<TKesgUnitItem*>& targets) override {
    blows.push_back({actor.AttackingHand, targets});
  }
  struct Blow {
    int hand;
    std::vector<TKesgUnitItem*> targets;
  };
  std::vector<Blow> blows;
};

}  // namespace

// An attack strikes the weapon data's extra strikes + 1 times with each hand, twice that with an
// attacks-twice weapon, and as often again as an event repeats the command.
TEST_F(BattleFight, StrikesFollowTheWeaponDataTheAttacksTwiceFlagAndTheRepeatedCommand) {
  for (int32_t id = 1; id <= 2; ++id) db.Enemies.ById(id).MaxHp = 9999;
  TKesBattleCMDItem& attack = db.Battle.Commands.GetOrCreate(1);
  attack.Type = TKesBattleCMDItem::Attack;
  constexpr int32_t kDagger = 3;
  db.Items.GetOrCreate(kDagger).Type = TKesItemItem::Weapon;
  struct Case {
    int32_t swordExtra;
    bool twice;
    int32_t repeat;  // the times an event repeats the attack command; 0 none
    bool dagger;     // a second weapon in the other hand, striking once
    std::vector<int> hands;
  };
  const Case cases[] = {
      {0, false, 0, false, {0}},
      {2, false, 0, false, {0, 0, 0}},
      {1, true, 0, false, {0, 0, 0, 0}},
      {1, false, 3, false, {0, 0, 0, 0, 0, 0}},
      {1, false, 0, true, {0, 0, 1}},
      {-4, false, 0, false, {0}},  // a broken count still strikes once
  };
  for (const Case& c : cases) {
    TKesItemItem& sword = db.Items.ById(kSword);
    sword.AttacksTwice = c.twice;
    sword.ActorAnimations.GetOrCreate(1).ExtraStrikes = c.swordExtra;
    Begin(4);
    StrikeRecorder recorder;
    TKesBattleRules watched{recorder};
    watched.SetSides(rules.Party(), rules.Troop());
    TKesgPlayerItem& hero = *party.MemberAt(0);
    if (c.dagger) {
      hero.TwoWeapons = true;
      hero.SetEquipmentRaw(TKesgPlayerItem::SlotShield, kDagger);
    }
    hero.LastCommandId = 1;
    hero.RepeatCommandId = c.repeat > 0 ? 1 : 0;
    hero.RepeatCount = c.repeat;
    hero.Action.Reset();
    hero.Action.Kind = Act::Basic, hero.Action.BasicType = Act::Attack;
    hero.Action.TargetKind = Act::OneEnemy, hero.Action.TargetIndex = 1;
    hero.ActionState = TKesgUnitItem::Queued;
    EXPECT_EQ(watched.CarryOut(hero), TKesBattleRules::Result::Done);
    std::vector<int> hands;
    for (const StrikeRecorder::Blow& blow : recorder.blows) {
      hands.push_back(blow.hand);
      EXPECT_EQ(blow.targets, (std::vector<TKesgUnitItem*>{&troop.EnemyAt(1)})) << "each blow is aimed at the target";
    }
    EXPECT_EQ(hands, c.hands) << c.swordExtra << " " << c.twice << " " << c.repeat << " " << c.dagger;
    EXPECT_EQ(watched.Log().back().hits.size(), c.hands.size());
  }
}

// The dump shows both sides and the actions last carried out while a battle is fought.
TEST_F(BattleFight, TheDumpShowsTheBattle) {
  Begin(7);
  TKesgPlayerItem& hero = *party.MemberAt(0);
  hero.Action.Reset();
  hero.Action.Kind = Act::Basic, hero.Action.BasicType = Act::Attack;
  hero.Action.TargetKind = Act::OneEnemy, hero.Action.TargetIndex = 1;
  hero.ActionState = TKesgUnitItem::Queued;
  rules.CarryOut(hero);
  Kes().battleRules = &rules;
  const auto dump = nlohmann::json::parse(kes::StateDumpJson({}));
  Kes().battleRules = nullptr;
  const auto& battle = dump.at("battle");
  ASSERT_EQ(battle.at("units").size(), 4u);
  EXPECT_EQ(battle["units"][0]["side"], "party");
  EXPECT_EQ(battle["units"][2]["side"], "troop");
  EXPECT_EQ(battle["units"][3]["id"], 2);
  EXPECT_EQ(battle["units"][3]["hp"], troop.EnemyAt(1).Hp);
  ASSERT_EQ(battle.at("actions").size(), 1u);
  const auto& action = battle["actions"][0];
  EXPECT_EQ(action["side"], "party");
  EXPECT_EQ(action["id"], hero.Id);
  ASSERT_EQ(action["hits"].size(), 1u);
  EXPECT_EQ(action["hits"][0]["side"], "troop");
  EXPECT_EQ(action["hits"][0]["id"], 2);
  EXPECT_EQ(action["hits"][0]["hp"], troop.EnemyAt(1).Hp - 150);
  EXPECT_FALSE(kes::StateDumpJson({}).find("\"battle\"") != std::string::npos);
}

// Bad game data and hopeless actions end quietly: no target left, a skill whose condition set runs
// past the database's conditions, a skill or item the database lacks.
TEST_F(BattleFight, ActionsWithNothingToWorkOn) {
  Begin(11);
  for (int i = 0; i < troop.Size(); ++i) troop.EnemyAt(i).Hp = 0;
  TKesgPlayerItem& hero = *party.MemberAt(0);
  hero.Action.Reset();
  hero.Action.Kind = Act::Basic, hero.Action.BasicType = Act::Attack;
  hero.Action.TargetKind = Act::OneEnemy, hero.Action.TargetIndex = 1;
  hero.ActionState = TKesgUnitItem::Queued;
  EXPECT_EQ(rules.CarryOut(hero), TKesBattleRules::Result::Done);
  EXPECT_TRUE(rules.Log().back().hits.empty());

  Begin(11);
  TKesSkillItem& curse = db.Skills.GetOrCreate(9);
  curse.Scope = 0, curse.SpCost = 0, curse.HitRate = 100;
  curse.ResizeConditionSet(40);  // the database has one condition
  std::fill(curse.Conditions.begin(), curse.Conditions.end(), 1);
  TKesgPlayerItem& caster = *party.MemberAt(0);  // the heroes are made anew by each battle
  caster.LearnSkill(9);
  caster.Action.Reset();
  caster.Action.Kind = Act::Skill, caster.Action.SkillId = 9;
  caster.Action.TargetKind = Act::OneEnemy, caster.Action.TargetIndex = 0;
  caster.ActionState = TKesgUnitItem::Queued;
  EXPECT_EQ(rules.CarryOut(caster), TKesBattleRules::Result::Done);

  // An enemy's action naming a skill or item the game lacks is dropped.
  TKesgMonsterItem& slime = troop.EnemyAt(0);
  for (const uint8_t kind : {Act::Skill, Act::Item}) {
    slime.Action.Reset();
    slime.Action.Kind = kind, slime.Action.SkillId = 77, slime.Action.ItemId = 77;
    slime.Action.TargetKind = Act::OneMember;
    EXPECT_EQ(rules.CarryOut(slime), TKesBattleRules::Result::Done);
  }
  EXPECT_EQ(party.MemberAt(0)->Hp, party.MemberAt(0)->MaxHp());
}
