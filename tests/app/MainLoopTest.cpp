#include <gtest/gtest.h>

#include <filesystem>
#include <new>
#include <stdexcept>

#include "app/FormKesGameMain.h"
#include "app/PlayerApp.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "game/Startup.h"
#include "data/GameBuilder.h"
#include "gfx/CobaltDraw.h"
#include "support/TestHost.h"
#include "world/KesMessageWindow.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"

namespace {

// A scene that records its passes and can switch away or stall the loop on a chosen pass.
struct ScriptedScene : TKesScene {
  std::vector<long> updates;  // slot of each Update
  std::vector<long> draws;
  int switchToOnUpdate = -1;  // switch scene id on this update number (1-based), if set
  int switchTarget = 0;
  std::function<void(int)> onUpdate;
  void Update() override {
    updates.push_back(Kes().draw->SlotsRun());
    if (onUpdate) onUpdate(static_cast<int>(updates.size()));
    if (static_cast<int>(updates.size()) == switchToOnUpdate) Kes().system->SceneId = static_cast<uint8_t>(switchTarget);
  }
  void Draw() override { draws.push_back(Kes().draw->SlotsRun()); }
};

struct MainLoop : ::testing::Test {
  TKesRuntimeScope runtime;
  std::unique_ptr<TestHost> host;
  kes::TLaunchOptions options;
  std::array<ScriptedScene*, 9> scenes{};
  std::unique_ptr<TFormKesGameMain> form;
  std::vector<int> lags;  // kept after the run so the scenes can be inspected

  // Runs the game for at most `frames` slots with scripted scenes; returns the slots run.
  long Run(long frames) {
    host = std::make_unique<TestHost>(frames);
    const auto folder = std::filesystem::temp_directory_path() / ("mainloop-" + std::to_string(::getpid()));
    TGameBuilder game;
    game.AddMap(1, "Field");
    game.WriteTo(folder);
    kes::Startup().programFolder = folder.string() + "/";
    form = std::make_unique<TFormKesGameMain>(*host, options);
    form->SetSceneFactory([&](int id) {
      auto scene = std::make_unique<ScriptedScene>();
      scenes[id] = scene.get();
      configure(id, *scene);
      return scene;
    });
    form->FormCreate();
    form->FormShow();
    try {
      form->Draw().RunIdleDriver();
    } catch (const ECobaltDrawAbort&) {
    }
    return form->Draw().SlotsRun();
  }
  std::function<void(int, ScriptedScene&)> configure = [](int, ScriptedScene&) {};
};

}  // namespace

TEST_F(MainLoop, ResetWaitsTwentyFramesThenRunsTheTitle) {
  Run(25);
  ASSERT_NE(scenes[sceneTitle], nullptr);
  // Slots 1-20 belong to the reset; each later slot is one pass: update, draw, wait.
  EXPECT_EQ(scenes[sceneTitle]->updates, (std::vector<long>{20, 21, 22, 23, 24}));
  EXPECT_EQ(scenes[sceneTitle]->draws, scenes[sceneTitle]->updates);
}

TEST_F(MainLoop, ASceneThatSwitchesIsNotDrawnAndTheNextUpdatesAtOnce) {
  configure = [](int id, ScriptedScene& s) {
    if (id == sceneTitle) {
      s.switchToOnUpdate = 2;
      s.switchTarget = sceneMenu;
    }
  };
  Run(24);
  EXPECT_EQ(scenes[sceneTitle]->updates, (std::vector<long>{20, 21}));
  EXPECT_EQ(scenes[sceneTitle]->draws, (std::vector<long>{20}));
  // The menu's first update follows in the same slot.
  EXPECT_EQ(scenes[sceneMenu]->updates, (std::vector<long>{21, 22, 23}));
}

TEST_F(MainLoop, DrawingStopsAtHalfTheMaximumLag) {
  configure = [this](int id, ScriptedScene& s) {
    if (id != sceneTitle) return;
    s.onUpdate = [this](int n) {
      // Pass 2 takes 10 frames (lag 9 when it would draw); pass 20, long after the loop has
      // caught up, takes 11 (lag 10).
      if (n == 2) host->SleepMs(1000.0 / 60 * 10);
      if (n == 20) host->SleepMs(1000.0 / 60 * 11);
      if (n == 2 || n == 20) lags.push_back(Kes().draw->Lag());
    };
  };
  Run(60);
  EXPECT_EQ(lags, (std::vector<int>{9, 10}));
  const auto& s = *scenes[sceneTitle];
  auto drawn = [&](long slot) { return std::find(s.draws.begin(), s.draws.end(), slot) != s.draws.end(); };
  EXPECT_TRUE(drawn(s.updates[1]));
  EXPECT_FALSE(drawn(s.updates[19]));
  EXPECT_TRUE(drawn(s.updates[20]) || drawn(s.updates[21]) || drawn(s.updates[22]) || drawn(s.updates[23]) ||
              drawn(s.updates[24]));  // once below the limit again
}

TEST_F(MainLoop, BattleTestClosesWhenTheBattleEnds) {
  options.arguments = {"BattleTest", "", "", "1", "0", "0", "0"};
  configure = [](int id, ScriptedScene& s) {
    if (id == sceneBattle) {
      s.switchToOnUpdate = 3;
      s.switchTarget = sceneTitle;
    }
  };
  const long slots = Run(100);
  EXPECT_EQ(scenes[sceneBattle]->updates.size(), 3u);
  EXPECT_TRUE(scenes[sceneTitle]->updates.empty());
  EXPECT_LT(slots, 100);
}

TEST_F(MainLoop, BattleTestWithBadNumbersIsAnError) {
  options.arguments = {"BattleTest", "", "", "1", "x", "0", "0"};
  EXPECT_THROW(Run(100), std::runtime_error);
}

TEST_F(MainLoop, TheLayersBelowTheWorldSeeTheRunningSceneAndTheSkillDestinations) {
  options.arguments = {"BattleTest", "", "", "1", "0", "0", "0"};
  std::vector<int> scenesSeen;
  std::vector<bool> teleportSeen, escapeSeen;
  configure = [&](int id, ScriptedScene& s) {
    s.onUpdate = [&](int) {
      scenesSeen.push_back(Kes().sceneId ? Kes().sceneId() : -1);
      teleportSeen.push_back(Kes().teleportSkillPossible && Kes().teleportSkillPossible());
      // A destination of its own gives the escape skill somewhere to go.
      Kes().teleport->EscapeDestination().MapId = 1;
      escapeSeen.push_back(Kes().escapeSkillPossible && Kes().escapeSkillPossible());
    };
    if (id == sceneBattle) {
      s.switchToOnUpdate = 2;
      s.switchTarget = sceneTitle;
    }
  };
  Run(100);
  EXPECT_EQ(scenesSeen, (std::vector<int>{sceneBattle, sceneBattle}));
  EXPECT_EQ(teleportSeen, (std::vector<bool>{false, false}));
  EXPECT_EQ(escapeSeen, (std::vector<bool>{true, true}));
}

TEST_F(MainLoop, LinesQueuedBelowTheWorldReachTheMessagePool) {
  options.arguments = {"BattleTest", "", "", "1", "0", "0", "0"};
  std::vector<std::string> taken;
  configure = [&](int id, ScriptedScene& s) {
    s.onUpdate = [&](int) {
      Kes().queueMessageLine("Alex  Lv\0012\001up!");
      taken.push_back(Kes().messagePool->TakeFirst());
    };
    if (id == sceneBattle) {
      s.switchToOnUpdate = 1;
      s.switchTarget = sceneTitle;
    }
  };
  Run(100);
  EXPECT_EQ(taken, (std::vector<std::string>{"Alex  Lv\0012\001up!"}));
  form->FormDestroy();
  EXPECT_FALSE(Kes().queueMessageLine) << "the pool is gone";
}

// A scene id no scene has (a damaged save or a stray write) runs nothing and draws nothing; the
// loop goes on waiting out its frames instead of reaching past the scenes.
TEST_F(MainLoop, AnUnknownSceneIdRunsAndDrawsNothing) {
  configure = [](int id, ScriptedScene& s) {
    if (id == sceneTitle) {
      s.switchToOnUpdate = 2;
      s.switchTarget = 200;
    }
  };
  EXPECT_EQ(Run(30), 30);
  EXPECT_EQ(Kes().system->SceneId, 200);
  for (const ScriptedScene* scene : scenes) {
    if (!scene || scene == scenes[sceneTitle]) continue;
    EXPECT_TRUE(scene->updates.empty());
    EXPECT_TRUE(scene->draws.empty());
  }
  EXPECT_EQ(scenes[sceneTitle]->updates.size(), 2u);
}

// Running out of memory ends the run with the runtime's own words, whichever library ran out.
TEST(RunFailure, RunningOutOfMemoryReadsTheSameEverywhere) {
  EXPECT_EQ(kes::FailureMessage(std::bad_alloc()), "Insufficient memory.");
  EXPECT_EQ(kes::FailureMessage(std::bad_array_new_length()), "Insufficient memory.");
  EXPECT_EQ(kes::FailureMessage(std::runtime_error("Cannot open file \"a\".")), "Cannot open file \"a\".");
}
