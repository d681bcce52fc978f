#pragma once
// Image files: the XYZ, PNG and BMP readers, the XYZ and PNG writers, and the loader that picks the
// reader by the first four bytes of the data (never by the file's extension).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "gfx/CobaltBitmap.h"

namespace cobalt_image {

TCobaltBitmap ReadXyz(std::span<const uint8_t> data);
TCobaltBitmap ReadPng(std::span<const uint8_t> data);
TCobaltBitmap ReadBmp(std::span<const uint8_t> data);

// Writers take 8-bit bitmaps (and the PNG writer 24-bit ones too).
std::vector<uint8_t> WriteXyz(const TCobaltBitmap& bitmap);
std::vector<uint8_t> WritePng(const TCobaltBitmap& bitmap);

// Chooses the reader by magic bytes; an empty result raises "Invalid Bitmap Image.".
TCobaltBitmap LoadImageData(std::span<const uint8_t> data);
TCobaltBitmap LoadImageFile(const std::string& path);

// Whole-file helpers shared by the loaders and tools.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace cobalt_image
