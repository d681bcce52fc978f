/*
 * Appends PNG framing to the end of a caller's byte vector and leaves what is already there, so a
 * file is built by calling these in file order.
 */
#include "base/PngChunks.h"

#include <zlib.h>

namespace base {

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace

void AppendPngSignature(std::vector<uint8_t>& out) { out.insert(out.end(), kPngSignature, kPngSignature + 8); }

void AppendPngChunk(std::vector<uint8_t>& out, const char* type, std::span<const uint8_t> data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length went in, because the CRC leaves the length out.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace base
