/*
 * Checks the drawing of palette-indexed sheets onto 16-bit boards, comparing exact pixel values. A
 * sheet stores one palette index per pixel, and its colour table turns palette, own and screen
 * colour settings and brightness into 565 values, which the board's draw calls look up. Palette
 * edits reach the table only when it is rebuilt, so the helpers call UpdateColorTable before
 * anything reads it. The blit tests draw a numbered pattern over a known background and recompute
 * for each board pixel which source pixel, if any, belongs there. The last group covers operations
 * that work on the indexes and the palette.
 */
#include <gtest/gtest.h>

#include "gfx/CobaltBoard.h"
#include "gfx/CobaltSheet.h"

namespace {

struct ColorCase {
  const char* name;
  int red, green, blue;          // palette entry
  // For tones and saturation 100 is neutral. The flash level runs to 32, which replaces the colour
  // entirely: at level 16 a red of 25 flashed with 31 gives (25 * 16 + 31 * 16) / 32 = 28.
  int own[8], screen[8];         // tone r g b s, flash r g b level
  int brightness;
  // Red times 2048 plus green times 32 plus blue, with red and blue up to 31 and green up to 63.
  // In the identity case 200 / 8 = 25, 100 / 4 = 25 and 50 / 8 = 6.
  uint16_t expected;
};

const ColorCase kColorCases[] = {
    {"identity", 200, 100, 50, {100, 100, 100, 100, 0, 0, 0, 0}, {100, 100, 100, 100, 0, 0, 0, 0}, 100, 25 * 2048 + 25 * 32 + 6},
    {"grey", 200, 100, 50, {100, 100, 100, 0, 0, 0, 0, 0}, {100, 100, 100, 100, 0, 0, 0, 0}, 100, 15 * 2048 + 30 * 32 + 15},
    {"saturation 200", 200, 100, 50, {100, 100, 100, 200, 0, 0, 0, 0}, {100, 100, 100, 100, 0, 0, 0, 0}, 100, 31 * 2048 + 15 * 32},
    // Own 120 and screen 130 combine to 150; blue's (300 - 600) / 100 truncates to -3 and clamps.
    {"saturation 150 combined", 200, 100, 50, {100, 100, 100, 120, 0, 0, 0, 0}, {100, 100, 100, 130, 0, 0, 0, 0}, 100, 31 * 2048 + 20 * 32},
    {"tones combine and clamp", 200, 100, 50, {150, 50, 100, 100, 0, 0, 0, 0}, {150, 100, 0, 100, 0, 0, 0, 0}, 100, 31 * 2048 + 12 * 32 + 0},
    {"grey then red tone", 200, 100, 50, {200, 100, 100, 0, 0, 0, 0, 0}, {100, 100, 100, 100, 0, 0, 0, 0}, 100, 31 * 2048 + 30 * 32 + 15},
    {"own flash half", 200, 100, 50, {100, 100, 100, 100, 31, 0, 0, 16}, {100, 100, 100, 100, 0, 0, 0, 0}, 100, 28 * 2048 + 12 * 32 + 3},
    {"own flash then screen flash", 200, 100, 50, {100, 100, 100, 100, 0, 0, 0, 32}, {100, 100, 100, 100, 31, 31, 31, 16}, 100, 15 * 2048 + 31 * 32 + 15},
    // Green of a full white flash is 2 x 31 = 62, one short of the channel's maximum.
    {"full white flash", 10, 20, 30, {100, 100, 100, 100, 31, 31, 31, 32}, {100, 100, 100, 100, 0, 0, 0, 0}, 100, 31 * 2048 + 62 * 32 + 31},
    {"brightness 0", 200, 100, 50, {100, 100, 100, 100, 0, 0, 0, 0}, {100, 100, 100, 100, 0, 0, 0, 0}, 0, 0},
    {"brightness 50", 200, 100, 50, {100, 100, 100, 100, 0, 0, 0, 0}, {100, 100, 100, 100, 0, 0, 0, 0}, 50, 12 * 2048 + 12 * 32 + 3},
    {"brightness 200", 200, 100, 50, {100, 100, 100, 100, 0, 0, 0, 0}, {100, 100, 100, 100, 0, 0, 0, 0}, 200, 0xFFFF},
    {"brightness 150 after tone", 0, 0, 0, {200, 100, 100, 100, 0, 0, 0, 0}, {100, 100, 100, 100, 0, 0, 0, 0}, 150, 31 * 2048 + 31 * 32 + 15},
};

// GoogleTest finds this overload by argument type and prints the case name for a failing parameter
// instead of its raw bytes.
void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

class ColorTableTest : public testing::TestWithParam<ColorCase> {};

TEST_P(ColorTableTest, EntryMatches) {
  const ColorCase& c = GetParam();
  TCobaltSheet sheet;
  sheet.SetPaletteEntry(7, c.red, c.green, c.blue);
  const int* o = c.own;
  const int* s = c.screen;
  // The final false stores the settings without redrawing, so the single UpdateColorTable below
  // applies them all together.
  sheet.OwnColor().SetColor(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], false);
  sheet.ScreenColor().SetColor(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], false);
  sheet.SyncBrightness(c.brightness);
  sheet.UpdateColorTable();
  EXPECT_EQ(sheet.ColorTable()[7], c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColorTableTest, testing::ValuesIn(kColorCases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           // GoogleTest allows only letters, digits and underscores in parameter
                           // names, so "saturation 200" becomes "saturation_200"; names must stay
                           // unique after this. The cast matters because isalnum is undefined for
                           // negative char values.
                           for (char& ch : n) if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

TEST(ColorTable, NeutralSettingsPackEveryEntryDirectly) {
  TCobaltSheet sheet;
  // Red rises, green falls and blue wraps, so the channels differ from each other. Entry 100 is
  // (100, 155, 188) and packs as 12, 38 and 23.
  for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, i, 255 - i, (i * 7) & 255);
  sheet.UpdateColorTable();
  for (int i = 0; i < 256; ++i)
    ASSERT_EQ(sheet.ColorTable()[i], (i / 8) * 2048 + ((255 - i) / 4) * 32 + ((i * 7) & 255) / 8) << i;
}

TEST(ColorControl, SettersReturnAtOnceWhenNothingChanges) {
  TCobaltSheet sheet;
  sheet.SetPaletteEntry(1, 255, 255, 255);
  // Same values with redraw: no rebuild, the table still holds the old (black) entry.
  sheet.OwnColor().SetTone(100, 100, 100, 100, true);
  EXPECT_EQ(sheet.ColorTable()[1], 0);
  // Level 1 differs from the stored 0, so this call does rebuild the table and thereby also picks
  // up the white palette entry set earlier.
  sheet.OwnColor().SetFlash(0, 0, 0, 1, true);
  EXPECT_NE(sheet.ColorTable()[1], 0);
  // Changed values without redraw: stored but not applied.
  sheet.ScreenColor().SetTone(0, 0, 0, 100, false);
  EXPECT_EQ(sheet.ScreenColor().Red(), 0);
  // A rebuild with all screen tones at 0 would have made this entry black.
  EXPECT_NE(sheet.ColorTable()[1], 0);
  sheet.ScreenColor().Reset(true);
  EXPECT_EQ(sheet.ScreenColor().Red(), 100);
}

// ---- blits

// A w x h sheet whose pixel (x, y) has index 1 + x + y * w, each index a distinct colour.
void FillPattern(TCobaltSheet& sheet, int w, int h) {
  sheet.SetSize(w, h);
  // Numbering starts at 1 to keep index 0, the one a transparent sheet skips, out of the pattern.
  // The index must fit in 8 bits, so w * h may not exceed 255.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) sheet.Row(y)[x] = static_cast<uint8_t>(1 + x + y * w);
  for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, i, 255 - i, i / 2);
  sheet.UpdateColorTable();
}

uint16_t Color(const TCobaltSheet& sheet, int index) { return sheet.ColorTable()[index]; }

constexpr uint16_t kBack = Pack565(3, 7, 11);

TCobaltBoard MakeBoard(int w, int h) {
  TCobaltBoard board;
  board.SetSize(w, h);
  // FillRect takes 8-bit components, so each value is shifted up by the bits that packing drops: 3
  // << 3 = 24 comes back as 3. The filled board therefore equals kBack.
  board.FillRect({0, 0, w, h}, {static_cast<uint8_t>(3 << 3), static_cast<uint8_t>(7 << 2), static_cast<uint8_t>(11 << 3)});
  return board;
}

TEST(Blit, DrawClipsSourceAndDestination) {
  TCobaltSheet sheet;
  FillPattern(sheet, 4, 3);
  TCobaltBoard board = MakeBoard(6, 5);
  // Destination at (-1, -1), source rectangle hanging one pixel over the sheet's right edge.
  board.Draw(-1, -1, {1, 0, 5, 3}, sheet);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      // Board (x, y) shows sheet (x + 2, y + 1) where that exists within the rectangle.
      const int sx = x + 2, sy = y + 1;
      // Board (0, 0) shows sheet (2, 1), index 1 + 2 + 1 * 4 = 7. Only the board's top left 2 x 2
      // pixels are covered; the rest must keep the background.
      const uint16_t want = sx < 4 && sy < 3 ? Color(sheet, 1 + sx + sy * 4) : kBack;
      EXPECT_EQ(board.Row(y)[x], want) << x << "," << y;
    }
}

TEST(Blit, TransparencyAndOpacity) {
  TCobaltSheet sheet;
  sheet.SetSize(2, 1);
  sheet.Row(0)[0] = 0;
  sheet.Row(0)[1] = 1;
  sheet.SetPaletteEntry(0, 255, 0, 0);
  sheet.SetPaletteEntry(1, 248, 252, 248);  // 31, 63, 31
  sheet.UpdateColorTable();
  struct Case {
    bool transparent;
    // Below 255 each 565 channel becomes (source * (opacity + 1) + background * (256 - opacity)) /
    // 256. At 254 red gives (255 * 31 + 2 * 3) / 256 = 30, just short of the opaque 31.
    int opacity;
    uint16_t pixel0, pixel1;
  } cases[] = {
      {false, 255, Pack565(31, 0, 0), 0xFFFF},
      {true, 255, kBack, 0xFFFF},
      {true, 0, kBack, kBack},  // (1 s + 256 d) / 256 = d
      {true, 254, kBack, Pack565((255 * 31 + 2 * 3) / 256, (255 * 63 + 2 * 7) / 256, (255 * 31 + 2 * 11) / 256)},
      {false, 127, Pack565((128 * 31 + 129 * 3) / 256, (129 * 7) / 256, (129 * 11) / 256),
       Pack565((128 * 31 + 129 * 3) / 256, (128 * 63 + 129 * 7) / 256, (128 * 31 + 129 * 11) / 256)},
      {false, 300, Pack565(31, 0, 0), 0xFFFF},  // anything above 254 is opaque
  };
  for (const Case& c : cases) {
    // A new board for each case, since blending onto the previous result would change the
    // background term.
    TCobaltBoard board = MakeBoard(2, 1);
    sheet.SetTransparent(c.transparent);
    sheet.SetOpacity(c.opacity);
    board.Draw(0, 0, sheet.BoundsRect(), sheet);
    EXPECT_EQ(board.Row(0)[0], c.pixel0) << c.transparent << " " << c.opacity;
    EXPECT_EQ(board.Row(0)[1], c.pixel1) << c.transparent << " " << c.opacity;
  }
}

TEST(Blit, BoardBrightnessRebuildsTheTableOnce) {
  TCobaltSheet sheet;
  FillPattern(sheet, 2, 2);
  TCobaltBoard board = MakeBoard(2, 2);
  board.SetBrightness(0);
  // No UpdateColorTable call is needed here: drawing hands the board's brightness to the sheet,
  // which rebuilds its table when the value differs from the cached one.
  board.Draw(0, 0, sheet.BoundsRect(), sheet);
  EXPECT_EQ(sheet.CachedBrightness(), 0);
  EXPECT_EQ(board.Row(1)[1], 0);
  board.SetBrightness(200);
  board.StretchDraw({0, 0, 2, 2}, sheet, sheet.BoundsRect());
  EXPECT_EQ(board.Row(0)[0], 0xFFFF);
  // FillRect follows the same rule on 8-bit components.
  board.FillRect({0, 0, 1, 1}, {100, 0, 255});
  EXPECT_EQ(board.Row(0)[0], Pack565(255 >> 3, 255 >> 2, 255 >> 3));
  // Below 100 the components are scaled down and truncated, so 255 * 50 / 100 gives 127. At 200
  // above, even a green of 0 went to full.
  board.SetBrightness(50);
  board.FillRect({0, 0, 1, 1}, {100, 40, 255});
  EXPECT_EQ(board.Row(0)[0], Pack565(50 >> 3, 20 >> 2, 127 >> 3));
}

TEST(Blit, StretchDrawMapsNearestNeighbour) {
  TCobaltSheet sheet;
  FillPattern(sheet, 4, 2);
  TCobaltBoard board = MakeBoard(10, 10);
  // 4 x 2 into 3 x 4 at (-1, 1): column X takes 0 + (X + 1) * 4 / 3, row Y takes (Y - 1) * 2 / 4.
  board.StretchDraw({-1, 1, 2, 5}, sheet, {0, 0, 4, 2});
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      uint16_t want = kBack;
      // Evaluated left to right: (y - 1) * 2 / 4 truncates to a source row before * 4 turns it
      // into an index offset. Board (1, 4) takes column 2 * 4 / 3 = 2 of row 1, index 7. Columns
      // count from the unclipped left edge at -1, so clipping must not shift the mapping.
      if (x < 2 && y >= 1 && y < 5) want = Color(sheet, 1 + (x + 1) * 4 / 3 + (y - 1) * 2 / 4 * 4);
      EXPECT_EQ(board.Row(y)[x], want) << x << "," << y;
    }
}

TEST(Blit, ZoomDrawRoundsTiesToEvenAndCentresAtNaturalSize) {
  TCobaltSheet sheet;
  FillPattern(sheet, 5, 1);
  TCobaltBoard board = MakeBoard(20, 3);
  // Zoom 1: an odd width lands at x - width div 2.
  board.ZoomDraw(10, 1, 1.0, 0, 5 / 2, sheet.BoundsRect(), sheet);
  // The vertical offset precedes the horizontal one in the argument list. With 5 / 2 = 2 the five
  // columns start at 10 - 2 = 8 and stop before 13.
  EXPECT_EQ(board.Row(1)[7], kBack);
  EXPECT_EQ(board.Row(1)[8], Color(sheet, 1));
  EXPECT_EQ(board.Row(1)[12], Color(sheet, 5));
  EXPECT_EQ(board.Row(1)[13], kBack);
  // Zoom 1.5 with half width 1: 10 - 1.5 = 8.5 rounds to 8, 10 + 1.5 = 11.5 to 12.
  TCobaltSheet two;
  FillPattern(two, 2, 2);
  TCobaltBoard b2 = MakeBoard(20, 20);
  b2.ZoomDraw(10, 10, 1.5, 1, 1, two.BoundsRect(), two);
  // Rounding ties upward would start the image at 9 instead of 8. Columns 8 to 11 are covered, so
  // each of the two source columns appears twice.
  EXPECT_EQ(b2.Row(10)[7], kBack);
  EXPECT_EQ(b2.Row(10)[8], Color(two, 1 + 2));  // row (10 - 8) * 2 / 4 = 1
  // Column (11 - 8) * 2 / 4 = 1 and row 1, hence index 1 + 1 + 1 * 2 = 4.
  EXPECT_EQ(b2.Row(10)[11], Color(two, 2 + 2));
  EXPECT_EQ(b2.Row(10)[12], kBack);
  EXPECT_EQ(b2.Row(7)[9], kBack);
  EXPECT_EQ(b2.Row(8)[9], Color(two, 1));
}

TEST(Blit, RotateDrawAtAngleZeroEqualsDraw) {
  TCobaltSheet sheet;
  FillPattern(sheet, 6, 4);
  TCobaltBoard rotated = MakeBoard(16, 12), drawn = MakeBoard(16, 12);
  rotated.RotateDraw(2, 5, 1.0, 0, 2, 3, sheet.BoundsRect(), sheet);
  // RotateDraw pins source point (3, 2) to board (2, 5), its row offset coming before the column
  // offset, so the plain draw starts at (-1, 3). Both images are clipped on the left.
  drawn.Draw(2 - 3, 5 - 2, sheet.BoundsRect(), sheet);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(rotated.Row(y)[x], drawn.Row(y)[x]) << x << "," << y;
}

TEST(Blit, RotateDrawHalfTurnMirrorsBothAxes) {
  TCobaltSheet sheet;
  FillPattern(sheet, 4, 2);
  TCobaltBoard board = MakeBoard(12, 12);
  // A full turn is 256 angle units, so 128 is half of one. Source point (2, 1) stays on board (6,
  // 6).
  board.RotateDraw(6, 6, 1.0, 128, 1, 2, sheet.BoundsRect(), sheet);
  // The corners land at x 4 and 8, y 5 and 7; each board pixel samples the source at its top-left
  // corner, so board (X, Y) shows source (8 - X, 7 - Y) and the exclusive right and bottom edges of
  // the box leave exactly source row 1, columns 1..3 on the board.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // Board (5, 6) shows source (3, 1), index 8. Column 4 would ask for source column 4 and row
      // 5 for source row 2, both outside the 4 x 2 sheet.
      const uint16_t want = y == 6 && x >= 5 && x <= 7 ? Color(sheet, 1 + (8 - x) + (7 - y) * 4) : kBack;
      EXPECT_EQ(board.Row(y)[x], want) << x << "," << y;
    }
  // A zoom of zero or less must leave the board as it was.
  TCobaltBoard untouched = MakeBoard(4, 4);
  untouched.RotateDraw(2, 2, 0.0, 0, 1, 2, sheet.BoundsRect(), sheet);
  untouched.RotateDraw(2, 2, -1.0, 0, 1, 2, sheet.BoundsRect(), sheet);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(untouched.Row(y)[x], kBack);
}

TEST(Blit, WaveDrawShiftsRowsAlongTheSine) {
  TCobaltSheet sheet;
  FillPattern(sheet, 4, 4);
  TCobaltBoard board = MakeBoard(30, 10);
  // Period 32: row q uses sine[8q] (pi / 16 steps); amplitude 10 shifts by 0, 1, 3, 5.
  board.WaveDraw(10, 4, 1.0, 0, 32, 10, 2, 2, sheet.BoundsRect(), sheet);
  // Shifts are truncated, not rounded: sin(pi / 16) * 10 = 1.95 gives 1, sin(2 pi / 16) * 10 =
  // 3.83 gives 3, and sin(3 pi / 16) * 10 = 5.56 gives 5.
  const int shifts[4] = {0, 1, 3, 5};
  for (int q = 0; q < 4; ++q)
    for (int x = 0; x < 30; ++x) {
      // The unshifted left edge is 10 - 2 = 8, and the top row is 4 - 2 = 2.
      const int col = x - (8 + shifts[q]);
      const uint16_t want = col >= 0 && col < 4 ? Color(sheet, 1 + col + q * 4) : kBack;
      EXPECT_EQ(board.Row(2 + q)[x], want) << x << "," << q;
    }
  TCobaltBoard untouched = MakeBoard(4, 4);
  // A period of 0 has no defined step along the sine, and nothing is drawn.
  untouched.WaveDraw(2, 2, 1.0, 0, 0, 10, 2, 2, sheet.BoundsRect(), sheet);
  EXPECT_EQ(untouched.Row(2)[2], kBack);
}

TEST(Blit, WaveDrawClipsRowsAtTheBoardAndKeepsThePhaseOfTheFirstVisibleRow) {
  TCobaltSheet sheet;
  FillPattern(sheet, 4, 4);
  TCobaltBoard board = MakeBoard(12, 3);
  // Phase 64 is a quarter of the 256-step sine, its peak, so the shift equals the amplitude of 3.
  // With period 1000 the fourth row is only 3 * 256 / 1000 = 0.77 steps further, too little to
  // change the shift.
  board.WaveDraw(-1, 1, 1.0, 64, 1000, 3, 2, 2, sheet.BoundsRect(), sheet);
  // Rows from y = -1: board rows 0..2 show source rows 1..3, all shifted by 3 (sine[64] = 1).
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 12; ++x) {
      const int col = x - (-1 - 2 + 3);
      const uint16_t want = col >= 0 && col < 4 ? Color(sheet, 1 + col + (y + 1) * 4) : kBack;
      EXPECT_EQ(board.Row(y)[x], want) << x << "," << y;
    }
}

TEST(Blit, EmptySheetDrawsNothing) {
  TCobaltSheet sheet;
  TCobaltBoard board = MakeBoard(3, 3);
  // The source rectangles here name pixels that the sheet, never given a size, does not have; the
  // calls must draw nothing instead of reading them.
  board.Draw(0, 0, {0, 0, 3, 3}, sheet);
  board.StretchDraw({0, 0, 3, 3}, sheet, {0, 0, 2, 2});
  board.RotateDraw(1, 1, 1.0, 10, 1, 1, {0, 0, 2, 2}, sheet);
  board.WaveDraw(1, 1, 1.0, 0, 32, 2, 1, 1, {0, 0, 2, 2}, sheet);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(board.Row(y)[x], kBack);
}

// ---- sheet operations

TEST(Sheet, AreaOperations) {
  TCobaltSheet sheet;
  FillPattern(sheet, 4, 4);
  // Right and bottom edges are exclusive and the overhang is clipped, so only columns 0 and 1 of
  // row 0 are cleared.
  sheet.FillArea({-2, -2, 2, 1}, 0);
  EXPECT_EQ(sheet.Row(0)[0], 0);
  EXPECT_EQ(sheet.Row(0)[1], 0);
  EXPECT_EQ(sheet.Row(0)[2], 3);
  EXPECT_TRUE(sheet.IsAreaClear({0, 0, 2, 1}));
  EXPECT_FALSE(sheet.IsAreaClear({0, 0, 3, 1}));
  // Solid means that no pixel in the area is 0, clear that all are. Rows 1 to 3 still hold indexes
  // 5 to 16.
  EXPECT_TRUE(sheet.IsAreaSolid({0, 1, 4, 4}));
  EXPECT_FALSE(sheet.IsAreaSolid({0, 0, 4, 4}));
  EXPECT_FALSE(sheet.IsAreaSolid({2, 2, 5, 3}));  // over the edge is not solid
  EXPECT_TRUE(sheet.IsAreaClear({1, 1, 1, 3}));   // empty
  sheet.FillArea({0, 2, 4, 4}, 9);
  EXPECT_TRUE(sheet.SameArea({0, 2, 2, 3}, {2, 3, 4, 4}));
  // Index 9 is compared with 5 and 6 from row 1 here. The next pair differs in size, 2 x 1 against
  // 3 x 1, and the last two areas are both empty.
  EXPECT_FALSE(sheet.SameArea({0, 2, 2, 3}, {0, 1, 2, 2}));
  EXPECT_FALSE(sheet.SameArea({0, 2, 2, 3}, {0, 2, 3, 3}));
  EXPECT_TRUE(sheet.SameArea({0, 2, 2, 2}, {1, 0, 3, 0}));
}

TEST(Sheet, CopyFromSheetSkipsIndexZeroOfATransparentSource) {
  TCobaltSheet src, dst;
  src.SetSize(2, 1);
  src.Row(0)[0] = 0;
  src.Row(0)[1] = 5;
  dst.SetSize(3, 1);
  dst.FillArea(dst.BoundsRect(), 7);
  dst.CopyFromSheet(1, 0, src.BoundsRect(), src);
  // Without transparency index 0 is copied like any other and overwrites the 7.
  EXPECT_EQ(dst.Row(0)[1], 0);
  EXPECT_EQ(dst.Row(0)[2], 5);
  dst.FillArea(dst.BoundsRect(), 7);
  src.SetTransparent(true);
  dst.CopyFromSheet(-1, 0, src.BoundsRect(), src);
  EXPECT_EQ(dst.Row(0)[0], 5);
  EXPECT_EQ(dst.Row(0)[1], 7);
}

TEST(Sheet, MirrorAndHueRotation) {
  TCobaltSheet sheet;
  FillPattern(sheet, 3, 2);
  sheet.MirrorHorizontal();
  // Each row is reversed in place: 1, 2, 3 becomes 3, 2, 1 and 4, 5, 6 becomes 6, 5, 4.
  EXPECT_EQ(sheet.Row(0)[0], 3);
  EXPECT_EQ(sheet.Row(1)[2], 4);
  sheet.SetPaletteEntry(0, 255, 0, 0);
  sheet.SetPaletteEntry(1, 255, 0, 0);
  sheet.SetPaletteEntry(2, 128, 128, 128);
  // A turn of 120 degrees takes red to green. Entry 0 is left alone, and grey has no hue to turn.
  // The colour table is rebuilt too, as the last check reads it without an UpdateColorTable call.
  sheet.RotateHue(120);
  EXPECT_EQ(sheet.Palette(0), (TPaletteEntry{255, 0, 0, 0}));
  EXPECT_EQ(sheet.Palette(1), (TPaletteEntry{0, 255, 0, 0}));
  EXPECT_EQ(sheet.Palette(2), (TPaletteEntry{128, 128, 128, 0}));
  EXPECT_EQ(sheet.ColorTable()[1], Pack565(0, 63, 0));
}

TEST(Sheet, SetSizeKeepsPixelsOnlyWhenTheSizeIsUnchanged) {
  TCobaltSheet sheet;
  sheet.SetSize(2, 2);
  sheet.Row(1)[1] = 4;
  sheet.SetSize(2, 2);
  EXPECT_EQ(sheet.Row(1)[1], 4);
  // Changing just the height is enough to reset the pixels to 0, so callers must refill a sheet
  // after resizing it.
  sheet.SetSize(2, 3);
  EXPECT_EQ(sheet.Row(1)[1], 0);
  sheet.FreePixels();
  EXPECT_EQ(sheet.Width(), 0);
}

}  // namespace
