// The script commands that hand the game to another scene, played through the real main form.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/GameBuilder.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "gfx/CobaltImage.h"
#include "support/GamePlay.h"
#include "battle/LS_Battle.h"
#include "data/LD_Ground.h"
#include "data/LD_MapTree.h"
#include "data/LD_Vocabulary.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "world/KesMessageWindow.h"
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
    TKesVocabulary& words = game.Database().Vocabulary;
    words.Set(TKesVocabulary::Currency, "G");
    for (int set = 0; set < 2; ++set) {
      words.SetInn(set, TKesVocabulary::InnBeforePrice, "A room is");
      words.SetInn(set, TKesVocabulary::InnAfterPrice, " a night.");
      words.SetInn(set, TKesVocabulary::InnQuestion, "Will you stay?");
      words.SetInn(set, TKesVocabulary::InnStay, "Yes");
      words.SetInn(set, TKesVocabulary::InnCancel, "No");
    }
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

namespace {

// What became of a hero hurt by 40 HP and 5 SP, with 50 gold, who was asked to stay at an inn.
struct InnCase {
  const char* name;
  int price;
  std::string keys;  // after the question has opened, around frame 200
  int goldAfter;
  bool healed;
  int branch;  // the variable the outcome cases set: 1 stayed, 2 did not stay, 0 none yet
};

}  // namespace

TEST_F(SceneCommands, InnAsksChargesAndRests) {
  const InnCase cases[] = {
      {"a stay paid for", 30, "200 Decision\n", 20, true, 1},
      {"a stay declined", 30, "200 Down\n210 Decision\n", 50, false, 2},
      {"cancel chooses the second choice", 30, "200 Cancel\n", 50, false, 2},
      {"a stay the party cannot afford is refused", 100, "200 Decision\n", 50, false, 0},
      {"refused, then cancelled", 100, "200 Decision\n230 Cancel\n", 50, false, 2},
      {"a free inn asks nothing and heals nobody", 0, "", 50, false, 1},
  };
  for (const InnCase& c : cases) {
    SCOPED_TRACE(c.name);
    Run(
        [&](TScriptBuilder& s) {
          s.Line(10310, {}, {0, 0, 50})
              .Line(10430, {}, {0, 0, 0, 0, 0, 100})
              .Line(10430, {}, {0, 0, 0, 1, 0, 20})
              .Line(10460, {}, {0, 0, 1, 0, 40})
              .Line(10470, {}, {0, 0, 1, 0, 5})
              .Line(10730, {}, {0, c.price})
              .Line(20730).Indent(1).Variable(1, TScriptBuilder::Set, 1).Indent(-1)
              .Line(20731).Indent(1).Variable(1, TScriptBuilder::Set, 2).Indent(-1);
        },
        1200, c.keys);
    ASSERT_EQ(play.error, "");
    const TKesgPlayerItem& hero = Kes().player->ActorById(1);
    EXPECT_EQ(Kes().partyInfo->Gold(), c.goldAfter);
    EXPECT_EQ(hero.Hp == hero.MaxHp() && hero.Sp == hero.MaxSp(), c.healed);
    EXPECT_EQ(Kes().system->GetVariable(1), c.branch);
  }
}

// The question names the price with the currency, opens the gold window, and marks a stay the
// party cannot afford in the disabled colour.
TEST_F(SceneCommands, InnQuestionText) {
  for (const int price : {30, 100}) {
    SCOPED_TRACE(price);
    Run(
        [&](TScriptBuilder& s) {
          s.Line(10310, {}, {0, 0, 50}).Line(10730, {}, {1, price});
        },
        220);
    ASSERT_EQ(play.error, "");
    const auto& lines = Kes().messageWindow->Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "\\$A room is\x01" + std::to_string(price) + "G a night.");
    EXPECT_EQ(lines[1], "Will you stay?");
    // Choices are set in by two spaces.
    EXPECT_EQ(lines[2], std::string(price > 50 ? "  \\C[3]" : "  \\C[0]") + "Yes");
    EXPECT_EQ(lines[3], "  \\C[0]No");
    EXPECT_TRUE(Kes().messageWindow->GoldWindow().Exists());
  }
}

namespace {

// A battle that ends the moment it begins with the outcome the test asks for.
struct DecidedBattle : TKesBattleScene {
  explicit DecidedBattle(Outcome outcome) : outcome_(outcome) {}
  void Update() override {
    try {
      EndBattle(outcome_);
    } catch (const EKesBattleEnd&) {
    }
  }
  Outcome outcome_;
};

// What the battle command leaves in the battle request, seen after the battle has ended.
struct BattleSetUp {
  const char* name;
  std::vector<int32_t> args;
  std::string text;
  int32_t troop;
  std::string backdrop;
  int32_t placement, terrain, formation;
  bool escape, defeatContinues, firstStrike;
};

}  // namespace

TEST_F(SceneCommands, BattleCommandFillsTheRequest) {
  // Terrain 2 would open every battle it may with an initiative; an event's battle keeps its own
  // formation.
  const BattleSetUp cases[] = {
      {"a picture backdrop from a short line", {0, 7, 1, 1, 0, 1}, "Cave", 7, "Cave", 1, 0, 0, true, false, true},
      {"the troop a variable names", {1, 3, 1, 0, 1, 0}, "Cave", 12, "Cave", 1, 0, 0, false, true, false},
      {"placement and formation of a long line", {0, 5, 1, 2, 0, 0, 3, 2, 9}, "Cave", 5, "Cave", 2, 0, 3, true, false, false},
      {"a terrain's backdrop", {0, 5, 2, 0, 0, 0, 0, 1, 3}, "", 5, "Sand", 0, 3, 0, false, false, false},
      {"a short line keeps formation 0 on a terrain that rolls one", {0, 5, 2, 0, 0, 0}, "", 5, "Grass", 0, 1, 0,
       false, false, false},
      {"the map's backdrop", {0, 5, 0, 0, 0, 0}, "", 5, "Castle", 0, 0, 0, false, false, false},
  };
  for (const BattleSetUp& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    TGameBuilder game;
    game.AddActor("Alex", "Hero1");
    game.AddMap(1, "Field", 20, 15);
    game.SetStart(1, 10, 7);
    TKesMapTreeItem& entry = game.Tree().ById(1);
    const bool mapBackdrop = std::string(c.name) == "the map's backdrop";
    entry.BackdropSetting = mapBackdrop ? TKesMapTreeItem::BackdropNamed : 0;
    entry.BackdropName = "Castle";
    TKesDatabase& db = game.Database();
    for (const auto& [id, backdrop] : {std::pair{1, "Grass"}, {3, "Sand"}}) {
      TKesGroundItem& terrain = db.Terrain.GetOrCreate(id);
      terrain.Backdrop = backdrop;
      terrain.OpeningConditions = 1;
      terrain.InitiativeChance = 100;
    }
    TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 1, "Opening");
    opening.Pages[0].Trigger = 3;
    TScriptBuilder(opening.Pages[0].Script)
        .Line(10220, {}, {0, 3, 0, 0, 0, 12})
        .Line(10710, c.text, c.args)
        .EraseEvent();
    game.WriteTo(folder);
    WriteBlankCharSet(folder);
    // What one battle leaves in the request, the next keeps; every case starts from scratch.
    Kes().battle = kes::TKesBattleRequest();
    play.factory = [](int id) -> std::unique_ptr<TKesScene> {
      if (id == sceneBattle) return std::make_unique<DecidedBattle>(TKesBattleScene::Abort);
      return nullptr;
    };
    play.Play(folder, 400, "60 Decision\n");
    ASSERT_EQ(play.error, "");
    const kes::TKesBattleRequest& battle = Kes().battle;
    EXPECT_EQ(battle.troopId, c.troop);
    EXPECT_EQ(battle.backdropName, c.backdrop);
    EXPECT_EQ(battle.placementStyle, c.placement);
    EXPECT_EQ(battle.terrainId, c.terrain);
    EXPECT_EQ(battle.formation, c.formation);
    EXPECT_EQ(battle.escapeAllowed, c.escape);
    EXPECT_EQ(battle.defeatContinues, c.defeatContinues);
    EXPECT_EQ(battle.firstStrike, c.firstStrike);
    EXPECT_TRUE(battle.calledByEvent);
    // The battle is over and the game is back on the map.
    EXPECT_EQ(Kes().system->SceneId, sceneField);
    EXPECT_EQ(Kes().partyInfo->BattleCount, 1);
  }
}

// The outcome comes back into the script: the matching case runs and the script goes on after the
// structure; an escape may end the script instead, and a defeat may end the game.
TEST_F(SceneCommands, BattleOutcomeChoosesTheBranch) {
  using Battle = TKesBattleScene;
  const struct {
    const char* name;
    Battle::Outcome outcome;
    int escapeArg, defeatArg;
    int branch;  // variable 1, set by the case that ran
    bool after;  // the line after the structure ran
    int scene;
  } cases[] = {
      {"victory", Battle::Victory, 0, 0, 1, true, sceneField},
      {"an escape into its case", Battle::Escape, 2, 0, 2, true, sceneField},
      {"an escape that ends the script", Battle::Escape, 1, 0, 0, false, sceneField},
      {"a defeat the script goes on after", Battle::Defeat, 0, 1, 3, true, sceneField},
      {"a defeat that ends the game", Battle::Defeat, 0, 0, 0, false, sceneGameOver},
      {"an abort takes no case", Battle::Abort, 0, 0, 0, true, sceneField},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    play.factory = [outcome = c.outcome](int id) -> std::unique_ptr<TKesScene> {
      if (id == sceneBattle) return std::make_unique<DecidedBattle>(outcome);
      return nullptr;
    };
    Run(
        [&](TScriptBuilder& s) {
          s.Line(10710, {}, {0, 1, 1, c.escapeArg, c.defeatArg, 0})
              .Line(20710).Indent(1).Variable(1, TScriptBuilder::Set, 1).Indent(-1)
              .Line(20711).Indent(1).Variable(1, TScriptBuilder::Set, 2).Indent(-1)
              .Line(20712).Indent(1).Variable(1, TScriptBuilder::Set, 3).Indent(-1)
              .Line(22710)
              .Variable(2, TScriptBuilder::Set, 1);
        },
        500);
    ASSERT_EQ(play.error, "");
    EXPECT_EQ(Kes().system->GetVariable(1), c.branch);
    EXPECT_EQ(Kes().system->GetVariable(2), c.after ? 1 : 0);
    EXPECT_EQ(Kes().system->SceneId, c.scene);
    const TKesgPartyInfo& party = *Kes().partyInfo;
    if (c.scene == sceneField) {
      EXPECT_GE(party.BattleCount, 1);
      EXPECT_EQ(party.VictoryCount, c.outcome == Battle::Victory ? 1 : 0);
      EXPECT_EQ(party.DefeatCount, c.outcome == Battle::Defeat ? 1 : 0);
      EXPECT_EQ(party.EscapeCount > 0, c.outcome == Battle::Escape);
    }
  }
}
