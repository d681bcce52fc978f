// e2e-games NAME FOLDER: writes the game folder of an end-to-end case with the project's own data
// writers. Each case names its recipe in case.cmake (set(GAME NAME)).
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "data/GameBuilder.h"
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

const std::map<std::string, std::function<void(const std::filesystem::path&)>> kRecipes = {
    {"minimal", Minimal},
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
