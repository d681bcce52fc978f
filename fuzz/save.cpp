// Fuzzes loading a save into a running game: any input must load or raise a data error, never
// trip an internal check or leave a half-loaded game; whatever loads must save to bytes that load
// back to the same bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <stdexcept>

#include "../tests/support/HeadlessGame.h"
#include "data/GameBuilder.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "world/LGD_SaveData.h"
#include "world/LGD_System.h"

namespace {

// A small game, its main form up and sitting on the title, made once for the whole run.
struct TRunningGame {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("fuzz-save-" + std::to_string(::getpid()));
  std::unique_ptr<THeadlessGame> game;

  TRunningGame() {
    TGameBuilder builder;
    builder.AddActor("Aldo");
    builder.AddActor("Brina");
    TKesMap& map = builder.AddMap(1, "Field", 20, 15);
    TScriptBuilder(builder.AddEvent(map, 3, 3, "Sign").Pages[0].Script).Message("Hello.");
    builder.AddMap(2, "House", 10, 10);
    builder.SetStart(1, 10, 7);
    builder.Database().CommonEvents.GetOrCreate(1).Name = "Common";
    builder.Database().Tilesets.GetOrCreate(1).Name = "Tiles";
    builder.WriteTo(folder);
    std::ofstream(folder / "Velmar.ini") << "[Velmar]\nFullPackageFlag=1\n";
    game = std::make_unique<THeadlessGame>(folder);
    std::atexit([] { std::filesystem::remove_all(Game().folder); });
  }
  static TRunningGame& Game() {
    static TRunningGame game;
    return game;
  }
};

}  // namespace

// FUZZ_SAVE_SEED=FILE writes the save of a new game of this game there (the seed of the corpus).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seed = std::getenv("FUZZ_SAVE_SEED")) {
    TRunningGame::Game();
    THeadlessGame::StartNewGame();
    Kes().system->SetVariable(3, 42);
    // A script in the middle of running, so the corpus starts with a call stack to vary.
    Kes().saveData->Interpreter().Start(1, Kes().map->Events[0].Pages[0].Script);
    Kes().saveData->Interpreter().WaitFrames = 9;
    Kes().saveData->Pictures().PictureById(2).MoveFrames = 5;
    const std::vector<uint8_t> bytes = Kes().saveData->Serialize(TKesgSaveData::kHeadlessSaveTime);
    std::ofstream(seed, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TRunningGame::Game();
  TKesgSaveData& saveData = *Kes().saveData;
  const std::vector<uint8_t> before = saveData.Serialize(1);
  std::vector<uint8_t> loaded;
  try {
    saveData.LoadBytes(std::span<const uint8_t>(data, size));
    loaded = saveData.Serialize(1);
  } catch (const std::runtime_error&) {
    if (saveData.Serialize(1) != before) std::abort();  // a failed load changed the game
    return 0;
  }
  saveData.LoadBytes(loaded);
  if (const std::vector<uint8_t> again = saveData.Serialize(1); again != loaded) {
    // FUZZ_SAVE_KEEP=PREFIX keeps the images of a finding for player-data dump to compare.
    if (const char* prefix = std::getenv("FUZZ_SAVE_KEEP")) {
      // The game as the input found it too: a finding may depend on what was loaded before.
      std::ofstream(std::string(prefix) + "before.lsd", std::ios::binary)
          .write(reinterpret_cast<const char*>(before.data()), static_cast<std::streamsize>(before.size()));
      std::ofstream(std::string(prefix) + "first.lsd", std::ios::binary)
          .write(reinterpret_cast<const char*>(loaded.data()), static_cast<std::streamsize>(loaded.size()));
      std::ofstream(std::string(prefix) + "again.lsd", std::ios::binary)
          .write(reinterpret_cast<const char*>(again.data()), static_cast<std::streamsize>(again.size()));
    }
    std::abort();
  }
  return 0;
}
