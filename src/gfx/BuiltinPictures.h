#pragma once
// The two pictures the program carries inside itself, drawn by the project's own code: the special
// glyph sheet (13 x 4 symbols of 12 x 12, as an 8-bit BMP file) and the 320 x 240 title logo (as
// an XYZ file). They are produced as files so that they load through the ordinary readers.

#include <cstdint>
#include <vector>

namespace builtin_pictures {

std::vector<uint8_t> MakeExfontBitmap();
std::vector<uint8_t> MakeLogoXyz();

}  // namespace builtin_pictures
