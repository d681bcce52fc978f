#include "game/KesTransition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "game/KesRandom.h"
#include "gfx/CobaltBoard.h"
#include "gfx/CobaltTrig.h"

namespace {

constexpr int kW = 320;
constexpr int kH = 240;
constexpr int kFrames = 41;
constexpr int kBlocks = 80 * 60;
constexpr int kBlocksPerFrame = 120;
constexpr TRect kWhole{0, 0, kW, kH};

// Rows [y0, y1] (inclusive) of `from` to the same rows of the screen, clipped.
void CopyRows(TCobaltBoard& screen, const TCobaltBoard& from, int y0, int y1) {
  screen.CopyBoard(0, y0, {0, y0, kW, y1 + 1}, from);
}
void CopyColumns(TCobaltBoard& screen, const TCobaltBoard& from, int x0, int x1) {
  screen.CopyBoard(x0, 0, {x0, 0, x1 + 1, kH}, from);
}

// Nearest-neighbour stretch of a source rectangle over the whole screen.
void StretchToScreen(TCobaltBoard& screen, const TCobaltBoard& from, int sx, int sy, int sw, int sh) {
  if (sw <= 0 || sh <= 0) return;
  std::array<int, kW> columns;
  for (int x = 0; x < kW; ++x) columns[x] = sx + x * sw / kW;
  for (int y = 0; y < kH; ++y) {
    const uint16_t* src = from.Row(sy + y * sh / kH);
    uint16_t* dst = screen.Row(y);
    for (int x = 0; x < kW; ++x) dst[x] = src[columns[x]];
  }
}

// --- Instant and fade ---

void ApplyInstant(TCobaltBoard& screen, const TKesWipeInput& in, int) { screen.CopyBoard(0, 0, kWhole, in.newScreen); }

// Used only when showing on a screen that is already bright; the other fades step the brightness.
void ApplyCrossFade(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  const int w = static_cast<int>(6.4 * i);
  const int h = 256 - w;
  const int g = 257 - h;
  for (int y = 0; y < kH; ++y) {
    const uint16_t* o = in.oldScreen.Row(y);
    const uint16_t* n = in.newScreen.Row(y);
    uint16_t* d = screen.Row(y);
    for (int x = 0; x < kW; ++x) {
      d[x] = Pack565((h * Red5(o[x]) + g * Red5(n[x])) / 256, (h * Green6(o[x]) + g * Green6(n[x])) / 256,
                     (h * Blue5(o[x]) + g * Blue5(n[x])) / 256);
    }
  }
}

// --- Blocks ---

// Blocks are numbered row by row, 80 to a row; the last frame uncovers nothing.
void ApplyBlocks(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  if (i >= kBlocks / kBlocksPerFrame) return;
  for (int p = kBlocksPerFrame * i; p < kBlocksPerFrame * (i + 1); ++p) {
    const int k = in.order[p];
    const int x = 4 * (k % 80), y = 4 * (k / 80);
    screen.CopyBoard(x, y, {x, y, x + 4, y + 4}, in.newScreen);
  }
}

std::vector<int> RandomBlockOrder() {
  std::vector<int> order(kBlocks);
  for (int p = 0; p < kBlocks; ++p) order[p] = p;
  for (int p = 0; p < kBlocks; ++p) std::swap(order[p], order[kes::Random(kBlocks)]);
  return order;
}

// A block trades places only with one at most ten rows (800 blocks) away, so the uncovering sweeps
// across the screen with a ragged edge; positions in the first and last ten rows draw no swap of
// their own.
void ShuffleNearby(std::vector<int>& order) {
  for (int p = 800; p <= 3999; ++p) std::swap(order[p], order[p - 800 + kes::Random(1600)]);
}

std::vector<int> BlockOrderFromTop() {
  std::vector<int> order(kBlocks);
  for (int p = 0; p < kBlocks; ++p) order[p] = p;
  ShuffleNearby(order);
  return order;
}

std::vector<int> BlockOrderFromBottom() {
  std::vector<int> order(kBlocks);
  for (int p = 0; p < kBlocks; ++p) order[p] = kBlocks - 1 - p;
  ShuffleNearby(order);
  return order;
}

// --- Lines ---

// Every 8-line band gets one more line each five frames: from its bottom up when showing, from its
// top down when erasing.
void ApplyBlinds(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  for (int b = 0; b < 30; ++b) {
    const int line = in.showing ? 8 * b + 7 - i / 5 : 8 * b + i / 5;
    CopyRows(screen, in.newScreen, line, line);
  }
}

void ApplyLinesFromTopAndBottom(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  CopyRows(screen, in.newScreen, 6 * i, 6 * i + 2);
  CopyRows(screen, in.newScreen, 237 - 6 * i, 239 - 6 * i);
}

void ApplyColumnsFromLeftAndRight(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  CopyColumns(screen, in.newScreen, 8 * i, 8 * i + 3);
  CopyColumns(screen, in.newScreen, 316 - 8 * i, 319 - 8 * i);
}

void ApplyClosingFrame(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  CopyRows(screen, in.newScreen, 3 * i, 3 * i + 2);
  CopyRows(screen, in.newScreen, 240 - 3 * i, 242 - 3 * i);
  CopyColumns(screen, in.newScreen, 4 * i, 4 * i + 3);
  CopyColumns(screen, in.newScreen, 320 - 4 * i, 323 - 4 * i);
}

void ApplyOpeningRectangle(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  const TRect r = TRect::XYWH(160 - 4 * i, 120 - 3 * i, 8 * i, 6 * i);
  screen.CopyBoard(r.left, r.top, r, in.newScreen);
}

// --- Composed ---

void ApplyScrollUp(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  screen.CopyBoard(0, -6 * i, kWhole, in.oldScreen);
  screen.CopyBoard(0, 240 - 6 * i, kWhole, in.newScreen);
}

void ApplyScrollDown(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  screen.CopyBoard(0, 6 * i - 240, kWhole, in.newScreen);
  screen.CopyBoard(0, 6 * i, kWhole, in.oldScreen);
}

void ApplyScrollLeft(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  screen.CopyBoard(-8 * i, 0, kWhole, in.oldScreen);
  screen.CopyBoard(320 - 8 * i, 0, kWhole, in.newScreen);
}

void ApplyScrollRight(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  screen.CopyBoard(8 * i - 320, 0, kWhole, in.newScreen);
  screen.CopyBoard(8 * i, 0, kWhole, in.oldScreen);
}

// Showing, the halves of the new picture close in over the old one from above and below; erasing,
// the halves of the old picture part to uncover the new one.
void ApplyVerticalSplit(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  const TCobaltBoard& o = in.oldScreen;
  const TCobaltBoard& n = in.newScreen;
  if (in.showing) {
    screen.CopyBoard(0, 3 * i - 120, {0, 0, kW, 120}, n);
    screen.CopyBoard(0, 240 - 3 * i, {0, 120, kW, 240}, n);
    screen.CopyBoard(0, 3 * i, {0, 3 * i, kW, 240 - 3 * i}, o);
  } else {
    screen.CopyBoard(0, -3 * i, {0, 0, kW, 120}, o);
    screen.CopyBoard(0, 120 + 3 * i, {0, 120, kW, 240}, o);
    screen.CopyBoard(0, 120 - 3 * i, {0, 120 - 3 * i, kW, 120 + 3 * i}, n);
  }
}

void ApplyHorizontalSplit(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  const TCobaltBoard& o = in.oldScreen;
  const TCobaltBoard& n = in.newScreen;
  if (in.showing) {
    screen.CopyBoard(4 * i - 160, 0, {0, 0, 160, kH}, n);
    screen.CopyBoard(320 - 4 * i, 0, {160, 0, 320, kH}, n);
    screen.CopyBoard(4 * i, 0, {4 * i, 0, 320 - 4 * i, kH}, o);
  } else {
    screen.CopyBoard(-4 * i, 0, {0, 0, 160, kH}, o);
    screen.CopyBoard(160 + 4 * i, 0, {160, 0, 320, kH}, o);
    screen.CopyBoard(160 - 4 * i, 0, {160 - 4 * i, 0, 160 + 4 * i, kH}, n);
  }
}

// The quarters of the picture that moves fly in from (or out to) the corners over the other one.
void ApplyQuarters(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  const bool showing = in.showing;
  const TCobaltBoard& base = showing ? in.oldScreen : in.newScreen;
  const TCobaltBoard& q = showing ? in.newScreen : in.oldScreen;
  screen.CopyBoard(0, 0, kWhole, base);
  const int lx = showing ? 4 * i - 160 : -4 * i;
  const int ty = showing ? 3 * i - 120 : -3 * i;
  const int rx = showing ? 320 - 4 * i : 160 + 4 * i;
  const int by = showing ? 240 - 3 * i : 120 + 3 * i;
  screen.CopyBoard(lx, ty, {0, 0, 160, 120}, q);
  screen.CopyBoard(rx, ty, {160, 0, 320, 120}, q);
  screen.CopyBoard(lx, by, {0, 120, 160, 240}, q);
  screen.CopyBoard(rx, by, {160, 120, 320, 240}, q);
}

// Showing grows a rectangle of the new picture from the centre to the whole screen; erasing
// shrinks the old picture's towards it. The rectangle slides from the centre to the middle of the
// screen as it grows, and stays inside the picture.
void ApplyZoom(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  const int cx = in.centreX, cy = in.centreY;
  if (in.showing) {
    const int px = (2 * cx * (40 - i) + 160 * i) / (80 - i);
    const int py = (2 * (cy - 8) * (40 - i) + 120 * i) / (80 - i);
    StretchToScreen(screen, in.newScreen, std::clamp(px - 4 * i, 0, 320 - 8 * i),
                    std::clamp(py - 3 * i, 0, 240 - 6 * i), 8 * i, 6 * i);
  } else {
    const int px = (2 * cx * i + 160 * (40 - i)) / (40 + i);
    const int py = (2 * (cy - 8) * i + 120 * (40 - i)) / (40 + i);
    StretchToScreen(screen, in.oldScreen, std::clamp(px - 160 + 4 * i, 0, 8 * i),
                    std::clamp(py - 120 + 3 * i, 0, 6 * i), 320 - 8 * i, 240 - 6 * i);
  }
}

// Blocks shrink from 41 pixels to one when showing and grow when erasing; every frame shifts the
// grid by a fresh random offset.
void ApplyMosaic(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  const int s = in.showing ? 41 - i : i + 1;
  const TCobaltBoard& src = in.showing ? in.newScreen : in.oldScreen;
  const int off = kes::Random(s) + s / 2;
  std::array<int, kW> columns;
  for (int x = 0; x < kW; ++x) columns[x] = std::clamp(s * ((x + off) / s) - s / 2, 0, kW - 1);
  for (int y = 0; y < kH; ++y) {
    const uint16_t* row = src.Row(std::clamp(s * ((y + off) / s) - s / 2, 0, kH - 1));
    uint16_t* d = screen.Row(y);
    for (int x = 0; x < kW; ++x) d[x] = row[columns[x]];
  }
}

// Rows swing sideways along a sine wave that calms down when showing and grows when erasing;
// what a row leaves uncovered is black.
void ApplyWave(TCobaltBoard& screen, const TKesWipeInput& in, int i) {
  const int a = in.showing ? 41 - i : i + 1;
  const TCobaltBoard& src = in.showing ? in.newScreen : in.oldScreen;
  for (int y = 0; y < kH; ++y) {
    const int d = static_cast<int>(cobalt::Sine256()[(8 * y + 16 * a) % 256] * 2 * a);
    const uint16_t* row = src.Row(y);
    uint16_t* out = screen.Row(y);
    for (int x = 0; x < kW; ++x) {
      const int sx = x + d;
      out[x] = sx >= 0 && sx < kW ? row[sx] : 0;
    }
  }
}

using enum TKesTransition;
using K = TKesWipeKind;

constexpr TKesWipe kWipes[] = {
    {Fade, "fade", K::Fade, kFrames, ApplyCrossFade},
    {RandomBlocks, "random blocks", K::Blocks, kFrames, ApplyBlocks, RandomBlockOrder},
    {RandomBlocksFromTop, "random blocks from the top", K::Blocks, kFrames, ApplyBlocks, BlockOrderFromTop},
    {RandomBlocksFromBottom, "random blocks from the bottom", K::Blocks, kFrames, ApplyBlocks, BlockOrderFromBottom},
    {Blinds, "blinds", K::Lines, kFrames, ApplyBlinds},
    {LinesFromTopAndBottom, "lines from top and bottom", K::Lines, kFrames, ApplyLinesFromTopAndBottom},
    {ColumnsFromLeftAndRight, "columns from left and right", K::Lines, kFrames, ApplyColumnsFromLeftAndRight},
    {ClosingFrame, "closing frame", K::Lines, kFrames, ApplyClosingFrame},
    {OpeningRectangle, "opening rectangle", K::Lines, kFrames, ApplyOpeningRectangle},
    {ScrollUp, "scroll up", K::Composed, kFrames, ApplyScrollUp},
    {ScrollDown, "scroll down", K::Composed, kFrames, ApplyScrollDown},
    {ScrollLeft, "scroll left", K::Composed, kFrames, ApplyScrollLeft},
    {ScrollRight, "scroll right", K::Composed, kFrames, ApplyScrollRight},
    {VerticalSplit, "vertical split", K::Composed, kFrames, ApplyVerticalSplit},
    {HorizontalSplit, "horizontal split", K::Composed, kFrames, ApplyHorizontalSplit},
    {Quarters, "quarters", K::Composed, kFrames, ApplyQuarters},
    {Zoom, "zoom", K::Composed, kFrames, ApplyZoom},
    {Mosaic, "mosaic", K::Composed, kFrames, ApplyMosaic},
    {Wave, "wave", K::Composed, kFrames, ApplyWave},
    {TKesTransition::Instant, "instant", K::Instant, 0, ApplyInstant},
};

constexpr bool InNumberOrder() {
  for (int n = 0; n < static_cast<int>(std::size(kWipes)); ++n)
    if (static_cast<int>(kWipes[n].transition) != n) return false;
  return true;
}
static_assert(std::size(kWipes) == 20 && InNumberOrder(), "the wipes are looked up by number");

}  // namespace

namespace kes {

std::span<const TKesWipe> Wipes() { return kWipes; }

const TKesWipe& Wipe(TKesTransition transition) { return kWipes[static_cast<int>(transition)]; }

std::optional<TKesTransition> TransitionFromData(int number) {
  if (number < 0 || number >= static_cast<int>(std::size(kWipes))) return std::nullopt;
  return static_cast<TKesTransition>(number);
}

}  // namespace kes
