#pragma once
// Whole-file input and output shared by the data files.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "data/ChunkStream.h"

// The file's bytes; a file that cannot be opened raises EKesReadError.
std::vector<uint8_t> ReadDataFile(const std::filesystem::path& path);
// Writes beside the target and renames, so a failed write never leaves half a file.
void WriteDataFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// Reads the header string and raises the bad-header error unless it is exactly `header`.
void CheckHeader(TChunkReader& r, std::string_view header);

// The header string of a save file.
inline constexpr const char* kSaveFileHeader = "KesSaveData";
