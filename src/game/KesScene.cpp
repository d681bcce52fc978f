#include "game/KesScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "gfx/CobaltDraw.h"
#include "input/MultiInput.h"

namespace {

constexpr int kW = 320;
constexpr int kH = 240;
constexpr int kFrames = 41;

TCobaltDraw& Display() { return *Kes().draw; }
TCobaltBoard& Screen() { return Kes().draw->Board(); }
void FlushInput() {
  if (Kes().input) Kes().input->Flush();
}

const std::array<double, 256>& Sine() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int k = 0; k < 256; ++k) t[k] = std::sin(k * std::numbers::pi / 128);
    return t;
  }();
  return table;
}

// Copies rows [y0, y1] (inclusive) of `from` to the same rows of the screen, clipped.
void CopyRows(const TCobaltBoard& from, int y0, int y1) { Screen().CopyBoard(0, y0, {0, y0, kW, y1 + 1}, from); }
void CopyColumns(const TCobaltBoard& from, int x0, int x1) { Screen().CopyBoard(x0, 0, {x0, 0, x1 + 1, kH}, from); }

// Nearest-neighbour stretch of a source rectangle over the whole screen.
void StretchToScreen(const TCobaltBoard& from, int sx, int sy, int sw, int sh) {
  if (sw <= 0 || sh <= 0) return;
  std::array<int, kW> columns;
  for (int x = 0; x < kW; ++x) columns[x] = sx + x * sw / kW;
  for (int y = 0; y < kH; ++y) {
    const uint16_t* src = from.Row(sy + y * sh / kH);
    uint16_t* dst = Screen().Row(y);
    for (int x = 0; x < kW; ++x) dst[x] = src[columns[x]];
  }
}

// The order in which types 1 to 3 uncover their 4 x 4 blocks.
std::vector<int> BlockOrder(int type) {
  constexpr int kBlocks = 80 * 60;
  std::vector<int> order(kBlocks);
  for (int p = 0; p < kBlocks; ++p) order[p] = type == 3 ? kBlocks - 1 - p : p;
  if (type == 1) {
    for (int p = 0; p < kBlocks; ++p) std::swap(order[p], order[kes::Random(kBlocks)]);
  } else {
    for (int p = 800; p <= 3999; ++p) std::swap(order[p], order[p - 800 + kes::Random(1600)]);
  }
  return order;
}

}  // namespace

bool LagAllowsDrawing() { return Display().Lag() < Display().MaxLag() / 2; }

TKesScene::TKesScene() {
  oldScreen_.SetSize(kW, kH);
  newScreen_.SetSize(kW, kH);
}

void TKesScene::Reset() {
  oldScreen_.Clear();
  newScreen_.Clear();
}

void TKesScene::ZoomCentre(int& cx, int& cy) const {
  cx = 160;
  cy = 120;
}

void TKesScene::TransitionFrame() {
  if (LagAllowsDrawing()) {
    Draw();
    Display().Present();
  }
  Display().Wait();
}

void TKesScene::FadeIn(double step) {
  TCobaltBoard& screen = Screen();
  double v = screen.Brightness();
  while (screen.Brightness() < 100) {
    v += step;
    screen.SetBrightness(std::min(static_cast<int>(v), 100));
    TransitionFrame();
  }
  Draw();
  Display().Present();
  FlushInput();
}

void TKesScene::FadeOut(double step) {
  TCobaltBoard& screen = Screen();
  double v = screen.Brightness();
  while (screen.Brightness() > 0) {
    v -= step;
    screen.SetBrightness(std::max(static_cast<int>(v), 0));
    TransitionFrame();
  }
  Draw();
  Display().Present();
  FlushInput();
}

void TKesScene::Flash() {
  for (int twice = 0; twice < 2; ++twice) {
    for (int k = 0; k < 10; ++k) {
      Screen().SetBrightness(200 - 10 * k);
      TransitionFrame();
    }
  }
  Screen().SetBrightness(100);
  Draw();
  Display().Present();
  FlushInput();
}

void TKesScene::ShowScreen(int type) {
  TCobaltBoard& screen = Screen();
  if (type != 0) screen.SetBrightness(100);
  oldScreen_.CopyBoard(0, 0, {0, 0, kW, kH}, screen);
  Draw();
  newScreen_.CopyBoard(0, 0, {0, 0, kW, kH}, screen);
  screen.CopyBoard(0, 0, {0, 0, kW, kH}, oldScreen_);
  RunTransition(true, type);
  FlushInput();
}

void TKesScene::EraseScreen(int type) {
  TCobaltBoard& screen = Screen();
  Draw();
  oldScreen_.CopyBoard(0, 0, {0, 0, kW, kH}, screen);
  newScreen_.Clear();
  RunTransition(false, type);
  screen.SetBrightness(0);
  Draw();
  FlushInput();
}

void TKesScene::RunTransition(bool showing, int type) {
  if (type == 19) {
    Screen().CopyBoard(0, 0, {0, 0, kW, kH}, newScreen_);
    Display().Present();
    return;
  }
  if (type == 0) {
    if (!showing) FadeOut(3);
    else if (Screen().Brightness() >= 100) CrossFade();
    else FadeIn(3);
    return;
  }
  if (type < 1 || type > 18) return;
  std::vector<int> order;
  if (type <= 3) order = BlockOrder(type);
  for (int i = 0; i < kFrames; ++i) {
    if (type <= 8) ApplyPieces(showing, type, i, order.data());
    if (LagAllowsDrawing()) {
      if (type >= 9) Compose(showing, type, i);
      Display().Present();
    }
    Display().Wait();
  }
}

void TKesScene::CrossFade() {
  TCobaltBoard& screen = Screen();
  for (int i = 0; i < kFrames; ++i) {
    if (LagAllowsDrawing()) {
      const int w = static_cast<int>(6.4 * i);
      const int h = 256 - w;
      const int g = 257 - h;
      for (int y = 0; y < kH; ++y) {
        const uint16_t* o = oldScreen_.Row(y);
        const uint16_t* n = newScreen_.Row(y);
        uint16_t* d = screen.Row(y);
        for (int x = 0; x < kW; ++x) {
          d[x] = Pack565((h * Red5(o[x]) + g * Red5(n[x])) / 256, (h * Green6(o[x]) + g * Green6(n[x])) / 256,
                         (h * Blue5(o[x]) + g * Blue5(n[x])) / 256);
        }
      }
      Display().Present();
    }
    Display().Wait();
  }
  FlushInput();
}

void TKesScene::ApplyPieces(bool showing, int type, int i, const int* order) {
  TCobaltBoard& screen = Screen();
  const TCobaltBoard& from = newScreen_;
  switch (type) {
    case 1: case 2: case 3:
      if (i < 40) {
        for (int p = 120 * i; p < 120 * i + 120; ++p) {
          const int k = order[p];
          const int x = 4 * (k % 80), y = 4 * (k / 80);
          screen.CopyBoard(x, y, {x, y, x + 4, y + 4}, from);
        }
      }
      break;
    case 4:
      for (int b = 0; b < 30; ++b) {
        const int line = showing ? 8 * b + 7 - i / 5 : 8 * b + i / 5;
        CopyRows(from, line, line);
      }
      break;
    case 5:
      CopyRows(from, 6 * i, 6 * i + 2);
      CopyRows(from, 237 - 6 * i, 239 - 6 * i);
      break;
    case 6:
      CopyColumns(from, 8 * i, 8 * i + 3);
      CopyColumns(from, 316 - 8 * i, 319 - 8 * i);
      break;
    case 7:
      CopyRows(from, 3 * i, 3 * i + 2);
      CopyRows(from, 240 - 3 * i, 242 - 3 * i);
      CopyColumns(from, 4 * i, 4 * i + 3);
      CopyColumns(from, 320 - 4 * i, 323 - 4 * i);
      break;
    case 8: {
      const TRect r = TRect::XYWH(160 - 4 * i, 120 - 3 * i, 8 * i, 6 * i);
      screen.CopyBoard(r.left, r.top, r, from);
      break;
    }
  }
}

void TKesScene::Compose(bool showing, int type, int i) {
  TCobaltBoard& screen = Screen();
  const TCobaltBoard& o = oldScreen_;
  const TCobaltBoard& n = newScreen_;
  const TRect whole{0, 0, kW, kH};
  switch (type) {
    case 9:
      screen.CopyBoard(0, -6 * i, whole, o);
      screen.CopyBoard(0, 240 - 6 * i, whole, n);
      break;
    case 10:
      screen.CopyBoard(0, 6 * i - 240, whole, n);
      screen.CopyBoard(0, 6 * i, whole, o);
      break;
    case 11:
      screen.CopyBoard(-8 * i, 0, whole, o);
      screen.CopyBoard(320 - 8 * i, 0, whole, n);
      break;
    case 12:
      screen.CopyBoard(8 * i - 320, 0, whole, n);
      screen.CopyBoard(8 * i, 0, whole, o);
      break;
    case 13:
      if (showing) {
        screen.CopyBoard(0, 3 * i - 120, {0, 0, kW, 120}, n);
        screen.CopyBoard(0, 240 - 3 * i, {0, 120, kW, 240}, n);
        screen.CopyBoard(0, 3 * i, {0, 3 * i, kW, 240 - 3 * i}, o);
      } else {
        screen.CopyBoard(0, -3 * i, {0, 0, kW, 120}, o);
        screen.CopyBoard(0, 120 + 3 * i, {0, 120, kW, 240}, o);
        screen.CopyBoard(0, 120 - 3 * i, {0, 120 - 3 * i, kW, 120 + 3 * i}, n);
      }
      break;
    case 14:
      if (showing) {
        screen.CopyBoard(4 * i - 160, 0, {0, 0, 160, kH}, n);
        screen.CopyBoard(320 - 4 * i, 0, {160, 0, 320, kH}, n);
        screen.CopyBoard(4 * i, 0, {4 * i, 0, 320 - 4 * i, kH}, o);
      } else {
        screen.CopyBoard(-4 * i, 0, {0, 0, 160, kH}, o);
        screen.CopyBoard(160 + 4 * i, 0, {160, 0, 320, kH}, o);
        screen.CopyBoard(160 - 4 * i, 0, {160 - 4 * i, 0, 160 + 4 * i, kH}, n);
      }
      break;
    case 15: {
      const TCobaltBoard& base = showing ? o : n;
      const TCobaltBoard& q = showing ? n : o;
      screen.CopyBoard(0, 0, whole, base);
      const int dx = showing ? 4 * i - 160 : -4 * i;   // left quarters
      const int dy = showing ? 3 * i - 120 : -3 * i;   // top quarters
      const int rx = showing ? 320 - 4 * i : 160 + 4 * i;
      const int by = showing ? 240 - 3 * i : 120 + 3 * i;
      screen.CopyBoard(dx, dy, {0, 0, 160, 120}, q);
      screen.CopyBoard(rx, dy, {160, 0, 320, 120}, q);
      screen.CopyBoard(dx, by, {0, 120, 160, 240}, q);
      screen.CopyBoard(rx, by, {160, 120, 320, 240}, q);
      break;
    }
    case 16: {
      int cx, cy;
      ZoomCentre(cx, cy);
      if (showing) {
        const int px = (2 * cx * (40 - i) + 160 * i) / (80 - i);
        const int py = (2 * (cy - 8) * (40 - i) + 120 * i) / (80 - i);
        StretchToScreen(n, std::clamp(px - 4 * i, 0, 320 - 8 * i), std::clamp(py - 3 * i, 0, 240 - 6 * i), 8 * i,
                        6 * i);
      } else {
        const int px = (2 * cx * i + 160 * (40 - i)) / (40 + i);
        const int py = (2 * (cy - 8) * i + 120 * (40 - i)) / (40 + i);
        StretchToScreen(o, std::clamp(px - 160 + 4 * i, 0, 8 * i), std::clamp(py - 120 + 3 * i, 0, 6 * i),
                        320 - 8 * i, 240 - 6 * i);
      }
      break;
    }
    case 17: {
      const int s = showing ? 41 - i : i + 1;
      const TCobaltBoard& src = showing ? n : o;
      const int off = kes::Random(s) + s / 2;
      std::array<int, kW> columns;
      for (int x = 0; x < kW; ++x) columns[x] = std::clamp(s * ((x + off) / s) - s / 2, 0, kW - 1);
      for (int y = 0; y < kH; ++y) {
        const uint16_t* row = src.Row(std::clamp(s * ((y + off) / s) - s / 2, 0, kH - 1));
        uint16_t* d = screen.Row(y);
        for (int x = 0; x < kW; ++x) d[x] = row[columns[x]];
      }
      break;
    }
    case 18: {
      const int a = showing ? 41 - i : i + 1;
      const TCobaltBoard& src = showing ? n : o;
      for (int y = 0; y < kH; ++y) {
        const int d = static_cast<int>(Sine()[(8 * y + 16 * a) % 256] * 2 * a);
        const uint16_t* row = src.Row(y);
        uint16_t* out = screen.Row(y);
        for (int x = 0; x < kW; ++x) {
          const int sx = x + d;
          out[x] = sx >= 0 && sx < kW ? row[sx] : 0;
        }
      }
      break;
    }
  }
}

void TKesBlankScene::Draw() { Screen().Clear(); }
