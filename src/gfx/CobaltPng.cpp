// PNG: the 8-bit palette and 8-bit truecolour subset, read row by row straight out of the IDAT
// chunks. Every length is checked against the data and the image, and nothing is allocated beyond
// the picture and two rows, so a forged file cannot make the reader run off or allocate wildly.
#include <cstring>

#include "base/PngChunks.h"
#include "gfx/CobaltError.h"
#include "gfx/CobaltImage.h"
#include "gfx/CobaltZlib.h"

namespace cobalt_image {

namespace {

[[noreturn]] void Invalid() { throw ECobaltInvalidGraphic("Invalid PNG Image"); }
[[noreturn]] void Unsupported() { throw ECobaltInvalidGraphic("Unsupported PNG Image"); }

uint32_t BigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// A cursor over the file; running past its end means the file was cut short.
class TReader {
 public:
  explicit TReader(std::span<const uint8_t> data) : data_(data) {}
  std::span<const uint8_t> Take(size_t n) {
    if (n > data_.size() - pos_) Invalid();
    const auto piece = data_.subspan(pos_, n);
    pos_ += n;
    return piece;
  }
  uint32_t Take32() { return BigEndian32(Take(4).data()); }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

struct TChunk {
  uint32_t length;
  char type[5];
};

TChunk ReadChunkHeader(TReader& in) {
  TChunk c{};
  c.length = in.Take32();
  if (c.length > 0x7FFFFFFFu) Invalid();
  std::memcpy(c.type, in.Take(4).data(), 4);
  return c;
}

uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// row[0] is the filter type, row[1..] the bytes; prev has the same layout.
void Unfilter(uint8_t* row, const uint8_t* prev, size_t n, int bpp) {
  uint8_t* x = row + 1;
  const uint8_t* b = prev + 1;
  switch (row[0]) {
    case 1:
      for (size_t i = bpp; i < n; ++i) x[i] = static_cast<uint8_t>(x[i] + x[i - bpp]);
      break;
    case 2:
      for (size_t i = 0; i < n; ++i) x[i] = static_cast<uint8_t>(x[i] + b[i]);
      break;
    case 3:
      for (size_t i = 0; i < n; ++i) x[i] = static_cast<uint8_t>(x[i] + ((i >= size_t(bpp) ? x[i - bpp] : 0) + b[i]) / 2);
      break;
    case 4:
      for (size_t i = 0; i < n; ++i) {
        const int a = i >= size_t(bpp) ? x[i - bpp] : 0, c = i >= size_t(bpp) ? b[i - bpp] : 0;
        x[i] = static_cast<uint8_t>(x[i] + Paeth(a, b[i], c));
      }
      break;
    default:  // 0, and unknown types, which leave the row as stored
      break;
  }
}

class TPngDecoder {
 public:
  explicit TPngDecoder(std::span<const uint8_t> data) : in_(data) {}

  TCobaltBitmap Run() {
    in_.Take(8);  // the signature, checked by the caller
    for (;;) {
      chunk_ = ReadChunkHeader(in_);
      const std::string_view type(chunk_.type, 4);
      if (type == "IHDR") Header();
      else if (type == "PLTE") Palette();
      else if (type == "IDAT") Data();
      else if (type == "IEND") {
        if (chunk_.length != 0) Invalid();
        in_.Take(4);
        break;
      } else {
        in_.Take(chunk_.length);  // ancillary and unknown chunks are skipped unread
      }
      in_.Take(4);  // the CRC, never checked
    }
    return std::move(bitmap_);
  }

  static bool HasSignature(std::span<const uint8_t> data) {
    return data.size() >= 8 && std::memcmp(data.data(), base::kPngSignature, 8) == 0;
  }

 private:
  void Header() {
    if (chunk_.length > 13) Invalid();
    // A second header could change the row size under the decoder's feet.
    if (seenHeader_) Invalid();
    seenHeader_ = true;
    uint8_t h[13] = {};
    const auto bytes = in_.Take(chunk_.length);
    std::memcpy(h, bytes.data(), bytes.size());
    const uint32_t width = BigEndian32(h), height = BigEndian32(h + 4);
    const int depth = h[8], colorType = h[9], interlace = h[12];
    int bits;
    if (colorType == 2 && depth == 8) bits = 24;
    else if (colorType == 3 && depth == 8) bits = 8;
    else Unsupported();
    if (interlace != 0) Unsupported();
    if (!ImageSizeAcceptable(width, height)) Unsupported();
    bytesPerPixel_ = (bits + 7) / 8;
    swapRedBlue_ = colorType == 2;
    bitmap_.SetFormat(bits, static_cast<int>(width), static_cast<int>(height));
    rowBytes_ = static_cast<size_t>(width) * bits / 8;
    current_.assign(rowBytes_ + 1, 0);
    previous_.assign(rowBytes_ + 1, 0);
  }

  void Palette() {
    if (chunk_.length > 768) Invalid();
    const auto bytes = in_.Take(chunk_.length);
    uint8_t raw[768] = {};
    std::memcpy(raw, bytes.data(), bytes.size());
    for (int i = 0; i < 256; ++i) bitmap_.palette[i] = {raw[3 * i], raw[3 * i + 1], raw[3 * i + 2], 0};
  }

  void Feed() {
    const auto bytes = in_.Take(chunk_.length);
    inflater_.z.next_in = const_cast<Bytef*>(bytes.data());
    inflater_.z.avail_in = static_cast<uInt>(bytes.size());
  }

  // Inflates towards the end of the row buffer; true when something came out.
  bool Inflate() {
    z_stream& z = inflater_.z;
    const uInt before = z.avail_out;
    const int rc = inflate(&z, Z_NO_FLUSH);
    if (rc < 0 && rc != Z_BUF_ERROR) throw ECobaltError("Zlib Error");
    return z.avail_out != before;
  }

  void Data() {
    Feed();
    z_stream& z = inflater_.z;
    for (; nextRow_ < bitmap_.height; ++nextRow_) {
      z.next_out = current_.data();
      z.avail_out = static_cast<uInt>(current_.size());
      // Out of input at a row boundary: the row waits for the next IDAT. (A long match may still
      // be pending inside zlib, so try once before giving up on this chunk.)
      if (z.avail_in == 0) {
        if (!Inflate()) break;
      } else {
        Inflate();
      }
      while (z.avail_out > 0) {
        in_.Take(4);
        chunk_ = ReadChunkHeader(in_);
        if (std::string_view(chunk_.type, 4) != "IDAT") Invalid();
        Feed();
        Inflate();
      }
      Unfilter(current_.data(), previous_.data(), rowBytes_, bytesPerPixel_);
      uint8_t* dst = bitmap_.Row(nextRow_);
      std::memcpy(dst, current_.data() + 1, rowBytes_);
      if (swapRedBlue_)
        for (size_t i = 0; i + 2 < rowBytes_; i += 3) std::swap(dst[i], dst[i + 2]);
      previous_.swap(current_);
    }
  }

  TReader in_;
  TChunk chunk_{};
  TInflateStream inflater_;
  TCobaltBitmap bitmap_;
  bool seenHeader_ = false;
  bool swapRedBlue_ = false;
  int bytesPerPixel_ = 1;
  size_t rowBytes_ = 0;
  int nextRow_ = 0;
  std::vector<uint8_t> current_, previous_;
};

}  // namespace

TCobaltBitmap ReadPng(std::span<const uint8_t> data) {
  if (!TPngDecoder::HasSignature(data)) Invalid();
  return TPngDecoder(data).Run();
}

std::vector<uint8_t> WritePng(const TCobaltBitmap& bitmap) {
  if (!bitmap.HasPixels()) throw ECobaltInvalidGraphic("Inavlid image format");
  const bool palette = bitmap.bitsPerPixel == 8;
  std::vector<uint8_t> out;
  base::AppendPngSignature(out);
  uint8_t ihdr[13] = {};
  for (int i = 0; i < 4; ++i) {
    ihdr[i] = static_cast<uint8_t>(static_cast<uint32_t>(bitmap.width) >> (24 - 8 * i));
    ihdr[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(bitmap.height) >> (24 - 8 * i));
  }
  ihdr[8] = 8;
  ihdr[9] = palette ? 3 : 2;
  base::AppendPngChunk(out, "IHDR", ihdr);
  if (palette) {
    uint8_t plte[768];
    for (int i = 0; i < 256; ++i) {
      plte[3 * i] = bitmap.palette[i].red;
      plte[3 * i + 1] = bitmap.palette[i].green;
      plte[3 * i + 2] = bitmap.palette[i].blue;
    }
    base::AppendPngChunk(out, "PLTE", plte);
  }
  TDeflateStream deflater;
  z_stream& z = deflater.z;
  std::vector<uint8_t> buffer(65536);
  std::vector<uint8_t> row(static_cast<size_t>(bitmap.Stride()) + 1);
  z.next_out = buffer.data();
  z.avail_out = static_cast<uInt>(buffer.size());
  // Deflates what next_in holds; every full buffer becomes one IDAT.
  auto pump = [&](int flush) {
    for (;;) {
      const int rc = deflate(&z, flush);
      if (rc == Z_STREAM_ERROR) throw ECobaltError("Zlib Error");
      if (z.avail_out == 0) {
        base::AppendPngChunk(out, "IDAT", buffer);
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        continue;
      }
      if (flush == Z_FINISH ? rc == Z_STREAM_END : z.avail_in == 0) return;
    }
  };
  for (int y = 0; y < bitmap.height; ++y) {
    row[0] = 0;
    std::memcpy(row.data() + 1, bitmap.Row(y), row.size() - 1);
    if (!palette)
      for (size_t i = 1; i + 2 < row.size(); i += 3) std::swap(row[i], row[i + 2]);
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    pump(Z_NO_FLUSH);
  }
  z.avail_in = 0;
  pump(Z_FINISH);
  base::AppendPngChunk(out, "IDAT", std::span(buffer).first(buffer.size() - z.avail_out));
  base::AppendPngChunk(out, "IEND", {});
  return out;
}

}  // namespace cobalt_image
