#include "gfx/GR_ChipSet.h"

#include <algorithm>
#include <utility>

#include "base/Assertion.h"
#include "data/LD_ChipSet.h"
#include "gfx/CobaltBoard.h"

namespace {

constexpr const char* kUnit = "GR_ChipSet";

// Sheet positions are kept in 8-pixel units, packed into 16 bits.
constexpr uint16_t Pack(int x, int y) { return static_cast<uint16_t>(x + 256 * y); }
constexpr int UnitX(uint16_t p) { return p & 255; }
constexpr int UnitY(uint16_t p) { return p >> 8; }

constexpr int kShapes = 50;
constexpr int kWaterKinds = 3;
constexpr int kEdgeSets = 16;
constexpr int kTerrainBlocks = 12;

// Water sub-tiles always come from the column of their quadrant (x 0 on the left, 1 on the right),
// so the shapes of water A list only the row of each quadrant.
constexpr uint8_t kWaterRows[kShapes][4] = {
    {8, 8, 9, 9}, {6, 8, 9, 9}, {8, 6, 9, 9}, {6, 6, 9, 9},  // 0
    {8, 8, 9, 7}, {6, 8, 9, 7}, {8, 6, 9, 7}, {6, 6, 9, 7},  // 4
    {8, 8, 7, 9}, {6, 8, 7, 9}, {8, 6, 7, 9}, {6, 6, 7, 9},  // 8
    {8, 8, 7, 7}, {6, 8, 7, 7}, {8, 6, 7, 7}, {6, 6, 7, 7},  // 12
    {2, 8, 3, 9}, {2, 6, 3, 9}, {2, 8, 3, 7}, {2, 6, 3, 7},  // 16
    {4, 4, 9, 9}, {4, 4, 9, 7}, {4, 4, 7, 9}, {4, 4, 7, 7},  // 20
    {8, 2, 9, 3}, {8, 2, 7, 3}, {6, 2, 9, 3}, {6, 2, 7, 3},  // 24
    {8, 8, 5, 5}, {6, 8, 5, 5}, {8, 6, 5, 5}, {6, 6, 5, 5},  // 28
    {2, 2, 3, 3}, {4, 4, 5, 5}, {0, 4, 3, 9}, {0, 4, 3, 7},  // 32
    {4, 0, 9, 3}, {4, 0, 7, 3}, {8, 2, 5, 1}, {6, 2, 5, 1},  // 36
    {2, 8, 1, 5}, {2, 6, 1, 5}, {0, 0, 3, 3}, {0, 4, 1, 5},  // 40
    {2, 2, 1, 1}, {4, 0, 5, 1}, {0, 0, 1, 1}, {8, 8, 9, 9},  // 44
    {8, 8, 9, 9}, {0, 0, 1, 1},                              // 48
};

// Terrain shapes: (x, y) of each quadrant's sub-tile, relative to the block's top-left corner.
constexpr uint8_t kTerrainUnits[kShapes][8] = {
    {2, 4, 3, 4, 2, 5, 3, 5}, {4, 0, 3, 4, 2, 5, 3, 5}, {2, 4, 5, 0, 2, 5, 3, 5}, {4, 0, 5, 0, 2, 5, 3, 5},  // 0
    {2, 4, 3, 4, 2, 5, 5, 1}, {4, 0, 3, 4, 2, 5, 5, 1}, {2, 4, 5, 0, 2, 5, 5, 1}, {4, 0, 5, 0, 2, 5, 5, 1},  // 4
    {2, 4, 3, 4, 4, 1, 3, 5}, {4, 0, 3, 4, 4, 1, 3, 5}, {2, 4, 5, 0, 4, 1, 3, 5}, {4, 0, 5, 0, 4, 1, 3, 5},  // 8
    {2, 4, 3, 4, 4, 1, 5, 1}, {4, 0, 3, 4, 4, 1, 5, 1}, {2, 4, 5, 0, 4, 1, 5, 1}, {4, 0, 5, 0, 4, 1, 5, 1},  // 12
    {0, 4, 1, 4, 0, 5, 1, 5}, {0, 4, 5, 0, 0, 5, 1, 5}, {0, 4, 1, 4, 0, 5, 5, 1}, {0, 4, 5, 0, 0, 5, 5, 1},  // 16
    {2, 2, 3, 2, 2, 3, 3, 3}, {2, 2, 3, 2, 2, 3, 5, 1}, {2, 2, 3, 2, 4, 1, 3, 3}, {2, 2, 3, 2, 4, 1, 5, 1},  // 20
    {4, 4, 5, 4, 4, 5, 5, 5}, {4, 4, 5, 4, 4, 1, 5, 5}, {4, 0, 5, 4, 4, 5, 5, 5}, {4, 0, 5, 4, 4, 1, 5, 5},  // 24
    {2, 6, 3, 6, 2, 7, 3, 7}, {4, 0, 3, 6, 2, 7, 3, 7}, {2, 6, 5, 0, 2, 7, 3, 7}, {4, 0, 5, 0, 2, 7, 3, 7},  // 28
    {0, 4, 5, 4, 0, 5, 5, 5}, {2, 2, 3, 2, 2, 7, 3, 7}, {0, 2, 1, 2, 0, 3, 1, 3}, {0, 2, 1, 2, 0, 3, 5, 1},  // 32
    {4, 2, 5, 2, 4, 3, 5, 3}, {4, 2, 5, 2, 4, 1, 5, 3}, {4, 6, 5, 6, 4, 7, 5, 7}, {4, 0, 5, 6, 4, 7, 5, 7},  // 36
    {0, 6, 1, 6, 0, 7, 1, 7}, {0, 6, 5, 0, 0, 7, 1, 7}, {0, 2, 5, 2, 0, 3, 5, 3}, {0, 2, 1, 2, 0, 7, 1, 7},  // 40
    {0, 6, 5, 6, 0, 7, 5, 7}, {4, 2, 5, 2, 4, 7, 5, 7}, {0, 2, 5, 2, 0, 7, 5, 7}, {2, 4, 3, 4, 2, 5, 3, 5},  // 44
    {2, 4, 3, 4, 2, 5, 3, 5}, {0, 0, 1, 0, 0, 1, 1, 1},                                                      // 48
};

// Top-left corners of the twelve 6 x 8 unit terrain blocks.
constexpr uint16_t kBlockCorners[kTerrainBlocks] = {
    Pack(0, 16),  Pack(6, 16), Pack(0, 24),  Pack(6, 24),  Pack(12, 0),  Pack(18, 0),
    Pack(12, 8),  Pack(18, 8), Pack(12, 16), Pack(18, 16), Pack(12, 24), Pack(18, 24),
};

struct TQuad {
  std::array<uint16_t, 4> sub{};
  bool whole = false;  // one contiguous 2 x 2 unit area: a single 16 x 16 blit
};

constexpr TQuad MakeQuad(const std::array<int, 8>& xy) {
  TQuad q;
  for (int i = 0; i < 4; ++i) q.sub[i] = Pack(xy[2 * i], xy[2 * i + 1]);
  q.whole = q.sub[1] == q.sub[0] + 1 && q.sub[2] == q.sub[0] + 256 && q.sub[3] == q.sub[1] + 256;
  return q;
}

// Every water quadrant set for each kind, edge-flag set and shape; every terrain quadrant set for
// each block and shape; all at frame 0. Drawing looks them up and adds the frame's offset.
struct TQuadTables {
  std::array<std::array<std::array<TQuad, kShapes>, kEdgeSets>, kWaterKinds> water{};
  std::array<std::array<TQuad, kShapes>, kTerrainBlocks> terrain{};
};

constexpr TQuadTables BuildQuadTables() {
  TQuadTables t;
  for (int kind = 0; kind < kWaterKinds; ++kind)
    for (int edges = 0; edges < kEdgeSets; ++edges)
      for (int shape = 0; shape < kShapes; ++shape) {
        std::array<int, 8> xy{};
        for (int q = 0; q < 4; ++q) {
          int x = q & 1, y = kWaterRows[shape][q];
          if (kind == 1 && y != 8 && y != 9) x += 6;  // water B's own art sits six units right
          if (kind == 2) y = shape == 49 ? 12 + (q >> 1) : y == 8 ? 14 : y == 9 ? 15 : y;
          // The edge variants sit in the first column for every kind, whatever row they replace.
          if (edges & (1 << q)) x = q & 1, y = (kind == 2 ? 12 : 10) + (q >> 1);
          xy[2 * q] = x, xy[2 * q + 1] = y;
        }
        t.water[kind][edges][shape] = MakeQuad(xy);
      }
  for (int block = 0; block < kTerrainBlocks; ++block)
    for (int shape = 0; shape < kShapes; ++shape) {
      std::array<int, 8> xy{};
      for (int i = 0; i < 4; ++i) {
        xy[2 * i] = UnitX(kBlockCorners[block]) + kTerrainUnits[shape][2 * i];
        xy[2 * i + 1] = UnitY(kBlockCorners[block]) + kTerrainUnits[shape][2 * i + 1];
      }
      t.terrain[block][shape] = MakeQuad(xy);
    }
  return t;
}

constexpr TQuadTables kQuads = BuildQuadTables();

// Water frames of the back-and-forth style: out and back again.
constexpr int kBackAndForth[4] = {0, 1, 2, 1};

// The frame counter only grows, but a wrapped one must still pick a frame.
constexpr int Wrap(int value, int n) {
  const int r = value % n;
  return r < 0 ? r + n : r;
}

constexpr TRect UnitRect(uint16_t position, int dx, int dy, int w, int h) {
  return TRect::XYWH(8 * UnitX(position) + dx, 8 * UnitY(position) + dy, w, h);
}

// Blits are StretchDraw throughout, which is a plain Draw at size 16.
void DrawCell(TCobaltBoard& board, TCobaltSheet& sheet, int x, int y, int size, uint16_t position, int shiftY) {
  board.StretchDraw(TRect::XYWH(x, y, size, size), sheet, UnitRect(position, 0, shiftY, 16, 16));
}

void DrawQuad(TCobaltBoard& board, TCobaltSheet& sheet, int x, int y, int size, const TQuad& quad, int shiftX) {
  if (quad.whole) {
    board.StretchDraw(TRect::XYWH(x, y, size, size), sheet, UnitRect(quad.sub[0], shiftX, 0, 16, 16));
    return;
  }
  const int h = size / 2;
  for (int q = 0; q < 4; ++q)
    board.StretchDraw(TRect::XYWH(x + h * (q & 1), y + h * (q >> 1), h, h), sheet,
                      UnitRect(quad.sub[q], shiftX, 0, 8, 8));
}

// Pixels of an area given in pixels.
constexpr TRect Area(int x, int y, int w, int h) { return TRect::XYWH(x, y, w, h); }

}  // namespace

TKesChipSetGraphic::TKesChipSetGraphic(TFinder finder) : finder_(std::move(finder)) {
  base::Assert(static_cast<bool>(finder_), kUnit);
  sheet_.SetAutoSize(false);
  sheet_.SetSize(kSheetWidth, kSheetHeight);
  Classify();
}

void TKesChipSetGraphic::SetChipSet(const TKesChipSetItem* chipSet) {
  chipSet_ = chipSet;
  LoadChipSet(chipSet ? chipSet->GraphicName : std::string());
}

void TKesChipSetGraphic::LoadChipSet(const std::string& name) {
  if (name == loadedName_) return;
  sheet_.Clear();
  loadedName_.clear();
  try {
    // The sheet keeps its size: a picture of another size is cut or padded with index 0, so no
    // position of the layout ever lies outside the pixels.
    sheet_.LoadFromFile(name.empty() ? std::string() : finder_("ChipSet", name), true);
  } catch (...) {
    // The flags must describe what the sheet now holds, and the same name may be tried again.
    Classify();
    throw;
  }
  loadedName_ = name;
  Classify();
}

void TKesChipSetGraphic::Classify() {
  const TCobaltSheet& s = sheet_;
  // The three water kinds share their art, so they share one flag.
  const bool waterOpaque = s.IsAreaSolid(Area(0, 0, 96, 64)) && s.IsAreaSolid(Area(0, 64, 48, 64));
  const uint16_t waterPositions[kWaterKinds] = {Pack(0, 0), Pack(6, 0), Pack(0, 12)};
  for (int e = 0; e < kWaterKinds; ++e) lower_[e] = {waterPositions[e], false, waterOpaque, -1};
  for (int k = 0; k < 3; ++k)
    lower_[3 + k] = {Pack(6 + 2 * k, 8), false, s.IsAreaSolid(Area(48 + 16 * k, 64, 16, 64)), -1};
  for (int b = 0; b < kTerrainBlocks; ++b) {
    const uint16_t p = kBlockCorners[b];
    const TRect topCentre = Area(8 * UnitX(p) + 16, 8 * UnitY(p), 16, 16);
    int partner = -1;
    for (int j = 0; j < kTerrainBlocks && partner < 0; ++j)
      if (s.SameArea(UnitRect(kBlockCorners[j], 0, 0, 16, 16), topCentre)) partner = 6 + j;
    lower_[6 + b] = {p, false, s.IsAreaSolid(UnitRect(p, 0, 0, 48, 64)), static_cast<int16_t>(partner)};
  }
  for (int n = 0; n < 144; ++n) {
    const int x = 192 + 96 * (n / 96) + 16 * (n % 6), y = 16 * ((n % 96) / 6);
    const TRect cell = Area(x, y, 16, 16);
    lower_[18 + n] = {Pack(x / 8, y / 8), s.IsAreaClear(cell), s.IsAreaSolid(cell), -1};
  }
  for (int n = 0; n < kUpperEntries; ++n) {
    const int m = n + 48;
    const int x = 288 + 96 * (m / 96) + 16 * (n % 6), y = 16 * ((m % 96) / 6);
    upper_[n] = {Pack(x / 8, y / 8), s.IsAreaClear(Area(x, y, 16, 16))};
  }
}

void TKesChipSetGraphic::DrawTile(TCobaltBoard& board, int x, int y, int size, int32_t tileId, int frameCounter) {
  base::Assert(tileId >= 0 && chipSet_ != nullptr, kUnit);
  if (tileId < 3000) {
    const int c = frameCounter / (chipSet_->WaterSpeed == 0 ? 24 : 12);
    const int step = chipSet_->WaterStyle != 0 ? Wrap(c, 3) : kBackAndForth[Wrap(c, 4)];
    // Edge flags above bit 3 carry nothing.
    const TQuad& quad = kQuads.water[tileId / 1000][(tileId % 1000) / 50 & 15][tileId % 50];
    DrawQuad(board, sheet_, x, y, size, quad, 16 * step);
  } else if (tileId < 3150) {
    DrawCell(board, sheet_, x, y, size, lower_[3 + (tileId - 3000) / 50].position, 16 * Wrap(frameCounter / 6, 4));
  } else if (tileId >= 4000 && tileId < 4600) {
    // Blocks 12-19 (4600-4999) have no place in the picture and draw nothing.
    DrawQuad(board, sheet_, x, y, size, kQuads.terrain[(tileId - 4000) / 50][tileId % 50], 0);
  } else if (tileId >= 5000 && tileId < 5144) {
    const TLowerInfo& info = lower_[tileId - 4982];
    if (!(info.empty && sheet_.Transparent())) DrawCell(board, sheet_, x, y, size, info.position, 0);
  } else if (tileId >= 10000 && tileId < 20000) {
    const TUpperInfo& info = upper_[std::min(tileId - 10000, kUpperEntries - 1)];
    if (!(info.empty && sheet_.Transparent())) DrawCell(board, sheet_, x, y, size, info.position, 0);
  }
}

bool TKesChipSetGraphic::IsTileOpaque(int32_t tileId) const {
  if (tileId < 0 || tileId > 99999) return false;
  int entry;
  if (tileId < 3000) {
    entry = tileId / 1000;
  } else if (tileId < 4000) {
    entry = (tileId - 3000) / 50 + 3;
  } else if (tileId < 5000) {
    entry = (tileId - 4000) / 50 + 6;
  } else if (tileId < 5000 + 144) {
    entry = tileId - 4982;
  } else {
    // No lower tile has such a value (a damaged map): it covers nothing.
    return false;
  }
  return lower_[entry].opaque;
}

int TKesChipSetGraphic::TerrainPartner(int entry) const {
  return entry >= 0 && entry < 18 ? lower_[entry].partner : -1;
}

const TKesChipSetGraphic::TLowerInfo& TKesChipSetGraphic::LowerInfo(int entry) const {
  base::Assert(entry >= 0 && entry < kLowerEntries, kUnit);
  return lower_[entry];
}

const TKesChipSetGraphic::TUpperInfo& TKesChipSetGraphic::UpperInfo(int entry) const {
  base::Assert(entry >= 0 && entry < kUpperEntries, kUnit);
  return upper_[entry];
}
