#pragma once
// The sub-commands of player-data. Each lives in a file of its own and registers itself with a
// static PlayerDataCommand object, so adding a command never touches another command's file.

#include <string>
#include <vector>

struct PlayerDataCommand {
  using Run = int (*)(const std::vector<std::string>& args);  // args after the command name
  PlayerDataCommand(const char* name, const char* usage, Run run);
  const char* name;
  const char* usage;
  Run run;
};

std::vector<const PlayerDataCommand*>& PlayerDataCommands();
