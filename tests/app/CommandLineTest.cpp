/*
 * Checks the two stages that turn command line words into a run. ParseCommandLine takes out the
 * options and keeps the remaining words, in order, in arguments; ApplyGameArguments reads words of
 * that kind into the mode flags of a TStartupSettings. The tests call each stage directly with
 * literal lists, and a malformed option must surface as EUsageError.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "game/Startup.h"

using kes::ParseCommandLine;

TEST(CommandLine, GameArgumentsSetTheModes) {
  // Matching is case-sensitive, so the lower-case row leaves the defaults standing. BattleTest
  // turns test play on as well and keeps the title flag true, and an empty first word still lets
  // HideTitle take effect.
  const struct {
    std::vector<std::string> args;
    bool battleTest, testPlay, logo, title, windowed;
  } cases[] = {
      {{}, false, false, true, true, false},
      {{"DIZERIVA", "HideTitle", "Window"}, false, true, false, false, true},
      {{"BattleTest", "x", "Window", "1", "0", "0", "0"}, true, true, false, true, true},
      {{"battletest", "hidetitle", "window"}, false, false, true, true, false},
      {{"", "HideTitle"}, false, false, true, false, false},
  };
  for (const auto& c : cases) {
    kes::TStartupSettings s;
    kes::ApplyGameArguments(s, c.args);
    EXPECT_EQ(s.battleTestMode, c.battleTest);
    EXPECT_EQ(s.testPlayMode, c.testPlay);
    EXPECT_EQ(s.logoPending, c.logo);
    EXPECT_EQ(s.titleShown, c.title);
    EXPECT_EQ(s.windowed, c.windowed);
  }
}

TEST(CommandLine, OptionsMayStandAnywhereAndLeaveTheGameArgumentsAlone) {
  // A value may be the next word or follow an equals sign, and a repeated --screenshot adds an
  // entry instead of replacing the first.
  const auto o = ParseCommandLine({"DIZERIVA", "--headless", "--frames", "30", "HideTitle", "--seed=9",
                                   "--screenshot", "12:a b.png", "--screenshot", "40:c.png", "Window",
                                   "--game", "/g", "--dump-state", "d.json", "--input", "i.txt", "--view-map", "3",
                                   "--save", "50:15", "--load", "2"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 30);
  EXPECT_EQ(o.seed, 9u);
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0].frame, 12);
  EXPECT_EQ(o.screenshots[0].file, "a b.png");
  EXPECT_EQ(o.screenshots[1].frame, 40);
  EXPECT_EQ(o.gameFolder, "/g");
  EXPECT_EQ(o.dumpStateFile, "d.json");
  EXPECT_EQ(o.inputFile, "i.txt");
  EXPECT_EQ(o.viewMap, 3);
  ASSERT_EQ(o.saves.size(), 1u);
  EXPECT_EQ(o.saves[0].frame, 50);
  EXPECT_EQ(o.saves[0].slot, 15);
  EXPECT_EQ(o.loadSlot, 2);
  EXPECT_EQ(o.arguments, (std::vector<std::string>{"DIZERIVA", "HideTitle", "Window"}));
}

TEST(CommandLine, BadOptionsAreUsageErrors) {
  // Slot 15 is accepted for --save above, so 5:16 is the first slot past the end. Frames count
  // from 1, so 0 is refused.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"}, {"--frames"}, {"--frames", "ten"}, {"--frames", "0"}, {"--screenshot", "5"},
      {"--screenshot", "x:a.png"}, {"--screenshot", "-3:a.png"}, {"--screenshot", "0:a.png"}, {"--headless=1"},
      {"--seed", "-1"}, {"--frames", "-1"}, {"--view-map", "0"}, {"--view-map", "x"}, {"--save", "5"},
      {"--save", "5:16"}, {"--save", "0:1"}, {"--load", "0"}, {"--load", "16"},
  };
  for (const auto& args : bad) EXPECT_THROW(ParseCommandLine(args), kes::EUsageError) << args[0];
}

TEST(CommandLine, HelpListsEveryOption) {
  const std::string help = kes::UsageText();
  // This list is kept by hand: a new option is checked here only once its name is added.
  for (const char* name : {"--game", "--headless", "--input", "--frames", "--dump-state", "--screenshot", "--save", "--load", "--seed", "--view-map"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
}
