// The demo game's pictures keep the layouts their renderers read: sizes, autotile quadrants that fit
// together wherever the shape tables take them from, moving water, transparent ground around upper
// tiles and sprites. (What the tileset renderer makes of the chip set is checked with the demo.)
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "data/AutotileTables.h"
#include "make-demo/DemoArt.h"

namespace {

using namespace demo_art;
namespace tables = autotile_tables;

const TCobaltBitmap& Chips() {
  static const TCobaltBitmap sheet = ChipSet();
  return sheet;
}

// The pixels of a w x h area, row by row.
std::vector<uint8_t> Area(const TCobaltBitmap& b, int x, int y, int w = 16, int h = 16) {
  std::vector<uint8_t> out;
  for (int j = y; j < y + h; ++j) out.insert(out.end(), b.Row(j) + x, b.Row(j) + x + w);
  return out;
}

int Transparent(const std::vector<uint8_t>& pixels) {
  int n = 0;
  for (uint8_t p : pixels) n += p == 0;
  return n;
}

// Top-left corners of the terrain blocks, in pixels.
constexpr int kBlockAt[12][2] = {{0, 128},  {48, 128}, {0, 192},  {48, 192},  {96, 0},   {144, 0},
                                 {96, 64},  {144, 64}, {96, 128}, {144, 128}, {96, 192}, {144, 192}};

TEST(DemoArt, PicturesHaveTheSizesOfTheirKinds) {
  struct Case {
    const char* what;
    TCobaltBitmap picture;
    int width, height;
  } cases[] = {{"chip set", ChipSet(), 480, 256},
               {"heroes", HeroSet(), 288, 256},
               {"villagers", PeopleSet(), 288, 256},
               {"panorama", SkyPanorama(), 640, 480},
               {"faces", FaceSet(), 192, 192}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.picture.bitsPerPixel, 8) << c.what;
    EXPECT_EQ(c.picture.width, c.width) << c.what;
    EXPECT_EQ(c.picture.height, c.height) << c.what;
  }
}

// Every terrain sub-tile that the shape tables read as the same piece (the same quadrant with the
// same edges and corner) is the same picture, so tiles of any shape meet without seams.
TEST(DemoArt, TerrainSubTilesOfTheSameKindAreIdentical) {
  for (int b = 0; b < kTerrainBlocks; ++b) {
    std::vector<std::pair<tables::TSubTile, std::vector<uint8_t>>> seen;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 6; ++x) {
        const tables::TSubTile kind = tables::ReadTerrain(x, y);
        if (!kind.valid) continue;
        const auto pixels = Area(Chips(), kBlockAt[b][0] + 8 * x, kBlockAt[b][1] + 8 * y, 8, 8);
        for (const auto& [other, otherPixels] : seen) {
          if (other == kind) {
            EXPECT_EQ(pixels, otherPixels) << "block " << b << " sub-tile " << x << "," << y;
          }
        }
        seen.emplace_back(kind, pixels);
      }
  }
}

TEST(DemoArt, WaterAndAnimatedTilesChangeFromFrameToFrame) {
  // Water: ordinary water's column (all sixteen unit rows, in cells of two) and the marsh water's
  // shore rows, each in three frames 16 pixels apart.
  for (auto [left, rows] : {std::pair{0, 8}, {48, 4}})
    for (int row = 0; row < rows; ++row) {
      const auto f0 = Area(Chips(), left, 16 * row), f1 = Area(Chips(), left + 16, 16 * row),
                 f2 = Area(Chips(), left + 32, 16 * row);
      EXPECT_NE(f0, f1) << left << "," << row;
      EXPECT_NE(f1, f2) << left << "," << row;
      EXPECT_NE(f0, f2) << left << "," << row;
    }
  // Animated tiles: four frames stacked downwards.
  for (int left : {48, 64, 80}) {
    std::set<std::vector<uint8_t>> frames;
    for (int f = 0; f < 4; ++f) frames.insert(Area(Chips(), left, 64 + 16 * f));
    EXPECT_GE(frames.size(), 3u) << left;
  }
}

std::vector<uint8_t> Upper(uint16_t value) {
  const int n = value - tile::Empty, m = n + 48;
  return Area(Chips(), 288 + 96 * (m / 96) + 16 * (n % 6), 16 * ((m % 96) / 6));
}

std::vector<uint8_t> Lower(uint16_t value) {
  const int n = value - tile::GrassPlain;
  return Area(Chips(), 192 + 96 * (n / 96) + 16 * (n % 6), 16 * ((n % 96) / 6));
}

TEST(DemoArt, UpperTilesStandOnTransparentGround) {
  EXPECT_EQ(Transparent(Upper(tile::Empty)), 256);
  const std::set<uint16_t> solidRoofs = {tile::RedRoofLeft, tile::RedRoof, tile::RedRoofRight, tile::BlueRoofLeft,
                                         tile::BlueRoof, tile::BlueRoofRight};
  for (uint16_t t = tile::Empty + 1; t < tile::kUpperEnd; ++t) {
    const int clear = Transparent(Upper(t));
    EXPECT_LT(clear, 256) << "upper tile " << t << " draws nothing";
    if (!solidRoofs.count(t)) {
      EXPECT_GT(clear, 0) << "upper tile " << t << " has no transparent ground";
    }
  }
}

TEST(DemoArt, PlainLowerTilesAreDrawnAndTheVoidLetsTheBackgroundThrough) {
  for (uint16_t t = tile::GrassPlain; t < tile::kLowerEnd; ++t) {
    const int clear = Transparent(Lower(t));
    if (t == tile::Void) {
      EXPECT_EQ(clear, 256);
    } else if (t == tile::SkyRim || t == tile::Ledge) {
      EXPECT_TRUE(clear > 0 && clear < 256) << t;
    } else {
      EXPECT_EQ(clear, 0) << "lower tile " << t;
    }
  }
}

// Eight characters of three frames by four directions, each cell a sprite on transparent ground;
// the walking frames differ from the standing one, and facing left mirrors facing right.
TEST(DemoArt, CharacterSetsHoldEightWalkingFigures) {
  for (const TCobaltBitmap& sheet : {HeroSet(), PeopleSet()}) {
    std::set<std::vector<uint8_t>> standing;
    for (int n = 0; n < 8; ++n) {
      const int left = 72 * (n % 4), top = 128 * (n / 4);
      for (int row = 0; row < 4; ++row) {
        std::vector<uint8_t> frames[3];
        for (int f = 0; f < 3; ++f) {
          frames[f] = Area(sheet, left + 24 * f, top + 32 * row, 24, 32);
          const int clear = Transparent(frames[f]);
          EXPECT_GT(clear, 24 * 32 / 3) << n << "," << row << "," << f;
          EXPECT_LT(clear, 24 * 32 - 100) << n << "," << row << "," << f;
          EXPECT_EQ(frames[f][0], 0) << n << "," << row << "," << f;
        }
        EXPECT_NE(frames[0], frames[1]) << n << "," << row;
        EXPECT_NE(frames[2], frames[1]) << n << "," << row;
        EXPECT_NE(frames[0], frames[2]) << n << "," << row;
      }
      for (int f = 0; f < 3; ++f)
        for (int y = 0; y < 32; ++y)
          for (int x = 0; x < 24; ++x)
            ASSERT_EQ(sheet.Row(top + 96 + y)[left + 24 * f + x], sheet.Row(top + 32 + y)[left + 24 * f + 23 - x])
                << n << "," << f;
      standing.insert(Area(sheet, left + 24, top + 64, 24, 32));
    }
    EXPECT_EQ(standing.size(), 8u);
  }
}

}  // namespace
