/*
 * Checks the XYZ, PNG and BMP readers, the XYZ and PNG writers, and the sheet that loads their
 * pictures. Most tests start from a generated pattern bitmap, encode it with the program's own
 * writer or with the small encoders written here, alter the bytes, and compare the decoded pixels,
 * palette or error text with what is expected. The hand-written encoders matter because a round
 * trip alone would miss a mistake shared by reader and writer. Tests that need real files work in
 * a scratch directory. The last two tests compare against ImageMagick and skip themselves where it
 * is not installed.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>

#include "gfx/CobaltError.h"
#include "gfx/CobaltImage.h"
#include "gfx/CobaltSheet.h"
#include "gfx/ImageTestSupport.h"

using namespace image_test;
namespace ci = cobalt_image;

namespace {

// Turns a thrown exception into its text so that a refusal can be compared in one line. An empty
// result means that nothing was thrown, so comparing with "" asserts success. Only exceptions
// derived from std::exception are caught; others reach the test framework.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before a caller reads it.
void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// ---- XYZ

std::vector<uint8_t> XyzWithStream(int w, int h, const std::vector<uint8_t>& raw) {
  // The header is the four magic bytes, then width and height as 16-bit little-endian numbers; 300
  // would be stored as 44, 1. The raw data need not match that size, which lets tests build
  // streams that are too short or too long.
  std::vector<uint8_t> out = {'X', 'Y', 'Z', '1', static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
                              static_cast<uint8_t>(h), static_cast<uint8_t>(h >> 8)};
  // compress needs n to hold the buffer's capacity on entry and replaces it with the packed
  // length. Only that many bytes are appended, so the unused tail of the buffer stays out of the
  // file.
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(n);
  compress(packed.data(), &n, raw.data(), static_cast<uLong>(raw.size()));
  out.insert(out.end(), packed.begin(), packed.begin() + static_cast<ptrdiff_t>(n));
  return out;
}

TEST(Xyz, RoundTripsThroughTheWriter) {
  const TCobaltBitmap b = PatternBitmap(13, 7);
  const TCobaltBitmap r = ci::ReadXyz(ci::WriteXyz(b));
  EXPECT_EQ(r.width, 13);
  EXPECT_EQ(r.height, 7);
  EXPECT_EQ(r.pixels, b.pixels);
  EXPECT_EQ(r.palette, b.palette);
}

TEST(Xyz, ShortStreamLeavesIndexZeroAndErrorsCarryTheirMessages) {
  // The unpacked stream is 256 palette entries of 3 bytes, 768 in all, followed by one byte per
  // pixel. With 3 of the 8 pixels supplied, the reader must accept the stream and leave the other
  // 5 at index 0.
  std::vector<uint8_t> raw(768 + 3, 0);
  raw[0] = 9;
  raw[768] = 4, raw[769] = 5, raw[770] = 6;  // three of 4 x 2 pixels
  const TCobaltBitmap b = ci::ReadXyz(XyzWithStream(4, 2, raw));
  EXPECT_EQ(b.palette[0].red, 9);
  EXPECT_EQ(b.pixels, (std::vector<uint8_t>{4, 5, 6, 0, 0, 0, 0, 0}));

  std::vector<uint8_t> good = ci::WriteXyz(PatternBitmap(8, 8));
  std::vector<uint8_t> badMagic = good;
  badMagic[3] = '2';
  std::vector<uint8_t> garbage = good;
  // The 8 header bytes stay intact, so the failure has to come from the packed stream and not from
  // the magic or the size.
  std::fill(garbage.begin() + 8, garbage.end(), 0x55);
  std::vector<uint8_t> cut(good.begin(), good.begin() + 20);
  // A 2 x 2 picture needs 4 pixel bytes and this stream unpacks to 5. Surplus data is an error,
  // although missing data at the end of a complete stream is not.
  std::vector<uint8_t> tooMuch = XyzWithStream(2, 2, std::vector<uint8_t>(768 + 5, 1));
  EXPECT_EQ(ErrorOf([&] { ci::ReadXyz(badMagic); }), "Invalid XYZ Image");
  EXPECT_EQ(ErrorOf([&] { ci::ReadXyz(garbage); }), "Zlib Error");
  EXPECT_EQ(ErrorOf([&] { ci::ReadXyz(cut); }), "Zlib Error");
  EXPECT_EQ(ErrorOf([&] { ci::ReadXyz(tooMuch); }), "Zlib Error");
  // The stream here is merely short, which is otherwise accepted, so the message shows that the
  // size itself, about 4.29 billion pixels, is refused.
  EXPECT_EQ(ErrorOf([&] { ci::ReadXyz(XyzWithStream(65535, 65535, raw)); }), "Invalid XYZ Image");
}

// ---- PNG made by our writer, then taken apart

TEST(Png, RoundTripsPaletteAndTrueColourPictures) {
  // Both picture kinds go through the same writer; the depth check makes sure that a palette
  // picture comes back as 8 bits and a true-colour one as 24, not converted to the other.
  const TCobaltBitmap p = PatternBitmap(17, 9);
  const TCobaltBitmap r = ci::ReadPng(ci::WritePng(p));
  EXPECT_EQ(r.bitsPerPixel, 8);
  EXPECT_EQ(r.pixels, p.pixels);
  EXPECT_EQ(r.palette, p.palette);
  const TCobaltBitmap t = ToTrueColor(p);
  const TCobaltBitmap rt = ci::ReadPng(ci::WritePng(t));
  EXPECT_EQ(rt.bitsPerPixel, 24);
  EXPECT_EQ(rt.pixels, t.pixels);
}

TEST(Png, LargeNoisyPictureSpansSeveralIdatChunks) {
  TCobaltBitmap t;
  t.SetFormat(24, 300, 200);
  uint32_t seed = 12345;
  // A fixed seed gives the same noise on each run. The byte is taken from bits 16 to 23 because
  // the low bits of such a generator repeat quickly. Noise hardly compresses, so the 180,000 pixel
  // bytes stay large enough to need several chunks.
  for (uint8_t& v : t.pixels) v = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
  const std::vector<uint8_t> png = ci::WritePng(t);
  int idats = 0;
  for (const Chunk& c : SplitChunks(png)) idats += c.type == "IDAT";
  EXPECT_GE(idats, 3);
  EXPECT_EQ(ci::ReadPng(png).pixels, t.pixels);
}

// Writes a 12 x 6 palette picture, hands its chunk list to the edit and joins it again. Chunk
// lengths and checksums are produced after the edit, so a test can resize data freely; passing
// false for goodCrc asks for wrong checksums.
std::vector<uint8_t> Edited(const std::function<void(std::vector<Chunk>&)>& edit, bool goodCrc = true) {
  std::vector<Chunk> chunks = SplitChunks(ci::WritePng(PatternBitmap(12, 6)));
  edit(chunks);
  return JoinChunks(chunks, goodCrc);
}

// The reference points into the vector, so it must not be kept across an insertion or removal. A
// missing chunk throws, which fails the test instead of letting an edit silently do nothing.
Chunk& Find(std::vector<Chunk>& chunks, const std::string& type) {
  for (Chunk& c : chunks)
    if (c.type == type) return c;
  throw std::runtime_error("no " + type);
}

// Chunk borders carry no meaning inside the compressed data: with 1-byte chunks even the 2-byte
// zlib header is split. Unknown chunks, wrong checksums and data after the final row must leave
// the picture unchanged.
TEST(Png, AcceptedVariantsDecodeTheSamePicture) {
  const TCobaltBitmap want = PatternBitmap(12, 6);
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"split IDAT into 7-byte chunks", Edited([](auto& c) { c = ResplitIdat(c, 7); })},
      {"split IDAT into 1-byte chunks", Edited([](auto& c) { c = ResplitIdat(c, 1); })},
      {"extra chunks", Edited([](auto& c) {
         // Positions count from IHDR at 0. Once tEXt is at 1, PLTE moves to 2, so tRNS at 3
         // follows the palette as PNG requires. The last insertion goes just before IEND.
         c.insert(c.begin() + 1, {"tEXt", {'a', 0, 'b'}});
         c.insert(c.begin() + 3, {"tRNS", {0, 255}});
         c.insert(c.end() - 1, {"zzZz", std::vector<uint8_t>(100, 7)});
       })},
      {"bad CRCs", Edited([](auto&) {}, false)},
      {"IDAT after the last row", Edited([](auto& c) { c.insert(c.end() - 1, {"IDAT", {1, 2, 3}}); })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TCobaltBitmap b = ci::ReadPng(c.file);
    EXPECT_EQ(b.pixels, want.pixels);
    EXPECT_EQ(b.palette, want.palette);
  }
}

TEST(Png, ShortPaletteLeavesTheRestBlack) {
  // 15 bytes keep entries 0 to 4. Entry 4 must survive and entry 5 is the first that falls back to
  // the default, so the two checks meet at the exact border.
  const TCobaltBitmap b = ci::ReadPng(Edited([](auto& c) { Find(c, "PLTE").data.resize(5 * 3); }));
  EXPECT_EQ(b.palette[4], PatternBitmap(1, 1).palette[4]);
  EXPECT_EQ(b.palette[5], TPaletteEntry{});
  EXPECT_EQ(b.palette[255], TPaletteEntry{});
}

// Every filter type, written by hand: one row per filter over a 3-byte-per-pixel picture.
TEST(Png, UnfiltersAllFiveFilterTypes) {
  const int w = 5, h = 6;
  TCobaltBitmap t;
  t.SetFormat(24, w, h);
  // The multiplier spreads the values over the whole byte range and the cast wraps them, so
  // predictions and differences also cross 0 and 255.
  for (size_t i = 0; i < t.pixels.size(); ++i) t.pixels[i] = static_cast<uint8_t>(i * 37 + (i >> 3) * 11);
  // Filter in PNG order (red, green, blue), row y with filter y % 5, and type 9 (kept as stored).
  std::vector<uint8_t> raw;
  // PNG treats the row above the first one as all zeros, so the predictor starts from that.
  std::vector<uint8_t> prev(w * 3, 0);
  // Type 4 is used twice, so that the last row is predicted from a row that was itself stored with
  // type 4.
  const int filters[h] = {0, 1, 2, 3, 4, 4};
  for (int y = 0; y < h; ++y) {
    std::vector<uint8_t> row(w * 3);
    // The bitmap stores blue, green, red and PNG stores red first, so index 2 - k reverses each
    // pixel: red, k = 0, is read from byte 2.
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) row[3 * x + k] = t.Row(y)[3 * x + 2 - k];
    raw.push_back(static_cast<uint8_t>(filters[y]));
    for (int i = 0; i < w * 3; ++i) {
      // a is the same channel one pixel to the left, b the one above, and c the one above a. The
      // distance is 3 bytes, not 1, because a pixel has 3 bytes; neighbours left of the row count
      // as 0.
      const int a = i >= 3 ? row[i - 3] : 0, b = prev[i], c = i >= 3 ? prev[i - 3] : 0;
      int pred = 0;
      switch (filters[y]) {
        case 1: pred = a; break;
        case 2: pred = b; break;
        case 3: pred = (a + b) / 2; break;
        // Paeth picks the neighbour closest to a + b - c, and ties go to a, then b. With a = 10, b
        // = 20, c = 15 the estimate is 15, the distances are 5, 5 and 0, and c is chosen.
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
        } break;
      }
      // The difference wraps modulo 256: a value of 5 predicted as 10 is stored as 251, and adding
      // 10 back gives 261, which wraps to 5.
      raw.push_back(static_cast<uint8_t>(row[i] - pred));
    }
    // Prediction uses the original values of the previous row, not the filtered ones, since those
    // are what a decoder has at that point.
    prev = row;
  }
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> z(n);
  compress(z.data(), &n, raw.data(), static_cast<uLong>(raw.size()));
  z.resize(n);
  // Our writer supplies a matching IHDR only; its image data is replaced by the rows filtered
  // above, so the reader's unfiltering is tested independently of the writer.
  std::vector<Chunk> chunks = SplitChunks(ci::WritePng(t));
  chunks = {chunks[0], {"IDAT", z}, {"IEND", {}}};
  EXPECT_EQ(ci::ReadPng(JoinChunks(chunks)).pixels, t.pixels);
}

TEST(Png, RefusedFilesNameTheirFault) {
  auto header = [](int depth, int colorType, int interlace) {
    return Edited([=](auto& c) {
      auto& h = Find(c, "IHDR").data;
      // IHDR holds width and height in bytes 0 to 7, depth in 8, colour type in 9 and interlace in
      // 12. The base picture is 8, 3, 0, so each case changes just what makes it unsupported.
      h[8] = static_cast<uint8_t>(depth), h[9] = static_cast<uint8_t>(colorType), h[12] = static_cast<uint8_t>(interlace);
    });
  };
  const std::vector<uint8_t> good = Edited([](auto&) {});
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    const char* message;
  } cases[] = {
      {"greyscale", header(8, 0, 0), "Unsupported PNG Image"},
      {"grey with alpha", header(8, 4, 0), "Unsupported PNG Image"},
      {"truecolour with alpha", header(8, 6, 0), "Unsupported PNG Image"},
      {"16-bit truecolour", header(16, 2, 0), "Unsupported PNG Image"},
      {"4-bit palette", header(4, 3, 0), "Unsupported PNG Image"},
      {"1-bit palette", header(1, 3, 0), "Unsupported PNG Image"},
      {"interlaced", header(8, 3, 1), "Unsupported PNG Image"},
      {"huge", Edited([](auto& c) { std::fill_n(Find(c, "IHDR").data.begin(), 8, 0x7F); }), "Unsupported PNG Image"},
      {"bad signature", std::vector<uint8_t>(good.begin(), good.end()), "Invalid PNG Image"},
      {"long IHDR", Edited([](auto& c) { Find(c, "IHDR").data.push_back(0); }), "Invalid PNG Image"},
      {"long PLTE", Edited([](auto& c) { Find(c, "PLTE").data.resize(771); }), "Invalid PNG Image"},
      {"IEND with data", Edited([](auto& c) { Find(c, "IEND").data = {1}; }), "Invalid PNG Image"},
      {"second IHDR", Edited([](auto& c) { c.insert(c.begin() + 1, c[0]); }), "Invalid PNG Image"},
      {"chunk inside a row", Edited([](auto& c) {
         // With 3-byte pieces, index 3 is right behind the first IDAT. The decoder has then seen
         // the 2-byte zlib header and a single byte of data, so the foreign chunk arrives before a
         // row is complete.
         c = ResplitIdat(c, 3);
         c.insert(c.begin() + 3, {"tEXt", {1}});
       }),
       "Invalid PNG Image"},
      {"broken zlib", Edited([](auto& c) { Find(c, "IDAT").data.assign(40, 0xFF); }), "Zlib Error"},
  };
  // Index 8 is the "bad signature" entry, which starts as an intact file. Adding or moving a case
  // above it means changing this index too.
  cases[8].file[1] = 'p';
  for (const Case& c : cases) EXPECT_EQ(ErrorOf([&] { ci::ReadPng(c.file); }), c.message) << c.name;
  // Cut anywhere: an error, never a crash or a read past the end.
  for (size_t n = 0; n < good.size() - 1; ++n) {
    const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(n));
    EXPECT_EQ(ErrorOf([&] { ci::ReadPng(cut); }), "Invalid PNG Image") << n;
  }
}

// ---- BMP

struct BmpLayout {
  // Says how MakeBmp lays out a file. The 12-byte core header has no field for compression or
  // palette count and gets a positive height, so coreHeader has to be used without rle, topDown or
  // a shorter palette.
  bool topDown = false, rle = false, coreHeader = false, zeroOffset = false;
  int paletteEntries = 256;
};

// Both helpers write the low byte first. Put32 takes a 64-bit value so that sizes and negative
// heights pass alike: -5 becomes FB FF FF FF.
void Put16(std::vector<uint8_t>& v, int x) { v.insert(v.end(), {uint8_t(x), uint8_t(x >> 8)}); }
void Put32(std::vector<uint8_t>& v, int64_t x) { for (int s = 0; s < 32; s += 8) v.push_back(uint8_t(x >> s)); }

// Encodes one row as RLE8. A run of 2 to 255 equal pixels becomes count, value; other stretches
// become literals, and 0, 0 ends the row. For 5 5 5 1 2 3 the output is 3, 5, then 0, 3, 1, 2, 3
// with one padding 0, then 0, 0.
std::vector<uint8_t> Rle8Row(const uint8_t* row, int w) {
  std::vector<uint8_t> out;
  for (int x = 0; x < w;) {
    int run = 1;
    while (x + run < w && run < 255 && row[x + run] == row[x]) ++run;
    if (run >= 2) {
      out.insert(out.end(), {uint8_t(run), row[x]});
      x += run;
      continue;
    }
    // The stretch stops just before two equal pixels so that they can start a run. In 1 2 3 3 it
    // covers 1 and 2, and the next round encodes 3 3 as a run.
    int lit = 1;
    while (x + lit < w && lit < 255 && !(x + lit + 1 < w && row[x + lit] == row[x + lit + 1])) ++lit;
    // After a 0, the counts 0, 1 and 2 are commands, so a literal block needs at least 3 pixels.
    // Shorter stretches are written as runs of length 1.
    if (lit >= 3) {
      out.insert(out.end(), {0, uint8_t(lit)});
      out.insert(out.end(), row + x, row + x + lit);
      // Literal blocks are padded to an even number of bytes; without this the next pair would be
      // read one byte off.
      if (lit & 1) out.push_back(0);
    } else {
      for (int i = 0; i < lit; ++i) out.insert(out.end(), {1, row[x + i]});
    }
    x += lit;
  }
  out.insert(out.end(), {0, 0});
  return out;
}

std::vector<uint8_t> MakeBmp(const TCobaltBitmap& b, const BmpLayout& l) {
  const int headerSize = l.coreHeader ? 12 : 40, entry = l.coreHeader ? 3 : 4;
  std::vector<uint8_t> pixels;
  for (int i = 0; i < b.height; ++i) {
    // BMP rows are normally stored from the bottom up, so the first one written is row height - 1
    // unless the layout is top-down.
    const uint8_t* row = b.Row(l.topDown ? i : b.height - 1 - i);
    if (l.rle) {
      const auto r = Rle8Row(row, b.width);
      pixels.insert(pixels.end(), r.begin(), r.end());
    } else {
      pixels.insert(pixels.end(), row, row + b.width);
      // Uncompressed rows are padded to a multiple of 4. Rounding the total length works because
      // earlier rows are already aligned: a width of 13 goes to 16, then 29 goes to 32.
      pixels.resize((pixels.size() + 3) & ~size_t{3}, 0);
    }
  }
  if (l.rle) pixels.insert(pixels.end(), {0, 1});
  // The pixels follow the 14-byte file header, the info header and the palette: 14 + 40 + 4 * 256
  // = 1078 with a full palette, or 98 with 11 entries.
  const int offset = 14 + headerSize + entry * l.paletteEntries;
  std::vector<uint8_t> f = {'B', 'M'};
  Put32(f, offset + static_cast<int64_t>(pixels.size()));
  Put32(f, 0);
  Put32(f, l.zeroOffset ? 0 : offset);
  Put32(f, headerSize);
  if (l.coreHeader) {
    Put16(f, b.width), Put16(f, b.height), Put16(f, 1), Put16(f, 8);
  } else {
    // A negative height marks a top-down picture. It must agree with the row order chosen above,
    // or the picture would decode upside down.
    Put32(f, b.width), Put32(f, l.topDown ? -b.height : b.height), Put16(f, 1), Put16(f, 8);
    Put32(f, l.rle ? 1 : 0), Put32(f, static_cast<int64_t>(pixels.size())), Put32(f, 2835), Put32(f, 2835);
    // A count of 0 stands for the full 256 entries of an 8-bit picture, so the default layout also
    // tests that convention.
    Put32(f, l.paletteEntries == 256 ? 0 : l.paletteEntries), Put32(f, 0);
  }
  for (int i = 0; i < l.paletteEntries; ++i) {
    f.insert(f.end(), {b.palette[i].blue, b.palette[i].green, b.palette[i].red});
    if (entry == 4) f.push_back(0);
  }
  f.insert(f.end(), pixels.begin(), pixels.end());
  return f;
}

TEST(Bmp, EveryEightBitLayoutDecodesTheSamePicture) {
  // Width 13 forces 3 padding bytes per uncompressed row. The runs added below are in rows 1 and
  // 3, which mirror each other in a picture of 5 rows.
  TCobaltBitmap want = PatternBitmap(13, 5, 11);
  for (int x = 0; x < 7; ++x) want.Row(1)[x] = want.Row(3)[x] = 2;  // runs for RLE
  struct Case {
    const char* name;
    BmpLayout layout;
  } cases[] = {
      {"bottom-up", {}},
      {"top-down", {.topDown = true}},
      {"RLE8", {.rle = true}},
      {"RLE8 top-down", {.topDown = true, .rle = true}},
      {"short palette", {.paletteEntries = 11}},
      {"short palette RLE8", {.rle = true, .paletteEntries = 11}},
      {"core header", {.coreHeader = true}},
      {"no data offset", {.zeroOffset = true, .paletteEntries = 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TCobaltBitmap b = ci::ReadBmp(MakeBmp(want, c.layout));
    ASSERT_EQ(b.bitsPerPixel, 8);
    EXPECT_EQ(b.pixels, want.pixels);
    // Entries beyond the stored palette must have the default colour; pixel bytes read as palette
    // data would show up here.
    for (int i = 0; i < 256; ++i)
      EXPECT_EQ(b.palette[i], i < c.layout.paletteEntries ? want.palette[i] : TPaletteEntry{}) << i;
  }
}

TEST(Bmp, DamagedFilesFailOrDegradeWithoutReadingPastTheEnd) {
  const TCobaltBitmap p = PatternBitmap(9, 4);
  const std::vector<uint8_t> good = MakeBmp(p, {.rle = true});
  // A cut BMP may still decode to a partial picture, so success is allowed here, unlike for PNG.
  // If the reader does refuse, it must use its usual message.
  for (size_t n = 0; n < good.size(); ++n) {
    const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<ptrdiff_t>(n));
    const std::string e = ErrorOf([&] { ci::ReadBmp(cut); });
    EXPECT_TRUE(e.empty() || e == "Invalid Bitmap Image.") << n << " " << e;
  }
  std::vector<uint8_t> bad = MakeBmp(p, {});
  // The bit depth is at byte 28: 14 bytes of file header, then 14 bytes of size, width, height and
  // planes.
  bad[28] = 7;  // 7 bits per pixel
  EXPECT_EQ(ErrorOf([&] { ci::ReadBmp(bad); }), "Invalid Bitmap Image.");
  bad[28] = 4;  // described, not decoded: the sheet refuses it
  EXPECT_EQ(ci::ReadBmp(bad).bitsPerPixel, 4);
  TCobaltSheet sheet;
  EXPECT_EQ(ErrorOf([&] { sheet.CopyFromBitmap(ci::ReadBmp(bad), {}); }), "Inavlid image format");
}

// ---- the loader and the sheet

class ImageFiles : public testing::Test {
 protected:
  // The test framework builds a new fixture for each test, and the directory is removed after the
  // body, so files do not carry over between these tests.
  std::filesystem::path dir = ScratchDir("images");
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteFile(dir / name, bytes);
    return (dir / name).string();
  }
};

TEST_F(ImageFiles, FormatFollowsTheMagicBytesNotTheExtension) {
  // Each file name claims a different format from its contents, so choosing the reader by
  // extension would fail all three cases.
  const TCobaltBitmap p = PatternBitmap(6, 3);
  for (const auto& [name, bytes] : {std::pair{"a.png", MakeBmp(p, {})}, std::pair{"b.bmp", ci::WriteXyz(p)},
                                    std::pair{"c.xyz", ci::WritePng(p)}})
    EXPECT_EQ(ci::LoadImageFile(Put(name, bytes)).pixels, p.pixels) << name;
  // Three bytes are too few to identify a format, which is a read error; five bytes of text can be
  // examined but match no format. A picture with no pixels is refused as well.
  EXPECT_EQ(ErrorOf([&] { ci::LoadImageFile(Put("short.png", {0x89, 'P', 'N'})); }), "Stream read error");
  EXPECT_EQ(ErrorOf([&] { ci::LoadImageFile(Put("text.png", {'h', 'e', 'l', 'l', 'o'})); }), "Invalid Bitmap Image.");
  TCobaltBitmap empty;
  empty.SetFormat(8, 0, 0);
  EXPECT_EQ(ErrorOf([&] { ci::LoadImageFile(Put("empty.png", ci::WritePng(empty))); }), "Invalid Bitmap Image.");
}

TEST_F(ImageFiles, SheetLoadersHonourOriginSizeAndTheRaiseFlag) {
  const TCobaltBitmap p = PatternBitmap(6, 5);
  const std::string png = Put("p.png", ci::WritePng(p));
  TCobaltSheet sheet;
  sheet.SetSize(8, 3);
  // The origin is a position in the picture: sheet pixel (x, y) comes from (x + 2, y + 3). Of the
  // 6 x 5 picture that leaves 4 x 2 pixels, so column 4 and row 2 of the sheet are the first
  // without a source.
  sheet.LoadFromFile(png, {2, 3}, true);
  EXPECT_EQ(sheet.Row(0)[0], p.Row(3)[2]);
  EXPECT_EQ(sheet.Row(1)[3], p.Row(4)[5]);
  EXPECT_EQ(sheet.Row(1)[4], 0);  // beyond the picture: index 0
  EXPECT_EQ(sheet.Row(2)[0], 0);
  // The 8-bit channels are cut to 5, 6 and 5 bits: 60 / 8 = 7, 216 / 4 = 54 and 21 / 8 = 2.
  EXPECT_EQ(sheet.ColorTable()[3], Pack565(60 / 8, (255 - 39) / 4, 21 / 8));
  sheet.LoadFromFile(png, {10, 10}, true);  // nothing copied, palette still taken
  EXPECT_TRUE(sheet.IsAreaClear(sheet.BoundsRect()));
  EXPECT_EQ(sheet.Palette(1), p.palette[1]);

  TCobaltSheet autoSized;
  autoSized.SetAutoSize(true);
  autoSized.LoadFromFile(png, true);
  EXPECT_EQ(autoSized.Width(), 6);
  EXPECT_EQ(autoSized.Height(), 5);

  const std::string truecolour = Put("t.png", ci::WritePng(ToTrueColor(p)));
  EXPECT_EQ(ErrorOf([&] { sheet.LoadFromFile(truecolour, true); }), "Inavlid image format");
  // Loading a good picture first gives the failed load something to clear. With the flag false, a
  // missing file raises nothing but still empties the pixels, the palette and the colour table.
  sheet.LoadFromFile(png, true);
  sheet.LoadFromFile((dir / "missing.png").string(), false);
  EXPECT_TRUE(sheet.IsAreaClear(sheet.BoundsRect()));
  EXPECT_EQ(sheet.Palette(1), TPaletteEntry{});
  EXPECT_EQ(sheet.ColorTable()[1], 0);
  EXPECT_NE(ErrorOf([&] { sheet.LoadFromFile((dir / "missing.png").string(), true); }), "");
  sheet.LoadFromFile("", true);  // an empty name only clears
}

// ---- a real encoder and decoder

TEST_F(ImageFiles, ImageMagickFilesOfEveryFilterAndLayoutDecode) {
  if (!HaveConvert()) GTEST_SKIP() << "ImageMagick is not installed";
  TCobaltBitmap p = PatternBitmap(23, 11, 20);  // over 16 colours, so encoders keep 8 bits
  // Ten equal pixels give the RLE encoder a run to compress.
  for (int x = 0; x < 10; ++x) p.Row(2)[x] = 1;
  const std::vector<uint8_t> rgb = Rgb(p);
  const std::string source = Put("source.png", ci::WritePng(ToTrueColor(p)));
  // Our writer, read back by a real decoder.
  EXPECT_EQ(ConvertToRgb(source), rgb);
  EXPECT_EQ(ConvertToRgb(Put("source8.png", ci::WritePng(p))), rgb);
  struct Case {
    const char* name;
    // For PNG output, the last digit of ImageMagick's quality value selects the row filter, so 90
    // to 95 cover no filter, the four predictors and the adaptive choice.
    const char* args;  // between the source and the output
    const char* output;
    int bits;
  } cases[] = {
      {"palette, no filter", "-quality 90", "PNG8:q0.png", 8},
      {"palette, sub", "-quality 91", "PNG8:q1.png", 8},
      {"truecolour, up", "-quality 92", "PNG24:q2.png", 24},
      {"truecolour, average", "-quality 93", "PNG24:q3.png", 24},
      {"truecolour, paeth", "-quality 94", "PNG24:q4.png", 24},
      {"truecolour, adaptive", "-quality 95", "PNG24:q5.png", 24},
      {"palette with text chunks", "-set comment hello", "PNG8:text.png", 8},
      {"8-bit BMP", "-type Palette", "BMP3:pal.bmp", 8},
      {"8-bit RLE8 BMP", "-type Palette -compress RLE", "BMP3:rle.bmp", 8},
      {"24-bit BMP", "-type TrueColor", "BMP3:true.bmp", 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = c.output;
    // The output text is a format prefix and a file name: "PNG8:q0.png" splits into "PNG8:" and
    // "q0.png". Only the path is quoted in the command, so the prefix still selects the encoder.
    const std::filesystem::path file = dir / out.substr(out.find(':') + 1);
    ASSERT_TRUE(Convert("'" + source + "' " + c.args + " " + out.substr(0, out.find(':') + 1) + "'" + file.string() + "'"));
    const TCobaltBitmap b = ci::LoadImageFile(file.string());
    // Confirms that the encoder really produced the depth the case is meant to test; equal colours
    // alone would not show that.
    EXPECT_EQ(b.bitsPerPixel, c.bits);
    EXPECT_EQ(Rgb(b), rgb);
  }
}

// The public PNG suite, where the machine has it: every file either decodes to what ImageMagick
// sees or is refused with a message; none crashes.
TEST(PngSuite, SupportedFilesMatchARealDecoderAndTheRestAreRefused) {
  const std::filesystem::path dir = std::filesystem::path(PLAYER_SOURCE_DIR) / "../shared/testdata/pngsuite/png";
  if (!std::filesystem::exists(dir) || !HaveConvert()) GTEST_SKIP() << "no PNG suite here";
  int decoded = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const bool corrupt = name[0] == 'x';
    // The suite's names encode the format: in "basn3p08.png" the four characters before the
    // extension are colour type 3, palette, 8 bits. Character 3 is 'i' for interlaced files. Names
    // must have at least 8 characters, or substr throws.
    const std::string kind = name.substr(name.size() - 8, 4);  // e.g. "3p08"
    const bool supported = !corrupt && (kind == "3p08" || kind == "2c08") && name[3] != 'i';
    std::string error;
    TCobaltBitmap b;
    try {
      b = ci::LoadImageFile(entry.path().string());
    } catch (const std::exception& e) {
      error = e.what();
    }
    // Supported files must decode and match, and intact files of other kinds must give the
    // unsupported message. Corrupt files may end either way, as long as the loader returns or
    // throws a standard exception.
    if (supported) {
      ASSERT_EQ(error, "");
      // The reference decoder sees only the critical chunks: gamma, significant bits and
      // transparency are ignored by design and would only colour its answer.
      std::vector<Chunk> chunks = SplitChunks(ci::ReadFileBytes(entry.path().string()));
      std::erase_if(chunks, [](const Chunk& c) { return c.type != "IHDR" && c.type != "PLTE" && c.type != "IDAT" && c.type != "IEND"; });
      const auto plain = ScratchDir("suite") / name;
      WriteFile(plain, JoinChunks(chunks));
      EXPECT_EQ(Rgb(b), ConvertToRgb(plain));
      std::filesystem::remove(plain);
      ++decoded;
    } else if (!corrupt) {
      EXPECT_EQ(error, "Unsupported PNG Image");
    }
  }
  std::filesystem::remove_all(ScratchDir("suite"));
  // Without this minimum, the test would also pass on an empty directory or if the name filter
  // stopped matching files.
  EXPECT_GT(decoded, 20);
}

}  // namespace
