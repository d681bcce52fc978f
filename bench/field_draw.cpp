// One field frame of a busy map against its floor, one full-screen 8-bit -> 16-bit blit with
// transparency, measured in the same run: the busy map of BusyField.h with the view scrolling
// diagonally every frame. The ratio of the two medians says how many full-screen blits a map frame
// costs.
#include <benchmark/benchmark.h>

#include "BusyField.h"

namespace {

void BM_FieldFrame(benchmark::State& state) {
  bench_field::BusyField f;
  int frame = 0;
  for (auto _ : state) {
    f.Scroll();
    f.panorama.Update();
    kes::DrawField(f.board, f.map, {f.chipSet, f.charSet, f.panorama}, f.sprites, ++frame);
    benchmark::DoNotOptimize(f.board.Row(120)[160]);
  }
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
