#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Assertion.h"
#include "base/FileAccess.h"
#include "data/LD_ChipSet.h"
#include "gfx/BoardPng.h"
#include "gfx/CobaltBoard.h"
#include "gfx/CobaltError.h"
#include "gfx/GR_ChipSet.h"
#include "gfx/ImageTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Unit = std::pair<int, int>;  // sheet position in 8-pixel units

// The test chip set: every 8 x 8 unit says where it is. Its top-left pixel holds 1 + unit x, the one
// right of it 70 + unit y, and every other pixel 110 + its place inside the unit; no pixel is index
// 0. The palette gives each index its own board colour, so the board shows which sheet pixel it got.
constexpr int kXBase = 1, kYBase = 70, kInside = 110;

int CodedIndex(int px, int py) {
  const int ix = px % 8, iy = py % 8;
  if (iy == 0 && ix == 0) return kXBase + px / 8;
  if (iy == 0 && ix == 1) return kYBase + py / 8;
  return kInside + ix + 8 * iy;
}

TCobaltBitmap CodedPicture(int w = 480, int h = 256) {
  TCobaltBitmap b;
  b.SetFormat(8, w, h);
  for (int i = 0; i < 256; ++i)
    b.palette[i] = {static_cast<uint8_t>((i & 31) << 3), static_cast<uint8_t>(i >> 5 << 5), 0, 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Row(y)[x] = static_cast<uint8_t>(CodedIndex(x, y));
  return b;
}

void FillPixels(TCobaltBitmap& b, int x, int y, int w, int h, uint8_t index) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) b.Row(j)[i] = index;
}

void CopyCell(TCobaltBitmap& b, int fromX, int fromY, int toX, int toY) {
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) b.Row(toY + j)[toX + i] = b.Row(fromY + j)[fromX + i];
}

// A board colour that no palette index of the coded picture produces: "nothing drawn here".
constexpr uint16_t kUntouched = Pack565(0, 1, 31);

class ChipSetTest : public testing::Test {
 protected:
  fs::path dir = image_test::ScratchDir("chipset");
  TKesChipSetItem record{1};
  TKesChipSetGraphic graphic{[this](std::string_view folder, std::string_view name) {
    return (dir / folder / (std::string(name) + ".png")).string();
  }};
  TCobaltBoard board;

  void SetUp() override {
    fs::create_directories(dir / "ChipSet");
    board.SetSize(64, 48);
    Save("Coded", CodedPicture());
    record.GraphicName = "Coded";
    graphic.SetChipSet(&record);
  }
  void TearDown() override { fs::remove_all(dir); }

  void Save(const std::string& name, const TCobaltBitmap& picture) {
    cobalt_image::WriteFileBytes((dir / "ChipSet" / (name + ".png")).string(), cobalt_image::WritePng(picture));
  }
  // Loads a variant of the coded picture under its own name.
  void LoadVariant(const std::string& name, const std::function<void(TCobaltBitmap&)>& change) {
    TCobaltBitmap picture = CodedPicture();
    change(picture);
    Save(name, picture);
    graphic.LoadChipSet(name);
  }

  void Draw(int32_t id, int counter = 0, int size = 16, int x = 0, int y = 0) {
    Wipe();
    graphic.DrawTile(board, x, y, size, id, counter);
  }
  void Wipe() {
    for (int j = 0; j < board.Height(); ++j) std::fill(board.Row(j), board.Row(j) + board.Width(), kUntouched);
  }
  // The palette index drawn at a board pixel, -1 where nothing was drawn.
  int IndexAt(int x, int y) const {
    const uint16_t c = board.Row(y)[x];
    if (c == kUntouched) return -1;
    EXPECT_EQ(Blue5(c), 0);
    return Red5(c) | (Green6(c) >> 3) << 5;
  }
  // The sheet unit whose top-left corner was drawn at a board pixel.
  Unit UnitAt(int x, int y) const { return {IndexAt(x, y) - kXBase, IndexAt(x + 1, y) - kYBase}; }
  std::vector<Unit> Quadrants() const { return {UnitAt(0, 0), UnitAt(8, 0), UnitAt(0, 8), UnitAt(8, 8)}; }
  bool NothingDrawn() const {
    for (int j = 0; j < board.Height(); ++j)
      for (int i = 0; i < board.Width(); ++i)
        if (board.Row(j)[i] != kUntouched) return false;
    return true;
  }
};

TEST_F(ChipSetTest, AutotileShapesPickTheirSubTiles) {
  const struct {
    int32_t id;
    std::vector<Unit> units;
  } cases[] = {
      {0, {{0, 8}, {1, 8}, {0, 9}, {1, 9}}},         // water A, shape 0: the centre
      {35, {{0, 0}, {1, 4}, {0, 3}, {1, 7}}},        // water A, shape 35
      {49, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},        // water A, shape 49
      {1001, {{6, 6}, {1, 8}, {0, 9}, {1, 9}}},      // water B keeps A's centre rows
      {1035, {{6, 0}, {7, 4}, {6, 3}, {7, 7}}},      // water B: its own column elsewhere
      {2012, {{0, 14}, {1, 14}, {0, 7}, {1, 7}}},    // deep water: centre from rows 14-15
      {2049, {{0, 12}, {1, 12}, {0, 13}, {1, 13}}},  // deep water, shape 49
      {50, {{0, 10}, {1, 8}, {0, 9}, {1, 9}}},       // edge bit 0 on water A
      {750, {{0, 10}, {1, 10}, {0, 11}, {1, 11}}},   // all four edge bits
      {1416, {{6, 2}, {1, 8}, {6, 3}, {1, 11}}},     // water B, shape 16, edge bit 3
      {1465, {{0, 10}, {7, 6}, {6, 7}, {1, 11}}},    // water B, shape 15: edges from water A's units
      {1765, {{0, 10}, {1, 10}, {0, 11}, {1, 11}}},  // water B, shape 15, all four edge bits
      {2303, {{0, 6}, {1, 12}, {0, 13}, {1, 15}}},   // deep water, shape 3, edge bits 1 and 2
      {850, {{0, 10}, {1, 8}, {0, 9}, {1, 9}}},      // edge value 17: bit 4 carries nothing
      {4000, {{2, 20}, {3, 20}, {2, 21}, {3, 21}}},  // terrain block 0 at (0, 16), shape 0
      {4267, {{18, 4}, {23, 0}, {18, 5}, {19, 5}}},  // block 5 at (18, 0), shape 17
      {4596, {{18, 26}, {23, 26}, {18, 31}, {23, 31}}},  // block 11 at (18, 24), shape 46
      {4349, {{12, 8}, {13, 8}, {12, 9}, {13, 9}}},  // block 6 at (12, 8), shape 49
  };
  for (const auto& c : cases) {
    Draw(c.id);
    EXPECT_EQ(Quadrants(), c.units) << c.id;
  }
}

TEST_F(ChipSetTest, ContiguousSubTilesAreOneBlit) {
  // At an odd size four quadrant blits leave the last row and column bare; one blit covers them.
  const struct {
    int32_t id;
    bool whole;
  } cases[] = {{0, true}, {1, false}, {49, true}, {750, true}, {800, true}, {1032, true}, {1016, false},
               {2049, true}, {2000, true}, {4000, true}, {4016, true}, {4015, true}, {4014, false}, {4049, true}};
  for (const auto& c : cases) {
    Draw(c.id, 0, 17);
    EXPECT_EQ(IndexAt(16, 16) != -1, c.whole) << c.id;
    EXPECT_NE(IndexAt(15, 15), -1) << c.id;
  }
}

TEST_F(ChipSetTest, WaterFramesFollowStyleAndSpeed) {
  const struct {
    int style, speed, counter, frame;
  } cases[] = {
      // Slow back and forth: a new frame every 24, in the order 0, 1, 2, 1.
      {0, 0, 0, 0}, {0, 0, 23, 0}, {0, 0, 24, 1}, {0, 0, 48, 2}, {0, 0, 72, 1}, {0, 0, 96, 0}, {0, 0, 120, 1},
      // Fast back and forth: every 12.
      {0, 1, 11, 0}, {0, 1, 12, 1}, {0, 1, 24, 2}, {0, 1, 36, 1}, {0, 1, 48, 0},
      // Loops: 0, 1, 2, 0.
      {1, 0, 48, 2}, {1, 0, 72, 0}, {1, 0, 95, 0}, {1, 1, 12, 1}, {1, 1, 24, 2}, {1, 1, 36, 0}, {1, 1, 48, 1},
  };
  for (const auto& c : cases) {
    record.WaterStyle = c.style;
    record.WaterSpeed = c.speed;
    // Every quadrant moves, edge variants too.
    Draw(35 + 50 * 8, c.counter);
    const int dx = 2 * c.frame;
    EXPECT_EQ(Quadrants(), (std::vector<Unit>{{dx, 0}, {1 + dx, 4}, {dx, 3}, {1 + dx, 11}}))
        << c.style << "/" << c.speed << " at " << c.counter;
  }
}

TEST_F(ChipSetTest, AnimatedTilesStepEverySixFrames) {
  const int rows[] = {8, 10, 12, 14, 8};
  for (int i = 0; i < 5; ++i) {
    Draw(3000, 6 * i);
    EXPECT_EQ(Quadrants(), (std::vector<Unit>{{6, rows[i]}, {7, rows[i]}, {6, rows[i] + 1}, {7, rows[i] + 1}})) << i;
  }
  Draw(3050, 6);
  EXPECT_EQ(UnitAt(0, 0), (Unit{8, 10}));
  Draw(3149, 18);
  EXPECT_EQ(UnitAt(0, 0), (Unit{10, 14}));
}

TEST_F(ChipSetTest, PlainTilesComeFromTheirCells) {
  const struct {
    int32_t id;
    int x, y;  // pixels
  } cases[] = {
      {5000, 192, 0},   {5005, 272, 0},    {5006, 192, 16},  {5095, 272, 240},  {5096, 288, 0},
      {5143, 368, 112}, {10000, 288, 128}, {10047, 368, 240}, {10048, 384, 0}, {10143, 464, 240},
      {10144, 464, 240}, {19999, 464, 240},
  };
  for (const auto& c : cases) {
    Draw(c.id);
    EXPECT_EQ(UnitAt(0, 0), (Unit{c.x / 8, c.y / 8})) << c.id;
    EXPECT_EQ(UnitAt(8, 8), (Unit{c.x / 8 + 1, c.y / 8 + 1})) << c.id;
  }
}

TEST_F(ChipSetTest, IdsOfNoTileDrawNothing) {
  for (int32_t id : {3150, 3999, 4600, 4999, 5144, 9999, 20000, 99999, INT_MAX}) {
    Draw(id);
    EXPECT_TRUE(NothingDrawn()) << id;
  }
}

TEST_F(ChipSetTest, EmptyTilesAreSkippedWithoutABlitWhenTransparent) {
  LoadVariant("Blank", [](TCobaltBitmap& b) {
    FillPixels(b, 208, 0, 16, 16, 0);    // lower tile 1
    FillPixels(b, 304, 128, 16, 16, 0);  // upper tile 1
  });
  // Any blit takes the board's brightness into the sheet, so an untouched cached brightness shows
  // that no blit happened.
  board.SetBrightness(50);
  graphic.SetTransparent(true);
  for (int32_t id : {5001, 10001}) {
    Draw(id);
    EXPECT_EQ(graphic.Sheet().CachedBrightness(), 100) << id;
    EXPECT_TRUE(NothingDrawn());
  }
  graphic.SetTransparent(false);
  Draw(5001);
  EXPECT_EQ(graphic.Sheet().CachedBrightness(), 50);
  EXPECT_EQ(board.Row(15)[15], 0);  // index 0 of the blank cell, black
}

TEST_F(ChipSetTest, ClassifiesEmptyOpaqueAndPartners) {
  // The coded picture has no index 0 anywhere: everything is opaque, nothing empty, no partners.
  for (int32_t id : {0, 1049, 2999, 3000, 3149, 4000, 4599, 5000, 5143}) EXPECT_TRUE(graphic.IsTileOpaque(id)) << id;
  // Values no lower tile has (a damaged map) cover nothing.
  for (int32_t id : {5144, 9999, 10000, 99999}) EXPECT_FALSE(graphic.IsTileOpaque(id)) << id;
  for (int e = 0; e < 18; ++e) EXPECT_EQ(graphic.TerrainPartner(e), -1) << e;

  LoadVariant("Holes", [](TCobaltBitmap& b) {
    FillPixels(b, 96, 0, 1, 1, 0);       // block 4 at (96, 0), right beside the water
    FillPixels(b, 48, 64, 1, 1, 0);      // animated tile 1, below it
    FillPixels(b, 208, 0, 16, 16, 0);    // lower tile 1: empty
    FillPixels(b, 239, 15, 1, 1, 0);     // lower tile 2: neither empty nor opaque
    FillPixels(b, 304, 128, 16, 16, 0);  // upper tile 1: empty
    CopyCell(b, 0, 192, 144 + 16, 0);    // block 5's top centre shows block 2's top-left cell
    CopyCell(b, 144, 64, 144 + 16, 64);  // block 7 continues itself
    CopyCell(b, 0, 192, 96, 128);        // block 8 starts like block 2 ...
    CopyCell(b, 0, 192, 0, 128);         // ... and so does block 0, which comes first
  });
  const struct {
    int32_t id;
    bool opaque;
  } cases[] = {{0, true},    {1999, true},  {2049, true},  {3000, false}, {3049, false}, {3050, true},
               {4000, true}, {4200, false}, {4249, false}, {4250, true},  {5000, true},  {5001, false},
               {5002, false}, {5003, true}, {-1, false},   {100000, false}};
  for (const auto& c : cases) EXPECT_EQ(graphic.IsTileOpaque(c.id), c.opaque) << c.id;
  EXPECT_TRUE(graphic.LowerInfo(19).empty);
  EXPECT_FALSE(graphic.LowerInfo(20).empty);
  EXPECT_FALSE(graphic.LowerInfo(18).empty);
  EXPECT_TRUE(graphic.UpperInfo(1).empty);
  EXPECT_FALSE(graphic.UpperInfo(0).empty);

  const int partners[18] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 6, -1, 13, -1, -1, -1, -1};
  for (int e = 0; e < 18; ++e) EXPECT_EQ(graphic.TerrainPartner(e), partners[e]) << e;
  EXPECT_EQ(graphic.TerrainPartner(18), -1);
  EXPECT_EQ(graphic.TerrainPartner(-1), -1);

  // One hole anywhere in the water's two areas makes all three kinds see-through.
  LoadVariant("Wet", [](TCobaltBitmap& b) { FillPixels(b, 47, 127, 1, 1, 0); });
  for (int32_t id : {0, 1999, 2049}) EXPECT_FALSE(graphic.IsTileOpaque(id)) << id;
  EXPECT_TRUE(graphic.IsTileOpaque(3000));
}

TEST_F(ChipSetTest, CallsOutsideTheLimitsAreAssertionFailures) {
  try {
    graphic.DrawTile(board, 0, 0, 16, -1, 0);
    FAIL() << "a negative id was drawn";
  } catch (const EAssertionFailed& e) {
    EXPECT_STREQ(e.what(), "Assertion failure (GR_ChipSet)");
  }
  graphic.SetChipSet(nullptr);
  EXPECT_THROW(graphic.DrawTile(board, 0, 0, 16, 5000, 0), EAssertionFailed);
}

TEST_F(ChipSetTest, TheSameNameIsNotLoadedTwice) {
  Save("Coded", CodedPicture(48, 48));  // would blank the plain tiles if it were read
  std::vector<std::string> opened;
  const base::ScopedOpenObserver observer([&](const std::string& path) { opened.push_back(path); });
  graphic.LoadChipSet("Coded");
  TKesChipSetItem sameGraphic{2};
  sameGraphic.GraphicName = "Coded";
  graphic.SetChipSet(&sameGraphic);
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(graphic.LowerInfo(18).empty);

  graphic.SetChipSet(nullptr);
  EXPECT_EQ(graphic.LoadedName(), "");
  EXPECT_TRUE(graphic.LowerInfo(18).empty);  // an empty name leaves a cleared sheet
  graphic.SetChipSet(&sameGraphic);
  EXPECT_EQ(opened, std::vector<std::string>{(dir / "ChipSet" / "Coded.png").string()});
  EXPECT_TRUE(graphic.LowerInfo(18).empty);
}

TEST_F(ChipSetTest, MissingOrBrokenPicturesRaiseThePictureError) {
  std::string found;  // what the lookup answers
  TKesChipSetGraphic looked([&](std::string_view folder, std::string_view name) {
    EXPECT_EQ(folder, "ChipSet");
    return found.empty() ? std::string(name) : found;
  });
  // Only absolute paths may be opened, as in a run: a name the lookup leaves bare is never read.
  const base::ScopedReadGuard guard([](const std::string& path) { return !path.empty() && path[0] == '/'; });
  std::vector<std::string> opened;
  const base::ScopedOpenObserver observer([&](const std::string& path) { opened.push_back(path); });

  const std::string missing = (dir / "ChipSet" / "Missing.png").string();
  const std::string broken = (dir / "ChipSet" / "Broken.png").string();
  cobalt_image::WriteFileBytes(broken, std::vector<uint8_t>(100, 0x20));
  const struct {
    std::string path, name, message;
  } cases[] = {
      {missing, "Missing", "Cannot open file \"" + missing + "\". No such file or directory"},
      {"", "Bare", "Cannot open file \"Bare\". No such file or directory"},
      {broken, "Broken", "Invalid Bitmap Image."},
  };
  for (const auto& c : cases) {
    found = c.path;
    // Twice: a failed name is not taken as loaded.
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        looked.LoadChipSet(c.name);
        ADD_FAILURE() << c.name << " loaded";
      } catch (const ECobaltError& e) {
        EXPECT_EQ(e.what(), c.message);
      }
      EXPECT_EQ(looked.LoadedName(), "");
    }
  }
  for (const std::string& path : opened) EXPECT_EQ(path[0], '/') << path;
  found = (dir / "ChipSet" / "Coded.png").string();
  looked.LoadChipSet("Coded");
  EXPECT_EQ(looked.LoadedName(), "Coded");
  EXPECT_FALSE(looked.LowerInfo(18).empty);
}

TEST_F(ChipSetTest, PicturesOfAnotherSizeAreCutOrPadded) {
  // Smaller: what the picture lacks reads as index 0, and nothing reads past its end.
  LoadVariant("Small", [](TCobaltBitmap& b) { b = CodedPicture(240, 128); });
  EXPECT_EQ(graphic.Sheet().Width(), 480);
  EXPECT_EQ(graphic.Sheet().Height(), 256);
  EXPECT_FALSE(graphic.LowerInfo(18).empty);     // (192, 0) lies inside
  EXPECT_TRUE(graphic.LowerInfo(18 + 96).empty);  // (288, 0) does not
  EXPECT_TRUE(graphic.UpperInfo(0).empty);
  EXPECT_FALSE(graphic.IsTileOpaque(4000));       // block 0 at (0, 128) is cut away
  EXPECT_EQ(graphic.TerrainPartner(6), 6);        // every blank block continues the first
  Draw(5000);
  EXPECT_EQ(UnitAt(0, 0), (Unit{24, 0}));
  Draw(5096);
  EXPECT_EQ(board.Row(0)[0], 0);

  // Larger: the layout is read where it always is, the rest is cut.
  LoadVariant("Large", [](TCobaltBitmap& b) { b = CodedPicture(600, 300); });
  EXPECT_EQ(graphic.Sheet().Width(), 480);
  Draw(10143);
  EXPECT_EQ(UnitAt(8, 8), (Unit{59, 31}));
  for (int32_t id = 0; id < 20000; ++id) graphic.DrawTile(board, 24, 16, 16, id, id);
}

TEST_F(ChipSetTest, ScaledAndClippedDrawing) {
  Draw(5000, 0, 32);  // unit (24, 0) doubled
  EXPECT_EQ(IndexAt(0, 0), kXBase + 24);
  EXPECT_EQ(IndexAt(1, 1), kXBase + 24);
  EXPECT_EQ(IndexAt(2, 0), kYBase + 0);
  EXPECT_EQ(IndexAt(31, 31), kInside + 7 + 8 * 7);
  Draw(1, 0, 32);  // four quadrants of 16 x 16
  EXPECT_EQ(IndexAt(0, 0), kXBase + 0);
  EXPECT_EQ(IndexAt(2, 0), kYBase + 6);
  EXPECT_EQ(IndexAt(16, 0), kXBase + 1);
  EXPECT_EQ(IndexAt(18, 16), kYBase + 9);
  Draw(5000, 0, 8);  // halved: every second pixel
  EXPECT_EQ(IndexAt(1, 0), kInside + 2);
  EXPECT_EQ(IndexAt(8, 0), -1);
  Draw(5000, 0, 16, -8, -8);  // only the bottom-right quarter is on the board
  EXPECT_EQ(UnitAt(0, 0), (Unit{25, 1}));
  EXPECT_EQ(IndexAt(8, 0), -1);

  // Every kind of tile at odd sizes across every edge of the board.
  const int sizes[] = {0, 1, 7, 16, 23, 40, -5};
  const int places[][2] = {{-30, -30}, {-7, 20}, {50, -9}, {57, 41}, {63, 47}, {64, 48}, {-40, 60}};
  for (int32_t id : {0, 35, 1046, 2049, 3100, 4000, 4598, 5001, 10143})
    for (int size : sizes)
      for (const auto& p : places) graphic.DrawTile(board, p[0], p[1], size, id, 100);
}

// ---- every shape on one screen, compared with a stored picture.
//
// Regenerate after a deliberate change with:
//   REGENERATE_GOLDEN=1 build/asan/tests/player_tests --gtest_filter='ChipSetTest.Golden*'

// Readable art for the stored picture: every unit a flat colour of its own (red across, green down)
// with a dark top and left edge, so the seams between sub-tiles show.
TCobaltBitmap UnitColourPicture() {
  TCobaltBitmap b;
  b.SetFormat(8, 480, 256);
  b.palette[1] = {16, 16, 48, 0};
  for (int i = 16; i < 256; ++i)
    b.palette[i] = {static_cast<uint8_t>(32 + (i - 16) / 20 * 20), static_cast<uint8_t>(40 + (i - 16) % 20 * 11),
                    128, 0};
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 480; ++x)
      b.Row(y)[x] = static_cast<uint8_t>(x % 8 == 0 || y % 8 == 0 ? 1 : 16 + x / 8 % 12 * 20 + y / 8 % 20);
  return b;
}

TEST_F(ChipSetTest, GoldenEveryAutotileShape) {
  LoadVariant("Colours", [](TCobaltBitmap& b) { b = UnitColourPicture(); });
  board.SetSize(320, 240);
  Wipe();
  // Six groups of ten by five tiles: water A, B and deep, terrain blocks 0 and 9, and the edge
  // variants (water A shape 0, deep water shape 33, water B shape 46) with two animated tiles.
  std::vector<int32_t> groups[6];
  for (int s = 0; s < 50; ++s) {
    groups[0].push_back(s);
    groups[1].push_back(1000 + s);
    groups[2].push_back(2000 + s);
    groups[3].push_back(4000 + s);
    groups[4].push_back(4450 + s);
  }
  for (int e = 0; e < 16; ++e) groups[5].insert(groups[5].end(), {50 * e, 2033 + 50 * e, 1046 + 50 * e});
  groups[5].insert(groups[5].end(), {3000, 3100});
  for (int g = 0; g < 6; ++g)
    for (size_t i = 0; i < groups[g].size(); ++i)
      graphic.DrawTile(board, 160 * (g % 2) + 16 * (i % 10), 80 * (g / 2) + 16 * (i / 10), 16, groups[g][i], 30);

  const fs::path golden = fs::path(PLAYER_SOURCE_DIR) / "tests/gfx/golden/chipset_shapes.png";
  const std::vector<uint8_t> shot = EncodeBoardPng(board.Pixels(), board.Pitch(), board.Width(), board.Height());
  if (const char* r = std::getenv("REGENERATE_GOLDEN"); r && std::string(r) == "1") {
    fs::create_directories(golden.parent_path());
    cobalt_image::WriteFileBytes(golden.string(), shot);
    return;
  }
  ASSERT_TRUE(fs::exists(golden)) << golden << " is missing; see REGENERATE_GOLDEN above";
  if (cobalt_image::LoadImageFile(golden.string()).pixels != cobalt_image::ReadPng(shot).pixels) {
    const std::string actual = (fs::current_path() / "chipset_shapes.actual.png").string();
    cobalt_image::WriteFileBytes(actual, shot);
    FAIL() << "the shapes differ from " << golden << "; the picture drawn is in " << actual;
  }
}

}  // namespace
