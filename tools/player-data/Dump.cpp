// player-data dump FILE: any data file as readable JSON.
#include <cstdio>

#include "Command.h"
#include "data/DataDump.h"
#include "data/DataFile.h"

namespace {

int Run(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: player-data dump FILE\n");
    return 2;
  }
  std::string json = DumpDataFile(ReadDataFile(args[0]), args[0]);
  std::fwrite(json.data(), 1, json.size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}

const PlayerDataCommand kDump("dump", "FILE   print a database, map tree or map file as JSON", Run);

}  // namespace
