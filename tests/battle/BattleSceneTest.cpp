// Whole battles played through the real main form: started by a script, fought under an input
// script, and judged by what they leave behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "battle/LS_Battle.h"
#include "data/GameBuilder.h"
#include "data/LD_Battle.h"
#include "data/LD_Database.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "game/KesRuntime.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "support/GamePlay.h"
#include "world/LGD_System.h"

namespace {
namespace fs = std::filesystem;

struct BattleScene : ::testing::Test {
  TKesRuntimeScope runtime;
  fs::path folder = fs::temp_directory_path() / ("battle-scene-" + std::to_string(::getpid()));
  TGamePlay play;
  TGameBuilder game;

  BattleScene() {
    play.options.arguments = {"DIZERIVA", "HideTitle"};
    game.AddActor("Alex", "Hero1");
    game.AddMap(1, "Field", 20, 15);
    game.SetStart(1, 10, 7);
    TKesDatabase& db = game.Database();
    db.Vocabulary.Set(TKesVocabulary::Victory, "Won");
    db.Vocabulary.Set(TKesVocabulary::Defeat, "Lost");
    TKesBattleCMDItem& attack = db.Battle.Commands.GetOrCreate(1);
    attack.Name = "Attack";
    attack.Type = TKesBattleCMDItem::Attack;
    TKesPlayerItem& hero = db.Actors.GetOrCreate(1);
    const int32_t stats[] = {200, 20, 50, 40, 30, 40};
    for (int k = 0; k < 6; ++k)
      for (int level = 1; level <= 99; ++level) hero.SetStat(k, level, stats[k]);
    hero.BattleCommands = {1, -1, -1, -1, -1, -1, -1};
    TKesMonsterItem& jelly = db.Enemies.GetOrCreate(1);
    jelly.Name = "Jelly";
    jelly.MaxHp = 50, jelly.Attack = 10, jelly.Defense = 10, jelly.Agility = 40;
    jelly.Experience = 5, jelly.Gold = 3;
    jelly.Actions.Clear();
    TKesMonsterActItem& guard = jelly.Actions.Append();
    guard.Kind = 0, guard.BasicAction = 2, guard.Rating = 5;
    TKesMonGroupMonsterItem& member = db.Troops.GetOrCreate(1).Members.Append();
    member.MonsterId = 1, member.X = 100, member.Y = 110;
    db.Animations.GetOrCreate(1).Name = "Hit";
  }
  ~BattleScene() override {
    play.form.reset();
    fs::remove_all(folder);
  }

  // A new game whose opening runs `before`, then starts a battle against the jelly that the
  // party survives losing; each outcome case turns on its switch (1 victory, 2 escape, 3 defeat).
  void Run(const std::function<void(TScriptBuilder&)>& before, long frames, const std::string& keys = "",
           std::vector<int32_t> battle = {0, 1, 1, 1, 1, 0}) {
    fs::remove_all(folder);
    game.Map(1).Events.Clear();
    TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 1, "Opening");
    opening.Pages[0].Trigger = 3;
    TScriptBuilder script(opening.Pages[0].Script);
    before(script);
    script.Line(10710, {}, std::move(battle))
        .Line(20710).Indent(1).Switch(1, true).Indent(-1)
        .Line(20711).Indent(1).Switch(2, true).Indent(-1)
        .Line(20712).Indent(1).Switch(3, true).Indent(-1)
        .Line(22710)
        .EraseEvent();
    game.WriteTo(folder);
    WriteBlankCharSet(folder);
    play.Play(folder, frames, "60 Decision\n" + keys);
  }

  const TKesBattleScene& Scene() const { return *dynamic_cast<const TKesBattleScene*>(Kes().scenes[sceneBattle]); }
  bool Switch(int id) const { return Kes().system->GetSwitch(id) != 0; }
};

}  // namespace

TEST_F(BattleScene, StartsWithTheCommandWindowsAndFillingGauges) {
  game.Database().Battle.WindowLayout = 1;
  Run([](TScriptBuilder&) {}, 400);
  ASSERT_EQ(play.error, "");
  ASSERT_EQ(Kes().system->SceneId, sceneBattle);
  const TKesBattleScene& scene = Scene();
  EXPECT_EQ(scene.PhaseValue(), TKesBattleScene::Running);
  // Nobody chose Fight: the party command window waits with its cursor on the first command.
  EXPECT_EQ(scene.ActiveWindow(), "party");
  EXPECT_EQ(scene.ActiveCursor(), 0);
  ASSERT_NE(Kes().battleRules, nullptr);
  EXPECT_EQ(Kes().battleRules->escapeChance, 50);
}

TEST_F(BattleScene, ATimerThatRunsInBattleEndsItWhenItRunsOut) {
  // One second on timer 1, running and counted in battle: the battle is aborted, which counts as a
  // battle but takes none of the outcome cases.
  Run([](TScriptBuilder& s) { s.Line(10230, {}, {0, 0, 1, 0, 0, 0}).Line(10230, {}, {1, 0, 0, 1, 1, 0}); }, 600);
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Kes().system->SceneId, sceneField);
  EXPECT_EQ(Scene().LastOutcome(), TKesBattleScene::Abort);
  const TKesgPartyInfo& party = *Kes().partyInfo;
  EXPECT_EQ(party.BattleCount, 1);
  EXPECT_EQ(party.VictoryCount + party.EscapeCount + party.DefeatCount, 0);
  EXPECT_FALSE(Switch(1) || Switch(2) || Switch(3));
}

TEST_F(BattleScene, APartyThatCannotActLosesAfterTheCountdown) {
  TKesStatusItem& sleep = game.Database().Conditions.GetOrCreate(2);
  sleep.Name = "Sleep";
  sleep.Type = 1;
  sleep.Restriction = 1;
  sleep.RecoveryChance = 0;
  game.Database().Conditions.GetOrCreate(1).Name = "Dead";
  // The defeat text waits for the decision key; pressing it now and then closes it.
  std::string keys;
  for (int frame = 300; frame < 1200; frame += 40) keys += std::to_string(frame) + " Decision\n";
  Run([](TScriptBuilder& s) { s.Line(10480, {}, {0, 0, 0, 2}); }, 1200, keys);
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Kes().system->SceneId, sceneField);
  EXPECT_EQ(Scene().LastOutcome(), TKesBattleScene::Defeat);
  EXPECT_TRUE(Switch(3));
  EXPECT_EQ(Kes().partyInfo->DefeatCount, 1);
}

TEST_F(BattleScene, RepeatedAttacksWinAndPayTheRewards) {
  std::string keys;
  for (int frame = 100; frame < 2400; frame += 10) keys += std::to_string(frame) + " Decision\n";
  Run([](TScriptBuilder&) {}, 2400, keys);
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Kes().system->SceneId, sceneField);
  EXPECT_EQ(Scene().LastOutcome(), TKesBattleScene::Victory);
  EXPECT_TRUE(Switch(1));
  EXPECT_EQ(Kes().partyInfo->Gold(), 3);
  EXPECT_EQ(Kes().player->ActorById(1).Exp, 5);
}

TEST_F(BattleScene, ThePartyRunsOnlyBeforeItsFirstTurn) {
  // A battle with a first strike, in the alternative layout. Run straight away gets away; after
  // Fight and one command (then cancel back to the party command window), Run is refused.
  game.Database().Battle.WindowLayout = 1;
  const std::string run = "640 Down\n660 Down\n680 Decision\n";
  struct Case {
    const char* name;
    std::string keys;
    bool escaped;
  };
  const Case cases[] = {
      {"before any command", "360 Down\n380 Down\n400 Decision\n", true},
      {"after a command", "360 Decision\n380 Decision\n400 Decision\n420 Decision\n600 Cancel\n" + run, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run([](TScriptBuilder&) {}, 760, c.keys, {0, 1, 1, 2, 1, 1});
    ASSERT_EQ(play.error, "");
    if (c.escaped) {
      EXPECT_EQ(Kes().system->SceneId, sceneField);
      EXPECT_TRUE(Switch(2));
      continue;
    }
    ASSERT_EQ(Kes().system->SceneId, sceneBattle);
    EXPECT_GE(Kes().partyInfo->TurnCount, 1);
    EXPECT_EQ(Scene().InputStateValue(), TKesBattleScene::PartyCommand);
    EXPECT_EQ(Scene().ActiveWindow(), "party");
    EXPECT_EQ(Scene().ActiveCursor(), 2);
  }
}

TEST_F(BattleScene, ATroopWithNobodyToFightIsWonWithoutRewards) {
  std::string keys;
  for (int frame = 300; frame < 900; frame += 20) keys += std::to_string(frame) + " Decision\n";
  for (const bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "every enemy hidden" : "an empty troop");
    TKesMonGroupItem& troop = game.Database().Troops.GetOrCreate(1);
    if (hidden) troop.Members.ByIndex(0).Hidden = true;
    else troop.Members.Clear();
    Run([](TScriptBuilder&) {}, 900, keys);
    ASSERT_EQ(play.error, "");
    EXPECT_EQ(Kes().system->SceneId, sceneField);
    EXPECT_EQ(Scene().LastOutcome(), TKesBattleScene::Victory);
    EXPECT_TRUE(Switch(1));
    EXPECT_EQ(Kes().partyInfo->Gold(), 0);
  }
}
