#include <gtest/gtest.h>

#include "data/GameText.h"

namespace {

TEST(GameText, OnlyWellFormedUtf8PassesAsIs) {
  const struct Case {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain", true},
      {"caf\xc3\xa9 \xe3\x82\xbf \xf0\x9f\x98\x80", true},
      {"\xf4\x8f\xbf\xbf", true},  // U+10FFFF
      {"caf\xe9", false},          // a Windows-1252 accent
      {"\x83\x5e", false},         // a Shift-JIS pair
      {"\xc3", false},             // cut short
      {"\xc0\xaf", false},         // overlong slash
      {"\xe0\x80\xaf", false},     // overlong slash
      {"\xed\xa0\x80", false},     // surrogate
      {"\xf4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xe3\x82", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << testing::PrintToString(c.text);
}

}  // namespace
