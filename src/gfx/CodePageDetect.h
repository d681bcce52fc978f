#pragma once
// Guessing a game's code page from its database texts, for games that name none: Shift-JIS
// (CP932) when the texts hold together as double-byte text and read like Japanese, else
// Windows-1252.

#include <span>
#include <string>
#include <string_view>

// Returns "CP932" or "WINDOWS-1252".
std::string DetectCodePage(std::span<const std::string_view> texts);
