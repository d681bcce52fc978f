#include "gfx/CobaltImage.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "base/AtomicFile.h"
#include "gfx/CobaltError.h"

namespace cobalt_image {

namespace {
// No picture of a game comes anywhere near this; it keeps a stray huge file from being read whole.
constexpr uintmax_t kMaxImageFileBytes = 256u << 20;
}  // namespace

TCobaltBitmap LoadImageData(std::span<const uint8_t> data) {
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
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) throw ECobaltError("Cannot open file \"" + path + "\". " + std::strerror(errno));
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxImageFileBytes) throw ECobaltError("Cannot open file \"" + path + "\".");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size())
    throw ECobaltError("Stream read error");
  return bytes;
}

void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
  if (!base::WriteFileAtomically(path, bytes)) throw ECobaltError("Cannot create file \"" + path + "\".");
}

}  // namespace cobalt_image
