// Glyphs from the shinonome 12-pixel bitmap fonts through FreeType, rendered monochrome (no
// smoothing, every pixel either ink or not). Half-width characters come from the 6 x 12 fonts
// (Latin-1 and JIS X 0201 katakana), full-width ones from the 12 x 12 fonts, which are indexed by
// JIS X 0208 codes rather than Unicode: the code point goes to CP932 through iconv and from there
// to JIS arithmetically.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "platform/GlyphRasterizer.h"

namespace platform {

namespace {

class FontFile {
 public:
  FontFile(FT_Library library, const std::string& path) {
    if (FT_New_Face(library, path.c_str(), 0, &face_) != 0)
      throw std::runtime_error("Cannot load the font \"" + path + "\"");
    if (face_->num_fixed_sizes > 0) FT_Select_Size(face_, 0);
    // Unicode where the font declares it, else the font's own codes (JIS for the kanji fonts).
    if (FT_Select_Charmap(face_, FT_ENCODING_UNICODE) != 0 && face_->num_charmaps > 0)
      FT_Set_Charmap(face_, face_->charmaps[0]);
  }
  ~FontFile() { FT_Done_Face(face_); }
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  // Draws the glyph of `code` with its baseline at the font's ascent; false when it is missing.
  bool Draw(FT_ULong code, int cellWidth, std::span<uint8_t, 144> mask) {
    const FT_UInt index = FT_Get_Char_Index(face_, code);
    if (index == 0) return false;
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) return false;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    const int ascent = static_cast<int>(face_->size->metrics.ascender >> 6);
    const int top = ascent - slot->bitmap_top, left = slot->bitmap_left;
    for (unsigned row = 0; row < bm.rows; ++row) {
      const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
      for (unsigned col = 0; col < bm.width; ++col) {
        const bool ink = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (src[col >> 3] >> (7 - (col & 7))) & 1 : src[col] >= 128;
        const int y = top + static_cast<int>(row), x = left + static_cast<int>(col);
        if (ink && y >= 0 && y < kGlyphCell && x >= 0 && x < cellWidth) mask[y * kGlyphCell + x] = 1;
      }
    }
    return true;
  }

 private:
  FT_Face face_ = nullptr;
};

class FreeTypeRasterizer final : public GlyphRasterizer {
 public:
  explicit FreeTypeRasterizer(const std::string& folder) {
    latin_ = std::make_unique<FontFile>(library_.handle, folder + "/shnm6x12a.pcf.gz");
    kana_ = std::make_unique<FontFile>(library_.handle, folder + "/shnm6x12r.pcf.gz");
    gothic_ = std::make_unique<FontFile>(library_.handle, folder + "/shnmk12.pcf.gz");
    mincho_ = std::make_unique<FontFile>(library_.handle, folder + "/shnmk12min.pcf.gz");
  }

  bool Render(std::string_view face, char32_t ch, int cellWidth, std::span<uint8_t, 144> mask) override {
    cellWidth = std::clamp(cellWidth, 1, kGlyphCell);
    if (ch < 0x20) return true;  // control characters draw nothing
    bool drawn = false;
    if (cellWidth <= 6) {
      if (ch >= 0xFF61 && ch <= 0xFF9F) drawn = kana_->Draw(ch - 0xFF61 + 0xA1, cellWidth, mask);
      else drawn = latin_->Draw(ch, cellWidth, mask);
    } else if (const int jis = ToJis(ch); jis != 0) {
      FontFile& font = face == "FragFon" ? *mincho_ : *gothic_;
      drawn = font.Draw(static_cast<FT_ULong>(jis), cellWidth, mask) || gothic_->Draw(static_cast<FT_ULong>(jis), cellWidth, mask);
    }
    if (!drawn) DrawBox(cellWidth, mask);
    return drawn;
  }

 private:
  // Members end in reverse order: the fonts before the library they came from.
  struct Library {
    Library() {
      if (FT_Init_FreeType(&handle) != 0) throw std::runtime_error("FreeType failed to start");
    }
    ~Library() { FT_Done_FreeType(handle); }
    FT_Library handle = nullptr;
  };
  struct Converter {
    Converter() : cd(iconv_open("CP932", "UTF-32LE")) {
      if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert to CP932");
    }
    ~Converter() { iconv_close(cd); }
    iconv_t cd;
  };

  // Unicode -> CP932 -> JIS X 0208 row and cell; 0 when the character has no double-byte code.
  int ToJis(char32_t ch) {
    unsigned char in[4] = {static_cast<unsigned char>(ch), static_cast<unsigned char>(ch >> 8),
                           static_cast<unsigned char>(ch >> 16), static_cast<unsigned char>(ch >> 24)};
    unsigned char out[4];
    char* inPtr = reinterpret_cast<char*>(in);
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 4, outLeft = sizeof out;
    iconv(toCp932_.cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(toCp932_.cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || sizeof out - outLeft != 2)
      return 0;
    int s1 = out[0], s2 = out[1];
    if (s1 > 0xEF) return 0;  // user-defined and extension rows: not in JIS X 0208
    int j1 = (s1 - (s1 <= 0x9F ? 0x70 : 0xB0)) << 1;
    int j2;
    if (s2 < 0x9F) {
      j1 -= 1;
      j2 = s2 - (s2 >= 0x80 ? 0x20 : 0x1F);
    } else {
      j2 = s2 - 0x7E;
    }
    return j1 << 8 | j2;
  }

  static void DrawBox(int cellWidth, std::span<uint8_t, 144> mask) {
    const int l = 1, r = cellWidth - 2, t = 2, b = 10;
    for (int x = l; x <= r; ++x) mask[t * kGlyphCell + x] = mask[b * kGlyphCell + x] = 1;
    for (int y = t; y <= b; ++y) mask[y * kGlyphCell + l] = mask[y * kGlyphCell + r] = 1;
  }

  Library library_;
  Converter toCp932_;
  std::unique_ptr<FontFile> latin_, kana_, gothic_, mincho_;
};

}  // namespace

std::unique_ptr<GlyphRasterizer> CreateGlyphRasterizer(const std::string& fontFolder) {
  return std::make_unique<FreeTypeRasterizer>(fontFolder);
}

}  // namespace platform
