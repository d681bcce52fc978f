/*
 * Makes text fit to print on a terminal by copying printable ASCII and well-formed UTF-8 and
 * turning other bytes into \xNN. Both public functions run the same loop, which asks the UTF-8
 * check how many bytes to copy at each non-ASCII position.
 */
#include <cstdio>

#include "Command.h"

namespace {

// Length of the well-formed UTF-8 sequence at `s`, 0 when there is none or it encodes a C1
// control character (U+0080..U+009F, which terminals act on as they do on ESC).
size_t Utf8Length(std::string_view s) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const auto continuation = [&](size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
  const unsigned char lead = byte(0);
  // Leads C0 and C1 could only start overlong forms. C2 85 encodes U+0085, so it yields 0 and
  // comes out as \xC2\x85.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) && !(lead == 0xC2 && byte(1) < 0xA0) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0)) return 0;  // overlong, surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    // Below F0 90 the form is overlong; from F4 90 it would pass U+10FFFF.
    if ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90)) return 0;
    return 4;
  }
  return 0;
}

std::string Escape(std::string_view text, bool quoting) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      // Without quoting, a backslash stays single, so a literal \x41 in the text looks like an
      // escape.
      if (quoting && (c == '"' || c == '\\')) out += '\\';
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    const size_t n = c >= 0x80 ? Utf8Length(text.substr(i)) : 0;
    if (n > 0) {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
    // Steps over one byte only, so a valid sequence right after a bad byte is still recognised.
    ++i;
  }
  return out;
}

}  // namespace

std::string Printable(std::string_view text) { return Escape(text, false); }

std::string QuotedName(std::string_view name) { return '"' + Escape(name, true) + '"'; }
