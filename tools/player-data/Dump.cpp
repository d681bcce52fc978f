// player-data dump [--encoding NAME] FILE: any data file as readable JSON, its game text in UTF-8.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "Command.h"
#include "app/IniFile.h"
#include "data/CodePage.h"
#include "data/DataDump.h"
#include "data/DataFile.h"
#include "data/LD_Database.h"
#include "game/GameFiles.h"
#include "game/Startup.h"
#include "platform/TextCodec.h"

namespace {

namespace fs = std::filesystem;

// The code page the player would take for the game the file belongs to: the option, else the
// ini's "Encoding", else a guess from the database's texts. A file with no database beside it (or
// a broken one) is guessed from its own texts.
std::string CodePageFor(const std::string& file, std::span<const uint8_t> bytes, const std::string& option) {
  if (!option.empty()) return NormaliseCodePageName(option);
  fs::path folder = fs::path(file).parent_path();
  if (folder.empty()) folder = ".";
  const std::string root = kes::WithTrailingSeparator(folder.string());
  const kes::TIniFile ini(kes::ResolveGamePath(root, kes::kIniFileName));
  const std::string encoding = ini.ReadString(kes::kIniSection, "Encoding", "");
  if (!encoding.empty()) return NormaliseCodePageName(encoding);
  if (const std::string database = kes::ResolveGamePath(root, kes::kDatabaseFileName); !database.empty()) {
    try {
      TKesDatabase db;
      db.LoadFromFile(database);
      return DetectCodePage(DatabaseTexts(db));
    } catch (const std::exception&) {
    }
  }
  return GuessDataFileCodePage(bytes, file);
}

int Run(const std::vector<std::string>& args) {
  std::string file, encoding;
  bool usage = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--encoding" && i + 1 < args.size()) encoding = args[++i];
    else if (args[i].rfind("--", 0) == 0 || !file.empty()) usage = true;
    else file = args[i];
  }
  if (usage || file.empty()) {
    std::fprintf(stderr, "usage: player-data dump [--encoding NAME] FILE\n");
    return 2;
  }
  const std::vector<uint8_t> bytes = ReadDataFile(file);
  const std::unique_ptr<platform::TextCodec> codec = platform::CreateTextCodec(CodePageFor(file, bytes, encoding));
  std::string json = DumpDataFile(bytes, file, codec.get());
  std::fwrite(json.data(), 1, json.size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}

const PlayerDataCommand kDump("dump", "[--encoding NAME] FILE   print a database, map tree or map file as JSON", Run);

}  // namespace
