#pragma once
// Autotile shapes: which of the fifty sub-tile arrangements a water or terrain cell of a lower layer
// takes, given the cells around it. The layer stores the shape in the tile value and the tileset
// renderer only maps it to sub-tiles, so whoever writes a layer (the game builder, a map generator)
// works the shapes out here.

#include <array>
#include <cstdint>

class TKesMapLayer;

namespace autotile {

// The eight neighbours of a cell, one bit each; a set bit means that neighbour continues the tile.
enum Neighbour : uint8_t {
  Up = 0x01, UpRight = 0x02, Right = 0x04, DownRight = 0x08, Down = 0x10, DownLeft = 0x20, Left = 0x40, UpLeft = 0x80
};

// Shape 0-46 for the joined neighbours: an open side shows an edge, and a corner between two joined
// sides whose diagonal cell is not joined shows an inner corner. Diagonals beside an open side do
// not matter, so the 256 patterns fall into 47 shapes.
int Shape(uint8_t joined);

// For each terrain block (0-11), the block it is painted over: its edge sub-tiles show that block's
// ground outside the rim. A tile then draws no edge towards a block painted over it, since that
// block's own rim covers the border. -1: painted over nothing in particular.
using TTerrainPartners = std::array<int, 12>;
inline constexpr TTerrainPartners kNoPartners = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Water and deep water of every kind join each other and show shores towards everything else; a
// terrain block joins itself and the blocks painted over it. Cells beyond a non-looping border join
// whatever lies next to them.
bool Joins(int32_t tile, int32_t neighbour, const TTerrainPartners& partners = kNoPartners);

// Gives every water cell (0-2999) and terrain cell (4000-4599) of the layer the shape its
// neighbours call for, keeping its kind or block. Water also gets its edge flags: a quadrant that
// shows open water touching water of the other depth (deep next to ordinary, or ordinary next to
// deep) takes its kind's edge variant, so the change of depth reads as a band instead of a seam.
void Resolve(TKesMapLayer& layer, const TTerrainPartners& partners = kNoPartners);

}  // namespace autotile
