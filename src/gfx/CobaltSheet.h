#pragma once
// TCobaltSheet: an 8-bit palettised picture in plain memory, and TCobaltColorControl, one set of
// tone, saturation and flash settings baked into the sheet's colour table. Boards only ever look
// pixels up in that table, so a colour effect costs one 256-entry rebuild instead of per-pixel maths.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gfx/CobaltTypes.h"

class TCobaltSheet;
struct TCobaltBitmap;

struct TPaletteEntry {
  uint8_t red = 0, green = 0, blue = 0, flags = 0;
  constexpr bool operator==(const TPaletteEntry&) const = default;
};

class TCobaltColorControl {
 public:
  explicit TCobaltColorControl(TCobaltSheet* owner) : owner_(owner) {}

  // Each setter returns at once when nothing changes; `redraw` rebuilds the owner's colour table.
  void Reset(bool redraw);
  void SetTone(int red, int green, int blue, int saturation, bool redraw);
  void SetFlash(int red, int green, int blue, int level, bool redraw);
  void SetColor(int red, int green, int blue, int saturation, int flashRed, int flashGreen, int flashBlue,
                int flashLevel, bool redraw);

  // Tone and saturation in percent (100 = unchanged); flash colour 0-31 per channel, level 0-32.
  int Red() const { return red_; }
  int Green() const { return green_; }
  int Blue() const { return blue_; }
  int Saturation() const { return saturation_; }
  int FlashRed() const { return flashRed_; }
  int FlashGreen() const { return flashGreen_; }
  int FlashBlue() const { return flashBlue_; }
  int FlashLevel() const { return flashLevel_; }

 private:
  TCobaltSheet* owner_;
  int red_ = 100, green_ = 100, blue_ = 100, saturation_ = 100;
  int flashRed_ = 0, flashGreen_ = 0, flashBlue_ = 0, flashLevel_ = 0;
};

struct TPoint {
  int x = 0, y = 0;
};

class TCobaltSheet {
 public:
  TCobaltSheet();
  TCobaltSheet(const TCobaltSheet&) = delete;
  TCobaltSheet& operator=(const TCobaltSheet&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  TRect BoundsRect() const { return {0, 0, width_, height_}; }
  uint8_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint8_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  uint8_t* Pixels() { return pixels_.data(); }

  // Index 0 is never drawn while set.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool t) { transparent_ = t; }
  // 255 (anything above 254) opaque, lower values blend.
  int Opacity() const { return opacity_; }
  void SetOpacity(int o) { opacity_ = o; }
  // Loading an image resizes the sheet to it while set.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool a) { autoSize_ = a; }

  TCobaltColorControl& OwnColor() { return ownColor_; }
  TCobaltColorControl& ScreenColor() { return screenColor_; }
  const TCobaltColorControl& OwnColor() const { return ownColor_; }
  const TCobaltColorControl& ScreenColor() const { return screenColor_; }

  // Reallocates zeroed pixels unless the size is unchanged.
  void SetSize(int width, int height);
  // Zeroes pixels, palette and colour table.
  void Clear();
  void FreePixels();

  const TPaletteEntry& Palette(int index) const { return palette_[index & 255]; }
  // Callers rebuild the colour table when they are done.
  void SetPaletteEntry(int index, int red, int green, int blue);
  void SetPalette(const std::array<TPaletteEntry, 256>& palette) { palette_ = palette; }
  const std::array<TPaletteEntry, 256>& PaletteEntries() const { return palette_; }

  void UpdateColorTable();
  const std::array<uint16_t, 256>& ColorTable() const { return colorTable_; }
  // The board brightness the table was last built for. A blit onto a board of another brightness
  // rebuilds the table first.
  int CachedBrightness() const { return cachedBrightness_; }
  void SyncBrightness(int boardBrightness);

  // Shifts the hue of entries 1-255 (entry 0, the transparent colour, stays) and rebuilds.
  void RotateHue(int degrees);
  void MirrorHorizontal();

  // Area queries. Pixels outside the sheet read as index 0, so a rectangle hanging over the edge is
  // never solid and never reads foreign memory.
  bool SameArea(const TRect& a, const TRect& b) const;
  bool IsAreaClear(const TRect& rect) const;
  bool IsAreaSolid(const TRect& rect) const;
  void FillArea(const TRect& rect, uint8_t index);
  // Palette indices only; index 0 of a Transparent source is skipped.
  void CopyFromSheet(int x, int y, const TRect& sourceRect, const TCobaltSheet& source);

  // Sheet loaders. With raiseErrors false a failing load is swallowed and leaves the sheet cleared
  // (or partly filled). An empty path only clears.
  void LoadFromFile(const std::string& path, TPoint origin, bool raiseErrors);
  void LoadFromFile(const std::string& path, bool raiseErrors) { LoadFromFile(path, {}, raiseErrors); }
  // The program's built-in pictures: a bitmap ("EXFONT") and an XYZ image ("LOGO1").
  void LoadFromBitmapResource(const std::string& name, bool raiseErrors);
  void LoadFromXyzResource(const std::string& name, bool raiseErrors);
  // The last step of every loader; raises "Inavlid image format" for anything but 8-bit.
  void CopyFromBitmap(const TCobaltBitmap& bitmap, TPoint origin);

 private:
  struct TComputeTable {};
  explicit TCobaltSheet(TComputeTable) { UpdateColorTable(); }
  uint8_t PixelOrZero(int x, int y) const;
  template <class Load>
  void Guarded(bool raiseErrors, Load&& load);

  int width_ = 0, height_ = 0;
  std::vector<uint8_t> pixels_;
  std::array<TPaletteEntry, 256> palette_{};
  std::array<uint16_t, 256> colorTable_{};
  bool transparent_ = false;
  int opacity_ = 255;
  bool autoSize_ = false;
  int cachedBrightness_ = 100;
  TCobaltColorControl ownColor_{this};
  TCobaltColorControl screenColor_{this};
};
