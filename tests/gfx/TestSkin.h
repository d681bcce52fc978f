#pragma once
// A window skin and second system graphic made for tests: every area carries its own palette
// indices, so a pixel on a sheet or board tells which piece of the skin it came from.
//
// System (160 x 80):
//   background (0,0,32x32)    index 10 + x/8 + 4*(y/8)       (16 tiles 10..25)
//   frame pieces (32,0,32x32)  index 30 + px + 4*py for piece (px, py), one hole (index 0) at (3,3)
//   up / down arrow            index 50 / 51
//   cursor frame 0 / 1         index 60 / 80 + px + 4*py
//   indicators (128+8f, 8k)    index 100 + f + 4k
//   (0,32) 120 (backdrop colour 12,34,56), (16,32) 121 (text shadow)
//   timer digits 130 + n, colon 140; vehicle shadow parts 141, 142
//   colour swatch 0            index 190 + x + (y - 48) (a gradient, to check the sampled position)
//   colour swatches 1..19      index 150 + c
// System2 (80 x 96):
//   icons (16e, 0) 1 + e, (16e, 16) 4 + e; gauge row r piece p (x = 16p, y = 32 + 16r) 10 + 5r + p;
//   digits (8d, 80) 40 + d

#include "gfx/CobaltBitmap.h"

namespace test_skin {

constexpr int kBackdrop = 120, kShadow = 121;

inline TCobaltBitmap SystemBitmap(bool withShadow = true) {
  TCobaltBitmap b;
  b.SetFormat(8, 160, 80);
  for (int i = 1; i < 256; ++i)
    b.palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>((i * 7) & 255), static_cast<uint8_t>(255 - i), 0};
  b.palette[kBackdrop] = {12, 34, 56, 0};
  auto fill = [&](int x, int y, int w, int h, int v) {
    for (int i = 0; i < h; ++i)
      for (int j = 0; j < w; ++j) b.Row(y + i)[x + j] = static_cast<uint8_t>(v);
  };
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) b.Row(y)[x] = static_cast<uint8_t>(10 + x / 8 + 4 * (y / 8));
  for (int py = 0; py < 4; ++py)
    for (int px = 0; px < 4; ++px) {
      fill(32 + 8 * px, 8 * py, 8, 8, 30 + px + 4 * py);
      b.Row(8 * py + 3)[32 + 8 * px + 3] = 0;
      fill(64 + 8 * px, 8 * py, 8, 8, 60 + px + 4 * py);
      fill(96 + 8 * px, 8 * py, 8, 8, 80 + px + 4 * py);
    }
  fill(40, 8, 16, 8, 50);
  fill(40, 16, 16, 8, 51);
  for (int k = 0; k < 4; ++k)
    for (int f = 0; f < 4; ++f) fill(128 + 8 * f, 8 * k, 8, 8, 100 + f + 4 * k);
  fill(0, 32, 16, 16, kBackdrop);
  fill(16, 32, 16, 16, withShadow ? kShadow : 0);
  for (int n = 0; n < 10; ++n) fill(32 + 8 * n, 32, 8, 16, 130 + n);
  fill(112, 32, 8, 16, 140);
  fill(128, 32, 16, 16, 141);
  fill(144, 32, 16, 16, 142);
  for (int c = 1; c < 20; ++c) fill(16 * (c % 10), 48 + 16 * (c / 10), 16, 16, 150 + c);
  for (int y = 48; y < 64; ++y)
    for (int x = 0; x < 16; ++x) b.Row(y)[x] = static_cast<uint8_t>(190 + x + (y - 48));
  return b;
}

inline TCobaltBitmap System2Bitmap() {
  TCobaltBitmap b;
  b.SetFormat(8, 80, 96);
  for (int i = 1; i < 256; ++i)
    b.palette[i] = {static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i), static_cast<uint8_t>((i * 5) & 255), 0};
  auto fill = [&](int x, int y, int w, int h, int v) {
    for (int i = 0; i < h; ++i)
      for (int j = 0; j < w; ++j) b.Row(y + i)[x + j] = static_cast<uint8_t>(v);
  };
  for (int e = 0; e < 3; ++e) fill(16 * e, 0, 16, 16, 1 + e), fill(16 * e, 16, 16, 16, 4 + e);
  for (int r = 0; r < 3; ++r)
    for (int p = 0; p < 5; ++p) fill(16 * p, 32 + 16 * r, 16, 16, 10 + 5 * r + p);
  for (int d = 0; d < 10; ++d) fill(8 * d, 80, 8, 16, 40 + d);
  return b;
}

}  // namespace test_skin
