// The code page through glibc's iconv. "CP932" rather than "SHIFT_JIS": the latter maps 0x5C to a
// yen sign and refuses the vendor rows that games written on Windows use.
#include <iconv.h>

#include <cstring>
#include <stdexcept>

#include "platform/TextCodec.h"

namespace platform {

namespace {

// One conversion descriptor does all the decoding: ToUtf8 cuts the text at lead bytes, and Decode
// converts each piece. The descriptor holds state that even the const methods change, so two
// threads must not share a codec.
class IconvTextCodec final : public TextCodec {
 public:
  explicit IconvTextCodec(const std::string& codePage) { SetCodePage(codePage); }
  ~IconvTextCodec() override { Close(); }

  void SetCodePage(const std::string& name) override {
    // The new page is opened before the old one is closed, so an unknown name leaves the current
    // page in use. The "LE" form writes no byte order mark, which Decode would count as output.
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("Unknown code page \"" + name + "\"");
    Close();
    cd_ = cd;
    name_ = name;
    // Only this exact name turns lead bytes on; under others each byte is a character.
    doubleByte_ = name == "CP932";
  }
  const std::string& CodePage() const override { return name_; }

  bool IsLeadByte(uint8_t b) const override {
    // The gap between the ranges holds the single-byte katakana.
    return doubleByte_ && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC));
  }

  char32_t Decode(std::string_view character) const override {
    if (character.empty()) return 0;
    // Null buffers reset the descriptor, so a failed character cannot affect the next.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(character.data());
    size_t inLeft = character.size();
    unsigned char out[8];
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    // Four of the eight bytes left over means exactly one code point came out.
    if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outLeft != 4) return 0;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24);
  }

  std::string ToUtf8(std::string_view text) const override {
    std::string utf8;
    for (size_t i = 0; i < text.size();) {
      // A lead byte that ends the text is taken alone.
      const size_t n = IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
      char32_t c = Decode(text.substr(i, n));
      // A real zero byte also decodes to 0 and is kept.
      if (c == 0 && text[i] != 0) c = 0xFFFD;
      AppendUtf8(utf8, c);
      i += n;
    }
    return utf8;
  }

 private:
  static void AppendUtf8(std::string& s, char32_t c) {
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | c >> 6);
      s += static_cast<char>(0x80 | (c & 63));
    } else if (c < 0x10000) {
      // U+3042 becomes E3 81 82.
      s += static_cast<char>(0xE0 | c >> 12);
      s += static_cast<char>(0x80 | ((c >> 6) & 63));
      s += static_cast<char>(0x80 | (c & 63));
    } else {
      s += static_cast<char>(0xF0 | c >> 18);
      s += static_cast<char>(0x80 | ((c >> 12) & 63));
      s += static_cast<char>(0x80 | ((c >> 6) & 63));
      s += static_cast<char>(0x80 | (c & 63));
    }
  }
  void Close() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    cd_ = reinterpret_cast<iconv_t>(-1);
  }

  iconv_t cd_ = reinterpret_cast<iconv_t>(-1);
  std::string name_;
  bool doubleByte_ = false;
};

}  // namespace

std::unique_ptr<TextCodec> CreateTextCodec(const std::string& codePage) {
  return std::make_unique<IconvTextCodec>(codePage);
}

}  // namespace platform
