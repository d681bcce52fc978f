#include "data/DataFile.h"

#include <fstream>

#include "base/AtomicFile.h"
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
  const base::AtomicWriteResult result = base::WriteFileAtomically(path, bytes);
  switch (result.stage) {
    case base::AtomicWriteStage::Done: return;
    case base::AtomicWriteStage::Create: throw EKesReadError("Cannot create file \"" + path.string() + "\".");
    case base::AtomicWriteStage::Write: throw EKesReadError("Cannot write file \"" + path.string() + "\".");
    case base::AtomicWriteStage::Rename:
      throw std::filesystem::filesystem_error("cannot rename", path,
                                              std::error_code(result.error, std::system_category()));
  }
}

void CheckHeader(TChunkReader& r, std::string_view header) {
  if (r.ReadString() != header) throw EKesReadError(kes_message::kBadHeader);
}
