// The sky panorama: a dithered gradient, clouds lit from above, two ranges of hills and the sea.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "DemoArt.h"
#include "DemoCanvas.h"

namespace demo_art {

using namespace draw;

TCobaltBitmap SkyPanorama() {
  constexpr int W = kPanoramaWidth, H = kPanoramaHeight;
  constexpr int kHorizon = 330;
  TCobaltBitmap b = NewBitmap(W, H);
  // 1-72 the sky, 73-76 clouds, 77-80 far hills, 81-84 near hills, 85-116 the sea.
  for (int i = 0; i < 72; ++i) {
    b.palette[1 + i] = Entry(Mix({58, 108, 196}, {196, 224, 244}, std::pow(i / 71.0, 1.4)));
  }
  const TRgb cloud[4] = {{168, 186, 214}, {206, 218, 236}, {236, 242, 250}, {255, 255, 255}};
  const TRgb farHill[4] = {{120, 150, 182}, {132, 162, 190}, {110, 138, 170}, {146, 172, 198}};
  const TRgb nearHill[4] = {{72, 120, 104}, {86, 136, 112}, {62, 104, 92}, {104, 150, 120}};
  for (int i = 0; i < 4; ++i) {
    b.palette[73 + i] = Entry(cloud[i]);
    b.palette[77 + i] = Entry(farHill[i]);
    b.palette[81 + i] = Entry(nearHill[i]);
  }
  for (int i = 0; i < 32; ++i) b.palette[85 + i] = Entry(Mix({150, 190, 220}, {40, 84, 156}, i / 31.0));
  // Waves of whole periods across the width, so the picture repeats seamlessly when it loops.
  auto wave = [](int x, double periods, double phase) {
    return std::sin(2 * std::numbers::pi * periods * x / W + phase);
  };
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t ink;
      if (y < kHorizon) {
        // Ordered dithering between neighbouring sky entries keeps the gradient smooth.
        const double t = 71.0 * y / kHorizon + ((x + 2 * y) % 4) / 4.0 - 0.375;
        ink = static_cast<uint8_t>(1 + std::clamp(static_cast<int>(t), 0, 71));
      } else {
        const double t = 31.0 * (y - kHorizon) / (H - kHorizon);
        ink = static_cast<uint8_t>(85 + std::clamp(static_cast<int>(t), 0, 31));
        if (Noise(x / 6, y, 5) < 8 && y % 3 == 0) ink = static_cast<uint8_t>(std::max(85, ink - 8));  // glints
      }
      b.Row(y)[x] = ink;
    }
  // Clouds: clusters of puffs, lit from above: the shade follows the height within the whole cloud,
  // dithered between its four tones.
  for (int cl = 0; cl < 10; ++cl) {
    const int size = 14 + static_cast<int>(Hash(cl, 2, 7) % 14);
    const int cx = 30 + cl * 64 + static_cast<int>(Hash(cl, 0, 7) % 24);
    const int cy = -6 + static_cast<int>(Hash(cl, 1, 7) % 230);
    const int left = cx - 3 * size, top = cy - size, w = 6 * size, h = 2 * size;
    std::vector<bool> inside(static_cast<size_t>(w) * h);
    int high = h, low = 0;
    for (int p = 0; p < 5; ++p) {
      const double px = (p - 2) * size * 0.9, py = (p % 2 ? -0.35 : 0.15) * size;
      const double r = size * (0.55 + 0.1 * ((p * 3) % 4));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const double dx = (x - 3 * size - px) / (1.5 * r), dy = (y - size - py) / r;
          if (dx * dx + dy * dy <= 1 && y < size + size / 3) {
            inside[static_cast<size_t>(y) * w + x] = true;
            high = std::min(high, y), low = std::max(low, y);
          }
        }
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int sy = top + y;
        if (!inside[static_cast<size_t>(y) * w + x] || sy < 0 || sy >= kHorizon) continue;
        const double lit = 3.4 * (low - y) / std::max(1, low - high) + ((x + 2 * y) % 4) / 4.0 - 0.9;
        b.Row(sy)[((left + x) % W + W) % W] = static_cast<uint8_t>(73 + std::clamp(static_cast<int>(lit), 0, 3));
      }
  }
  // Two ranges of hills on the horizon.
  for (int x = 0; x < W; ++x) {
    const int far = kHorizon - 40 + static_cast<int>(16 * wave(x, 3, 0.4) + 9 * wave(x, 7, 1.3) + 4 * wave(x, 17, 2.0));
    const int near = kHorizon - 14 + static_cast<int>(8 * wave(x, 5, 2.2) + 5 * wave(x, 11, 0.7));
    for (int y = far; y < kHorizon; ++y)
      b.Row(y)[x] = static_cast<uint8_t>(77 + (y - far < 2 ? 3 : Noise(x, y, 11) < 10 ? 2 : 0));
    for (int y = near; y < kHorizon + 4; ++y)
      b.Row(y)[x] = static_cast<uint8_t>(81 + (y - near < 2 ? 3 : y > kHorizon ? 2 : Noise(x, y, 12) < 15 ? 1 : 0));
  }
  return b;
}

}  // namespace demo_art
