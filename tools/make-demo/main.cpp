// make-demo FOLDER: writes the data files of the bundled demo game with the project's own writers.
#include <cstdio>
#include <exception>

#include "data/GameBuilder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-demo FOLDER\n");
    return 2;
  }
  try {
    TGameBuilder game;
    auto& db = game.Database();
    game.AddActor("Aldo", "Hero1", 0).Title = "Wanderer";
    game.AddActor("Brina", "Hero1", 1).Title = "Scholar";
    db.System.SetInitialParty({1, 2});
    db.System.SetMenuCommands({1, 2, 3, 4, 5});
    db.Switches.SetCount(10);
    db.Variables.SetCount(10);
    db.Vocabulary.Set(TKesVocabulary::NewGame, "New Game");
    db.Vocabulary.Set(TKesVocabulary::Continue, "Continue");
    db.Vocabulary.Set(TKesVocabulary::Shutdown, "Quit");

    TKesMap& village = game.AddMap(1, "Velmar Village", 20, 15);
    for (int y = 0; y < village.Height; ++y)
      for (int x = 0; x < village.Width; ++x) village.Lower.SetTile(x, y, 5000);
    struct Person { int x, y; const char* name; const char* text; } people[] = {
        {5, 4, "Elder", "Welcome to Velmar.\nRest a while, traveller."},
        {12, 6, "Guard", "The road north is closed."},
        {9, 11, "Child", "Have you seen my cat?"},
    };
    for (const auto& p : people) {
      auto& page = game.AddEvent(village, p.x, p.y, p.name).Pages[0];
      page.CharacterName = "People1";
      TScriptBuilder(page.Script).Message(p.text);
    }
    game.SetStart(1, 10, 7);
    game.WriteTo(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
