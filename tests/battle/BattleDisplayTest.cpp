#include "battle/BattleDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/LD_Database.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "game/Startup.h"
#include "gfx/CobaltBitmap.h"
#include "gfx/CobaltBoard.h"
#include "gfx/CobaltImage.h"
#include "gfx/CobaltTrig.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "world/LGD_Screen.h"
#include "world/LGD_System.h"
#include "../gfx/ImageTestSupport.h"
#include "../gfx/TestSkin.h"

namespace {

using Display = TKesBattleDisplay;
constexpr int32_t kSword = 1;

class BattleDisplayTest : public ::testing::Test {
 protected:
  BattleDisplayTest() {
    Kes().database = &db;
    Kes().partyInfo = &party;
    Kes().player = &heroes;
    Kes().monsters = &troop;
    Kes().sceneId = [] { return static_cast<int>(sceneBattle); };
    kes::SeedRandom(5);
    db.Conditions.GetOrCreate(TKesgUnitItem::kDeath);
    for (int32_t id = 1; id <= 2; ++id) {
      TKesPlayerItem& hero = db.Actors.GetOrCreate(id);
      for (int level = 1; level <= 99; ++level)
        for (int k = 0; k < 6; ++k) hero.SetStat(k, level, 50);
    }
    TKesItemItem& sword = db.Items.GetOrCreate(kSword);
    sword.Type = TKesItemItem::Weapon;
    heroes.Reset();
    party.AddMember(1);
    party.AddMember(2);
    for (int32_t id = 1; id <= 3; ++id) {
      TKesMonsterItem& enemy = db.Enemies.GetOrCreate(id);
      enemy.MaxHp = 50;
    }
    TKesMonGroupItem& group = db.Troops.GetOrCreate(1);
    for (int32_t id = 1; id <= 3; ++id) group.Members.Append().MonsterId = id;
    troop.SetUpTroop(1);
  }

  TKesgPlayerItem& Hero(int position) { return *party.MemberAt(position); }
  TKesgMonsterItem& Foe(int position) { return troop.EnemyAt(position); }

  // The sword with `movement` for hero 1, in hand, and the hero readied for battle at (200, 100)
  // facing left.
  TKesgPlayerItem& ArmedHero(int32_t movement) {
    db.Items.ById(kSword).ActorAnimations.GetOrCreate(1).Movement = movement;
    TKesgPlayerItem& hero = Hero(0);
    hero.SetEquipmentRaw(TKesgPlayerItem::SlotWeapon, kSword);
    hero.InitBattleDisplay();
    hero.X = hero.HomeX = 200;
    hero.Y = hero.HomeY = 100;
    hero.Facing = 0;
    hero.Action.Kind = TKesgUnitActItem::Basic;
    hero.Action.BasicType = TKesgUnitActItem::Attack;
    return hero;
  }

  // One battle frame as the scene runs it; returns the frames run until `done` held, or -1.
  template <class Done>
  int RunUntil(Done&& done, int limit = 200) {
    for (int frame = 0; frame < limit; ++frame) {
      if (done()) return frame;
      heroes.UpdateBattleFrame();
      troop.UpdateFrame();
      display.UpdateFrame(false);
    }
    return -1;
  }

  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesgPartyInfo party;
  TKesgPlayer heroes;
  TKesgMonster troop;
  Display display;
};

// A sheet of w x h in palette index 1, with its left `leftWidth` columns in index 2.
void PaintPicture(TCobaltSheet& sheet, int w, int h, int leftWidth) {
  sheet.SetAutoSize(false);
  sheet.SetSize(w, h);
  sheet.FillArea(sheet.BoundsRect(), 1);
  sheet.FillArea(TRect::XYWH(0, 0, leftWidth, h), 2);
  sheet.SetPaletteEntry(1, 255, 0, 0);
  sheet.SetPaletteEntry(2, 0, 0, 255);
  sheet.UpdateColorTable();
}

constexpr uint16_t kRed = 31 << 11, kBlue = 31, kBlack = 0;

// ---------------------------------------------------------------------------- backdrop

TEST_F(BattleDisplayTest, BackdropFollowsTheShakeAndTheFlashIsLaidOverAll) {
  const auto folder = image_test::ScratchDir("backdrop");
  std::filesystem::create_directories(folder / "Backdrop");
  TCobaltBitmap picture;
  picture.SetFormat(8, 320, 240);
  picture.palette[0] = {0, 0, 255, 0};
  picture.palette[1] = {255, 0, 0, 0};
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) picture.Row(y)[x] = x >= 50 && x < 60 && y >= 60 && y < 70 ? 1 : 0;
  cobalt_image::WriteFileBytes((folder / "Backdrop" / "Field.png").string(), cobalt_image::WritePng(picture));
  kes::Startup().programFolder = folder.string() + "/";
  TKesgScreen screen;
  Kes().screen = &screen;
  screen.ShakeX = 3;
  display.LoadBackdrop("Field", 0);
  TCobaltBoard board;
  board.SetSize(320, 240);

  display.Draw(board);
  EXPECT_EQ(board.Row(60)[53], kRed);
  EXPECT_EQ(board.Row(69)[62], kRed);
  EXPECT_EQ(board.Row(60)[52], kBlue);
  EXPECT_EQ(board.Row(60)[63], kBlue);
  EXPECT_EQ(board.Row(10)[2], kBlack) << "the shake uncovers the left edge";

  screen.FlashRed = screen.FlashGreen = screen.FlashBlue = 31;
  screen.FlashLevel = 16;
  display.Draw(board);
  EXPECT_EQ(board.Row(10)[10], Pack565(15, 31, 31)) << "half way from blue to white, once";
  EXPECT_EQ(board.Row(10)[2], Pack565(15, 31, 15));

  // Missing pictures, as a picture or as a terrain's two layers, leave the backdrop black.
  screen.FlashLevel = 0;
  TKesGroundItem& terrain = db.Terrain.GetOrCreate(4);
  terrain.BackdropKind = 1;
  terrain.Layer1Picture = "Nowhere";
  terrain.Layer2Used = true;
  terrain.Layer2Picture = "Nowhere";
  for (const auto& [name, terrainId] : {std::pair<std::string, int32_t>{"Nowhere", 0}, {"Field", 4}}) {
    display.LoadBackdrop(name, terrainId);
    display.UpdateFrame(false);
    display.Draw(board);
    EXPECT_EQ(board.Row(60)[53], kBlack) << name;
  }
  std::filesystem::remove_all(folder);
}

// ---------------------------------------------------------------------------- drawing order

TEST_F(BattleDisplayTest, DrawingOrderSortsByGroundLineWithTheHigherIdFirstOnTies) {
  for (int k = 0; k < 3; ++k) Foe(k).Picture().SetSize(40, 30);
  // Keys: enemies Y + 15, heroes Y + 24.
  Foe(0).Y = 100, Foe(2).Y = 100, Hero(1).Y = 91;  // all 115: ids 3, 2, 1 in that order
  Foe(1).Y = 10;                                    // 25, but fading after self-destruction: 1025
  Foe(1).FadeTimer = 5;
  Hero(0).Y = 0;  // 24
  EXPECT_EQ(display.DrawingOrder(), (std::vector<TKesgUnitItem*>{&Hero(0), &Foe(2), &Hero(1), &Foe(0), &Foe(1)}));

  // A dead enemy drops out of the order unless it is still collapsing.
  Foe(0).Hp = 0;
  Foe(2).Hp = 0;
  Foe(2).CollapseTimer = 3;
  EXPECT_EQ(display.DrawingOrder(), (std::vector<TKesgUnitItem*>{&Hero(0), &Foe(2), &Hero(1), &Foe(1)}));
}

// ---------------------------------------------------------------------------- damage numbers

struct PopupCase {
  bool onEnemy;
  int32_t start;
  int framesUntilShown;
  int framesShown;
};

class DamageNumberTest : public BattleDisplayTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(DamageNumberTest, ShowsForItsWindowOfTheTimer) {
  const PopupCase c = GetParam();
  TKesgUnitItem& unit = c.onEnemy ? static_cast<TKesgUnitItem&>(Foe(0)) : Hero(0);
  unit.Popup.Timer = c.start;
  std::vector<bool> shown;
  for (int frame = 0; frame < 80; ++frame) {
    shown.push_back(Display::DamageNumberShown(unit));
    display.UpdateFrame(true);  // the timers run even while a battle event does
  }
  std::vector<bool> expected(80, false);
  for (int f = c.framesUntilShown; f < c.framesUntilShown + c.framesShown; ++f) expected[f] = true;
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(unit.Popup.Timer, 0);
}

INSTANTIATE_TEST_SUITE_P(Timers, DamageNumberTest,
                         ::testing::Values(PopupCase{false, 223, 24, 32},  // a text ("Miss")
                                           PopupCase{true, 223, 24, 32}, PopupCase{true, 131, 1, 32},
                                           PopupCase{false, 127, 0, 32}));

TEST_F(BattleDisplayTest, DamageNumberRisesAndFallsEightPixels) {
  std::vector<int> lifts;
  for (int32_t timer = 127; timer > 0; timer -= 4) {
    Hero(0).Popup.Timer = timer;
    lifts.push_back(Display::DamageNumberLift(Hero(0)));
  }
  EXPECT_EQ(lifts.front(), 0);
  EXPECT_EQ(*std::max_element(lifts.begin(), lifts.end()), 7) << "sin256(63) x 8, truncated";
  EXPECT_EQ(lifts.back(), 0);
}

// Heal amounts show in text colour 9, damage in colour 0: the number font's digits, tinted with the
// skin's swatch for any colour but 0.
TEST_F(BattleDisplayTest, HealNumbersAreTheDigitsTintedWithColourNineAndDamageNumbersArePlain) {
  const auto folder = image_test::ScratchDir("battle-skin");
  const auto system1 = folder / "System.png", system2 = folder / "System2.png";
  cobalt_image::WriteFileBytes(system1.string(), cobalt_image::WritePng(test_skin::SystemBitmap()));
  cobalt_image::WriteFileBytes(system2.string(), cobalt_image::WritePng(test_skin::System2Bitmap()));
  TKesgSystem system;
  system.Graphic().LoadSkin(system1.string(), system2.string(), "");
  Kes().system = &system;
  for (int k = 0; k < 3; ++k) Foe(k).Hp = 0;
  Hero(0).InitBattleDisplay();
  Hero(1).InitBattleDisplay();
  Hero(0).X = 100, Hero(0).Y = 50, Hero(0).Hp = 10;
  Hero(1).X = 100, Hero(1).Y = 150, Hero(1).Hp = 40;
  Hero(0).Heal(7);
  Hero(1).Damage(5, false);
  display.UpdateFrame(false);  // both timers at 127: shown, not yet lifted
  TCobaltBoard board;
  board.SetSize(320, 240);
  display.Draw(board);

  // A colour as the board shows it.
  const auto shown = [](TPaletteEntry colour) {
    TCobaltSheet sheet;
    sheet.SetPaletteEntry(1, colour.red, colour.green, colour.blue);
    sheet.UpdateColorTable();
    return sheet.ColorTable()[1];
  };
  const TPaletteEntry swatch9 = test_skin::SystemBitmap().palette[150 + 9];
  const TPaletteEntry seven = test_skin::System2Bitmap().palette[40 + 7];
  const TPaletteEntry five = test_skin::System2Bitmap().palette[40 + 5];
  // The digit's brightest channel scales the swatch's colour.
  const int light = std::max({seven.red, seven.green, seven.blue});
  const TPaletteEntry tinted{static_cast<uint8_t>(swatch9.red * light / 255),
                             static_cast<uint8_t>(swatch9.green * light / 255),
                             static_cast<uint8_t>(swatch9.blue * light / 255), 0};
  EXPECT_EQ(board.Row(50)[82], shown(tinted)) << "the heal's digit, 18 pixels left of the hero";
  EXPECT_EQ(board.Row(65)[89], shown(tinted));
  EXPECT_EQ(board.Row(50)[90], kBlack) << "one digit wide";
  EXPECT_EQ(board.Row(150)[82], shown(five)) << "the damage's digit as the font has it";
  Kes().system = nullptr;
  std::filesystem::remove_all(folder);
}

// ---------------------------------------------------------------------------- enemy looks

TEST_F(BattleDisplayTest, EnemyOpacityFollowsCollapseFadeAndTransparency) {
  TKesgMonsterItem& enemy = Foe(0);
  struct Case {
    bool transparent;
    int32_t collapse, fade;
    int opacity;
  };
  for (const Case& c : {Case{false, 0, 0, 255}, Case{false, 36, 0, 252}, Case{false, 0, 20, 240},
                        Case{true, 0, 0, 160}, Case{true, 36, 0, 252 * 160 / 255}, Case{false, 1, 0, 7}}) {
    db.Enemies.ById(1).Transparent = c.transparent;
    enemy.CollapseTimer = c.collapse;
    enemy.FadeTimer = c.fade;
    EXPECT_EQ(Display::EnemyOpacity(enemy), c.opacity) << c.transparent << " " << c.collapse << " " << c.fade;
  }
}

TEST_F(BattleDisplayTest, EnemyPictureIsDrawnCentredAndMirroredByFacing) {
  TKesgMonsterItem& enemy = Foe(0);
  PaintPicture(enemy.Picture(), 20, 10, 4);
  PaintPicture(enemy.MirroredPicture(), 20, 10, 4);
  enemy.MirroredPicture().MirrorHorizontal();
  enemy.X = 100, enemy.Y = 50;
  enemy.Facing = 0;
  Foe(1).Hp = Foe(2).Hp = 0;
  TCobaltBoard board;
  board.SetSize(320, 240);

  display.Draw(board);
  EXPECT_EQ(board.Row(45)[90], kBlue) << "top-left corner: the picture's left columns";
  EXPECT_EQ(board.Row(54)[109], kRed) << "bottom-right corner";
  EXPECT_EQ(board.Row(45)[89], kBlack);
  EXPECT_EQ(board.Row(44)[100], kBlack);
  EXPECT_EQ(board.Row(55)[100], kBlack);
  EXPECT_EQ(board.Row(50)[110], kBlack);

  enemy.Facing = 1;
  display.Draw(board);
  EXPECT_EQ(board.Row(45)[90], kRed);
  EXPECT_EQ(board.Row(54)[109], kBlue) << "facing right shows the mirrored picture";

  // Hidden on the second half of each blink period.
  enemy.BlinkTimer = 15;
  display.Draw(board);
  EXPECT_EQ(board.Row(50)[100], kBlack);
  enemy.BlinkTimer = 14;
  display.Draw(board);
  EXPECT_EQ(board.Row(50)[100], kRed);
}

// ---------------------------------------------------------------------------- actor motions

struct MoveCase {
  int32_t movement;
  int32_t outX, outY;  // where the strike happens
  int32_t facingOut;
  bool steps;  // stepping out takes frames
};

class ActorMotionTest : public BattleDisplayTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ActorMotionTest, StepOutStrikeAndStepBackEndAtHomeWithoutPictures) {
  const MoveCase c = GetParam();
  TKesgPlayerItem& hero = ArmedHero(c.movement);
  TKesgMonsterItem& enemy = Foe(0);
  enemy.Picture().SetSize(40, 30);
  enemy.X = 60, enemy.Y = 90;

  display.StepOut(hero, &enemy);
  int lowestY = hero.Y;
  const int outFrames = RunUntil([&] {
    lowestY = std::min(lowestY, hero.Y);
    return hero.Pose != Display::kStepOut;
  });
  EXPECT_EQ(outFrames, c.steps ? 13 : 0) << "25 timer units at 2 a frame";
  EXPECT_EQ(hero.Pose, Display::kRightHand);
  EXPECT_EQ(hero.X, c.outX);
  EXPECT_EQ(hero.Y, c.outY);
  EXPECT_EQ(hero.Facing, c.facingOut);
  EXPECT_EQ(lowestY, c.movement == 2 ? 100 - 15 : std::min(100, c.outY)) << "a jump peaks at trunc(sin256(61) x 16)";
  EXPECT_FALSE(display.MotionDone(hero));

  EXPECT_EQ(RunUntil([&] { return display.StrikeReached(hero); }), 30) << "three cells of speed 20";
  EXPECT_EQ(Display::BattlerCell(hero), 2);
  EXPECT_TRUE(display.MotionDone(hero));

  display.BeginStrike(hero);  // a second strike restarts the cells
  EXPECT_FALSE(display.StrikeReached(hero));
  EXPECT_EQ(RunUntil([&] { return display.StrikeReached(hero); }), 30);

  display.StepBack(hero);
  EXPECT_EQ(hero.Pose, Display::kStepBack);
  EXPECT_EQ(RunUntil([&] { return display.MotionDone(hero); }), 13);
  EXPECT_EQ(hero.X, 200);
  EXPECT_EQ(hero.Y, 100);
  EXPECT_EQ(hero.Facing, 0) << "back home the hero faces as before";
  EXPECT_EQ(hero.Pose, Display::kSettle);
  RunUntil([] { return false; }, 1);
  EXPECT_EQ(hero.Pose, Display::kStand);
}

INSTANTIATE_TEST_SUITE_P(Movements, ActorMotionTest,
                         ::testing::Values(MoveCase{0, 200, 100, 0, false}, MoveCase{1, 176, 100, 0, true},
                                           MoveCase{2, 176, 100, 0, true},
                                           // beside the enemy's right edge (60 + 20), standing on its
                                           // ground line (90 + 15)
                                           MoveCase{3, 104, 81, 0, true}));

TEST_F(BattleDisplayTest, AttackCellsRunOnceAndTheWeaponIsBehindTheHandThatIsBehind) {
  TKesgPlayerItem& hero = ArmedHero(0);
  TKesgBattlerGraphics& g = *hero.Graphics();
  // Cells 0, 1, 2 of the set's right- and left-hand poses in red, green, blue; the weapon in white.
  for (TCobaltSheet* pose : {&g.poses[1], &g.mirroredPoses[2]}) {
    for (int cell = 0; cell < 3; ++cell) pose->FillArea(TRect::XYWH(48 * cell, 0, 48, 48), static_cast<uint8_t>(cell + 1));
    pose->SetPaletteEntry(1, 255, 0, 0);
    pose->SetPaletteEntry(2, 0, 255, 0);
    pose->SetPaletteEntry(3, 0, 0, 255);
    pose->UpdateColorTable();
  }
  for (TCobaltSheet* weapon : {&g.weapons[0], &g.mirroredWeapons[0]}) {
    weapon->FillArea(weapon->BoundsRect(), 4);
    weapon->SetPaletteEntry(4, 255, 255, 255);
    weapon->UpdateColorTable();
  }
  for (int k = 0; k < 3; ++k) Foe(k).Hp = 0;
  TCobaltBoard board;
  board.SetSize(320, 240);
  constexpr uint16_t kGreen = 63 << 5, kWhite = 0xFFFF;

  display.StepOut(hero, nullptr);
  std::vector<uint16_t> centre;
  for (int frame = 0; frame < 40; frame += 10) {
    display.Draw(board);
    centre.push_back(board.Row(100)[200]);
    EXPECT_EQ(board.Row(70)[170], kWhite) << "the weapon's cell reaches past the body";
    EXPECT_EQ(board.Row(100)[175], kWhite);
    EXPECT_EQ(board.Row(100)[176], centre.back()) << "the body's cell starts 24 left of the centre";
    RunUntil([] { return false; }, 10);
  }
  EXPECT_EQ(centre, (std::vector<uint16_t>{kRed, kGreen, kBlue, kBlue})) << "the right hand of a hero facing left is behind";

  hero.Facing = 1;
  display.BeginStrike(hero);
  display.Draw(board);
  EXPECT_EQ(board.Row(100)[200], kWhite) << "facing right the right hand is in front";
}

// ---------------------------------------------------------------------------- missiles

// The sword turned ranged for hero 1, armed as ArmedHero does (standing at (200, 100), facing
// left); the three enemies stand at (30, 90), (100, 130) and (50, 80).
class MissileTest : public BattleDisplayTest {
 protected:
  TKesgPlayerItem& Archer(int32_t speed, int32_t path, int32_t targets, bool attacksAll) {
    TKesItemItem& bow = db.Items.ById(kSword);
    bow.MissilePath = path;
    bow.MissileTargets = targets;
    bow.AttacksAll = attacksAll;
    TKesCBADataItem& data = bow.ActorAnimations.GetOrCreate(1);
    data.Ranged = true;
    data.MissileSpeed = speed;
    const int xs[] = {30, 100, 50}, ys[] = {90, 130, 80};
    for (int k = 0; k < 3; ++k) Foe(k).X = xs[k], Foe(k).Y = ys[k];
    return ArmedHero(0);
  }
  std::vector<TKesgUnitItem*> Troop() { return {&Foe(0), &Foe(1), &Foe(2)}; }
  using Points = std::vector<std::pair<int, int>>;
};

TEST_F(MissileTest, FlightLastsFortyEightyOrOneHundredTwentyTimerStepsAndTheBlowLandsOnArrival) {
  for (const auto& [speed, frames] : {std::pair{0, 20}, {1, 40}, {2, 60}}) {
    TKesgPlayerItem& hero = Archer(speed, 0, 0, false);
    display.BeginStrike(hero, {&Foe(0)});
    EXPECT_EQ(RunUntil([&] { return !display.MissilePoints(hero).empty(); }), 30) << "after the three cells";
    EXPECT_EQ(RunUntil([&] { return display.StrikeReached(hero); }), frames) << speed;
    EXPECT_TRUE(display.MissilePoints(hero).empty()) << "gone when it arrives";
    EXPECT_EQ(Display::BattlerCell(hero), 2) << "the hero holds the last cell meanwhile";
  }
  // Without the ranged flag no missile flies.
  db.Items.ById(kSword).ActorAnimations.ById(1).Ranged = false;
  TKesgPlayerItem& hero = ArmedHero(0);
  display.BeginStrike(hero, {&Foe(0)});
  EXPECT_EQ(RunUntil([&] { return display.StrikeReached(hero); }), 30);
}

// Half way through each flight (20 of its 40 steps) a straight missile is half way to its end.
TEST_F(MissileTest, TargetsFollowTheWeaponWithCentreAndAtOnceOnlyForAttackAllWeapons) {
  const auto half = [](int x, int y) { return std::pair{200 + (x - 200) / 2, 100 + (y - 100) / 2}; };
  const auto first = half(30, 90), second = half(100, 130), third = half(50, 80), centre = half(60, 100);
  struct Case {
    int32_t targets;
    bool attacksAll;
    bool secondDown;
    std::vector<Points> flights;  // flown one after another
  };
  const Case cases[] = {
      {0, false, false, {{first}}},
      {1, false, false, {{first}}},  // the centre and ...
      {2, false, false, {{first}}},  // ... all at once need a weapon that attacks all
      {0, true, false, {{first}}},   // the first of the targets
      {1, true, false, {{centre}}},
      {2, true, false, {{first, second, third}}},
      {3, false, false, {{first}, {second}, {third}}},
      {3, true, true, {{first}, {third}}},  // a fallen enemy is passed over
      {2, true, true, {{first, third}}},
  };
  for (const Case& c : cases) {
    TKesgPlayerItem& hero = Archer(0, 0, c.targets, c.attacksAll);
    Foe(1).Hp = c.secondDown ? 0 : 50;
    std::vector<TKesgUnitItem*> aimed;
    for (TKesgUnitItem* foe : Troop())
      if (foe->IsAlive() && (c.attacksAll || foe == &Foe(0))) aimed.push_back(foe);
    display.BeginStrike(hero, aimed);
    RunUntil([] { return false; }, 30 + 10);
    std::vector<Points> seen;
    for (size_t k = 0; k < c.flights.size(); ++k) {
      seen.push_back(display.MissilePoints(hero));
      RunUntil([] { return false; }, 20);
    }
    EXPECT_EQ(seen, c.flights) << c.targets << " " << c.attacksAll << " " << c.secondDown;
    EXPECT_TRUE(display.StrikeReached(hero));
  }
}

TEST_F(MissileTest, AnArcRisesHalfTheDistanceAboveTheMidpointAndTheMissileFacesWithTheHero) {
  TKesgPlayerItem& hero = Archer(0, 1, 0, false);  // the units have no pictures: only the missile shows
  TKesgBattlerGraphics& g = *hero.Graphics();
  const std::pair<TCobaltSheet*, uint16_t> sheets[] = {{&g.missiles[0], kRed}, {&g.mirroredMissiles[0], kBlue}};
  for (const auto& [sheet, colour] : sheets) {
    sheet->FillArea(sheet->BoundsRect(), 1);
    sheet->SetPaletteEntry(1, colour == kRed ? 255 : 0, 0, colour == kBlue ? 255 : 0);
    sheet->UpdateColorTable();
  }
  display.BeginStrike(hero, {&Foe(0)});
  const auto at = [&](int frames) {
    RunUntil([] { return false; }, frames);
    return display.MissilePoints(hero);
  };
  EXPECT_EQ(at(30), (Points{{200, 100}})) << "it leaves from the hero";
  // Half way round: above the midpoint (115, 95) by half of hypot(170, 10).
  EXPECT_EQ(at(10), (Points{{115, 9}}));
  TCobaltBoard board;
  board.SetSize(320, 240);
  display.Draw(board);
  // A 64 x 64 cell centred on the point: columns 83 to 146, rows down to 40.
  EXPECT_EQ(board.Row(9)[115], kRed);
  EXPECT_EQ(board.Row(40)[83], kRed);
  EXPECT_EQ(board.Row(40)[146], kRed);
  EXPECT_EQ(board.Row(40)[82], kBlack);
  EXPECT_EQ(board.Row(40)[147], kBlack);
  EXPECT_EQ(board.Row(41)[115], kBlack);

  hero.Facing = 1;
  display.Draw(board);
  EXPECT_EQ(board.Row(9)[115], kBlue) << "facing right the mirrored picture";
}

TEST_F(BattleDisplayTest, MovingToAnEnemyBehindTurnsTheHeroAround) {
  TKesgPlayerItem& hero = ArmedHero(3);
  TKesgMonsterItem& enemy = Foe(0);
  enemy.Picture().SetSize(40, 30);
  enemy.X = 280, enemy.Y = 90;
  display.StepOut(hero, &enemy);
  RunUntil([&] { return hero.Pose != Display::kStepOut; });
  EXPECT_EQ(hero.X, 280 - 20 - 24);
  EXPECT_EQ(hero.Facing, 1);
  EXPECT_EQ(Display::BattlerPose(hero), 2) << "the right hand of a hero facing right is the set's left-hand pose";
}

TEST_F(BattleDisplayTest, SkillAndItemPosesRunTheirCourse) {
  TKesgPlayerItem& hero = ArmedHero(1);
  hero.Action.Kind = TKesgUnitActItem::Skill;
  display.StepOut(hero, nullptr);
  EXPECT_EQ(hero.Pose, Display::kSkill) << "a skill takes its pose where the hero stands";
  EXPECT_TRUE(display.MotionDone(hero));
  display.StepBack(hero);
  EXPECT_EQ(hero.Pose, Display::kReturn);
  EXPECT_EQ(RunUntil([&] { return display.MotionDone(hero); }), 13);

  display.SetPose(hero, Display::kItem);
  EXPECT_EQ(RunUntil([&] { return display.MotionDone(hero); }), 30) << "an item shows for 60 timer units";
}

TEST_F(BattleDisplayTest, MotionsWaitWhileABattleEventRuns) {
  TKesgPlayerItem& hero = ArmedHero(1);
  display.StepOut(hero, nullptr);
  for (int frame = 0; frame < 20; ++frame) {
    heroes.UpdateBattleFrame();
    display.UpdateFrame(true);
  }
  EXPECT_EQ(hero.X, 200);
  EXPECT_EQ(hero.Pose, Display::kStepOut);
  display.UpdateFrame(false);
  EXPECT_EQ(hero.X, 176);
}

}  // namespace
