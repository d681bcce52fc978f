// A full-screen sheet onto the 320 x 240 board through each blit and each of the four inner-loop
// variants, and one colour-table rebuild (what a tone or flash change costs).
#include <benchmark/benchmark.h>

#include "gfx/CobaltBoard.h"
#include "gfx/CobaltSheet.h"

namespace {

// Each benchmark builds a Scene, a filled 320 x 240 sheet and a board of the same size, before its
// timed loop, so only the blit or the table rebuild is measured. The four blits run once per
// combination from Args, whose two values become the Scene's transparency and opacity. The board
// is not cleared between passes, so translucent draws blend over the result of the pass before.
struct Scene {
  TCobaltSheet sheet;
  TCobaltBoard board;
  Scene(bool transparent, int opacity) {
    sheet.SetSize(320, 240);
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) sheet.Row(y)[x] = static_cast<uint8_t>((x ^ y) & 255);
    for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, i, 255 - i, i / 2);
    // This comes after the palette loop because the table is built from the palette entries.
    sheet.UpdateColorTable();
    sheet.SetTransparent(transparent);
    sheet.SetOpacity(opacity);
    board.SetSize(320, 240);
  }
};

void Args(benchmark::internal::Benchmark* b) {
  b->ArgNames({"transparent", "opacity"});
  // Gives four runs: (0, 255), (0, 128), (1, 255) and (1, 128). The order must match ArgNames and
  // the range(0) and range(1) reads in the benchmarks.
  for (int t : {0, 1})
    for (int o : {255, 128}) b->Args({t, o});
}

void BM_Draw(benchmark::State& state) {
  Scene s(state.range(0), static_cast<int>(state.range(1)));
  for (auto _ : state) s.board.Draw(0, 0, s.sheet.BoundsRect(), s.sheet);
  benchmark::DoNotOptimize(s.board.Row(0)[0]);
}
BENCHMARK(BM_Draw)->Apply(Args);

void BM_StretchDraw(benchmark::State& state) {
  Scene s(state.range(0), static_cast<int>(state.range(1)));
  // The two rectangles differ by a factor of two each way, so the blit has to scale and cannot
  // copy rows as they are.
  for (auto _ : state) s.board.StretchDraw({0, 0, 320, 240}, s.sheet, {0, 0, 160, 120});
  benchmark::DoNotOptimize(s.board.Row(0)[0]);
}
BENCHMARK(BM_StretchDraw)->Apply(Args);

void BM_RotateDraw(benchmark::State& state) {
  Scene s(state.range(0), static_cast<int>(state.range(1)));
  for (auto _ : state) s.board.RotateDraw(160, 120, 0.8, 20, 120, 160, s.sheet.BoundsRect(), s.sheet);
  benchmark::DoNotOptimize(s.board.Row(0)[0]);
}
BENCHMARK(BM_RotateDraw)->Apply(Args);

void BM_WaveDraw(benchmark::State& state) {
  Scene s(state.range(0), static_cast<int>(state.range(1)));
  for (auto _ : state) s.board.WaveDraw(160, 120, 1.0, 7, 32, 8, 120, 160, s.sheet.BoundsRect(), s.sheet);
  benchmark::DoNotOptimize(s.board.Row(0)[0]);
}
BENCHMARK(BM_WaveDraw)->Apply(Args);

void BM_UpdateColorTable(benchmark::State& state) {
  Scene s(false, 255);
  // The colour change is set once, outside the loop, so each pass times a full rebuild with it in
  // effect and not the setting itself.
  s.sheet.OwnColor().SetColor(120, 80, 100, 60, 31, 0, 0, 8, false);
  for (auto _ : state) s.sheet.UpdateColorTable();
  benchmark::DoNotOptimize(s.sheet.ColorTable()[1]);
}
BENCHMARK(BM_UpdateColorTable);

}  // namespace

BENCHMARK_MAIN();
