// The program's own picture format: "XYZ1", 16-bit width and height, then one zlib stream of a
// 768-byte RGB palette followed by the rows of palette indices.
#include <cstring>

#include "gfx/CobaltError.h"
#include "gfx/CobaltImage.h"
#include "gfx/CobaltZlib.h"

namespace cobalt_image {

TCobaltBitmap ReadXyz(std::span<const uint8_t> data) {
  if (data.size() < 8 || std::memcmp(data.data(), "XYZ1", 4) != 0) throw ECobaltInvalidGraphic("Invalid XYZ Image");
  const int width = data[4] | data[5] << 8, height = data[6] | data[7] << 8;
  if (!ImageSizeAcceptable(width, height)) throw ECobaltInvalidGraphic("Invalid XYZ Image");
  TCobaltBitmap bitmap;
  bitmap.SetFormat(8, width, height);
  TInflateStream inflater;
  std::vector<uint8_t> out(static_cast<size_t>(width) * height + 768, 0);
  z_stream& z = inflater.z;
  z.next_in = const_cast<Bytef*>(data.data() + 8);
  z.avail_in = static_cast<uInt>(data.size() - 8);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // One call with the finish flag: a stream that ends early leaves the rest of the picture at
  // index 0, a broken or overlong one is an error.
  if (inflate(&z, Z_FINISH) < 0) throw ECobaltError("Zlib Error");
  for (int i = 0; i < 256; ++i) bitmap.palette[i] = {out[3 * i], out[3 * i + 1], out[3 * i + 2], 0};
  if (!bitmap.pixels.empty()) std::memcpy(bitmap.pixels.data(), out.data() + 768, bitmap.pixels.size());
  return bitmap;
}

std::vector<uint8_t> WriteXyz(const TCobaltBitmap& bitmap) {
  if (bitmap.bitsPerPixel != 8) throw ECobaltInvalidGraphic("Inavlid image format");
  if (bitmap.width > 65535 || bitmap.height > 65535) throw ECobaltInvalidGraphic("Invalid XYZ Image");
  std::vector<uint8_t> raw(768 + bitmap.pixels.size());
  for (int i = 0; i < 256; ++i) {
    raw[3 * i] = bitmap.palette[i].red;
    raw[3 * i + 1] = bitmap.palette[i].green;
    raw[3 * i + 2] = bitmap.palette[i].blue;
  }
  if (!bitmap.pixels.empty()) std::memcpy(raw.data() + 768, bitmap.pixels.data(), bitmap.pixels.size());
  std::vector<uint8_t> out{'X', 'Y', 'Z', '1', static_cast<uint8_t>(bitmap.width), static_cast<uint8_t>(bitmap.width >> 8),
                           static_cast<uint8_t>(bitmap.height), static_cast<uint8_t>(bitmap.height >> 8)};
  TDeflateStream deflater;
  z_stream& z = deflater.z;
  std::vector<uint8_t> packed(deflateBound(&z, static_cast<uLong>(raw.size())));
  z.next_in = raw.data();
  z.avail_in = static_cast<uInt>(raw.size());
  z.next_out = packed.data();
  z.avail_out = static_cast<uInt>(packed.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw ECobaltError("Zlib Error");
  out.insert(out.end(), packed.begin(), packed.begin() + static_cast<ptrdiff_t>(z.total_out));
  return out;
}

}  // namespace cobalt_image
