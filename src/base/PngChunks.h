#pragma once
// The framing of a PNG file, shared by the image writer and the screenshot encoder: the signature,
// and chunks of big-endian length, four-letter type, data and a CRC over type and data.

#include <cstdint>
#include <span>
#include <vector>

namespace base {

inline constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

void AppendPngSignature(std::vector<uint8_t>& out);
// `type` is four characters, e.g. "IHDR".
void AppendPngChunk(std::vector<uint8_t>& out, const char* type, std::span<const uint8_t> data);

}  // namespace base
