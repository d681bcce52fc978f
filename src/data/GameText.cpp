#include "data/GameText.h"

#include <cstdint>
#include <cstdio>

#include "platform/TextCodec.h"

namespace {

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

}  // namespace

std::string GameTextToUtf8(std::string_view text, const platform::TextCodec* codec) {
  if (!codec) return Escaped(text);
  std::string utf8 = codec->ToUtf8(text);
  // The codec puts U+FFFD where a character does not decode; no code page a game can be in maps a
  // byte to it, so its presence means the text is not in this page (or is damaged), and a row of
  // replacement characters would hide what the bytes were.
  if (utf8.find("\xEF\xBF\xBD") != std::string::npos) return Escaped(text);
  return utf8;
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<uint8_t>(text[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    int length;
    uint32_t c;
    if (b >= 0xC2 && b <= 0xDF) length = 2, c = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF) length = 3, c = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4) length = 4, c = b & 0x07;
    else return false;
    if (text.size() - i < static_cast<size_t>(length)) return false;
    for (int k = 1; k < length; ++k) {
      const auto t = static_cast<uint8_t>(text[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      c = c << 6 | (t & 0x3F);
    }
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF))) return false;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    i += length;
  }
  return true;
}
