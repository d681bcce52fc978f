/*
 * Turns the eight neighbours of a cell into a bit mask and the mask into a shape number. Resolve
 * walks the layer, asks Joins about each neighbour, passes the mask to Shape and writes the value
 * back into the same layer. Rewriting in place does not disturb cells visited later, because a new
 * value keeps its thousand (water) or its block of fifty (terrain), and the neighbour tests look
 * at nothing finer.
 */
#include "data/Autotile.h"

#include "data/LD_Map.h"

namespace autotile {

namespace {

constexpr int32_t kWaterEnd = 3000, kTerrainBegin = 4000, kTerrainEnd = 4600;
constexpr int kDeep = 2;

bool IsWater(int32_t tile) { return tile >= 0 && tile < kWaterEnd; }
bool IsTerrain(int32_t tile) { return tile >= kTerrainBegin && tile < kTerrainEnd; }
int Block(int32_t tile) { return (tile - kTerrainBegin) / 50; }
bool IsDeep(int32_t tile) { return tile / 1000 == kDeep; }

// Neighbour offsets in bit order.
constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// The three neighbours around each quadrant's outer corner (top-left, top-right, bottom-left,
// bottom-right), as neighbour bits.
constexpr uint8_t kQuadrantNeighbours[4] = {
    Up | UpLeft | Left, Up | UpRight | Right, Down | DownLeft | Left, Down | DownRight | Right};

}  // namespace

// With all bits set but UpLeft, no side is open and only topLeft is 1, giving shape 1. With Left
// and UpRight clear, open is 8 and topRight is 1, giving 17.
int Shape(uint8_t joined) {
  const bool up = joined & Up, right = joined & Right, down = joined & Down, left = joined & Left;
  const int topLeft = up && left && !(joined & UpLeft);
  const int topRight = up && right && !(joined & UpRight);
  const int bottomRight = down && right && !(joined & DownRight);
  const int bottomLeft = down && left && !(joined & DownLeft);
  const int open = (up ? 0 : 1) | (right ? 0 : 2) | (down ? 0 : 4) | (left ? 0 : 8);
  switch (open) {
    case 0: return topLeft | topRight << 1 | bottomRight << 2 | bottomLeft << 3;
    case 8: return 16 + (topRight | bottomRight << 1);  // left edge
    case 1: return 20 + (bottomRight | bottomLeft << 1);  // top edge
    case 2: return 24 + (bottomLeft | topLeft << 1);  // right edge
    case 4: return 28 + (topLeft | topRight << 1);  // bottom edge
    case 10: return 32;  // left and right
    case 5: return 33;  // top and bottom
    case 9: return 34 + bottomRight;  // top-left corner
    case 3: return 36 + bottomLeft;  // top-right corner
    case 6: return 38 + topLeft;  // bottom-right corner
    case 12: return 40 + topRight;  // bottom-left corner
    case 11: return 42;  // open below
    case 13: return 43;  // open to the right
    case 14: return 44;  // open above
    case 7: return 45;  // open to the left
    default: return 46;  // closed all round
  }
}

// Not symmetric between terrain blocks: if partners[3] is 1, a block 1 cell joins a block 3
// neighbour, but the block 3 cell does not join back and draws its rim.
bool Joins(int32_t tile, int32_t neighbour, const TTerrainPartners& partners) {
  if (neighbour < 0) return true;
  if (IsWater(tile)) return IsWater(neighbour);
  if (IsTerrain(tile) && IsTerrain(neighbour)) {
    const int own = Block(tile), other = Block(neighbour);
    return other == own || partners[other] == own;
  }
  return false;
}

void Resolve(TKesMapLayer& layer, const TTerrainPartners& partners) {
  for (int32_t y = 0; y < layer.Height(); ++y)
    for (int32_t x = 0; x < layer.Width(); ++x) {
      const int32_t tile = layer.Tile(x, y);
      if (!IsWater(tile) && !IsTerrain(tile)) continue;
      uint8_t joined = 0, otherDepth = 0;
      for (int n = 0; n < 8; ++n) {
        const int32_t neighbour = layer.Tile(x + kDx[n], y + kDy[n]);
        if (Joins(tile, neighbour, partners)) joined |= 1 << n;
        if (IsWater(tile) && IsWater(neighbour) && IsDeep(neighbour) != IsDeep(tile)) otherDepth |= 1 << n;
      }
      const int shape = Shape(joined);
      if (IsTerrain(tile)) {
        layer.SetTile(x, y, static_cast<uint16_t>(kTerrainBegin + Block(tile) * 50 + shape));
        continue;
      }
      int edges = 0;
      for (int q = 0; q < 4; ++q) {
        // A quadrant qualifies only if its three neighbours all join and at least one has the
        // other depth. For tile 2000 joined all round with only Up differing, quadrants 0 and 1
        // qualify, so edges is 3 and the new value is 2000 + 150 + 0 = 2150.
        const uint8_t around = kQuadrantNeighbours[q];
        if ((joined & around) == around && (otherDepth & around)) edges |= 1 << q;
      }
      layer.SetTile(x, y, static_cast<uint16_t>(tile / 1000 * 1000 + edges * 50 + shape));
    }
}

}  // namespace autotile
