#pragma once
// Tilesets: graphic, terrain ids and passage flags of every tile, water animation.

#include <array>

#include "data/Catalog.h"

class TKesChipSetItem : public TCatalogItem {
 public:
  static constexpr int kLowerTiles = 162;
  static constexpr int kUpperTiles = 144;
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;

  // Table index of a tile value: water 0-2, animated 3-5, autotiles 6-17, lower 18-161, upper 0-143.
  static int FlagIndex(int32_t tile);
  // By table index; 0 outside the table.
  int32_t TerrainAt(int index) const { return index >= 0 && index < kLowerTiles ? Terrain[index] : 0; }
  uint8_t LowerFlagsAt(int index) const { return index >= 0 && index < kLowerTiles ? LowerFlags[index] : 0; }
  uint8_t UpperFlagsAt(int index) const { return index >= 0 && index < kUpperTiles ? UpperFlags[index] : 0; }
  // By tile value.
  int32_t TerrainOf(int32_t tile) const { return TerrainAt(FlagIndex(tile)); }
  uint8_t LowerFlagsOf(int32_t tile) const { return LowerFlagsAt(FlagIndex(tile)); }
  uint8_t UpperFlagsOf(int32_t tile) const { return UpperFlagsAt(FlagIndex(tile)); }

  std::string GraphicName;
  std::array<uint16_t, kLowerTiles> Terrain{};
  std::array<uint8_t, kLowerTiles> LowerFlags{};
  std::array<uint8_t, kUpperTiles> UpperFlags{};
  int32_t WaterStyle = 0;  // 0 back and forth, other a loop
  int32_t WaterSpeed = 0;  // 0 slow, other fast
};

class TKesChipSet : public TKesList<TKesChipSetItem> {
 public:
  TKesChipSet() : TKesList(kes_message::kTileset) {}
};
