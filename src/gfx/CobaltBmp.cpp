// BMP: 8-bit pictures of every layout paint programs write (bottom-up or top-down rows, RLE8,
// palettes shorter than 256 entries, the old 12-byte header and the later larger ones) and plain
// 24-bit ones. Other depths are described but not decoded: no sheet can take them.
#include <cstring>

#include "gfx/CobaltError.h"
#include "gfx/CobaltImage.h"

namespace cobalt_image {

namespace {

[[noreturn]] void Invalid() { throw ECobaltInvalidGraphic("Invalid Bitmap Image."); }

uint32_t Le16(std::span<const uint8_t> d, size_t at) {
  if (at + 2 > d.size()) Invalid();
  return d[at] | d[at + 1] << 8;
}
uint32_t Le32(std::span<const uint8_t> d, size_t at) {
  if (at + 4 > d.size()) Invalid();
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

constexpr uint32_t kRgb = 0, kRle8 = 1, kBitfields = 3;

// RLE8 runs, escapes and deltas. Whatever runs past the picture is dropped; a stream that ends
// early leaves the remaining pixels at index 0.
void DecodeRle8(std::span<const uint8_t> src, TCobaltBitmap& bitmap, bool topDown) {
  int x = 0, line = 0;
  size_t p = 0;
  auto put = [&](uint8_t v) {
    if (x < bitmap.width && line < bitmap.height) bitmap.Row(topDown ? line : bitmap.height - 1 - line)[x] = v;
    ++x;
  };
  while (p + 2 <= src.size() && line < bitmap.height) {
    const uint8_t n = src[p], v = src[p + 1];
    p += 2;
    if (n > 0) {
      for (int i = 0; i < n; ++i) put(v);
    } else if (v == 0) {
      x = 0, ++line;
    } else if (v == 1) {
      return;
    } else if (v == 2) {
      if (p + 2 > src.size()) return;
      x += src[p], line += src[p + 1];
      p += 2;
    } else {
      for (int i = 0; i < v && p < src.size(); ++i) put(src[p++]);
      p += v & 1;  // absolute runs are padded to a 16-bit boundary
    }
  }
}

}  // namespace

TCobaltBitmap ReadBmp(std::span<const uint8_t> data) {
  if (data.size() < 18 || data[0] != 'B' || data[1] != 'M') Invalid();
  const uint32_t dataOffset = Le32(data, 10);
  const uint32_t headerSize = Le32(data, 14);
  int64_t width, height;
  int bits;
  uint32_t compression = kRgb, colorsUsed = 0;
  size_t entrySize = 4;
  if (headerSize == 12) {  // the old core header: 16-bit sizes, 3-byte palette entries
    width = Le16(data, 18);
    height = Le16(data, 20);
    bits = static_cast<int>(Le16(data, 24));
    entrySize = 3;
  } else if (headerSize >= 16 && headerSize <= 1024) {
    width = static_cast<int32_t>(Le32(data, 18));
    height = static_cast<int32_t>(Le32(data, 22));
    bits = static_cast<int>(Le16(data, 28));
    if (headerSize >= 20) compression = Le32(data, 30);
    if (headerSize >= 36) colorsUsed = Le32(data, 46);
  } else {
    Invalid();
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || !ImageSizeAcceptable(width, height)) Invalid();

  TCobaltBitmap bitmap;
  switch (bits) {
    case 1: case 4: case 16: case 32:
      // Readable as bitmaps but never as sheets: the sheet loader refuses the depth.
      bitmap.SetFormat(bits, static_cast<int>(width), static_cast<int>(height));
      return bitmap;
    case 8:
      if (compression != kRgb && compression != kRle8) Invalid();
      break;
    case 24:
      if (compression != kRgb) Invalid();
      break;
    default:
      Invalid();
  }
  bitmap.SetFormat(bits, static_cast<int>(width), static_cast<int>(height));

  // Palette: after the header (and the three colour masks a 40-byte header brings with bitfields),
  // as many entries as the header announces, no further than the pixel data; the rest stay black.
  size_t paletteAt = 14 + headerSize + (headerSize == 40 && compression == kBitfields ? 12 : 0);
  if (bits == 8) {
    size_t count = colorsUsed == 0 || colorsUsed > 256 ? 256 : colorsUsed;
    size_t limit = data.size();
    if (dataOffset > paletteAt && dataOffset < limit) limit = dataOffset;
    if (paletteAt < limit) count = std::min(count, (limit - paletteAt) / entrySize);
    else count = 0;
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* e = data.data() + paletteAt + i * entrySize;
      bitmap.palette[i] = {e[2], e[1], e[0], 0};
    }
    paletteAt += count * entrySize;
  }
  // Pixel data where the file header says; writers that leave the offset out get it after the palette.
  const size_t pixelsAt = dataOffset >= 14 + headerSize && dataOffset < data.size() ? dataOffset : paletteAt;
  const std::span<const uint8_t> src = pixelsAt < data.size() ? data.subspan(pixelsAt) : std::span<const uint8_t>{};

  if (compression == kRle8) {
    DecodeRle8(src, bitmap, topDown);
    return bitmap;
  }
  const size_t rowBytes = static_cast<size_t>(bitmap.Stride());
  const size_t stride = (rowBytes + 3) & ~size_t{3};
  for (int line = 0; line < bitmap.height; ++line) {
    const size_t at = line * stride;
    if (at >= src.size()) break;  // missing rows stay at index 0
    const size_t n = std::min(rowBytes, src.size() - at);
    std::memcpy(bitmap.Row(topDown ? line : bitmap.height - 1 - line), src.data() + at, n);
  }
  return bitmap;
}

}  // namespace cobalt_image
