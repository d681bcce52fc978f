/*
 * Converts 5-6-5 pixels to filtered RGB rows, compresses them with zlib in one piece and wraps the
 * result in the PNG signature and three chunks. The writer passes those bytes to an atomic file
 * write and reports whether it succeeded.
 */
#include "gfx/BoardPng.h"

#include <zlib.h>

#include "base/AtomicFile.h"
#include "base/PngChunks.h"
#include "gfx/CobaltTypes.h"

std::vector<uint8_t> EncodeBoardPng(const uint16_t* pixels, int pitchBytes, int width, int height) {
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height) * (1 + 3 * width));
  for (int y = 0; y < height; ++y) {
    // The pitch counts bytes, not pixels, so the row address is stepped through a byte pointer.
    const auto* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) + y * pitchBytes);
    raw.push_back(0);  // filter: none
    for (int x = 0; x < width; ++x) {
      raw.push_back(Widen5(Red5(row[x])));
      raw.push_back(Widen6(Green6(row[x])));
      raw.push_back(Widen5(Blue5(row[x])));
    }
  }
  // compressBound gives the worst-case size; compress2 then overwrites packedSize with the real
  // length, to which the buffer is cut.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6);
  packed.resize(packedSize);

  std::vector<uint8_t> png;
  base::AppendPngSignature(png);
  const auto w = static_cast<uint32_t>(width), h = static_cast<uint32_t>(height);
  // PNG stores sizes high byte first: a width of 320 becomes 0, 0, 1, 64.
  const uint8_t header[13] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w),
                              uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h),
                              8, 2, 0, 0, 0};  // 8-bit RGB, no interlace
  base::AppendPngChunk(png, "IHDR", header);
  base::AppendPngChunk(png, "IDAT", packed);
  base::AppendPngChunk(png, "IEND", {});
  return png;
}

bool WriteBoardPng(const std::string& path, const uint16_t* pixels, int pitchBytes, int width, int height) {
  return static_cast<bool>(base::WriteFileAtomically(path, EncodeBoardPng(pixels, pitchBytes, width, height)));
}
