// Fuzzes the player-data dump, which reads any file a user points it at.
#include <cstdint>
#include <span>
#include <stdexcept>

#include "data/DataDump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The last byte picks how the file is named, since a map tree and a map share their header.
  if (size == 0) return 0;
  const char* name = data[size - 1] & 1 ? "Velmar.lmt" : "Map0001.lmu";
  try {
    DumpDataFile(std::span<const uint8_t>(data, size - 1), name);
  } catch (const std::runtime_error&) {
  }
  return 0;
}
