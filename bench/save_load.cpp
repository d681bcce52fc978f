// Load speed of a save file against a plain read of the same file: a game in full swing (5,000
// switches and variables, 300 map events and 200 common events each in the middle of a 40-line
// script) saved once, then loaded into the running game again and again. Loading includes what
// keeps a bad file from harming the game (the image of the game taken first) and setting the
// hero's map up from its file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "../tests/support/HeadlessGame.h"
#include "data/DataFile.h"
#include "data/GameBuilder.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CommonEvent.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "world/LGD_SaveData.h"
#include "world/LGD_System.h"

namespace {

constexpr int kEvents = 300;
constexpr int kCommonEvents = 200;

void FortyLines(TKesEventScriptList& script) {
  TScriptBuilder builder(script);
  for (int line = 0; line < 20; ++line)
    builder.Variable(line + 1, TScriptBuilder::Add, line).Message("A line of the script, number " + std::to_string(line));
}

struct TBusyGame {
  TKesRuntimeScope runtime;
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kes_bench_save_" + std::to_string(::getpid()));
  std::unique_ptr<THeadlessGame> headless;
  std::filesystem::path file;

  TBusyGame() {
    TGameBuilder game;
    game.AddActor("Aldo");
    game.Database().Tilesets.GetOrCreate(1).Name = "Tiles";
    TKesMap& map = game.AddMap(1, "Field", 100, 100);
    for (int e = 0; e < kEvents; ++e) {
      TKesEventPageItem& page = game.AddEvent(map, e % 100, e / 100).Pages[0];
      page.Trigger = 4;
      FortyLines(page.Script);
    }
    for (int c = 1; c <= kCommonEvents; ++c) {
      TKesCommonEventItem& common = game.Database().CommonEvents.GetOrCreate(c);
      common.Trigger = TKesCommonEventItem::Parallel;
      FortyLines(common.Script);
    }
    game.SetStart(1, 50, 50);
    game.WriteTo(folder);
    std::ofstream(folder / "Velmar.ini") << "[Velmar]\nFullPackageFlag=1\n";
    headless = std::make_unique<THeadlessGame>(folder);
    THeadlessGame::StartNewGame();
    TKesgSaveData& data = *Kes().saveData;
    for (int id = 1; id <= 5000; ++id) {
      data.System().SetSwitch(id, id % 3 == 0);
      data.System().SetVariable(id, id * 7);
    }
    for (size_t i = 0; i < data.Map().Events.Count(); ++i) {
      TKesgEventItem& event = data.Map().Events.ItemAt(i);
      event.Interpreter.Start(event.Id, event.Page->Script);
      event.Interpreter.CallStack.Top()->Index = 17;
      event.Interpreter.WaitFrames = 30;
    }
    for (size_t i = 0; i < data.CommonEvents().Count(); ++i) {
      TKesgCommonEventItem& common = data.CommonEvents().ItemAt(i);
      common.Interpreter.Start(0, common.Data()->Script);
      common.Interpreter.WaitFrames = 12;
    }
    if (!data.Save(1).empty()) std::abort();
    file = TKesgSaveData::SlotPath(1);
  }
  ~TBusyGame() {
    headless.reset();
    std::filesystem::remove_all(folder);
  }
};

TBusyGame& Game() {
  static TBusyGame game;
  return game;
}

void BM_SavePlainRead(benchmark::State& state) {
  size_t bytes = 0;
  for (auto _ : state) {
    auto data = ReadDataFile(Game().file);
    bytes = data.size();
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

// Loading a save also reads the hero's map file: the plain read of both is the floor of the load.
void BM_SaveAndMapPlainRead(benchmark::State& state) {
  const std::filesystem::path map = Game().folder / MapFileName(1);
  size_t bytes = 0;
  for (auto _ : state) {
    auto save = ReadDataFile(Game().file);
    auto field = ReadDataFile(map);
    bytes = save.size() + field.size();
    benchmark::DoNotOptimize(save.data());
    benchmark::DoNotOptimize(field.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

void BM_SaveLoadFile(benchmark::State& state) {
  const size_t bytes = std::filesystem::file_size(Game().file);
  for (auto _ : state) Kes().saveData->Load(1);
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

void BM_SaveWrite(benchmark::State& state) {
  Game();
  size_t bytes = 0;
  for (auto _ : state) {
    auto data = Kes().saveData->Serialize(TKesgSaveData::kHeadlessSaveTime);
    bytes = data.size();
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

BENCHMARK(BM_SavePlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAndMapPlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
