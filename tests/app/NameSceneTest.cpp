// The name entry scene opened by a script, typed into with scripted keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/KesNameWindows.h"
#include "app/LS_Name.h"
#include "app/StateDump.h"
#include "data/GameBuilder.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "gfx/CobaltImage.h"
#include "party/LGD_Player.h"
#include "support/GamePlay.h"
#include "world/LGD_System.h"

namespace {
namespace fs = std::filesystem;

struct NameScene : ::testing::Test {
  TKesRuntimeScope runtime;
  fs::path folder = fs::temp_directory_path() / ("name-scene-" + std::to_string(::getpid()));
  TGamePlay play;

  NameScene() { play.options.arguments = {"DIZERIVA", "HideTitle"}; }
  ~NameScene() override {
    play.form.reset();
    fs::remove_all(folder);
  }

  // A new game whose opening asks for the name of actor 1 (named `current`), starting from that
  // name when `showCurrent`; then `keys`, one every 10 frames from frame 200.
  void Run(const std::string& current, bool showCurrent, const std::vector<const char*>& keys, int page = 0,
           int32_t actor = 1) {
    fs::remove_all(folder);
    TGameBuilder game;
    game.AddActor(current, "Hero1");
    game.AddMap(1, "Field", 20, 15);
    game.SetStart(1, 10, 7);
    TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 1, "Opening");
    opening.Pages[0].Trigger = 3;
    TScriptBuilder(opening.Pages[0].Script).Line(10740, {}, {actor, page, showCurrent ? 1 : 0}).EraseEvent();
    game.WriteTo(folder);
    WriteBlankCharSet(folder);
    std::string script = "60 Decision\n";
    long frame = 200;
    for (const char* key : keys) {
      script += std::to_string(frame) + " " + key + "\n";
      frame += 10;
    }
    play.Play(folder, frame + 40, script);
  }

  static TKesNameScene& Scene() { return static_cast<TKesNameScene&>(*Kes().scenes[sceneName]); }
  static const std::string& Typed() { return Scene().NameWindow().Name(); }
  static TKesNameInputWindow& Grid() { return Scene().InputWindow(); }
};

}  // namespace

TEST_F(NameScene, LettersTypedInAreTheNameAndDoneGivesItToTheActor) {
  Run("Alex", false, {"Decision", "Right", "Decision", "Right", "Decision", "Right", "Decision", "Right", "Decision"});
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Kes().system->SceneId, sceneName);
  EXPECT_EQ(Typed(), "ABCDE");
  EXPECT_EQ(Scene().NameWindow().CursorRect(0).left, 80);
  EXPECT_EQ(nlohmann::json::parse(kes::StateDumpJson({}))["name"], nlohmann::json({{"text", "ABCDE"}}));

  // Up to the command row, then left round the edge and over the half of "<Done>".
  Run("Alex", false, {"Decision", "Right", "Decision", "Up", "Left", "Left", "Decision"});
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Kes().system->SceneId, sceneField);
  EXPECT_EQ(Kes().player->ActorById(1).GetName(), "AB");
}

TEST_F(NameScene, CancelTakesBackTwoBytesAndAnEmptyNameIsNotTaken) {
  struct Case {
    const char* name;
    std::string current;
    bool showCurrent;
    std::vector<const char*> keys;
    std::string typed;
  };
  const Case cases[] = {
      {"three bytes keep the first", "Alex", false, {"Decision", "Right", "Decision", "Right", "Decision", "Cancel"}, "A"},
      {"one byte stays", "Alex", false, {"Decision", "Cancel"}, "A"},
      {"from the current name", "Alex", true, {"Cancel"}, "Al"},
      {"done on nothing brings the current name back", "Alex", false, {"Up", "Left", "Decision"}, "Alex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(c.current, c.showCurrent, c.keys);
    ASSERT_EQ(play.error, "");
    EXPECT_EQ(Kes().system->SceneId, sceneName);
    EXPECT_EQ(Typed(), c.typed);
  }
}

TEST_F(NameScene, TwelveBytesAtMost) {
  // Eleven bytes: any letter buzzes.
  Run("Abcdefghijk", true, {"Decision"});
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Typed(), "Abcdefghijk");
  // Ten bytes and a special glyph on the symbols page: twelve, and the cursor waits on "<Done>".
  Run("Abcdefghij", true, {"Right", "Right", "Right", "Right", "Right", "Decision"}, 1);
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Typed(), "Abcdefghij$F");
  EXPECT_EQ(Grid().Column(), TKesNameInputWindow::kFinishColumn);
  EXPECT_EQ(Grid().Row(), TKesNameInputWindow::kCommandRow);
}

TEST_F(NameScene, TheCursorStepsOverTheHalvesOfTheCommands) {
  struct Case {
    const char* name;
    std::vector<const char*> keys;
    int column, row;
  };
  const Case cases[] = {
      {"down from column 7 of row 7",
       {"Left", "Left", "Left", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down"}, 6, 8},
      {"right from the page cell", {"Up", "Left", "Left", "Right"}, 8, 8},
      {"left from the finish cell", {"Up", "Left", "Left"}, 6, 8},
      {"right from the finish cell wraps", {"Up", "Left", "Right"}, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run("Alex", false, c.keys);
    ASSERT_EQ(play.error, "");
    EXPECT_EQ(Grid().Column(), c.column);
    EXPECT_EQ(Grid().Row(), c.row);
  }
}

// A name asked for an actor the game does not have: the grid works, and done goes back to the map.
TEST_F(NameScene, AMissingActorTakesNoName) {
  Run("Alex", true, {"Decision", "Up", "Left", "Decision"}, 0, 7);
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Kes().system->SceneId, sceneField);
  EXPECT_EQ(Kes().player->ActorById(1).GetName(), "Alex");
}
