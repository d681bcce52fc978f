#pragma once
// A busy map to draw in benchmarks: a 500 x 500 map with both layers used everywhere (water of all
// kinds, animated tiles and autotiles below, plain tiles above), a panorama behind see-through
// tiles and 200 character sprites on screen. The game folder is written to a scratch folder and
// removed again.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "FullScreenBlit.h"
#include "data/GameBuilder.h"
#include "data/LD_ChipSet.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltBitmap.h"
#include "gfx/CobaltBoard.h"
#include "gfx/CobaltImage.h"
#include "gfx/CobaltSheet.h"
#include "gfx/GR_CharSet.h"
#include "gfx/GR_ChipSet.h"
#include "world/FieldDraw.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"

namespace bench_field {

namespace fs = std::filesystem;

constexpr int kSize = 500;
constexpr int kSprites = 200;

// Ground covers as it does in a game: the upper tiles, the animated tiles and one lower tile in
// six let the panorama or the tiles below through, the waters and autotiles do not.
inline bool ChipSetSeeThrough(int x, int y) {
  const bool upper = (x >= 288 && y >= 128) || x >= 384;
  const bool animated = x >= 48 && x < 96 && y >= 64 && y < 128;
  const bool lower = x >= 192 && !upper && (x / 16) % 6 == 5;
  return upper || animated || lower;
}
inline std::string Find(std::string_view folder, std::string_view name) {
  return kes::FindResourceFile(name, folder, kes::ImageExtensions);
}

struct BusyField {
  TKesRuntimeScope runtime;
  fs::path folder = fs::temp_directory_path() / ("bench-field-" + std::to_string(::getpid()));
  // Scrolls the view 3 pixels right and down, starting over at the top-left corner at the edge.
  void Scroll() {
    if (!map.ScrollRight(48) || !map.ScrollDown(48)) {
      map.SetDisplayX(0);
      map.SetDisplayY(0);
    }
  }
  TGameBuilder game;
  TKesMap file;
  TKesgMap map;
  TKesgPanorama panorama;
  TCobaltBoard board;
  TKesChipSetGraphic chipSet{Find};
  TKesCharSetGraphic charSet{Find};
  std::vector<kes::TFieldSprite> sprites;

  BusyField() {
    board.SetSize(320, 240);
    kes::Startup().programFolder = folder.string() + "/";
    TKesChipSetItem& tiles = game.Database().Tilesets.GetOrCreate(1);
    tiles.Reset();
    tiles.GraphicName = "Busy";
    for (int i = 0; i < 144; i += 3) tiles.UpperFlags[i] = TKesgMap::AboveCharacters | 15;
    TKesMap& m = game.AddMap(1, "Busy", kSize, kSize);
    m.ChipSetId = 1;
    m.UsePanorama = true;
    m.PanoramaName = "Sky";
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const int k = (x * 7 + y * 13) % 5;
        const int32_t lower = k == 0   ? (x + y) % 3 * 1000 + (x * 3 + y) % 16 * 50 + (x + 2 * y) % 50
                              : k == 1 ? 3000 + (x % 3) * 50
                              : k == 2 ? 4000 + ((x + y) % 12) * 50 + (x * y) % 50
                                       : 5000 + (x * 5 + y) % 144;
        m.Lower.SetTile(x, y, lower);
        m.Upper.SetTile(x, y, 10000 + (x + y * 3) % 144);
      }
    game.WriteTo(folder);
    using bench_floor::Everywhere;
    for (auto [sub, name, w, h, holes] :
         {std::tuple{"ChipSet", "Busy", 480, 256, &ChipSetSeeThrough}, {"CharSet", "Crowd", 288, 256, &Everywhere},
          {"Panorama", "Sky", 640, 480, &Everywhere}}) {
      fs::create_directories(folder / sub);
      const TCobaltBitmap picture = bench_floor::Noise(w, h, static_cast<uint32_t>(w * h), holes);
      cobalt_image::WriteFileBytes((folder / sub / (std::string(name) + ".png")).string(),
                                   cobalt_image::WritePng(picture));
    }
    Kes().database = &game.Database();
    Kes().mapTree = &game.Tree();
    Kes().map = &file;
    Kes().gameMap = &map;
    Kes().panorama = &panorama;
    kes::BindMapRenderers(map, chipSet, charSet);
    map.Setup(true, 1, 9, 7);
    charSet.AcquireCharSet("Crowd");
    for (int i = 0; i < kSprites; ++i) {
      kes::TFieldSprite s;
      s.screenX = 12 + (i * 37) % 300;
      s.screenY = 32 + (i * 53) % 208;
      s.layer = i % 3;
      s.spriteName = "Crowd";
      s.spriteIndex = i % 8;
      s.facing = i % 4;
      s.frame = i % 3;
      sprites.push_back(s);
    }
  }
  ~BusyField() { fs::remove_all(folder); }
};

}  // namespace bench_field
