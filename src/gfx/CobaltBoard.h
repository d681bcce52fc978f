#pragma once
// TCobaltBoard: a 16-bit 5-6-5 drawing surface (the display's back buffer and the scenes' snapshot
// boards). Sheets are drawn onto it through their colour tables; see CobaltSheet.h.

#include <cstdint>
#include <vector>

#include "gfx/CobaltTypes.h"

class TCobaltSheet;

class TCobaltBoard {
 public:
  TCobaltBoard() = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetWidth(int w);
  void SetHeight(int h);
  // Resizes (or only clears when the size is unchanged).
  void SetSize(int w, int h);
  // Zero-fills every row (black).
  void Clear();
  bool HasBitmap() const { return width_ > 0 && height_ > 0; }

  // Signed distance in bytes between rows; 0 while the height is below 2.
  int Pitch() const { return height_ < 2 ? 0 : width_ * 2; }
  uint16_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint16_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  uint16_t* Pixels() { return pixels_.data(); }
  const uint16_t* Pixels() const { return pixels_.data(); }

  // 0 black, 100 unchanged, 200 white.
  int Brightness() const { return brightness_; }
  void SetBrightness(int b) { brightness_ = b; }

  // Fills a rectangle (clipped) with a colour of 8-bit components after applying the brightness.
  void FillRect(const TRect& rect, TColor8 color);
  // Opaque copy of 16-bit pixels from another board, clipped to both boards.
  void CopyBoard(int x, int y, const TRect& sourceRect, const TCobaltBoard& source);

  // The sheet blits. Each looks pixels up in the sheet's colour table (rebuilt first when the
  // board's brightness changed), skips index 0 of a Transparent sheet, blends below opacity 255,
  // and clips to the sheet and the board. A sheet without pixels draws nothing.
  void Draw(int x, int y, const TRect& sourceRect, TCobaltSheet& sheet);
  // Nearest-neighbour scaling of sourceRect into destRect.
  void StretchDraw(const TRect& destRect, TCobaltSheet& sheet, const TRect& sourceRect);
  // Centred on (x, y), scaled by zoom; callers pass the integer halves of the sheet's size.
  void ZoomDraw(int x, int y, double zoom, int halfHeight, int halfWidth, const TRect& sourceRect,
                TCobaltSheet& sheet);
  // Rotated by angle (256 steps per turn) and scaled by zoom around (x, y).
  void RotateDraw(int x, int y, double zoom, int angle, int halfHeight, int halfWidth, const TRect& sourceRect,
                  TCobaltSheet& sheet);
  // Scaled by zoom, centred on (x, y), each row shifted sideways along a sine wave.
  void WaveDraw(int x, int y, double zoom, int phase, int period, int amplitude, int halfHeight, int halfWidth,
                const TRect& sourceRect, TCobaltSheet& sheet);

 private:
  void Reallocate();

  int width_ = 0;
  int height_ = 0;
  int brightness_ = 100;
  std::vector<uint16_t> pixels_;
};
