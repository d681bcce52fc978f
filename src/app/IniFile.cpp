/*
 * Loads an ini text once and answers each read by scanning it from the top, so the first matching
 * key wins. Section and key names match in any case, and the typed readers build on the string
 * lookup, returning the caller's fallback when a key is missing or its value is no number.
 */
#include "app/IniFile.h"

#include <charconv>
#include <sstream>

#include "base/FileAccess.h"
#include "game/GameFiles.h"

namespace kes {
namespace {
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}
}  // namespace

TIniFile::TIniFile(const std::string& path) {
  // An empty path leaves the text empty, so every read gives its fallback.
  if (path.empty()) return;
  const base::FileContents file = base::ReadWholeFile(path);
  text_.assign(file.bytes.begin(), file.bytes.end());
}

bool TIniFile::Find(const std::string& section, const std::string& key, std::string& value) const {
  std::istringstream in(text_);
  std::string line;
  bool inSection = false;
  while (std::getline(in, line)) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t.front() == '[') {
      const auto close = t.find(']');
      // "[ Main ]" matches "main". A heading without its closing bracket matches nothing and still
      // ends the section before it.
      inSection = close != std::string::npos && EqualsIgnoringCase(Trim(t.substr(1, close - 1)), section);
      continue;
    }
    if (!inSection) continue;
    // Splits at the first equals sign, so "Key=a=b" gives "a=b".
    const auto eq = t.find('=');
    if (eq != std::string::npos && EqualsIgnoringCase(Trim(t.substr(0, eq)), key)) {
      value = Trim(t.substr(eq + 1));
      return true;
    }
  }
  return false;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key, const std::string& fallback) const {
  std::string value;
  return Find(section, key, value) ? value : fallback;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
  std::string value;
  if (!Find(section, key, value)) return fallback;
  int result = 0;
  int base = 10;
  const char* first = value.data();
  const char* last = value.data() + value.size();
  bool negative = false;
  if (first != last && *first == '-') { negative = true; ++first; }
  // The sign comes before the prefix: "$1F" is 31 and "-0x10" is -16. Text left over after the
  // digits gives the fallback.
  if (first != last && *first == '$') { base = 16; ++first; }
  else if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) { base = 16; first += 2; }
  auto [ptr, ec] = std::from_chars(first, last, result, base);
  if (ec != std::errc() || ptr != last || first == last) return fallback;
  return negative ? -result : result;
}

// Any number but 0 is true; a word such as "yes" is no number and gives the fallback.
bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

}  // namespace kes
