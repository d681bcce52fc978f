/*
 * Runs battle enemies and their troop against a database built in memory, with the global runtime
 * pointed at the fixture's own objects. A test writes enemy, troop and skill records, sets the
 * battle state, calls SetUpTroop and then drives one step: an action choice, a facing update or a
 * number of frames. Formation and placement style must be set before SetUpTroop when the set-up is
 * to use them, since it corrects the formation and derives positions, gauges and facing. Random
 * behaviour is checked either by a second generator with the same seed that repeats the draws in
 * order, or by counting many draws. Sounds and switches go through hooks that use plain containers
 * in the fixture.
 */
#include "party/LGD_Monster.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/LD_Animation.h"
#include "data/LD_Database.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_System.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "game/Startup.h"
#include "gfx/CobaltImage.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "../gfx/ImageTestSupport.h"

namespace {

// A mirror generator that starts from this seed yields the same numbers as the global one,
// provided nothing has drawn since the fixture seeded it.
constexpr uint64_t kSeed = 20240611;
// These are the values of a pattern's Kind, 0 to 2. The kind of a chosen action is a separate
// enumeration, written in the tests with its class name, as in TKesgUnitActItem::Basic.
enum : uint8_t { Basic, SkillPattern, TransformPattern };

// Two heroes with 100 HP, 50 SP and 20 in the other stats face whatever troop a test describes.
// The helpers write records, so they have to run before SetUpTroop or LoadEnemy brings the enemies
// into being.
class MonsterTest : public ::testing::Test {
 protected:
  MonsterTest() {
    Kes().database = &db;
    Kes().partyInfo = &party;
    Kes().player = &heroes;
    Kes().monsters = &troop;
    Kes().sceneId = [] { return static_cast<int>(sceneBattle); };
    // A switch counts as on while its id is in the set; tests turn one on by inserting it.
    Kes().switchIsOn = [this](int32_t id) { return switches.count(id) > 0; };
    Kes().playSystemSound = [this](int slot) { systemSounds.push_back(slot); };
    Kes().playSound = [this](const TKesSound& sound) { sounds.push_back(sound.Name); };
    // Reseeding for each test keeps the draws independent of which tests ran before.
    kes::SeedRandom(kSeed);
    db.Conditions.GetOrCreate(TKesgUnitItem::kDeath);
    for (int32_t id = 1; id <= 2; ++id) {
      TKesPlayerItem& hero = db.Actors.GetOrCreate(id);
      for (int level = 1; level <= 99; ++level) {
        hero.SetStat(0, level, 100);
        hero.SetStat(1, level, 50);
        for (int k = 2; k < 6; ++k) hero.SetStat(k, level, 20);
      }
    }
    // The reset comes after the loop so that the heroes start from filled records, and before they
    // join the party.
    heroes.Reset();
    party.AddMember(1);
    party.AddMember(2);
  }

  // An enemy with 100 HP and 50 SP and no action patterns yet.
  TKesMonsterItem& Enemy(int32_t id) {
    TKesMonsterItem& enemy = db.Enemies.GetOrCreate(id);
    enemy.Name = "Enemy" + std::to_string(id);
    enemy.MaxHp = 100;
    enemy.MaxSp = 50;
    // Clearing leaves the patterns a test appends as the enemy's whole choice; a leftover one
    // would shift the weights.
    enemy.Actions.Clear();
    return enemy;
  }
  // Appends a pattern and returns it, so that a caller can add a condition, a skill or switches.
  // Skill patterns pass 0 as the basic type, and their SkillId is set through the returned
  // reference.
  static TKesMonsterActItem& Pattern(TKesMonsterItem& enemy, uint8_t kind, uint8_t basicType, int32_t rating) {
    TKesMonsterActItem& p = enemy.Actions.Append();
    p.Kind = kind;
    p.BasicAction = basicType;
    p.Rating = rating;
    return p;
  }
  // Members at X 100, 140, ... and Y 120.
  TKesMonGroupItem& Troop(int32_t id, std::vector<int32_t> enemies, std::set<int> hidden = {}) {
    TKesMonGroupItem& t = db.Troops.GetOrCreate(id);
    // The same troop id may be described twice in one test, so the old members have to go first.
    t.Members.Clear();
    for (size_t k = 0; k < enemies.size(); ++k) {
      TKesMonGroupMonsterItem& m = t.Members.Append();
      m.MonsterId = enemies[k];
      m.X = 100 + 40 * static_cast<int32_t>(k);
      m.Y = 120;
      // Hidden holds positions in the troop counted from 0, not enemy ids.
      m.Hidden = hidden.count(static_cast<int>(k)) > 0;
    }
    return t;
  }
  // The scope says whom the skill is for: the tests use 1 for all heroes, 2 for the user itself, 3
  // for one of the user's side and 4 for that whole side.
  TKesSkillItem& Skill(int32_t id, uint8_t scope) {
    TKesSkillItem& s = db.Skills.GetOrCreate(id);
    s.Scope = scope;
    s.Variance = 0;
    return s;
  }

  // Declared first, so it is built before the objects the runtime points to and destroyed after
  // them.
  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesgPartyInfo party;
  TKesgPlayer heroes;
  TKesgMonster troop;
  std::set<int32_t> switches;
  std::vector<int> systemSounds;
  std::vector<std::string> sounds;
};

// ---------------------------------------------------------------------------- one enemy

TEST_F(MonsterTest, AnEnemyIsItsRecordWithFullHpAndSp) {
  TKesMonsterItem& record = Enemy(3);
  record.MaxHp = 120, record.MaxSp = 30, record.Attack = 11, record.Agility = 17;
  record.CanCritical = true;
  record.CriticalChance = 8;
  record.OftenMisses = true;
  record.Experience = 5, record.Gold = 7, record.DropItem = 2, record.DropChance = 25;
  record.PictureName = "NotThere";
  // One attribute gets a stored rank. Attribute 1 then reads 4, while attribute 2, past the end of
  // the list, falls back to rank 2.
  record.ResizeAttributeRanks(1);
  record.AttributeRanks = {4};
  // The constructor takes a place counted from 1 and TroopPosition counts from 0, so 2 becomes 1.
  TKesgMonsterItem enemy(2);
  enemy.LoadEnemy(3);

  EXPECT_EQ(enemy.TroopPosition(), 1);
  EXPECT_EQ(enemy.GetName(), "Enemy3");
  EXPECT_EQ(enemy.Hp, 120);
  EXPECT_EQ(enemy.Sp, 30);
  EXPECT_EQ(enemy.Attack(), 11);
  EXPECT_EQ(enemy.Agility(), 17);
  // The record holds the chance as one in so many: one in 8 is 12.5 percent.
  EXPECT_DOUBLE_EQ(enemy.CriticalChance(), 100.0 / 8);
  EXPECT_EQ(enemy.HitRate(), 70);
  EXPECT_EQ(enemy.AttributeRank(1), 4);
  EXPECT_EQ(enemy.AttributeRank(2), 2);
  EXPECT_EQ(enemy.Experience(), 5);
  EXPECT_EQ(enemy.Gold(), 7);
  EXPECT_EQ(enemy.DropItem(), 2);
  EXPECT_EQ(enemy.DropChance(), 25);
  EXPECT_EQ(enemy.Picture().Width(), 0) << "a missing picture leaves the sheet empty";
  EXPECT_FALSE(enemy.WeaponHasAttribute(1));
  EXPECT_TRUE(enemy.IsSameSide(enemy));

  // The enemy is not loaded again, so these values must be read from the record at each call.
  // Clearing the flag gives a chance of 0 although the stored 8 is still there.
  record.CanCritical = false;
  record.OftenMisses = false;
  EXPECT_DOUBLE_EQ(enemy.CriticalChance(), 0);
  EXPECT_EQ(enemy.HitRate(), 90);
}

TEST_F(MonsterTest, TransformingKeepsHpUnderTheNewMaximumAndRaisesSpToIt) {
  Enemy(1);
  TKesMonsterItem& bigger = Enemy(2);
  bigger.MaxHp = 60;
  bigger.MaxSp = 90;
  TKesgMonsterItem enemy(1);
  enemy.LoadEnemy(1);
  enemy.Hp = 80;
  enemy.Sp = 10;

  // HP becomes the smaller of the current value and the new maximum, min(80, 60) = 60, and SP the
  // larger, max(10, 90) = 90.
  enemy.Transform(2);
  EXPECT_EQ(enemy.EnemyId, 2);
  EXPECT_EQ(enemy.Hp, 60);
  EXPECT_EQ(enemy.Sp, 90);
  EXPECT_EQ(enemy.FlashFrames, 20);
  EXPECT_DOUBLE_EQ(enemy.FlashStrength, 31);

  enemy.Hp = 40;
  enemy.Sp = 95;
  // Going back shows the other side of both rules: 40 HP is under the maximum of 100 and stays,
  // and 95 SP stays even though this enemy's maximum is 50.
  enemy.Transform(1);
  EXPECT_EQ(enemy.Hp, 40);
  EXPECT_EQ(enemy.Sp, 95) << "the larger of the two";
  EXPECT_THROW(enemy.Transform(9), EKesMissingData);
}

TEST_F(MonsterTest, ThePictureIsTintedByTheHueAndMirroredInTheCopy) {
  const auto folder = image_test::ScratchDir("monster-picture");
  std::filesystem::create_directories(folder / "Monster");
  cobalt_image::WriteFileBytes((folder / "Monster" / "Slime.png").string(),
                               cobalt_image::WritePng(image_test::PatternBitmap(64, 64)));
  // Pictures are looked up under the program folder, so it has to point at the scratch folder
  // before the first LoadEnemy.
  kes::Startup().programFolder = folder.string() + "/";
  TKesMonsterItem& record = Enemy(1);
  record.PictureName = "Slime";
  TKesgMonsterItem plain(1);
  plain.LoadEnemy(1);
  // The hue changes between the two loads. The first enemy keeps its untinted palette, so the tint
  // must be applied while loading.
  record.Hue = 120;
  TKesgMonsterItem tinted(1);
  tinted.LoadEnemy(1);
  // Both enemies hold their pictures in memory by now, so the files can go before the checks, and
  // a failing assertion leaves nothing behind.
  std::filesystem::remove_all(folder);

  ASSERT_EQ(plain.Picture().Width(), 64);
  ASSERT_EQ(plain.Picture().Height(), 64);
  // Columns are swapped around the middle of the 64: column 0 must equal column 63, and column 5
  // column 58.
  for (int y : {0, 17, 63})
    for (int x : {0, 5, 63}) EXPECT_EQ(plain.MirroredPicture().Row(y)[x], plain.Picture().Row(y)[63 - x]);
  EXPECT_NE(plain.Picture().Palette(3), tinted.Picture().Palette(3));
  EXPECT_EQ(tinted.MirroredPicture().Palette(3), tinted.Picture().Palette(3)) << "both copies are tinted";
  EXPECT_EQ(plain.Picture().Palette(0), tinted.Picture().Palette(0)) << "the transparent colour stays";
}

// ---------------------------------------------------------------------------- troop set-up

TEST_F(MonsterTest, MissingTroopsAndEnemiesRaiseTheirCatalogsMessages) {
  Enemy(1);
  // Enemy 42 has no record, so troop 1 is found and the failure comes from its second member.
  Troop(1, {1, 42});
  // Runs a call and returns the text of the exception, or a fixed phrase when none is raised, so a
  // call that wrongly succeeds shows up as a plain text mismatch.
  const auto message = [&](auto call) {
    try {
      call();
    } catch (const EKesMissingData& e) {
      return std::string(e.what());
    }
    return std::string("nothing raised");
  };
  EXPECT_EQ(message([&] { troop.SetUpTroop(9); }), kes_message::kMonGroup);
  EXPECT_EQ(message([&] { troop.SetUpTroop(1); }), kes_message::kMonster);
  Troop(1, {1});
  troop.SetUpTroop(1);
  // The troop now has one member, so position 1 is out of range and raises the same message as an
  // unknown enemy.
  EXPECT_EQ(message([&] { troop.EnemyAt(1); }), kes_message::kMonster);
}

TEST_F(MonsterTest, RandomAppearanceDrawsForEveryVisibleMemberAfterTheFirstAfterItsBob) {
  Enemy(1);
  // Member 0 is hidden, which makes member 1 the first visible one. The expected draws are bob,
  // bob, then bob and appearance for each of members 2 and 3: six in all.
  Troop(1, {1, 1, 1, 1}, {0}).RandomAppearance = true;
  // Nothing has drawn since the fixture's seeding, so both generators stand at the same point.
  kes::TKesRandom mirror(kSeed);
  troop.SetUpTroop(1);

  ASSERT_EQ(troop.Size(), 4);
  // Each expectation takes the next number from the mirror, so their order is the order of draws
  // being tested; moving or adding one shifts all that follow.
  EXPECT_EQ(troop.EnemyAt(0).BobPhase, mirror.Below(64));
  EXPECT_FALSE(troop.EnemyAt(0).Present) << "a hidden member takes no draw";
  EXPECT_EQ(troop.EnemyAt(1).BobPhase, mirror.Below(64));
  EXPECT_TRUE(troop.EnemyAt(1).Present) << "the first visible member always comes";
  for (int k = 2; k < 4; ++k) {
    EXPECT_EQ(troop.EnemyAt(k).BobPhase, mirror.Below(64));
    // Below(15) gives 0 to 14, and the nine values 0 to 8 let the member appear.
    EXPECT_EQ(troop.EnemyAt(k).Present, mirror.Below(15) < 9);
  }
}

TEST_F(MonsterTest, RandomAppearanceKeepsAFollowerNineTimesInFifteen) {
  Enemy(1);
  Troop(1, {1, 1, 1}).RandomAppearance = true;
  constexpr int kBattles = 3000;
  int firstPresent = 0, followersPresent = 0;
  for (int battle = 0; battle < kBattles; ++battle) {
    troop.SetUpTroop(1);
    firstPresent += troop.EnemyAt(0).Present;
    followersPresent += troop.EnemyAt(1).Present + troop.EnemyAt(2).Present;
  }
  EXPECT_EQ(firstPresent, kBattles);
  // Two followers in 3000 battles give 6000 samples with a standard error of about 0.006, so a
  // tolerance of 0.03 is wide enough for chance and still tells 9 in 15 from 8 or 10.
  EXPECT_NEAR(followersPresent / (2.0 * kBattles), 9.0 / 15, 0.03);
}

// One starting formation with the sizes of both sides, and the formation that must be left after
// set-up.
struct FormationCase {
  int32_t formation;
  bool layoutPlaces;
  int partySize, visibleEnemies;
  int32_t corrected;
};

class MonsterFormationTest : public MonsterTest, public ::testing::WithParamInterface<FormationCase> {};

TEST_P(MonsterFormationTest, SurroundAndPincerNeedTheLayoutsPlacementAndTwoOnTheSurroundedSide) {
  const FormationCase& c = GetParam();
  Enemy(1);
  std::set<int> hidden;
  // All three members exist in each case; those from visibleEnemies upward are hidden, so the rule
  // has to count visible enemies and not the troop's size.
  for (int k = c.visibleEnemies; k < 3; ++k) hidden.insert(k);
  Troop(1, {1, 1, 1}, hidden);
  db.Battle.AutoPlacement = c.layoutPlaces ? 1 : 0;
  if (c.partySize < 2) party.RemoveMember(2);
  // The set-up overwrites this value when the formation is not possible, so it is assigned just
  // before.
  Kes().battle.formation = c.formation;
  troop.SetUpTroop(1);
  EXPECT_EQ(Kes().battle.formation, c.corrected);
}

// Formation 3 needs two heroes and becomes 1 without them; a single enemy is enough for it.
// Formation 4 needs two visible enemies and becomes 2 without them; a single hero is enough. Both
// also fall back when the layout does not place the units. Formations 0 and 2 stay as they are
// even with one on each side.
INSTANTIATE_TEST_SUITE_P(Corrections, MonsterFormationTest,
                         ::testing::Values(FormationCase{3, true, 2, 1, 3}, FormationCase{3, false, 2, 3, 1},
                                           FormationCase{3, true, 1, 3, 1}, FormationCase{4, true, 1, 2, 4},
                                           FormationCase{4, true, 2, 1, 2}, FormationCase{4, false, 2, 3, 2},
                                           FormationCase{2, false, 1, 1, 2}, FormationCase{0, false, 1, 1, 0}));

struct StartCase {
  int32_t formation;
  bool firstStrike;
  int32_t gauge;                     // of a present member
  std::array<int32_t, 3> facing;     // members 0 (present), 1 (hidden), 2 (present)
};

class MonsterStartTest : public MonsterTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(MonsterStartTest, GaugesAndFacingByFormation) {
  const StartCase& c = GetParam();
  Enemy(1);
  Troop(1, {1, 1, 1}, {1});
  // With placement by the layout, two heroes and two visible enemies, formations 3 and 4 pass the
  // correction and are tested as themselves.
  db.Battle.AutoPlacement = 1;
  Kes().battle.formation = c.formation;
  Kes().battle.firstStrike = c.firstStrike;
  troop.SetUpTroop(1);
  for (int k = 0; k < 3; ++k) {
    // The hidden member in the middle starts with an empty gauge in each formation, even where the
    // others start at 300000.
    EXPECT_EQ(troop.EnemyAt(k).AtbGauge, k == 1 ? 0 : c.gauge) << "member " << k;
    EXPECT_EQ(troop.EnemyAt(k).Facing, c.facing[k]) << "member " << k;
  }
}

// In formation 0 the first strike decides between a gauge of 150000 and an empty one. Formations 1
// and 3 start the enemies empty, 2 and 4 at 300000. In formation 4 the members do not share a
// direction: the first faces 1, the others 0.
INSTANTIATE_TEST_SUITE_P(Formations, MonsterStartTest,
                         ::testing::Values(StartCase{0, false, 150000, {0, 0, 0}}, StartCase{0, true, 0, {0, 0, 0}},
                                           StartCase{1, false, 0, {1, 1, 1}}, StartCase{2, false, 300000, {1, 1, 1}},
                                           StartCase{3, false, 0, {1, 1, 1}}, StartCase{4, false, 300000, {1, 0, 0}}));

TEST_F(MonsterTest, TroopPositionsMirrorInABackAttackAndStayAboveTheGround) {
  Enemy(1);
  TKesMonGroupItem& group = Troop(1, {1, 1});
  // Far below the limit of 230, so the second member shows the clamp while the first keeps its Y
  // of 120.
  group.Members[1].Y = 300;
  Kes().battle.formation = 0;
  troop.SetUpTroop(1);
  EXPECT_EQ(troop.EnemyAt(0).X, 100);
  EXPECT_EQ(troop.EnemyAt(0).Y, 120);
  EXPECT_EQ(troop.EnemyAt(1).Y, 230) << "no picture: kept at 230 at most";
  EXPECT_EQ(troop.EnemyAt(1).HomeY, 230);

  Kes().battle.formation = 2;
  troop.SetUpTroop(1);
  // Mirrored across a width of 320: 320 - 100 = 220 and 320 - 140 = 180.
  EXPECT_EQ(troop.EnemyAt(0).X, 220);
  EXPECT_EQ(troop.EnemyAt(1).X, 180);
}

TEST_F(MonsterTest, AutomaticPlacementCountsOnlyPresentMembersAndUsesThePictureSize) {
  const auto folder = image_test::ScratchDir("monster-placement");
  std::filesystem::create_directories(folder / "Monster");
  cobalt_image::WriteFileBytes((folder / "Monster" / "Bat.png").string(),
                               cobalt_image::WritePng(image_test::PatternBitmap(64, 64)));
  kes::Startup().programFolder = folder.string() + "/";
  Enemy(1).PictureName = "Bat";
  Enemy(2);
  // The hidden member comes first and has no picture, so the visible one at position 1 must still
  // be laid out as if it were the first of one.
  Troop(1, {2, 1}, {0}).AutoPlacement = 1;
  Kes().battle.formation = 0;
  Kes().battle.placementStyle = 1;
  troop.SetUpTroop(1);
  std::filesystem::remove_all(folder);

  // One 64 x 64 enemy laid out alone, without a terrain.
  EXPECT_EQ(troop.EnemyAt(1).X, 40);
  EXPECT_EQ(troop.EnemyAt(1).Y, 102);
  // The hidden one is laid out as one of the whole troop, before anybody present.
  TKesBattle::Placement whole{0, 1, nullptr, 2};
  EXPECT_EQ(troop.EnemyAt(0).X, TKesBattle::EnemyX(whole, 0, 0));
  EXPECT_EQ(troop.EnemyAt(0).Y, TKesBattle::EnemyY(whole, 0, 0));
}

TEST_F(MonsterTest, AveragesAndCountsOverTheTroop) {
  Enemy(1).Agility = 10;
  Enemy(2).Agility = 25;
  Troop(1, {1, 2, 2}, {2});
  troop.SetUpTroop(1);
  EXPECT_EQ(troop.AliveCount(), 2);
  // (10 + 25 + 25) / 3 = 20; leaving out the hidden member would give 17.
  EXPECT_EQ(troop.AverageAgility(), 20) << "hidden members count";
  troop.EnemyAt(0).AddCondition(TKesgUnitItem::kDeath);
  EXPECT_EQ(troop.AliveCount(), 1);
  troop.EnemyAt(1).TurnCount = 4;
  troop.ResetTurnCounts();
  EXPECT_EQ(troop.EnemyAt(1).TurnCount, 0);
  troop.ClearTroop();
  // An empty troop averages to 1 and not 0, and there is no division by its size.
  EXPECT_EQ(troop.AverageAgility(), 1);
}

// Facing 0 looks toward larger X and 1 toward smaller X, as the cases with all heroes on one side
// show.
struct FacingCase {
  int32_t formation;
  int32_t heroX;
  std::array<int32_t, 3> facing;  // enemies at X 100, 140 (hidden), 180
};

class MonsterFacingTest : public MonsterTest, public ::testing::WithParamInterface<FacingCase> {};

TEST_P(MonsterFacingTest, EnemiesTurnTowardTheParty) {
  const FacingCase& c = GetParam();
  Enemy(1);
  Troop(1, {1, 1, 1}, {1});
  db.Battle.AutoPlacement = 0;
  troop.SetUpTroop(1);
  // Fixed positions make the comparison with heroX independent of how the set-up placed the
  // enemies.
  for (int k = 0; k < 3; ++k) troop.EnemyAt(k).X = 100 + 40 * k;
  party.MemberAt(0)->X = c.heroX;
  party.MemberAt(1)->X = c.heroX;
  // Set after SetUpTroop on purpose: with AutoPlacement at 0 the set-up would turn formation 3
  // into 1 and 4 into 2 before they could be tested.
  Kes().battle.formation = c.formation;
  troop.UpdateFacing();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(troop.EnemyAt(k).Facing, c.facing[k]) << "enemy " << k;
}

// Heroes at 140 split the troop: the enemy at 100 turns to 0 and the one at 180 to 1. The enemy
// exactly at 140 gets 0 in formation 0 and 1 in formation 2. In formations 3 and 4 the heroes' X
// does not decide: heroes at 20 and at 260 give the same 1, 0, 0.
INSTANTIATE_TEST_SUITE_P(Formations, MonsterFacingTest,
                         ::testing::Values(FacingCase{0, 140, {0, 0, 1}}, FacingCase{0, 260, {0, 0, 0}},
                                           FacingCase{1, 20, {1, 1, 1}}, FacingCase{2, 140, {0, 1, 1}},
                                           FacingCase{2, 20, {1, 1, 1}}, FacingCase{2, 260, {0, 0, 0}},
                                           FacingCase{3, 20, {1, 0, 0}}, FacingCase{4, 260, {1, 0, 0}}));

// ---------------------------------------------------------------------------- the action choice

TEST_F(MonsterTest, PatternsRatedMoreThanNineBelowTheBestAreNeverChosen) {
  // A pattern's weight is its rating minus the best rating plus 10, and not less than 0. Ratings
  // 50, 45 and 40 therefore weigh 10, 5 and 0.
  TKesMonsterItem& record = Enemy(1);
  Pattern(record, Basic, TKesgUnitActItem::Defend, 50);
  Pattern(record, Basic, TKesgUnitActItem::Observe, 45);
  Pattern(record, Basic, TKesgUnitActItem::ChargeUp, 40);
  Troop(1, {1});
  troop.SetUpTroop(1);
  std::array<int, 9> chosen{};
  constexpr int kDraws = 3000;
  for (int draw = 0; draw < kDraws; ++draw) {
    troop.EnemyAt(0).ChooseAutoAction();
    ++chosen[troop.EnemyAt(0).Action.BasicType];
  }
  // Weights 10, 5 and 0.
  EXPECT_NEAR(chosen[TKesgUnitActItem::Defend] / double(kDraws), 2.0 / 3, 0.03);
  EXPECT_NEAR(chosen[TKesgUnitActItem::Observe] / double(kDraws), 1.0 / 3, 0.03);
  EXPECT_EQ(chosen[TKesgUnitActItem::ChargeUp], 0);
}

TEST_F(MonsterTest, ThePatternIsDrawnBeforeItsTarget) {
  TKesMonsterItem& record = Enemy(1);
  Pattern(record, Basic, TKesgUnitActItem::Attack, 50);
  Pattern(record, Basic, TKesgUnitActItem::DoubleAttack, 45);
  Troop(1, {1});
  troop.SetUpTroop(1);
  for (int round = 0; round < 20; ++round) {
    // Both generators restart from the same new seed in each round, so twenty different draws are
    // compared and a mismatch cannot carry over into the next round.
    kes::SeedRandom(kSeed + round);
    kes::TKesRandom mirror(kSeed + round);
    // The weights are 10 and 5, so a draw below 10 out of 15 picks the first pattern. The target
    // is the next draw, one of the two living heroes; swapping these two lines would test the
    // opposite order.
    const bool first = mirror.Below(15) < 10;
    const int target = mirror.Below(2);
    TKesgMonsterItem& enemy = troop.EnemyAt(0);
    enemy.ChooseAutoAction();
    EXPECT_EQ(enemy.Action.BasicType, first ? TKesgUnitActItem::Attack : TKesgUnitActItem::DoubleAttack);
    EXPECT_EQ(enemy.Action.TargetKind, TKesgUnitActItem::OneMember);
    EXPECT_EQ(enemy.Action.TargetIndex, target);
  }
}

// One pattern condition with its two parameters, an optional step that changes the battle, and
// whether the condition must then hold.
struct ConditionCase {
  const char* name;
  uint8_t type;
  int32_t a, b;
  // A plain function pointer, so the cases use lambdas without captures and reach the fixture
  // through the argument. It names the base fixture because the derived one is declared further
  // down.
  void (*setUp)(MonsterTest& t, TKesgMonsterItem& enemy);
  bool holds;
};

// The lambdas in the table are not members, so these public accessors open up the protected state
// they need to change.
class MonsterConditionTest : public MonsterTest, public ::testing::WithParamInterface<ConditionCase> {
 public:
  TKesgPartyInfo& Party() { return party; }
  std::set<int32_t>& Switches() { return switches; }
  TKesgMonster& Monsters() { return troop; }
};

TEST_P(MonsterConditionTest, APatternCountsOnlyWhileItsConditionHolds) {
  const ConditionCase& c = GetParam();
  TKesMonsterItem& record = Enemy(1);
  Pattern(record, Basic, TKesgUnitActItem::Attack, 50);
  // Rated 20 above the attack, so when the condition holds the attack's weight drops to 0 and
  // Defend is certain. When it fails, the attack is alone. Either way the outcome does not depend
  // on chance.
  TKesMonsterActItem& conditional = Pattern(record, Basic, TKesgUnitActItem::Defend, 70);
  conditional.ConditionType = c.type;
  conditional.ConditionA = c.a;
  conditional.ConditionB = c.b;
  conditional.ConditionSwitch = 5;
  Troop(1, {1, 1});
  troop.SetUpTroop(1);
  TKesgMonsterItem& enemy = troop.EnemyAt(0);
  // Runs after the set-up, which starts the enemies with full HP and SP and would undo the
  // changes.
  if (c.setUp) c.setUp(*this, enemy);
  enemy.ChooseAutoAction();
  EXPECT_EQ(enemy.Action.BasicType, c.holds ? TKesgUnitActItem::Defend : TKesgUnitActItem::Attack);
}

// The cast is valid because the one caller, the test above, passes itself as a
// MonsterConditionTest.
MonsterConditionTest& Self(MonsterTest& t) { return static_cast<MonsterConditionTest&>(t); }

// Ranges include both ends: 10 of 50 SP is 20 percent, which fits 20 to 20 but not 21 to 100. The
// turn condition holds on turn 1 and each third one after it, so 4 = 1 + 3 passes and 5 does not.
// Type 3 counts living enemies, and setting one enemy's HP to 0 leaves one, below the lower bound
// of 2. An unknown type does not hold even with the widest range.
INSTANTIATE_TEST_SUITE_P(
    Types, MonsterConditionTest,
    ::testing::Values(
        ConditionCase{"Always", 0, 0, 0, nullptr, true},
        ConditionCase{"SwitchOn", 1, 0, 0, [](MonsterTest& t, TKesgMonsterItem&) { Self(t).Switches().insert(5); }, true},
        ConditionCase{"SwitchOff", 1, 0, 0, [](MonsterTest& t, TKesgMonsterItem&) { Self(t).Switches().insert(4); }, false},
        ConditionCase{"EveryThirdTurnFromTheFirst", 2, 3, 1,
                      [](MonsterTest& t, TKesgMonsterItem&) { Self(t).Party().TurnCount = 4; }, true},
        ConditionCase{"NotThisTurn", 2, 3, 1, [](MonsterTest& t, TKesgMonsterItem&) { Self(t).Party().TurnCount = 5; },
                      false},
        ConditionCase{"TwoEnemiesLiving", 3, 2, 3, nullptr, true},
        ConditionCase{"OneEnemyLeft", 3, 2, 3,
                      [](MonsterTest& t, TKesgMonsterItem&) { Self(t).Monsters().EnemyAt(1).Hp = 0; }, false},
        ConditionCase{"ThirtyPercentHpInZeroToThirty", 4, 0, 30, [](MonsterTest&, TKesgMonsterItem& e) { e.Hp = 30; },
                      true},
        ConditionCase{"ThirtyPercentHpNotIn31To100", 4, 31, 100, [](MonsterTest&, TKesgMonsterItem& e) { e.Hp = 30; },
                      false},
        ConditionCase{"SpPercent", 5, 20, 20, [](MonsterTest&, TKesgMonsterItem& e) { e.Sp = 10; }, true},
        ConditionCase{"SpPercentAbove", 5, 21, 100, [](MonsterTest&, TKesgMonsterItem& e) { e.Sp = 10; }, false},
        ConditionCase{"AverageLevel", 6, 1, 1, nullptr, true},
        ConditionCase{"AverageLevelTooLow", 6, 2, 99, nullptr, false},
        ConditionCase{"FreshParty", 7, 0, 0, nullptr, true},
        ConditionCase{"ExhaustedParty", 7, 50, 100,
                      [](MonsterTest& t, TKesgMonsterItem&) {
                        // Both heroes fall to 1 of 100 HP with their SP untouched, which must be
                        // enough to put the party's exhaustion at 50 or more.
                        Self(t).Party().MemberAt(0)->Hp = 1;
                        Self(t).Party().MemberAt(1)->Hp = 1;
                      },
                      true},
        ConditionCase{"UnknownType", 9, 0, 100, nullptr, false}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

TEST_F(MonsterTest, NoPatternThatHoldsLeavesTheEnemyIdle) {
  TKesMonsterItem& record = Enemy(1);
  // No switch is on in this test, so the switch condition fails whatever id the pattern names.
  Pattern(record, Basic, TKesgUnitActItem::Attack, 50).ConditionType = 1;
  TKesMonsterActItem& costly = Pattern(record, SkillPattern, 0, 50);
  costly.SkillId = 1;
  // The cost of 99 is above the enemy's 50 SP, which rules out the second pattern although its
  // condition holds.
  Skill(1, 0).SpCost = 99;
  Troop(1, {1});
  troop.SetUpTroop(1);
  TKesgMonsterItem& enemy = troop.EnemyAt(0);
  enemy.ChooseAutoAction();
  EXPECT_EQ(enemy.Action.Kind, TKesgUnitActItem::Nothing) << "the switch is off and the skill costs too much";
}

TEST_F(MonsterTest, ConditionsOverrideThePatterns) {
  TKesMonsterItem& record = Enemy(1);
  Pattern(record, Basic, TKesgUnitActItem::Defend, 50);
  Troop(1, {1, 1, 1});
  troop.SetUpTroop(1);
  TKesgMonsterItem& enemy = troop.EnemyAt(0);
  // With the first hero at 0 HP, position 1 is the one valid target, so the repeated rounds below
  // would expose a draw that includes the dead.
  party.MemberAt(0)->Hp = 0;

  enemy.Charged = true;
  for (int round = 0; round < 10; ++round) {
    enemy.ChooseAutoAction();
    EXPECT_EQ(enemy.Action.Kind, TKesgUnitActItem::Basic);
    EXPECT_EQ(enemy.Action.BasicType, TKesgUnitActItem::Attack) << "a charged enemy attacks";
    EXPECT_EQ(enemy.Action.TargetKind, TKesgUnitActItem::OneMember);
    EXPECT_EQ(enemy.Action.TargetIndex, 1) << "only living members are hit";
  }
  // Cleared so that the following choices come from the condition alone.
  enemy.Charged = false;

  TKesStatusItem& confused = db.Conditions.GetOrCreate(2);
  confused.Restriction = 3;
  enemy.SetConditionTurns(2, 1);
  std::set<int32_t> targets;
  // Sixty draws over three positions make it practically certain that each appears, so the set can
  // be compared exactly.
  for (int round = 0; round < 60; ++round) {
    enemy.ChooseAutoAction();
    EXPECT_EQ(enemy.Action.TargetKind, TKesgUnitActItem::OneEnemy);
    targets.insert(enemy.Action.TargetIndex);
  }
  EXPECT_EQ(targets, (std::set<int32_t>{0, 1, 2})) << "any troop position, itself included";

  // The enemy still holds the condition and the record is changed in place, so the restriction
  // must be read anew at each choice. With 1 the enemy does nothing at all.
  confused.Restriction = 1;
  enemy.ChooseAutoAction();
  EXPECT_EQ(enemy.Action.Kind, TKesgUnitActItem::Nothing);
}

TEST_F(MonsterTest, AHelpingSkillNeedsSomebodyOnTheTroopsSideItWouldChange) {
  TKesMonsterItem& record = Enemy(1);
  Pattern(record, Basic, TKesgUnitActItem::Defend, 50);
  // The same rating as Defend gives the same weight, so while the skill is usable about half the
  // choices should be healing.
  Pattern(record, SkillPattern, 0, 50).SkillId = 1;
  TKesSkillItem& heal = Skill(1, 3);
  heal.AffectsHp = true;
  Troop(1, {1, 1});
  troop.SetUpTroop(1);
  TKesgMonsterItem& enemy = troop.EnemyAt(0);

  // Everybody at full HP: affecting HP still counts as an effect on any living enemy.
  int healing = 0;
  for (int round = 0; round < 200; ++round) {
    enemy.ChooseAutoAction();
    healing += enemy.Action.Kind == TKesgUnitActItem::Skill;
  }
  // About 100 of 200 are expected with a standard deviation near 7, so limits of 60 and 140 catch
  // a dropped or forced pattern but not chance.
  EXPECT_GT(healing, 60);
  EXPECT_LT(healing, 140);

  // A cure for a condition nobody holds has no effect on anybody: dropped.
  heal.AffectsHp = false;
  heal.ResizeConditionSet(2);
  // The list counts from 0 and condition ids from 1, so the second entry stands for condition 2.
  heal.Conditions = {0, 1};
  db.Conditions.GetOrCreate(2);
  for (int round = 0; round < 50; ++round) {
    enemy.ChooseAutoAction();
    EXPECT_EQ(enemy.Action.Kind, TKesgUnitActItem::Basic);
  }
  // Once the second enemy holds it, the cure goes to it.
  troop.EnemyAt(1).SetConditionTurns(2, 1);
  bool cured = false;
  // Defend is still as likely as the cure, so the loop waits for the first round that picks the
  // skill; fifty rounds without one are practically impossible.
  for (int round = 0; round < 50 && !cured; ++round) {
    enemy.ChooseAutoAction();
    if (enemy.Action.Kind != TKesgUnitActItem::Skill) continue;
    cured = true;
    EXPECT_EQ(enemy.Action.TargetKind, TKesgUnitActItem::OneEnemy);
    EXPECT_EQ(enemy.Action.TargetIndex, 1);
  }
  EXPECT_TRUE(cured);

  // On itself the skill counts only when it changes the enemy itself.
  heal.Scope = 2;
  // The second enemy still holds the condition, but this scope reaches the user alone, who does
  // not, so the skill stays out of the draw.
  for (int round = 0; round < 50; ++round) {
    enemy.ChooseAutoAction();
    EXPECT_EQ(enemy.Action.Kind, TKesgUnitActItem::Basic);
  }
}

// One pattern and the action it has to turn into.
struct FillCase {
  const char* name;
  uint8_t kind, basicType;
  uint8_t skillScope;
  uint8_t actionKind, targetKind;
  int32_t targetIndex;  // -1: not checked
};

class MonsterFillTest : public MonsterTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(MonsterFillTest, TheActionTakesThePatternsKindTargetAndSwitches) {
  const FillCase& c = GetParam();
  TKesMonsterItem& record = Enemy(1);
  TKesMonsterActItem& p = Pattern(record, c.kind, c.basicType, 50);
  // The skill and the transformation are filled in for each case, whatever the kind, so the checks
  // below can show that an action takes over just the one its kind uses.
  p.SkillId = 1;
  p.TransformInto = 1;
  // The matching flag for switching off is left unset, so id 8 must not reach the action.
  p.SwitchOnAfter = true;
  p.SwitchOnId = 7;
  p.SwitchOffId = 8;
  TKesSkillItem& skill = Skill(1, c.skillScope);
  // Gives the skills for the troop's own side an effect; without one they would be dropped as
  // useless and the enemy would stay idle.
  skill.AffectsHp = true;
  Troop(1, {1, 1});
  troop.SetUpTroop(1);
  // The second enemy acts, so a skill on itself must give index 1 and cannot be mistaken for a
  // default of 0.
  TKesgMonsterItem& enemy = troop.EnemyAt(1);
  enemy.ChooseAutoAction();
  EXPECT_EQ(enemy.Action.Kind, c.actionKind);
  EXPECT_EQ(enemy.Action.TargetKind, c.targetKind);
  if (c.targetIndex >= 0) {
    EXPECT_EQ(enemy.Action.TargetIndex, c.targetIndex);
  }
  EXPECT_EQ(enemy.Action.SkillId, c.kind == SkillPattern ? 1 : 0);
  EXPECT_EQ(enemy.Action.TransformTo, c.kind == TransformPattern ? 1 : 0);
  EXPECT_EQ(enemy.Action.SwitchOn, 7);
  EXPECT_EQ(enemy.Action.SwitchOff, 0) << "its flag is off";
}

// Target kinds are named from the heroes' side even for an enemy's action: Members are the party
// and Enemies the troop. That is why a self-destruct aims at AllMembers and a skill on the user
// itself at OneEnemy.
INSTANTIATE_TEST_SUITE_P(
    Patterns, MonsterFillTest,
    ::testing::Values(FillCase{"SelfDestruct", Basic, TKesgUnitActItem::SelfDestruct, 0, TKesgUnitActItem::Basic,
                               TKesgUnitActItem::AllMembers, -1},
                      FillCase{"Defend", Basic, TKesgUnitActItem::Defend, 0, TKesgUnitActItem::Basic,
                               TKesgUnitActItem::NoTarget, -1},
                      FillCase{"SkillOnAllHeroes", SkillPattern, 0, 1, TKesgUnitActItem::Skill,
                               TKesgUnitActItem::AllMembers, -1},
                      FillCase{"SkillOnItself", SkillPattern, 0, 2, TKesgUnitActItem::Skill,
                               TKesgUnitActItem::OneEnemy, 1},
                      FillCase{"SkillOnTheTroop", SkillPattern, 0, 4, TKesgUnitActItem::Skill,
                               TKesgUnitActItem::AllEnemies, -1},
                      FillCase{"Transform", TransformPattern, 0, 0, TKesgUnitActItem::Transform,
                               TKesgUnitActItem::NoTarget, -1}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------- frames

TEST_F(MonsterTest, EachFrameRunsTheTimersDownAndTheBobRound) {
  Enemy(1);
  Troop(1, {1});
  troop.SetUpTroop(1);
  TKesgMonsterItem& enemy = troop.EnemyAt(0);
  enemy.BlinkTimer = 20;
  enemy.CollapseTimer = 1;
  // The highest phase, so the next frame must wrap round to 0.
  enemy.BobPhase = 255;
  enemy.FlashStrength = 31;
  enemy.FlashFrames = 20;
  enemy.ShakePower = 3, enemy.ShakeSpeed = 4, enemy.ShakeFrames = 2;

  troop.UpdateFrame();
  EXPECT_EQ(enemy.BlinkTimer, 19);
  EXPECT_EQ(enemy.CollapseTimer, 0);
  // It was 0 before the frame and must stop there instead of going negative.
  EXPECT_EQ(enemy.FadeTimer, 0);
  EXPECT_EQ(enemy.BobPhase, 0);
  EXPECT_EQ(enemy.FlashFrames, 19);
  EXPECT_DOUBLE_EQ(enemy.FlashStrength, 31 - 31 / 20.0) << "a linear fade";
  EXPECT_EQ(enemy.ShakeFrames, 1);
  // Toward sin256(24 x 2) x 7, at most 4 pixels a frame.
  EXPECT_EQ(enemy.ShakeOffset, 4);
  troop.UpdateFrame();
  // The first of these two frames uses up the last shake frame; the second finds none left and
  // returns the picture to its place.
  troop.UpdateFrame();
  EXPECT_EQ(enemy.ShakeOffset, 0) << "the shake is over";
  // With the three frames above this makes 20, the full length of the flash.
  for (int frame = 0; frame < 17; ++frame) troop.UpdateFrame();
  EXPECT_DOUBLE_EQ(enemy.FlashStrength, 0);
}

TEST_F(MonsterTest, AnAttackWithoutAnimationSoundsOnceAndLastsTwentyFrames) {
  Enemy(1);
  Troop(1, {1});
  troop.SetUpTroop(1);
  troop.PlayEnemyAnimation(0, 0, 0);
  // The first 19 frames must leave it playing and the twentieth ends it, so a length wrong by one
  // in either direction fails.
  for (int frame = 1; frame < 20; ++frame) {
    troop.UpdateFrame();
    EXPECT_TRUE(troop.Animation().Playing()) << "frame " << frame;
  }
  troop.UpdateFrame();
  EXPECT_FALSE(troop.Animation().Playing());
  // Comparing the whole list also shows that the sound did not repeat over the twenty frames.
  EXPECT_EQ(systemSounds, std::vector<int>{TKesSystem::EnemyAttackSound});
}

TEST_F(MonsterTest, AnAnimationFlashesShakesAndSoundsOnItsTargetOnly) {
  Enemy(1);
  Troop(1, {1, 1});
  troop.SetUpTroop(1);
  TKesAnimationItem& animation = db.Animations.GetOrCreate(3);
  animation.Frames.SetCount(3);
  TKesAnimationTimingItem& timing = animation.Timings.Append();
  // Timings count frames from 1, so this is frame 1 in the count from 0 used below. Each frame
  // lasts two counter steps and the frame shown is the counter divided by 2, so the timing covers
  // counters 2 and 3.
  timing.Frame = 2;
  timing.FlashScope = 1;
  timing.FlashRed = 31, timing.FlashGreen = 0, timing.FlashBlue = 0, timing.FlashStrength = 12;
  // A value of 1 shakes the target, and 2, set further down, shakes the screen.
  timing.Shake = 1;
  timing.Sound.Name = "Slash";
  std::vector<std::pair<int32_t, int32_t>> screenShakes;
  Kes().shakeScreen = [&](int32_t power, int32_t, int32_t frames) { screenShakes.emplace_back(power, frames); };

  troop.PlayEnemyAnimation(3, 1, 1);
  EXPECT_TRUE(troop.Animation().Renderer().Mirrored());
  troop.UpdateFrame();  // counter 1: frame 0
  troop.UpdateFrame();  // counter 2: frame 1, the timing's first frame
  EXPECT_EQ(troop.EnemyAt(1).FlashRed, 31);
  EXPECT_EQ(troop.EnemyAt(1).FlashGreen, 0);
  EXPECT_GT(troop.EnemyAt(1).FlashStrength, 0);
  EXPECT_EQ(troop.EnemyAt(1).ShakeFrames, 30);
  EXPECT_DOUBLE_EQ(troop.EnemyAt(0).FlashStrength, 0);
  EXPECT_EQ(troop.EnemyAt(0).ShakeFrames, 0);
  EXPECT_TRUE(sounds.empty()) << "sounds wait for an odd counter";
  troop.UpdateFrame();  // counter 3: frame 1 again
  EXPECT_EQ(sounds, std::vector<std::string>{"Slash"});
  troop.UpdateFrame();
  troop.UpdateFrame();
  EXPECT_TRUE(troop.Animation().Playing());
  troop.UpdateFrame();  // counter 6 = twice the frames
  EXPECT_FALSE(troop.Animation().Playing());
  // The hook was in place for the whole run, so an empty list shows that shaking a target leaves
  // the screen still.
  EXPECT_TRUE(screenShakes.empty());

  // Changing the timing in place is enough, because the next play uses the same record.
  timing.Shake = 2;
  troop.PlayEnemyAnimation(3, 0, TKesgBattleAnimation::EverySideMember);
  troop.EnemyAt(0).ShakeFrames = 0;
  troop.UpdateFrame();
  troop.UpdateFrame();
  // Two updates reach the timing's first counter, and one single call is expected there even
  // though every enemy is a target.
  EXPECT_EQ(screenShakes, (std::vector<std::pair<int32_t, int32_t>>{{3, 30}}));
  EXPECT_GT(troop.EnemyAt(0).FlashStrength, 0) << "every enemy is a target";
  EXPECT_THROW(troop.PlayEnemyAnimation(4, 0, 0), EKesMissingData);
}

}  // namespace
