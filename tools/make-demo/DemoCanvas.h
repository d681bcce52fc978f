#pragma once
// Drawing primitives shared by the demo game's pictures: noise, colours, a palette that hands out
// entries as colours are asked for, and a canvas over part of an 8-bit picture.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "gfx/CobaltBitmap.h"

namespace demo_art::draw {

// Per-pixel noise from a fixed mix, so the pictures come out the same on every build.
inline uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
inline int Noise(int x, int y, uint32_t seed) { return static_cast<int>(Hash(x, y, seed) % 100); }

struct TRgb {
  int r, g, b;
};
inline TPaletteEntry Entry(TRgb c) {
  auto clamp = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
  return {clamp(c.r), clamp(c.g), clamp(c.b), 0};
}
inline TRgb Mix(TRgb a, TRgb b, double t) {
  auto mix = [t](int from, int to) { return static_cast<int>(std::lround(from + (to - from) * t)); };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}
// f below 1 darkens towards black, above 1 lightens towards white.
inline TRgb Shade(TRgb c, double f) {
  return f < 1 ? Mix(c, {0, 0, 0}, 1 - f) : Mix(c, {255, 255, 255}, f - 1);
}

// Hands out one palette entry per distinct colour, from index 1 up; index 0 stays the transparent
// one. Running out is a mistake in the art, caught by the tests that draw every picture.
class TPalette {
 public:
  explicit TPalette(TCobaltBitmap& bitmap) : bitmap_(bitmap) {}
  uint8_t operator()(TRgb c) {
    const TPaletteEntry e = Entry(c);
    for (int i = 1; i < used_; ++i)
      if (bitmap_.palette[i] == e) return static_cast<uint8_t>(i);
    if (used_ == 256) throw std::logic_error("demo art: palette full");
    bitmap_.palette[used_] = e;
    return static_cast<uint8_t>(used_++);
  }

 private:
  TCobaltBitmap& bitmap_;
  int used_ = 1;
};

inline TCobaltBitmap NewBitmap(int w, int h) {
  TCobaltBitmap b;
  b.SetFormat(8, w, h);
  return b;
}

// A window onto a bitmap; whatever falls outside it is dropped.
class TCanvas {
 public:
  TCanvas(TCobaltBitmap& bitmap, int left, int top, int width = 16, int height = 16)
      : w(width), h(height), bitmap_(bitmap), left_(left), top_(top) {}
  void Put(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) bitmap_.Row(top_ + y)[left_ + x] = c;
  }
  uint8_t At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h ? bitmap_.Row(top_ + y)[left_ + x] : 0; }
  template <class F>
  void Each(F f) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Put(x, y, f(x, y));
  }
  void Fill(int x, int y, int fw, int fh, uint8_t c) {
    for (int j = y; j < y + fh; ++j)
      for (int i = x; i < x + fw; ++i) Put(i, j, c);
  }
  // Every pixel whose centre lies inside the ellipse.
  void Ellipse(double cx, double cy, double rx, double ry, uint8_t c) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
        if (dx * dx + dy * dy <= 1) Put(x, y, c);
      }
  }
  void Line(int x0, int y0, int x1, int y1, uint8_t c) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    for (int err = dx + dy;;) {
      Put(x0, y0, c);
      if (x0 == x1 && y0 == y1) return;
      const int e2 = 2 * err;
      if (e2 >= dy) err += dy, x0 += sx;
      if (e2 <= dx) err += dx, y0 += sy;
    }
  }
  // Transparent pixels next to a drawn one (sideways or up and down) take the colour: a one-pixel
  // outline that keeps small shapes readable on any ground.
  void Outline(uint8_t c) {
    auto solid = [&](int x, int y) { return At(x, y) != 0 && At(x, y) != c; };
    std::vector<std::pair<int, int>> edge;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (At(x, y) == 0 && (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1)))
          edge.emplace_back(x, y);
    for (auto [x, y] : edge) Put(x, y, c);
  }
  // Copies a picture's pixels (optionally mirrored), leaving out its transparent ones.
  void Stamp(const TCobaltBitmap& from, int sx, int sy, int sw, int sh, int dx, int dy, bool mirror = false) {
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x)
        if (uint8_t c = from.Row(sy + y)[sx + (mirror ? sw - 1 - x : x)]) Put(dx + x, dy + y, c);
  }

  const int w, h;

 private:
  TCobaltBitmap& bitmap_;
  const int left_, top_;
};

}  // namespace demo_art::draw
