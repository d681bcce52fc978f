#pragma once
// Readable JSON of a database, map tree or map file (the player-data dump command).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum class DataFileKind { Unknown, Database, MapTree, Map };

// What a data file is by its header; `fileName` tells a map tree (".lmt") from a map, which
// carry the same header. Unknown when the header is neither or cannot be read.
DataFileKind IdentifyDataFile(std::span<const uint8_t> bytes, std::string_view fileName);

// `fileName` tells a map tree from a map (both carry the same header). Raises the data-file
// errors on bad input.
std::string DumpDataFile(std::span<const uint8_t> bytes, std::string_view fileName);
