#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/Automation.h"
#include "support/TestHost.h"

namespace {
namespace fs = std::filesystem;
using platform::HostKey;
using platform::HotKey;

bool Down(const platform::RawInput& in, HostKey k) { return in.keys[static_cast<int>(k)]; }

struct Automation : ::testing::Test {
  TestHost machine;
  const uint16_t board[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  fs::path folder = fs::temp_directory_path() / ("automation-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }
  // One frame slot ends: the display device enters and leaves its Wait.
  bool EndSlot(kes::TAutomatedHost& host) {
    host.OnWaitEnter(board, 4, 2, 2);
    return host.OnWaitReturn();
  }
};

TEST_F(Automation, ScriptedKeysAreDownForTheirSlotsAndSampledAtOnce) {
  kes::TAutomatedHost::Config config;
  config.script = kes::InputScript::Parse("2 Decision\n3-4 Down+Cancel\n");
  kes::TAutomatedHost host(machine, std::move(config));
  std::vector<platform::RawInput> samples;
  host.SetInputSampler([&] { samples.push_back(host.ReadInput()); });
  samples.clear();
  // Real keys of the machine still count beside the script.
  machine.input.keys.set(static_cast<int>(HostKey::LShift));

  ASSERT_TRUE(EndSlot(host));  // slot 2 begins: sampled without waiting for the 10 ms tick
  ASSERT_EQ(samples.size(), 1u);
  EXPECT_TRUE(Down(samples[0], HostKey::Enter) || Down(samples[0], HostKey::Space) || Down(samples[0], HostKey::Z));
  EXPECT_TRUE(Down(samples[0], HostKey::LShift));
  EXPECT_FALSE(Down(samples[0], HostKey::Down));

  ASSERT_TRUE(EndSlot(host));  // slot 3
  EXPECT_TRUE(Down(host.ReadInput(), HostKey::Down));
  ASSERT_TRUE(EndSlot(host));  // slot 4
  EXPECT_TRUE(Down(host.ReadInput(), HostKey::Down));
  ASSERT_TRUE(EndSlot(host));  // slot 5: released
  EXPECT_FALSE(Down(host.ReadInput(), HostKey::Down));
  EXPECT_EQ(host.CurrentSlot(), 5);
}

TEST_F(Automation, ScriptedHotKeysAreDeliveredOnceWhenPressed) {
  kes::TAutomatedHost::Config config;
  config.script = kes::InputScript::Parse("2-3 F12\n4 F5\n5 F4\n7 Alt+F4\n");
  kes::TAutomatedHost host(machine, std::move(config));
  std::vector<std::vector<HotKey>> perSlot;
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
  EXPECT_FALSE(EndSlot(host));
}

TEST_F(Automation, ScreenshotsAreTakenAsTheirWaitIsEntered) {
  kes::TAutomatedHost::Config config;
  config.screenshots = {{2, (folder / "two.png").string()}};
  kes::TAutomatedHost host(machine, std::move(config));
  EndSlot(host);
  EXPECT_FALSE(fs::exists(folder / "two.png"));
  host.OnWaitEnter(board, 4, 2, 2);
  EXPECT_TRUE(fs::exists(folder / "two.png"));
  EXPECT_TRUE(host.Failure().empty());
}

TEST_F(Automation, AScreenshotThatCannotBeWrittenEndsTheRunNamingThePath) {
  const std::string path = (folder / "gone" / "shot.png").string();
  kes::TAutomatedHost::Config config;
  config.screenshots = {{1, path}};
  kes::TAutomatedHost host(machine, std::move(config));
  EXPECT_FALSE(EndSlot(host));
  EXPECT_NE(host.Failure().find(path), std::string::npos) << host.Failure();
}

TEST_F(Automation, OutputsThatCannotBeWrittenSayWhy) {
  const std::string file = (folder / "dump.json").string();
  EXPECT_EQ(kes::CannotWriteReason(file), "");
  EXPECT_EQ(kes::CannotWriteReason(folder.string()), "it is a folder");
  EXPECT_EQ(kes::CannotWriteReason((folder / "no" / "dump.json").string()), "no folder " + (folder / "no").string());
  std::ofstream(folder / "plain") << "x";
  EXPECT_EQ(kes::CannotWriteReason((folder / "plain" / "dump.json").string()), "no folder " + (folder / "plain").string());
  if (::geteuid() != 0) {  // permissions do not stop root
    fs::create_directories(folder / "locked");
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(kes::CannotWriteReason((folder / "locked" / "d.json").string()), "the folder is not writable");
    fs::permissions(folder / "locked", fs::perms::owner_all);
  }
}

}  // namespace
