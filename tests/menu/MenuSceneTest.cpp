// The main menu played through the real main form with scripted keys: its commands, the screens
// they open, and what they leave in the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "app/StateDump.h"
#include "audio/AudioTestSupport.h"
#include "audio/Harmony.h"
#include "audio/WavePlayer.h"
#include "data/GameBuilder.h"
#include "game/KesRuntime.h"
#include "gfx/CobaltImage.h"
#include "gfx/TestSkin.h"
#include "menu/KesMenuStatusWindow.h"
#include "menu/LS_Menu.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "support/GamePlay.h"
#include "world/LGD_Party.h"
#include "world/LGD_System.h"

namespace {
namespace fs = std::filesystem;

enum : int32_t { kAlex = 1, kBea = 2 };
enum : int32_t { kPotion = 1, kTome = 2, kLever = 3 };
enum : int32_t { kHeal = 1, kWard = 2, kReturn = 3 };
enum : int { cItem, cSkill, cEquip, cSave, cStatus, cRow, cOrder, cWait, cQuit };

// The menu's keys begin once the field is up and the menu has faded in, one every 20 frames, so
// every fade between screens is over before the next key.
constexpr long kFirstKey = 230, kKeyStep = 20;

struct MenuScene : ::testing::Test {
  TKesRuntimeScope runtime;
  fs::path folder = fs::temp_directory_path() / ("menu-scene-" + std::to_string(::getpid()));
  TGamePlay play;
  // Lines the opening script runs after wounding the party and filling its bag.
  std::function<void(TScriptBuilder&)> opening;
  // Changes to the database below for one test.
  std::function<void(TKesDatabase&)> tweak;

  MenuScene() { play.options.arguments = {"DIZERIVA", "HideTitle"}; }
  ~MenuScene() override {
    play.form.reset();
    fs::remove_all(folder);
  }

  // Two heroes of 100 HP and 40 SP, wounded to 50 and 40 HP by the opening; three potions, a tome
  // teaching the ward, a lever item for switch 4; Bea's heal (30 HP for 6 SP) and return (5 SP,
  // to map 2, the one teleport destination); every menu command.
  static void Build(TGameBuilder& game) {
    TKesDatabase& db = game.Database();
    for (const char* name : {"Alex", "Bea"}) {
      TKesPlayerItem& hero = game.AddActor(name, "Hero1");
      for (int level = 1; level <= 99; ++level) {
        hero.SetStat(0, level, 100), hero.SetStat(1, level, 40);
        for (int k = 2; k < 6; ++k) hero.SetStat(k, level, 20);
      }
    }
    db.System.SetInitialParty({kAlex, kBea});
    db.System.SetMenuCommands({1, 2, 3, 4, 5, 6, 7, 8});
    db.System.SystemGraphic = "Skin";
    db.Switches.SetCount(10);
    db.Conditions.GetOrCreate(1).Name = "Down";
    const std::pair<int, const char*> words[] = {
        {TKesVocabulary::ItemCommand, "Item"},  {TKesVocabulary::SkillCommand, "Skill"},
        {TKesVocabulary::EquipmentCommand, "Equip"}, {TKesVocabulary::SaveCommand, "Save"},
        {TKesVocabulary::StatusCommand, "Status"}, {TKesVocabulary::RowCommand, "Row"},
        {TKesVocabulary::OrderCommand, "Order"}, {TKesVocabulary::WaitModeOn, "Wait:on"},
        {TKesVocabulary::WaitModeOff, "Wait:off"}, {TKesVocabulary::EndGameCommand, "Quit"},
        {TKesVocabulary::EndGameQuestion, "Really quit?"}, {TKesVocabulary::Yes, "Yes"},
        {TKesVocabulary::No, "No"}, {TKesVocabulary::NewGame, "New"}, {TKesVocabulary::Continue, "Load"},
        {TKesVocabulary::Shutdown, "End"}};
    for (const auto& [id, text] : words) db.Vocabulary.Set(id, text);
    for (const auto& [slot, name] : {std::pair{TKesSystem::DecisionSound, "Decide"}, {TKesSystem::BuzzerSound, "Buzz"},
                                     {TKesSystem::CancelSound, "Cancel"}, {TKesSystem::ItemUsedSound, "Gulp"}})
      db.System.Sound[slot].Name = name;

    TKesItemItem& potion = db.Items.GetOrCreate(kPotion);
    potion.Name = "Potion", potion.Type = TKesItemItem::Medicine, potion.HpAmount = 40;
    TKesItemItem& tome = db.Items.GetOrCreate(kTome);
    tome.Name = "Tome", tome.Type = TKesItemItem::Book, tome.SkillId = kWard;
    TKesItemItem& lever = db.Items.GetOrCreate(kLever);
    lever.Name = "Lever", lever.Type = TKesItemItem::Switch, lever.SwitchId = 4;
    TKesSkillItem& heal = db.Skills.GetOrCreate(kHeal);
    heal.Name = "Heal", heal.Scope = 3, heal.AffectsHp = true, heal.Power = 30, heal.Variance = 0;
    heal.MagicalRate = 0, heal.SpCost = 6;
    TKesSkillItem& ward = db.Skills.GetOrCreate(kWard);
    ward.Name = "Ward", ward.Scope = 2, ward.AffectsSp = true, ward.Power = 5, ward.Variance = 0, ward.MagicalRate = 0;
    TKesSkillItem& back = db.Skills.GetOrCreate(kReturn);
    back.Name = "Return", back.Type = TKesSkillItem::Teleport, back.SpCost = 5;
    for (int32_t skill : {kHeal, kReturn}) {
      auto& lesson = static_cast<TKesPlayerLearningItem&>(db.Actors.ById(kBea).Learning.AppendItem());
      lesson.Level = 1, lesson.SkillId = skill;
    }

    game.AddMap(1, "Field", 20, 15);
    game.AddMap(2, "Town", 20, 15);
    game.SetStart(1, 10, 7);
  }

  // New game, the menu opened on the field, then `keys` one after another ("Wait" presses nothing).
  void Run(const std::vector<const char*>& keys, long extraFrames = 60) {
    fs::remove_all(folder);
    TGameBuilder game;
    Build(game);
    if (tweak) tweak(game.Database());
    TKesEventItem& event = game.AddEvent(game.Map(1), 1, 1, "Opening");
    event.Pages[0].Trigger = 3;
    TScriptBuilder script(event.Pages[0].Script);
    script.Line(10460, {}, {1, kAlex, 1, 0, 50, 0})
        .Line(10460, {}, {1, kBea, 1, 0, 60, 0})
        .Line(10320, {}, {0, 0, kPotion, 0, 3})
        .Line(10320, {}, {0, 0, kTome, 0, 1})
        .Line(10320, {}, {0, 0, kLever, 0, 1})
        .Line(11810, {}, {0, 2, 5, 6, 0, 0});
    if (opening) opening(script);
    script.EraseEvent();
    game.WriteTo(folder);
    for (const char* sub : {"System", "Sound"}) fs::create_directories(folder / sub);
    cobalt_image::WriteFileBytes((folder / "System" / "Skin.png").string(), cobalt_image::WritePng(test_skin::SystemBitmap()));
    WriteBlankCharSet(folder);
    // Sounds long enough to be still playing when the run ends.
    const auto wave = audio_test::PcmWaveFile(1, 22050, 16, std::vector<int16_t>(22050 * 30, 1000));
    for (const char* name : {"Decide", "Buzz", "Cancel", "Gulp"})
      cobalt_image::WriteFileBytes((folder / "Sound" / (std::string(name) + ".wav")).string(), wave);

    std::string script_text = "60 Decision\n200 Cancel\n";
    long frame = kFirstKey;
    for (const std::string key : keys) {
      // The reset key is read from the keyboard while it is held, not from a press.
      if (key == "F12") script_text += std::to_string(frame) + "-" + std::to_string(frame + 1) + " F12\n";
      else if (key != "Wait") script_text += std::to_string(frame) + " " + key + "\n";
      frame += kKeyStep;
    }
    play.Play(folder, frame + extraFrames, script_text);
  }

  static TKesMenuScene& Menu() { return static_cast<TKesMenuScene&>(*Kes().scenes[sceneMenu]); }
  static TKesgPlayerItem& Hero(int32_t id) { return Kes().player->ActorById(id); }
  static int Scene() { return Kes().system->SceneId; }
  static bool Heard(const std::string& name) {
    audio::TWavePlayer* wave = audio::Harmony()->Wave();
    for (int i = 0; i < wave->SlotCount(); ++i)
      if (wave->Slot(i).IsWavePlaying() && fs::path(wave->Slot(i).FileName()).stem() == name) return true;
    return false;
  }
  // Whether command `index` of the menu shows `text` in `color`.
  static testing::AssertionResult CommandShows(int index, const std::string& text, int color) {
    return menu_test::ShowsText(Menu().CommandWindow(), Kes().system->Graphic(), 8, 8 + 16 * index, text, color);
  }
};

}  // namespace

TEST_F(MenuScene, CommandsTheGameDoesNotAllowAreGreyAndBuzz) {
  struct Case {
    const char* name;
    std::function<void(TScriptBuilder&)> opening;
    std::vector<const char*> keys;
    std::vector<int> grey;
    int index;
  };
  const auto removeBea = [](TScriptBuilder& s) { s.Line(10330, {}, {1, 0, kBea}); };
  const Case cases[] = {
      {"nobody in the party",
       [&](TScriptBuilder& s) { removeBea(s), s.Line(10330, {}, {1, 0, kAlex}); },
       {"Decision", "Down", "Decision"}, {cItem, cSkill, cEquip, cStatus, cRow, cOrder}, cSkill},
      {"one member", removeBea, {"Up", "Up", "Up", "Decision"}, {cOrder}, cOrder},
      {"saving forbidden", [](TScriptBuilder& s) { s.Line(11930, {}, {0}); }, {"Up", "Up", "Up", "Up", "Up", "Up", "Decision"},
       {cSave}, cSave},
  };
  const char* texts[] = {"Item", "Skill", "Equip", "Save", "Status", "Row", "Order", "Wait:off", "Quit"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opening = c.opening;
    Run(c.keys);
    ASSERT_EQ(play.error, "");
    EXPECT_EQ(Scene(), sceneMenu);
    EXPECT_EQ(Menu().State(), TKesMenuScene::stMain);
    EXPECT_EQ(Menu().InputIndex(), c.index);
    EXPECT_TRUE(Heard("Buzz"));
    for (int i = 0; i <= cQuit; ++i) {
      const bool grey = std::find(c.grey.begin(), c.grey.end(), i) != c.grey.end();
      EXPECT_TRUE(CommandShows(i, texts[i], grey ? 3 : 0)) << texts[i];
    }
  }
}

// Row moves the chosen member between the rows, but the last one in front stays there.
TEST_F(MenuScene, RowAlwaysLeavesSomeoneInFront) {
  struct Case {
    const char* name;
    std::vector<const char*> keys;
    int alexRow, beaRow;
  };
  // From Item, Up four times reaches Row; the party's cursor starts on Alex.
  const Case cases[] = {
      {"two in front: the chosen one goes back", {"Up", "Up", "Up", "Up", "Decision", "Decision"}, 1, 0},
      {"the last one in front stays",
       {"Up", "Up", "Up", "Up", "Decision", "Decision", "Decision", "Down", "Decision"}, 1, 0},
      {"one behind comes to the front",
       {"Up", "Up", "Up", "Up", "Decision", "Decision", "Decision", "Decision"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(c.keys);
    ASSERT_EQ(play.error, "");
    EXPECT_EQ(Menu().State(), TKesMenuScene::stMain);
    EXPECT_EQ(Menu().InputIndex(), cRow);
    EXPECT_EQ(Hero(kAlex).Row, c.alexRow);
    EXPECT_EQ(Hero(kBea).Row, c.beaRow);
  }
}

TEST_F(MenuScene, WaitFlipsInPlaceAndQuitAsksFirst) {
  // Wait, then Quit answered "No": back on the commands with the wait mode on.
  Run({"Up", "Up", "Decision", "Down", "Decision", "Down", "Decision"});
  ASSERT_EQ(play.error, "");
  EXPECT_TRUE(Kes().system->BattleWaitOption);
  EXPECT_TRUE(CommandShows(cWait, "Wait:on", 0));
  EXPECT_EQ(Menu().State(), TKesMenuScene::stMain);
  EXPECT_EQ(Menu().InputIndex(), cQuit);

  // "Yes" leaves slowly for the title.
  Run({"Up", "Decision", "Decision"}, 120);
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Scene(), sceneTitle);
}

TEST_F(MenuScene, ItemsAndSkillsHealTheChosenMemberAndArePaidFor) {
  Run({// a potion for Bea, then back to the commands
       "Decision", "Decision", "Down", "Decision", "Cancel", "Cancel",
       // Bea heals Alex
       "Down", "Decision", "Down", "Decision", "Decision", "Decision"});
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Hero(kBea).Hp, 80);
  EXPECT_EQ(Kes().partyInfo->ItemCount(kPotion), 2);
  EXPECT_EQ(Hero(kAlex).Hp, 80);
  EXPECT_EQ(Hero(kBea).Sp, 34);
  EXPECT_TRUE(Heard("Gulp"));
  EXPECT_EQ(Menu().State(), TKesMenuScene::stSkillTarget);
  const auto dump = nlohmann::json::parse(kes::StateDumpJson({}));
  EXPECT_EQ(dump["menu"], nlohmann::json({{"screen", 4}, {"index", 0}}));

  // Without enough SP the spell buzzes already in the list.
  opening = [](TScriptBuilder& s) { s.Line(10470, {}, {1, kBea, 1, 0, 36, 0}); };
  Run({"Down", "Decision", "Down", "Decision", "Decision"});
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Menu().State(), TKesMenuScene::stSkills);
  EXPECT_TRUE(Heard("Buzz"));
  EXPECT_EQ(Hero(kBea).Sp, 4);
}

TEST_F(MenuScene, ABookTeachesOnceAndIsGone) {
  Run({"Decision", "Right", "Decision", "Decision", "Decision"});
  ASSERT_EQ(play.error, "");
  EXPECT_TRUE(Hero(kAlex).HasSkill(kWard));
  EXPECT_EQ(Kes().partyInfo->ItemCount(kTome), 0);
  EXPECT_TRUE(Heard("Buzz"));
  EXPECT_EQ(Menu().State(), TKesMenuScene::stItemTarget);
}

TEST_F(MenuScene, SwitchItemsAndTeleportSkillsLeaveForTheMap) {
  // The lever: its switch on, one used, the menu closed.
  Run({"Decision", "Down", "Decision"});
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Scene(), sceneField);
  EXPECT_TRUE(Kes().system->GetSwitch(4));
  EXPECT_EQ(Kes().partyInfo->ItemCount(kLever), 0);

  // Bea's return to the one destination: the party on map 2, Bea 5 SP poorer.
  Run({"Down", "Decision", "Down", "Decision", "Right", "Decision", "Decision"}, 120);
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Scene(), sceneField);
  EXPECT_EQ(Kes().hero->MapId, 2);
  EXPECT_EQ(Kes().hero->X, 5);
  EXPECT_EQ(Kes().hero->Y, 6);
  EXPECT_EQ(Hero(kBea).Sp, 35);
}

// The menu's work saved in slot 3, the game reset to the title and slot 3 loaded: the party comes
// back as it was saved.
TEST_F(MenuScene, ASaveFromTheMenuLoadsBackTheSameParty) {
  const auto party = [] {
    auto dump = nlohmann::json::parse(kes::StateDumpJson({}));
    return nlohmann::json{{"party", dump["party"]}, {"gold", dump["gold"]}, {"items", dump["items"]},
                          {"actors", dump["actors"]}};
  };
  // A potion for Bea, the order turned round, then Save into slot 3 (two below slot 1).
  const std::vector<const char*> work = {
      "Decision", "Decision", "Down", "Decision", "Cancel", "Cancel", "Up", "Up", "Up", "Decision", "Down",
      "Decision", "Up", "Decision", "Decision", "Up", "Up", "Up", "Decision", "Down", "Down", "Decision"};
  Run(work);
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Scene(), sceneMenu);
  EXPECT_TRUE(fs::exists(folder / "Save03.lsd"));
  EXPECT_EQ(Kes().partyInfo->Members(), (std::vector<int32_t>{kBea, kAlex}));
  const nlohmann::json saved = party();

  // The same work again, then F12, Continue on the fresh title, and the load screen's latest save.
  std::vector<const char*> keys = work;
  for (const char* key : {"F12", "Wait", "Wait", "Down", "Decision", "Wait", "Decision"}) keys.push_back(key);
  Run(keys, 200);
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Scene(), sceneField);
  EXPECT_EQ(party(), saved);
}

// The target window's cost line: what the hero pays for a fixed cost (halving included, rounded as
// the spell takes it), and the points a percentage cost takes now, without a percent sign.
TEST_F(MenuScene, TheTargetWindowShowsWhatTheSpellCosts) {
  struct Case {
    const char* name;
    std::function<void(TKesDatabase&)> tweak;
    int x;
    const char* text;
  };
  const auto halving = [](TKesDatabase& db) {
    TKesItemItem& charm = db.Items.GetOrCreate(9);
    charm.Name = "Charm", charm.Type = TKesItemItem::Accessory, charm.HalvesSpCost = true;
    db.Actors.ById(kBea).Equipment[4] = 9;
    db.Skills.ById(kHeal).SpCost = 7;
  };
  const auto percent = [](int32_t p) {
    return [p](TKesDatabase& db) { db.Skills.ById(kHeal).SpPercentFlag = 1, db.Skills.ById(kHeal).SpPercent = p; };
  };
  const Case cases[] = {
      {"fixed", nullptr, 110, "  6"},
      {"fixed and halved: rounded up", halving, 110, "  4"},
      {"100 percent of 40", percent(100), 104, " 40"},
      {"50 percent of 40", percent(50), 110, "20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tweak = c.tweak;
    Run({"Down", "Decision", "Down", "Decision", "Decision"});
    ASSERT_EQ(play.error, "");
    ASSERT_EQ(Menu().State(), TKesMenuScene::stSkillTarget);
    EXPECT_TRUE(menu_test::ShowsText(Menu().TargetWindow().AmountWindow(), Kes().system->Graphic(), c.x, 8, c.text, 0));
  }
}

// An empty bag and a hero without skills: the lists are there, and choosing in them only buzzes.
TEST_F(MenuScene, EmptyListsOnlyBuzz) {
  opening = [](TScriptBuilder& s) {
    for (int32_t item : {kPotion, kTome, kLever}) s.Line(10320, {}, {1, 0, item, 0, 9});
  };
  Run({"Decision", "Decision"});
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Menu().State(), TKesMenuScene::stItems);
  EXPECT_TRUE(Heard("Buzz"));

  Run({"Down", "Decision", "Decision", "Decision"});
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Menu().State(), TKesMenuScene::stSkills);
  EXPECT_TRUE(Heard("Buzz"));
}
