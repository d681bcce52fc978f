// One frame of a crowded map's characters without drawing: 500 events walking their own routes of
// random steps and turns, and the hero walking a square, on an 80 x 80 map with a wall every few
// cells. Every step asks the map who stands on the destination, so the cost grows with the crowd.
// Measured beside one full-screen blit in the same run.
#include <benchmark/benchmark.h>

#include "FullScreenBlit.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_System.h"

namespace {

constexpr int kSize = 80;
constexpr int kEvents = 500;
constexpr int32_t kGrass = 5000, kWall = 5001, kNothing = 10000;

struct Crowd {
  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesMap file;
  TKesgMap map;
  std::unique_ptr<TKesgSystem> system;
  TKesgParty hero;

  Crowd() {
    TKesChipSetItem& tiles = db.Tilesets.GetOrCreate(1);
    tiles.Reset();
    tiles.LowerFlags[TKesChipSetItem::FlagIndex(kWall)] = 0;
    Kes().database = &db;
    Kes().map = &file;
    Kes().gameMap = &map;
    system = std::make_unique<TKesgSystem>();
    Kes().system = system.get();
    kes::SeedRandom(2026);
    file.SetSize(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        file.Lower.SetTile(x, y, x % 7 == 3 && y % 5 == 2 ? kWall : kGrass);
        file.Upper.SetTile(x, y, kNothing);
      }
    map.ChipSet = &tiles;
    for (int i = 0; i < kEvents; ++i) {
      TKesEventItem& data = file.Events.Append();
      data.X = kes::Random(kSize);
      data.Y = kes::Random(kSize);
      data.Pages.SetCount(1);
      TKesEventPageItem& page = data.Pages.ById(1);
      page.CharacterName = "People";
      page.MoveType = 6;
      page.MoveFrequency = 6;
      page.MoveSpeed = 4;
      page.Layer = TKesgCharacter::SameAsHero;
      // Steps in the four directions, random steps and turns, some of them skipped when blocked.
      for (int c = 0; c < 12; ++c) {
        static constexpr int kCodes[] = {0, 1, 2, 3, 8, 8, 16, 17};
        page.MoveRoute.Commands.emplace_back().Code = kCodes[kes::Random(8)];
      }
      page.MoveRoute.Encode();
      page.MoveRoute.Repeat = true;
      page.MoveRoute.Skippable = i % 2 == 0;
      map.Events.Append(data.Id).SetUp(data);
    }
    hero.MapId = 1;
    hero.X = kSize / 2, hero.Y = kSize / 2;
    Kes().hero = &hero;
    std::vector<TKesMoveRouteItem> square;
    for (int c = 0; c < 4; ++c)
      for (int n = 0; n < 3; ++n) square.emplace_back().Code = c;
    hero.SetForcedRoute(square, 8, true, true);
  }
};

void BM_CharactersFrame(benchmark::State& state) {
  Crowd crowd;
  for (auto _ : state) {
    crowd.map.UpdateCharacters();
    benchmark::DoNotOptimize(crowd.hero.X);
  }
  state.counters["characters"] = static_cast<double>(crowd.map.CharacterCount());
}
BENCHMARK(BM_CharactersFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
