#include "data/DataFile.h"

#include <fstream>

#include "data/DataError.h"

std::vector<uint8_t> ReadDataFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw EKesReadError("Cannot open file \"" + path.string() + "\".");
  std::streamoff size = in.tellg();
  std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    throw EKesReadError(kes_message::kStreamRead);
  return bytes;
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
