/*
 * Feeds settings text and files to the parser and to the settings store, and compares the outcome
 * with exact values and messages. The parser tests show that a rejected line leaves the earlier or
 * default value standing and adds one numbered message. The store test goes through a real file in
 * a private config folder, because what matters there is which lines survive a write and in what
 * order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/UserSettings.h"
#include "platform/SettingsStore.h"

namespace {
namespace fs = std::filesystem;
using platform::HostKey;

TEST(UserSettings, GoodLinesAreTakenAndBadOnesReportedByNumber) {
  const kes::TUserSettings s = kes::ParseUserSettings(
      "# the player's settings\n"
      "WindowScale=3\n"
      "\n"
      "FullScreen = 1\r\n"
      "SoundFont=/usr/share/sounds/sf2/Font With Spaces.sf2\n"
      "Key.Decision=Enter K\n"
      "Key.Plus=\n"
      "RuntimePackagePath=/opt/package/\n"
      "WindowScale=0\n"              // 9: out of range, the 3 stays
      "FullScreen=yes\n"             // 10
      "Key.Jump=Space\n"             // 11: no such button
      "Key.Cancel=Escape Sapce\n"    // 12: no such key; Cancel keeps its keys
      "Key.Up=Tab\n"                 // 13: the player's own key
      "Key.Down=A B C D E F G H I\n" // 14: nine keys
      "just words\n"                 // 15
      "=5\n"                         // 16
      "Colour=blue\n");              // 17
  EXPECT_EQ(s.windowScale, 3);
  // This line has spaces around the equals sign and a carriage return before the newline; without
  // trimming both, neither the key nor the value would match.
  EXPECT_EQ(s.fullScreen, true);
  EXPECT_EQ(s.soundFont, "/usr/share/sounds/sf2/Font With Spaces.sf2");
  const auto defaults = TMultiInput::DefaultKeyMap();
  EXPECT_EQ(s.keyMap[btnDecision][0], HostKey::Enter);
  EXPECT_EQ(s.keyMap[btnDecision][1], HostKey::K);
  EXPECT_EQ(s.keyMap[btnDecision][2], HostKey::None);
  EXPECT_EQ(s.keyMap[btnPlus][0], HostKey::None) << "a button may be left without keys";
  EXPECT_EQ(s.keyMap[btnCancel], defaults[btnCancel]);
  EXPECT_EQ(s.keyMap[btnUp], defaults[btnUp]);
  // A line with too many keys is dropped whole; the first eight are not kept.
  EXPECT_EQ(s.keyMap[btnDown], defaults[btnDown]);
  const std::vector<std::string> expected = {
      "line 9: WindowScale must be a whole number from 1 to 8, not \"0\"",
      "line 10: FullScreen must be 0 or 1, not \"yes\"",
      "line 11: no button called \"Jump\"",
      "line 12: no key called \"Sapce\"",
      "line 13: Tab is the player's own key (fast-forward or screenshot)",
      "line 14: more than 8 keys for Down",
      "line 15: expected key=value",
      "line 16: no key before '='",
      "line 17: unknown setting \"Colour\"",
  };
  EXPECT_EQ(s.problems, expected);
}

TEST(UserSettings, NoFileMeansTheDefaults) {
  const kes::TUserSettings s = kes::LoadUserSettings("/nonexistent/settings");
  EXPECT_FALSE(s.windowScale);
  EXPECT_FALSE(s.fullScreen);
  EXPECT_TRUE(s.problems.empty());
  EXPECT_EQ(s.keyMap, TMultiInput::DefaultKeyMap());
}

TEST(UserSettings, TheRuntimeWritingAValueKeepsTheUsersLines) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path config = fs::temp_directory_path() / ("settings-" + std::to_string(::getpid()));
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  const std::string path = platform::UserSettingsPath();
  EXPECT_EQ(path, (config / "lanternfox-skyloom" / "settings").string());
  // An ofstream does not create missing folders; without this the next write would fail silently.
  fs::create_directories(fs::path(path).parent_path());
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // store is created.
  std::ofstream(path) << "# mine\nWindowScale=4\nRuntimePackagePath=/old/\nnot a setting\nRuntimePackagePath=/older/\n";
  auto store = platform::CreateUserSettingsStore();
  EXPECT_EQ(store->Read("WindowScale"), "4");
  // The first line with this key is rewritten in place and the later duplicate is commented out.
  // SoundFont has no line yet, so it goes to the end.
  store->Write("RuntimePackagePath", "/new/");
  store->Write("SoundFont", "/fonts/a.sf2");
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "# mine\nWindowScale=4\nRuntimePackagePath=/new/\nnot a setting\n#RuntimePackagePath=/older/\n"
            "SoundFont=/fonts/a.sf2\n");
  EXPECT_EQ(store->Read("RuntimePackagePath"), "/new/");
  ::unsetenv("XDG_CONFIG_HOME");
  fs::remove_all(config);
}

}  // namespace
