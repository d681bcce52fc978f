/*
 * Checks how heroes enter a battle, fight in it and choose actions by themselves, using a small
 * hand-made database whose numbers can be worked out on paper. A shared fixture connects the
 * database, the party, the heroes and the enemy troop to the global runtime, so the battle code
 * under test finds them through Kes(). The tests then set equipment, conditions, rows or HP
 * directly on the heroes, call one battle method and compare the resulting state. Formulas with
 * many variants are parameterized, with a table of cases after the test body. The sequence of
 * set-up matters: records are filled before heroes, troops and battle entry read them.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/LD_Animation.h"
#include "data/LD_Animation2.h"
#include "data/LD_Database.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "game/Startup.h"
#include "gfx/CobaltImage.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "../gfx/ImageTestSupport.h"

namespace {

// The fixed seed makes random choices repeatable, and lets a test run a second generator alongside
// to predict them.
constexpr uint64_t kSeed = 77;
enum : int32_t { Sword = 1, Axe, Buckler, Mail, Helm, Ring, Potion };
// Conditions: 1 death, 2 a plain one, 3 halves attack, 4 doubles it, 5 confusion at enemies,
// 6 confusion at allies.
enum : int { Plain = 2, Weak, Strong, Berserk, Confused };

// Holds the common world of these tests. GoogleTest constructs a new fixture for each test, and
// for each parameter of a parameterized one, so changes to records or heroes do not leak between
// cases.
class PlayerBattleTest : public ::testing::Test {
 protected:
  PlayerBattleTest() {
    // The runtime receives addresses of members, which already exist here because members are
    // constructed before the constructor body runs. They have to stay valid for as long as Kes()
    // is used in the test.
    Kes().database = &db;
    Kes().partyInfo = &party;
    Kes().player = &heroes;
    Kes().monsters = &troop;
    // Code that asks which scene is running is told it is the battle scene, without a real scene
    // being built.
    Kes().sceneId = [] { return static_cast<int>(sceneBattle); };
    kes::SeedRandom(kSeed);

    db.Conditions.GetOrCreate(1);
    db.Conditions.GetOrCreate(Plain);
    // StatEffect stays at its default here, which halves attack, while Strong sets it to 1 to
    // double. Agility is flagged on neither, so it must not change under them.
    db.Conditions.GetOrCreate(Weak).AffectsAttack = true;
    TKesStatusItem& strong = db.Conditions.GetOrCreate(Strong);
    strong.AffectsAttack = true;
    strong.StatEffect = 1;
    db.Conditions.GetOrCreate(Berserk).Restriction = 2;
    db.Conditions.GetOrCreate(Confused).Restriction = 3;

    // Sword and axe differ in bonuses, animation, attribute, condition chance and special flags. A
    // query that looks at the wrong hand therefore gives a visibly wrong answer.
    TKesItemItem& sword = Item(Sword, TKesItemItem::Weapon);
    sword.AttackBonus = 30, sword.AgilityBonus = 3, sword.AnimationId = 5, sword.AttackSpCost = 3;
    sword.StrikesFirst = sword.IgnoresEvasion = true;
    // These sets are indexed from zero while ids start at one: byte k stands for id k + 1. So {1}
    // marks attribute 1, and {0, 1} below marks condition 2, which is Plain.
    Set(sword.Attributes, {1});
    Set(sword.Conditions, {0, 1});
    sword.ConditionChance = 60;
    TKesItemItem& axe = Item(Axe, TKesItemItem::Weapon);
    axe.AttackBonus = 40, axe.AgilityBonus = 1, axe.AnimationId = 6;
    axe.AttacksAll = axe.AttacksTwice = true;
    Set(axe.Attributes, {0, 1});
    Set(axe.Conditions, {0, 1});
    axe.ConditionChance = 80;
    // The buckler shares attribute 2 with the axe, so a weapon query that wrongly counted shields
    // would be noticed.
    TKesItemItem& buckler = Item(Buckler, TKesItemItem::Shield);
    buckler.AttackBonus = 5, buckler.AgilityBonus = 2, buckler.PreventsCritical = true;
    Set(buckler.Attributes, {0, 1});
    TKesItemItem& mail = Item(Mail, TKesItemItem::Armor);
    mail.AttackBonus = 2, mail.RaisesEvasion = true;
    Set(mail.Conditions, {0, 1});
    mail.ConditionChance = 40;
    TKesItemItem& helm = Item(Helm, TKesItemItem::Helmet);
    // ConditionMode 1 makes the helm carry its condition instead of resisting it. Its chance of 90
    // is above the mail's 40, so counting it as resistance would turn the expected 40 into 90.
    helm.ConditionMode = 1;
    Set(helm.Conditions, {0, 1});
    helm.ConditionChance = 90;
    // Among the fixture's items just the ring has InvokesSkill set, which is what brings a worn
    // item into the battle item list.
    Item(Ring, TKesItemItem::Accessory).InvokesSkill = true;
    Item(Potion, TKesItemItem::Medicine);

    // The four hero records come before Reset, so that the heroes are set up against filled
    // records. Hero 1 alone joins the party; tests that need companions add them, and party
    // positions follow the order of joining.
    for (int32_t id = 1; id <= 4; ++id) Hero(id);
    heroes.Reset();
    party.AddMember(1);
  }

  // Creates the record on first use and returns a reference to it, so a caller can go on filling
  // in the same record.
  TKesItemItem& Item(int32_t id, uint8_t type) {
    TKesItemItem& item = db.Items.GetOrCreate(id);
    item.Type = type;
    return item;
  }
  // A braced list passed here becomes the bytes themselves: {1} is one byte of value 1, not a
  // zeroed vector of length one.
  static void Set(std::vector<uint8_t>& set, std::vector<uint8_t> bytes) { set = std::move(bytes); }
  // 100 HP, 40 SP, attack 50, defense 10, spirit 10, agility 20 at every level.
  TKesPlayerItem& Hero(int32_t id) {
    // The stat index k runs through HP, SP, attack, defense, spirit and agility. Because the curve
    // is flat, expected values do not depend on a hero's level.
    TKesPlayerItem& hero = db.Actors.GetOrCreate(id);
    for (int level = 1; level <= 99; ++level)
      for (int k = 0; k < 6; ++k) hero.SetStat(k, level, std::array<int, 6>{100, 40, 50, 10, 10, 20}[k]);
    return hero;
  }
  // Takes a hero id counted from 1, whereas action targets are party positions counted from 0.
  // With the heroes joined in id order, Actor(2) is position 1.
  TKesgPlayerItem& Actor(int32_t id = 1) { return heroes.ActorById(id); }
  // Overwrites the five slots directly, with 0 emptying one, and does not ask whether the hero may
  // wear the item. That lets a case put an axe in the shield slot of a hero without two-weapon
  // fighting.
  void Wear(std::array<int32_t, 5> equipment, int32_t id = 1) {
    for (int slot = 0; slot < 5; ++slot) Actor(id).Equipment[slot] = static_cast<uint16_t>(equipment[slot]);
  }
  // A troop of enemies with the given HP, 10 defense, placed by hand; the first `dead` are dead.
  void Enemies(std::vector<int32_t> hp, int dead = 0) {
    // Troop 1 is reused, so its members are cleared first; otherwise a second call in the same
    // test would add to the earlier troop. Enemy k uses record k + 1, whose HP is overwritten on
    // each call.
    TKesMonGroupItem& group = db.Troops.GetOrCreate(1);
    group.Members.Clear();
    for (size_t k = 0; k < hp.size(); ++k) {
      TKesMonsterItem& enemy = db.Enemies.GetOrCreate(static_cast<int32_t>(k + 1));
      enemy.MaxHp = hp[k];
      enemy.Defense = 10;
      group.Members.Append().MonsterId = static_cast<int32_t>(k + 1);
    }
    troop.SetUpTroop(1);
    // Deaths are applied after the troop is set up, since the enemies belonging to it are the ones
    // to be marked. A dead enemy keeps its index.
    for (int k = 0; k < dead; ++k) troop.EnemyAt(k).AddCondition(TKesgUnitItem::kDeath);
  }
  // A magical rate and variance of 0 keep spirit and random spread out of the amount, so ratings
  // can be reasoned about from the power. Scopes used here are 0 one enemy, 1 all enemies, 2 the
  // user, 3 one member and 4 the whole party.
  TKesSkillItem& Skill(int32_t id, uint8_t scope, int32_t power) {
    TKesSkillItem& s = db.Skills.GetOrCreate(id);
    s.Scope = scope;
    s.Power = power;
    s.AffectsHp = true;
    s.MagicalRate = 0;
    s.Variance = 0;
    return s;
  }

  // Declared first, so it is constructed before the objects that Kes() points to and destroyed
  // after them. Keep it at the top.
  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesgPartyInfo party;
  TKesgPlayer heroes;
  TKesgMonster troop;
};

// ---------------------------------------------------------------------------- hands

struct HandCase {
  // Becomes part of the test's name, so GoogleTest needs it to be unique within the table and free
  // of spaces.
  const char* name;
  std::array<int32_t, 5> equipment;
  bool twoWeapons;
  int hand;
  std::vector<int> conditions;
  int32_t battleBonus;
  int32_t attack, agility;
};

class PlayerHandTest : public PlayerBattleTest, public ::testing::WithParamInterface<HandCase> {};

// Attack adds the base, the weapon in the attacking hand, the worn armor and the battle bonus,
// then applies conditions and limits. The other hand's weapon is left out, but a shield counts for
// both hands. Agility follows the same sum without the attack conditions.
TEST_P(PlayerHandTest, TheHandCountsArmorAndOnlyItsOwnWeapon) {
  const HandCase& c = GetParam();
  TKesgPlayerItem& actor = Actor();
  actor.TwoWeapons = c.twoWeapons;
  Wear(c.equipment);
  actor.AttackingHand = c.hand;
  for (int cond : c.conditions) actor.SetConditionTurns(cond, 1);
  actor.BattleAttackBonus = actor.BattleAgilityBonus = c.battleBonus;
  EXPECT_EQ(actor.HandAttack(), c.attack);
  EXPECT_EQ(actor.HandAgility(), c.agility);
}

// The sword, buckler and mail give 50 + 30 + 5 + 2 = 87 attack. Halving yields 43 by integer
// division, doubling 174, and both together leave 87. The last two cases pin the limits: attack
// stays within 1 to 9999 and agility within 1 to 999, even when a bonus of -1000 would make the
// sum negative.
INSTANTIATE_TEST_SUITE_P(
    Formula, PlayerHandTest,
    ::testing::Values(
        HandCase{"WeaponShieldAndMail", {Sword, Buckler, Mail, 0, 0}, false, 0, {}, 0, 50 + 30 + 5 + 2, 20 + 3 + 2},
        HandCase{"EmptyHandBesideAShield", {Sword, Buckler, Mail, 0, 0}, false, 1, {}, 0, 50 + 5 + 2, 20 + 2},
        HandCase{"FirstOfTwoWeapons", {Sword, Axe, Mail, 0, 0}, true, 0, {}, 0, 50 + 30 + 2, 20 + 3},
        HandCase{"SecondOfTwoWeapons", {Sword, Axe, Mail, 0, 0}, true, 1, {}, 0, 50 + 40 + 2, 20 + 1},
        HandCase{"BattleBonus", {Sword, Buckler, Mail, 0, 0}, false, 0, {}, 10, 97, 35},
        HandCase{"Halved", {Sword, Buckler, Mail, 0, 0}, false, 0, {Weak, Plain}, 0, 43, 25},
        HandCase{"Doubled", {Sword, Buckler, Mail, 0, 0}, false, 0, {Strong}, 0, 174, 25},
        HandCase{"HalvingAndDoublingCancel", {Sword, Buckler, Mail, 0, 0}, false, 0, {Weak, Strong}, 0, 87, 25},
        HandCase{"Capped", {0, 0, 0, 0, 0}, false, 0, {Strong}, 20000, 9999, 999},
        HandCase{"AtLeastOne", {0, 0, 0, 0, 0}, false, 0, {}, -1000, 1, 1}),
    [](const ::testing::TestParamInfo<HandCase>& info) { return std::string(info.param.name); });

// Separates two kinds of query. Those about the hero as a whole accept a match from either weapon,
// while those about the blow being struck follow AttackingHand and change their answer when it
// changes.
TEST_F(PlayerBattleTest, WeaponQueriesAskEitherHandOrTheAttackingOne) {
  TKesgPlayerItem& actor = Actor();
  actor.TwoWeapons = true;
  Wear({Sword, Axe, Mail, Helm, Ring});

  EXPECT_TRUE(actor.WeaponHasAttribute(1));
  EXPECT_TRUE(actor.WeaponHasAttribute(2));
  EXPECT_FALSE(actor.WeaponHasAttribute(3));
  EXPECT_EQ(actor.WeaponConditionChance(2), 80) << "the larger chance of the two weapons";
  EXPECT_EQ(actor.WeaponConditionChance(3), 0);
  EXPECT_EQ(actor.ArmorConditionResistance(2), 40) << "the helm carries the condition, it does not resist it";
  EXPECT_TRUE(actor.AttacksFirst());
  EXPECT_TRUE(actor.AttacksAll());
  EXPECT_FALSE(actor.PreventsCritical());
  EXPECT_TRUE(actor.RaisesEvasion());

  // From here the sword must answer alone: attribute 2 disappears and the chance falls from the
  // combined 80 to the sword's own 60.
  actor.AttackingHand = TKesgPlayerItem::SlotWeapon;
  EXPECT_EQ(actor.HandWeapon(), db.Items.Find(Sword));
  EXPECT_TRUE(actor.HandWeaponHasAttribute(1));
  EXPECT_FALSE(actor.HandWeaponHasAttribute(2));
  EXPECT_EQ(actor.HandWeaponConditionChance(2), 60);
  EXPECT_FALSE(actor.AttacksTwice());
  EXPECT_TRUE(actor.IgnoresEvasion());
  EXPECT_EQ(actor.AttackSpCost(), 3);

  actor.AttackingHand = TKesgPlayerItem::SlotShield;
  EXPECT_EQ(actor.HandWeapon(), db.Items.Find(Axe));
  EXPECT_TRUE(actor.HandWeaponHasAttribute(2));
  EXPECT_EQ(actor.HandWeaponConditionChance(2), 80);
  EXPECT_TRUE(actor.AttacksTwice());
  EXPECT_FALSE(actor.IgnoresEvasion());
  EXPECT_EQ(actor.AttackSpCost(), 0);

  // A shield is no weapon, whatever attributes it has; it is armor.
  actor.TwoWeapons = false;
  // AttackingHand still points at the shield slot from the step above, so HandWeapon is asked
  // about the very hand that holds the buckler and must return null.
  Wear({0, Buckler, 0, 0, 0});
  EXPECT_FALSE(actor.WeaponHasAttribute(2));
  EXPECT_EQ(actor.HandWeapon(), nullptr);
  EXPECT_FALSE(actor.AttacksFirst());
  EXPECT_TRUE(actor.PreventsCritical());
}

// Expected animations are 5 for the sword, 6 for the axe and 7 for the bare hand, with 0 meaning
// that no second-hand animation is played.
struct AnimationCase {
  std::array<int32_t, 2> hands;
  bool twoWeapons;
  int32_t attack, secondHand;
};

class PlayerAnimationTest : public PlayerBattleTest, public ::testing::WithParamInterface<AnimationCase> {};

TEST_P(PlayerAnimationTest, TheFirstWeaponsAnimationElseTheSecondsElseTheBareHand) {
  const AnimationCase& c = GetParam();
  db.Actors.Find(1)->UnarmedAnimation = 7;
  Actor().TwoWeapons = c.twoWeapons;
  Wear({c.hands[0], c.hands[1], 0, 0, 0});
  EXPECT_EQ(Actor().AttackAnimation(), c.attack);
  EXPECT_EQ(Actor().SecondHandAnimation(), c.secondHand);
}

// An axe in the second slot counts only with two-weapon fighting: the same equipment gives 6 with
// it and 7 without. When the axe is the sole weapon it supplies the first animation, so the second
// stays 0 and the axe is not shown twice.
INSTANTIATE_TEST_SUITE_P(Hands, PlayerAnimationTest,
                         ::testing::Values(AnimationCase{{Sword, 0}, false, 5, 0}, AnimationCase{{0, 0}, false, 7, 0},
                                           AnimationCase{{0, Axe}, true, 6, 0}, AnimationCase{{Sword, Axe}, true, 5, 6},
                                           AnimationCase{{Sword, Buckler}, false, 5, 0},
                                           AnimationCase{{0, Axe}, false, 7, 0}));

// ---------------------------------------------------------------------------- commands and items

TEST_F(PlayerBattleTest, BattleCommandsComeFromTheDatabaseUntilTheHeroHasItsOwn) {
  // Four commands exist, which makes 4 the highest id a hero can be given; the attempt with 5
  // further down relies on this.
  db.Battle.SetCommandCount(4);
  TKesPlayerItem& record = *db.Actors.Find(1);
  record.BattleCommands = {1, 2, 0, -1, -1, -1, -1};
  TKesgPlayerItem& actor = Actor();

  EXPECT_EQ(actor.BattleCommandAt(0), 1);
  EXPECT_EQ(actor.BattleCommandAt(2), 0);
  EXPECT_EQ(actor.BattleCommandCount(), 2) << "entry 2 below 1 ends the list";
  record.BattleCommands[0] = 3;
  EXPECT_EQ(actor.BattleCommandAt(0), 3) << "read through while the hero has no list";
  // Put back before the first SetBattleCommand, because that call copies the record's list into
  // the hero and the later checks expect it to begin with 1.
  record.BattleCommands[0] = 1;

  // The first change gives the hero its own copy, {1, 2}, and appends 4 at the entry that ended
  // the list. From then on edits to the record no longer reach this hero.
  actor.SetBattleCommand(4, true);
  EXPECT_TRUE(actor.BattleCommandsSet);
  EXPECT_EQ(actor.BattleCommandCount(), 3);
  EXPECT_EQ(actor.BattleCommandAt(2), 4);
  record.BattleCommands[0] = 3;
  EXPECT_EQ(actor.BattleCommandAt(0), 1) << "the hero's own list now";
  actor.SetBattleCommand(4, true);
  actor.SetBattleCommand(5, true);
  EXPECT_EQ(actor.BattleCommandCount(), 3) << "once only, and ids past the command list are ignored";
  // Removal closes the gap: {1, 2, 4} becomes {2, 4}, followed by 0 as the end mark.
  actor.SetBattleCommand(1, false);
  EXPECT_EQ((std::array{actor.BattleCommandAt(0), actor.BattleCommandAt(1), actor.BattleCommandAt(2)}),
            (std::array{2, 4, 0}));

  // Six positions, 0 to 5, can be read. Position 6 and negative ones answer -1 even though the
  // array has an element 6.
  actor.BattleCommands[6] = 3;
  EXPECT_EQ(actor.BattleCommandAt(6), -1) << "whatever the list holds";
  EXPECT_EQ(actor.BattleCommandAt(-1), -1);
  // Removing command 0 is a special request that empties the whole list, leaving 0 in front and -1
  // behind it.
  actor.SetBattleCommand(0, false);
  EXPECT_EQ(actor.BattleCommandAt(0), 0);
  for (int i = 1; i < 6; ++i) EXPECT_EQ(actor.BattleCommandAt(i), -1);
  EXPECT_EQ(actor.BattleCommandCount(), 0) << "no command at all";
}

// The list is ordered by item id, so the axe (2) comes before the ring (6) and the potion (7),
// whatever order they were added in. Worn items that invoke a skill are merged into the count of
// held ones.
TEST_F(PlayerBattleTest, TheBattleItemsAreTheInventoryAndWornSkillItemsByIdUpTo99) {
  party.AddItems(Potion, 5);
  party.AddItems(Ring, 99);
  party.AddItems(Axe, 1);
  Wear({Sword, 0, 0, 0, Ring});
  using List = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(Actor().BattleItemList(), (List{{Axe, 1}, {Ring, 99}, {Potion, 5}}))
      << "the worn sword invokes nothing; the worn ring adds to 99 held and stays at 99";

  // With no rings left in the inventory, the count of 2 comes from hero 1's two worn copies alone.
  // The ring on hero 2 would make it 3.
  party.RemoveItems(Ring, 99);
  Wear({Sword, 0, 0, Ring, Ring});
  Wear({Sword, 0, 0, 0, Ring}, 2);
  EXPECT_EQ(Actor().BattleItemList(), (List{{Axe, 1}, {Ring, 2}, {Potion, 5}}))
      << "one per worn copy, the other heroes' not counted";
}

// ---------------------------------------------------------------------------- battle entry

struct GaugeCase {
  int32_t formation;
  bool firstStrike, preemptive, dead;
  int32_t gauge;
};

class PlayerGaugeTest : public PlayerBattleTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(PlayerGaugeTest, TheGaugeStartsByFormation) {
  const GaugeCase& c = GetParam();
  Kes().battle.formation = c.formation;
  Kes().battle.firstStrike = c.firstStrike;
  if (c.preemptive) Wear({Sword, 0, 0, 0, 0});
  if (c.dead) Actor().AddCondition(TKesgUnitItem::kDeath);
  // A leftover value that matches no expected result, so a gauge that battle entry failed to set
  // would show up.
  Actor().AtbGauge = 12345;
  heroes.PrepareBattle(false);
  EXPECT_EQ(Actor().AtbGauge, c.gauge);
}

// Formation 0 starts at 150000, and either a first strike or the sword's StrikesFirst raises that
// to 300000. Formations 1 and 3 start at 300000, 2 and 4 at 0. The formation 2 case shows that
// neither advantage helps there, and a dead hero starts at 0 even in formation 1.
INSTANTIATE_TEST_SUITE_P(Formations, PlayerGaugeTest,
                         ::testing::Values(GaugeCase{0, false, false, false, 150000},
                                           GaugeCase{0, true, false, false, 300000},
                                           GaugeCase{0, false, true, false, 300000},
                                           GaugeCase{1, false, false, false, 300000},
                                           GaugeCase{3, false, false, false, 300000},
                                           GaugeCase{2, true, true, false, 0}, GaugeCase{4, false, false, false, 0},
                                           GaugeCase{1, false, false, true, 0}));

struct HomeCase {
  const char* name;
  int32_t formation, row, battleX;
  bool entering;
  int32_t x;
};

class PlayerHomeTest : public PlayerBattleTest, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(PlayerHomeTest, TheDatabasePlacementStepsTheFrontRowTowardTheEnemies) {
  const HomeCase& c = GetParam();
  TKesPlayerItem& record = *db.Actors.Find(1);
  record.BattleX = c.battleX;
  record.BattleY = 130;
  Kes().battle.formation = c.formation;
  party.AddMember(2);  // in front, so a back row stays back
  Actor().Row = c.row;
  // The two calls place heroes differently: battle entry applies the front-row step and the edge
  // limit, while Reposition uses the database position as it is.
  if (c.entering)
    heroes.PrepareBattle(false);
  else
    heroes.Reposition();
  EXPECT_EQ(Actor().X, c.x);
  EXPECT_EQ(Actor().HomeX, c.x);
  EXPECT_EQ(Actor().Y, 130);
}

// The front row stands 24 to the left of the back row: 220 - 24 = 196. Formation 2 mirrors 220 to
// 100, and the step then gives 76. At 30 the step would lead to 6, so entry holds the hero at 24,
// yet Reposition leaves a hero at 10 untouched.
INSTANTIATE_TEST_SUITE_P(
    Places, PlayerHomeTest,
    ::testing::Values(HomeCase{"FrontRow", 0, 0, 220, true, 196}, HomeCase{"BackRow", 0, 1, 220, true, 220},
                      HomeCase{"BackAttackFrontRow", 2, 0, 220, true, 76},
                      HomeCase{"BackAttackBackRow", 2, 1, 220, true, 100},
                      HomeCase{"KeptOffTheLeftEdge", 0, 0, 30, true, 24},
                      HomeCase{"RepositionedWithoutTheStep", 0, 0, 220, false, 220},
                      HomeCase{"RepositionedAtTheEdge", 0, 0, 10, false, 10}),
    [](const ::testing::TestParamInfo<HomeCase>& info) { return std::string(info.param.name); });

TEST_F(PlayerBattleTest, TheLayoutPlacesFourFrontRowHeroesOnItsSlope) {
  for (int32_t id = 2; id <= 4; ++id) party.AddMember(id);
  // Switches from the coordinates in the hero records to a computed layout. Four heroes share a
  // slope with 15 between rows vertically; the 16 horizontally does not divide evenly by three
  // gaps, hence steps of 6, 5 and 5.
  db.Battle.AutoPlacement = 1;
  Kes().battle.formation = 0;
  Kes().battle.placementStyle = 1;
  heroes.PrepareBattle(false);
  const std::array<int32_t, 4> x{256, 262, 267, 272}, y{88, 103, 118, 133};
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(party.MemberAt(p)->X, x[p]) << "member " << p;
    EXPECT_EQ(party.MemberAt(p)->Y, y[p]) << "member " << p;
  }
}

// Being in the front row is not enough, the hero there must also be able to act. With hero 1 dead,
// both back-row heroes are brought to row 0; once hero 1 is revived, hero 3 may stay behind.
TEST_F(PlayerBattleTest, EnteringBattleMovesEverybodyForwardWhenNobodyInFrontCouldAct) {
  party.AddMember(2);
  party.AddMember(3);
  Actor(1).Row = 0;
  Actor(1).AddCondition(TKesgUnitItem::kDeath);
  Actor(2).Row = 1;
  Actor(3).Row = 1;
  heroes.PrepareBattle(false);
  EXPECT_EQ(Actor(2).Row, 0);
  EXPECT_EQ(Actor(3).Row, 0);

  Actor(1).RemoveCondition(TKesgUnitItem::kDeath);
  Actor(3).Row = 1;
  heroes.PrepareBattle(false);
  EXPECT_EQ(Actor(3).Row, 1) << "somebody in front can act";
}

// AutoThisBattle is decided anew at each entry, from the hero's own AutoBattle setting or from the
// automatic mode passed as the argument.
TEST_F(PlayerBattleTest, EnteringBattleSetsWhoActsAloneAndTheFacing) {
  party.AddMember(2);
  Actor(2).AutoBattle = true;
  heroes.PrepareBattle(false);
  EXPECT_FALSE(Actor(1).AutoThisBattle);
  EXPECT_TRUE(Actor(2).AutoThisBattle);
  EXPECT_EQ(Actor(2).Facing, 0);
  heroes.PrepareBattle(true);
  EXPECT_TRUE(Actor(1).AutoThisBattle) << "automatic mode";

  Kes().battle.formation = 3;
  heroes.PrepareBattle(false);
  EXPECT_EQ(Actor(1).Facing, 0);
  EXPECT_EQ(Actor(2).Facing, 1) << "surrounding: by party position";
}

TEST_F(PlayerBattleTest, EnteringBattleLoadsEachPosesRowAndMirrorsItCellByCell) {
  const auto folder = image_test::ScratchDir("battler");
  std::filesystem::create_directories(folder / "BattleCharSet");
  const TCobaltBitmap picture = image_test::PatternBitmap(144, 96, 97);
  cobalt_image::WriteFileBytes((folder / "BattleCharSet" / "Hero.png").string(), cobalt_image::WritePng(picture));
  kes::Startup().programFolder = folder.string() + "/";
  TKesAnimation2Item& set = db.BattlerSets.GetOrCreate(1);
  set.Poses[0].PictureName = "Hero";
  set.Poses[0].Row = 1;
  set.Poses[4].PictureName = "Missing";
  heroes.PrepareBattle(false);
  // Deleted before the pixels are checked, so the poses have to be fully loaded during
  // PrepareBattle and not read from disk later.
  std::filesystem::remove_all(folder);

  const TKesgBattlerGraphics* graphics = Actor().Graphics();
  ASSERT_NE(graphics, nullptr);
  const TCobaltSheet& pose = graphics->poses[0];
  const TCobaltSheet& mirrored = graphics->mirroredPoses[0];
  ASSERT_EQ(pose.Width(), 144);
  ASSERT_EQ(pose.Height(), 48);
  // Mirroring happens inside each 48-wide cell, so the animation cells keep their order. Column 10
  // of the first cell comes from 37, and column 106 of the last from 133; flipping the whole strip
  // would have swapped the outer cells.
  for (int y : {0, 47})
    for (int x : {0, 10, 47}) {
      EXPECT_EQ(pose.Row(y)[x], picture.Row(48 + y)[x]);
      EXPECT_EQ(mirrored.Row(y)[x], picture.Row(48 + y)[47 - x]);
      EXPECT_EQ(mirrored.Row(y)[96 + x], picture.Row(48 + y)[96 + 47 - x]);
    }
  EXPECT_TRUE(graphics->poses[4].IsAreaClear(graphics->poses[4].BoundsRect())) << "a missing picture stays empty";
}

struct FacingCase {
  int32_t formation;
  int32_t enemyX;  // the present enemy; a hidden one stands at 150
  std::array<int32_t, 2> facing;  // heroes at X 200
};

class PlayerFacingTest : public PlayerBattleTest, public ::testing::WithParamInterface<FacingCase> {};

// Formations 0 and 2 compare the heroes' X with that of the present enemies, and a tie keeps
// facing 0. Formations 3 and 4 ignore the enemies and use the party position. The hidden enemy at
// 150 stands to the heroes' left, so with the other at 250 it must not influence the result.
TEST_P(PlayerFacingTest, HeroesTurnTowardThePresentEnemies) {
  const FacingCase& c = GetParam();
  party.AddMember(2);
  Enemies({100, 100});
  troop.EnemyAt(0).X = c.enemyX;
  troop.EnemyAt(1).X = 150;
  troop.EnemyAt(1).Present = false;
  Actor(1).X = Actor(2).X = 200;
  Kes().battle.formation = c.formation;
  heroes.UpdateFacing();
  EXPECT_EQ(Actor(1).Facing, c.facing[0]);
  EXPECT_EQ(Actor(2).Facing, c.facing[1]);
}

INSTANTIATE_TEST_SUITE_P(Formations, PlayerFacingTest,
                         ::testing::Values(FacingCase{0, 100, {0, 0}}, FacingCase{0, 200, {0, 0}},
                                           FacingCase{0, 250, {1, 1}}, FacingCase{2, 250, {1, 1}},
                                           FacingCase{2, 100, {0, 0}}, FacingCase{3, 100, {0, 1}},
                                           FacingCase{4, 250, {0, 1}}));

// ---------------------------------------------------------------------------- the automatic action

TEST_F(PlayerBattleTest, AHeroThatCannotActDoesNothingAndAConfusedOneStrikesAtRandom) {
  party.AddMember(2);
  Enemies({50, 50, 50});
  TKesgPlayerItem& actor = Actor();
  actor.SetConditionTurns(1, 1);
  actor.ChooseAutoAction();
  EXPECT_EQ(actor.Action.Kind, TKesgUnitActItem::Nothing);
  actor.SetConditionTurns(1, 0);

  for (int round = 0; round < 10; ++round) {
    kes::SeedRandom(kSeed + round);
    // A twin generator with the same seed predicts the targets. It stays in step only while
    // ChooseAutoAction draws exactly one number per confused choice, first below 3 for the enemies
    // and then below 2 for the party. An added or reordered draw breaks the match.
    kes::TKesRandom mirror(kSeed + round);
    actor.SetConditionTurns(Berserk, 1);
    actor.ChooseAutoAction();
    EXPECT_EQ(actor.Action.Kind, TKesgUnitActItem::Basic);
    EXPECT_EQ(actor.Action.BasicType, TKesgUnitActItem::Attack);
    EXPECT_EQ(actor.Action.TargetKind, TKesgUnitActItem::OneEnemy);
    EXPECT_EQ(actor.Action.TargetIndex, mirror.Below(3)) << "any troop position";
    // Cleared before the next condition is set, so that just one kind of confusion is in force at
    // a time.
    actor.SetConditionTurns(Berserk, 0);
    actor.SetConditionTurns(Confused, 1);
    actor.ChooseAutoAction();
    EXPECT_EQ(actor.Action.TargetKind, TKesgUnitActItem::OneMember);
    EXPECT_EQ(actor.Action.TargetIndex, mirror.Below(2)) << "any party position, itself included";
    actor.SetConditionTurns(Confused, 0);
  }
}

TEST_F(PlayerBattleTest, TheAttackGoesWhereItTakesTheLargestShareOfHp) {
  Wear({Sword, 0, 0, 0, 0});  // a blow of (80 / 2 - 10 / 4) x 1.25 = 47
  // A blow of 47 is under 5 percent of 1000 HP but more than the second enemy's 40. The loop does
  // not reseed, so the choice has to hold as the random sequence moves on.
  Enemies({1000, 40});
  for (int round = 0; round < 20; ++round) {
    Actor().ChooseAutoAction();
    EXPECT_EQ(Actor().Action.Kind, TKesgUnitActItem::Basic);
    EXPECT_EQ(Actor().Action.TargetKind, TKesgUnitActItem::OneEnemy);
    EXPECT_EQ(Actor().Action.TargetIndex, 1) << "a kill beats a scratch on the first enemy";
  }
  // Of two kills the first living enemy's counts more.
  Enemies({40, 40, 40}, 1);
  for (int round = 0; round < 20; ++round) {
    Actor().ChooseAutoAction();
    EXPECT_EQ(Actor().Action.TargetIndex, 1);
  }
  // The axe strikes all enemies, so the action names the whole troop and no single target is
  // picked.
  Wear({Axe, 0, 0, 0, 0});
  Actor().ChooseAutoAction();
  EXPECT_EQ(Actor().Action.TargetKind, TKesgUnitActItem::AllEnemies);
}

TEST_F(PlayerBattleTest, ASkillRatedAboveTheAttackIsUsedOnItsBestTarget) {
  Skill(1, 1, 1000);  // kills everybody
  Actor().LearnSkill(1);
  Enemies({1000, 1000});
  Actor().ChooseAutoAction();
  EXPECT_EQ(Actor().Action.Kind, TKesgUnitActItem::Skill);
  EXPECT_EQ(Actor().Action.SkillId, 1);
  EXPECT_EQ(Actor().Action.TargetKind, TKesgUnitActItem::AllEnemies);

  // One enemy: the kill on the second beats half the first one's HP, bonus and all.
  Actor().ForgetSkill(1);
  // Power 50 is half of the first enemy's 100 HP but kills the second with its 40, which is why
  // index 1 is expected.
  Skill(2, 0, 50);
  Actor().LearnSkill(2);
  Enemies({100, 40});
  for (int e = 0; e < 2; ++e) troop.EnemyAt(e).BattleDefenseBonus = 400;  // the attack does nothing
  Actor().ChooseAutoAction();
  EXPECT_EQ(Actor().Action.Kind, TKesgUnitActItem::Skill);
  EXPECT_EQ(Actor().Action.TargetKind, TKesgUnitActItem::OneEnemy);
  EXPECT_EQ(Actor().Action.TargetIndex, 1);

  // A skill the hero cannot pay for is not rated.
  db.Skills.Find(2)->SpCost = 41;
  Actor().ChooseAutoAction();
  EXPECT_EQ(Actor().Action.Kind, TKesgUnitActItem::Basic);
}

TEST_F(PlayerBattleTest, HealingGoesToTheMostHurtAndRevivingToTheDead) {
  party.AddMember(2);
  party.AddMember(3);
  // The heroes lack 10, 80 and 40 HP. A heal of 50 is worth its full amount only on hero 2, so
  // party position 1 is chosen.
  Skill(1, 3, 50);
  Actor(1).LearnSkill(1);
  Actor(1).Hp = 90;
  Actor(2).Hp = 20;
  Actor(3).Hp = 60;
  // No enemy left to strike: the attack rates 0.
  Actor(1).ChooseAutoAction();
  EXPECT_EQ(Actor(1).Action.Kind, TKesgUnitActItem::Skill);
  EXPECT_EQ(Actor(1).Action.TargetKind, TKesgUnitActItem::OneMember);
  EXPECT_EQ(Actor(1).Action.TargetIndex, 1);

  db.Skills.Find(1)->Scope = 2;
  Actor(1).ChooseAutoAction();
  EXPECT_EQ(Actor(1).Action.TargetKind, TKesgUnitActItem::OneMember);
  EXPECT_EQ(Actor(1).Action.TargetIndex, 0) << "on itself";
  db.Skills.Find(1)->Scope = 4;
  Actor(1).ChooseAutoAction();
  EXPECT_EQ(Actor(1).Action.TargetKind, TKesgUnitActItem::AllMembers);

  TKesSkillItem& revive = Skill(2, 3, 500);
  revive.AffectsHp = false;
  // Marks condition 1, death, as what the skill cures. With HP turned off, the rating rests on the
  // dead hero 3 at position 2, although hero 2 is still the most hurt among the living.
  Set(revive.Conditions, {1});
  Actor(1).ForgetSkill(1);
  Actor(1).LearnSkill(2);
  Actor(3).AddCondition(TKesgUnitItem::kDeath);
  Actor(1).ChooseAutoAction();
  EXPECT_EQ(Actor(1).Action.SkillId, 2);
  EXPECT_EQ(Actor(1).Action.TargetIndex, 2);
}

// ---------------------------------------------------------------------------- frames

TEST_F(PlayerBattleTest, ThePartyAnimationFlashesItsTargetForTwoFramesEach) {
  party.AddMember(2);
  TKesAnimationItem& animation = db.Animations.GetOrCreate(2);
  animation.Frames.SetCount(3);
  TKesAnimationTimingItem& hit = animation.Timings.Append();
  // Timing frames count from 1, while Frame() counts from 0: this one fires when Frame() becomes
  // 1, after two updates. Flash scope 1 colors the target, scope 2 below goes to the screen.
  hit.Frame = 2;
  hit.FlashScope = 1;
  hit.FlashStrength = 20;
  hit.Shake = 1;
  TKesAnimationTimingItem& flash = animation.Timings.Append();
  flash.Frame = 3;
  flash.FlashScope = 2;
  flash.FlashRed = 10;
  std::vector<int32_t> screenFlashes;
  // Records the red component of each screen flash, so the test can check both that it happened
  // once and when.
  Kes().flashScreen = [&](int32_t red, int32_t, int32_t, int32_t, int32_t) { screenFlashes.push_back(red); };
  heroes.PrepareBattle(false);

  // The last argument is a party position, so 1 means hero 2. Hero 1 is checked as well, to show
  // that the flash stays on its target.
  heroes.PlayPartyAnimation(2, 0, 1);
  heroes.UpdateBattleFrame();
  heroes.UpdateBattleFrame();
  EXPECT_EQ(heroes.PartyAnimation().Frame(), 1);
  EXPECT_GT(Actor(2).FlashStrength, 0);
  EXPECT_EQ(Actor(2).ShakeFrames, 30);
  EXPECT_DOUBLE_EQ(Actor(1).FlashStrength, 0);
  EXPECT_TRUE(screenFlashes.empty());
  heroes.UpdateBattleFrame();
  heroes.UpdateBattleFrame();
  EXPECT_EQ(screenFlashes, std::vector<int32_t>{10});
  heroes.UpdateBattleFrame();
  EXPECT_TRUE(heroes.PartyAnimation().Playing());
  heroes.UpdateBattleFrame();
  EXPECT_FALSE(heroes.PartyAnimation().Playing()) << "three frames of two game frames each";

  heroes.PlayPartyAnimation(2, 0, TKesgBattleAnimation::EverySideMember);
  // Starting animation 0 replaces the one just begun on the whole party, so nothing is left
  // playing.
  heroes.PlayPartyAnimation(0, 0, 0);
  EXPECT_FALSE(heroes.PartyAnimation().Playing());
}

TEST_F(PlayerBattleTest, EachFrameSettlesThePoseAndCommitsARowChange) {
  heroes.PrepareBattle(false);
  TKesgPlayerItem& actor = Actor();
  EXPECT_EQ(actor.X, 196);
  // A row change is requested through PendingRow and carried out by the next frame update, which
  // moves both X and HomeX by the 24 of the step, from 196 to 220.
  actor.PendingRow = 1;
  heroes.UpdateBattleFrame();
  EXPECT_EQ(actor.Row, 1);
  EXPECT_EQ(actor.X, 220) << "away from the enemies on the left";
  EXPECT_EQ(actor.HomeX, 220);
  EXPECT_EQ(actor.PoseTimer, 2);

  actor.SetConditionTurns(Plain, 1);
  actor.RemoveCondition(Plain);
  EXPECT_EQ(actor.Pose, 15);
  // The pose is picked from the hero's state on the frame update, so the 15 left by the cured
  // condition gives way to 10. The defend action stays set below, which shows that a condition's
  // pose 9 takes precedence over it.
  actor.Action.Kind = TKesgUnitActItem::Basic;
  actor.Action.BasicType = TKesgUnitActItem::Defend;
  heroes.UpdateBattleFrame();
  EXPECT_EQ(actor.Pose, 10) << "defending";
  actor.AddCondition(Plain);
  actor.RefreshPose();
  heroes.UpdateBattleFrame();
  EXPECT_EQ(actor.Pose, 9) << "a condition shows first";
}

}  // namespace
