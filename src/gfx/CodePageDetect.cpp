#include "gfx/CodePageDetect.h"

#include <cstdint>

std::string DetectCodePage(std::span<const std::string_view> texts) {
  int pairs = 0, kanaPairs = 0, highBytes = 0;
  for (std::string_view t : texts) {
    for (size_t i = 0; i < t.size(); ++i) {
      const uint8_t b = static_cast<uint8_t>(t[i]);
      if (b < 0x80) continue;
      ++highBytes;
      if (b == 0x80 || b == 0xA0 || b >= 0xFD) return "WINDOWS-1252";  // no such byte in Shift-JIS
      if (b >= 0xA1 && b <= 0xDF) continue;                             // half-width katakana
      const uint8_t trail = i + 1 < t.size() ? static_cast<uint8_t>(t[i + 1]) : 0;
      if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return "WINDOWS-1252";
      ++pairs;
      // Punctuation, hiragana and katakana: the bulk of any Japanese text, and rare as Windows-1252
      // pairs (a low quotation mark or f-hook followed by a letter).
      if (b >= 0x81 && b <= 0x83) ++kanaPairs;
      ++i;
    }
  }
  if (highBytes == 0) return "CP932";  // plain ASCII reads the same either way
  return kanaPairs > 0 && kanaPairs * 4 >= pairs ? "CP932" : "WINDOWS-1252";
}
