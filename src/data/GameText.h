#pragma once
// Game text is bytes in the game's code page. Where it leaves the game as UTF-8 (the JSON of the
// state dump and of the data-file dump) it goes through here.

#include <string>
#include <string_view>

namespace platform {
class TextCodec;
}

// `text` decoded through `codec`. Text the codec cannot decode whole, and any text when there is
// no codec, keeps its ASCII and shows every other byte as the four characters \xNN: the output is
// always valid UTF-8, and a person can still read the bytes the game holds.
std::string GameTextToUtf8(std::string_view text, const platform::TextCodec* codec);

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or code points
// beyond U+10FFFF.
bool IsValidUtf8(std::string_view text);
