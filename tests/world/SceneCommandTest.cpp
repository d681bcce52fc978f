// The script commands that hand the game to another scene, played through the real main form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "data/GameBuilder.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "gfx/CobaltImage.h"
#include "support/GamePlay.h"
#include "world/LGD_System.h"

namespace {
namespace fs = std::filesystem;

struct SceneCommands : ::testing::Test {
  TKesRuntimeScope runtime;
  fs::path folder = fs::temp_directory_path() / ("scene-commands-" + std::to_string(::getpid()));
  TGamePlay play;

  SceneCommands() { play.options.arguments = {"DIZERIVA", "HideTitle"}; }
  ~SceneCommands() override {
    play.form.reset();
    fs::remove_all(folder);
  }

  // A new game whose opening event runs `lines`, played until `frames`.
  void Run(const std::function<void(TScriptBuilder&)>& lines, long frames, const std::string& keys = "") {
    fs::remove_all(folder);
    TGameBuilder game;
    game.AddActor("Alex", "Hero1");
    game.AddMap(1, "Field", 20, 15);
    game.SetStart(1, 10, 7);
    TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 1, "Opening");
    opening.Pages[0].Trigger = 3;
    TScriptBuilder script(opening.Pages[0].Script);
    lines(script);
    script.EraseEvent();
    game.WriteTo(folder);
    WriteBlankCharSet(folder);
    play.Play(folder, frames, "60 Decision\n" + keys);
  }
};

}  // namespace

TEST_F(SceneCommands, EachCommandOpensItsScene) {
  struct Case {
    const char* name;
    std::function<void(TScriptBuilder&)> lines;
    int scene;
  };
  const Case cases[] = {
      {"the save screen, returning to the map", [](TScriptBuilder& s) { s.Line(11910); }, sceneSaveFile},
      {"the menu, even when the player may not open it",
       [](TScriptBuilder& s) { s.Line(11960, {}, {0}).Line(11950); }, sceneMenu},
      {"game over", [](TScriptBuilder& s) { s.Line(12420); }, sceneGameOver},
      {"the title, as after F12", [](TScriptBuilder& s) { s.Line(12510); }, sceneTitle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(c.lines, 260);
    ASSERT_EQ(play.error, "");
    EXPECT_EQ(Kes().system->SceneId, c.scene);
  }
  // The save screen was asked for in save mode, returning to the map.
  Run([](TScriptBuilder& s) { s.Line(11910); }, 260);
  EXPECT_TRUE(Kes().saveScreen.saving);
  EXPECT_FALSE(Kes().saveScreen.fromMenu);
}

// A return to the title waits while a message is shown, then restarts the whole game.
TEST_F(SceneCommands, ReturnToTitleWaitsForTheMessage) {
  const auto lines = [](TScriptBuilder& s) { s.Message("Farewell.").Line(12510); };
  Run(lines, 260);
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Kes().system->SceneId, sceneField);
  Run(lines, 320, "250 Decision\n");
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Kes().system->SceneId, sceneTitle);
}
