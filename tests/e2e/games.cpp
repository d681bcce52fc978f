// e2e-games NAME FOLDER: writes the game folder of an end-to-end case with the project's own data
// writers. Each case names its recipe in case.cmake (set(GAME NAME)).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "data/GameBuilder.h"
#include "data/LD_Database.h"
#include "gfx/CobaltImage.h"
#include "make-demo/DemoGame.h"

namespace {

void WriteIni(const std::filesystem::path& folder, bool fullPackage) {
  std::ofstream ini(folder / "Velmar.ini", std::ios::binary);
  ini << "[Velmar]\r\n" << (fullPackage ? "FullPackageFlag=1\r\n" : "") << "GameTitle=End to End\r\n";
}

// The actor's character set: a blank sheet of the size the sprites are cut from.
void WriteHeroSprites(const std::filesystem::path& folder) {
  TCobaltBitmap sprites;
  sprites.SetFormat(8, 288, 256);
  std::filesystem::create_directories(folder / "CharSet");
  cobalt_image::WriteFileBytes((folder / "CharSet" / "Hero1.png").string(), cobalt_image::WritePng(sprites));
}

// One actor, one small map, a start position: enough for every scene to come up.
void Minimal(const std::filesystem::path& folder) {
  TGameBuilder game;
  game.AddActor("Aldo", "Hero1");
  game.AddMap(1, "Field", 20, 15);
  game.SetStart(1, 10, 7);
  game.WriteTo(folder);
  WriteHeroSprites(folder);
  WriteIni(folder, true);
}


// A picture for the effects case: an eight-pointed star in two golds on index 0, drawn from its
// own formula so the rotation and the wave have corners to show.
void WriteStarPicture(const std::filesystem::path& folder) {
  TCobaltBitmap star;
  star.SetFormat(8, 48, 48);
  star.palette[1] = {250, 220, 90, 0};
  star.palette[2] = {180, 110, 30, 0};
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const double dx = x - 23.5, dy = y - 23.5;
      const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
      const double edge = 12 + 10 * std::pow(std::abs(std::cos(2 * a)), 3);
      star.Row(y)[x] = r > edge ? 0 : r > edge - 3 ? 2 : 1;
    }
  std::filesystem::create_directories(folder / "Picture");
  cobalt_image::WriteFileBytes((folder / "Picture" / "Star.png").string(), cobalt_image::WritePng(star));
}

// An animation sheet of five 96-pixel cells, a ring growing from cell to cell.
void WriteRingSheet(const std::filesystem::path& folder) {
  TCobaltBitmap sheet;
  sheet.SetFormat(8, 480, 96);
  sheet.palette[1] = {255, 255, 255, 0};
  sheet.palette[2] = {120, 200, 255, 0};
  for (int cell = 0; cell < 5; ++cell)
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) {
        const double r = std::hypot(x - 47.5, y - 47.5), radius = 8 + 9 * cell;
        const double d = std::abs(r - radius);
        sheet.Row(y)[96 * cell + x] = d < 2 ? 1 : d < 4 ? 2 : 0;
      }
  std::filesystem::create_directories(folder / "Battle");
  cobalt_image::WriteFileBytes((folder / "Battle" / "Ring.png").string(), cobalt_image::WritePng(sheet));
}

// The most frequent plain lower tile of the map (the grass of the village) and another one in use.
std::pair<int32_t, int32_t> TwoLowerTiles(const TKesMap& map) {
  std::map<int32_t, int> counts;
  for (int32_t y = 0; y < map.Height; ++y)
    for (int32_t x = 0; x < map.Width; ++x)
      if (const int32_t v = map.Lower.Tile(x, y); v >= 5000 && v < 5144) ++counts[v - 5000];
  int32_t most = -1, other = -1;
  for (const auto& [tile, n] : counts)
    if (most < 0 || n > counts[most]) most = tile;
  for (const auto& [tile, n] : counts)
    if (tile != most && (other < 0 || n > counts[other])) other = tile;
  return {most, other};
}

// Two heroes with readable curves (stat k at level L is 10 k + L), a sword only the second may
// hold, a potion, an item of no use in battle, and a test party naming the second hero first.
void BattleTestParty(const std::filesystem::path& folder) {
  TGameBuilder game;
  for (const char* name : {"Aldo", "Bren"}) {
    TKesPlayerItem& actor = game.AddActor(name, "Hero1");
    for (int k = 0; k < 6; ++k)
      for (int level = 1; level <= 99; ++level) actor.SetStat(k, level, 10 * (k + 1) + level);
  }
  TKesDatabase& db = game.Database();
  TKesItemItem& sword = db.Items.GetOrCreate(1);
  sword.Name = "Sword";
  sword.Type = TKesItemItem::Weapon;
  sword.AttackBonus = 7;
  sword.ActorSetCount = 2;
  sword.ActorSet = {0, 1};
  TKesItemItem& potion = db.Items.GetOrCreate(2);
  potion.Name = "Potion";
  potion.Type = TKesItemItem::Medicine;
  db.Items.GetOrCreate(3).Name = "Pebble";
  for (const auto& [actor, level] : {std::pair{2, 5}, std::pair{1, 3}}) {
    TKesTestPlayerItem& entry = db.System.TestParty.GetOrCreate(static_cast<int32_t>(db.System.TestParty.Count()) + 1);
    entry.ActorId = actor;
    entry.Level = level;
    entry.Equip[0] = 1;
  }
  game.AddMap(1, "Field", 20, 15);
  game.SetStart(1, 10, 7);
  game.WriteTo(folder);
  WriteHeroSprites(folder);
  WriteIni(folder, true);
}

const std::map<std::string, std::function<void(const std::filesystem::path&)>> kRecipes = {
    {"minimal", Minimal},
    {"battle-test-party", BattleTestParty},
    {"no-package", [](const std::filesystem::path& folder) {
       std::filesystem::create_directories(folder);
       WriteIni(folder, false);
     }},
    // The bundled demo, pictures and all: the village by the sea.
    {"demo", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo with one more villager pacing three cells east and back along its own route.
    {"demo-walker", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesEventPageItem& page = game.AddEvent(game.Map(1), 10, 12, "Walker").Pages[0];
       page.CharacterName = demo_game::kPeopleSet;
       page.CharacterIndex = 3;
       page.MoveType = 6;
       page.MoveFrequency = 8;
       page.MoveSpeed = 3;
       // Through, so the walk does not depend on what the village puts in its way.
       for (int32_t code : {36, 1, 1, 1, 3, 3, 3}) page.MoveRoute.Append(TKesMoveRouteItem(code));
       page.MoveRoute.Encode();
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo with a villager beside the start who asks a question: the first answer turns switch
    // 1 on, which gives her a second page with other words; the second answer sets variable 1.
    {"demo-talk", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesEventItem& villager = game.AddEvent(game.Map(1), 21, 17, "Asker");
       villager.Pages.SetCount(2);
       for (int32_t id : {1, 2}) {
         TKesEventPageItem& page = villager.Pages.ById(id);
         page.CharacterName = demo_game::kPeopleSet;
         page.CharacterIndex = id == 1 ? 4 : 5;
         page.Layer = 1;
       }
       TScriptBuilder(villager.Pages.ById(1).Script)
           .Face(demo_game::kFaceSet, 3)
           .Message("Is the sea calm today?")
           .Choices(2)
           .Case(0, "Calm")
           .Switch(1, true)
           .Case(1, "Rough")
           .Variable(1, TScriptBuilder::Set, 2)
           .EndChoices();
       villager.Pages.ById(2).Condition.Flags = TKesEventCondition::SwitchA;
       villager.Pages.ById(2).Condition.SwitchAId = 1;
       TScriptBuilder(villager.Pages.ById(2).Script).Message("Good. The boats go out.");
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo with the showcase as map 2 and an opening script in the village that erases the
    // screen in blinds, teleports the party to the showcase facing left, memorizes the place in
    // variables 2-4 and shows the screen again by the teleport-show transition, made a vertical
    // split.
    {"demo-teleport", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       demo_game::AddShowcase(game, 2);
       TScriptBuilder(game.AddEvent(game.Map(1), 1, 3, "Portal").Pages[0].Script)
           .Wait(5)
           .Line(11010, {}, {4})
           .Line(10810, {}, {2, 11, 7, 4})
           .Line(10820, {}, {2, 3, 4})
           .Line(10690, {}, {1, 13})
           .Line(11020, {}, {-1})
           .Variable(1, TScriptBuilder::Set, 1);
       game.Map(1).Events[game.Map(1).Events.Count() - 1].Pages[0].Trigger = 3;
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo with a third hero, a spear and a class: an opening script takes the hero into the
    // party and names it in a message, makes it a lancer (a class change takes off what the hero
    // wears, so it comes first), gives two spears and equips one, then gives experience past two
    // levels with the level-up line shown.
    {"demo-party", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesDatabase& db = game.Database();
       db.Vocabulary.Set(TKesVocabulary::Level, "Level");
       db.Vocabulary.Set(TKesVocabulary::LevelUp, "reached!");
       db.Vocabulary.Set(TKesVocabulary::SkillLearned, " learned.");
       TKesPlayerItem& corin = game.AddActor("Corin", demo_game::kHeroSet, 2);
       corin.Title = "Drifter";
       TKesJobItem& lancer = db.Classes.GetOrCreate(1);
       lancer.Name = "Lancer";
       for (int level = 1; level <= 99; ++level) {
         const int32_t curves[6] = {40 + 12 * level, 5 + 2 * level, 9 + 3 * level, 8 + 2 * level, 6 + level, 7 + 2 * level};
         for (int k = 0; k < 6; ++k) {
           corin.SetStat(k, level, curves[k]);
           lancer.SetStat(k, level, curves[k] + (k == 2 ? 5 : 0));
         }
       }
       db.Skills.GetOrCreate(1).Name = "Thrust";
       auto& entry = static_cast<TKesPlayerLearningItem&>(lancer.Learning.AppendItem());
       entry.Level = 1, entry.SkillId = 1;
       TKesItemItem& spear = db.Items.GetOrCreate(1);
       spear.Name = "Spear";
       spear.Type = TKesItemItem::Weapon;
       spear.AttackBonus = 12;
       TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 3, "Opening");
       opening.Pages[0].Trigger = 3;
       TScriptBuilder(opening.Pages[0].Script)
           .Line(10330, {}, {0, 0, 3})
           .Message("\\N[3] joins the party.")
           .Line(1008, {}, {1, 3, 1, 0, 2, 0, 0})
           .Line(10320, {}, {0, 0, 1, 0, 2})
           .Line(10450, {}, {1, 3, 0, 0, 1})
           .Line(10410, {}, {1, 3, 0, 0, 1600, 1})
           .EraseEvent();
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo's party with readable curves (Aldo: 100 HP and 25 SP at level 1, attack 12; Brina the
    // same), three potions healing 40, a sword for Aldo beside his dagger, Brina's healing spell
    // (power 30, 6 SP), and an opening that wounds both (Aldo -50, Brina -70) and pays 500 gold.
    {"demo-menu", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesDatabase& db = game.Database();
       for (int32_t id : {1, 2}) {
         TKesPlayerItem& hero = db.Actors.GetOrCreate(id);
         for (int level = 1; level <= 99; ++level) {
           const int32_t curves[6] = {90 + 10 * level, 20 + 5 * level, 10 + 2 * level, 8 + 2 * level, 6 + 2 * level, 9 + level};
           for (int k = 0; k < 6; ++k) hero.SetStat(k, level, curves[k]);
         }
       }
       TKesItemItem& potion = db.Items.GetOrCreate(1);
       potion.Name = "Potion";
       potion.Description = "Heals 40 HP.";
       potion.Type = TKesItemItem::Medicine;
       potion.HpAmount = 40;
       TKesItemItem& sword = db.Items.GetOrCreate(2);
       sword.Name = "Sword";
       sword.Type = TKesItemItem::Weapon;
       sword.AttackBonus = 12;
       TKesItemItem& dagger = db.Items.GetOrCreate(3);
       dagger.Name = "Dagger";
       dagger.Type = TKesItemItem::Weapon;
       dagger.AttackBonus = 3;
       db.Actors.GetOrCreate(1).Equipment[0] = 3;
       TKesSkillItem& heal = db.Skills.GetOrCreate(1);
       heal.Name = "Heal";
       heal.Scope = 3;
       heal.AffectsHp = true;
       heal.Power = 30;
       heal.Variance = 0;
       heal.MagicalRate = 0;
       heal.SpCost = 6;
       auto& lesson = static_cast<TKesPlayerLearningItem&>(db.Actors.GetOrCreate(2).Learning.AppendItem());
       lesson.Level = 1, lesson.SkillId = 1;
       TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 3, "Opening");
       opening.Pages[0].Trigger = 3;
       TScriptBuilder(opening.Pages[0].Script)
           .Line(10310, {}, {0, 0, 500})
           .Line(10320, {}, {0, 0, 1, 0, 3})
           .Line(10320, {}, {0, 0, 2, 0, 1})
           .Line(10460, {}, {1, 1, 1, 0, 50, 0})
           .Line(10460, {}, {1, 2, 1, 0, 70, 0})
           .EraseEvent();
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo, whose opening asks for the first hero's name from an empty line.
    {"demo-name", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 3, "Opening");
       opening.Pages[0].Trigger = 3;
       TScriptBuilder(opening.Pages[0].Script).Line(10740, {}, {1, 0, 0}).EraseEvent();
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo with a shop in its opening: potions at 20 and an elixir at 500 for a party of 100
    // gold; trading turns switch 1 on, leaving without a trade switch 2.
    {"demo-shop", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesDatabase& db = game.Database();
       const std::pair<int, const char*> words[] = {
           {TKesVocabulary::Possessed, "Owned"}, {TKesVocabulary::Equipped, "Worn"}, {TKesVocabulary::Currency, "G"}};
       for (const auto& [id, text] : words) db.Vocabulary.Set(id, text);
       const char* shopTexts[] = {"Welcome!", "Anything else?", "Buy", "Sell", "Leave", "What will you buy?",
                                  "How many?", "Thank you!", "What will you sell?", "How many?", "A fine deal."};
       for (int i = 0; i < 11; ++i) db.Vocabulary.SetShop(0, static_cast<TKesVocabulary::ShopText>(i), shopTexts[i]);
       TKesItemItem& potion = db.Items.GetOrCreate(1);
       potion.Name = "Potion", potion.Description = "Heals 40 HP.", potion.Type = TKesItemItem::Medicine, potion.Price = 20;
       TKesItemItem& elixir = db.Items.GetOrCreate(2);
       elixir.Name = "Elixir", elixir.Description = "Heals all.", elixir.Type = TKesItemItem::Medicine, elixir.Price = 500;
       TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 3, "Opening");
       opening.Pages[0].Trigger = 3;
       TScriptBuilder(opening.Pages[0].Script)
           .Line(10310, {}, {0, 0, 100})
           .Line(10720, {}, {0, 0, 0, 0, 1, 2})
           .Line(20720).Indent(1).Switch(1, true).Indent(-1)
           .Line(20721).Indent(1).Switch(2, true).Indent(-1)
           .EraseEvent();
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo village with an inn in the opening script: the party, hurt, is asked to stay for 30
    // gold of its 100.
    {"demo-inn", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesVocabulary& words = game.Database().Vocabulary;
       words.Set(TKesVocabulary::Currency, "G");
       const char* innTexts[] = {"A bed is", " a night.", "Will you rest?", "Stay", "Leave"};
       for (int i = 0; i < 5; ++i) words.SetInn(0, static_cast<TKesVocabulary::InnText>(i), innTexts[i]);
       TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 3, "Opening");
       opening.Pages[0].Trigger = 3;
       TScriptBuilder(opening.Pages[0].Script)
           .Line(10310, {}, {0, 0, 100})
           .Line(10430, {}, {0, 0, 0, 0, 0, 50})
           .Line(10430, {}, {0, 0, 0, 1, 0, 20})
           .Line(10730, {}, {0, 30})
           .Line(20730).Indent(1).Switch(1, true).Indent(-1)
           .Line(20731).Indent(1).Switch(2, true).Indent(-1)
           .EraseEvent();
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // A game whose opening script calls a common event that calls itself without end.
    {"endless-call", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesCommonEventItem& again = game.Database().CommonEvents.GetOrCreate(1);
       again.Name = "Again";
       again.Trigger = TKesCommonEventItem::CallOnly;
       TScriptBuilder(again.Script).Variable(1, TScriptBuilder::Add, 1).CallCommonEvent(1);
       TKesCommonEventItem& opening = game.Database().CommonEvents.GetOrCreate(2);
       opening.Name = "Opening";
       opening.Trigger = TKesCommonEventItem::AutoStart;
       TScriptBuilder(opening.Script).CallCommonEvent(1);
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo village as scripts dress it: an evening tint coming on over a second, strong rain, a
    // turning star and a waving one (picture 2 moves with the map), the grass turned into another
    // tile, and a ring animation on the hero, then a flash and a shake.
    {"demo-effects", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesAnimationItem& ring = game.Database().Animations.GetOrCreate(1);
       ring.Name = "Ring";
       ring.GraphicName = "Ring";
       ring.Position = 1;
       ring.Frames.SetCount(5);
       for (int f = 0; f < 5; ++f) {
         TKesAnimationCellItem& cell = ring.Frames[f].Cells.Append();
         cell.Cell = f;
         cell.Transparency = 10 * f;
       }
       TKesAnimationTimingItem& timing = ring.Timings.Append();
       timing.Frame = 2, timing.FlashScope = 2, timing.FlashStrength = 20;
       timing.FlashRed = 31, timing.FlashGreen = 31, timing.FlashBlue = 0;
       timing.Sound.Name = "(OFF)";
       const auto [grass, other] = TwoLowerTiles(game.Map(1));
       TKesEventItem& director = game.AddEvent(game.Map(1), 1, 3, "Director");
       director.Pages[0].Trigger = 3;
       TScriptBuilder(director.Pages[0].Script)
           .Line(11030, {}, {70, 60, 120, 80, 10, 0})
           .Line(11070, {}, {1, 2})
           .Line(11110, "Star", {1, 0, 70, 60, 0, 100, 0, 1, 100, 100, 100, 100, 1, 5})
           .Line(11110, "Star", {2, 0, 250, 70, 1, 150, 20, 1, 100, 100, 100, 100, 2, 6})
           .Line(11750, {}, {0, grass, other})
           .Wait(20)
           .Line(11210, {}, {1, 10001, 1, 0})
           .Line(11040, {}, {31, 0, 0, 31, 10, 0, 0})
           .Line(11050, {}, {6, 6, 10, 1})
           .Variable(1, TScriptBuilder::Set, 1)
           .EraseEvent();
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteStarPicture(folder);
       WriteRingSheet(folder);
       WriteIni(folder, true);
     }},
    // The smallest game with a file in slot 1 that is no save at all.
    {"foreign-save", [](const std::filesystem::path& folder) {
       Minimal(folder);
       std::ofstream(folder / "Save01.lsd", std::ios::binary) << "\x0bNotASaveAtAll";
     }},
    // Everything but the party's start position.
    {"no-start", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       game.AddActor("Aldo", "Hero1");
       game.AddMap(1, "Field", 20, 15);
       game.WriteTo(folder);
       WriteIni(folder, true);
     }},
    {"no-database", [](const std::filesystem::path& folder) {
       Minimal(folder);
       std::filesystem::remove(folder / "Velmar.ldb");
     }},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !kRecipes.count(argv[1])) {
    std::fprintf(stderr, "usage: e2e-games NAME FOLDER (names:");
    for (const auto& [name, _] : kRecipes) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, ")\n");
    return 2;
  }
  try {
    kRecipes.at(argv[1])(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "e2e-games: %s\n", e.what());
    return 1;
  }
  return 0;
}
