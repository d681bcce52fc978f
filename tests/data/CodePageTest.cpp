/*
 * Checks how a game's text encoding is guessed from its strings, and which source decides when
 * several name one. The guess takes a set of texts as a whole; the choice adds an option and an
 * ini value ahead of it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/CodePage.h"
#include "data/GameBuilder.h"

namespace {

TEST(CodePage, JapaneseHoldsTogetherAndWesternTextDoesNot) {
  // One bad text spoils the set: in the last case 82 A0 is a valid pair, but the other text ends
  // on a lead byte, so the answer is WINDOWS-1252.
  struct Case {
    std::vector<std::string_view> texts;
    const char* expected;
  } cases[] = {
      {{"Hero", "Potion"}, "CP932"},
      {{"\x83\x7c\x81\x5b\x83\x56\x83\x87\x83\x93", "\x96\xf2\x91\x90"}, "CP932"},  // katakana, kanji
      {{"\x8c\x95\x82\xcc\x8e\xe5", "\xb6\xc0\xb6\xc5"}, "CP932"},                     // with half-width kana
      {{"Caf\xe9 au lait"}, "WINDOWS-1252"},                                           // lead before a space
      {{"Ch\xe2teau", "Pr\xeatre"}, "WINDOWS-1252"},                                   // pairs, but no kana
      {{"don\x92t", "It\x92s"}, "WINDOWS-1252"},                                       // curly apostrophes
      {{"\x80 5"}, "WINDOWS-1252"},                                                    // euro sign
      {{"\xc9lan"}, "WINDOWS-1252"},                                                   // accents only
      {{"\x82\xa0", "trailing lead \x82"}, "WINDOWS-1252"},                           // cut pair
  };
  for (const Case& c : cases) EXPECT_EQ(DetectCodePage(c.texts), c.expected) << c.texts[0];
}

TEST(CodePage, TheOptionWinsOverTheIniAndTheIniOverTheDatabase) {
  TGameBuilder game;
  game.AddActor("Caf\xe9");
  game.AddActor("Ch\xe2teau");
  TKesDatabase& db = game.Database();
  EXPECT_EQ(ChooseCodePage("", "", db), "WINDOWS-1252");  // names deep inside the actor list count
  // Short forms are normalised, so "932" and "sjis" both come out as CP932.
  EXPECT_EQ(ChooseCodePage("", "932", db), "CP932");
  EXPECT_EQ(ChooseCodePage("sjis", "1251", db), "CP932");
  EXPECT_EQ(ChooseCodePage("cp1251", "", db), "WINDOWS-1251");
  EXPECT_EQ(ChooseCodePage("koi8-r", "", db), "KOI8-R");
}

}  // namespace
