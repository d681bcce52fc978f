/*
 * Maps a tileset record to its chunks and turns map tile values into indices of its terrain and
 * passage tables. Reset fills the tables with the defaults that Describe tests against when
 * writing, so the two must be changed together: a table left out of the file is taken to hold
 * those values.
 */
#include "data/LD_ChipSet.h"

#include <algorithm>

#include "data/LD_Map.h"

namespace {
constexpr uint8_t kPassable = 15;
constexpr uint8_t kEmptyUpper = 31;
}  // namespace

void TKesChipSetItem::Describe(int id, TCatalogVarData& d, bool reading) {
  // The tables are written only when they differ from their defaults (the empty upper tile's
  // entry is not compared); reading always takes them.
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.String("graphicName", GraphicName, true); break;
    case 3:
      if (reading || std::any_of(Terrain.begin(), Terrain.end(), [](uint16_t t) { return t != 1; }))
        d.Bytes("terrain", Terrain.data(), sizeof Terrain);
      break;
    case 4:
      if (reading || std::any_of(LowerFlags.begin(), LowerFlags.end(), [](uint8_t f) { return f != kPassable; }))
        d.Bytes("lowerFlags", LowerFlags.data(), sizeof LowerFlags);
      break;
    case 5:
      if (reading || std::any_of(UpperFlags.begin() + 1, UpperFlags.end(), [](uint8_t f) { return f != kPassable; }))
        d.Bytes("upperFlags", UpperFlags.data(), sizeof UpperFlags);
      break;
    case 11: d.Integer("waterStyle", WaterStyle, 0); break;
    case 12: d.Integer("waterSpeed", WaterSpeed, 0); break;
  }
}

void TKesChipSetItem::Reset() {
  TCatalogItem::Reset();
  Terrain.fill(1);
  LowerFlags.fill(kPassable);
  UpperFlags.fill(kPassable);
  UpperFlags[0] = kEmptyUpper;
}

// One slot can serve many values: 3075 gives 75 / 50 + 3 = 4, while 5000 gives 18. Only upper
// tiles are clamped, to 143; a lower value such as 5144 gives 162, which the bounds-checked
// accessors answer with 0.
int TKesChipSetItem::FlagIndex(int32_t tile) {
  if (tile < 3000) return tile / 1000;
  if (tile < 4000) return (tile - 3000) / 50 + 3;
  if (tile < 5000) return TileValueToIndex(tile);
  if (tile < 10000) return tile - 4982;
  return std::min(tile - 10000, kUpperTiles - 1);
}
