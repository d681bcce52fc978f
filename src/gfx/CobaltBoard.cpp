#include "gfx/CobaltBoard.h"

#include <cstring>

void TCobaltBoard::Reallocate() {
  pixels_.assign(static_cast<size_t>(std::max(width_, 0)) * std::max(height_, 0), 0);
}

void TCobaltBoard::SetWidth(int w) {
  width_ = w;
  Reallocate();
}

void TCobaltBoard::SetHeight(int h) {
  height_ = h;
  Reallocate();
}

void TCobaltBoard::SetSize(int w, int h) {
  if (w == width_ && h == height_) {
    Clear();
    return;
  }
  width_ = w;
  height_ = h;
  Reallocate();
}

void TCobaltBoard::Clear() { std::fill(pixels_.begin(), pixels_.end(), 0); }

void TCobaltBoard::FillRect(const TRect& rect, TColor8 color) {
  const int l = std::max(rect.left, 0), t = std::max(rect.top, 0);
  const int r = std::min(rect.right, width_), b = std::min(rect.bottom, height_);
  if (l >= r || t >= b) return;
  const uint16_t c = Pack565(ApplyBrightness8(color.r, brightness_) >> 3, ApplyBrightness8(color.g, brightness_) >> 2,
                             ApplyBrightness8(color.b, brightness_) >> 3);
  for (int y = t; y < b; ++y) std::fill(Row(y) + l, Row(y) + r, c);
}

void TCobaltBoard::CopyBoard(int x, int y, const TRect& sourceRect, const TCobaltBoard& source) {
  TRect src = sourceRect;
  // Clip the source to its board, moving the destination along.
  if (src.left < 0) { x -= src.left; src.left = 0; }
  if (src.top < 0) { y -= src.top; src.top = 0; }
  src.right = std::min(src.right, source.width_);
  src.bottom = std::min(src.bottom, source.height_);
  // Then the destination to this board.
  if (x < 0) { src.left -= x; x = 0; }
  if (y < 0) { src.top -= y; y = 0; }
  const int w = std::min(src.Width(), width_ - x);
  const int h = std::min(src.Height(), height_ - y);
  if (w <= 0 || h <= 0) return;
  for (int row = 0; row < h; ++row)
    std::memmove(Row(y + row) + x, source.Row(src.top + row) + src.left, static_cast<size_t>(w) * 2);
}
