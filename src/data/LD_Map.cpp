/*
 * Loads, edits and saves a map with its two tile layers, and converts between tile values and
 * tileset indexes. Loading resets the map, checks the header, reads the chunks through Describe
 * and then makes the layers fit the final size and loop mode. Width and Height must be known
 * before the layer chunks arrive, because the expected chunk length is computed from them. Saving
 * runs the same table the other way, with the header written first.
 */
#include "data/LD_Map.h"

#include <algorithm>
#include <cstdio>

#include "data/DataFile.h"
#include "data/LD_ChipSet.h"

std::string MapFileName(int32_t mapId) {
  // The longest result needs 19 bytes: "Map", a sign and ten digits, ".lmu" and the terminator.
  char name[32];
  std::snprintf(name, sizeof name, "Map%.4d.lmu", mapId);
  return name;
}

// Values fall into ranges with different block sizes: 2000 gives 2, 3050 gives 4, 4120 gives 8 and
// 5000 gives 18. Values from 10000 start again at index 0, so the index alone does not tell the
// two ranges apart.
int TileValueToIndex(int32_t value) {
  if (value < 0) return -1;
  if (value < 3000) return value / 1000;
  if (value < 4000) return 3 + (value - 3000) / 50;
  // Twelve autotiles of 50 shapes fill 4000..4599; the rest of the range counts as the last one.
  if (value < 5000) return std::min(6 + (value - 4000) / 50, 17);
  if (value < 10000) return value - 4982;
  return value - 10000;
}

// Returns the first value of a block, so the shape within an autotile is lost: 4120 has index 8,
// which becomes 4100. Indexes of values from 10000 do not convert back, as 10005 gives 5 and that
// becomes 3100.
int32_t TileIndexToValue(int index) {
  if (index < 3) return index * 1000;
  if (index <= 5) return index * 50 + 2850;
  if (index <= 17) return index * 50 + 3700;
  return index + 4982;
}

// ---- TKesMapLayer ------------------------------------------------------------------------------

void TKesMapLayer::Resize(int32_t width, int32_t height) {
  // Clamping comes first because a negative size cast to size_t would turn into a huge cell count.
  width = std::max(width, 0), height = std::max(height, 0);
  // An unchanged size keeps the old tiles, which is why Reset calls Fill after Resize.
  if (width == width_ && height == height_) return;
  std::vector<uint16_t> cells(size_t(width) * height, EmptyValue);
  for (int32_t y = 0; y < std::min(height, height_); ++y)
    for (int32_t x = 0; x < std::min(width, width_); ++x) cells[size_t(y) * width + x] = tiles_[size_t(y) * width_ + x];
  // The old size is needed to index tiles_ during the copy, so the members are replaced only once
  // it is done.
  tiles_ = std::move(cells);
  width_ = width, height_ = height;
}

void TKesMapLayer::Fill() { std::fill(tiles_.begin(), tiles_.end(), EmptyValue); }

int32_t TKesMapLayer::Tile(int32_t x, int32_t y) const {
  // The % operator keeps the sign of x, hence the second step: with width 20, x = -1 gives -1,
  // then 19, and the last % leaves 19. The width test avoids a division by zero.
  if (LoopH && width_ > 0) x = ((x % width_) + width_) % width_;
  if (LoopV && height_ > 0) y = ((y % height_) + height_) % height_;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
  return tiles_[size_t(y) * width_ + x];
}

// Unlike Tile, this does not wrap on looping axes; a position outside the layer is ignored.
void TKesMapLayer::SetTile(int32_t x, int32_t y, uint16_t value) {
  if (x >= 0 && y >= 0 && x < width_ && y < height_) tiles_[size_t(y) * width_ + x] = value;
}

// ---- TKesMap -----------------------------------------------------------------------------------

void TKesMap::DescribeLayer(const char* name, TKesMapLayer& layer, TCatalogVarData& d, bool reading) {
  // Width and height always come first (ascending ids). The layer takes their size only for a
  // chunk of exactly the right length, so a corrupt size never drives an allocation.
  int64_t bytes = int64_t{std::max(Width, 0)} * std::max(Height, 0) * 2;
  // For a 20 by 15 map the chunk must hold exactly 600 bytes, which is 300 cells of two bytes.
  if (reading && d.payloadLength >= 0 && d.payloadLength == bytes && bytes / 2 <= kMaxCells) layer.Resize(Width, Height);
  // Measured after the possible Resize, so an accepted chunk gives the same number as the expected
  // length. When writing, it is the layer's own size that counts.
  int64_t have = int64_t{layer.Width()} * layer.Height() * 2;
  bool mismatch = reading && d.payloadLength >= 0 && have != bytes;
  // A size of -1 matches no chunk length: the chunk is skipped and the layer keeps empty cells.
  d.Bytes(name, layer.Tiles().data(), static_cast<int32_t>(mismatch ? -1 : have));
  d.format = TBlockFormat::Words;
}

void TKesMap::Describe(int id, TCatalogVarData& d, bool reading) {
  static const char* g43[] = {"generator43", "generator44", "generator45", "generator46", "generator47"};
  static const char* options[] = {"generatorOption51", "generatorOption52", "generatorOption53",
                                  "generatorOption54", "generatorOption55", "generatorOption56"};
  // Consecutive ids share one array, with the id minus the first id as index: 45 uses element 2.
  // Returning here keeps them out of the switch.
  if (id >= 43 && id <= 47) return d.Integer(g43[id - 43], Generator43[id - 43], 0);
  if (id >= 51 && id <= 56) return d.Boolean(options[id - 51], GeneratorOptions[id - 51], true);
  switch (id) {
    case 1: d.Integer("chipSet", ChipSetId, 1); break;
    case 2: d.Integer("width", Width, 20); break;
    case 3: d.Integer("height", Height, 15); break;
    case 11: d.Bytes("scrollType", &ScrollType, 1); break;
    case 31: d.Boolean("usePanorama", UsePanorama, false); break;
    case 32: d.String("panoramaName", PanoramaName, true); break;
    case 33: d.Boolean("panoramaLoopH", PanoramaLoopH, false); break;
    case 34: d.Boolean("panoramaLoopV", PanoramaLoopV, false); break;
    case 35: d.Boolean("panoramaScrollH", PanoramaScrollH, false); break;
    case 36: d.Integer("panoramaSpeedH", PanoramaSpeedH, 0); break;
    case 37: d.Boolean("panoramaScrollV", PanoramaScrollV, false); break;
    case 38: d.Integer("panoramaSpeedV", PanoramaSpeedV, 0); break;
    case 40: d.Boolean("generate", Generate, false); break;
    case 41: d.Integer("generatorMode", GeneratorMode, 0); break;
    case 42: d.Boolean("generator42", Generator42, false); break;
    case 48: d.Integer("generator48", Generator48, 0); break;
    case 49: d.Integer("generator49", Generator49, 4); break;
    // Written against its reset value 2, so the value 1 survives a round trip.
    case 50: d.Integer("generator50", Generator50, 2); break;
    // Each block is 18 words, 36 bytes. The number in the name is the first table entry in the
    // block, so chunk 62 holds the start of the table, as in GeneratorTile.
    case 60: d.Bytes("generatorTiles18", GeneratorTiles[0].data(), sizeof GeneratorTiles[0]); break;
    case 61: d.Bytes("generatorTiles36", GeneratorTiles[1].data(), sizeof GeneratorTiles[1]); break;
    case 62: d.Bytes("generatorTiles0", GeneratorTiles[2].data(), sizeof GeneratorTiles[2]); break;
    case 71: DescribeLayer("lowerLayer", Lower, d, reading); break;
    case 72: DescribeLayer("upperLayer", Upper, d, reading); break;
    case 81: d.List("events", Events); break;
    case 91: d.Integer("saveCounter", SaveCounter, 0); break;
  }
}

void TKesMap::Reset() {
  TKesBaseMapUnit::Reset();
  // The base reset must come first, as the layers take their size from Width and Height.
  Lower.Resize(Width, Height), Lower.Fill();
  Upper.Resize(Width, Height), Upper.Fill();
}

void TKesMap::Read(TChunkReader& r) {
  TKesBaseMapUnit::Read(r);
  // The product is formed in 64 bits, since two large int32_t sizes would overflow. The check
  // stands before the Resize calls, which allocate by these sizes.
  if (Width <= 0 || Height <= 0 || int64_t{Width} * Height > kMaxCells) r.Fail();
  // A map whose layer chunks were missing or mis-sized still gets layers of its size.
  Lower.Resize(Width, Height);
  Upper.Resize(Width, Height);
  // Tile wraps by these flags, not by ScrollType, so they are derived once the chunks are read. A
  // ScrollType of 2 sets only LoopH, and 3 sets both.
  Lower.LoopH = Upper.LoopH = ScrollType == LoopHorizontal || ScrollType == LoopBoth;
  Lower.LoopV = Upper.LoopV = ScrollType == LoopVertical || ScrollType == LoopBoth;
}

void TKesMap::LoadFromBuffer(std::span<const uint8_t> bytes) {
  // Clears what an earlier load left behind, so a field whose chunk is absent does not keep the
  // previous map's value.
  Reset();
  TChunkReader r(bytes);
  CheckHeader(r, kHeader);
  Read(r);
}

void TKesMap::LoadFromFile(const std::filesystem::path& path) { LoadFromBuffer(ReadDataFile(path)); }

void TKesMap::LoadById(const std::filesystem::path& folder, int32_t mapId) {
  LoadFromFile(folder / MapFileName(mapId));
  // The chunk table has no entry for the map's id, so it is taken from the argument.
  Id = mapId;
}

std::vector<uint8_t> TKesMap::WriteToBuffer() {
  std::vector<uint8_t> out;
  TChunkWriter w(out);
  w.WriteString(kHeader);
  Write(w);
  return out;
}

void TKesMap::SaveToFile(const std::filesystem::path& path) {
  // Raised before the buffer is built, so the saved bytes carry the new count.
  ++SaveCounter;
  WriteDataFile(path, WriteToBuffer());
}

void TKesMap::SetSize(int32_t width, int32_t height) {
  Width = width, Height = height;
  Lower.Resize(width, height);
  Upper.Resize(width, height);
}

void TKesMap::CheckTileset(const TKesChipSet& tilesets) {
  if (!tilesets.Find(ChipSetId)) ChipSetId = 1;
}

// Index 20 reads block 0, slot 2, and index 40 reads block 1, slot 4. SetGeneratorTile must use
// the same mapping.
int32_t TKesMap::GeneratorTile(int index) const {
  if (index < 0 || index > 53) return 0;
  // Entries 0..17 live in chunk 62, 18..35 in chunk 60, 36..53 in chunk 61.
  int block = index < 18 ? 2 : index < 36 ? 0 : 1;
  return GeneratorTiles[block][index % 18];
}

void TKesMap::SetGeneratorTile(int index, uint16_t value) {
  if (index < 0 || index > 53) return;
  int block = index < 18 ? 2 : index < 36 ? 0 : 1;
  GeneratorTiles[block][index % 18] = value;
}
