// The debug scene opened with F9 in test play, driven by scripted keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/KesDebugWindows.h"
#include "app/LS_Debug.h"
#include "app/LS_Title.h"
#include "data/GameBuilder.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "gfx/CobaltImage.h"
#include "party/LGD_Monster.h"
#include "support/GamePlay.h"
#include "world/LGD_System.h"

namespace {
namespace fs = std::filesystem;

struct DebugScene : ::testing::Test {
  TKesRuntimeScope runtime;
  fs::path folder = fs::temp_directory_path() / ("debug-scene-" + std::to_string(::getpid()));
  TGamePlay play;

  DebugScene() { play.options.arguments = {"DIZERIVA", "HideTitle"}; }
  ~DebugScene() override {
    play.form.reset();
    fs::remove_all(folder);
  }

  // A new game with `switches` switches and `variables` variables, variable 1 at 5; F9 on the map
  // at 200, then `keys` every 10 frames.
  void Run(int switches, int variables, const std::vector<const char*>& keys) {
    fs::remove_all(folder);
    TGameBuilder game;
    game.AddActor("Alex", "Hero1");
    game.Database().Enemies.GetOrCreate(1).Name = "Jelly";
    game.Database().Troops.GetOrCreate(1).Members.Append().MonsterId = 1;
    game.AddMap(1, "Field", 20, 15);
    game.SetStart(1, 10, 7);
    game.Database().Switches.SetCount(switches);
    game.Database().Variables.SetCount(variables);
    TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 1, "Opening");
    opening.Pages[0].Trigger = 3;
    TScriptBuilder(opening.Pages[0].Script).Variable(1, TScriptBuilder::Set, 5).EraseEvent();
    game.WriteTo(folder);
    WriteBlankCharSet(folder);
    std::string script = "60 Decision\n200 F9\n";
    long frame = 220;
    for (const std::string key : keys) {
      if (key == "F12") script += std::to_string(frame) + "-" + std::to_string(frame + 1) + " F12\n";
      else script += std::to_string(frame) + " " + key + "\n";
      frame += 10;
    }
    play.Play(folder, frame + 30, script);
  }
  static TKesDebugScene& Scene() { return static_cast<TKesDebugScene&>(*Kes().scenes[sceneDebug]); }
};

}  // namespace

TEST_F(DebugScene, RightAndLeftRunThroughThePagesIntoTheOtherList) {
  struct Case {
    const char* name;
    std::vector<const char*> keys;
    int mode, position;
  };
  // 250 switches: pages 0-2; 120 variables: pages 0-1. The left cursor stays on row 3.
  const Case cases[] = {
      {"past the last switch page to the first variable page", {"Down", "Down", "Down", "Right", "Right", "Right"}, 1, 3},
      {"before the first switch page to the last variable page", {"Down", "Down", "Down", "Left"}, 1, 13},
      {"one switch page on", {"Down", "Down", "Down", "Right"}, 0, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kes().debugPositions = {};
    Run(250, 120, c.keys);
    ASSERT_EQ(play.error, "");
    EXPECT_EQ(Kes().system->SceneId, sceneDebug);
    EXPECT_EQ(Kes().debugPositions.mode, c.mode);
    EXPECT_EQ(c.mode == 0 ? Kes().debugPositions.switchPosition : Kes().debugPositions.variablePosition, c.position);
  }
}

TEST_F(DebugScene, DigitsTurnOverAndTheSignFlips) {
  struct Case {
    const char* name;
    std::vector<const char*> keys;
    int32_t value;
  };
  // Variable 1 holds 5; the value window opens on the last digit.
  const std::vector<const char*> open = {"Right", "Decision", "Decision"};
  const auto with = [&](std::vector<const char*> tail) {
    std::vector<const char*> keys = open;
    keys.insert(keys.end(), tail.begin(), tail.end());
    keys.push_back("Decision");
    return keys;
  };
  const Case cases[] = {
      {"down on 5", with({"Down"}), 4},
      {"up on the sign", with({"Left", "Left", "Left", "Left", "Left", "Left", "Left", "Up"}), -5},
      {"down on a 0", with({"Left", "Down"}), 95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Kes().debugPositions = {};
    Run(20, 20, c.keys);
    ASSERT_EQ(play.error, "");
    EXPECT_EQ(Kes().system->GetVariable(1), c.value);
  }
}

// A row past the last variable shows nothing and takes no decision; where the scene stood is
// still there after leaving and after an F12 reset.
TEST_F(DebugScene, BlankRowsAndPlacesThatOutlastAReset) {
  Kes().debugPositions = {};
  const std::vector<const char*> toRow13 = {"Right", "Down", "Decision", "Down", "Down", "Decision"};
  Run(10, 12, toRow13);
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Kes().system->SceneId, sceneDebug);
  EXPECT_FALSE(Scene().ValueWindow().Exists());
  EXPECT_TRUE(Scene().RightWindow().CursorActive());

  Kes().debugPositions = {};
  std::vector<const char*> keys = toRow13;
  for (const char* key : {"Cancel", "Cancel", "F12"}) keys.push_back(key);
  Run(10, 12, keys);
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Kes().system->SceneId, sceneTitle);
  EXPECT_EQ(Kes().debugPositions.mode, 1);
  EXPECT_EQ(Kes().debugPositions.variablePosition, 1);
  EXPECT_EQ(Kes().debugPositions.rightIndex, 2);
}

// A game without switches or variables: every row is blank and nothing can be chosen.
TEST_F(DebugScene, NoSwitchesNorVariables) {
  Kes().debugPositions = {};
  Run(0, 0, {"Decision", "Decision", "Cancel", "Right", "Left", "Decision", "Decision"});
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Kes().system->SceneId, sceneDebug);
  EXPECT_FALSE(Scene().ValueWindow().Exists());
}

// Leaving goes back to the battle while its enemy party has members, else to the map; a battle
// that has ended leaves no enemies behind. A stand-in map opens the scene, with or without a troop
// set up.
TEST_F(DebugScene, LeavingReturnsToTheBattleOnlyWhileItHasEnemies) {
  for (const bool troop : {true, false}) {
    SCOPED_TRACE(troop);
    play.factory = [troop](int id) -> std::unique_ptr<TKesScene> {
      struct OpensDebug : TKesBlankScene {
        bool troop = false, opened = false;
        void Update() override {
          if (opened) return;
          opened = true;
          if (troop) Kes().monsters->SetUpTroop(1);
          Kes().system->SceneId = sceneDebug;
        }
      };
      if (id == sceneField) {
        auto field = std::make_unique<OpensDebug>();
        field->troop = troop;
        return field;
      }
      if (id == sceneDebug) return std::make_unique<TKesDebugScene>();
      if (id == sceneTitle) return std::make_unique<TKesTitleScene>();
      return std::make_unique<TKesBlankScene>();
    };
    Run(20, 20, {"Cancel"});
    ASSERT_EQ(play.error, "");
    EXPECT_EQ(Kes().system->SceneId, troop ? sceneBattle : sceneField);
  }
}

// A variable at the most negative value (from a hand-edited save) opens in the value window
// without overflowing, and its sign cannot flip past the largest value.
TEST_F(DebugScene, TheMostNegativeValueOpensInTheValueWindow) {
  Run(20, 20, {"Right", "Decision", "Decision"});
  ASSERT_EQ(play.error, "");
  TKesDebugValueWindow& window = Scene().ValueWindow();
  ASSERT_TRUE(window.Exists());
  window.OpenValue(INT32_MIN);
  EXPECT_EQ(window.Text(), "-2147483648");
  window.OpenValue(-5);
  EXPECT_EQ(window.Text(), "-0000005");
}
