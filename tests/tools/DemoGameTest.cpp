// The demo game and the showcase map: what the demo generator writes reads back with the runtime's
// readers, every picture it names is there, and the maps paint with the chip set the way its
// tileset record describes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "data/Autotile.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "gfx/CobaltImage.h"
#include "gfx/GR_ChipSet.h"
#include "make-demo/DemoArt.h"
#include "make-demo/DemoGame.h"

namespace {
namespace fs = std::filesystem;
using namespace demo_art;

struct DemoFolder : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("player-tests-demo-" + std::to_string(::getpid()));
  void TearDown() override { fs::remove_all(dir); }

  void ExpectPicture(const char* folder, const std::string& name, int width, int height) {
    const fs::path file = dir / folder / (name + ".png");
    ASSERT_TRUE(fs::exists(file)) << file;
    const TCobaltBitmap picture = cobalt_image::LoadImageFile(file.string());
    EXPECT_EQ(picture.bitsPerPixel, 8) << file;
    EXPECT_EQ(picture.width, width) << file;
    EXPECT_EQ(picture.height, height) << file;
  }
};

TEST_F(DemoFolder, TheDemoReadsBackWithEveryPictureItNames) {
  TGameBuilder game;
  demo_game::BuildDemo(game);
  game.WriteTo(dir);
  demo_game::WritePictures(dir);

  TKesDatabase db;
  db.LoadFromFile(dir / TKesDatabase::kFileName);
  TKesMapTree tree;
  tree.LoadFromFile(dir / TKesMapTree::kFileName);
  TKesMap village;
  village.LoadById(dir, 1);

  EXPECT_EQ(tree.Start.MapId(TKesMapStartPosition::Party), 1);
  EXPECT_EQ(village.Width, 40);
  EXPECT_EQ(village.Height, 30);
  ExpectPicture("ChipSet", db.Tilesets.ById(village.ChipSetId).GraphicName, 480, 256);
  EXPECT_TRUE(village.UsePanorama);
  ExpectPicture("Panorama", village.PanoramaName, 640, 480);
  for (size_t i = 0; i < db.Actors.Count(); ++i) ExpectPicture("CharSet", db.Actors[i].CharacterName, 288, 256);
  ASSERT_EQ(village.Events.Count(), 3u);
  for (size_t i = 0; i < village.Events.Count(); ++i)
    ExpectPicture("CharSet", village.Events[i].Pages[0].CharacterName, 288, 256);
}

// The tileset renderer, given the chip set alone, finds what the map recipes assume: the terrain
// partners the autotile shapes were worked out with, water that hides the panorama, the void that
// shows it, and the empty upper tile.
TEST_F(DemoFolder, TheTilesetRendererFindsInThePictureWhatTheMapsAssume) {
  demo_game::WritePictures(dir);
  TKesChipSetGraphic graphic([&](std::string_view folder, std::string_view name) {
    return (dir / folder / (std::string(name) + ".png")).string();
  });
  graphic.LoadChipSet(demo_game::kChipSet);
  for (int b = 0; b < kTerrainBlocks; ++b) EXPECT_EQ(graphic.TerrainPartner(6 + b), 6 + kTerrainPartners[b]) << b;
  for (uint16_t opaque : {tile::Sea, tile::Marsh, tile::DeepSea, uint16_t{tile::GrassPlain}})
    EXPECT_TRUE(graphic.IsTileOpaque(opaque)) << opaque;
  for (int b = 0; b < kTerrainBlocks; ++b) EXPECT_TRUE(graphic.IsTileOpaque(tile::Terrain(TerrainBlock(b)))) << b;
  EXPECT_FALSE(graphic.IsTileOpaque(tile::Void));
  EXPECT_FALSE(graphic.IsTileOpaque(tile::SkyRim));
  EXPECT_TRUE(graphic.UpperInfo(0).empty);
  EXPECT_FALSE(graphic.UpperInfo(tile::TreeTopLeft - tile::Empty).empty);
}

// A map of the demo together with the tileset it is painted with.
struct Painted {
  const char* name;
  std::function<TKesMap&(TGameBuilder&)> build;
};

void ForEachMap(const std::function<void(const char*, TGameBuilder&, TKesMap&)>& check) {
  const Painted maps[] = {
      {"village", [](TGameBuilder& g) -> TKesMap& { demo_game::BuildDemo(g); return g.Map(1); }},
      {"showcase", [](TGameBuilder& g) -> TKesMap& { demo_game::BuildShowcaseGame(g); return g.Map(1); }},
  };
  for (const auto& m : maps) {
    TGameBuilder game;
    check(m.name, game, m.build(game));
  }
}

TEST(DemoMaps, EveryCellHoldsATileOfTheChipSetWithItsShapeWorkedOut) {
  ForEachMap([](const char* name, TGameBuilder&, TKesMap& map) {
    std::set<int> waters, blocks;
    for (int y = 0; y < map.Height; ++y)
      for (int x = 0; x < map.Width; ++x) {
        const int32_t lower = map.Lower.Tile(x, y), upper = map.Upper.Tile(x, y);
        if (lower < 3000) {
          waters.insert(lower / 1000);
          EXPECT_LE(lower % 50, 46) << name << " " << x << "," << y;
        } else if (lower < 4000) {
          EXPECT_TRUE(lower == tile::Brazier || lower == tile::Waterfall || lower == tile::Flower) << name << lower;
        } else if (lower < 5000) {
          blocks.insert((lower - 4000) / 50);
          EXPECT_LT(lower, tile::Terrain(Ice) + 47) << name << " " << x << "," << y;
        } else {
          EXPECT_LT(lower, tile::kLowerEnd) << name << " " << x << "," << y;
        }
        EXPECT_GE(upper, tile::Empty) << name;
        EXPECT_LT(upper, tile::kUpperEnd) << name << " " << x << "," << y;
      }
    EXPECT_EQ(waters, (std::set<int>{0, 1, 2})) << name;
    EXPECT_GE(blocks.size(), 6u) << name;
    TKesMapLayer resolved = map.Lower;
    autotile::Resolve(resolved, kTerrainPartners);
    EXPECT_EQ(resolved.Tiles(), map.Lower.Tiles()) << name << ": shapes not worked out";
  });
}

// The party's start and the villagers stand on ground open on all sides, under nothing or under a
// tile that leaves the way to the ground (a tree's crown).
TEST(DemoMaps, ThePartyAndThePeopleStandOnOpenGround) {
  ForEachMap([](const char* name, TGameBuilder& game, TKesMap& map) {
    const TKesChipSetItem& tileset = game.Database().Tilesets.ById(map.ChipSetId);
    auto open = [&](int x, int y) {
      const uint8_t lower = tileset.LowerFlagsOf(map.Lower.Tile(x, y));
      const uint8_t upper = tileset.UpperFlagsOf(map.Upper.Tile(x, y));
      return (lower & 15) == 15 && (upper & 31) == 31;
    };
    const auto& start = game.Tree().Start;
    EXPECT_TRUE(open(start.X(0), start.Y(0))) << name << " start";
    for (size_t i = 0; i < map.Events.Count(); ++i)
      EXPECT_TRUE(open(map.Events[i].X, map.Events[i].Y)) << name << " " << map.Events[i].Name;
  });
}

TEST(DemoMaps, TheShowcaseHasASpriteUnderACrownAndTheSkyShowingThrough) {
  TGameBuilder game;
  demo_game::BuildShowcaseGame(game);
  TKesMap& map = game.Map(1);
  const TKesChipSetItem& tileset = game.Database().Tilesets.ById(1);
  EXPECT_EQ(map.Width, 20);
  EXPECT_EQ(map.Height, 15);
  EXPECT_TRUE(map.UsePanorama);
  bool covered = false;
  for (size_t i = 0; i < map.Events.Count(); ++i)
    covered = covered || (tileset.UpperFlagsOf(map.Upper.Tile(map.Events[i].X, map.Events[i].Y)) & 16);
  EXPECT_TRUE(covered);
  int voids = 0;
  for (int x = 0; x < map.Width; ++x) voids += map.Lower.Tile(x, 0) == tile::Void;
  EXPECT_EQ(voids, map.Width);
}

}  // namespace
