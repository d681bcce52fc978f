#pragma once
// Map files: size, tileset, scrolling, panorama, generator settings, two layers of tiles, events.

#include <array>
#include <filesystem>

#include "data/LD_Event.h"

class TKesChipSet;

// "Map%.4d.lmu": four digits with leading zeros, longer ids in full.
std::string MapFileName(int32_t mapId);

// Tile value -> tileset index (-1 for negative values), and an index -> first value of its block.
int TileValueToIndex(int32_t value);
int32_t TileIndexToValue(int index);

class TKesMapLayer {
 public:
  explicit TKesMapLayer(uint16_t emptyValue) : EmptyValue(emptyValue) {}
  // Keeps the overlapping part; new cells take the empty value.
  void Resize(int32_t width, int32_t height);
  void Fill();
  // Wraps on looping axes; -1 for a cell outside the layer.
  int32_t Tile(int32_t x, int32_t y) const;
  void SetTile(int32_t x, int32_t y, uint16_t value);
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  std::vector<uint16_t>& Tiles() { return tiles_; }

  bool LoopH = false, LoopV = false;
  const uint16_t EmptyValue;

 private:
  int32_t width_ = 0, height_ = 0;
  std::vector<uint16_t> tiles_;
};

class TKesBaseMapUnit : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  virtual void LoadFromFile(const std::filesystem::path& path) = 0;
  virtual void SaveToFile(const std::filesystem::path& path) = 0;
};

class TKesMap : public TKesBaseMapUnit {
 public:
  static constexpr const char* kHeader = "DIZERIVAGP";
  // Layers beyond this many cells are refused as corrupt rather than allocated.
  static constexpr int64_t kMaxCells = int64_t{1} << 24;
  enum : uint8_t { NoLoop, LoopVertical, LoopHorizontal, LoopBoth };

  TKesMap() : TKesBaseMapUnit(0) { Reset(); }
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_DESCRIBED_CHUNK_IDS()
  void Reset() override;
  void Read(TChunkReader& r) override;

  void LoadFromFile(const std::filesystem::path& path) override;
  // Loads `folder`/Map%.4d.lmu and takes `mapId` as its id.
  void LoadById(const std::filesystem::path& folder, int32_t mapId);
  void SaveToFile(const std::filesystem::path& path) override;
  void LoadFromBuffer(std::span<const uint8_t> bytes);
  std::vector<uint8_t> WriteToBuffer();

  // Changes width and height and both layers with them.
  void SetSize(int32_t width, int32_t height);
  // Falls back to tileset 1 when the map's tileset is not in the list.
  void CheckTileset(const TKesChipSet& tilesets);
  // Generator tile table, entries 0..53; 0 outside.
  int32_t GeneratorTile(int index) const;
  void SetGeneratorTile(int index, uint16_t value);

  int32_t ChipSetId = 1;
  int32_t Width = 20, Height = 15;
  uint8_t ScrollType = 0;
  bool UsePanorama = false;
  std::string PanoramaName;
  bool PanoramaLoopH = false, PanoramaLoopV = false;
  bool PanoramaScrollH = false;
  int32_t PanoramaSpeedH = 0;
  bool PanoramaScrollV = false;
  int32_t PanoramaSpeedV = 0;
  bool Generate = false;
  int32_t GeneratorMode = 0;
  bool Generator42 = false;
  std::array<int32_t, 5> Generator43{};  // chunks 43..47
  int32_t Generator48 = 0, Generator49 = 4, Generator50 = 2;
  std::array<bool, 6> GeneratorOptions{};  // chunks 51..56
  std::array<std::array<uint16_t, 18>, 3> GeneratorTiles{};  // chunks 60, 61, 62
  TKesMapLayer Lower{0};
  TKesMapLayer Upper{10000};
  TKesEvent Events;
  int32_t SaveCounter = 0;

 private:
  void DescribeLayer(const char* name, TKesMapLayer& layer, TCatalogVarData& d, bool reading);
};
