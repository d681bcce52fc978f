// Autotile shapes from the neighbours, and the shapes a whole layer gets.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/Autotile.h"
#include "data/AutotileTables.h"
#include "data/LD_Map.h"

namespace {

using namespace autotile;
namespace tables = autotile_tables;

// A case clears one neighbour with `kAll & ~UpLeft`: ~ yields an int, and the mask brings it back
// into 0..255 (0x7F here), which as a constant may initialise a uint8_t inside braces.
constexpr uint8_t kAll = 0xFF;
constexpr uint8_t kSides = Up | Right | Down | Left;

// Shapes 0 to 15 add up from the land corners, 1 for up-left, 2 for up-right, 4 for down-right and
// 8 for down-left, so four inner corners give 15. From 16 on, a diagonal beside an open side no
// longer counts.
TEST(AutotileShape, NeighbourPatternsGiveTheirShapes) {
  struct Case {
    const char* what;
    uint8_t joined;
    int shape;
  } cases[] = {
      {"surrounded", kAll, 0},
      {"sides only: four inner corners", kSides, 15},
      {"land up-left only", kAll & ~UpLeft, 1},
      {"land down-right only", kAll & ~DownRight, 4},
      {"land down-left only", kAll & ~DownLeft, 8},
      {"left side open", kAll & ~Left, 16},
      {"left side open, diagonals beside it do not count", kAll & ~(Left | UpLeft | DownLeft), 16},
      {"left side open, land up-right", kAll & ~(Left | UpRight), 17},
      {"top open, land down-left", kAll & ~(Up | DownLeft), 22},
      {"right open, land up-left", kAll & ~(Right | UpLeft), 26},
      {"bottom open, land up-left and up-right", kAll & ~(Down | UpLeft | UpRight), 31},
      {"a channel running up and down", Up | Down, 32},
      {"a channel running across", Left | Right, 33},
      {"top-left corner", Right | DownRight | Down, 34},
      {"top-left corner with land down-right", Right | Down, 35},
      {"top-right corner with land down-left", Left | Down, 37},
      {"bottom-right corner", Up | UpLeft | Left, 38},
      {"bottom-left corner with land up-right", Up | Right, 41},
      {"open only below", Down, 42},
      {"open only to the right", Right, 43},
      {"open only above", Up, 44},
      {"open only to the left", Left, 45},
      {"alone", 0, 46},
      {"alone, diagonals do not count", UpLeft | UpRight | DownLeft | DownRight, 46},
  };
  for (const auto& c : cases) EXPECT_EQ(Shape(c.joined), c.shape) << c.what;
}

// Every pattern's shape, looked up in each family's sub-tile table, shows in each quadrant the edges
// and inner corner that the neighbours of that quadrant call for; together the patterns use all 47
// computed shapes.
TEST(AutotileShape, EverySubTileMatchesTheNeighboursOfItsQuadrant) {
  std::set<int> used;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never reach 256.
  for (int joined = 0; joined < 256; ++joined) {
    const int shape = Shape(static_cast<uint8_t>(joined));
    // These are ASSERTs because the number indexes both tables below: the test stops before using
    // a value outside the range.
    ASSERT_GE(shape, 0);
    ASSERT_LE(shape, 46);
    used.insert(shape);
    for (int q = 0; q < 4; ++q) {
      // For pattern 0x7F and quadrant 0, Left and Up are joined but UpLeft is not, so an inner
      // corner is expected; shape 1 has water sub-tile (0, 6) there, and its row 3 reads as an
      // inner corner.
      const tables::TSubTile expected = tables::Expected(static_cast<uint8_t>(joined), q);
      const int* water = tables::kWater[shape];
      const int* terrain = tables::kTerrain[shape];
      // The comparison includes the quadrant, so a sub-tile with the right edges taken from
      // another corner fails, as does a position outside the sheet, which reads as not valid.
      EXPECT_EQ(tables::ReadWater(water[2 * q], water[2 * q + 1]), expected)
          << "water, pattern " << joined << " quadrant " << q;
      EXPECT_EQ(tables::ReadTerrain(terrain[2 * q], terrain[2 * q + 1]), expected)
          << "terrain, pattern " << joined << " quadrant " << q;
    }
  }
  EXPECT_EQ(used.size(), 47u);
}

// A layer from rows of letters: '.' plain ground, 'w' water, 'b' the second water, 'd' deep water,
// 'g' terrain block 0, 'p' block 1, 'a' an animated tile.
TKesMapLayer Layer(const std::vector<std::string>& rows) {
  TKesMapLayer layer(0);
  // The first row sets the width, so there must be at least one row and all rows must be equally
  // long.
  layer.Resize(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()));
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) {
      const char c = rows[y][x];
      // Each autotile letter gets shape 0 of its kind, so the shape can be read off the result:
      // 'p' starts at 4050, and 4066 is its shape 16, left side open.
      const uint16_t value = c == 'w' ? 0 : c == 'b' ? 1000 : c == 'd' ? 2000 : c == 'g' ? 4000 : c == 'p' ? 4050
                           : c == 'a' ? 3000 : 5000;
      layer.SetTile(static_cast<int32_t>(x), static_cast<int32_t>(y), value);
    }
  return layer;
}

std::vector<int32_t> Tiles(const TKesMapLayer& layer) {
  std::vector<int32_t> out;
  for (int32_t y = 0; y < layer.Height(); ++y)
    for (int32_t x = 0; x < layer.Width(); ++x) out.push_back(layer.Tile(x, y));
  return out;
}

// Where ordinary and deep water meet, multiples of 50 are added to the shape: 1, 2, 4 and 8 for
// the quadrants in table order. 500 is 10 x 50, both right quadrants; 420 is 8 x 50 + 20, only the
// bottom-right one, because the open top of shape 20 keeps its shore in the top-right.
TEST(AutotileResolve, LayersGetTheShapesOfTheirNeighbourhoods) {
  const TTerrainPartners overZero = {0, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::vector<int32_t> expected;
    TTerrainPartners partners = kNoPartners;
  } cases[] = {
      {"a pond in plain ground",
       {".....", ".www.", ".www.", ".www.", "....."},
       {5000, 5000, 5000, 5000, 5000,  //
        5000, 34, 20, 36, 5000,        //
        5000, 16, 0, 24, 5000,         //
        5000, 40, 28, 38, 5000,        //
        5000, 5000, 5000, 5000, 5000}},
      {"beyond the border counts as the same kind", {"ww", "w."}, {4, 28, 24, 5000}},
      {"land in one cell: edges beside it, inner corners diagonally",
       {"www", "ww.", "www"},
       {0, 4, 28, 0, 24, 5000, 0, 2, 20}},
      {"the two ordinary waters run into each other without edges", {"wb", "wb"}, {0, 1000, 0, 1000}},
      {"ordinary and deep water meet in edge variants on both sides",
       {"wwdd", "wwdd"},
       {0, 500, 2250, 2000, 0, 500, 2250, 2000}},
      {"a quadrant with a shore keeps it next to deep water",
       {"...", "wdd", "wdd"},
       {5000, 5000, 5000, 420, 2220, 2020, 500, 2250, 2000}},
      {"animated and plain tiles stay as they are, and join nothing", {"ga", "g."}, {4024, 3000, 4024, 5000}},
      {"a block joins the block painted over it, not the other way round",
       {"gp", "gp"},
       {4000, 4066, 4000, 4066},
       overZero},
  };
  for (const auto& c : cases) {
    TKesMapLayer layer = Layer(c.rows);
    Resolve(layer, c.partners);
    EXPECT_EQ(Tiles(layer), c.expected) << c.what;
  }
}

TEST(AutotileResolve, LoopingLayersJoinAcrossTheSeam) {
  // Cells above and below the layer count as the same kind, so only the land beside a cell draws
  // an edge: 24 is open to the right, 16 to the left.
  TKesMapLayer layer = Layer({"w..w", "w..w"});
  layer.LoopH = true;
  Resolve(layer);
  // Column 0 has water on its left (column 3) and land on its right, and column 3 the mirror.
  EXPECT_EQ(Tiles(layer), (std::vector<int32_t>{24, 5000, 5000, 16, 24, 5000, 5000, 16}));
}

TEST(AutotileResolve, ResolvingAgainChangesNothing) {
  TKesMapLayer layer = Layer({"wwwdd.", "w.wddg", "bbwwgg", "..wwgp"});
  Resolve(layer);
  // The second pass starts from the numbers the first one wrote, edge variants included, and must
  // still tell each cell's kind from them.
  const auto once = Tiles(layer);
  Resolve(layer);
  EXPECT_EQ(Tiles(layer), once);
}

}  // namespace
