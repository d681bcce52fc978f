// Whole battles played through the real main form: started by a script, fought under an input
// script, and judged by what they leave behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "battle/BattleDisplay.h"
#include "battle/LS_Battle.h"
#include "data/DataError.h"
#include "data/GameBuilder.h"
#include "data/LD_Animation2.h"
#include "data/LD_Battle.h"
#include "data/LD_CBAData.h"
#include "data/LD_Database.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "game/KesRuntime.h"
#include "gfx/CobaltBitmap.h"
#include "gfx/CobaltImage.h"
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
        .Line(22710);
    if (afterBattle) afterBattle(script);
    script.EraseEvent();
    game.WriteTo(folder);
    WriteBlankCharSet(folder);
    if (writeFiles) writeFiles(folder);
    play.Play(folder, frames, "60 Decision\n" + keys);
  }

  // A page of troop 1 that runs when the party's turn count matches (a, b), with `script`.
  void AddPage(int32_t a, int32_t b, const std::function<void(TScriptBuilder&)>& script) {
    TKesBattleEventPageItem& page = game.Database().Troops.GetOrCreate(1).Pages.Append();
    page.Trigger.Flags = TKesBattleEventTrigger::PartyTurn;
    page.Trigger.TurnA = a, page.Trigger.TurnB = b;
    TScriptBuilder builder(page.Script);
    script(builder);
  }

  // More files for the game folder, written after the game.
  std::function<void(const fs::path&)> writeFiles;
  // What the opening script does once the battle is over.
  std::function<void(TScriptBuilder&)> afterBattle;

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

TEST_F(BattleScene, EscapingFromThePartyCommandEndsTheBattleOnTheNextUpdate) {
  // A first strike lets the party run; no transitions, so ending the battle takes no frame of its own.
  TKesDatabase& db = game.Database();
  db.Battle.WindowLayout = 1;
  db.System.Transition[TKesSystem::BattleEndErase] = db.System.Transition[TKesSystem::BattleEndShow] = 20;
  const std::string keys = "360 Down\n380 Down\n400 Decision\n";
  Run([](TScriptBuilder&) {}, 400, keys, {0, 1, 1, 2, 1, 1});
  ASSERT_EQ(play.error, "");
  ASSERT_EQ(Kes().system->SceneId, sceneBattle) << "the update that took Run shows the party running";
  EXPECT_EQ(Scene().InputStateValue(), TKesBattleScene::Escaping);
  EXPECT_EQ(Kes().player->ActorById(1).Pose, TKesBattleDisplay::kEscape);
  Run([](TScriptBuilder&) {}, 401, keys, {0, 1, 1, 2, 1, 1});
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Kes().system->SceneId, sceneField);
  EXPECT_EQ(Scene().LastOutcome(), TKesBattleScene::Escape);
  EXPECT_TRUE(Switch(2));
}

TEST_F(BattleScene, ChangingEquipmentInBattleLoadsTheWeaponPicturesAgain) {
  // Hero 1's battler set shows the blade as the set's weapon picture 0, a plain 192 x 64 row.
  TKesDatabase& db = game.Database();
  db.Actors.GetOrCreate(1).BattlerSet = 1;
  db.BattlerSets.GetOrCreate(1).Weapon(0).PictureName = "Blade";
  TKesItemItem& blade = db.Items.GetOrCreate(1);
  blade.Name = "Blade";
  blade.Type = TKesItemItem::Weapon;
  blade.ActorAnimations.GetOrCreate(1).WeaponPicture = 0;
  writeFiles = [](const fs::path& game) {
    TCobaltBitmap picture;
    picture.SetFormat(8, 192, 64);
    picture.palette[1] = {200, 200, 220, 0};
    for (int y = 0; y < 64; ++y) std::fill_n(picture.Row(y), 192, uint8_t{1});
    fs::create_directories(game / "BattleWeapon");
    cobalt_image::WriteFileBytes((game / "BattleWeapon" / "Blade.png").string(), cobalt_image::WritePng(picture));
  };
  struct Case {
    const char* name;
    uint16_t wornAtStart;
    std::vector<int32_t> change;
    bool shown;
  };
  const Case cases[] = {
      {"taking the blade up", 0, {1, 1, 0, 0, 1}, true},
      {"putting it away", 1, {1, 1, 1, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.Actors.GetOrCreate(1).Equipment = {c.wornAtStart, 0, 0, 0, 0};
    db.Troops.GetOrCreate(1).Pages.Clear();
    AddPage(0, 0, [&](TScriptBuilder& s) { s.Line(10450, {}, c.change); });
    Run([](TScriptBuilder&) {}, 400);
    ASSERT_EQ(play.error, "");
    ASSERT_EQ(Kes().system->SceneId, sceneBattle);
    const TKesgPlayerItem& hero = Kes().player->ActorById(1);
    EXPECT_EQ(hero.EquipmentAt(0), c.shown ? 1 : 0);
    ASSERT_NE(hero.Graphics(), nullptr);
    for (const TCobaltSheet* sheet : {&hero.Graphics()->weapons[0], &hero.Graphics()->mirroredWeapons[0]})
      EXPECT_EQ(sheet->Row(32)[32] != 0, c.shown);
  }
}

TEST_F(BattleScene, EnemyOperandsReadTheBattleBeingFoughtAndNoEnemyAfterIt) {
  // At battle start the page reads the jelly's maximum HP and its attack; once the battle is won
  // the opening script reads its HP, and there is no enemy to read any more.
  AddPage(0, 0, [](TScriptBuilder& s) {
    s.Line(10220, {}, {0, 1, 0, 0, 8, 0, 2}).Line(10220, {}, {0, 2, 0, 0, 8, 0, 4});
  });
  afterBattle = [](TScriptBuilder& s) { s.Line(10220, {}, {0, 3, 0, 0, 8, 0, 0}); };
  std::string keys;
  for (int frame = 100; frame < 2400; frame += 10) keys += std::to_string(frame) + " Decision\n";
  Run([](TScriptBuilder&) {}, 2400, keys);
  EXPECT_EQ(play.error, kes_message::kMonster);
  EXPECT_EQ(Scene().LastOutcome(), TKesBattleScene::Victory);
  EXPECT_TRUE(Switch(1));
  EXPECT_EQ(Kes().system->GetVariable(1), 50);
  EXPECT_EQ(Kes().system->GetVariable(2), 10);
}

TEST_F(BattleScene, HeroesForcedToFleeFightTheNextBattle) {
  // Troop 2's page sends the party running at once; the battle after it is fought as any other.
  TKesDatabase& db = game.Database();
  TKesMonGroupItem& fleeing = db.Troops.GetOrCreate(2);
  fleeing.Members.Append().MonsterId = 1;
  TKesBattleEventPageItem& page = fleeing.Pages.Append();
  page.Trigger.Flags = TKesBattleEventTrigger::PartyTurn;
  TScriptBuilder(page.Script).Line(1006, {}, {0, 0, 0});
  Run([](TScriptBuilder& s) { s.Line(10710, {}, {0, 2, 1, 2, 1, 0}).Line(20710).Line(20711).Line(20712).Line(22710); },
      700);
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Kes().partyInfo->EscapeCount, 1);
  ASSERT_EQ(Kes().system->SceneId, sceneBattle);
  EXPECT_EQ(Scene().PhaseValue(), TKesBattleScene::Running);
  EXPECT_TRUE(Kes().player->ActorById(1).Present);
}
