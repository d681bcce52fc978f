#pragma once
// The glyph rasteriser: draws one character of a named font face into a 12 x 12 cell, crisp and
// unsmoothed. Game code reaches it only through this interface, through a pointer the program
// hands over at start-up.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

constexpr int kGlyphCell = 12;

class GlyphRasterizer {
 public:
  virtual ~GlyphRasterizer() = default;
  // Draws `ch` (a Unicode code point) into `mask` (12 x 12, row-major, 1 = ink, left untouched
  // elsewhere) in a cell 6 (single-byte character) or 12 (double-byte) pixels wide. Returns false
  // when no font has the character; the cell then shows a small box so the gap is visible.
  virtual bool Render(std::string_view face, char32_t ch, int cellWidth, std::span<uint8_t, 144> mask) = 0;
};

// FreeType over the 12-pixel bitmap fonts of the shinonome package in `fontFolder`. Raises
// std::runtime_error naming the file when a font is missing.
std::unique_ptr<GlyphRasterizer> CreateGlyphRasterizer(const std::string& fontFolder = "/usr/share/fonts/X11/misc");

}  // namespace platform
