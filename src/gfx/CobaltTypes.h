#pragma once
// Small value types shared by the graphics library.

#include <algorithm>
#include <cstdint>

// A rectangle with exclusive right and bottom edges.
struct TRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr bool operator==(const TRect&) const = default;
  static constexpr TRect XYWH(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }
};

struct TColor8 {
  uint8_t r = 0, g = 0, b = 0;
};

// 5-6-5 packing and the bit-replicating widening used wherever a board leaves the program.
constexpr uint16_t Pack565(int r5, int g6, int b5) { return static_cast<uint16_t>(r5 << 11 | g6 << 5 | b5); }
constexpr int Red5(uint16_t c) { return c >> 11; }
constexpr int Green6(uint16_t c) { return (c >> 5) & 63; }
constexpr int Blue5(uint16_t c) { return c & 31; }
constexpr uint8_t Widen5(int v) { return static_cast<uint8_t>(v << 3 | v >> 2); }
constexpr uint8_t Widen6(int v) { return static_cast<uint8_t>(v << 2 | v >> 4); }

// Brightness applied to one 8-bit component: below 100 darkens towards 0, above 100 brightens
// towards 255.
constexpr int ApplyBrightness8(int c, int b) {
  if (b < 100) return c * b / 100;
  if (b > 100) return c + (b - 100) * (255 - c) / 100;
  return c;
}
