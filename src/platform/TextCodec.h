#pragma once
// The game's code page. Game text stays bytes everywhere; this decides which bytes start a
// double-byte character and decodes one character to Unicode only where a glyph is picked or a
// name is shown to the host.

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class TextCodec {
 public:
  virtual ~TextCodec() = default;
  // "CP932" or "WINDOWS-1252" (any name iconv knows works for single-byte pages). Raises
  // std::runtime_error for a page the host cannot decode.
  virtual void SetCodePage(const std::string& name) = 0;
  virtual const std::string& CodePage() const = 0;
  virtual bool IsLeadByte(uint8_t byte) const = 0;
  // One character of one or two bytes; 0 when the bytes stand for nothing in the page.
  virtual char32_t Decode(std::string_view character) const = 0;
  // Whole text to UTF-8 (undecodable characters become U+FFFD).
  virtual std::string ToUtf8(std::string_view text) const = 0;
};

// iconv-backed codec, starting on `codePage`.
std::unique_ptr<TextCodec> CreateTextCodec(const std::string& codePage = "CP932");

}  // namespace platform
