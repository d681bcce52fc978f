#include "world/MapGenerator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/GameBuilder.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "world/LGD_Map.h"

namespace {
namespace fs = std::filesystem;

// Tile table of the cave: floor, rock (a terrain block, so it takes autotile shapes), wall face,
// floor variant A, a variant B that is no lower tile (it falls back to the floor), border rock;
// and three upper decorations.
constexpr int32_t kFloor = 5000, kRock = 4050, kFace = 5002, kVariant = 5003, kBorder = 5005;
constexpr int32_t kDecorations[3] = {10010, 10020, 10030};

struct Cell {
  int32_t x, y;
};

// A 40 x 30 cave flagged for generation, with an event in the open, one on the left edge and the
// boat starting on it; the game map sets it up for a hero at (20, 15).
struct MapGenerator : ::testing::Test {
  TKesRuntimeScope runtime;
  fs::path folder = fs::temp_directory_path() / ("mapgen-" + std::to_string(::getpid()));
  TGameBuilder game;
  TKesMap& cave = game.AddMap(1, "Cave", 40, 30);
  TKesMap file;
  TKesgMap map;
  const std::vector<Cell> anchors = {{3, 3}, {0, 10}, {30, 20}, {20, 15}};

  void SetUp() override {
    kes::Startup().programFolder = folder.string() + "/";
    game.Database().Tilesets.GetOrCreate(1).Reset();
    cave.Generate = true;
    const int32_t lower[6] = {kFloor, kRock, kFace, kVariant, 7000, kBorder};
    for (int i = 0; i < 6; ++i) cave.SetGeneratorTile(i, static_cast<uint16_t>(lower[i]));
    for (int d = 0; d < 3; ++d)
      for (int part = 0; part < 4; ++part) cave.SetGeneratorTile(6 + 4 * d + part, kDecorations[d] + part);
    game.AddEvent(cave, 3, 3);
    game.AddEvent(cave, 0, 10);
    game.Tree().Start.Set(TKesMapStartPosition::Vehicle1, 1, 30, 20);
    game.Tree().Start.Set(TKesMapStartPosition::Vehicle2, 2, 8, 8);  // another map: no anchor here
    Kes().database = &game.Database();
    Kes().mapTree = &game.Tree();
    Kes().map = &file;
    Kes().gameMap = &map;
  }
  void TearDown() override { fs::remove_all(folder); }

  // Writes the game and sets the cave up with this seed; the layers as generated.
  std::pair<std::vector<uint16_t>, std::vector<uint16_t>> Generate(int mode, uint64_t seed) {
    cave.GeneratorMode = mode;
    game.WriteTo(folder);
    kes::SeedRandom(seed);
    map.Setup(true, 1, 20, 15);
    return {file.Lower.Tiles(), file.Upper.Tiles()};
  }
  static bool Open(int32_t tile) { return tile == kFloor || tile == kVariant; }
};

TEST_F(MapGenerator, EveryModeJoinsItsAnchorsWithValidTilesAndReplaysWithTheSeed) {
  for (int mode : {mapgen::Paths, mapgen::Rooms, mapgen::WallWalks, mapgen::OpenArea}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    const auto layers = Generate(mode, 11);
    std::set<int32_t> kinds;
    for (uint16_t tile : layers.first) {
      kinds.insert(tile >= 4000 && tile < 5000 ? kRock : tile);
      if (tile >= 4000 && tile < 5000) {
        EXPECT_EQ((tile - 4000) / 50, 1) << tile << " keeps its terrain block";
      }
    }
    const std::set<int32_t> table = {kFloor, kRock, kFace, kVariant, kBorder};
    EXPECT_TRUE(std::includes(table.begin(), table.end(), kinds.begin(), kinds.end())) << "only the table's tiles";
    EXPECT_TRUE(kinds.count(kFloor) && kinds.count(kBorder)) << "not the editor's empty layer";
    EXPECT_EQ(file.Lower.Tile(0, 0), kBorder) << "the closed border";
    if (mode != mapgen::OpenArea) {
      EXPECT_TRUE(kinds.count(kRock));
    }

    for (const Cell& a : anchors)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int32_t tile = file.Lower.Tile(a.x + dx, a.y + dy);
          if (tile >= 0) {
            EXPECT_TRUE(Open(tile)) << "(" << a.x + dx << ", " << a.y + dy << ") is " << tile;
          }
        }
    // Every anchor can be walked to from the hero's cell.
    std::vector<bool> seen(40 * 30, false);
    std::deque<Cell> queue{{20, 15}};
    seen[15 * 40 + 20] = true;
    while (!queue.empty()) {
      const Cell c = queue.front();
      queue.pop_front();
      for (const Cell& d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
        const int32_t x = c.x + d.x, y = c.y + d.y;
        if (x < 0 || y < 0 || x >= 40 || y >= 30 || seen[y * 40 + x] || !Open(file.Lower.Tile(x, y))) continue;
        seen[y * 40 + x] = true;
        queue.push_back({x, y});
      }
    }
    for (const Cell& a : anchors) EXPECT_TRUE(seen[a.y * 40 + a.x]) << "(" << a.x << ", " << a.y << ") is cut off";

    if (mode != mapgen::OpenArea) {
      for (uint16_t tile : layers.second) ASSERT_EQ(tile, 10000) << "decorations only on the open area";
    }
    EXPECT_EQ(Generate(mode, 11), layers) << "the same seed, the same layers";
    EXPECT_NE(Generate(mode, 12).first, layers.first);
  }
}

TEST_F(MapGenerator, DecorationsOfTheOpenAreaComeWholeAndKeepOffTheAnchors) {
  cave.GeneratorOptions[5] = false;  // no third decoration
  const auto upper = Generate(mapgen::OpenArea, 5).second;
  std::array<int, 3> counts{};
  for (int32_t y = 0; y < 30; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      const int32_t tile = file.Upper.Tile(x, y);
      if (tile == 10000) continue;
      const int d = (tile - 10000) / 10 - 1;
      ASSERT_TRUE(d >= 0 && d < 3 && tile % 10 < 4) << tile;
      ++counts[d];
      if (tile % 10 == 0) {  // top left: the other three parts beside and below it
        EXPECT_EQ(file.Upper.Tile(x + 1, y), tile + 1);
        EXPECT_EQ(file.Upper.Tile(x, y + 1), tile + 2);
        EXPECT_EQ(file.Upper.Tile(x + 1, y + 1), tile + 3);
      }
    }
  EXPECT_GT(counts[0], 0);
  EXPECT_EQ(counts[2], 0);
  for (const Cell& a : {Cell{3, 3}, Cell{0, 10}, Cell{30, 20}})
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int32_t tile = file.Upper.Tile(a.x + dx, a.y + dy);
        if (tile >= 0) {
          EXPECT_EQ(tile, 10000) << "(" << a.x + dx << ", " << a.y + dy << ")";
        }
      }

  cave.Generate = false;
  cave.Upper.SetTile(4, 4, 10007);
  Generate(mapgen::OpenArea, 5);
  EXPECT_EQ(file.Upper.Tile(4, 4), 10007) << "a map not flagged keeps the editor's layers";
  EXPECT_EQ(file.Lower.Tile(20, 15), 0);
}

}  // namespace
