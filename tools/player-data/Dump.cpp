// player-data dump [--encoding NAME] FILE: any data file or save as readable JSON, its game text in UTF-8.
// A file that is not one says which file, what was expected of it and, when reading failed inside
// it, at which byte.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "Command.h"
#include "app/IniFile.h"
#include "base/FileAccess.h"
#include "data/CodePage.h"
#include "data/DataDump.h"
#include "data/DataError.h"
#include "data/DataFile.h"
#include "data/LD_Database.h"
#include "game/GameFiles.h"
#include "game/Startup.h"
#include "platform/TextCodec.h"
#include "world/LGD_SaveData.h"

namespace {

namespace fs = std::filesystem;

// The code page the player would take for the game the file belongs to: the option, else the
// ini's "Encoding", else a guess from the database's texts. A file with no database beside it (or
// a broken one) is guessed from its own texts.
std::string CodePageFor(const std::string& file, std::span<const uint8_t> bytes, const std::string& option,
                        std::span<const TDumpSection> saveSections) {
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
  return GuessDataFileCodePage(bytes, file, saveSections);
}

std::string LowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

const char* KindName(DataFileKind kind) {
  switch (kind) {
    case DataFileKind::Database: return "database";
    case DataFileKind::MapTree: return "map tree";
    case DataFileKind::Map: return "map";
    case DataFileKind::Save: return "save";
    default: return "data file";
  }
}

// What the file's name promises; any of the kinds when it promises none of them.
std::string Expected(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == ".ldb") return "a database";
  if (ext == ".lmt") return "a map tree";
  if (ext == ".lmu") return "a map";
  if (ext == ".lsd") return "a save";
  return "a database, map tree, map or save";
}

std::string CannotRead(const base::FileContents& file) {
  switch (file.failure) {
    case base::ReadFailure::NotRegular: return file.error == EISDIR ? "it is a folder" : "it is not a regular file";
    case base::ReadFailure::Read: return "read error";
    default: return std::strerror(file.error);
  }
}

// Rethrows the exception being handled as one line naming the file, its kind and, for a read
// error, the byte it failed at.
[[noreturn]] void ReadingFailed(const std::string& name, DataFileKind kind, const base::FileContents& contents) {
  try {
    throw;
  } catch (const EKesReadError& e) {
    std::string message = name + ": reading the " + KindName(kind) + ": " + e.what();
    const auto begin = reinterpret_cast<std::uintptr_t>(contents.bytes.data());
    if (e.Address() != 0 && e.Address() >= begin && e.Address() <= begin + contents.bytes.size())
      message += " at byte " + std::to_string(e.Address() - begin) + " of " + std::to_string(contents.bytes.size());
    throw std::runtime_error(message);
  } catch (const std::exception& e) {
    throw std::runtime_error(name + ": reading the " + KindName(kind) + ": " + e.what());
  }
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
  const std::string name = QuotedName(file);
  const base::FileContents contents = base::ReadWholeFile(file);
  if (!contents) throw std::runtime_error(name + ": cannot read: " + CannotRead(contents));
  const DataFileKind kind = IdentifyDataFile(contents.bytes, file);
  if (kind == DataFileKind::Unknown)
    throw std::runtime_error(name + ": expected " + Expected(file) + ", but it has no data-file header");
  // Guessing the code page reads the file's texts, so it fails where the dump would.
  // A save's chunks are described by the game-state objects themselves: fresh ones serve as the
  // descriptions.
  TKesgSaveData saveData;
  std::vector<TDumpSection> sections;
  for (const TKesgSaveData::Section& s : saveData.Sections()) sections.push_back({s.id, s.name, s.list, s.object});
  std::string codePage;
  try {
    codePage = CodePageFor(file, contents.bytes, encoding, sections);
  } catch (const std::exception&) {
    ReadingFailed(name, kind, contents);
  }
  const std::unique_ptr<platform::TextCodec> codec = platform::CreateTextCodec(codePage);
  std::string json;
  try {
    json = DumpDataFile(contents.bytes, file, codec.get(), sections);
  } catch (const std::exception&) {
    ReadingFailed(name, kind, contents);
  }
  std::fwrite(json.data(), 1, json.size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}

const PlayerDataCommand kDump("dump", "[--encoding NAME] FILE   print a database, map tree, map or save file as JSON", Run);

}  // namespace
