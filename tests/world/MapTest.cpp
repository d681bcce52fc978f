/*
 * Exercises the running map together with the map file, tileset, map tree and panorama that the
 * fixtures install in the global runtime object. The base fixture sets tiles, flags and events in
 * memory, while the derived one writes a small game to a temporary folder so that Setup loads it
 * from disk. Positions count 256 units to a tile, so the view of 20 x 15 tiles measures 5120 x
 * 3840. Tile numbers lead to tileset flags, which decide passability, and tile events and
 * substitutions can change which tile counts. Overrides set on the map replace the file's values
 * until they are withdrawn or reset.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "data/GameBuilder.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltBitmap.h"
#include "gfx/CobaltImage.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_SaveData.h"

namespace {
namespace fs = std::filesystem;

// A map file, a database with one tileset, and the field panorama, all installed in a fresh
// runtime object.
struct GameMap : ::testing::Test {
  // Declared first, so it is built before and destroyed after the objects whose addresses SetUp
  // stores in Kes().
  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesMapTree tree;
  TKesMap file;
  TKesgMap map;
  TKesgPanorama panorama;

  void SetUp() override {
    db.Tilesets.GetOrCreate(1).Reset();
    Kes().database = &db;
    Kes().mapTree = &tree;
    Kes().map = &file;
    Kes().gameMap = &map;
    Kes().panorama = &panorama;
    // Setup would choose the tileset, but the tests of this fixture never call it, so the pointer
    // that passability depends on is set by hand.
    map.ChipSet = &db.Tilesets.ById(1);
  }
  // Changes the map file and not the running map: a display origin from an earlier size stays as
  // it was until a setter or a scroll call adjusts it.
  void Use(int32_t width, int32_t height, uint8_t scrollType = TKesMap::NoLoop) {
    file.SetSize(width, height);
    file.ScrollType = scrollType;
  }
  TKesChipSetItem& Tileset() { return db.Tilesets.ById(1); }
};

TEST_F(GameMap, DisplayOriginIsClampedUpperBoundFirstOrWrappedOnLoops) {
  struct Case {
    int32_t width, height;
    uint8_t scroll;
    bool horizontal;
    int32_t v, expected;
  };
  // Without looping, the highest origin is size * 256 minus the view. 21 columns give 5376 - 5120
  // = 256 and 16 rows give 4096 - 3840 = 256; 16 columns give 4096 - 5120 = -1024. At 500 x 500
  // the bounds are 128000 - 5120 = 122880 across and 128000 - 3840 = 124160 down.
  const Case cases[] = {
      // The view's own size: nothing to scroll.
      {20, 15, TKesMap::NoLoop, true, 500, 0},
      {20, 15, TKesMap::NoLoop, true, -3, 0},
      {20, 15, TKesMap::NoLoop, false, 256, 0},
      // One tile more than the view: 256 of play.
      {21, 16, TKesMap::NoLoop, true, 300, 256},
      {21, 16, TKesMap::NoLoop, true, 100, 100},
      {21, 16, TKesMap::NoLoop, true, -1, 0},
      {21, 16, TKesMap::NoLoop, false, 4000, 256},
      // Narrower than the view: the negative upper bound for every v >= 0, 0 for every v < 0.
      {16, 15, TKesMap::NoLoop, true, 0, -1024},
      {16, 15, TKesMap::NoLoop, true, 5000, -1024},
      {16, 15, TKesMap::NoLoop, true, -1, 0},
      {16, 15, TKesMap::NoLoop, true, -5000, 0},
      {20, 12, TKesMap::NoLoop, false, 10, -768},
      // Looping: (v + size) mod size.
      {30, 15, TKesMap::LoopHorizontal, true, -256, 7424},
      {30, 15, TKesMap::LoopHorizontal, true, 7680, 0},
      {30, 15, TKesMap::LoopHorizontal, true, 7700, 20},
      {30, 15, TKesMap::LoopHorizontal, false, 9999, 0},  // the other axis still clamps
      {20, 15, TKesMap::LoopVertical, false, -256, 3584},
      // The largest maps the editor makes.
      {500, 500, TKesMap::NoLoop, true, 122880, 122880},
      {500, 500, TKesMap::NoLoop, true, 122881, 122880},
      {500, 500, TKesMap::NoLoop, false, 200000, 124160},
  };
  for (const Case& c : cases) {
    Use(c.width, c.height, c.scroll);
    // No case expects this value, so a setter that left its field untouched would fail the
    // comparison.
    map.DisplayX = map.DisplayY = 12345;
    if (c.horizontal) map.SetDisplayX(c.v);
    else map.SetDisplayY(c.v);
    EXPECT_EQ(c.horizontal ? map.DisplayX : map.DisplayY, c.expected)
        << c.width << "x" << c.height << " scroll " << int(c.scroll) << (c.horizontal ? " x=" : " y=") << c.v;
  }
}

TEST_F(GameMap, LoopingAxesWrapCellsAndOthersEndAtTheEdge) {
  Use(30, 15, TKesMap::LoopHorizontal);
  EXPECT_TRUE(map.HorizontalLoop());
  EXPECT_FALSE(map.VerticalLoop());
  EXPECT_EQ(map.WrapX(-1), 29);
  EXPECT_EQ(map.WrapX(30), 0);
  // More than one map width below zero still lands in range: -61 + 3 * 30 = 29.
  EXPECT_EQ(map.WrapX(-61), 29);
  EXPECT_EQ(map.WrapY(-1), -1);
  // On a looping axis any column is valid, since -5 stands for 25 and 95 for 5. The rows of this
  // map do not loop and still end at 14.
  EXPECT_TRUE(map.IsValid(-5, 0));
  EXPECT_TRUE(map.IsValid(95, 14));
  EXPECT_FALSE(map.IsValid(0, 15));
  EXPECT_FALSE(map.IsValid(0, -1));

  Use(20, 15);
  EXPECT_FALSE(map.IsValid(20, 0));
  EXPECT_FALSE(map.IsValid(-1, 0));
  EXPECT_TRUE(map.IsValid(19, 14));
  EXPECT_EQ(map.WrapX(-1), -1);

  // Reading a tile: the bottom-right cell across both seams, nothing outside a non-looping map.
  file.Lower.SetTile(19, 14, 5007);
  file.Upper.SetTile(19, 14, 10003);
  EXPECT_EQ(map.LowerTileAt(-1, -1), -1);
  EXPECT_EQ(map.UpperTileAt(20, 14), -1);
  file.ScrollType = TKesMap::LoopBoth;
  // Both reads reach cell (19, 14): -1 wraps to the last column and row, and (39, 29) is one whole
  // map of 20 x 15 further on.
  EXPECT_EQ(map.LowerTileAt(-1, -1), 5007);
  EXPECT_EQ(map.UpperTileAt(39, 29), 10003);
}

TEST_F(GameMap, ScrollingMovesThePanoramaByTheAmountAsked) {
  panorama.Width = panorama.Height = 64;
  panorama.HScroll = panorama.VScroll = true;

  Use(20, 15);
  // A map as large as the view has no room to scroll. The call then returns false and leaves the
  // panorama alone as well, so the background cannot slide behind a map that stands still.
  EXPECT_FALSE(map.ScrollRight(256));
  EXPECT_FALSE(map.ScrollDown(256));
  EXPECT_EQ(map.DisplayX, 0);
  EXPECT_EQ(panorama.OffsetX, 0);
  EXPECT_EQ(panorama.OffsetY, 0);

  Use(40, 30);
  map.SetDisplayX(4864);
  EXPECT_TRUE(map.ScrollRight(1000));  // only 256 were left
  // The edge lies at 40 * 256 - 5120 = 5120, so the display stops after 256 units while the
  // panorama takes the full 1000. Once at the edge, a further call moves neither, which is why the
  // 100 back to the left gives 900.
  EXPECT_EQ(map.DisplayX, 5120);
  EXPECT_EQ(panorama.OffsetX, 1000);
  EXPECT_FALSE(map.ScrollRight(1));
  EXPECT_TRUE(map.ScrollLeft(100));
  EXPECT_EQ(map.DisplayX, 5020);
  EXPECT_EQ(panorama.OffsetX, 900);
  EXPECT_TRUE(map.ScrollDown(48));
  EXPECT_TRUE(map.ScrollUp(16));
  EXPECT_EQ(map.DisplayY, 32);
  EXPECT_EQ(panorama.OffsetY, 32);
  // 32 of the 40 asked for are left; the panorama still takes all 40, wrapping below 0.
  EXPECT_TRUE(map.ScrollUp(40));
  EXPECT_EQ(map.DisplayY, 0);
  // One turn of the panorama is 64 pixels * 32 units = 2048, so 32 - 40 = -8 wraps to 2040.
  EXPECT_EQ(panorama.OffsetY, 64 * 32 - 8);
  EXPECT_FALSE(map.ScrollUp(1));
  EXPECT_EQ(panorama.OffsetY, 64 * 32 - 8);
}

TEST_F(GameMap, PassabilityFollowsTheSideBitsAboveCharactersAndTheEdgeShapes) {
  Use(20, 15);
  TKesChipSetItem& t = Tileset();
  // The index into LowerFlags is not the tile number: plain tile 5000 + n uses entry 18 + n, and
  // the 50 shapes 4000..4049 share entry 6. In UpperFlags, tile 10000 + n uses entry n.
  t.LowerFlags[18] = 15;                     // 5000: open on every side
  t.LowerFlags[19] = 0;                      // 5001: closed
  t.LowerFlags[20] = TKesgMap::PassLeft;     // 5002
  t.LowerFlags[6] = TKesgMap::Edge;          // terrain autotile 4000..4049, no side bits
  // 31 is the four side bits, 15, plus bit 16. That extra bit is what makes 10000 consult the
  // lower tile where 10001, with 15, does not.
  t.UpperFlags[0] = 31;                      // 10000: open, hands down to the lower tile
  t.UpperFlags[1] = 15;                      // 10001: open, decides alone
  t.UpperFlags[2] = 0;                       // 10002: closed
  t.UpperFlags[3] = TKesgMap::AboveCharacters | TKesgMap::PassLower;
  t.UpperFlags[4] = TKesgMap::AboveCharacters;  // no side at all
  using M = TKesgMap;
  struct Case {
    int32_t lower, upper;
    int side;
    bool passable;
  };
  // An upper tile without the wanted side refuses whatever lies below, as 10004 does over 5000.
  // With the side open and no above-characters flag it accepts alone, so 5001 is passable under
  // 10001. With that flag the lower tile has to agree, so 5001 blocks under 10003. One open side
  // is enough for AnySide, as 5002 shows with just its left.
  const Case cases[] = {
      {5000, 10000, M::AnySide, true},
      {5001, 10000, M::AnySide, false},
      {5001, 10001, M::AnySide, true},
      {5000, 10002, M::AnySide, false},
      {5000, 10004, M::AnySide, false},
      // The edge flag counts only for the listed shapes of the lower tile.
      {4020, 10000, M::AnySide, true},
      {4019, 10000, M::AnySide, false},
      {4046, 10000, M::LowerSide, true},
      {4047, 10000, M::LowerSide, false},
      {4033, 10000, M::UpperSide, true},
      {4020, 10001, M::LeftSide, true},
      // One side at a time.
      {5002, 10000, M::LeftSide, true},
      {5002, 10000, M::RightSide, false},
      {5002, 10000, M::AnySide, true},
      {5000, 10003, M::LowerSide, true},
      {5000, 10003, M::UpperSide, false},
      {5001, 10003, M::LowerSide, false},
      // Not a side.
      {5000, 10001, 5, false},
      {5000, 10001, -1, false},
  };
  for (const Case& c : cases) {
    file.Lower.SetTile(4, 6, static_cast<uint16_t>(c.lower));
    file.Upper.SetTile(4, 6, static_cast<uint16_t>(c.upper));
    // The third argument is the id of an event to leave out of the check; 0 leaves out none.
    EXPECT_EQ(map.IsPassable(4, 6, 0, c.side), c.passable) << c.lower << " under " << c.upper << " side " << c.side;
  }
}

TEST_F(GameMap, TileEventsStandInForTheUpperTileExceptForThemselves) {
  Use(20, 15);
  Tileset().UpperFlags[1] = 15;  // open, decides alone
  Tileset().UpperFlags[2] = 0;   // closed
  Tileset().UpperFlags[4] = TKesgMap::AboveCharacters;
  file.Lower.SetTile(3, 3, 5000);  // open lower under the empty upper tile
  TKesgEventItem& block = map.Events.Append(7);
  block.X = block.Y = 3;
  block.Layer = TKesgEventItem::BelowCharacters;
  // An event without a sprite name shows an upper tile: index 2 stands for 10000 + 2, the closed
  // one.
  block.SpriteIndex = 2;

  EXPECT_EQ(map.TileEventAt(3, 3, 0), 10002);
  EXPECT_FALSE(map.IsPassable(3, 3, 0, TKesgMap::AnySide));
  // Given its own id, an event is not blocked by the tile it shows. The cell's empty upper tile
  // then hands down to the open 5000.
  EXPECT_TRUE(map.IsPassable(3, 3, 7, TKesgMap::AnySide));
  EXPECT_EQ(map.TileEventAt(3, 3, 7), 0);
  EXPECT_EQ(map.TileEventAt(3, 4, 0), 0);

  // Events that do not count: in through mode, on another layer, showing a sprite.
  block.Through = true;
  EXPECT_TRUE(map.IsPassable(3, 3, 0, TKesgMap::AnySide));
  block.Through = false;
  block.Layer = TKesgEventItem::SameAsHero;
  EXPECT_TRUE(map.IsPassable(3, 3, 0, TKesgMap::AnySide));
  block.Layer = TKesgEventItem::BelowCharacters;
  block.SpriteName = "Chest";
  EXPECT_EQ(map.TileEventAt(3, 3, 0), 0);
  block.SpriteName.clear();

  // A tile that is itself above characters leaves the cell's own upper tile in charge.
  block.SpriteIndex = 4;
  // The event's tile is still reported, but it has no open side and would refuse if it decided.
  // The answer comes from the cell's own 10000 over 5000 instead, and both are open.
  EXPECT_EQ(map.TileEventAt(3, 3, 0), 10004);
  EXPECT_TRUE(map.IsPassable(3, 3, 0, TKesgMap::AnySide));

  // The last counting event in list order decides.
  block.SpriteIndex = 1;
  // Id 2 is lower than 7 but comes later in the list, so picking by id would give the other event.
  // Leaving event 2 out brings back the first one's open tile 10001.
  TKesgEventItem& later = map.Events.Append(2);
  later.X = later.Y = 3;
  later.Layer = TKesgEventItem::BelowCharacters;
  later.SpriteIndex = 2;
  EXPECT_EQ(map.TileEventAt(3, 3, 0), 10002);
  EXPECT_FALSE(map.IsPassable(3, 3, 0, TKesgMap::AnySide));
  EXPECT_EQ(map.TileEventAt(3, 3, 2), 10001);
  EXPECT_TRUE(map.IsPassable(3, 3, 2, TKesgMap::AnySide));
}

TEST_F(GameMap, EventIdAtTakesTheLastEventOnTheCellWhateverItsState) {
  for (auto [id, x, through] : {std::tuple{5, 1, false}, {3, 1, true}, {9, 2, false}}) {
    TKesgEventItem& e = map.Events.Append(id);
    e.X = x, e.Y = 1, e.Through = through;
  }
  // Events 5 and 3 share this cell and 3 was appended last. It wins although it is in through
  // mode, which would exclude it from TileEventAt. A cell without events gives 0.
  EXPECT_EQ(map.EventIdAt(1, 1), 3);
  EXPECT_EQ(map.EventIdAt(2, 1), 9);
  EXPECT_EQ(map.EventIdAt(0, 0), 0);
  EXPECT_EQ(map.Events.ItemById(9).X, 2);
  // The inner handler checks the message and throws again, so that the outer check still sees the
  // exception and its type.
  EXPECT_THROW(
      try { map.Events.ItemById(4); } catch (const EKesMissingData& e) {
        EXPECT_STREQ(e.what(), "Event script referenced an event that does not exist.");
        throw;
      },
      EKesMissingData);
  // ItemAt counts positions, not ids: three events fill positions 0 to 2, so 3 is the first one
  // past the end.
  EXPECT_THROW(map.Events.ItemAt(3), EKesMissingData);
}

TEST_F(GameMap, SubstitutionsCompareByValueAndFeedPassability) {
  Use(20, 15);
  Tileset().LowerFlags[18 + 9] = 0;  // tile 5009 closed; 5003 and 5007 open
  file.Lower.SetTile(0, 0, 5003);
  file.Lower.SetTile(1, 0, 5007);
  file.Lower.SetTile(2, 0, 4020);
  file.Lower.SetTile(3, 0, 5144);  // past the ordinary tiles
  file.Upper.SetTile(1, 0, 10003);
  EXPECT_TRUE(map.IsPassable(0, 0, 0, TKesgMap::AnySide));

  map.SubstituteTile(0, 3, 7);
  EXPECT_EQ(map.LowerTileAt(0, 0), 5007);
  // Replaces each entry that currently holds 7, not just entry 7. Entry 3 was set to 7 by the call
  // before, so it becomes 9 too, and both 5003 and 5007 now read as 5009.
  map.SubstituteTile(0, 7, 9);
  EXPECT_EQ(map.LowerSubstitution[3], 9);
  EXPECT_EQ(map.LowerSubstitution[7], 9);
  EXPECT_EQ(map.LowerTileAt(0, 0), 5009);
  EXPECT_EQ(map.LowerTileAt(1, 0), 5009);
  // The closed flag belongs to 5009, while the file still holds 5003: passability has to look at
  // the tile after substitution.
  EXPECT_FALSE(map.IsPassable(0, 0, 0, TKesgMap::AnySide));
  // Terrain shapes and numbers past the plain tiles do not go through the table, so they read back
  // unchanged.
  EXPECT_EQ(map.LowerTileAt(2, 0), 4020);
  EXPECT_EQ(map.LowerTileAt(3, 0), 5144);

  // The two layers keep their own tables; other layer numbers change nothing.
  EXPECT_EQ(map.UpperTileAt(1, 0), 10003);
  map.SubstituteTile(2, 3, 0);
  EXPECT_EQ(map.UpperTileAt(1, 0), 10003);
  map.SubstituteTile(1, 3, 0);
  EXPECT_EQ(map.UpperTileAt(1, 0), 10000);
  EXPECT_EQ(map.LowerSubstitution[0], 0);
}

TEST_F(GameMap, EncounterRateAndTilesetOverrides) {
  file.Id = 4;
  tree.GetOrCreate(4).EncounterRate = 40;
  EXPECT_EQ(map.GetEncounterSteps(), 40);
  // 0 is a real override and must not fall back to the map tree's 40; -1 is the value that
  // withdraws the override.
  map.SetEncounterSteps(0);
  EXPECT_EQ(map.GetEncounterSteps(), 0);
  map.SetEncounterSteps(-1);
  EXPECT_EQ(map.GetEncounterSteps(), 40);

  db.Tilesets.GetOrCreate(2).Reset();
  file.ChipSetId = 1;
  EXPECT_EQ(map.GetChipSetId(), 1);
  std::vector<int32_t> handed;
  // Records which tilesets are announced: 2 for the override, then 1 when id 0 withdraws it and
  // the map file's own choice returns.
  map.OnChipSetChanged = [&](const TKesChipSetItem& c) { handed.push_back(c.Id); };
  map.SetChipSetId(2);
  EXPECT_EQ(map.GetChipSetId(), 2);
  EXPECT_EQ(map.ChipSet, &db.Tilesets.ById(2));
  map.SetChipSetId(0);  // back to the map file's
  EXPECT_EQ(map.ChipSet, &db.Tilesets.ById(1));
  EXPECT_EQ(handed, (std::vector<int32_t>{2, 1}));
  try {
    map.SetChipSetId(99);
    ADD_FAILURE() << "an unknown tileset was accepted";
  } catch (const EKesMissingData& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a tileset that does not exist.");
  }
  // The unknown id has to be refused before the callback runs, so the list still holds the two
  // earlier changes.
  EXPECT_EQ(handed.size(), 2u);
}

TEST_F(GameMap, ResetGivesTheNewGameValues) {
  // The fields checked below first get values other than their reset ones, so a field that Reset
  // skips shows up. Afterwards -1 for the encounter steps and 0 for the tileset id both mean that
  // no override is set.
  map.DisplayX = 77, map.DisplayY = 88;
  map.EncounterSteps = 3;
  map.ChipSetId = 2;
  map.Events.Append(1);
  map.SubstituteTile(0, 5, 6);
  map.SubstituteTile(1, 143, 0);
  map.PanoramaName = "Sky";
  map.SetPanoramaHScroll(true), map.SetPanoramaVScroll(true), map.SetPanoramaHAuto(true), map.SetPanoramaVAuto(true);
  map.SetPanoramaHSpeed(3), map.SetPanoramaVSpeed(-2);
  map.Reset();
  EXPECT_EQ(map.DisplayX, 0);
  EXPECT_EQ(map.DisplayY, 0);
  EXPECT_EQ(map.EncounterSteps, -1);
  EXPECT_EQ(map.ChipSetId, 0);
  EXPECT_EQ(map.Events.Count(), 0u);
  for (int i = 0; i < TKesgMap::kSubstitutions; ++i) {
    EXPECT_EQ(map.LowerSubstitution[i], i);
    EXPECT_EQ(map.UpperSubstitution[i], i);
  }
  EXPECT_TRUE(map.PanoramaName.empty());
  EXPECT_FALSE(map.PanoramaHScroll || map.PanoramaVScroll || map.PanoramaHAuto || map.PanoramaVAuto);
  EXPECT_EQ(map.PanoramaHSpeed, 0);
  EXPECT_EQ(map.PanoramaVSpeed, 0);
  // A reset drops the tileset chosen in SetUp; Setup or SetChipSetId has to choose one again.
  EXPECT_EQ(map.ChipSet, nullptr);
}

// A game folder on disk: the map is loaded through the game's own resource lookup.
struct MapSetup : GameMap {
  // The process id keeps test processes running at the same time out of each other's folders.
  fs::path folder = fs::temp_directory_path() / ("map-setup-" + std::to_string(::getpid()));
  TGameBuilder game;

  void SetUp() override {
    // Has to run first: it installs the in-memory database and tree, which the lines below replace
    // with those of the built game. In the other order the game's own data would be overwritten.
    GameMap::SetUp();
    kes::Startup().programFolder = folder.string() + "/";
    game.Database().Tilesets.GetOrCreate(1).Reset();
    game.Database().Tilesets.GetOrCreate(3).Reset();
    Kes().database = &game.Database();
    Kes().mapTree = &game.Tree();
    // The base fixture pointed this at a tileset of its own database, so it is cleared to make
    // sure that Setup does the choosing.
    map.ChipSet = nullptr;
  }
  void TearDown() override { fs::remove_all(folder); }

  void WritePanorama(const std::string& name, int w, int h) {
    TCobaltBitmap picture;
    picture.SetFormat(8, w, h);
    fs::create_directories(folder / "Panorama");
    cobalt_image::WriteFileBytes((folder / "Panorama" / (name + ".png")).string(), cobalt_image::WritePng(picture));
  }
};

TEST_F(MapSetup, BuildsTheMapAroundTheHero) {
  TKesMap& town = game.AddMap(1, "Town", 40, 30);
  town.ChipSetId = 3;
  town.Lower.SetTile(2, 2, 5001);
  town.UsePanorama = true;
  town.PanoramaName = "Sky";
  TKesEventItem& sign = game.AddEvent(town, 4, 5, "Sign");
  sign.Pages[0].Layer = TKesgEventItem::BelowCharacters;
  // With no character name, index 6 means upper tile 10006. For the guard below, which has a name,
  // index 2 is a position in the sprite sheet.
  sign.Pages[0].CharacterIndex = 6;
  TKesEventItem& guard = game.AddEvent(town, 7, 8, "Guard");
  guard.Pages[0].CharacterName = "People1";
  guard.Pages[0].CharacterIndex = 2;
  guard.Pages[0].Layer = TKesgEventItem::AboveCharacters;
  TKesEventItem& ghost = game.AddEvent(town, 9, 9);
  ghost.Pages.Clear();
  game.WriteTo(folder);
  WritePanorama("Sky", 64, 48);
  // The file name from the game may differ in case from the one on disk.
  fs::rename(folder / "Map0001.lmu", folder / "map0001.LMU");

  // Left-over state from before: unless Setup resets it, the tile 5001 at (2, 2) would read as
  // 5002 and the encounter steps would stay 5.
  map.SubstituteTile(0, 1, 2);
  map.EncounterSteps = 5;
  int loaded = 0;
  map.OnMapLoaded = [&](TKesMap& f) {
    ++loaded;
    EXPECT_EQ(f.Id, 1);
    EXPECT_EQ(f.ChipSetId, 3);
  };
  map.Setup(true, 1, 15, 10);

  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(file.Id, 1);
  EXPECT_EQ(map.Width(), 40);
  EXPECT_EQ(map.LowerTileAt(2, 2), 5001);  // the reset cleared the substitution
  EXPECT_EQ(map.EncounterSteps, -1);
  // The view starts 9 columns left of the hero and 7 rows above: 15 * 256 - 9 * 256 = 1536 and 10
  // * 256 - 7 * 256 = 768. Both lie inside the bounds of 5120 and 3840, so no clamping takes part.
  EXPECT_EQ(map.DisplayX, 15 * 256 - 2304);
  EXPECT_EQ(map.DisplayY, 10 * 256 - 1792);
  EXPECT_EQ(map.ChipSet, &game.Database().Tilesets.ById(3));

  ASSERT_EQ(map.Events.Count(), 3u);
  const TKesgEventItem& s = map.Events.ItemAt(0);
  EXPECT_EQ(s.Id, sign.Id);
  EXPECT_EQ(s.MapId, 1);
  EXPECT_EQ(s.X, 4);
  EXPECT_EQ(s.Y, 5);
  EXPECT_TRUE(s.ShowsTile());
  EXPECT_EQ(map.TileEventAt(4, 5, 0), 10006);
  const TKesgEventItem& g = map.Events.ItemAt(1);
  EXPECT_EQ(g.SpriteName, "People1");
  EXPECT_EQ(g.SpriteIndex, 2);
  EXPECT_EQ(g.Layer, TKesgEventItem::AboveCharacters);
  EXPECT_FALSE(g.Through);
  EXPECT_TRUE(map.Events.ItemAt(2).Through);  // no page: blocks nothing
  EXPECT_EQ(map.EventIdAt(9, 9), ghost.Id);

  // The field panorama follows the map file's settings and the view.
  EXPECT_TRUE(panorama.Enabled);
  EXPECT_EQ(panorama.Name, "Sky");
  EXPECT_EQ(panorama.Width, 64);
  EXPECT_EQ(panorama.MapWidth, 40);
  EXPECT_EQ(panorama.MapHeight, 30);
  EXPECT_TRUE(panorama.Proportional);
  EXPECT_FALSE(panorama.Sheet.Transparent());
  // Neither scrolling nor looping: proportional, c = min(320, max(0, 64 - 320)) = 0.
  EXPECT_EQ(panorama.OffsetX, 0);

  // A second setup without reset keeps the overrides and takes the events anew.
  map.SubstituteTile(0, 1, 2);
  map.Events.Append(50);
  // Event 50 is not in the file, so rebuilding the list leaves three events, while the
  // substitution survives and turns 5001 into 5002. For a hero at column 0 the origin would be
  // -2304 and is clamped to 0.
  map.Setup(false, 1, 0, 0);
  EXPECT_EQ(map.LowerTileAt(2, 2), 5002);
  EXPECT_EQ(map.Events.Count(), 3u);
  EXPECT_EQ(map.DisplayX, 0);
}

TEST_F(MapSetup, AnUnknownTilesetFallsBackToTheFirst) {
  game.AddMap(2, "Cave").ChipSetId = 8;
  game.WriteTo(folder);
  // The game has tilesets 1 and 3 but no 8. Loading a map falls back here, whereas SetChipSetId
  // raises for an unknown id.
  map.Setup(true, 2, 0, 0);
  EXPECT_EQ(map.GetChipSetId(), 1);
  EXPECT_EQ(map.ChipSet, &game.Database().Tilesets.ById(1));
}

TEST_F(MapSetup, MapZeroAndMissingFilesRaise) {
  game.AddMap(1, "Town");
  game.WriteTo(folder);
  try {
    // Map 0 is refused as a missing reference, with a different exception type from a map whose
    // file cannot be read. For the latter the message has to name the file.
    map.Setup(true, 0, 0, 0);
    ADD_FAILURE() << "map 0 was accepted";
  } catch (const EKesMissingData& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a map that does not exist.");
  }
  try {
    map.Setup(true, 5, 0, 0);
    ADD_FAILURE() << "a missing map file was accepted";
  } catch (const EKesReadError& e) {
    EXPECT_NE(std::string(e.what()).find("Map0005.lmu"), std::string::npos) << e.what();
  }
}

TEST_F(MapSetup, PanoramaOverridesReplaceEveryMapSetting) {
  TKesMap& field = game.AddMap(1, "Field", 30, 20, 0);
  field.UsePanorama = false;
  field.PanoramaLoopH = true;
  field.PanoramaScrollH = true;
  field.PanoramaSpeedH = 4;
  game.WriteTo(folder);
  WritePanorama("Clouds", 32, 32);
  WritePanorama("Stars", 48, 16);
  map.Setup(true, 1, 0, 0);
  // No picture is in use, yet the map file's scroll settings remain readable and take effect as
  // soon as no override name is set.
  EXPECT_FALSE(map.PanoramaUsed());
  EXPECT_TRUE(map.EffectivePanoramaHScroll());
  EXPECT_TRUE(map.EffectivePanoramaHAuto());
  EXPECT_EQ(map.EffectivePanoramaHSpeed(), 4);
  EXPECT_FALSE(panorama.Enabled);
  EXPECT_EQ(panorama.Width, 0);

  // The override values take effect together with a name, all of them.
  map.SetPanoramaVScroll(true);
  map.SetPanoramaVAuto(true);
  map.SetPanoramaVSpeed(-2);
  // Still the map file's value: the three settings above are stored but wait for a name to be
  // given.
  EXPECT_FALSE(map.EffectivePanoramaVScroll());
  map.SetPanorama("Clouds");
  EXPECT_TRUE(map.PanoramaUsed());
  EXPECT_EQ(map.EffectivePanoramaName(), "Clouds");
  EXPECT_TRUE(panorama.Enabled);
  EXPECT_EQ(panorama.Width, 32);
  // The horizontal values now come from the overrides, which were never set, and not from the
  // file's true, true and 4. Giving a name therefore replaces both axes, not just the one that was
  // changed.
  EXPECT_FALSE(panorama.HScroll);
  EXPECT_FALSE(panorama.HAuto);
  EXPECT_EQ(panorama.HSpeed, 0);
  EXPECT_TRUE(panorama.VScroll);
  EXPECT_TRUE(panorama.VAuto);
  EXPECT_EQ(panorama.VSpeed, -2);
  EXPECT_EQ(panorama.MapWidth, 30);

  // The same name again configures without reloading: a picture changed on disk is not read.
  WritePanorama("Clouds", 64, 64);
  // The new speed reaches the panorama with the next SetPanorama call, even for the same name. The
  // width stays 32 because that name is already loaded; a new name, Stars, reads its picture and
  // gives 48.
  map.SetPanoramaHSpeed(5);
  map.SetPanorama("Clouds");
  EXPECT_EQ(panorama.HSpeed, 5);
  EXPECT_EQ(panorama.Width, 32);
  map.SetPanorama("Stars");
  EXPECT_EQ(panorama.Width, 48);

  // Back to the map file's settings; the picture name stays the one given (none).
  map.SetPanorama("");
  EXPECT_FALSE(panorama.Enabled);
  // The file's horizontal scrolling is back in force, and the width is 0 because no picture is
  // loaded.
  EXPECT_TRUE(panorama.HScroll);
  EXPECT_EQ(panorama.Width, 0);
}

TEST(SaveData, ResetsTheMapAndThePanoramaWithTheSystem) {
  TKesRuntimeScope runtime;
  TKesgSaveData data;
  data.Map().DisplayX = 512;
  data.Map().SetEncounterSteps(9);
  data.Panorama().Width = 64;
  data.Panorama().OffsetX = 100;
  // The reset value here is true, unlike the zeros around it, so clearing the panorama to all
  // zeros would not be enough.
  data.Panorama().Proportional = false;
  data.Reset();
  EXPECT_EQ(data.Map().DisplayX, 0);
  EXPECT_EQ(data.Map().EncounterSteps, -1);
  EXPECT_EQ(data.Panorama().Width, 0);
  EXPECT_EQ(data.Panorama().OffsetX, 0);
  EXPECT_TRUE(data.Panorama().Proportional);
}

}  // namespace
