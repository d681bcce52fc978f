#pragma once
// The demo game's pictures, all drawn by code: the village chip set, two character sets and a sky
// panorama, as 8-bit pictures ready for the PNG writer. The tile names below say where each piece
// sits in the chip set, so a map recipe can paint with them and a tileset record can give them
// their passage flags.

#include <cstdint>

#include "data/Autotile.h"
#include "gfx/CobaltBitmap.h"

class TKesChipSetItem;

namespace demo_art {

// Terrain blocks of the chip set, in block order.
enum TerrainBlock : int {
  Grass, Dirt, Sand, Snow, Plateau, Planks, Cobbles, Meadow, Field, Clay, Flowerbed, Ice, kTerrainBlocks
};

// The block each block is painted over. Its top-centre cell repeats that block's top-left cell,
// which is how a tileset renderer finds the partner again from the picture alone.
inline constexpr autotile::TTerrainPartners kTerrainPartners = {
    Grass, Grass, Sand, Plateau, Grass, Grass, Grass, Grass, Grass, Grass, Grass, Snow};

namespace tile {

// Lower layer. Water and terrain values are the first of their kind; autotile::Resolve gives them
// their shapes.
inline constexpr uint16_t Sea = 0, Marsh = 1000, DeepSea = 2000;
inline constexpr uint16_t Brazier = 3000, Waterfall = 3050, Flower = 3100;
constexpr uint16_t Terrain(TerrainBlock block) { return static_cast<uint16_t>(4000 + 50 * block); }

// Plain lower tiles, numbered from 5000 in sheet order (six to a row).
enum Lower : uint16_t {
  GrassPlain = 5000, GrassTufts, GrassRedFlowers, GrassWhiteFlowers, DirtPlain, SandPlain,
  CobblePlain, Flagstones, Stairs, WoodFloor, Carpet, CropRows,
  StoneWall, StoneWindow, StoneDoor, WoodWall, WoodWindow, WoodDoor,
  Void, SkyRim, Ledge, SteppingStones, Mud,
  kLowerEnd
};

// Upper layer, numbered from 10000 in sheet order (six to a row, so a tile and the one six further
// on sit one above the other).
enum Upper : uint16_t {
  Empty = 10000, TreeTopLeft, TreeTopRight, SmallTreeTop, PineTop, LampTop,
  Flowers, TreeBottomLeft, TreeBottomRight, SmallTreeTrunk, PineTrunk, LampPost,
  RedRoofTopLeft, RedRoofTop, RedRoofTopRight, BlueRoofTopLeft, BlueRoofTop, BlueRoofTopRight,
  RedRoofLeft, RedRoof, RedRoofRight, BlueRoofLeft, BlueRoof, BlueRoofRight,
  FenceAcross, FenceDown, FencePost, Sign, Bush, Rock,
  Barrel, Crate, Pot, Well, BridgeAcross, BridgeDown,
  TallGrass, Stump, Mushrooms, Haystack,
  kUpperEnd
};

}  // namespace tile

inline constexpr int kChipSetWidth = 480, kChipSetHeight = 256;
inline constexpr int kCharSetWidth = 288, kCharSetHeight = 256;
inline constexpr int kPanoramaWidth = 640, kPanoramaHeight = 480;

TCobaltBitmap ChipSet();
// Eight travellers.
TCobaltBitmap HeroSet();
// Eight villagers: elder, guard, child, fisher, merchant, farmer, weaver, old woman.
TCobaltBitmap PeopleSet();
// The demo's things and animals, by character: 0 cat, 1 rowing boat, 2 chest (shut facing down or
// left, opening along the right-facing row, open with a glint facing up), 3 save crystal, 4 dog,
// 5 hen, 6 signpost, 7 barrel.
TCobaltBitmap ObjectSet();
TCobaltBitmap SkyPanorama();
// The title screen: dusk over the sea beside the village's headland.
TCobaltBitmap TitlePicture();
// The window skin (160 x 80): background, frame, arrows, cursor, backdrop and text colours.
TCobaltBitmap WindowSkin();
// Four villagers' faces, 48 × 48 each, side by side.
TCobaltBitmap FaceSet();

// Graphic name and passage flags of the chip set's tiles: water, walls, trunks and roofs block the
// way; tree crowns, roofs and lamp tops are drawn above characters.
void DescribeTileset(TKesChipSetItem& tileset, const char* graphicName);

}  // namespace demo_art
