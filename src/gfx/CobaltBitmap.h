#pragma once
// TCobaltBitmap: what an image reader produces before the picture is copied into a sheet. Only
// 8-bit (palette indices) and 24-bit (blue, green, red) bitmaps carry pixels; a bitmap file of any
// other depth is described but not decoded, since no sheet can take it.

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/CobaltSheet.h"

// Pictures of a game are at most a few thousand pixels wide; anything larger is refused before a
// single byte is allocated, so a forged header cannot ask for gigabytes.
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = 4096LL * 4096;

constexpr bool ImageSizeAcceptable(int64_t width, int64_t height) {
  return width >= 0 && height >= 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

struct TCobaltBitmap {
  int bitsPerPixel = 8;
  int width = 0, height = 0;
  std::array<TPaletteEntry, 256> palette{};
  std::vector<uint8_t> pixels;  // rows top to bottom, Stride() bytes each, no padding

  bool Empty() const { return width <= 0 || height <= 0; }
  bool HasPixels() const { return bitsPerPixel == 8 || bitsPerPixel == 24; }
  int Stride() const { return width * (bitsPerPixel / 8); }
  uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * Stride(); }
  const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * Stride(); }
  // Sets depth and size; 8- and 24-bit bitmaps get zeroed pixels. The caller checks the size.
  void SetFormat(int bits, int w, int h) {
    bitsPerPixel = bits;
    width = w;
    height = h;
    pixels.assign(HasPixels() ? static_cast<size_t>(Stride()) * h : 0, 0);
  }
};
