#pragma once
// The sub-tile tables of the two autotile families, and a reading of what each sub-tile shows. The
// shape tests check computed shapes against them and the art tests check drawn sheets against them,
// so a shape number and a picture agree only when both agree with these tables.

#include <cstdint>

namespace autotile_tables {

// Per shape: top-left, top-right, bottom-left, bottom-right sub-tile as (x, y) in 8-pixel units.
// Ordinary water, absolute on the sheet (frame 0).
inline constexpr int kWater[50][8] = {
    {0, 8, 1, 8, 0, 9, 1, 9}, {0, 6, 1, 8, 0, 9, 1, 9}, {0, 8, 1, 6, 0, 9, 1, 9}, {0, 6, 1, 6, 0, 9, 1, 9},
    {0, 8, 1, 8, 0, 9, 1, 7}, {0, 6, 1, 8, 0, 9, 1, 7}, {0, 8, 1, 6, 0, 9, 1, 7}, {0, 6, 1, 6, 0, 9, 1, 7},
    {0, 8, 1, 8, 0, 7, 1, 9}, {0, 6, 1, 8, 0, 7, 1, 9}, {0, 8, 1, 6, 0, 7, 1, 9}, {0, 6, 1, 6, 0, 7, 1, 9},
    {0, 8, 1, 8, 0, 7, 1, 7}, {0, 6, 1, 8, 0, 7, 1, 7}, {0, 8, 1, 6, 0, 7, 1, 7}, {0, 6, 1, 6, 0, 7, 1, 7},
    {0, 2, 1, 8, 0, 3, 1, 9}, {0, 2, 1, 6, 0, 3, 1, 9}, {0, 2, 1, 8, 0, 3, 1, 7}, {0, 2, 1, 6, 0, 3, 1, 7},
    {0, 4, 1, 4, 0, 9, 1, 9}, {0, 4, 1, 4, 0, 9, 1, 7}, {0, 4, 1, 4, 0, 7, 1, 9}, {0, 4, 1, 4, 0, 7, 1, 7},
    {0, 8, 1, 2, 0, 9, 1, 3}, {0, 8, 1, 2, 0, 7, 1, 3}, {0, 6, 1, 2, 0, 9, 1, 3}, {0, 6, 1, 2, 0, 7, 1, 3},
    {0, 8, 1, 8, 0, 5, 1, 5}, {0, 6, 1, 8, 0, 5, 1, 5}, {0, 8, 1, 6, 0, 5, 1, 5}, {0, 6, 1, 6, 0, 5, 1, 5},
    {0, 2, 1, 2, 0, 3, 1, 3}, {0, 4, 1, 4, 0, 5, 1, 5}, {0, 0, 1, 4, 0, 3, 1, 9}, {0, 0, 1, 4, 0, 3, 1, 7},
    {0, 4, 1, 0, 0, 9, 1, 3}, {0, 4, 1, 0, 0, 7, 1, 3}, {0, 8, 1, 2, 0, 5, 1, 1}, {0, 6, 1, 2, 0, 5, 1, 1},
    {0, 2, 1, 8, 0, 1, 1, 5}, {0, 2, 1, 6, 0, 1, 1, 5}, {0, 0, 1, 0, 0, 3, 1, 3}, {0, 0, 1, 4, 0, 1, 1, 5},
    {0, 2, 1, 2, 0, 1, 1, 1}, {0, 4, 1, 0, 0, 5, 1, 1}, {0, 0, 1, 0, 0, 1, 1, 1}, {0, 8, 1, 8, 0, 9, 1, 9},
    {0, 8, 1, 8, 0, 9, 1, 9}, {0, 0, 1, 0, 0, 1, 1, 1}};

// Terrain, relative to the block's top-left corner.
inline constexpr int kTerrain[50][8] = {
    {2, 4, 3, 4, 2, 5, 3, 5}, {4, 0, 3, 4, 2, 5, 3, 5}, {2, 4, 5, 0, 2, 5, 3, 5}, {4, 0, 5, 0, 2, 5, 3, 5},
    {2, 4, 3, 4, 2, 5, 5, 1}, {4, 0, 3, 4, 2, 5, 5, 1}, {2, 4, 5, 0, 2, 5, 5, 1}, {4, 0, 5, 0, 2, 5, 5, 1},
    {2, 4, 3, 4, 4, 1, 3, 5}, {4, 0, 3, 4, 4, 1, 3, 5}, {2, 4, 5, 0, 4, 1, 3, 5}, {4, 0, 5, 0, 4, 1, 3, 5},
    {2, 4, 3, 4, 4, 1, 5, 1}, {4, 0, 3, 4, 4, 1, 5, 1}, {2, 4, 5, 0, 4, 1, 5, 1}, {4, 0, 5, 0, 4, 1, 5, 1},
    {0, 4, 1, 4, 0, 5, 1, 5}, {0, 4, 5, 0, 0, 5, 1, 5}, {0, 4, 1, 4, 0, 5, 5, 1}, {0, 4, 5, 0, 0, 5, 5, 1},
    {2, 2, 3, 2, 2, 3, 3, 3}, {2, 2, 3, 2, 2, 3, 5, 1}, {2, 2, 3, 2, 4, 1, 3, 3}, {2, 2, 3, 2, 4, 1, 5, 1},
    {4, 4, 5, 4, 4, 5, 5, 5}, {4, 4, 5, 4, 4, 1, 5, 5}, {4, 0, 5, 4, 4, 5, 5, 5}, {4, 0, 5, 4, 4, 1, 5, 5},
    {2, 6, 3, 6, 2, 7, 3, 7}, {4, 0, 3, 6, 2, 7, 3, 7}, {2, 6, 5, 0, 2, 7, 3, 7}, {4, 0, 5, 0, 2, 7, 3, 7},
    {0, 4, 5, 4, 0, 5, 5, 5}, {2, 2, 3, 2, 2, 7, 3, 7}, {0, 2, 1, 2, 0, 3, 1, 3}, {0, 2, 1, 2, 0, 3, 5, 1},
    {4, 2, 5, 2, 4, 3, 5, 3}, {4, 2, 5, 2, 4, 1, 5, 3}, {4, 6, 5, 6, 4, 7, 5, 7}, {4, 0, 5, 6, 4, 7, 5, 7},
    {0, 6, 1, 6, 0, 7, 1, 7}, {0, 6, 5, 0, 0, 7, 1, 7}, {0, 2, 5, 2, 0, 3, 5, 3}, {0, 2, 1, 2, 0, 7, 1, 7},
    {0, 6, 5, 6, 0, 7, 5, 7}, {4, 2, 5, 2, 4, 7, 5, 7}, {0, 2, 5, 2, 0, 7, 5, 7}, {2, 4, 3, 4, 2, 5, 3, 5},
    {2, 4, 3, 4, 2, 5, 3, 5}, {0, 0, 1, 0, 0, 1, 1, 1}};

// What a sub-tile shows within its quadrant: an edge along the quadrant's outer vertical side, one
// along its outer horizontal side, an inner corner at its outer corner; `quadrant` is the quadrant
// (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) the sub-tile is drawn for.
struct TSubTile {
  bool valid = false;
  int quadrant = 0;
  bool vertical = false, horizontal = false, inner = false;
  bool operator==(const TSubTile&) const = default;
};

// Water columns hold whole cells in rows of two units: all corners closed, left and right edges,
// top and bottom edges, four inner corners, open water.
inline TSubTile ReadWater(int x, int y) {
  if (x < 0 || x > 1 || y < 0 || y > 9) return {};
  const int row = y / 2;
  return {true, x + 2 * (y % 2), row == 0 || row == 1, row == 0 || row == 2, row == 3};
}

// Terrain blocks: a 3 x 3 frame of cells below a top row of the picture tile, the partner cell and
// the four inner corners.
inline TSubTile ReadTerrain(int x, int y) {
  if (x < 0 || x > 5 || y < 0 || y > 7) return {};
  const int qx = x % 2, qy = y % 2, cx = x / 2, cy = y / 2;
  if (cy == 0) return cx == 2 ? TSubTile{true, qx + 2 * qy, false, false, true} : TSubTile{};
  const int ry = cy - 1;
  return {true, qx + 2 * qy, (cx == 0 && qx == 0) || (cx == 2 && qx == 1), (ry == 0 && qy == 0) || (ry == 2 && qy == 1),
          false};
}

// What quadrant q of a tile with these joined neighbours (autotile::Neighbour bits) must show.
inline TSubTile Expected(uint8_t joined, int q) {
  const bool top = q < 2, left = q % 2 == 0;
  const bool side = joined & (left ? 0x40 : 0x04), end = joined & (top ? 0x01 : 0x10);
  const bool diagonal = joined & (top ? (left ? 0x80 : 0x02) : (left ? 0x20 : 0x08));
  return {true, q, !side, !end, side && end && !diagonal};
}

}  // namespace autotile_tables
