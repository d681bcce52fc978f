#include "gfx/CobaltResources.h"

#include <string>

#include "gfx/BuiltinPictures.h"
#include "gfx/CobaltError.h"

namespace cobalt_resources {

std::span<const uint8_t> Find(std::string_view kind, std::string_view name) {
  // Built once on first use and never changed afterwards, like a resource section.
  if (kind == "BITMAP" && name == "EXFONT") {
    static const std::vector<uint8_t> exfont = builtin_pictures::MakeExfontBitmap();
    return exfont;
  }
  if (kind == "XYZ" && name == "LOGO1") {
    static const std::vector<uint8_t> logo = builtin_pictures::MakeLogoXyz();
    return logo;
  }
  throw ECobaltError("Resource " + std::string(name) + " not found");
}

}  // namespace cobalt_resources
