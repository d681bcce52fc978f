#pragma once
// Painting a demo map from rows of letters: each letter is a lower tile, the upper layer is put
// piece by piece (trees, houses, fences), and the autotile shapes are resolved at the end.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "DemoArt.h"
#include "DemoGame.h"
#include "data/Autotile.h"
#include "data/LD_Map.h"

namespace demo_game {

using namespace demo_art::tile;

// Lower tiles by letter, so a map reads as a picture of itself in the recipe.
inline uint16_t LowerTile(char c) {
  switch (c) {
    case '.': return GrassPlain;
    case ',': return GrassTufts;
    case 'r': return GrassRedFlowers;
    case 'f': return GrassWhiteFlowers;
    case '~': return Sea;
    case '=': return DeepSea;
    case 'm': return Marsh;
    case 'A': return Brazier;
    case 'V': return Waterfall;
    case 'Y': return Flower;
    case 'p': return Terrain(demo_art::Dirt);
    case 's': return Terrain(demo_art::Sand);
    case '*': return Terrain(demo_art::Snow);
    case '^': return Terrain(demo_art::Plateau);
    case 'w': return Terrain(demo_art::Planks);
    case 'c': return Terrain(demo_art::Cobbles);
    case '#': return Terrain(demo_art::Meadow);
    case 'F': return Terrain(demo_art::Field);
    case 'k': return Terrain(demo_art::Clay);
    case 'b': return Terrain(demo_art::Flowerbed);
    case 'i': return Terrain(demo_art::Ice);
    case 'g': return Flagstones;
    case 'T': return Stairs;
    case 'o': return SteppingStones;
    case 'u': return Mud;
    case 'v': return Void;
    case 'R': return SkyRim;
    case 'L': return Ledge;
    case 'W': return WoodWall;
    case 'N': return WoodWindow;
    case 'D': return WoodDoor;
    case '_': return WoodFloor;
    case 'C': return Carpet;
    default: throw std::invalid_argument(std::string("demo map: no lower tile for '") + c + "'");
  }
}

// Paints one map: the lower layer from rows of letters, the upper layer piece by piece, then the
// autotile shapes.
class TPainter {
 public:
  explicit TPainter(TKesMap& map) : map_(map) {}

  void Lower(const std::vector<std::string_view>& rows) {
    if (rows.size() != static_cast<size_t>(map_.Height)) throw std::invalid_argument("demo map: wrong number of rows");
    for (int y = 0; y < map_.Height; ++y) {
      if (rows[y].size() != static_cast<size_t>(map_.Width)) throw std::invalid_argument("demo map: wrong row width");
      for (int x = 0; x < map_.Width; ++x) map_.Lower.SetTile(x, y, LowerTile(rows[y][x]));
    }
  }
  void Put(int x, int y, uint16_t upper) { map_.Upper.SetTile(x, y, upper); }
  void Tree(int x, int y) {
    Put(x, y, TreeTopLeft), Put(x + 1, y, TreeTopRight);
    Put(x, y + 1, TreeBottomLeft), Put(x + 1, y + 1, TreeBottomRight);
  }
  void Tall(int x, int y, uint16_t top) { Put(x, y, top), Put(x, y + 1, top + 6); }
  // Roof over (x .. x + 2, y .. y + 1); the walls below it, with the door in the middle, are lower tiles.
  void House(int x, int y, bool redRoof, bool stone) {
    const uint16_t roof = redRoof ? RedRoofTopLeft : BlueRoofTopLeft;
    for (int i = 0; i < 3; ++i) Put(x + i, y, roof + i), Put(x + i, y + 1, roof + 6 + i);
    const uint16_t wall = stone ? StoneWall : WoodWall;
    map_.Lower.SetTile(x, y + 2, wall + 1);
    map_.Lower.SetTile(x + 1, y + 2, wall + 2);
    map_.Lower.SetTile(x + 2, y + 2, wall + 1);
  }
  void Fence(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const bool corner = (x == x0 || x == x1) && (y == y0 || y == y1);
        Put(x, y, corner ? FencePost : y == y0 || y == y1 ? FenceAcross : FenceDown);
      }
  }
  void Sky() {
    map_.UsePanorama = true;
    map_.PanoramaName = kPanorama;
    // The clouds drift slowly to the right and the sky moves at half the map's pace sideways.
    map_.PanoramaLoopH = true;
    map_.PanoramaScrollH = true;
    map_.PanoramaSpeedH = 1;
  }
  void Finish() { autotile::Resolve(map_.Lower, demo_art::kTerrainPartners); }

 private:
  TKesMap& map_;
};

}  // namespace demo_game
