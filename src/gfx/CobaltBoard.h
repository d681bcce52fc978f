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

 private:
  void Reallocate();

  int width_ = 0;
  int height_ = 0;
  int brightness_ = 100;
  std::vector<uint16_t> pixels_;
};
