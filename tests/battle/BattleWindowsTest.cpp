// The battle windows on the index-coded test skin: where each layout puts them, what the party
// status shows and in which colours, the gauges and bars drawn onto the board, the command and
// target lists, the message and condition lines, and the arrows and timers over the battlefield.
#include "battle/KesBattleWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "base/Assertion.h"
#include "data/LD_Database.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "gfx/GR_SystemGraphic.h"
#include "menu/MenuTestSupport.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "ui/WindowTestHost.h"

namespace {

using Kind = TKesBattleWindowKind;

class BattleWindows : public ::testing::Test {
 protected:
  // Registers the fixture's objects with the runtime, then writes the database records before the
  // heroes are reset and join the party. No troop is set up here; the tests that need enemies make
  // their own.
  BattleWindows() {
    Kes().database = &db;
    Kes().partyInfo = &party;
    Kes().player = &heroes;
    Kes().monsters = &troop;
    Kes().sceneId = [] { return static_cast<int>(sceneBattle); };
    host.scene = sceneBattle;
    db.Conditions.GetOrCreate(TKesgUnitItem::kDeath);
    TKesStatusItem& poison = db.Conditions.GetOrCreate(2);
    // Poison ranks above sleep, 60 against 55. The tests add the two in different orders to show
    // that priority decides and not the time of adding.
    poison.Name = "Poison", poison.Color = 7, poison.Priority = 60;
    TKesStatusItem& sleep = db.Conditions.GetOrCreate(3);
    sleep.Name = "Sleep", sleep.Color = 9, sleep.Priority = 55;
    const std::pair<int, const char*> words[] = {
        {TKesVocabulary::Fight, "Fight"},        {TKesVocabulary::AutoBattle, "Auto"},
        {TKesVocabulary::Escape, "Flee"},        {TKesVocabulary::RowCommand, "Row"},
        {TKesVocabulary::HitPointsShort, "H"},   {TKesVocabulary::SpellPointsShort, "S"},
        {TKesVocabulary::Normal, "Normal"}};
    for (const auto& [id, text] : words) db.Vocabulary.Set(id, text);
    const char* names[] = {"Alex", "Bea", "Cid", "Dot"};
    for (int32_t id = 1; id <= 4; ++id) {
      TKesPlayerItem& record = db.Actors.GetOrCreate(id);
      record.Name = names[id - 1];
      for (int level = 1; level <= 99; ++level) {
        // Maximum HP is 100 and maximum SP 40 at every level, which puts the quarter marks at 25
        // and 10.
        record.SetStat(0, level, 100), record.SetStat(1, level, 40);
        for (int k = 2; k < 6; ++k) record.SetStat(k, level, 20);
      }
    }
    heroes.Reset();
    for (int32_t id = 1; id <= 4; ++id) party.AddMember(id);
    // The size of the whole screen, so window positions can be used directly as board coordinates.
    board.SetSize(320, 240);
  }

  // Takes the position in the party, counted from 0, and not the hero's id: Hero(0) is Alex, whose
  // id is 1.
  TKesgPlayerItem& Hero(int position) { return *party.MemberAt(position); }
  testing::AssertionResult Shows(TKesWindow& w, int x, int y, std::string_view text, int color = 0) {
    return menu_test::ShowsText(w, host.graphic, x, y, text, color);
  }
  // The colour a skin drawing leaves at (x, y) when drawn alone on a blank board.
  template <class F>
  uint16_t Reference(F draw, int x, int y) {
    // A new board for each call, so nothing drawn earlier can colour the sample. Comparing with
    // the skin's own drawing saves the tests from fixed colour values.
    TCobaltBoard ref;
    ref.SetSize(320, 240);
    draw(ref);
    return ref.Row(y)[x];
  }

  TKesRuntimeScope runtime;
  window_test::Host host;
  TKesDatabase db;
  TKesgPartyInfo party;
  TKesgPlayer heroes;
  TKesgMonster troop;
  TCobaltBoard board;
};

TEST_F(BattleWindows, RectsFollowTheLayoutAndTheSmallWindowSetting) {
  const struct {
    Kind kind;
    int layout;
    TRect rect;
  } cases[] = {
      {Kind::Status, 0, TRect::XYWH(104, 160, 216, 80)},      {Kind::Status, 1, TRect::XYWH(76, 160, 244, 80)},
      {Kind::Status, 2, TRect::XYWH(76, 160, 244, 80)},       {Kind::PartyCommand, 1, TRect::XYWH(0, 160, 76, 80)},
      {Kind::PartyCommand, 2, TRect::XYWH(0, 160, 76, 80)},   {Kind::ActorCommand, 0, TRect::XYWH(28, 160, 76, 80)},
      {Kind::ActorCommand, 1, TRect::XYWH(244, 160, 76, 80)}, {Kind::ActorCommand, 2, TRect::XYWH(0, 80, 76, 80)},
      {Kind::EnemyTarget, 0, TRect::XYWH(0, 160, 104, 80)},   {Kind::Message, 0, TRect::XYWH(0, 0, 320, 32)},
      {Kind::Message, 2, TRect::XYWH(0, 0, 320, 32)},         {Kind::ConditionLine, 1, TRect::XYWH(0, 0, 320, 32)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << ", layout " << c.layout);
    // The table holds the rectangles for normal windows. In layout 0 the status starts at 104 and
    // is 216 wide, which reaches the right edge at 320.
    EXPECT_EQ(BattleWindowRect(c.kind, c.layout, false), c.rect);
    const TRect small = BattleWindowRect(c.kind, c.layout, true);
    // Small windows move only the top edge, by 12 pixels. A window from 160 to 240 then starts at
    // 172 and is 68 high instead of 80.
    EXPECT_EQ(small, (TRect{c.rect.left, c.rect.top + 12, c.rect.right, c.rect.bottom}));
  }
  // Outside layout 0 the target list is kept off the screen.
  for (int layout : {1, 2}) EXPECT_GE(BattleWindowRect(Kind::EnemyTarget, layout, false).left, 320);
}

TEST_F(BattleWindows, StatusRowsStandSixteenOrFifteenPixelsApart) {
  TKesBattleStatusWindow w{host};
  for (const bool small : {false, true}) {
    SCOPED_TRACE(small ? "small windows" : "normal windows");
    host.smallWindows = small;
    w.OpenStatus(0, small);
    // Indexed by `small`: normal rows start at 8 and stand 16 apart, small ones start at 2 and
    // stand 15 apart. These positions count from the window's corner, not from the screen's.
    const int tops[2][4] = {{8, 24, 40, 56}, {2, 17, 32, 47}};
    const char* names[] = {"Alex", "Bea", "Cid", "Dot"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(Shows(w, 8, tops[small][i], names[i]));
      EXPECT_TRUE(Shows(w, 84, tops[small][i], "Normal"));
      EXPECT_TRUE(Shows(w, 140, tops[small][i], " 100"));
    }
    EXPECT_EQ(w.Y(), small ? 172 : 160);
  }
}

TEST_F(BattleWindows, LayoutOneShowsLabelsMaximumAndSpellPoints) {
  TKesBattleStatusWindow w{host};
  // Both conditions are on the same hero, and the row has room for one name.
  Hero(1).AddCondition(2);
  Hero(1).AddCondition(3);
  w.OpenStatus(1, false);
  EXPECT_TRUE(Shows(w, 8, 8, "Alex"));
  EXPECT_TRUE(Shows(w, 84, 8, "Normal"));
  EXPECT_TRUE(Shows(w, 84, 24, "Poison", 7)) << "the condition of highest priority";
  EXPECT_TRUE(Shows(w, 140, 8, "H", 1));
  EXPECT_TRUE(Shows(w, 152, 8, " 100"));
  EXPECT_TRUE(Shows(w, 176, 8, "/ 100"));
  EXPECT_TRUE(Shows(w, 206, 8, "S", 1));
  EXPECT_TRUE(Shows(w, 218, 8, " 40"));
}

// At a quarter or less a number takes colour 4, and at zero colour 5. A quarter of 100 HP is 25,
// so 25 warns and 26 does not; for 40 SP the mark is 10. Hero(2) stands in the third row, at 8 + 2
// * 16 = 40.
TEST_F(BattleWindows, NumbersWarnAtAQuarterAndAtZero) {
  TKesBattleStatusWindow w{host};
  const struct {
    const char* what;
    int layout;
    int32_t hp, sp;
    int x;
    const char* text;
    int color;
  } cases[] = {
      {"no HP", 0, 0, 40, 140, "   0", 5},
      {"a quarter of the HP", 0, 25, 40, 140, "  25", 4},
      {"above a quarter", 0, 26, 40, 140, "  26", 0},
      {"no HP, layout 1", 1, 0, 40, 152, "   0", 5},
      {"a quarter of the HP, layout 1", 1, 25, 40, 152, "  25", 4},
      {"a quarter of the SP", 1, 100, 10, 218, " 10", 4},
      {"above a quarter of the SP", 1, 100, 11, 218, " 11", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Hero(2).Hp = c.hp, Hero(2).Sp = c.sp;
    // Opening draws the text at once. Waiting for the redraw in Update() would take eight frames.
    w.OpenStatus(c.layout, false);
    EXPECT_TRUE(Shows(w, c.x, 40, c.text, c.color));
  }
}

TEST_F(BattleWindows, StatusTextIsRedrawnEveryEightFrames) {
  TKesBattleStatusWindow w{host};
  w.OpenStatus(0, false);
  Hero(0).Hp = 77;
  // Seven updates leave the old number standing, and the eighth brings the new one. The first
  // drawing was done by OpenStatus(), before the HP changed.
  for (int frame = 1; frame < 8; ++frame) w.Update();
  EXPECT_TRUE(Shows(w, 140, 8, " 100"));
  w.Update();
  EXPECT_TRUE(Shows(w, 140, 8, "  77"));
}

TEST_F(BattleWindows, TheTimeGaugeGrowsWithTheUnitsGauge) {
  TKesBattleStatusWindow w{host};
  w.OpenStatus(0, false);
  // The bar begins 176 pixels into the window. The row sampled is 8 pixels below the top of the
  // first text row.
  const int left = w.X() + 176, y = w.Y() + 8 + 8;
  Hero(0).AtbGauge = 0;
  w.Draw(board);
  // Taken with the gauge at 0 and used as the colour of an unfilled column for all 25 columns
  // counted below.
  const uint16_t empty = board.Row(y)[left];
  const struct {
    int32_t gauge;
    // One column stands for 300000 / 25 = 12000 units, rounded down: 11999 fills none, 120000
    // fills 10 and 299999 fills 24.
    int filled;
  } cases[] = {{0, 0}, {11999, 0}, {120000, 10}, {299999, 24}, {300000, 25}};
  uint16_t partial = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gauge);
    Hero(0).AtbGauge = c.gauge;
    // Only Draw() is called between the cases, so the gauge has to be read at each drawing and
    // cannot wait for the text's eight frames.
    w.Draw(board);
    int filled = 0;
    for (int x = left; x < left + 25; ++x) filled += board.Row(y)[x] != empty;
    EXPECT_EQ(filled, c.filled);
    // Keeps the colour of a nearly full bar for the next case. The row with 24 columns must
    // therefore stay ahead of the one with 25.
    if (c.filled == 24) partial = board.Row(y)[left];
    if (c.filled == 25) {
      EXPECT_NE(board.Row(y)[left], partial) << "a full gauge uses the full piece";
    }
  }
}

TEST_F(BattleWindows, LayoutOneGaugeLiesUnderTheTextOnlyWithTranslucentWindows) {
  TKesBattleStatusWindow w{host};
  for (TKesgPlayerItem* actor : {&Hero(0), &Hero(1), &Hero(2), &Hero(3)}) actor->AtbGauge = TKesgUnitItem::kFullGauge;
  // Two pixels into the bar, above where the SP text starts.
  const int x = 76 + 214, y = 160 + 8;
  const uint16_t solid = Reference([&](TCobaltBoard& b) { host.graphic.DrawGauge(b, 76 + 212, 160 + 8, 2, 25); }, x, y);

  // The setting is changed before OpenStatus() here and again further down, so each half of the
  // test opens the window under its own setting.
  host.translucentWindows = true;
  w.OpenStatus(1, false);
  w.Draw(board);
  EXPECT_EQ(board.Row(y)[x], solid);
  // An ink pixel of the SP number over the bar keeps the text's colour.
  int inkX = -1, inkY = -1;
  // Looks for the first inked pixel within the SP number, columns 218 to 235 of the first row. A
  // sheet pixel of 0 is blank, and the coordinates carry over to the board by adding the window's
  // corner at 76, 160.
  for (int ty = 8; ty < 24 && inkX < 0; ++ty)
    for (int tx = 218; tx < 236 && inkX < 0; ++tx)
      if (w.ContentsSheet().Row(ty)[tx] != 0) inkX = tx, inkY = ty;
  ASSERT_GE(inkX, 0);
  EXPECT_NE(board.Row(160 + inkY)[76 + inkX], Reference([&](TCobaltBoard& b) { host.graphic.DrawGauge(b, 76 + 212, 160 + 8, 2, 25); }, 76 + inkX, 160 + inkY));

  host.translucentWindows = false;
  w.OpenStatus(1, false);
  // Without this the gauge left from the translucent drawing would still be on the board.
  board.Clear();
  w.Draw(board);
  EXPECT_NE(board.Row(y)[x], solid) << "over the window the gauge is see-through";
  // Naming the class in the call bypasses the virtual Draw() and paints the window without its
  // gauge. A pixel that differs from this one must have come from the gauge.
  EXPECT_NE(board.Row(y)[x], Reference([&](TCobaltBoard& b) { TKesWindow& base = w; base.TKesWindow::Draw(b); }, x, y))
      << "but it is drawn";
}

TEST_F(BattleWindows, LayoutTwoColumnsRightAlignTheirNumbers) {
  TKesBattleStatusWindow w{host};
  const struct {
    // The HP are written straight into the hero and may pass the maximum of 100, which is how four
    // digits are reached.
    int32_t hp;
    // Digits are 8 pixels wide and end at offset 72: four digits start at 40, three at 48, two at
    // 56 and one at 64.
    int firstDigit, lastDigit, offset;
  } cases[] = {{1234, 1, 4, 40}, {567, 5, 7, 48}, {89, 8, 9, 56}, {3, 3, 3, 64}};
  // Samples 4 pixels into the digit's cell. The checks below add the same 4 to each cell's start,
  // so the last digit, at 64, is sampled at 68.
  auto digit = [&](int d) { return Reference([&](TCobaltBoard& b) { host.graphic.DrawNumber(b, 0, 0, d); }, 4, 8); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hp);
    Hero(1).Hp = c.hp;
    w.OpenStatus(2, false);
    board.Clear();
    w.Draw(board);
    const int left = w.X() + 80, y = w.Y() + 8 + 8;
    EXPECT_EQ(board.Row(y)[left + c.offset + 4], digit(c.firstDigit));
    EXPECT_EQ(board.Row(y)[left + 68], digit(c.lastDigit));
    // The cell before the first digit must not show that digit, so a number drawn one place too
    // far left is noticed.
    EXPECT_NE(board.Row(y)[left + c.offset - 4], digit(c.firstDigit));
  }
  // The SP number sits on the second bar's row, the time gauge below it has none.
  Hero(1).Sp = 7;
  // The window is not reopened, so the new SP can only appear if the numbers are read at each
  // drawing.
  w.Draw(board);
  EXPECT_EQ(board.Row(w.Y() + 24 + 8)[w.X() + 80 + 68], digit(7));
}

TEST_F(BattleWindows, LayoutTwoBarsShowTheShareOfHpAndSp) {
  TKesBattleStatusWindow w{host};
  TKesgPlayerItem& hero = Hero(0);
  // 50 * 25 / 100 is 12.5 and is rounded down to 12.
  hero.Hp = 50;   // 12 of 25 steps
  hero.Sp = 40;   // full
  w.OpenStatus(2, false);
  w.Draw(board);
  const int bar = w.X() + 40, hpY = w.Y() + 8 + 1, spY = w.Y() + 24 + 1;
  auto piece = [&](int row, int fill, int at, int y0) {
    // The gauge is drawn one pixel above the sampled row, because hpY and spY lie one pixel below
    // the top of their bars.
    return Reference([&](TCobaltBoard& b) { host.graphic.DrawGauge(b, bar, y0 - 1, row, fill); }, at, y0);
  };
  // Steps count from 0, so a fill of 12 covers bar + 0 to bar + 11.
  EXPECT_EQ(board.Row(hpY)[bar + 11], piece(0, 12, bar + 11, hpY));
  EXPECT_EQ(board.Row(hpY)[bar + 12], piece(0, 0, bar + 12, hpY)) << "the 13th step is empty";
  EXPECT_EQ(board.Row(spY)[bar + 1], piece(1, 25, bar + 1, spY));
}

TEST_F(BattleWindows, TheCursorGoesToReadyMembersAndTheirFlashPulses) {
  TKesBattleStatusWindow w{host};
  // Only a member with a full gauge can be chosen. With positions 0 and 2 ready, left and right
  // have just these two to move between.
  Hero(0).AtbGauge = Hero(2).AtbGauge = TKesgUnitItem::kFullGauge;
  w.OpenStatus(1, false);
  w.SetCursorActive(true);
  auto press = [&](TKesWindowKey key) {
    // The key is held for a single update and then released, so each call makes at most one move.
    host.keys = {key};
    w.Update();
    host.keys.clear();
    return w.Index();
  };
  EXPECT_EQ(press(TKesWindowKey::Right), 2) << "member 1 is not ready";
  EXPECT_EQ(press(TKesWindowKey::Right), 0) << "round to the first";
  EXPECT_EQ(press(TKesWindowKey::Left), 2);
  EXPECT_EQ(press(TKesWindowKey::Down), 2) << "up and down do nothing";

  auto flashed = [&](int position) {
    TKesgPlayerItem& h = Hero(position);
    const bool white = h.FlashFrames == 16 && h.FlashStrength == 24 && h.FlashRed == 31 && h.FlashGreen == 31 &&
                       h.FlashBlue == 31;
    // Clearing the flash after reading it lets the next call tell a new flash from the one already
    // seen.
    h.FlashFrames = 0, h.FlashStrength = 0, h.FlashRed = h.FlashGreen = h.FlashBlue = 0;
    return white;
  };
  w.PulseSelected();
  EXPECT_TRUE(flashed(2));
  // The first pulse flashes at once, the next 29 do not, and the one after them does.
  for (int frame = 1; frame < 30; ++frame) {
    w.PulseSelected();
    ASSERT_FALSE(flashed(2)) << "frame " << frame;
  }
  w.PulseSelected();
  EXPECT_TRUE(flashed(2)) << "again after 30 frames";
  // Puts the count in the middle of its 30 frames. The flash that follows the move can then only
  // come from the change of member.
  w.PulseSelected();
  press(TKesWindowKey::Right);
  w.PulseSelected();
  EXPECT_TRUE(flashed(0)) << "at once when the cursor moves";
  EXPECT_FALSE(flashed(2));
}

TEST_F(BattleWindows, PartyCommandGreysEscapeUnlessPossible) {
  TKesPartyCommandWindow w{host};
  for (const bool possible : {true, false}) {
    SCOPED_TRACE(possible);
    w.OpenCommands(1, false, possible);
    EXPECT_EQ(w.ItemCount(), 3);
    EXPECT_EQ(w.X(), 0);
    EXPECT_TRUE(Shows(w, 8, 8, "Fight"));
    EXPECT_TRUE(Shows(w, 8, 24, "Auto"));
    // When escape is impossible the entry stays in the list and is drawn in colour 3, so the
    // positions of the commands do not shift.
    EXPECT_TRUE(Shows(w, 8, 40, "Flee", possible ? 0 : 3));
  }
}

TEST_F(BattleWindows, ActorCommandsEndWithTheRowCommand) {
  db.Battle.SetCommandCount(3);
  const std::tuple<int32_t, const char*, int32_t> commands[] = {
      {1, "Attack", TKesBattleCMDItem::Attack}, {2, "Run", TKesBattleCMDItem::Escape}, {3, "Magic", TKesBattleCMDItem::Skill}};
  for (const auto& [id, name, type] : commands) {
    TKesBattleCMDItem& c = *db.Battle.Commands.Find(id);
    c.Name = name, c.Type = type;
  }
  // The hero's own order, not that of the database. The zeros are empty places and add no entry,
  // so three commands and the row command make four.
  db.Actors.Find(1)->BattleCommands = {3, 2, 1, 0, 0, 0, 0};
  TKesActorCommandWindow w{host};
  for (const bool possible : {true, false}) {
    SCOPED_TRACE(possible);
    w.OpenCommands(2, false, Hero(0), possible);
    EXPECT_EQ(w.ItemCount(), 4);
    EXPECT_EQ(w.Y(), 80);
    EXPECT_TRUE(Shows(w, 8, 8, "Magic"));
    // The grey follows the type Escape and not the position: here the command stands second and is
    // called "Run".
    EXPECT_TRUE(Shows(w, 8, 24, "Run", possible ? 0 : 3));
    EXPECT_TRUE(Shows(w, 8, 40, "Attack"));
    EXPECT_TRUE(Shows(w, 8, 56, "Row"));
  }
  // The row command has no record and reports 0, so OnRowCommand() is what identifies it.
  const int32_t expected[] = {3, 2, 1, 0};
  for (int i = 0; i < 4; ++i) {
    w.SetIndex(i);
    EXPECT_EQ(w.CurrentCommand(), expected[i]);
    EXPECT_EQ(w.OnRowCommand(), i == 3);
  }
}

TEST_F(BattleWindows, TargetsAreTheVisibleLivingEnemies) {
  for (int32_t id = 1; id <= 4; ++id) {
    TKesMonsterItem& enemy = db.Enemies.GetOrCreate(id);
    enemy.Name = "Foe" + std::to_string(id);
    enemy.MaxHp = 50;
  }
  TKesMonGroupItem& group = db.Troops.GetOrCreate(1);
  for (int32_t id = 1; id <= 4; ++id) {
    TKesMonGroupMonsterItem& m = group.Members.Append();
    m.MonsterId = id, m.X = 60 * id, m.Y = 100;
    // The second enemy is hidden, and the third is killed after the setup. That leaves troop
    // positions 0 and 3.
    m.Hidden = id == 2;
  }
  troop.SetUpTroop(1);
  troop.EnemyAt(2).Hp = 0;

  TKesEnemyTargetWindow w{host};
  w.OpenTargets(0, false);
  // The list holds troop positions and not list rows or enemy ids: the second row is Foe4 at
  // position 3.
  EXPECT_EQ(w.Enemies(), (std::vector<int>{0, 3}));
  EXPECT_TRUE(Shows(w, 8, 8, "Foe1"));
  EXPECT_TRUE(Shows(w, 8, 24, "Foe4"));
  EXPECT_TRUE(Shows(w, 8, 40, "    ")) << "nothing for the dead and the hidden";

  // Chooses Foe4. When Foe1 falls its row moves from 1 to 0, and the cursor has to follow the
  // enemy and not keep the row number.
  w.SetIndex(1);
  troop.EnemyAt(0).Hp = 0;
  w.Refresh();
  EXPECT_EQ(w.Enemies(), (std::vector<int>{3}));
  EXPECT_EQ(w.CurrentEnemy(), 3) << "the cursor stays on its enemy";
  troop.EnemyAt(3).Hp = 0;
  w.Refresh();
  // With nobody left to aim at, the result is -1, so a caller must check it before using it as a
  // troop position.
  EXPECT_EQ(w.CurrentEnemy(), -1);

  w.OpenTargets(1, false);
  EXPECT_GE(w.X(), 320);
}

TEST_F(BattleWindows, MessageLinesAreZeroToThree) {
  TKesBattleMessageWindow w{host};
  w.OpenMessages(false);
  w.SetLine(0, "Slimes appear!");
  w.SetLine(3, "Last");
  EXPECT_TRUE(Shows(w, 8, 8, "Slimes appear!"));
  EXPECT_EQ(w.Line(3), "Last");
  // A line number outside 0 to 3 is a programming error and raises an assertion; it is neither
  // ignored nor clipped.
  EXPECT_THROW(w.SetLine(4, "x"), EAssertionFailed);
  EXPECT_THROW(w.SetLine(-1, "x"), EAssertionFailed);
  w.ClearLines();
  // Checks the drawn pixels as well as the stored text: clearing has to wipe the window too.
  EXPECT_TRUE(Shows(w, 8, 8, "              "));
  EXPECT_EQ(w.Line(3), "");
}

TEST_F(BattleWindows, ConditionLineShowsOnlyForAnEnemyWithConditions) {
  db.Enemies.GetOrCreate(1).Name = "Foe";
  // This enemy belongs to no troop. The window takes the unit it is given and needs no position.
  TKesgMonsterItem enemy(1);
  enemy.LoadEnemy(1);
  TKesConditionLineWindow w{host};
  w.ShowFor(&enemy, false);
  EXPECT_FALSE(w.Exists());
  // Sleep is added first, yet Poison is shown first, since the names follow the priority.
  enemy.AddCondition(3);
  enemy.AddCondition(2);
  w.ShowFor(&enemy, false);
  ASSERT_TRUE(w.Exists());
  EXPECT_TRUE(Shows(w, 8, 8, "Poison", 7));
  EXPECT_TRUE(Shows(w, 62, 8, "Sleep", 9));
  w.ShowFor(nullptr, false);
  EXPECT_FALSE(w.Exists());
}

TEST_F(BattleWindows, ArrowsMarkTheirUnitAndTimersRunningInBattleShow) {
  TKesgPlayerItem& hero = Hero(0);
  hero.X = 200, hero.Y = 120;
  db.Enemies.GetOrCreate(1);
  TKesgMonsterItem enemy(1);
  enemy.LoadEnemy(1);
  // The arrow beside an enemy stands half the picture's width to the right of its centre: 80 + 64
  // / 2 = 112. The picture therefore needs a size before the arrow is drawn.
  enemy.Picture().SetSize(64, 32);
  enemy.X = 80, enemy.Y = 90;
  const uint16_t icon = Reference([&](TCobaltBoard& b) { host.graphic.DrawBattleIcon(b, 0, 0, 0); }, 0, 0);
  const struct {
    const char* what;
    std::function<void()> draw;
    int x, y;
  } arrows[] = {
      {"above the member", [&] { DrawMemberArrow(board, host.graphic, hero, 0); }, 200, 80},
      {"beside the enemy", [&] { DrawTargetArrow(board, host.graphic, enemy, 0); }, 112, 90},
      {"before the actor", [&] { DrawTargetArrow(board, host.graphic, hero, 0); }, 176, 120},
  };
  for (const auto& a : arrows) {
    SCOPED_TRACE(a.what);
    board.Clear();
    a.draw();
    // The icon's first and last columns must be there, and the pixels just above and to the left
    // must be blank, which fixes its corner exactly.
    EXPECT_EQ(board.Row(a.y)[a.x], icon);
    EXPECT_EQ(board.Row(a.y)[a.x + 15], icon);
    EXPECT_EQ(board.Row(a.y - 1)[a.x], 0);
    EXPECT_EQ(board.Row(a.y)[a.x - 1], 0);
  }

  TKesgTimers& timers = party.Timers;
  timers.SetTimer(0, 90);
  timers.StartTimer(0, true, true);
  timers.SetTimer(1, 30);
  // The last argument says whether the timer runs in battle. This one does not, so it must leave
  // no trace on the board.
  timers.StartTimer(1, true, false);
  board.Clear();
  DrawBattleTimers(board, host.graphic);
  TCobaltBoard expected;
  expected.SetSize(320, 240);
  host.graphic.DrawTimer(expected, 4, 140, timers.timer1Frames);
  // The whole board is compared, so a second timer or a wrong position shows up wherever it was
  // drawn.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(board.Row(y)[x], expected.Row(y)[x]) << "at " << x << ", " << y;
}

}  // namespace
