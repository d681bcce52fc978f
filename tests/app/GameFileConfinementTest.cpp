// Names in a game's data are hostile input: whatever they say, a run opens nothing outside the
// game folder and the asset package, and a name that leads elsewhere fails exactly as a missing
// file does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/PlayerApp.h"
#include "base/FileAccess.h"
#include "data/GameBuilder.h"
#include "game/GameFolders.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltBitmap.h"
#include "gfx/CobaltImage.h"
#include "support/TestHost.h"

namespace {
namespace fs = std::filesystem;

struct MessageHost : TestHost {
  using TestHost::TestHost;
  // Keeps the text alone, and a later box replaces an earlier one.
  void ShowMessageBox(const std::string&, const std::string& text) override { message = text; }
  std::string message;
};

struct RunResult {
  int exitCode;
  std::string message;
  std::vector<std::string> opened;
};

// The folders are built from root, so root must stay declared ahead of them. The process id keeps
// test processes running side by side apart.
struct Confinement : ::testing::Test {
  TKesRuntimeScope runtime;
  fs::path root = fs::temp_directory_path() / ("confinement-" + std::to_string(::getpid()));
  fs::path game = root / "game", package = root / "package", outside = root / "outside";
  fs::path cwd = root / "deep" / "cwd";  // "../../outside" from here is the outside folder
  fs::path previousCwd = fs::current_path();

  void SetUp() override {
    fs::remove_all(root);
    TGameBuilder builder;
    builder.AddMap(1, "Field");
    builder.WriteTo(game);
    fs::create_directories(cwd);
    // A loadable skin wherever a name could lead, so that opening one would show as a success.
    for (const fs::path& p : {game / "system" / "SUB" / "skin.PNG", package / "System" / "PackSkin.png",
                              outside / "EvilSkin.png", outside / "EvilSkin", cwd / "EvilSkin.png",
                              cwd / "..\\..\\outside\\EvilSkin"})
      WriteSkin(p);
    // Relative names now resolve from here: "../../outside/EvilSkin" reaches a real file, while
    // the form with backslashes is one plain file name in this folder on a POSIX system.
    fs::current_path(cwd);
  }
  // The working directory lies under root, so it is left before the tree is deleted.
  void TearDown() override {
    fs::current_path(previousCwd);
    fs::remove_all(root);
  }

  static void WriteSkin(const fs::path& p) {
    TCobaltBitmap skin;
    skin.SetFormat(8, 160, 80);
    fs::create_directories(p.parent_path());
    cobalt_image::WriteFileBytes(p.string(), cobalt_image::WritePng(skin));
  }

  // Plays one frame of the game with `name` as its system graphic.
  RunResult Run(const std::string& name) {
    // Each run writes the game again over the same folder, and the skin that SetUp put in
    // system/SUB has to survive that.
    TGameBuilder builder;
    builder.AddMap(1, "Field");
    builder.Database().System.SystemGraphic = name;
    builder.WriteTo(game);
    auto settings = platform::CreateMemorySettingsStore();
    settings->Write(kes::kRegistryPackageValue, package.string());
    kes::TLaunchOptions options;
    options.gameFolder = game.string();
    kes::TAutomatedHost::Config config;
    config.frames = 1;
    MessageHost machine;
    kes::TAutomatedHost host(machine, std::move(config));
    RunResult result;
    // Watching starts after the game files are written, so opened holds the paths of the run
    // itself. The observer writes into result, so it is declared later and destroyed first.
    const base::ScopedOpenObserver observer([&](const std::string& path) { result.opened.push_back(path); });
    result.exitCode = kes::RunPlayer(options, host, *settings, root.string());
    result.message = machine.message;
    return result;
  }

  // An empty list would pass the loop without one path being checked, hence the first expectation.
  void ExpectOnlyGameFilesOpened(const RunResult& run, const std::string& name) {
    EXPECT_FALSE(run.opened.empty()) << name;  // the data files at least
    for (const std::string& path : run.opened)
      EXPECT_TRUE(kes::IsInsideFolder(game.string(), path) || kes::IsInsideFolder(package.string(), path))
          << name << " opened " << path;
  }
};

TEST_F(Confinement, NamesLeadingOutsideTheGameFailAsAMissingFile) {
  const RunResult missing = Run("Nowhere");
  ASSERT_EQ(missing.exitCode, 1);
  // The loop below finds the name in this message and swaps it; without the name there, replace
  // would throw.
  ASSERT_NE(missing.message.find("\"Nowhere\""), std::string::npos) << missing.message;
  ExpectOnlyGameFilesOpened(missing, "Nowhere");

  // The four routes are an absolute path, a relative one, the same with backslashes, and a bare
  // file name that exists in the working directory.
  for (const std::string& name : {(outside / "EvilSkin.png").string(), std::string("../../outside/EvilSkin"),
                                  std::string("..\\..\\outside\\EvilSkin"), std::string("EvilSkin.png")}) {
    const RunResult run = Run(name);
    std::string expected = missing.message;
    // 7 is the length of "Nowhere", so the expected text differs from the missing-file message in
    // the name alone.
    expected.replace(expected.find("Nowhere"), 7, name);
    EXPECT_EQ(run.exitCode, 1) << name;
    EXPECT_EQ(run.message, expected) << name;
    ExpectOnlyGameFilesOpened(run, name);
  }
}

TEST_F(Confinement, NamesInsideTheGameAndThePackageStillLoadInAnyCase) {
  // "Sub\Skin" must reach system/SUB/skin.PNG despite the backslash, the different case and the
  // absent extension. PackSkin is placed in the package only, so it shows that the lookup goes on
  // there.
  for (const auto& [name, file] : {std::pair{std::string("Sub\\Skin"), game / "system" / "SUB" / "skin.PNG"},
                                   std::pair{std::string("PackSkin"), package / "System" / "PackSkin.png"}}) {
    const RunResult run = Run(name);
    EXPECT_EQ(run.exitCode, 0) << name << ": " << run.message;
    // The comparison is exact, so the path must be opened with the spelling used on disk.
    EXPECT_NE(std::find(run.opened.begin(), run.opened.end(), file.string()), run.opened.end()) << name;
    ExpectOnlyGameFilesOpened(run, name);
  }
}

}  // namespace
