#pragma once
// The sub-commands of player-data. Each lives in a file of its own and registers itself with a
// static PlayerDataCommand object, so adding a command never touches another command's file.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct PlayerDataCommand {
  using Run = int (*)(const std::vector<std::string>& args);  // args after the command name
  PlayerDataCommand(const char* name, const char* usage, Run run);
  const char* name;
  const char* usage;
  Run run;
};

std::vector<const PlayerDataCommand*>& PlayerDataCommands();

// A command line the command cannot run: reported on one line with exit code 2, like the usage.
// Any other exception is a failure of the run: one line, exit code 1.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Text bound for a terminal: control bytes and bytes that are not UTF-8 become \xNN, so a hostile
// file name or file content can neither steer the terminal nor break a message over lines.
std::string Printable(std::string_view text);
// A file name as messages show it: printable, in double quotes, with `"` and `\` escaped.
std::string QuotedName(std::string_view name);
