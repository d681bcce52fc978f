// player-data dump FILE: any data file as readable JSON. A file that is not one says which file,
// what was expected of it and, when reading failed inside it, at which byte.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "Command.h"
#include "base/FileAccess.h"
#include "data/DataDump.h"
#include "data/DataError.h"

namespace {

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
    default: return "data file";
  }
}

// What the file's name promises; any of the kinds when it promises none of them.
std::string Expected(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == ".ldb") return "a database";
  if (ext == ".lmt") return "a map tree";
  if (ext == ".lmu") return "a map";
  return "a database, map tree or map";
}

std::string CannotRead(const base::FileContents& file) {
  switch (file.failure) {
    case base::ReadFailure::NotRegular: return file.error == EISDIR ? "it is a folder" : "it is not a regular file";
    case base::ReadFailure::Read: return "read error";
    default: return std::strerror(file.error);
  }
}

int Run(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: player-data dump FILE\n");
    return 2;
  }
  const std::string& path = args[0];
  const std::string name = QuotedName(path);
  const base::FileContents file = base::ReadWholeFile(path);
  if (!file) throw std::runtime_error(name + ": cannot read: " + CannotRead(file));
  if (LowerExtension(path) == ".lsd")
    throw std::runtime_error(name + ": a save, which dump does not read (it reads a database, map tree or map)");
  const DataFileKind kind = IdentifyDataFile(file.bytes, path);
  if (kind == DataFileKind::Unknown)
    throw std::runtime_error(name + ": expected " + Expected(path) + ", but it has no data-file header");
  std::string json;
  try {
    json = DumpDataFile(file.bytes, path);
  } catch (const EKesReadError& e) {
    std::string message = name + ": reading the " + KindName(kind) + ": " + e.what();
    const auto begin = reinterpret_cast<std::uintptr_t>(file.bytes.data());
    if (e.Address() != 0 && e.Address() >= begin && e.Address() <= begin + file.bytes.size())
      message += " at byte " + std::to_string(e.Address() - begin) + " of " + std::to_string(file.bytes.size());
    throw std::runtime_error(message);
  } catch (const std::exception& e) {
    throw std::runtime_error(name + ": reading the " + KindName(kind) + ": " + e.what());
  }
  std::fwrite(json.data(), 1, json.size(), stdout);
  std::fputc('\n', stdout);
  return 0;
}

const PlayerDataCommand kDump("dump", "FILE   print a database, map tree or map file as JSON", Run);

}  // namespace
