/*
 * Software drawing on a 5-6-5 surface held in one vector of width times height pixels. Draw,
 * StretchDraw, RotateDraw and WaveDraw share a path: refuse an empty sheet or board, bring the
 * sheet's colour table to this board's brightness, clip, then pass a pixel loop to WithPlot, which
 * selects the blending form once per call. ZoomDraw only works out a rectangle for StretchDraw,
 * which falls back to Draw when nothing is scaled. Bounds must be settled before a pixel is
 * touched, because Row and the plotters check none.
 */
#include "gfx/CobaltBoard.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "gfx/CobaltSheet.h"
#include "gfx/CobaltTrig.h"

// Old pixels are not kept: assign zeroes the whole vector, so a resize leaves a black board.
// Negative sizes count as zero, which keeps the size_t product from becoming huge.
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
  // Moving the destination to 0 skips as many source rows: with y = -5 and src.top = 10 the copy
  // starts at source row 15 and board row 0.
  if (y < 0) { src.top -= y; y = 0; }
  const int w = std::min(src.Width(), width_ - x);
  const int h = std::min(src.Height(), height_ - y);
  if (w <= 0 || h <= 0) return;
  for (int row = 0; row < h; ++row)
    std::memmove(Row(y + row) + x, source.Row(src.top + row) + src.left, static_cast<size_t>(w) * 2);
}

// ---- Sheet blits

namespace {

// One board pixel from one sheet index. The four combinations of transparency and translucency
// are separate instantiations, so every inner loop below exists in four specialised forms.
template <bool kTransparent, bool kTranslucent>
struct TPlot {
  const uint16_t* table;
  int a = 256, a2 = 0;
  void operator()(uint16_t& d, uint8_t index) const {
    if constexpr (kTransparent)
      if (index == 0) return;
    const uint16_t s = table[index];
    if constexpr (kTranslucent) {
      d = Pack565((a * Red5(s) + a2 * Red5(d)) >> 8, (a * Green6(s) + a2 * Green6(d)) >> 8,
                  (a * Blue5(s) + a2 * Blue5(d)) >> 8);
    } else {
      d = s;
    }
  }
};

// Reads opacity and transparency once per blit rather than per pixel. The plotter holds a raw
// pointer into the sheet's colour table, so SyncBrightness has to run before this call, not inside
// body.
template <class Body>
void WithPlot(const TCobaltSheet& sheet, Body&& body) {
  const uint16_t* table = sheet.ColorTable().data();
  const int opacity = std::max(sheet.Opacity(), 0);
  if (opacity > 254) {
    if (sheet.Transparent()) body(TPlot<true, false>{table});
    else body(TPlot<false, false>{table});
    return;
  }
  // The weights add up to 257, so full intensity survives the shift by 8: 31 over 31 gives 257 *
  // 31 >> 8 = 31. At opacity 0 they are 1 and 256, and the sheet's share is too small to change
  // the board pixel. At 128 they are 129 and 128, and 31 over 0 gives 15.
  const int a = opacity + 1, a2 = 257 - a;
  if (sheet.Transparent()) body(TPlot<true, true>{table, a, a2});
  else body(TPlot<false, true>{table, a, a2});
}

bool HasPixels(const TCobaltSheet& sheet) { return sheet.Width() > 0 && sheet.Height() > 0; }

// Source positions of a nearest-neighbour scale; -1 marks a position outside the sheet.
std::vector<int> ScaleMap(int destFrom, int destTo, int destOrigin, int destSize, int srcOrigin, int srcSize,
                          int sheetSize) {
  std::vector<int> map(static_cast<size_t>(std::max(destTo - destFrom, 0)));
  for (int d = destFrom; d < destTo; ++d) {
    // Callers pass a positive destSize and a destFrom not before destOrigin, so the division
    // rounds down: stretching 4 columns to 8 yields 0, 0, 1, 1, 2, 2, 3, 3. Measuring from the
    // unclipped origin keeps the mapping the same when the board cuts off part of the target.
    const int64_t s = srcOrigin + static_cast<int64_t>(d - destOrigin) * srcSize / destSize;
    map[d - destFrom] = s >= 0 && s < sheetSize ? static_cast<int>(s) : -1;
  }
  return map;
}

// Doubles from the rotating blit can be anything for absurd zooms; keep conversions defined.
int64_t TruncToInt64(double v) { return static_cast<int64_t>(std::clamp(v, -4.0e18, 4.0e18)); }
int TruncToInt(double v) { return static_cast<int>(std::clamp(v, -2.0e9, 2.0e9)); }

}  // namespace

void TCobaltBoard::Draw(int x, int y, const TRect& sourceRect, TCobaltSheet& sheet) {
  if (!HasPixels(sheet) || !HasBitmap()) return;
  sheet.SyncBrightness(brightness_);
  TRect src = sourceRect;
  if (src.left < 0) x -= src.left, src.left = 0;
  if (src.top < 0) y -= src.top, src.top = 0;
  src.right = std::min(src.right, sheet.Width());
  src.bottom = std::min(src.bottom, sheet.Height());
  if (x < 0) src.left -= x, x = 0;
  if (y < 0) src.top -= y, y = 0;
  const int w = std::min(src.Width(), width_ - x), h = std::min(src.Height(), height_ - y);
  if (w <= 0 || h <= 0) return;
  WithPlot(sheet, [&](auto plot) {
    for (int i = 0; i < h; ++i) {
      const uint8_t* s = sheet.Row(src.top + i) + src.left;
      uint16_t* d = Row(y + i) + x;
      for (int j = 0; j < w; ++j) plot(d[j], s[j]);
    }
  });
}

void TCobaltBoard::StretchDraw(const TRect& destRect, TCobaltSheet& sheet, const TRect& sourceRect) {
  if (destRect.Width() == sourceRect.Width() && destRect.Height() == sourceRect.Height()) {
    Draw(destRect.left, destRect.top, sourceRect, sheet);
    return;
  }
  const int dw = destRect.Width(), dh = destRect.Height(), sw = sourceRect.Width(), sh = sourceRect.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || !HasPixels(sheet) || !HasBitmap()) return;
  sheet.SyncBrightness(brightness_);
  const int x0 = std::max(destRect.left, 0), x1 = std::min(destRect.right, width_);
  const int y0 = std::max(destRect.top, 0), y1 = std::min(destRect.bottom, height_);
  if (x0 >= x1 || y0 >= y1) return;
  const std::vector<int> cols = ScaleMap(x0, x1, destRect.left, dw, sourceRect.left, sw, sheet.Width());
  const std::vector<int> rows = ScaleMap(y0, y1, destRect.top, dh, sourceRect.top, sh, sheet.Height());
  WithPlot(sheet, [&](auto plot) {
    for (int Y = y0; Y < y1; ++Y) {
      if (rows[Y - y0] < 0) continue;
      const uint8_t* s = sheet.Row(rows[Y - y0]);
      uint16_t* d = Row(Y);
      for (int X = x0; X < x1; ++X)
        if (const int c = cols[X - x0]; c >= 0) plot(d[X], s[c]);
    }
  });
}

void TCobaltBoard::ZoomDraw(int x, int y, double zoom, int halfHeight, int halfWidth, const TRect& sourceRect,
                            TCobaltSheet& sheet) {
  // nearbyint rounds ties to even in the default rounding mode.
  auto round = [](double v) { return TruncToInt(std::nearbyint(v)); };
  // Handled apart so that odd sizes stay whole: a width of 33 with halfWidth 16 is copied in full
  // at zoom 1, whereas the rectangle below spans twice the scaled half, which is 64 columns at
  // zoom 2.
  if (zoom == 1.0) {
    Draw(x - halfWidth, y - halfHeight, sourceRect, sheet);
    return;
  }
  const TRect dest{round(x - zoom * halfWidth), round(y - zoom * halfHeight), round(x + zoom * halfWidth),
                   round(y + zoom * halfHeight)};
  StretchDraw(dest, sheet, sourceRect);
}

void TCobaltBoard::RotateDraw(int x, int y, double zoom, int angle, int halfHeight, int halfWidth,
                              const TRect& sourceRect, TCobaltSheet& sheet) {
  // Written as a negation so that NaN is refused along with zero and negative zooms; the steps
  // below divide by zoom.
  if (!(zoom > 0) || !HasPixels(sheet) || !HasBitmap()) return;
  sheet.SyncBrightness(brightness_);
  const double s = cobalt::Sine256()[angle & 255], c = cobalt::Cosine256()[angle & 255];
  const int W = sourceRect.Width(), H = sourceRect.Height();
  // p0 is where the rectangle's top left corner lands once the offset (-halfWidth, -halfHeight) is
  // turned around (x, y). The other corners add the scaled width along (c, s) and the scaled
  // height along (-s, c); the box around all four limits which board pixels are visited.
  const double p0x = x - zoom * (halfWidth * c - halfHeight * s), p0y = y - zoom * (halfWidth * s + halfHeight * c);
  const double cornersX[4] = {p0x, p0x + zoom * W * c, p0x - zoom * H * s, p0x - zoom * H * s + zoom * W * c};
  const double cornersY[4] = {p0y, p0y + zoom * W * s, p0y + zoom * H * c, p0y + zoom * H * c + zoom * W * s};
  int minX = TruncToInt(cornersX[0]), maxX = minX, minY = TruncToInt(cornersY[0]), maxY = minY;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, TruncToInt(cornersX[i])), maxX = std::max(maxX, TruncToInt(cornersX[i]));
    minY = std::min(minY, TruncToInt(cornersY[i])), maxY = std::max(maxY, TruncToInt(cornersY[i]));
  }
  const int left = std::max(0, minX), top = std::max(0, minY);
  const int right = std::min(width_, maxX), bottom = std::min(height_, maxY);
  if (left >= right || top >= bottom) return;
  // The source rectangle as far as the sheet has it: the mapping below stays that of the full
  // rectangle, only pixels the sheet does not hold are skipped.
  const int sl = std::max(sourceRect.left, 0), st = std::max(sourceRect.top, 0);
  const int sr = std::min(sourceRect.right, sheet.Width()), sb = std::min(sourceRect.bottom, sheet.Height());
  // 16.16 fixed point with 32-bit wrap-around, as the stepping has always had.
  const uint32_t du = static_cast<uint32_t>(TruncToInt64(c * 65536 / zoom));
  const uint32_t dv = static_cast<uint32_t>(TruncToInt64(-s * 65536 / zoom));
  WithPlot(sheet, [&](auto plot) {
    for (int Y = top; Y < bottom; ++Y) {
      const double rx = left - x, ry = Y - y;
      // Turns the board offset back by the angle to find the source position. Starting each row
      // afresh from doubles keeps the truncation error of du and dv from building up beyond one
      // row.
      uint32_t u = static_cast<uint32_t>(TruncToInt64(65536 * ((rx * c + ry * s) / zoom + halfWidth + sourceRect.left)));
      uint32_t v = static_cast<uint32_t>(TruncToInt64(65536 * ((ry * c - rx * s) / zoom + halfHeight + sourceRect.top)));
      uint16_t* d = Row(Y);
      for (int X = left; X < right; ++X, u += du, v += dv) {
        // Negative positions wrap to large numbers: half a column left of 0 is 0xFFFF8000, whose
        // upper half is 65535, so the test below drops it for any narrower sheet instead of
        // showing column 0.
        const int col = static_cast<int>(u >> 16), row = static_cast<int>(v >> 16);
        if (col >= sl && col < sr && row >= st && row < sb) plot(d[X], sheet.Row(row)[col]);
      }
    }
  });
}

void TCobaltBoard::WaveDraw(int x, int y, double zoom, int phase, int period, int amplitude, int halfHeight,
                            int halfWidth, const TRect& sourceRect, TCobaltSheet& sheet) {
  if (period <= 0 || !HasPixels(sheet) || !HasBitmap()) return;
  const int W = sourceRect.Width(), H = sourceRect.Height();
  const int hw = TruncToInt(halfWidth * zoom), hh = TruncToInt(halfHeight * zoom);
  const int DW = TruncToInt(zoom * W), DH = TruncToInt(zoom * H);
  // Zero-sized halves would divide by zero in the maps; such a picture has no visible pixels.
  if (W <= 0 || H <= 0 || hw <= 0 || hh <= 0 || DW <= 0 || DH <= 0) return;
  sheet.SyncBrightness(brightness_);
  const int top = y - hh;
  const int first = std::max(top, 0), last = std::min(top + DH, height_);
  const int dhClipped = last - first;
  const auto srcRowOf = [&](int Y) { return static_cast<int>(static_cast<int64_t>(H) * (Y - top) / (2 * hh)); };
  const int srcFirst = srcRowOf(first);
  const int srcLast = std::min(H - 1, srcRowOf(last - 1));  // the last clipped source row
  const int shClipped = srcLast - srcFirst + 1;
  if (dhClipped <= 0 || shClipped <= 0) return;
  std::vector<int> cols(static_cast<size_t>(DW));
  for (int i = 0; i < DW; ++i) {
    // The scaled width can exceed twice the scaled half: W = 33, halfWidth = 16 and zoom 1 give DW
    // = 33 and hw = 16, so i = 32 would map to 33 and is held at 32.
    const int sc = sourceRect.left + static_cast<int>(std::min<int64_t>(W - 1, static_cast<int64_t>(W) * i / (2 * hw)));
    cols[i] = sc >= 0 && sc < sheet.Width() ? sc : -1;
  }
  WithPlot(sheet, [&](auto plot) {
    for (int Y = first; Y < last; ++Y) {
      const int q = Y - first;
      const int sy = sourceRect.top + std::min(srcRowOf(Y), srcLast);
      if (sy < 0 || sy >= sheet.Height()) continue;
      // The wave is measured in source rows from the first visible row, so it stretches with the
      // zoom. With 64 unclipped rows at zoom 1 and period 32, q = 8 gives 64 * 8 * 256 / 64 / 32 =
      // 64, a quarter turn.
      const int64_t step = static_cast<int64_t>(shClipped) * q * 256 / dhClipped / period;
      // Remainders keep the sign of the dividend, so 256 is added before the second one: phase -10
      // at step 0 becomes 246.
      const int angle = static_cast<int>(((phase + step) % 256 + 256) % 256);
      const int shift = TruncToInt(zoom * amplitude * cobalt::Sine256()[angle]);
      const int start = x - hw + shift;
      // The shift differs from row to row, so the sideways clip is redone for each; a start of -3
      // skips three columns.
      const int j0 = std::max(0, -start), j1 = std::min(DW, width_ - start);
      const uint8_t* s = sheet.Row(sy);
      uint16_t* d = Row(Y);
      for (int j = j0; j < j1; ++j)
        if (cols[j] >= 0) plot(d[start + j], s[cols[j]]);
    }
  });
}
