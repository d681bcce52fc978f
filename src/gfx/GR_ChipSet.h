#pragma once
// TKesChipSetGraphic: map tiles drawn from a chip set, the 480 x 256 picture that holds every tile
// of a tileset. A tile is either one 16 x 16 cell of the picture or four 8 x 8 sub-tiles picked by
// an autotile shape; water and animated tiles move with the frame counter. Every tile is classified
// once per picture (empty, fully opaque) so that drawing a frame needs no pixel tests.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "gfx/CobaltSheet.h"

class TCobaltBoard;
class TKesChipSetItem;

class TKesChipSetGraphic {
 public:
  // Turns a picture's base name into a path inside a folder of the game ("ChipSet"); the resource
  // lookup with the image extensions, handed in by the game layer that owns it.
  using TFinder = std::function<std::string(std::string_view folder, std::string_view name)>;

  static constexpr int kSheetWidth = 480;
  static constexpr int kSheetHeight = 256;
  static constexpr int kLowerEntries = 162;
  static constexpr int kUpperEntries = 144;

  // Positions are packed sheet units of 8 pixels: x + 256 * y.
  struct TLowerInfo {
    uint16_t position = 0;
    bool empty = false;   // no pixel but index 0
    bool opaque = false;  // no pixel of index 0
    int16_t partner = -1;  // terrain entries 6-17 only: the entry whose block continues this one
  };
  struct TUpperInfo {
    uint16_t position = 0;
    bool empty = false;
  };

  explicit TKesChipSetGraphic(TFinder finder);
  TKesChipSetGraphic(const TKesChipSetGraphic&) = delete;
  TKesChipSetGraphic& operator=(const TKesChipSetGraphic&) = delete;

  // The record is the database's and must outlive its use here; null shows no tileset.
  void SetChipSet(const TKesChipSetItem* chipSet);
  const TKesChipSetItem* ChipSet() const { return chipSet_; }
  // Loads the picture from folder "ChipSet" unless `name` is the one loaded; a missing or broken
  // file raises the picture error. An empty name clears the sheet.
  void LoadChipSet(const std::string& name);
  const std::string& LoadedName() const { return loadedName_; }

  // Draws one tile with its top-left corner at (x, y), scaled to size x size. Needs a tileset
  // record and a non-negative id; ids of no tile draw nothing.
  void DrawTile(TCobaltBoard& board, int x, int y, int size, int32_t tileId, int frameCounter);
  // For lower-layer ids; false below 0 and for values no lower tile has (5144 and up).
  bool IsTileOpaque(int32_t tileId) const;
  // The partner of a terrain entry, -1 for every other entry index.
  int TerrainPartner(int entry) const;
  void SetTransparent(bool transparent) { sheet_.SetTransparent(transparent); }
  void SetTranslucency(int level) { sheet_.SetOpacity(255 - 30 * level); }

  const TLowerInfo& LowerInfo(int entry) const;
  const TUpperInfo& UpperInfo(int entry) const;
  TCobaltSheet& Sheet() { return sheet_; }

 private:
  void Classify();

  TFinder finder_;
  TCobaltSheet sheet_;
  const TKesChipSetItem* chipSet_ = nullptr;
  std::string loadedName_;
  std::array<TLowerInfo, kLowerEntries> lower_{};
  std::array<TUpperInfo, kUpperEntries> upper_{};
};
