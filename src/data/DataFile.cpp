#include "data/DataFile.h"

#include <fstream>

#include "base/FileAccess.h"
#include "data/DataError.h"

std::vector<uint8_t> ReadDataFile(const std::filesystem::path& path) {
  base::FileContents file = base::ReadWholeFile(path.string());
  if (file.failure == base::ReadFailure::Read) throw EKesReadError(kes_message::kStreamRead);
  if (!file) throw EKesReadError("Cannot open file \"" + path.string() + "\".");
  return std::move(file.bytes);
}

void WriteDataFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  auto temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw EKesReadError("Cannot create file \"" + path.string() + "\".");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw EKesReadError("Cannot write file \"" + path.string() + "\".");
  }
  std::filesystem::rename(temp, path);
}

void CheckHeader(TChunkReader& r, std::string_view header) {
  if (r.ReadString() != header) throw EKesReadError(kes_message::kBadHeader);
}
