#include "gfx/BuiltinPictures.h"

#include "gfx/CobaltImage.h"

namespace builtin_pictures {

std::vector<uint8_t> MakeExfontBitmap() { return {}; }

std::vector<uint8_t> MakeLogoXyz() {
  TCobaltBitmap b;
  b.SetFormat(8, 320, 240);
  return cobalt_image::WriteXyz(b);
}

}  // namespace builtin_pictures
