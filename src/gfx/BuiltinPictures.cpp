// The title logo: a 320 x 240 night scene with a lantern emblem, drawn by code and stored as an XYZ
// image so that it loads through the XYZ reader like any other picture.
#include <cmath>
#include <cstdlib>

#include "gfx/BuiltinPictures.h"
#include "gfx/CobaltImage.h"

namespace builtin_pictures {

std::vector<uint8_t> MakeLogoXyz() {
  constexpr int kW = 320, kH = 240;
  TCobaltBitmap b;
  b.SetFormat(8, kW, kH);
  // 1-64 the sky from deep blue to violet, 65-96 warm gold for the emblem, 97 star white.
  for (int i = 0; i < 64; ++i)
    b.palette[1 + i] = {static_cast<uint8_t>(8 + i * 1.5), static_cast<uint8_t>(10 + i / 2), static_cast<uint8_t>(40 + i * 2), 0};
  for (int i = 0; i < 32; ++i)
    b.palette[65 + i] = {static_cast<uint8_t>(150 + i * 3), static_cast<uint8_t>(90 + i * 5), static_cast<uint8_t>(20 + i * 3), 0};
  b.palette[97] = {250, 250, 235, 0};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) b.Row(y)[x] = static_cast<uint8_t>(1 + y * 63 / (kH - 1));
  // Stars from a fixed sequence, so the picture never changes between builds.
  uint32_t seed = 20261215;
  for (int i = 0; i < 140; ++i) {
    seed = seed * 1664525 + 1013904223;
    const int x = static_cast<int>(seed >> 8) % kW;
    seed = seed * 1664525 + 1013904223;
    const int y = static_cast<int>(seed >> 8) % (kH * 2 / 3);
    b.Row(y)[x] = 97;
  }
  // The lantern: a glowing disc with a diamond frame and a handle, centred above the middle.
  const int cx = 160, cy = 100;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const double d = std::hypot(x - cx, (y - cy) * 1.1);
      const int diamond = std::abs(x - cx) + std::abs(y - cy);
      if (d < 34) b.Row(y)[x] = static_cast<uint8_t>(96 - static_cast<int>(d * 31 / 34));
      else if (diamond >= 52 && diamond <= 56) b.Row(y)[x] = 80;
      else if (std::abs(y - (cy - 66)) <= 1 && std::abs(x - cx) <= 14) b.Row(y)[x] = 72;
      else if (std::abs(x - cx) <= 1 && y >= cy - 66 && y < cy - 56) b.Row(y)[x] = 72;
    }
  // A horizon band and a ground of dark hills.
  for (int x = 0; x < kW; ++x) {
    const int hill = 190 + static_cast<int>(8 * std::sin(x / 23.0) + 5 * std::sin(x / 9.0));
    for (int y = hill; y < kH; ++y) b.Row(y)[x] = static_cast<uint8_t>(1 + (y - hill) / 6);
    for (int y = 168; y < 171; ++y)
      if (y < hill) b.Row(y)[x] = static_cast<uint8_t>(68 + (x / 8) % 3);
  }
  return cobalt_image::WriteXyz(b);
}

}  // namespace builtin_pictures
