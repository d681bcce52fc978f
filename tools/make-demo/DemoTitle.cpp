// The demo's title picture and window skin.
#include <cmath>
#include <string_view>

#include "make-demo/DemoArt.h"
#include "make-demo/DemoCanvas.h"
#include "make-demo/DemoLetters.h"

namespace demo_art {

using namespace draw;

TCobaltBitmap TitlePicture() {
  TCobaltBitmap b = NewBitmap(320, 240);
  TPalette pal(b);
  TCanvas c(b, 0, 0, 320, 240);
  // Dusk over the sea: the sky from deep blue to amber at the horizon, the sea below it.
  const TRgb zenith{24, 28, 72}, horizon{232, 150, 84}, sea{20, 50, 90}, shore{12, 26, 44};
  constexpr int kHorizon = 150;
  c.Each([&](int x, int y) {
    if (y < kHorizon) return pal(Mix(zenith, horizon, std::pow(y / double(kHorizon), 1.6)));
    // Sea bands with a glitter of the setting sun under it.
    const double t = (y - kHorizon) / 90.0;
    const bool glint = std::abs(x - 200) < 30 * (1 - t) + 4 && Noise(x / 3, y, 7) < 30;
    return pal(glint ? Mix(horizon, TRgb{255, 230, 170}, 0.5) : Mix(sea, shore, t));
  });
  // The sun, half set.
  const uint8_t sun = pal({255, 210, 120});
  for (int y = kHorizon - 18; y < kHorizon; ++y)
    for (int x = 182; x < 218; ++x)
      if (std::hypot(x + 0.5 - 200, y + 0.5 - kHorizon) <= 18) c.Put(x, y, sun);
  // The headland on the left with the village's roofs and a lit window, all in silhouette.
  const uint8_t land = pal({14, 18, 30});
  for (int x = 0; x < 320; ++x) {
    const int top = x < 150 ? 128 + static_cast<int>(x * x / 900.0) + static_cast<int>(3 * std::sin(x / 7.0)) : 240;
    for (int y = std::min(top, 240); y < 240; ++y) c.Put(x, y, land);
  }
  const int houses[][3] = {{20, 112, 22}, {50, 118, 18}, {78, 124, 24}};
  for (const auto& [hx, hy, hw] : houses) {
    c.Fill(hx, hy, hw, 20, land);
    for (int i = 0; i <= hw / 2 + 2; ++i) c.Fill(hx + i - 2, hy - i / 2 - 1, hw + 4 - 2 * i, 1, land);
    c.Fill(hx + hw / 2 - 2, hy + 6, 4, 4, pal({255, 200, 90}));
  }
  // A lantern post at the cliff's edge, the demo's emblem.
  c.Fill(118, 118, 2, 24, land);
  c.Ellipse(119, 116, 4, 4, pal({255, 220, 120}));
  // The game's name across the evening sky.
  constexpr std::string_view kName = "LANTERN DEMO";
  constexpr int kScale = 3;
  PaintWord(c, (320 - WordWidth(kName, kScale)) / 2, 34, kName, kScale, pal({255, 236, 180}), pal({60, 30, 40}));
  return b;
}

TCobaltBitmap WindowSkin() {
  TCobaltBitmap b = NewBitmap(160, 80);
  TPalette pal(b);
  TCanvas c(b, 0, 0, 160, 80);
  // Background: deep blue, lighter towards the top, with a faint weave.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      c.Put(x, y, pal(Shade(Mix(TRgb{40, 52, 120}, TRgb{16, 20, 60}, y / 31.0), Noise(x, y, 3) < 20 ? 0.94 : 1)));
  // Frame: a light gold ring of two pixels with rounded corners; its middle stays clear.
  const uint8_t outer = pal({150, 120, 60}), inner = pal({240, 210, 140});
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int d = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
      const bool corner = (x == 0 || x == 31) && (y == 0 || y == 31);
      if (d < 2 && !corner) c.Put(32 + x, y, d == 0 ? outer : inner);
    }
  // Scroll arrows: small gold triangles.
  for (int i = 0; i < 4; ++i) {
    c.Fill(48 - i - 1, 10 + i, 2 * i + 2, 1, inner);
    c.Fill(48 - i - 1, 21 - i, 2 * i + 2, 1, inner);
  }
  // Cursor, two frames: a soft outline over a lighter fill; the second brighter.
  for (int f = 0; f < 2; ++f) {
    const uint8_t edge = pal(f ? TRgb{250, 240, 200} : TRgb{210, 190, 130});
    const uint8_t fill = pal(f ? TRgb{110, 110, 170} : TRgb{90, 90, 150});
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const int d = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
        if (!((x == 0 || x == 31) && (y == 0 || y == 31))) c.Put(64 + 32 * f + x, y, d == 0 ? edge : fill);
      }
  }
  // The menu scenes' backdrop and the text shadow.
  c.Fill(0, 32, 16, 16, pal({8, 10, 30}));
  c.Fill(16, 32, 16, 16, pal({4, 4, 12}));
  // Text colours: 0 white fading to cream, then blue, orange, grey (disabled), green, red and
  // the rest plain white.
  const TRgb solid[] = {{150, 200, 255}, {255, 180, 80}, {140, 140, 150}, {140, 240, 140}, {255, 110, 110}};
  for (int col = 0; col < 20; ++col)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const TRgb rgb = col == 0 ? Mix(TRgb{255, 255, 255}, TRgb{230, 220, 190}, std::clamp(y - 4, 0, 11) / 11.0)
                         : col <= 5 ? solid[col - 1]
                                    : TRgb{255, 255, 255};
        c.Put(16 * (col % 10) + x, 48 + 16 * (col / 10) + y, pal(rgb));
      }
  return b;
}

}  // namespace demo_art
