/*
 * Turns the text of the per-user settings file into a TUserSettings, starting from the defaults
 * and changing only what valid lines name. LoadUserSettings reads the file and hands its text to
 * ParseUserSettings, which splits it into lines and passes each key and value to ApplyLine. A
 * refused line yields a reason that is stored with its line number, and parsing goes on with the
 * next. The help text for the same settings is built here too.
 */
#include "app/UserSettings.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace kes {
namespace {

constexpr int kMaxWindowScale = 8;

// Strips spaces and tabs only, from both ends; text made of nothing else gives an empty string.
// Carriage returns are removed by the line loop instead.
std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// Empty when the line was taken, else why not.
std::string ApplyLine(const std::string& key, const std::string& value, TUserSettings& settings) {
  if (key == "WindowScale") {
    int scale = 0;
    auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), scale);
    // The number must use up the whole value: "3x" stops at the x and is refused, as are "", "0",
    // "9" and numbers too large for an int. The setting is assigned only after this test, so a
    // refused line keeps the earlier value.
    if (ec != std::errc() || ptr != value.data() + value.size() || value.empty() || scale < 1 || scale > kMaxWindowScale)
      return "WindowScale must be a whole number from 1 to " + std::to_string(kMaxWindowScale) + ", not \"" + value + "\"";
    settings.windowScale = scale;
    return {};
  }
  if (key == "FullScreen") {
    if (value != "0" && value != "1") return "FullScreen must be 0 or 1, not \"" + value + "\"";
    settings.fullScreen = value == "1";
    return {};
  }
  if (key == "SoundFont") {
    // Taken as it stands, with no check here that the file exists; an empty value clears an
    // earlier one.
    settings.soundFont = value;
    return {};
  }
  if (key.compare(0, 4, "Key.") == 0) {
    const std::string name = key.substr(4);
    const int button = ButtonFromName(name);
    // The two mouse buttons have names but cannot be remapped, so they are refused like unknown
    // ones.
    if (button < 0 || button == btnMouseLeft || button == btnMouseRight) return "no button called \"" + name + "\"";
    // Collects the keys apart from the settings, so a bad word halfway through leaves the button's
    // previous keys untouched. A complete list replaces the defaults instead of adding to them,
    // and an empty value leaves the button without keys.
    std::array<platform::HostKey, TMultiInput::kKeysPerButton> keys{};
    std::istringstream words(value);
    std::string word;
    int count = 0;
    while (words >> word) {
      const platform::HostKey k = HostKeyFromName(word);
      if (k == platform::HostKey::None) return "no key called \"" + word + "\"";
      // These two keys belong to the player itself and cannot be given to a game button.
      if (k == platform::kFastForwardKey || k == platform::kScreenshotKey)
        return word + " is the player's own key (fast-forward or screenshot)";
      // Tested before the store below, which would otherwise write past the end of the array.
      if (count == TMultiInput::kKeysPerButton)
        return "more than " + std::to_string(TMultiInput::kKeysPerButton) + " keys for " + name;
      keys[count++] = k;
    }
    settings.keyMap[button] = keys;
    return {};
  }
  // Settings the runtime keeps for itself are accepted without effect, so they do not show up as
  // unknown.
  for (const char* kept : kUserSettingsKeptByRuntime)
    if (key == kept) return {};
  return "unknown setting \"" + key + "\"";
}

}  // namespace

TUserSettings ParseUserSettings(const std::string& text) {
  TUserSettings settings;
  std::istringstream in(text);
  std::string line;
  // Blank and comment lines are counted too, so a reported number matches what an editor shows.
  for (int number = 1; std::getline(in, line); ++number) {
    // getline leaves the carriage return of a CRLF file at the end of the line; left there, it
    // would become part of the value.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string trimmed = Trim(line);
    // A # marks a comment only as the first character after any indentation; later in a line it
    // belongs to the value.
    if (trimmed.empty() || trimmed[0] == '#') continue;
    // Splits at the first equals sign, so SoundFont=/a=b.sf2 gives the value /a=b.sf2. Blanks
    // around key and value are trimmed.
    const auto eq = line.find('=');
    std::string why;
    if (eq == std::string::npos) why = "expected key=value";
    else if (Trim(std::string_view(line).substr(0, eq)).empty()) why = "no key before '='";
    else why = ApplyLine(Trim(std::string_view(line).substr(0, eq)), Trim(std::string_view(line).substr(eq + 1)), settings);
    if (!why.empty()) settings.problems.push_back("line " + std::to_string(number) + ": " + why);
  }
  return settings;
}

// An empty path or a file that cannot be opened gives the defaults with no problem listed.
TUserSettings LoadUserSettings(const std::string& path) {
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return ParseUserSettings(text.str());
}

// An empty path means there is no home folder, and the text says so in its place. Ranges and names
// are written out by hand, so a change to kMaxWindowScale or the key names has to be repeated
// here.
std::string UserSettingsHelp(const std::string& path) {
  std::string text = "\nSettings: " + (path.empty() ? std::string("(no home folder: none are kept)") : path) +
                     "\n  ($XDG_CONFIG_HOME/lanternfox-skyloom/settings, else ~/.config/lanternfox-skyloom/settings)\n"
                     "  One key=value a line, # for comments:\n"
                     "  WindowScale=N             the zoomed window is N times 320 x 240 (1-8, default 2)\n"
                     "  FullScreen=0|1            start in a window or in full screen, whatever the game asks\n"
                     "  SoundFont=FILE            the General MIDI SoundFont for MIDI music (--soundfont wins)\n"
                     "  Key.BUTTON=KEY KEY ...    the keys of a button, e.g. Key.Decision=Space Enter Z\n"
                     "    BUTTON: Down Left Right Up Decision Cancel Shift Ctrl Digit0-Digit9 Plus Minus Multiply\n"
                     "    Divide Decimal; KEY: A-Z 0-9 Kp0-Kp9 KpPlus KpMinus KpMultiply KpDivide KpDecimal KpEnter\n"
                     "    Down Left Right Up Space Enter Escape Insert Delete Backspace LShift RShift LCtrl RCtrl\n"
                     "    LAlt RAlt F1-F12 (not Tab or F8)\n"
                     "  A line that cannot be used is reported with its number and left out.\n"
                     "\nKeys of the player itself: F4 or Alt+Enter full screen, F5 zoom, F12 back to the title,\n"
                     "  Tab (held) fast-forward, F8 screenshot into $XDG_PICTURES_DIR or ~/Pictures.\n";
  return text;
}

}  // namespace kes
