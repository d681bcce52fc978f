// make-demo FOLDER: writes the bundled demo game (data files, pictures, music and sounds) with the
// project's own writers. make-demo --readme-map FOLDER: writes a small game whose one map shows
// every kind of tile in a single screen; `player --game FOLDER --view-map 1` shows it.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string_view>

#include "DemoGame.h"

int main(int argc, char** argv) {
  const bool readme = argc == 3 && std::string_view(argv[1]) == "--readme-map";
  if (argc != 2 && !readme) {
    std::fprintf(stderr, "usage: make-demo FOLDER\n       make-demo --readme-map FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[argc - 1];
  try {
    if (!readme) {
      demo_game::WriteFullDemo(folder);
      return 0;
    }
    TGameBuilder game;
    demo_game::BuildShowcaseGame(game);
    game.WriteTo(folder);
    demo_game::WritePictures(folder);
    {
      std::ofstream ini(folder / "Velmar.ini", std::ios::binary);
      ini << "[Velmar]\r\nFullPackageFlag=1\r\nGameTitle=Showcase\r\n";
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-demo: %s\n", e.what());
    return 1;
  }
  return 0;
}
