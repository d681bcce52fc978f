/*
 * Turns the bytes of one character into white ink by way of a code point and a mask; DrawCharacter
 * only adds ink, so callers clear the board first.
 */
#include "gfx/GlyphBoard.h"

#include <array>

#include "gfx/CobaltSheet.h"
#include "platform/GlyphRasterizer.h"
#include "platform/TextCodec.h"

TKesGlyphBoard::TKesGlyphBoard(platform::GlyphRasterizer* rasterizer, const platform::TextCodec* codec)
    : rasterizer_(rasterizer), codec_(codec) {
  board_.SetSize(platform::kGlyphCell, platform::kGlyphCell);
}

void TKesGlyphBoard::DrawCharacter(std::string_view bytes) {
  if (!rasterizer_ || bytes.empty()) return;
  const char32_t ch = codec_ ? codec_->Decode(bytes) : static_cast<unsigned char>(bytes[0]);
  // Zero stands for bytes that decode to no character; the board stays as it was.
  if (ch == 0) return;
  std::array<uint8_t, 144> mask{};
  rasterizer_->Render(face_, ch, static_cast<int>(6 * bytes.size()), mask);
  for (int y = 0; y < platform::kGlyphCell; ++y)
    for (int x = 0; x < platform::kGlyphCell; ++x)
      if (mask[y * platform::kGlyphCell + x]) board_.Row(y)[x] = 0xFFFF;
}

void TKesGlyphBoard::DrawSheet(TCobaltSheet& sheet, const TRect& rect) { board_.Draw(0, 0, rect, sheet); }
