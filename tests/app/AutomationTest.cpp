/*
 * Drives kes::TAutomatedHost around a test host one frame slot at a time and checks scripted keys,
 * hot keys, frame limits, screenshots, recordings and fast-forward. Slots count from 1: entering a
 * wait hands over the finished board and takes the screenshot due, and returning from it starts
 * the next slot, samples the input and tells whether the run goes on. Keys set on the wrapped host
 * are merged with those of the script. The free functions that check output paths, name
 * screenshots and find the pictures folder are tested directly. Some tests change process-wide
 * environment variables, which later tests in the same process would otherwise inherit.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Automation.h"
#include "gfx/BoardPng.h"
#include "support/TestHost.h"

namespace {
namespace fs = std::filesystem;
using platform::HostKey;
using platform::HotKey;

bool Down(const platform::RawInput& in, HostKey k) { return in.keys[static_cast<int>(k)]; }

// Each test gets a new wrapped host and an empty-to-start folder. The process id in the folder's
// name keeps test runs going on at the same time out of each other's files, and TearDown removes
// the folder with whatever the test left there.
struct Automation : ::testing::Test {
  TestHost machine;
  const uint16_t board[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  fs::path folder = fs::temp_directory_path() / ("automation-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }
  // One frame slot ends: the display device enters and leaves its Wait.
  bool EndSlot(kes::TAutomatedHost& host) {
    host.OnWaitEnter(board, 4, 2, 2);
    // False means the run is over, so a test that needs further slots asserts on this value.
    return host.OnWaitReturn();
  }
};

TEST_F(Automation, ScriptedKeysAreDownForTheirSlotsAndSampledAtOnce) {
  kes::TAutomatedHost::Config config;
  config.script = kes::InputScript::Parse("2 Decision\n3-4 Down+Cancel\n");
  kes::TAutomatedHost host(machine, std::move(config));
  std::vector<platform::RawInput> samples;
  host.SetInputSampler([&] { samples.push_back(host.ReadInput()); });
  // Drops anything sampled while the sampler was being installed, so the count below covers the
  // start of slot 2 alone.
  samples.clear();
  // Real keys of the machine still count beside the script.
  machine.input.keys.set(static_cast<int>(HostKey::LShift));

  ASSERT_TRUE(EndSlot(host));  // slot 2 begins: sampled without waiting for the 10 ms tick
  ASSERT_EQ(samples.size(), 1u);
  // The script names a button, not a key, so any one of the keys that stand for Decision will do.
  EXPECT_TRUE(Down(samples[0], HostKey::Enter) || Down(samples[0], HostKey::Space) || Down(samples[0], HostKey::Z));
  EXPECT_TRUE(Down(samples[0], HostKey::LShift));
  EXPECT_FALSE(Down(samples[0], HostKey::Down));

  ASSERT_TRUE(EndSlot(host));  // slot 3
  EXPECT_TRUE(Down(host.ReadInput(), HostKey::Down));
  ASSERT_TRUE(EndSlot(host));  // slot 4
  EXPECT_TRUE(Down(host.ReadInput(), HostKey::Down));
  ASSERT_TRUE(EndSlot(host));  // slot 5: released
  EXPECT_FALSE(Down(host.ReadInput(), HostKey::Down));
  // Four slots have ended since slot 1, which makes this slot 5.
  EXPECT_EQ(host.CurrentSlot(), 5);
}

TEST_F(Automation, ScriptedHotKeysAreDeliveredOnceWhenPressed) {
  kes::TAutomatedHost::Config config;
  config.script = kes::InputScript::Parse("2-3 F12\n4 F5\n5 F4\n7 Alt+F4\n");
  kes::TAutomatedHost host(machine, std::move(config));
  std::vector<std::vector<HotKey>> perSlot;
  // Messages are pumped before the slot ends, so perSlot[i] holds the hot keys of slot i + 1: F12,
  // scripted for slots 2-3, must show up in perSlot[1] and not in perSlot[2].
  for (int slot = 1; slot <= 7; ++slot) {
    std::vector<HotKey> keys;
    EXPECT_TRUE(host.PumpMessages([&](HotKey k) { keys.push_back(k); }));
    perSlot.push_back(keys);
    EndSlot(host);
  }
  EXPECT_TRUE(perSlot[0].empty());
  EXPECT_EQ(perSlot[1], std::vector<HotKey>{HotKey::Reset});
  EXPECT_TRUE(perSlot[2].empty()) << "held, not pressed again";
  EXPECT_EQ(perSlot[3], std::vector<HotKey>{HotKey::ToggleZoom});
  EXPECT_EQ(perSlot[4], std::vector<HotKey>{HotKey::ToggleScreenMode});
  EXPECT_TRUE(perSlot[6].empty()) << "Alt+F4 is not a hot key";
}

TEST_F(Automation, TheFrameLimitEndsTheRunAfterItsSlot) {
  kes::TAutomatedHost::Config config;
  config.frames = 3;
  kes::TAutomatedHost host(machine, std::move(config));
  EXPECT_TRUE(EndSlot(host));
  EXPECT_TRUE(EndSlot(host));
  // With a limit of 3, the ends of slots 1 and 2 let the run go on and the end of slot 3 stops it.
  EXPECT_FALSE(EndSlot(host));
}

TEST_F(Automation, ScreenshotsAreTakenAsTheirWaitIsEntered) {
  kes::TAutomatedHost::Config config;
  config.screenshots = {{2, (folder / "two.png").string()}};
  kes::TAutomatedHost host(machine, std::move(config));
  EndSlot(host);
  EXPECT_FALSE(fs::exists(folder / "two.png"));
  // Enters the wait of slot 2 without returning from it: the file must exist by then, not after
  // the next slot has begun.
  host.OnWaitEnter(board, 4, 2, 2);
  EXPECT_TRUE(fs::exists(folder / "two.png"));
  EXPECT_TRUE(host.Failure().empty());
}

TEST_F(Automation, AScreenshotThatCannotBeWrittenEndsTheRunNamingThePath) {
  // The folder "gone" is never created, so writing the picture must fail.
  const std::string path = (folder / "gone" / "shot.png").string();
  kes::TAutomatedHost::Config config;
  config.screenshots = {{1, path}};
  kes::TAutomatedHost host(machine, std::move(config));
  EXPECT_FALSE(EndSlot(host));
  EXPECT_NE(host.Failure().find(path), std::string::npos) << host.Failure();
}

TEST_F(Automation, OutputsThatCannotBeWrittenSayWhy) {
  const std::string file = (folder / "dump.json").string();
  // An empty reason means the file can be written, though it does not exist yet.
  EXPECT_EQ(kes::CannotWriteReason(file), "");
  EXPECT_EQ(kes::CannotWriteReason(folder.string()), "it is a folder");
  EXPECT_EQ(kes::CannotWriteReason((folder / "no" / "dump.json").string()), "no folder " + (folder / "no").string());
  // A regular file standing where the path needs a folder is reported just like a missing folder.
  std::ofstream(folder / "plain") << "x";
  EXPECT_EQ(kes::CannotWriteReason((folder / "plain" / "dump.json").string()), "no folder " + (folder / "plain").string());
  if (::geteuid() != 0) {  // permissions do not stop root
    fs::create_directories(folder / "locked");
    // Read and execute rights let the folder be looked into, while creating a file in it needs the
    // missing write right.
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(kes::CannotWriteReason((folder / "locked" / "d.json").string()), "the folder is not writable");
    fs::permissions(folder / "locked", fs::perms::owner_all);
  }
}

// Reads in binary, because it also serves to compare PNG files byte for byte.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The test host as a window would be: not headless, and counting the pictures it is given.
struct WindowedTestHost : TestHost {
  bool IsHeadless() const override { return false; }
  void Present(const uint16_t*, int, int, int) override { ++presents; }
  // Tells drawn frames from skipped ones, since a skipped frame never reaches this host.
  int presents = 0;
};

TEST_F(Automation, ARecordingHoldsEverySlotsInputInTheScriptFormat) {
  const fs::path file = folder / "session.txt";
  kes::TAutomatedHost::Config config;
  config.script = kes::InputScript::Parse("2 Decision\n3-4 Down+Cancel\n6 F12\n7 F9\n");
  // Each line of the header must come out as a comment line of its own, or the script parser would
  // take the second for input.
  config.recorder = std::make_shared<kes::TInputRecorder>(file.string(), "first line\nsecond line");
  {
    // The inner block destroys the host before the file is read, so the comparison sees the
    // recording as it stands after the run.
    kes::TAutomatedHost host(machine, std::move(config));
    host.SetInputSampler([&] { host.ReadInput(); });
    for (int slot = 1; slot <= 8; ++slot) {
      // The machine's own keys count as much as the script's: Z tapped in slot 5.
      machine.input.keys.set(static_cast<int>(HostKey::Z), slot == 5);
      host.ReadInput();
      // Z is up again before the slot ends, so slot 5 is recorded from the read in its middle: a
      // tap shorter than a slot must not get lost.
      machine.input.keys.reset();
      host.PumpMessages([](HotKey) {});
      EndSlot(host);
    }
  }
  // Equal input in neighbouring slots is joined into a range, as in 3-4, slots without input leave
  // no line, and the Z key is written as the button it stands for.
  EXPECT_EQ(ReadText(file),
            "# first line\n# second line\n2 Decision\n3-4 Down+Cancel\n5 Decision\n6 F12\n7 F9\n");
  // What was written is a script that reads back.
  EXPECT_NO_THROW(kes::InputScript::Load(file.string()));
}

TEST_F(Automation, TheScreenshotKeySavesTheBoardInThePicturesFolder) {
  const fs::path pictures = folder / "pictures";
  ::setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  kes::TAutomatedHost::Config config;
  config.script = kes::InputScript::Parse("2-3 F8\n");
  config.gameTitle = [] { return std::string("Demo: Part/2"); };
  {
    kes::TAutomatedHost host(machine, std::move(config));
    EndSlot(host);
    // The pictures folder is made when the first picture is saved, not when the host starts.
    EXPECT_FALSE(fs::exists(pictures));
    host.ReadInput();  // the sample of slot 2 sees the key
    EndSlot(host);
    host.ReadInput();  // held through slot 3: no second picture
    EndSlot(host);
  }
  ::unsetenv("XDG_PICTURES_DIR");
  std::vector<fs::path> saved;
  for (const auto& entry : fs::directory_iterator(pictures)) saved.push_back(entry.path());
  ASSERT_EQ(saved.size(), 1u);
  const std::string name = saved[0].filename().string();
  // The colon and the slash of the title each become an underscore while the space stays. Only the
  // beginning is compared, since the rest depends on the time of the run.
  EXPECT_EQ(name.rfind("Demo_ Part_2-", 0), 0u) << name;
  ASSERT_TRUE(WriteBoardPng((folder / "board.png").string(), board, 4, 2, 2));
  EXPECT_EQ(ReadText(saved[0]), ReadText(folder / "board.png"));
}

TEST(ScreenshotFileName, TitleAndTimeMakeASafeUniqueName) {
  std::tm time{};
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 give December 2026, the 202612 in
  // the names below.
  time.tm_year = 126, time.tm_mon = 11, time.tm_mday = 16, time.tm_hour = 9, time.tm_min = 5, time.tm_sec = 7;
  const auto none = [](const std::string&) { return false; };
  EXPECT_EQ(kes::ScreenshotFileName("Lantern Demo", time, none), "Lantern Demo-20261216-090507.png");
  // The six dots and slashes in front become six underscores and the later slash one more, so the
  // title cannot lead out of the folder.
  EXPECT_EQ(kes::ScreenshotFileName("../../etc/x", time, none), "______etc_x-20261216-090507.png");
  EXPECT_EQ(kes::ScreenshotFileName("", time, none), "player-20261216-090507.png");
  std::vector<std::string> asked;
  // Reports the first two names asked about as taken, so the third candidate, ending in -3, is the
  // one returned.
  const auto twoTaken = [&](const std::string& name) {
    asked.push_back(name);
    return asked.size() <= 2;
  };
  EXPECT_EQ(kes::ScreenshotFileName("A", time, twoTaken), "A-20261216-090507-3.png");
}

TEST(UserPicturesFolder, TheEnvironmentThenTheDesktopsChoiceThenPictures) {
  const fs::path home = fs::temp_directory_path() / ("pictures-home-" + std::to_string(::getpid()));
  fs::create_directories(home / ".config");
  // getenv returns null for an unset variable, which a std::string must not be built from.
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("HOME", home.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(kes::UserPicturesFolder(), (home / "Pictures").string());
  // The comment line must be skipped and $HOME replaced by the home folder set above.
  std::ofstream(home / ".config" / "user-dirs.dirs") << "# made by hand\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(kes::UserPicturesFolder(), (home / "Bilder").string());
  ::setenv("XDG_PICTURES_DIR", "/somewhere/else", 1);
  // The variable wins over the file still in place, and its folder is returned although nothing
  // here creates it.
  EXPECT_EQ(kes::UserPicturesFolder(), "/somewhere/else");
  ::unsetenv("XDG_PICTURES_DIR");
  ::setenv("HOME", oldHome.c_str(), 1);
  fs::remove_all(home);
}

TEST_F(Automation, FastForwardRunsTheGameClockAheadOnlyInAWindow) {
  WindowedTestHost window;
  kes::TAutomatedHost host(window, {});
  // Without the key, waiting takes the host's time.
  const double start = window.NowMs();
  host.WaitUntilAfter(host.NowMs() + 16);
  EXPECT_GE(window.NowMs(), start + 16);

  // With it held, the game's clock jumps past the deadline and the host's stands still.
  window.input.keys.set(static_cast<int>(platform::kFastForwardKey));
  const double wall = window.NowMs();
  // Ten waits of 16 ms put the game's clock more than 160 ms ahead while the window's clock does
  // not move, so after the first frame no time has passed that would call for another picture.
  for (int frame = 0; frame < 10; ++frame) {
    const double deadline = host.NowMs() + 16;
    host.WaitUntilAfter(deadline);
    EXPECT_GT(host.NowMs(), deadline);
    host.Present(board, 4, 2, 2);
  }
  EXPECT_EQ(window.NowMs(), wall);
  EXPECT_EQ(window.presents, 1) << "frames drawn within a thirtieth of a second are skipped";

  // Let go, the game's clock goes on from where it got to.
  window.input.keys.reset();
  const double game = host.NowMs();
  host.WaitUntilAfter(game + 16);
  // The lead gained stays after the key is released: the game's clock must not fall back to the
  // window's, and from here both advance together.
  EXPECT_GE(host.NowMs(), game + 16);
  EXPECT_GE(window.NowMs(), wall + 16);
}

TEST_F(Automation, AHeadlessRunIgnoresFastForward) {
  kes::TAutomatedHost::Config config;
  config.script = kes::InputScript::Parse("1-5 Tab\n");
  kes::TAutomatedHost host(machine, std::move(config));
  const double start = machine.NowMs();
  host.WaitUntilAfter(start + 16);
  EXPECT_GE(machine.NowMs(), start + 16);
  // Without a window the two clocks stay equal, so a scripted Tab cannot change the timing of an
  // automated run.
  EXPECT_EQ(host.NowMs(), machine.NowMs());
}

}  // namespace
