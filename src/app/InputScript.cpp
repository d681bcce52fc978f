/*
 * Reads a text script into a list of slot ranges with the keys each one holds down, then answers
 * which keys are down in a given slot. Load hands the file's text to Parse, which splits a line
 * into a slot part and a button part; ParseSlot checks the numbers and AddKey resolves the names.
 * KeysOf merges the ranges that cover the slot asked for.
 */
#include "app/InputScript.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

#include "input/MultiInput.h"

namespace kes {
namespace {

// The whole text has to be a number of at least 1: "12" passes, while "12a", "0" and an empty
// string fail.
bool ParseSlot(std::string_view text, long& value) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() && !text.empty() && value >= 1;
}

// Empty when the name was added, else why not.
std::string AddKey(std::string_view name, const TMultiInput::KeyMap& keyMap, SlotKeys& keys) {
  static const std::map<std::string_view, platform::HostKey> hostKeys = {
      {"F4", platform::HostKey::F4},   {"F5", platform::HostKey::F5},   {"F8", platform::HostKey::F8},
      {"F9", platform::HostKey::F9},   {"F10", platform::HostKey::F10}, {"F12", platform::HostKey::F12},
      {"Alt", platform::HostKey::LAlt}, {"Tab", platform::HostKey::Tab}};
  // Host key names are looked up first, so they win over a logical button of the same name.
  if (auto it = hostKeys.find(name); it != hostKeys.end()) {
    keys.keys.set(static_cast<int>(it->second));
    return {};
  }
  const int button = ButtonFromName(name);
  if (button < 0) return "unknown button \"" + std::string(name) + "\"";
  if (button == btnMouseLeft) keys.mouseLeft = true;
  else if (button == btnMouseRight) keys.mouseRight = true;
  else if (keyMap[button][0] == platform::HostKey::None) return "the key map gives " + std::string(name) + " no key";
  else keys.keys.set(static_cast<int>(keyMap[button][0]));
  return {};
}

}  // namespace

InputScript InputScript::Parse(const std::string& text, const TMultiInput::KeyMap& keyMap) {
  InputScript script;
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    // The comment is cut before the line is split, so a line holding nothing else adds no range
    // but still counts for the line number in errors.
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string slots, buttons, extra;
    if (!(words >> slots)) continue;
    auto fail = [&](const std::string& why) {
      throw EInputScriptError("input script line " + std::to_string(lineNumber) + ": " + why);
    };
    if (!(words >> buttons)) fail("expected \"N BUTTONS\" or \"N-M BUTTONS\"");
    if (words >> extra) fail("unexpected \"" + extra + "\"");
    Range range{};
    const auto dash = slots.find('-');
    if (dash == std::string::npos) {
      if (!ParseSlot(slots, range.first)) fail("bad frame slot \"" + slots + "\"");
      range.last = range.first;
    } else if (!ParseSlot(std::string_view(slots).substr(0, dash), range.first) ||
               !ParseSlot(std::string_view(slots).substr(dash + 1), range.last) || range.last < range.first) {
      fail("bad frame slot range \"" + slots + "\"");
    }
    // "Decision+Left" is 13 long: the first name ends at the '+' at 8, the second starts at 9, and
    // as no '+' follows its end is clamped to 13. The next start, 14, ends the loop. A trailing
    // '+' leaves an empty name, which goes to AddKey too.
    size_t start = 0;
    while (start <= buttons.size()) {
      const size_t plus = std::min(buttons.find('+', start), buttons.size());
      const std::string_view name = std::string_view(buttons).substr(start, plus - start);
      if (const std::string why = AddKey(name, keyMap, range.keys); !why.empty()) fail(why);
      start = plus + 1;
    }
    script.ranges_.push_back(range);
  }
  return script;
}

InputScript InputScript::Load(const std::string& path, const TMultiInput::KeyMap& keyMap) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EInputScriptError("cannot read input script " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), keyMap);
}

SlotKeys InputScript::KeysOf(long slot) const {
  SlotKeys result;
  // Ranges may overlap and stand in any order: with "1-10 Down" and "5 Decision", slot 5 holds
  // both.
  for (const Range& r : ranges_) {
    if (slot < r.first || slot > r.last) continue;
    result.keys |= r.keys.keys;
    result.mouseLeft |= r.keys.mouseLeft;
    result.mouseRight |= r.keys.mouseRight;
  }
  return result;
}

}  // namespace kes
