// A whole battle as the player sees it, run headless from the battle test to its end: four heroes
// left to fight by themselves (the party command Auto) against eight enemies, every action with its animation, the windows and
// gauges drawn each frame. Reported as frames per second (game frames updated and drawn), beside
// one full-screen blit measured in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FullScreenBlit.h"
#include "app/Automation.h"
#include "app/FormKesGameMain.h"
#include "data/GameBuilder.h"
#include "data/LD_Animation.h"
#include "data/LD_Animation2.h"
#include "data/LD_Battle.h"
#include "data/LD_Database.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltDraw.h"
#include "gfx/CobaltImage.h"
#include "platform/HeadlessHost.h"
#include "world/LGD_System.h"

namespace {
namespace fs = std::filesystem;

void WritePicture(const fs::path& file, const TCobaltBitmap& bitmap) {
  fs::create_directories(file.parent_path());
  cobalt_image::WriteFileBytes(file.string(), cobalt_image::WritePng(bitmap));
}

struct BattleGame {
  fs::path folder = fs::temp_directory_path() / ("bench-battle-" + std::to_string(::getpid()));

  BattleGame() {
    using bench_floor::Everywhere;
    TGameBuilder game;
    TKesDatabase& db = game.Database();
    db.Battle.WindowLayout = 2;
    db.Battle.Commands.Clear();
    TKesBattleCMDItem& attack = db.Battle.Commands.Append();
    attack.Name = "Attack";
    TKesAnimation2Item& set = db.BattlerSets.GetOrCreate(1);
    set.Poses.Clear();
    for (int pose = 0; pose < TKesAnimation2Item::kPoses; ++pose) {
      TKesBattleMyCharacterItem& entry = set.Poses.Append();
      entry.PictureName = "Fighter";
      entry.Row = pose % 4;
    }
    TKesAnimationItem& burst = db.Animations.GetOrCreate(1);
    burst.GraphicName = "Burst";
    burst.Frames.SetCount(8);
    for (int f = 0; f < 8; ++f)
      for (int c = 0; c < 3; ++c) {
        TKesAnimationCellItem& cell = burst.Frames[f].Cells.Append();
        cell.Cell = (f + c) % 5, cell.X = 20 * c - 20, cell.Zoom = 100 + 10 * c, cell.Transparency = 20 * c;
      }
    db.System.SetInitialParty({1, 2, 3, 4});
    for (int32_t id = 1; id <= 4; ++id) {
      TKesPlayerItem& hero = game.AddActor("Hero" + std::to_string(id));
      const int32_t stats[] = {999, 50, 90, 60, 40, 40 + 5 * id};
      for (int k = 0; k < 6; ++k)
        for (int level = 1; level <= 99; ++level) hero.SetStat(k, level, stats[k]);
      hero.BattleCommands = {1, -1, -1, -1, -1, -1, -1};
      TKesTestPlayerItem& entry = db.System.TestParty.GetOrCreate(id);
      entry.ActorId = id;
      entry.Level = 10;
    }
    TKesMonsterItem& enemy = db.Enemies.GetOrCreate(1);
    enemy.Name = "Wisp";
    enemy.PictureName = "Wisp";
    enemy.MaxHp = 150, enemy.Attack = 60, enemy.Defense = 20, enemy.Agility = 45;
    enemy.Actions.Clear();
    TKesMonsterActItem& strike = enemy.Actions.Append();
    strike.Rating = 5;
    TKesMonGroupItem& troop = db.Troops.GetOrCreate(1);
    troop.Members.Clear();
    for (int i = 0; i < 8; ++i) {
      TKesMonGroupMonsterItem& m = troop.Members.Append();
      m.MonsterId = 1, m.X = 40 + 40 * (i % 4), m.Y = 70 + 50 * (i / 4);
    }
    db.System.TestBackdrop = "Field";
    db.System.SystemGraphic = "Skin";
    game.AddMap(1, "Field", 20, 15);
    game.SetStart(1, 10, 7);
    game.WriteTo(folder);
    WritePicture(folder / "Backdrop" / "Field.png", bench_floor::Noise(320, 240, 3, [](int, int) { return false; }));
    WritePicture(folder / "Monster" / "Wisp.png", bench_floor::Noise(48, 48, 5, &Everywhere));
    WritePicture(folder / "BattleCharSet" / "Fighter.png", bench_floor::Noise(144, 192, 11, &Everywhere));
    WritePicture(folder / "Battle" / "Burst.png", bench_floor::Noise(480, 96, 13, &Everywhere));
    WritePicture(folder / "System" / "Skin.png", bench_floor::Noise(160, 80, 17, [](int, int) { return false; }));
    std::ofstream ini(folder / kes::kIniFileName, std::ios::binary);
    ini << "[Velmar]\r\nFullPackageFlag=1\r\n";
  }
  ~BattleGame() { fs::remove_all(folder); }
};

// One battle test from its first frame to its end; returns the frames it ran.
long RunBattle(const fs::path& folder) {
  TKesRuntimeScope runtime;
  platform::HeadlessHost machine;
  kes::TLaunchOptions options;
  options.arguments = {"BattleTest", "x", "Window", "1", "0", "0", "0"};
  // The same battle every time: the same draws, the same number of frames.
  options.seed = 1;
  kes::Startup() = kes::TStartupSettings();
  kes::Startup().programFolder = folder.string() + "/";
  kes::TAutomatedHost::Config config;
  // Auto in the party command window once the opening is over, then Decision now and then for the
  // victory's lines.
  std::string keys = "100 Down\n130 Decision\n";
  for (int frame = 200; frame < 100000; frame += 30) keys += std::to_string(frame) + " Decision\n";
  config.script = kes::InputScript::Parse(keys);
  config.frames = 200000;
  kes::TAutomatedHost host(machine, std::move(config));
  TFormKesGameMain form(host, options);
  form.FormCreate();
  form.FormShow();
  try {
    form.Draw().RunIdleDriver();
  } catch (const ECobaltDrawAbort&) {
  }
  return form.Draw().SlotsRun();
}

void BM_BattleScene(benchmark::State& state) {
  BattleGame game;
  long frames = 0;
  for (auto _ : state) frames += RunBattle(game.folder);
  state.counters["frames_per_battle"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_BattleScene)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
