// Load speed of the data files against the I/O floor: a large database (5,000 items, 2,000
// skills, 1,000 enemies and troops, 500 common events of 200 lines) and 500 x 500 maps. Each
// loader is measured from the file and from memory, next to a plain read of the same file, so
// bytes/s of the pairs give the parsing overhead.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include <unistd.h>

#include "data/DataFile.h"
#include "data/GameBuilder.h"

namespace {

// One generated game serves all the benchmarks here. The first call to Game() builds it in memory,
// writes it to a scratch folder and keeps the paths of the database and of one map. The benchmarks
// then read those two files, either as raw bytes, through a loader, or from a buffer read
// beforehand. Each reports the file's size times its iterations as bytes processed, which makes
// the figures comparable.
constexpr int kMaps = 100;
constexpr int kMapSize = 500;

struct TLargeGame {
  std::filesystem::path folder;
  std::filesystem::path database, map;

  TLargeGame() {
    // The process id keeps two runs at the same time from writing to, or removing, each other's
    // folder.
    folder = std::filesystem::temp_directory_path() / ("kes_bench_" + std::to_string(::getpid()));
    // The fixed seed gives the same data in every run of a build, so timings are not shifted by
    // different content.
    std::mt19937 random(7);
    TGameBuilder game;
    auto& db = game.Database();
    for (int i = 1; i <= 5000; ++i) {
      auto& item = db.Items.GetOrCreate(i);
      item.Name = "Item " + std::to_string(i);
      item.Description = "A thing found somewhere in the world.";
      item.Price = int32_t(random() % 10000);
      item.Type = uint8_t(random() % 11);
      item.ActorSet.assign(8, 1);
    }
    for (int i = 1; i <= 2000; ++i) {
      auto& skill = db.Skills.GetOrCreate(i);
      skill.Name = "Skill " + std::to_string(i);
      skill.SpCost = int32_t(random() % 100);
      skill.Power = int32_t(random() % 500);
    }
    for (int i = 1; i <= 1000; ++i) {
      auto& enemy = db.Enemies.GetOrCreate(i);
      enemy.Name = "Enemy " + std::to_string(i);
      enemy.MaxHp = int32_t(random() % 9999);
      enemy.Actions.SetCount(4);
      auto& troop = db.Troops.GetOrCreate(i);
      troop.Name = "Troop " + std::to_string(i);
      // All four members point to the enemy with the troop's own number, created just above, so no
      // reference is left dangling.
      for (int m = 0; m < 4; ++m) troop.Members.Append().MonsterId = i;
    }
    for (int i = 1; i <= 500; ++i) {
      auto& common = db.CommonEvents.GetOrCreate(i);
      TScriptBuilder script(common.Script);
      // Each line takes one of three command codes: a draw of 0, 1 or 2 gives 10110, 10210 or
      // 10310.
      for (int line = 0; line < 200; ++line)
        script.Line(10110 + int32_t(random() % 3) * 100, "Line of text " + std::to_string(line), {int32_t(random() % 1000), -1, 5});
    }
    for (int id = 1; id <= kMaps; ++id) {
      TKesMap& map = game.AddMap(id, "Map " + std::to_string(id), kMapSize, kMapSize);
      // Lower tiles range from 5000 to 5143 and upper tiles from 10000 to 10143, with 250,000
      // tiles in each layer of a map.
      for (auto& t : map.Lower.Tiles()) t = uint16_t(5000 + random() % 144);
      for (auto& t : map.Upper.Tiles()) t = uint16_t(10000 + random() % 144);
      // The events lie on the diagonal, from (0, 0) to (49, 49), so no two share a tile.
      for (int e = 0; e < 50; ++e)
        TScriptBuilder(game.AddEvent(map, e, e).Pages[0].Script).Message("Hello there.\nHow are you?");
    }
    game.WriteTo(folder);
    database = folder / TKesDatabase::kFileName;
    // Of the 100 maps written, only number 50 is loaded by the benchmarks.
    map = folder / MapFileName(kMaps / 2);
  }
  ~TLargeGame() { std::filesystem::remove_all(folder); }
};

TLargeGame& Game() {
  // The static is built on the first call and destroyed at program exit, which removes the folder.
  // Every benchmark calls Game() before its loop, so the slow build stays out of the timings.
  static TLargeGame game;
  return game;
}

void PlainRead(benchmark::State& state, const std::filesystem::path& path) {
  size_t bytes = 0;
  for (auto _ : state) {
    auto data = ReadDataFile(path);
    bytes = data.size();
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}

void BM_DatabasePlainRead(benchmark::State& state) { PlainRead(state, Game().database); }
void BM_DatabaseLoadFile(benchmark::State& state) {
  // The loader does not hand back a byte count here, so the size is taken from the file once,
  // before timing starts.
  size_t bytes = std::filesystem::file_size(Game().database);
  for (auto _ : state) {
    TKesDatabase db;  // a new object each time: nothing is skipped as unchanged
    db.LoadFromFile(Game().database);
    benchmark::DoNotOptimize(db.Items.Count());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
void BM_DatabaseParseMemory(benchmark::State& state) {
  // Reading the file before the loop leaves only parsing in the measurement. The same object is
  // refilled on each pass, so its construction and destruction are not timed, unlike in
  // BM_DatabaseLoadFile.
  auto data = ReadDataFile(Game().database);
  TKesDatabase db;
  for (auto _ : state) db.LoadFromBuffer(data);
  state.SetBytesProcessed(int64_t(state.iterations() * data.size()));
}
void BM_MapPlainRead(benchmark::State& state) { PlainRead(state, Game().map); }
void BM_MapLoadFile(benchmark::State& state) {
  size_t bytes = std::filesystem::file_size(Game().map);
  // One map object takes every load, so passes after the first load into an object that is already
  // filled.
  TKesMap map;
  for (auto _ : state) map.LoadFromFile(Game().map);
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
void BM_MapParseMemory(benchmark::State& state) {
  auto data = ReadDataFile(Game().map);
  TKesMap map;
  for (auto _ : state) map.LoadFromBuffer(data);
  state.SetBytesProcessed(int64_t(state.iterations() * data.size()));
}

// Benchmarks run in the order they are registered, so each plain read is printed just ahead of the
// loaders it is compared with.
BENCHMARK(BM_DatabasePlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatabaseLoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DatabaseParseMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapPlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapLoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapParseMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
