// Interpreter throughput: a parallel event running an endless loop of variable operations (add,
// multiply, remainder, a branch on the result), measured as script lines per second, beside one
// full-screen blit in the same run. A frame runs 10000 lines, the most a script may take.
#include <benchmark/benchmark.h>

#include "FullScreenBlit.h"
#include "data/GameBuilder.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "game/KesRuntime.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

namespace {

using S = TScriptBuilder;

void BM_ParallelScriptFrame(benchmark::State& state) {
  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesMap file;
  TKesgMap map;
  TKesgSystem system;
  TKesChipSetItem& tiles = db.Tilesets.GetOrCreate(1);
  tiles.Reset();
  Kes().database = &db;
  Kes().map = &file;
  Kes().gameMap = &map;
  Kes().system = &system;
  file.SetSize(20, 15);
  map.ChipSet = &tiles;
  TKesEventItem& data = file.Events.Append();
  data.Pages.SetCount(1);
  TKesEventPageItem& page = data.Pages.ById(1);
  page.Trigger = 4;
  S(page.Script)
      .Loop()
      .Variable(1, S::Add, 7)
      .Variable(2, S::Set, 0)
      .Line(10220, {}, {0, 2, 0, S::Add, 1, 1})  // variable 2 += variable 1
      .Variable(2, S::Multiply, 3)
      .Variable(2, S::Remainder, 1000)
      .IfVariable(2, S::Greater, 500)
      .Variable(3, S::Add, 1)
      .Else()
      .Variable(4, S::Add, 1)
      .EndIf()
      .EndLoop();
  TKesgEventItem& event = map.Events.Append(data.Id);
  event.SetUp(data);
  for (auto _ : state) {
    map.UpdateCharacters();
    benchmark::DoNotOptimize(system.GetVariable(3));
  }
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 10000, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParallelScriptFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
