// The player's own features around a session, run as a user would run them: a recorded session
// replays headless to the same game, fast-forward in a real window changes nothing but the wall
// time, and a machine without sound starts quietly.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "make-demo/DemoGame.h"

namespace {
namespace fs = std::filesystem;
using json = nlohmann::json;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

json ReadJson(const fs::path& path) {
  std::ifstream in(path);
  return json::parse(in);
}

// The bundled game in a folder of its own, with a script that walks it from the title: New Game,
// the name kept, into the elder's house and out, the chest opened, then F12 back to the title.
struct Session : ::testing::Test {
  fs::path folder = fs::temp_directory_path() / ("session-" + std::to_string(::getpid()));
  fs::path game = folder / "game";
  void SetUp() override {
    fs::remove_all(folder);
    demo_game::WriteFullDemo(game);
    std::ofstream(game / "Velmar.ini", std::ios::binary) << "[Velmar]\r\nFullPackageFlag=1\r\nGameTitle=Session\r\n";
    std::ofstream(folder / "walk.txt") << "300 Decision\n720 Decision\n800 Up\n810 Left\n820 Decision\n900 Decision\n"
                                          "960-983 Left\n990-1013 Up\n1020-1099 Left\n1100-1147 Up\n"
                                          "1490-1513 Down\n1600-1615 Down\n1620-1635 Right\n1640 Up\n1650 Decision\n"
                                          "1720 Decision\n1800-1801 F12\n";
  }
  void TearDown() override { fs::remove_all(folder); }
  // Runs the player with the game folder and a settings folder of the test's own, after `launcher`
  // (with its environment) when given; returns the exit code.
  int Run(const std::string& args, const std::string& launcher = {}) {
    const std::string command = "XDG_CONFIG_HOME=" + (folder / "config").string() + " " + launcher + " " +
                                PLAYER_BINARY + " --game " + game.string() + " " + args + " 2>" +
                                (folder / "stderr.txt").string();
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(Session, ARecordedSessionReplaysHeadlessToTheSameGame) {
  // No seed given: the recording names the one the run took.
  ASSERT_EQ(Run("--headless --input " + (folder / "walk.txt").string() + " --record " + (folder / "rec.txt").string() +
                " --frames 1900 --dump-state " + (folder / "played.json").string() + " --screenshot 699:" +
                (folder / "played.png").string()),
            0)
      << ReadText(folder / "stderr.txt");
  const std::string recording = ReadText(folder / "rec.txt");
  std::smatch seed;
  ASSERT_TRUE(std::regex_search(recording, seed, std::regex("--seed ([0-9]+)"))) << recording;
  // Held keys come back as ranges, the host keys among them.
  EXPECT_NE(recording.find("\n960-983 Left\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\n1800-1801 F12\n"), std::string::npos) << recording;

  ASSERT_EQ(Run("--headless --seed " + seed[1].str() + " --input " + (folder / "rec.txt").string() +
                " --frames 1900 --dump-state " + (folder / "replayed.json").string() + " --screenshot 699:" +
                (folder / "replayed.png").string()),
            0)
      << ReadText(folder / "stderr.txt");
  const json played = ReadJson(folder / "played.json");
  EXPECT_EQ(played["scene"], 6) << "back at the title after F12";
  EXPECT_EQ(ReadJson(folder / "replayed.json"), played);
  EXPECT_EQ(ReadText(folder / "replayed.png"), ReadText(folder / "played.png"));
}

TEST_F(Session, FastForwardInAWindowLeavesTheGameAsItWas) {
  if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "needs xvfb-run";
  // The walk with Tab held all through, in a real window under a virtual X server.
  std::ofstream(folder / "fast.txt") << ReadText(folder / "walk.txt") << "1-1900 Tab\n";
  const std::string common = " --seed 5 --frames 1900 --dump-state ";
  ASSERT_EQ(Run("--input " + (folder / "fast.txt").string() + common + (folder / "fast.json").string() +
                    " --screenshot 1200:" + (folder / "fast.png").string() + " Play Title Window",
                "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1024x768x24'"),
            0)
      << ReadText(folder / "stderr.txt");
  ASSERT_EQ(Run("--headless --input " + (folder / "walk.txt").string() + common + (folder / "plain.json").string() +
                " --screenshot 1200:" + (folder / "plain.png").string() + " Play Title Window"),
            0)
      << ReadText(folder / "stderr.txt");
  EXPECT_EQ(ReadJson(folder / "fast.json"), ReadJson(folder / "plain.json"));
  EXPECT_EQ(ReadText(folder / "fast.png"), ReadText(folder / "plain.png"));
}

TEST_F(Session, WithoutASoundDeviceTheStartIsOneQuietLine) {
  if (std::system("command -v xvfb-run >/dev/null") != 0) GTEST_SKIP() << "needs xvfb-run";
  // ALSA asked for a device that does not exist: the library's own complaints stay unseen.
  ASSERT_EQ(Run("--frames 30 DIZERIVA HideTitle Window",
                "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=alsa AUDIODEV=no_such_device xvfb-run -a -s "
                "'-screen 0 1024x768x24'"),
            0);
  const std::string err = ReadText(folder / "stderr.txt");
  EXPECT_NE(err.find("player: no sound device ("), std::string::npos) << err;
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(Session, BadSettingsLinesAreReportedAndThePlayGoesOn) {
  fs::create_directories(folder / "config" / "lanternfox-skyloom");
  std::ofstream(folder / "config" / "lanternfox-skyloom" / "settings") << "WindowScale=2\nKey.Decision=Enter Q\nnonsense\n";
  // Decision is Enter and Q now: the script presses it through the same key map.
  ASSERT_EQ(Run("--headless --seed 1 --frames 400 --input " + (folder / "walk.txt").string() + " --dump-state " +
                (folder / "dump.json").string()),
            0);
  const std::string err = ReadText(folder / "stderr.txt");
  EXPECT_NE(err.find("settings line 3: expected key=value (ignored)"), std::string::npos) << err;
  EXPECT_EQ(ReadJson(folder / "dump.json")["scene"], 0) << "New Game was chosen";
}

}  // namespace
