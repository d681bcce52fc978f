/*
 * Draws character sprites from a generated picture onto a 64 x 64 board and compares pixels with
 * expected colours. ColorOf, CellIndex and Blend form a small model of the renderer: cell to
 * palette index, index to 16-bit colour, colour to mix with the background. A drawing test
 * acquires a set by name, sets the drawing state, draws at a point and checks the sprite, often
 * through ExpectSprite. The finder callback logs the names it is asked for, which shows whether a
 * set came from the cache. Other tests cover marking, purging and failed loads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gfx/CobaltBoard.h"
#include "gfx/CobaltError.h"
#include "gfx/CobaltImage.h"
#include "gfx/GR_CharSet.h"
#include "gfx/ImageTestSupport.h"

namespace {

// Every 24 x 32 cell of the test set has its own palette index: 1 + cell column (0-11) + 12 x cell
// row (0-7). Index 0 sits at one pixel inside each cell, so transparency shows there.
constexpr int kHoleX = 5, kHoleY = 5;
// Runs from 1 to 96 over the grid. Column 4, row 6 gives 1 + 4 + 72 = 77, the cell several tests
// use.
int CellIndex(int cellColumn, int cellRow) { return 1 + cellColumn + 12 * cellRow; }

// Palette entries are whole 5-6-5 values, so a neutral colour table holds exactly these.
uint16_t ColorOf(int index) {
  if (index == 0) return Pack565(31, 0, 31);
  // The low five bits go to red and the upper three to green, so different indices give different
  // colours. Index 77 = 2 * 32 + 13 becomes (13, 21, 18).
  return Pack565(index & 31, 8 * (index >> 5) + 5, 31 - (index & 31));
}

TCobaltBitmap CharSetPicture(int width = 288, int height = 256) {
  TCobaltBitmap b;
  b.SetFormat(8, width, height);
  for (int i = 0; i < 256; ++i) {
    const uint16_t c = ColorOf(i);
    // Scales 5 and 6 bits up to a byte: 31 * 8 = 248 and 63 * 4 = 252 still fit.
    b.palette[i] = {static_cast<uint8_t>(Red5(c) * 8), static_cast<uint8_t>(Green6(c) * 4),
                    static_cast<uint8_t>(Blue5(c) * 8), 0};
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      b.Row(y)[x] = (x % 24 == kHoleX && y % 32 == kHoleY) ? 0 : static_cast<uint8_t>(CellIndex(x / 24, y / 32));
  return b;
}

// Green 40 occurs in no palette entry, so a sprite pixel drawn opaque cannot pass for background.
const uint16_t kBackground = Pack565(10, 40, 20);

// The board's blend: opacity p mixes (p + 1) parts of the sprite with (256 - p) of the board.
uint16_t Blend(uint16_t s, uint16_t d, int p) {
  if (p > 254) return s;
  // The weights add up to 257, yet a channel cannot overflow: 63 * 257 / 256 is 63.
  const int a = p + 1, a2 = 256 - p;
  return Pack565((a * Red5(s) + a2 * Red5(d)) / 256, (a * Green6(s) + a2 * Green6(d)) / 256,
                 (a * Blue5(s) + a2 * Blue5(d)) / 256);
}

class CharSetTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = image_test::ScratchDir("charset");
    Write("Hero", CharSetPicture());
    board_.SetSize(64, 64);
    ClearBoard();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  void Write(const std::string& name, const TCobaltBitmap& picture) {
    cobalt_image::WriteFileBytes((dir_ / (name + ".png")).string(), cobalt_image::WritePng(picture));
  }

  // Resolves names as the resource lookup does for files that exist; a name it cannot find comes
  // back unchanged.
  TKesCharSetGraphic::FileFinder Finder() {
    return [this](std::string_view folder, std::string_view name) {
      lookups_.push_back(std::string(folder) + "/" + std::string(name));
      const auto path = dir_ / (std::string(name) + ".png");
      return std::filesystem::exists(path) ? path.string() : std::string(name);
    };
  }

  // Compares the 24 x 32 area whose bottom centre is (x, y) with `expected` (sprite column and
  // row), and the ring of pixels around it with the background.
  void ExpectSprite(int x, int y, const std::function<uint16_t(int, int)>& expected) {
    // Starts and ends one pixel outside the sprite to catch drawing beyond its edge.
    for (int row = -1; row <= 32; ++row)
      for (int col = -1; col <= 24; ++col) {
        // The point lies just below the sprite: for (30, 40) it covers x 18 to 41 and y 8 to 39.
        const int bx = x - 12 + col, by = y - 32 + row;
        if (bx < 0 || by < 0 || bx >= board_.Width() || by >= board_.Height()) continue;
        const bool inside = row >= 0 && row < 32 && col >= 0 && col < 24;
        // ASSERT leaves this helper at the first wrong pixel, so one bad sprite gives one message;
        // the calling test goes on.
        ASSERT_EQ(board_.Row(by)[bx], inside ? expected(col, row) : kBackground) << "sprite pixel " << col << ", "
                                                                                 << row;
      }
  }

  void ClearBoard() { std::fill(board_.Pixels(), board_.Pixels() + board_.Width() * board_.Height(), kBackground); }

  bool BoardUntouched() const {
    return std::all_of(board_.Pixels(), board_.Pixels() + board_.Width() * board_.Height(),
                       [](uint16_t p) { return p == kBackground; });
  }

  std::filesystem::path dir_;
  std::vector<std::string> lookups_;
  TCobaltBoard board_;
};

// A set holds 4 x 2 characters of 3 columns and 4 rows. Character 5 starts at column 3, row 4;
// direction row 2 and frame 3, which shows column 1, lead to cell column 4, row 6, at 4 * 24 = 96
// and 6 * 32 = 192.
struct CellCase {
  int character, directionRow, frame;
  int cellColumn, cellRow;  // of the 24 x 32 grid
};

TEST_F(CharSetTest, DrawsTheCellOfCharacterRowAndFrameWithItsBottomCentreAtThePoint) {
  const CellCase cases[] = {
      {5, 2, 3, 4, 6},   // source (96, 192)
      {0, 0, 0, 0, 0},  {3, 1, 2, 11, 1}, {7, 3, 1, 10, 7},
      {4, 0, 3, 1, 4},  // frame 3 repeats column 1
      {6, 2, 0, 6, 6},
  };
  TKesCharSetGraphic graphic(Finder());
  const int set = graphic.AcquireCharSet("Hero");
  for (const CellCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "character " << c.character << " row " << c.directionRow << " frame "
                                    << c.frame);
    ClearBoard();
    graphic.DrawCharacter(board_, 30, 40, set, c.character, c.directionRow, c.frame, 0);
    ExpectSprite(30, 40, [&](int col, int row) {
      return ColorOf(col == kHoleX && row == kHoleY ? 0 : CellIndex(c.cellColumn, c.cellRow));
    });
  }
}

struct BushCase {
  int level, bushDepth;
  int split;                 // sprite rows above it use `upper`, the others `lower`
  int upper, lower;          // opacity, or -1 for nothing drawn
};

TEST_F(CharSetTest, BushDepthAndTranslucencyLevelSetTheOpacityOfUpperAndLowerRows) {
  // Opacity is 255 - 30 * level: level 3 gives 165, level 7 gives 45. The bush part has half of
  // it, cut down, so 45 becomes 22. It starts at row 21 for depth 1, at 16 for depth 2 and at the
  // top for depth 3. Depth 0 has no such part, and depths outside 0 to 3 draw nothing.
  const BushCase cases[] = {
      {0, 0, 32, 255, -1},  {0, 1, 21, 255, 127}, {0, 2, 16, 255, 127}, {0, 3, 0, -1, 127},
      {7, 0, 32, 45, -1},   {7, 1, 21, 45, 22},   {7, 2, 16, 45, 22},   {7, 3, 0, -1, 22},
      {3, 1, 21, 165, 82},  {0, 4, 0, -1, -1},    {0, -1, 0, -1, -1},   {7, 99, 0, -1, -1},
  };
  TKesCharSetGraphic graphic(Finder());
  graphic.SetTransparent(true);
  const int set = graphic.AcquireCharSet("Hero");
  const uint16_t cell = ColorOf(CellIndex(3, 1));
  for (const BushCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " bush depth " << c.bushDepth);
    ClearBoard();
    graphic.SetTranslucency(c.level);
    graphic.DrawCharacter(board_, 30, 40, set, 1, 1, 0, c.bushDepth);
    ExpectSprite(30, 40, [&](int col, int row) {
      const int opacity = row < c.split ? c.upper : c.lower;
      if (opacity < 0 || (col == kHoleX && row == kHoleY)) return kBackground;
      return Blend(cell, kBackground, opacity);
    });
  }
}

TEST_F(CharSetTest, LevelSevenBlendsAtOpacity45AndItsBushPartAt22) {
  TKesCharSetGraphic graphic(Finder());
  const int set = graphic.AcquireCharSet("Hero");
  graphic.SetTranslucency(7);
  graphic.DrawCharacter(board_, 30, 40, set, 5, 2, 3, 1);
  // Cell index 77 is (13, 21, 18) over the background (10, 40, 20):
  // 45 gives (46 s + 211 d) / 256 per channel, 22 gives (23 s + 234 d) / 256.
  EXPECT_EQ(board_.Row(40 - 32)[30], Pack565(10, 36, 19));
  // Rows 28 and 29 are sprite rows 20 and 21, on both sides of the split. Only green tells the
  // parts apart here, 36 against 38.
  EXPECT_EQ(board_.Row(40 - 12)[30], Pack565(10, 36, 19));
  EXPECT_EQ(board_.Row(40 - 11)[30], Pack565(10, 38, 19));
  EXPECT_EQ(board_.Row(40 - 1)[30], Pack565(10, 38, 19));
  // Drawing leaves the opacity of the last part drawn on the sheet, here the lower one.
  EXPECT_EQ(graphic.CharSetSheet(set).Opacity(), 22);
}

TEST_F(CharSetTest, TransparencyFlagIsCopiedIntoTheSheetBeforeEveryDraw) {
  TKesCharSetGraphic graphic(Finder());
  const int set = graphic.AcquireCharSet("Hero");
  const int holeX = 30 - 12 + kHoleX, holeY = 40 - 32 + kHoleY;

  graphic.CharSetSheet(set).SetTransparent(true);  // overridden by the renderer's flag
  graphic.DrawCharacter(board_, 30, 40, set, 0, 0, 0, 0);
  EXPECT_EQ(board_.Row(holeY)[holeX], ColorOf(0));

  ClearBoard();
  graphic.SetTransparent(true);
  graphic.DrawCharacter(board_, 30, 40, set, 0, 0, 0, 0);
  EXPECT_EQ(board_.Row(holeY)[holeX], kBackground);
  EXPECT_EQ(board_.Row(holeY)[holeX + 1], ColorOf(CellIndex(0, 0)));
  EXPECT_TRUE(graphic.CharSetSheet(set).Transparent());
}

TEST_F(CharSetTest, GreyscaleDrawsGreyAndTheNextSpriteAfterClearingHasItsColoursBack) {
  TKesCharSetGraphic graphic(Finder());
  const int set = graphic.AcquireCharSet("Hero");
  graphic.SetGreyscale(true);
  // Covers x 2 to 25, y 0 to 31; the second sprite covers x 28 to 51, y 32 to 63, so it cannot
  // touch the first.
  graphic.DrawCharacter(board_, 14, 32, set, 5, 2, 3, 0);
  // Index 77 is (13, 21, 18): grey (39 + 63 + 18) / 10 = 12, green twice that.
  EXPECT_EQ(board_.Row(10)[10], Pack565(12, 24, 12));
  EXPECT_EQ(graphic.CharSetSheet(set).OwnColor().Saturation(), 0);

  graphic.SetGreyscale(false);
  graphic.DrawCharacter(board_, 40, 64, set, 5, 2, 3, 0);
  EXPECT_EQ(board_.Row(40)[40], ColorOf(77));
  EXPECT_EQ(board_.Row(10)[10], Pack565(12, 24, 12));  // the grey sprite stays as drawn
}

TEST_F(CharSetTest, CallersFlashOnTheSheetSurvivesTheDraw) {
  TKesCharSetGraphic graphic(Finder());
  const int set = graphic.AcquireCharSet("Hero");
  // A full-strength white flash has to win over grey. A draw that reset the sheet's colour
  // settings to apply greyscale would lose it. Green comes out as 62, twice the 31 given.
  graphic.CharSetSheet(set).OwnColor().SetFlash(31, 31, 31, 32, true);
  graphic.SetGreyscale(true);
  graphic.DrawCharacter(board_, 30, 40, set, 0, 0, 0, 0);
  EXPECT_EQ(board_.Row(20)[20], Pack565(31, 62, 31));
}

TEST_F(CharSetTest, AcquireLoadsOncePerNameInAnyLetterCaseAndMarksItUsed) {
  TKesCharSetGraphic graphic(Finder());
  EXPECT_EQ(graphic.AcquireCharSet("Hero"), 0);
  EXPECT_EQ(graphic.AcquireCharSet("hERO"), 0);
  EXPECT_EQ(graphic.IndexOfCharSet("HERO"), 0);
  EXPECT_EQ(graphic.IndexOfCharSet("Her"), -1);
  // One entry after two acquisitions and two searches: IndexOfCharSet does not load anything.
  EXPECT_EQ(lookups_, std::vector<std::string>{"CharSet/Hero"});
  EXPECT_EQ(graphic.Name(0), "Hero");

  // A smaller picture still gets a full-size sheet, padded with index 0.
  Write("Small", CharSetPicture(100, 50));
  EXPECT_EQ(graphic.AcquireCharSet("Small"), 1);
  const TCobaltSheet& small = graphic.CharSetSheet(1);
  EXPECT_EQ(small.Width(), 288);
  EXPECT_EQ(small.Height(), 256);
  // The last pixel of the picture: 99 / 24 = 4 and 49 / 32 = 1.
  EXPECT_EQ(small.Row(49)[99], CellIndex(4, 1));
  EXPECT_EQ(small.Row(50)[0], 0);
  EXPECT_EQ(small.Row(0)[100], 0);

  graphic.UnmarkAll();
  EXPECT_FALSE(graphic.Used(0));
  EXPECT_FALSE(graphic.Used(1));
  // A hit in the cache sets the mark again without a lookup, and only for this set.
  EXPECT_EQ(graphic.AcquireCharSet("SMALL"), 1);
  EXPECT_FALSE(graphic.Used(0));
  EXPECT_TRUE(graphic.Used(1));
  EXPECT_EQ(lookups_.size(), 2u);
}

TEST_F(CharSetTest, ClearCacheFreesEverySetAndResetsTheDrawingState) {
  TKesCharSetGraphic graphic(Finder());
  graphic.AcquireCharSet("Hero");
  graphic.SetTransparent(true);
  graphic.SetGreyscale(true);
  graphic.SetTranslucency(5);
  graphic.ClearCache();
  EXPECT_EQ(graphic.Count(), 0);
  EXPECT_EQ(graphic.IndexOfCharSet("Hero"), -1);
  EXPECT_FALSE(graphic.Transparent());
  EXPECT_FALSE(graphic.Greyscale());
  EXPECT_EQ(graphic.Translucency(), 0);
  EXPECT_EQ(graphic.AcquireCharSet("Hero"), 0);
  EXPECT_EQ(lookups_.size(), 2u);
}

struct PurgeCase {
  const char* name;
  int count;
  std::vector<int> marked;
  std::vector<int> kept;  // entries left, by acquisition order
};

std::vector<int> Range(int from, int to) {
  std::vector<int> r;
  for (int i = from; i < to; ++i) r.push_back(i);
  return r;
}

std::vector<int> Concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(CharSetTest, PurgeFreesUnmarkedSetsFromTheFrontWhileTwentyOrMoreAreCached) {
  // With 25 sets and 0 and 3 marked, the walk frees 1, 2, 4, 5, 6 and 7 and stops at 19. Where 0
  // to 23 are marked, the only candidate is the last entry, so 25 remain.
  const PurgeCase cases[] = {
      {"nineteen, none marked: nothing freed", 19, {}, Range(0, 19)},
      {"twenty, none marked: one freed", 20, {}, Range(1, 20)},
      {"twenty-five, none marked: down to nineteen", 25, {}, Range(6, 25)},
      {"marked ones are kept and the walk goes on past them", 25, {0, 3}, Concat({0, 3}, Range(8, 25))},
      {"the last entry is never freed", 25, Range(0, 24), Range(0, 25)},
      {"an unmarked last entry survives a purge that frees others", 21, Range(2, 20), Range(2, 21)},
  };
  for (const PurgeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every set is the same picture under its own name.
    TKesCharSetGraphic graphic([this](std::string_view, std::string_view) { return (dir_ / "Hero.png").string(); });
    for (int i = 0; i < c.count; ++i) graphic.AcquireCharSet("Set" + std::to_string(i));
    // Acquiring marks a set as used, so the marks are cleared first. The lower-case names then
    // find the cached sets and mark them without adding entries; Name still gives the spelling of
    // the first request.
    graphic.UnmarkAll();
    for (int i : c.marked) graphic.AcquireCharSet("set" + std::to_string(i));
    graphic.PurgeUnused();
    std::vector<std::string> names, expected;
    for (int i = 0; i < graphic.Count(); ++i) names.push_back(graphic.Name(i));
    for (int i : c.kept) expected.push_back("Set" + std::to_string(i));
    EXPECT_EQ(names, expected);
  }
}

TEST_F(CharSetTest, APictureThatCannotBeLoadedRaises) {
  TKesCharSetGraphic graphic(Finder());
  try {
    graphic.AcquireCharSet("Nobody");
    FAIL() << "no error";
  } catch (const ECobaltError& e) {
    EXPECT_NE(std::string(e.what()).find("Nobody"), std::string::npos) << e.what();
  }
  // A readable PNG without palette indices is refused as well.
  Write("Truecolour", image_test::ToTrueColor(CharSetPicture()));
  EXPECT_THROW(graphic.AcquireCharSet("Truecolour"), ECobaltInvalidGraphic);
}

TEST_F(CharSetTest, SpritesHangingOverTheBoardEdgesDrawOnlyTheirVisiblePart) {
  TKesCharSetGraphic graphic(Finder());
  const int set = graphic.AcquireCharSet("Hero");
  const uint16_t cell = ColorOf(CellIndex(0, 0));
  // At (75, 95) one pixel remains visible, (63, 63); at (-11, 0) the sprite ends just above the
  // board; at (32, 31) it loses only its top row.
  const int points[][2] = {{5, 10}, {60, 10}, {5, 80}, {60, 80}, {-11, 0}, {75, 95}, {32, 31}};
  for (const auto& p : points)
    for (int depth = 0; depth <= 3; ++depth) {
      SCOPED_TRACE(testing::Message() << "at " << p[0] << ", " << p[1] << " depth " << depth);
      ClearBoard();
      graphic.DrawCharacter(board_, p[0], p[1], set, 0, 0, 0, depth);
      ExpectSprite(p[0], p[1], [&](int col, int row) {
        // The split counts from the top of the sprite, not of its visible part, so clipping must
        // not move it.
        const bool lower = depth == 3 || (depth == 1 && row >= 21) || (depth == 2 && row >= 16);
        return Blend(col == kHoleX && row == kHoleY ? ColorOf(0) : cell, kBackground, lower ? 127 : 255);
      });
    }
  // Wholly off the board: above-left and below-right.
  ClearBoard();
  graphic.DrawCharacter(board_, -12, 0, set, 0, 0, 0, 0);
  graphic.DrawCharacter(board_, 76, 96, set, 0, 0, 0, 0);
  EXPECT_TRUE(BoardUntouched());
}

TEST_F(CharSetTest, CellsOffTheSheetAndSetsNotCachedDrawNothing) {
  TKesCharSetGraphic graphic(Finder());
  const int set = graphic.AcquireCharSet("Hero");
  // Character 8 and row 4 of character 4 would land on cell row 8, frame 4 of character 3 on
  // column 13, past the 12 x 8 grid. The INT_MAX and INT_MIN cases would overflow an int if
  // multiplied up to pixels before the check.
  const int cells[][3] = {{8, 0, 0},  {-1, 0, 0},       {4, 4, 0},      {0, -1, 0},       {3, 0, 4},
                          {0, 0, -1}, {INT_MAX, 0, 0},  {INT_MIN, 0, 0}, {0, INT_MAX, 0}, {0, 0, INT_MIN}};
  for (const auto& c : cells) graphic.DrawCharacter(board_, 30, 40, set, c[0], c[1], c[2], 0);
  // Only index 0 is cached, so -1 and 1 lie on either side of the valid range.
  graphic.DrawCharacter(board_, 30, 40, -1, 0, 0, 0, 0);
  graphic.DrawCharacter(board_, 30, 40, 1, 0, 0, 0, 0);
  EXPECT_TRUE(BoardUntouched());

  // A frame past 3 is simply the next column over: character 0's frame 4 is character 1's frame 1.
  graphic.DrawCharacter(board_, 30, 40, set, 0, 0, 4, 0);
  EXPECT_EQ(board_.Row(39)[30], ColorOf(CellIndex(4, 0)));
}

}  // namespace
