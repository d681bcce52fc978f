// player-data: looks into a game's files the way the runtime sees them.
#include <cstdio>
#include <cstring>
#include <exception>

#include "Command.h"

// The list is a local static, built on first use, because commands register from global
// constructors in several files whose order is not fixed.
std::vector<const PlayerDataCommand*>& PlayerDataCommands() {
  static std::vector<const PlayerDataCommand*> commands;
  return commands;
}

// Stores the object's address, so a command must live as long as the list is used.
PlayerDataCommand::PlayerDataCommand(const char* n, const char* u, Run r) : name(n), usage(u), run(r) {
  PlayerDataCommands().push_back(this);
}

static int Usage(FILE* out) {
  std::fprintf(out, "usage:\n");
  for (const PlayerDataCommand* c : PlayerDataCommands()) std::fprintf(out, "  player-data %s %s\n", c->name, c->usage);
  // Help that was asked for exits 0; usage shown because of an error exits 2.
  return out == stdout ? 0 : 2;
}

int main(int argc, char** argv) {
  if (argc < 2) return Usage(stderr);
  if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) return Usage(stdout);
  for (const PlayerDataCommand* c : PlayerDataCommands()) {
    if (std::strcmp(c->name, argv[1]) != 0) continue;
    try {
      // With no arguments after the command name the range is empty, and the command gets an empty
      // vector.
      return c->run(std::vector<std::string>(argv + 2, argv + argc));
    } catch (const UsageError& e) {
      std::fprintf(stderr, "player-data %s: %s\n", c->name, Printable(e.what()).c_str());
      return 2;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "player-data %s: %s\n", c->name, Printable(e.what()).c_str());
      return 1;
    }
  }
  std::fprintf(stderr, "player-data: unknown command %s\n", QuotedName(argv[1]).c_str());
  return Usage(stderr);
}
