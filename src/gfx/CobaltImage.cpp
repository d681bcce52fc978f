/*
 * Turns a file or a block of bytes into a decoded bitmap, and reads and writes whole files.
 * LoadImageFile passes the result of ReadFileBytes to LoadImageData, which picks the reader by the
 * leading bytes and not by the file name. File failures are thrown as ECobaltError.
 */
#include "gfx/CobaltImage.h"

#include <cstring>
#include <filesystem>
#include <memory>

#include "base/AtomicFile.h"
#include "base/FileAccess.h"
#include "gfx/CobaltError.h"

namespace cobalt_image {

namespace {
// No picture of a game comes anywhere near this; it keeps a stray huge file from being read whole.
constexpr uintmax_t kMaxImageFileBytes = 256u << 20;
}  // namespace

TCobaltBitmap LoadImageData(std::span<const uint8_t> data) {
  // The signature tests read four bytes. Data that is neither PNG nor XYZ goes to ReadBmp, which
  // throws on a wrong signature.
  if (data.size() < 4) throw ECobaltError("Stream read error");
  TCobaltBitmap bitmap;
  if (data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G') bitmap = ReadPng(data);
  else if (std::memcmp(data.data(), "XYZ1", 4) == 0) bitmap = ReadXyz(data);
  else bitmap = ReadBmp(data);
  if (bitmap.Empty()) throw ECobaltInvalidGraphic("Invalid Bitmap Image.");
  return bitmap;
}

TCobaltBitmap LoadImageFile(const std::string& path) { return LoadImageData(ReadFileBytes(path)); }

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  base::FileContents file = base::ReadWholeFile(path, kMaxImageFileBytes);
  switch (file.failure) {
    // bytes is a member of a local object, so a plain return would copy it.
    case base::ReadFailure::None: return std::move(file.bytes);
    case base::ReadFailure::Open: throw ECobaltError("Cannot open file \"" + path + "\". " + std::strerror(file.error));
    case base::ReadFailure::Read: throw ECobaltError("Stream read error");
    default: throw ECobaltError("Cannot open file \"" + path + "\".");
  }
}

void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
  if (!base::WriteFileAtomically(path, bytes)) throw ECobaltError("Cannot create file \"" + path + "\".");
}

}  // namespace cobalt_image
