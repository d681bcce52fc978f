#pragma once
// The floor other measurements are read against: one full-screen 320 x 240 8-bit -> 16-bit blit
// with transparency, the cheapest thing a frame can draw. A program that includes this header
// measures it in the same run, so the ratio holds even when the machine's speed drifts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "gfx/CobaltBitmap.h"
#include "gfx/CobaltBoard.h"
#include "gfx/CobaltSheet.h"

namespace bench_floor {

// A picture of noise with transparent pixels where `seeThrough` says, so no tile is empty.
inline TCobaltBitmap Noise(int w, int h, uint32_t seed, bool (*seeThrough)(int x, int y)) {
  TCobaltBitmap p;
  p.SetFormat(8, w, h);
  for (int i = 0; i < 256; ++i) p.palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const bool hole = seeThrough(x, y) && (seed >> 24) % 17 == 0;
      p.Row(y)[x] = static_cast<uint8_t>(hole ? 0 : 1 + (seed >> 16) % 255);
    }
  return p;
}

inline bool Everywhere(int, int) { return true; }

inline void BM_FullScreenTransparentBlit(benchmark::State& state) {
  TCobaltSheet sheet;
  sheet.SetSize(320, 240);
  TCobaltBitmap noise = Noise(320, 240, 7, &Everywhere);
  for (int y = 0; y < 240; ++y) std::copy(noise.Row(y), noise.Row(y) + 320, sheet.Row(y));
  for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, i, 255 - i, i * 7);
  sheet.UpdateColorTable();
  sheet.SetTransparent(true);
  TCobaltBoard board;
  board.SetSize(320, 240);
  for (auto _ : state) {
    board.Draw(0, 0, sheet.BoundsRect(), sheet);
    benchmark::DoNotOptimize(board.Row(120)[160]);
  }
}

}  // namespace bench_floor

BENCHMARK(bench_floor::BM_FullScreenTransparentBlit)->Unit(benchmark::kMicrosecond);
