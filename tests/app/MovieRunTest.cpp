// A whole headless run through a movie: the game's opening script plays it and goes on. The movie
// costs virtual time but no frame slot, so the run with it ends in the same state as the run
// without it, one movie later on the clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/PlayerApp.h"
#include "data/GameBuilder.h"
#include "data/LD_Event.h"
#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "gfx/CobaltBitmap.h"
#include "gfx/CobaltImage.h"
#include "platform/SettingsStore.h"
#include "support/TestHost.h"
#include "support/TestMovie.h"

namespace {
namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  nlohmann::json dump;
  double endMs = 0;
  long movieFrames = 0;
};

struct MovieRun : ::testing::Test {
  TKesRuntimeScope runtime;
  fs::path root = fs::temp_directory_path() / ("movie-run-" + std::to_string(::getpid()));
  void TearDown() override { fs::remove_all(root); }

  Outcome Run(bool withMovie) {
    const fs::path game = root / "game";
    fs::remove_all(game);
    TGameBuilder builder;
    builder.AddActor("Aldo", "Hero1");
    builder.AddMap(1, "Field", 20, 15);
    builder.SetStart(1, 10, 7);
    TKesEventPageItem& opening = builder.AddEvent(builder.Map(1), 2, 2, "Opening").Pages[0];
    opening.Trigger = 3;  // starts by itself
    TScriptBuilder script(opening.Script);
    script.Variable(1, TScriptBuilder::Add, 1);
    if (withMovie) script.Line(11560, "Intro", {0, 80, 60, 160, 120});
    script.Switch(1, true).EraseEvent();
    builder.WriteTo(game);
    TCobaltBitmap sprites;
    sprites.SetFormat(8, 288, 256);
    fs::create_directories(game / "CharSet");
    cobalt_image::WriteFileBytes((game / "CharSet" / "Hero1.png").string(), cobalt_image::WritePng(sprites));
    std::ofstream(game / "Velmar.ini", std::ios::binary) << "[Velmar]\r\nFullPackageFlag=1\r\n";
    if (withMovie && !MakeTestMovie(game / "Movie" / "Intro.mpg", kMpegMovie)) return {};

    kes::TLaunchOptions options;
    options.gameFolder = game.string();
    options.frames = 240;
    options.seed = 1;
    options.dumpStateFile = (root / "dump.json").string();
    options.arguments = {"DIZERIVA", "HideTitle"};
    options.inputFile = (root / "input.txt").string();
    std::ofstream(options.inputFile) << "60 Decision\n";  // New Game
    auto settings = platform::CreateMemorySettingsStore();
    TestHost machine;
    kes::TAutomatedHost host(machine, kes::PrepareAutomation(options));
    Outcome outcome;
    outcome.exitCode = kes::RunPlayer(options, host, *settings, root.string());
    outcome.dump = nlohmann::json::parse(std::ifstream(root / "dump.json"));
    outcome.endMs = machine.NowMs();
    outcome.movieFrames = machine.MovieFrames();
    return outcome;
  }
};

}  // namespace

TEST_F(MovieRun, TheScriptGoesOnInTheSameSlotAndOnlyTheClockMovesOn) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const Outcome without = Run(false);
  const Outcome with = Run(true);
  ASSERT_EQ(without.exitCode, 0) << without.dump.dump();
  ASSERT_EQ(with.exitCode, 0) << with.dump.dump();
  EXPECT_EQ(with.movieFrames, 25) << with.dump.dump();
  EXPECT_EQ(with.dump["variables"], nlohmann::json::array({1})) << "the opening ran once";
  EXPECT_EQ(with.dump["switches"], nlohmann::json::array({true}));
  // Every slot and game frame as without the movie: the switch and the frame counter are where
  // they would be.
  EXPECT_EQ(with.dump, without.dump);
  EXPECT_GE(with.endMs - without.endMs, 1000.0);
  EXPECT_LT(with.endMs - without.endMs, 1060.0);
}
