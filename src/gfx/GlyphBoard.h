#pragma once
// TKesGlyphBoard: the 12 x 12 board one character at a time is drawn on before it is stamped into a
// window's sheet. Characters come from the host's glyph rasteriser in white; the special glyphs are
// copied from a sheet. The game's code page picks the character from the bytes.

#include <string>
#include <string_view>

#include "gfx/CobaltBoard.h"

namespace platform {
class GlyphRasterizer;
class TextCodec;
}  // namespace platform

class TCobaltSheet;

class TKesGlyphBoard {
 public:
  // Either pointer may be null: without a rasteriser characters draw nothing, without a codec every
  // byte is a character of its own and decodes as Latin-1.
  TKesGlyphBoard(platform::GlyphRasterizer* rasterizer, const platform::TextCodec* codec);

  const std::string& Face() const { return face_; }
  void SetFace(const std::string& face) { face_ = face; }
  const platform::TextCodec* Codec() const { return codec_; }

  void Clear() { board_.Clear(); }
  // Draws one character of one or two bytes in white at (0, 0), in a cell 6 pixels wide per byte.
  void DrawCharacter(std::string_view bytes);
  // Copies a rectangle of a sheet onto the board at (0, 0) through its colour table.
  void DrawSheet(TCobaltSheet& sheet, const TRect& rect);
  // Ink is anything not black.
  bool Ink(int x, int y) const { return board_.Row(y)[x] != 0; }
  const TCobaltBoard& Board() const { return board_; }

 private:
  TCobaltBoard board_;
  std::string face_ = "MS Gothic";
  platform::GlyphRasterizer* rasterizer_;
  const platform::TextCodec* codec_;
};
