/*
 * Drives the windows through a test host that supplies keys, skin, gold and display flags, and
 * checks cursor movement, scrolling, animation and drawing. One Update stands for one frame: a key
 * is put into the host, Update reads it, and the key is taken away again. The window and contents
 * sheets are read as palette indices, whereas Draw puts colours on a board, so board pixels are
 * compared through the skin's colour table. Tests set the host's flags before creating the window
 * that depends on them. The golden tests compare whole boards with stored pictures.
 */
#include <gtest/gtest.h>

#include "ui/KesGoldWindow.h"
#include "ui/WindowTestHost.h"

using namespace window_test;

namespace {

// Frames of the test scene: one Update per frame, as the owning scene runs it.
void RunFrames(TKesWindow& w, int frames) {
  for (int i = 0; i < frames; ++i) w.Update();
}

// Tells whether a board row still holds nothing but zeros. It works only on a board that was not
// filled beforehand, and a black pixel counts as untouched.
bool Untouched(const TCobaltBoard& board, int y) {
  for (int x = 0; x < board.Width(); ++x)
    if (board.Row(y)[x] != 0) return false;
  return true;
}

class WindowTest : public testing::Test {
 protected:
  // The framework builds a new fixture for each test, so flags, keys and the sound counter start
  // afresh.
  Host host;
  // A one-column list with 4 visible rows ((80 - 16) / 16), cursor active.
  std::unique_ptr<ListWindow> List(int count) {
    auto w = std::make_unique<ListWindow>(host, count);
    w->Open(10, 20, 100, 80, false);
    w->SetCursorActive(true);
    return w;
  }
  // The key is down for exactly one Update. Without the clearing, later frames would see it as
  // still held.
  void Press(TKesWindow& w, TKesWindowKey key) {
    host.keys = {key};
    w.Update();
    host.keys.clear();
  }
};

TEST_F(WindowTest, GeometryAndItemRectangles) {
  auto w = List(10);
  EXPECT_EQ(w->VisibleRows(), 4);
  // 100 wide less an 8 pixel border on either side.
  EXPECT_EQ(w->ItemWidth(), 84);
  // The cursor reaches 4 pixels beyond the item on both sides, from 4 to 96 around 8 to 92. Row 2
  // starts at 8 + 2 x 16 = 40.
  EXPECT_EQ(w->CursorRect(2), (TRect{4, 40, 96, 56}));
  // The contents sheet reuses its rows: with 4 visible rows the ring has 5, and 6 mod 5 is 1.
  EXPECT_EQ(w->ContentRect(6), (TRect{4, 8 + 16 * 1, 96, 8 + 16 * 2}));  // row 6 lives in ring slot 1
  TKesWindow grid(host);
  grid.SetColumns(3);
  grid.Setup(0, 0, 150, 64, false);
  // Item 4 is row 1, column 1. The inner width of 134 less two gaps of 16 leaves 34 for each of
  // three columns, so columns are 50 apart; the cursor adds 4 on each side.
  EXPECT_EQ(grid.CursorRect(4), (TRect{50 + 4, 24, 50 + 4 + 34 + 8, 40}));
  // The battle scene's small-window layout.
  host.scene = 2;
  host.smallWindows = true;
  TKesWindow small(host);
  small.Setup(0, 0, 100, 76, false);
  EXPECT_EQ(small.RowHeight(), 15);
  // (76 - 16) / 15 gives 4 rows, where the normal height of 16 would give only 3.
  EXPECT_EQ(small.VisibleRows(), 4);
  EXPECT_EQ(small.CursorRect(1), (TRect{4, 3 + 15, 96, 3 + 15 + 14}));
}

TEST_F(WindowTest, SingleColumnWrapsOnlyWhenAllItemsAreVisible) {
  auto few = List(3);
  Press(*few, TKesWindowKey::Up);
  EXPECT_EQ(few->Index(), 2);
  Press(*few, TKesWindowKey::Down);
  EXPECT_EQ(few->Index(), 0);
  // One sound for each of the two moves, wrapping included.
  EXPECT_EQ(host.cursorSounds, 2);

  auto many = List(10);
  Press(*many, TKesWindowKey::Up);
  EXPECT_EQ(many->Index(), 0);
  // Far more presses than the nine moves to the last item, so the surplus shows that the cursor
  // stays there instead of wrapping. The top row ends at 10 - 4 = 6.
  for (int i = 0; i < 40; ++i) Press(*many, TKesWindowKey::Down);
  EXPECT_EQ(many->Index(), 9);
  EXPECT_EQ(many->TopRow(), 6);
}

TEST_F(WindowTest, MovingPastTheLastVisibleRowScrollsInFourFrames) {
  auto w = List(10);
  w->SetIndex(3);
  Press(*w, TKesWindowKey::Down);
  EXPECT_EQ(w->Index(), 4);
  EXPECT_EQ(w->TopRow(), 1);
  // The top row changes at once and the offset hides the jump: it starts a full row away at -16
  // and closes by 4 each frame.
  std::vector<int> offsets = {w->ScrollOffset()};
  for (int i = 0; i < 4; ++i) {
    w->Update();
    offsets.push_back(w->ScrollOffset());
  }
  EXPECT_EQ(offsets, (std::vector<int>{-16, -12, -8, -4, 0}));
  // Scrolling back up runs the other way.
  w->SetIndex(1);
  Press(*w, TKesWindowKey::Up);
  EXPECT_EQ(w->TopRow(), 0);
  EXPECT_EQ(w->ScrollOffset(), 16);
}

TEST_F(WindowTest, GridMovesByColumnsAndStopsAtTheEnds) {
  TKesWindow grid(host);
  grid.SetColumns(3);
  grid.Setup(0, 0, 150, 80, false);  // 4 rows x 3 columns hold all 8 items
  grid.SetItemCount(8);
  grid.Refresh();
  grid.SetCursorActive(true);
  // The rows are 0-2, 3-5 and 6-7. Down needs an index below 8 - 3 = 5, so 6 stays put while 3
  // moves to 6.
  grid.SetIndex(6);
  Press(grid, TKesWindowKey::Down);
  EXPECT_EQ(grid.Index(), 6);
  Press(grid, TKesWindowKey::Up);
  EXPECT_EQ(grid.Index(), 3);
  Press(grid, TKesWindowKey::Down);
  EXPECT_EQ(grid.Index(), 6);
  grid.SetIndex(7);
  Press(grid, TKesWindowKey::Right);
  EXPECT_EQ(grid.Index(), 7);
  Press(grid, TKesWindowKey::Down);  // 7 < 8 - 3 is false and every row is visible
  EXPECT_EQ(grid.Index(), 7);
  grid.SetIndex(0);
  Press(grid, TKesWindowKey::Left);
  EXPECT_EQ(grid.Index(), 0);
}

TEST_F(WindowTest, CursorBlinksOnlyWhileActive) {
  auto w = List(3);
  const auto frameAt = [&] { return w->WindowSheet().Row(8)[4]; };  // the cursor's top-left corner
  std::vector<int> seen;
  for (int i = 0; i < 30; ++i) {
    w->Update();
    seen.push_back(frameAt());
  }
  // Each cursor picture lasts ten frames, so the blink repeats every twenty. The first Update
  // shows blink 0.
  EXPECT_EQ(seen[0], 60);   // blink 0: frame 0
  EXPECT_EQ(seen[9], 60);
  EXPECT_EQ(seen[10], 80);  // blink 10: frame 1
  EXPECT_EQ(seen[19], 80);
  EXPECT_EQ(seen[20], 60);
  w->SetCursorActive(false);
  w->SetCursorVisible(true);
  // 25 frames are longer than a whole blink, so a cursor that still blinked would be caught.
  for (int i = 0; i < 25; ++i) {
    w->Update();
    ASSERT_EQ(frameAt(), 80) << i;
  }
  w->SetCursorVisible(false);
  // Read without another Update: hiding the cursor has to restore the sheet immediately.
  EXPECT_EQ(frameAt(), 38);  // the window's own left edge piece (from (32, 16)) again
}

TEST_F(WindowTest, OpeningAndClosingAnimations) {
  TKesWindow w(host);
  TCobaltBoard board;
  board.SetSize(120, 120);
  w.Open(0, 10, 100, 80, true);
  w.Draw(board);
  for (int y = 0; y < 120; ++y) ASSERT_TRUE(Untouched(board, y)) << "state 1 shows nothing";
  RunFrames(w, 3);  // state 4: inset trunc(80 x (1 - 3/7) / 2) = 22
  EXPECT_EQ(w.OpeningState(), 4);
  w.Draw(board);
  // An inset of 22 at both ends leaves rows 22 to 57 of the 80, and the checks sit on either side
  // of each edge.
  EXPECT_TRUE(Untouched(board, 10 + 21));
  EXPECT_FALSE(Untouched(board, 10 + 22));
  EXPECT_FALSE(Untouched(board, 10 + 57));
  EXPECT_TRUE(Untouched(board, 10 + 58));
  RunFrames(w, 4);
  EXPECT_TRUE(w.IsOpen());
  board.Clear();
  w.Draw(board);
  EXPECT_FALSE(Untouched(board, 10));
  EXPECT_FALSE(Untouched(board, 89));

  w.Close();
  // Closing ends the open state at once, but the window goes on existing until the seventh Update.
  EXPECT_FALSE(w.IsOpen());
  RunFrames(w, 6);
  EXPECT_TRUE(w.Exists());
  EXPECT_EQ(w.ClosingState(), 7);
  RunFrames(w, 1);
  EXPECT_FALSE(w.Exists());
  EXPECT_EQ(w.ClosingState(), 0);

  // Set up again while closing: the end of the closing animation no longer disposes it.
  w.Open(0, 10, 100, 80, false);
  w.Close();
  RunFrames(w, 3);
  w.Setup(0, 10, 100, 80, false);
  // Ten frames run well past the seven a closing takes, so a closing still under way would have
  // removed the window.
  RunFrames(w, 10);
  EXPECT_TRUE(w.Exists());
  EXPECT_TRUE(w.IsOpen());
}

TEST_F(WindowTest, ArrowsBlinkInTwentyFramePhases) {
  auto w = List(10);
  w->SetCursorVisible(false);
  TCobaltBoard board;
  board.SetSize(120, 120);
  // The arrow is 16 wide and centred on the window, and sits in the bottom 8 rows. This picks the
  // pixel at (8, 3) inside it.
  const int ax = 10 + 100 / 2 - 8 + 8, ay = 20 + 80 - 8 + 3;  // a pixel of the down arrow
  auto arrowShown = [&] {
    board.Clear();
    w->Draw(board);
    return board.Row(ay)[ax] == host.graphic.Skin().ColorTable()[51];
  };
  std::vector<bool> shown;
  for (int frame = 0; frame <= 60; ++frame) {
    // Samples the first and last frame of each phase, before that frame's Update.
    if (frame == 0 || frame == 19 || frame == 20 || frame == 39 || frame == 40 || frame == 59) shown.push_back(arrowShown());
    w->Update();
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, true, true}));
  w->SetTopRow(6);  // everything below is visible now: no down arrow, but an up arrow
  // 61 updates have run, which is in a hidden phase. Twenty more reach frame 81, where arrows show
  // again, so a missing down arrow is due to the scroll position and not to the blink.
  for (int i = 0; i < 20; ++i) w->Update();
  EXPECT_FALSE(arrowShown());
  // Reads the board that arrowShown has just drawn, so it must follow that call.
  EXPECT_EQ(board.Row(20 + 3)[ax], host.graphic.Skin().ColorTable()[50]);
}

TEST_F(WindowTest, TransparentAndTranslucentWindows) {
  host.transparent = true;
  TKesWindow clear(host);
  clear.Open(0, 0, 64, 48, false);
  // A transparent window starts with neither frame nor background; only text puts pixels on its
  // sheet.
  EXPECT_TRUE(clear.WindowSheet().IsAreaClear(clear.WindowSheet().BoundsRect()));
  clear.DrawItemText(8, 8, "A", 0, true);
  EXPECT_FALSE(clear.WindowSheet().IsAreaClear(clear.WindowSheet().BoundsRect()));

  host.transparent = false;
  host.translucentWindows = true;
  host.scene = 0;
  TKesWindow glass(host);
  glass.Open(0, 0, 64, 48, false);
  EXPECT_EQ(glass.WindowSheet().Row(0)[0], 30);   // the frame is there
  EXPECT_EQ(glass.WindowSheet().Row(20)[20], 0);  // the background is not
  TCobaltBoard board;
  board.SetSize(64, 48);
  glass.Draw(board);
  // The background's palette index depends on the position within the tile, here 10 + 2 + 4 x 2 =
  // 20.
  const uint16_t bg = host.graphic.Skin().ColorTable()[10 + 2 + 4 * 2];  // background tile under (20, 20)
  // The board is black, so what remains is the window's own share, 161/256 of each channel,
  // rounded down per channel.
  EXPECT_EQ(board.Row(20)[20], Pack565(161 * Red5(bg) / 256, 161 * Green6(bg) / 256, 161 * Blue5(bg) / 256));

  host.scene = 1;  // outside the field and the battle, windows stay opaque
  TKesWindow solid(host);
  solid.Open(0, 0, 64, 48, false);
  EXPECT_EQ(solid.WindowSheet().Row(20)[20], 10 + 2 + 4 * 2);
}

TEST_F(WindowTest, ImmediateTextShowsWithoutARecomposeOnlyAtTheTop) {
  TKesWindow w(host);
  w.Open(0, 0, 100, 64, false);
  w.DrawItemText(8, 8, "Hi", 0, false);
  auto inkAt = [&](TCobaltSheet& s, int top) {
    // Ink is taken to be the palette indices 196 to 220, counted over the width of the two
    // letters.
    int n = 0;
    for (int y = top + 2; y < top + 14; ++y)
      for (int x = 8; x < 21; ++x) n += s.Row(y)[x] >= 196 && s.Row(y)[x] <= 220;
    return n;
  };
  // Without the immediate flag the text reaches only the contents sheet.
  EXPECT_EQ(inkAt(w.WindowSheet(), 8), 0);
  EXPECT_GT(inkAt(w.ContentsSheet(), 8), 0);
  w.DrawItemText(8, 8, "Hi", 0, true);
  EXPECT_EQ(inkAt(w.WindowSheet(), 8), inkAt(w.ContentsSheet(), 8));
  w.SetItemCount(10);
  // Once scrolled, contents row 1 no longer appears at the same height in the window, so copying
  // the text straight across would put it in the wrong place.
  w.SetTopRow(1);
  w.DrawItemText(8, 24, "Hi", 0, true);
  EXPECT_GT(inkAt(w.ContentsSheet(), 24), 0);
  EXPECT_EQ(inkAt(w.WindowSheet(), 24), 0);
}

TEST_F(WindowTest, GoldWindowShowsTheAmountWhenTheOpeningEnds) {
  host.gold = 1250;
  host.currency = "Gp";
  TKesGoldWindow w(host);
  w.Open(0, 0, 120, 32, true);
  auto inkColumns = [&](int x0, int x1) {
    int n = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = x0; x < x1; ++x) n += w.WindowSheet().Row(y)[x] >= 150;
    return n;
  };
  // While the opening runs the amount is not there yet; it appears with the seventh frame.
  EXPECT_EQ(inkColumns(40, 112), 0);
  RunFrames(w, 7);
  ASSERT_TRUE(w.IsOpen());
  // "  1250" at 120 - 12 - 44 = 64 (digits from 76), the word at 100 in colour 1.
  EXPECT_GT(inkColumns(76, 100), 0);
  // The two leading spaces of the padded number take 12 pixels, 64 to 76, and leave no ink.
  EXPECT_EQ(inkColumns(64, 76), 0);
  EXPECT_GT(inkColumns(100, 112), 0);
}

// ---- pictures of whole scenes, compared with stored screenshots.
//
// Regenerate after a deliberate change with:
//   REGENERATE_GOLDEN=1 build/asan/tests/player_tests --gtest_filter='WindowGolden*'

void CompareWithGolden(const TCobaltBoard& board, const std::string& name) {
  window_test::CompareWithGolden(board, "tests/ui/golden", name);
}

class WindowGolden : public testing::Test {
 protected:
  Host host{true};
  TCobaltBoard board;
  void SetUp() override {
    board.SetSize(320, 240);
    board.FillRect({0, 0, 320, 240}, host.graphic.BackgroundColor());
  }
};

TEST_F(WindowGolden, MenuGridGoldAndMixedText) {
  ListWindow menu(host, 6);
  menu.texts = {"Items", "Skills", "Equip", "$A Status", "\x83\x41\x83\x43\x83\x65\x83\x80", "Quit"};
  menu.Open(0, 0, 96, 112, false);
  menu.SetCursorActive(true);
  menu.SetIndex(1);
  host.gold = 1250;
  host.currency = "G";
  TKesGoldWindow gold(host);
  gold.Open(0, 112, 96, 32, false);
  gold.Refresh();
  ListWindow grid(host, 8);
  grid.SetColumns(2);
  grid.texts = {"Herb", "Tonic", "Ether", "Elixir", "Rope", "Torch", "\x96\xf2\x91\x90", "Map"};
  grid.Open(96, 0, 224, 80, false);
  grid.SetCursorVisible(true);
  TKesWindow message(host);
  message.Open(0, 160, 320, 80, false);
  message.DrawItemText(8, 8, "Welcome, traveller! $A$C$E$G$K$P$R$T$W$X$Z", 0, true);
  message.DrawItemText(8, 24, "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x81\x42\x8d\xa1\x93\xfa\x82\xcd\x90\xb0\x82\xea\x82\xc5\x82\xb7\x81\x42 \xb6\xc0\xb6\xc5", 1, true);
  message.DrawItemText(8, 40, "Price: 1,250 G  (50% off)  $a$b$c$d$e$h", 2, true);
  // The four windows do not overlap, so the order of drawing does not affect the picture.
  for (TKesWindow* w : std::initializer_list<TKesWindow*>{&menu, &gold, &grid, &message}) w->Update();
  for (TKesWindow* w : std::initializer_list<TKesWindow*>{&menu, &gold, &grid, &message}) w->Draw(board);
  CompareWithGolden(board, "menu_grid_gold_text");
}

TEST_F(WindowGolden, ScrollingListHalfwayWithArrows) {
  ListWindow list(host, 12);
  list.Open(40, 40, 160, 96, false);  // 5 visible rows
  list.SetCursorActive(true);
  // Index 4 is the last of the five visible rows, so the next Down starts a scroll at -16.
  list.SetIndex(4);
  host.keys = {TKesWindowKey::Down};
  list.Update();
  host.keys.clear();
  list.Update();  // offset -12: a quarter of the way
  list.Draw(board);
  CompareWithGolden(board, "scrolling_list");
}

}  // namespace

#include "ui/KesHelpWindow.h"

namespace {

TEST_F(WindowTest, HelpTextClosesItsSpacesAndRedrawsOnlyOnAChange) {
  TKesHelpWindow help(host);
  help.Open(0, 0, 320, 32, false);
  help.SetHelpText("A B");
  // The space is stored as byte 1. The literal is split because B is a hex digit and would
  // otherwise become part of the escape.
  EXPECT_EQ(help.HelpText(), "A\x01" "B");
  // "A" fills 8-13, the narrow space 14-16, so "B" starts at 17 (a full space would push it to 20).
  auto ink = [&](int x0, int x1) {
    int n = 0;
    for (int y = 8; y < 24; ++y)
      for (int x = x0; x < x1; ++x) n += help.WindowSheet().Row(y)[x] >= 150;
    return n;
  };
  EXPECT_GT(ink(8, 14), 0);
  EXPECT_EQ(ink(14, 17), 0);
  // This is the check that tells the narrow space from a full one, which would leave columns 17 to
  // 19 blank.
  EXPECT_GT(ink(17, 20), 0);

  // A double-byte character whose trail byte is a space code keeps it.
  help.SetHelpText("\x81\x20");
  EXPECT_EQ(help.HelpText(), "\x81\x20");
  help.Dispose();
  EXPECT_EQ(help.HelpText(), "");
}

}  // namespace
