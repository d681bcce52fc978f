#pragma once
// The pictures built into the program: the glyph sheet "EXFONT" (kind "BITMAP", a BMP file) and
// the title logo "LOGO1" (kind "XYZ"). Both are drawn by the project's own code at first use and
// then read through the ordinary image readers, exactly as a resource stream would be.

#include <cstdint>
#include <span>
#include <string_view>

namespace cobalt_resources {

// Raises "Resource NAME not found" for an unknown kind or name.
std::span<const uint8_t> Find(std::string_view kind, std::string_view name);

}  // namespace cobalt_resources
