#pragma once
// Readable JSON of a database, map tree or map file (the player-data dump command).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {
class TextCodec;
}

class TCatalog;
class TCatalogBaseItem;

enum class DataFileKind { Unknown, Database, MapTree, Map, Save };

// A section of a save file and the object that describes its chunks (a list or an object). The
// save's objects live above this layer, so whoever dumps a save hands them in.
struct TDumpSection {
  int id;
  const char* name;
  TCatalog* list;
  TCatalogBaseItem* object;
};

// What a data file is by its header; `fileName` tells a map tree (".lmt") from a map, which
// carry the same header. Unknown when the header is neither or cannot be read.
DataFileKind IdentifyDataFile(std::span<const uint8_t> bytes, std::string_view fileName);

// `fileName` tells a map tree from a map (both carry the same header). Game text is decoded to
// UTF-8 through `codec`; without one, and in a text it cannot decode, bytes beyond ASCII are shown
// as \xNN. Raises the data-file errors on bad input.
// A save's sections are shown through `saveSections` (any section it lacks as bytes).
std::string DumpDataFile(std::span<const uint8_t> bytes, std::string_view fileName,
                         const platform::TextCodec* codec = nullptr, std::span<const TDumpSection> saveSections = {});

// The code page the file's own texts suggest, for a file with no database to guess from.
std::string GuessDataFileCodePage(std::span<const uint8_t> bytes, std::string_view fileName,
                                  std::span<const TDumpSection> saveSections = {});
