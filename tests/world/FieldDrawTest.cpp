#include "world/FieldDraw.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "data/GameBuilder.h"
#include "data/LD_ChipSet.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltBitmap.h"
#include "gfx/CobaltBoard.h"
#include "gfx/CobaltImage.h"
#include "gfx/GR_CharSet.h"
#include "gfx/GR_ChipSet.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"

namespace {
namespace fs = std::filesystem;

// Palette indices of the test pictures and the board colours they become.
enum : uint8_t { kGround = 1, kHalf = 2, kRoof = 3, kWall = 4, kBody = 5, kSky = 6 };
constexpr uint16_t kGroundColor = Pack565(0, 40, 0), kHalfColor = Pack565(20, 20, 20), kRoofColor = Pack565(31, 0, 0),
                   kWallColor = Pack565(0, 0, 31), kBodyColor = Pack565(31, 63, 0), kSkyColor = Pack565(0, 63, 31);

TCobaltBitmap Picture(int w, int h) {
  TCobaltBitmap p;
  p.SetFormat(8, w, h);
  const auto set = [&](int i, uint16_t c) {
    p.palette[i] = {static_cast<uint8_t>((c >> 11) << 3), static_cast<uint8_t>(((c >> 5) & 63) << 2),
                    static_cast<uint8_t>((c & 31) << 3), 0};
  };
  set(kGround, kGroundColor), set(kHalf, kHalfColor), set(kRoof, kRoofColor), set(kWall, kWallColor);
  set(kBody, kBodyColor), set(kSky, kSkyColor);
  return p;
}

void Fill(TCobaltBitmap& p, int x, int y, int w, int h, uint8_t index) {
  for (int row = y; row < y + h; ++row)
    for (int col = x; col < x + w; ++col) p.Row(row)[col] = index;
}

// A 30 x 20 map: ground everywhere (lower tile 5000, opaque), a half see-through tile (5001) at
// (3, 3), a roof above characters (upper 10001) and a wall below them (upper 10002), and a
// character standing under the roof at (5, 5).
struct FieldDraw : ::testing::Test {
  TKesRuntimeScope runtime;
  fs::path folder = fs::temp_directory_path() / ("field-draw-" + std::to_string(::getpid()));
  TGameBuilder game;
  TKesMap file;
  TKesgMap map;
  TKesgPanorama panorama;
  TCobaltBoard board;
  static std::string Find(std::string_view folder, std::string_view name) {
    return kes::FindResourceFile(name, folder, kes::ImageExtensions);
  }
  TKesChipSetGraphic chipSet{Find};
  TKesCharSetGraphic charSet{Find};

  void SetUp() override {
    board.SetSize(320, 240);
    kes::Startup().programFolder = folder.string() + "/";
    TKesChipSetItem& tiles = game.Database().Tilesets.GetOrCreate(1);
    tiles.Reset();
    tiles.GraphicName = "Tiles";
    tiles.UpperFlags[1] = TKesgMap::AboveCharacters | 15;
    tiles.UpperFlags[2] = 15;
    TKesMap& m = game.AddMap(1, "Field", 30, 20);
    m.ChipSetId = 1;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) m.Lower.SetTile(x, y, 5000);
    m.Lower.SetTile(3, 3, 5001);
    m.Upper.SetTile(5, 5, 10001);
    m.Upper.SetTile(7, 5, 10002);
    m.UsePanorama = true;
    m.PanoramaName = "Sky";
    TKesEventItem& person = game.AddEvent(m, 5, 5, "Person");
    person.Pages[0].CharacterName = "People";
    TKesEventItem& other = game.AddEvent(m, 7, 5, "Other");
    other.Pages[0].CharacterName = "People";
    game.WriteTo(folder);

    TCobaltBitmap chip = Picture(480, 256);
    Fill(chip, 192, 0, 16, 16, kGround);
    Fill(chip, 208, 0, 8, 16, kHalf);
    Fill(chip, 304, 128, 16, 16, kRoof);
    Fill(chip, 320, 128, 16, 16, kWall);
    TCobaltBitmap people = Picture(288, 256);
    Fill(people, 0, 0, 72, 128, kBody);
    TCobaltBitmap sky = Picture(64, 48);
    Fill(sky, 0, 0, 64, 48, kSky);
    for (auto [sub, name, picture] : {std::tuple{"ChipSet", "Tiles", &chip}, {"CharSet", "People", &people},
                                      {"Panorama", "Sky", &sky}}) {
      fs::create_directories(folder / sub);
      cobalt_image::WriteFileBytes((folder / sub / (std::string(name) + ".png")).string(),
                                   cobalt_image::WritePng(*picture));
    }

    Kes().database = &game.Database();
    Kes().mapTree = &game.Tree();
    Kes().map = &file;
    Kes().gameMap = &map;
    Kes().panorama = &panorama;
    kes::BindMapRenderers(map, chipSet, charSet);
    map.Setup(true, 1, 9, 7);  // the view's top-left is the map's
  }
  void TearDown() override { fs::remove_all(folder); }

  void Draw() {
    std::vector<kes::TFieldSprite> sprites = kes::EventSprites(map);
    kes::DrawField(board, map, {chipSet, charSet, panorama}, sprites, 0);
  }
  uint16_t At(int x, int y) const { return board.Row(y)[x]; }
};

TEST_F(FieldDraw, LayersStackPanoramaTilesCharactersAndTilesAboveThem) {
  Draw();
  EXPECT_EQ(At(1, 1), kGroundColor);
  // The half see-through tile lets the panorama show on its empty side.
  EXPECT_EQ(At(3 * 16 + 2, 3 * 16 + 8), kHalfColor);
  EXPECT_EQ(At(3 * 16 + 12, 3 * 16 + 8), kSkyColor);
  // The character at (5, 5) stands with its feet in the cell: its head shows above the cell, the
  // roof above characters covers its lower half.
  EXPECT_EQ(At(88, 70), kBodyColor);
  EXPECT_EQ(At(88, 88), kRoofColor);
  EXPECT_EQ(At(78, 88), kBodyColor);  // the sprite is wider than the cell
  // The wall below characters is covered by the character standing on it.
  EXPECT_EQ(At(7 * 16 + 8, 88), kBodyColor);
  EXPECT_EQ(At(7 * 16 + 8, 95), kBodyColor);
}

TEST_F(FieldDraw, ALowerValueOfNoTileDrawsNothingAndTheGamePlaysOn) {
  // Values the editor never writes in the lower layer: past the plain tiles, and an upper tile's.
  file.Lower.SetTile(3, 8, 5144);
  file.Lower.SetTile(4, 8, 10002);
  file.Lower.SetTile(5, 8, 65535);
  ASSERT_NO_THROW(Draw());
  for (int col : {3, 4, 5}) {
    EXPECT_EQ(At(col * 16, 8 * 16), kSkyColor) << col << ": the panorama behind, no tile";
    EXPECT_EQ(At(col * 16 + 15, 8 * 16 + 15), kSkyColor) << col;
  }
  EXPECT_EQ(At(6 * 16, 8 * 16), kGroundColor);
}

TEST_F(FieldDraw, ScrollingMovesTilesAndCharactersTogether) {
  ASSERT_TRUE(map.ScrollRight(16 * 16));
  ASSERT_TRUE(map.ScrollDown(8 * 16));
  Draw();
  EXPECT_EQ(At(88 - 16, 70 - 8), kBodyColor);
  EXPECT_EQ(At(88 - 16, 88 - 8), kRoofColor);
  EXPECT_EQ(At(3 * 16 + 12 - 16, 3 * 16 + 8 - 8), kSkyColor);
  EXPECT_EQ(At(3 * 16 + 2 - 16, 3 * 16 + 8 - 8), kHalfColor);
}

TEST_F(FieldDraw, OffTheMapIsBlackAndCharactersOffScreenAreLeftOut) {
  // A 30 x 20 map scrolled to its far corner: the view ends at the map's edge.
  map.SetDisplayX(1 << 20);
  map.SetDisplayY(1 << 20);
  EXPECT_EQ(map.DisplayX, 30 * 256 - 5120);
  EXPECT_TRUE(kes::EventSprites(map).empty());
  Draw();
  EXPECT_EQ(At(319, 239), kGroundColor);
  // A shake pulls the map's edge into view: that column is black, the tiles keep their places.
  std::vector<kes::TFieldSprite> none;
  kes::DrawField(board, map, {chipSet, charSet, panorama}, none, 0, -3, 0);
  EXPECT_EQ(At(319, 100), 0);
  EXPECT_EQ(At(316, 100), kGroundColor);
  map.SetDisplayX(0);
  kes::DrawField(board, map, {chipSet, charSet, panorama}, none, 0, 3, 0);
  EXPECT_EQ(At(2, 100), 0);
  EXPECT_EQ(At(3, 100), kGroundColor);
}

TEST_F(FieldDraw, CharactersDrawLiftedMidJumpAndInTheirOwnFlash) {
  Kes().chipSetGraphic = &chipSet;
  Kes().charSetGraphic = &charSet;
  TKesgEventItem& person = map.Events.ItemAt(0);  // standing at (5, 5): rows 64..95
  Draw();
  EXPECT_EQ(At(88, 52), kGroundColor);
  // Half-way through a jump from the cell above: its feet between the cells (y 88) and 16 pixels
  // up, so the sprite covers rows 40..71 and the ground shows below it.
  person.Jumping = true;
  person.MoveRemaining = 128;
  person.JumpStartX = 5;
  person.JumpStartY = 4;
  EXPECT_EQ(person.JumpHeight(), 16);
  Draw();
  EXPECT_EQ(At(88, 40), kBodyColor);
  EXPECT_EQ(At(88, 71), kBodyColor);
  EXPECT_EQ(At(88, 74), kGroundColor);

  // Both events share the sheet: the flash of one must not colour the other.
  person.Jumping = false;
  person.MoveRemaining = 0;
  person.SetFlash(31, 0, 0, 32, 10);
  board.Clear();
  person.Draw(board);
  EXPECT_NE(At(88, 70), kBodyColor);
  board.Clear();
  map.Events.ItemAt(1).Draw(board);
  EXPECT_EQ(At(7 * 16 + 8, 70), kBodyColor);
}

TEST_F(FieldDraw, SortingPutsLowerCharactersInFrontAndTheHeroLastAmongEquals) {
  std::vector<kes::TFieldSprite> sprites(3);
  const int placed[3][4] = {{40, 60, 1, 1}, {50, 60, 1, 0}, {30, 50, 2, 0}};  // x, y, layer, hero
  for (int i = 0; i < 3; ++i) {
    sprites[i].screenX = placed[i][0], sprites[i].screenY = placed[i][1];
    sprites[i].layer = placed[i][2], sprites[i].hero = placed[i][3] != 0;
    sprites[i].spriteName = "People";
  }
  kes::DrawField(board, map, {chipSet, charSet, panorama}, sprites, 0);
  EXPECT_EQ(sprites[0].screenY, 60);
  EXPECT_FALSE(sprites[0].hero);
  EXPECT_TRUE(sprites[1].hero);
  EXPECT_EQ(sprites[2].layer, 2);
}

}  // namespace
