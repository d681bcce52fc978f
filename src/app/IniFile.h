#pragma once
// Reading ini files the way Windows programs do: section and key names in any case, the first
// matching key wins, booleans stored as integers.

#include <string>

namespace kes {

class TIniFile {
 public:
  // A missing or unreadable file reads as empty.
  explicit TIniFile(const std::string& path);

  std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
  int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
  bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;

 private:
  bool Find(const std::string& section, const std::string& key, std::string& value) const;
  std::string text_;
};

}  // namespace kes
