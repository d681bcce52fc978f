/*
 * Moves whole data files between disk and memory and turns the base layer's result codes into
 * exceptions. CheckHeader works one level up, on a chunk reader, and consumes the header string so
 * that the reader stands at the data behind it.
 */
#include "data/DataFile.h"

#include <fstream>

#include "base/AtomicFile.h"
#include "base/FileAccess.h"
#include "data/DataError.h"

std::vector<uint8_t> ReadDataFile(const std::filesystem::path& path) {
  base::FileContents file = base::ReadWholeFile(path.string());
  // Tested before the general check, so a file that opened but failed while being read gets the
  // stream message instead of "Cannot open".
  if (file.failure == base::ReadFailure::Read) throw EKesReadError(kes_message::kStreamRead);
  if (!file) throw EKesReadError("Cannot open file \"" + path.string() + "\".");
  // A member of a local is not moved implicitly on return; without std::move the whole buffer
  // would be copied.
  return std::move(file.bytes);
}

void WriteDataFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  const base::AtomicWriteResult result = base::WriteFileAtomically(path, bytes);
  switch (result.stage) {
    case base::AtomicWriteStage::Done: return;
    case base::AtomicWriteStage::Create: throw EKesReadError("Cannot create file \"" + path.string() + "\".");
    case base::AtomicWriteStage::Write: throw EKesReadError("Cannot write file \"" + path.string() + "\".");
    case base::AtomicWriteStage::Rename:
      // A failed rename is not an EKesReadError: callers that catch only that type let this one
      // through. It carries the system's error number.
      throw std::filesystem::filesystem_error("cannot rename", path,
                                              std::error_code(result.error, std::system_category()));
  }
}

void CheckHeader(TChunkReader& r, std::string_view header) {
  if (r.ReadString() != header) throw EKesReadError(kes_message::kBadHeader);
}
