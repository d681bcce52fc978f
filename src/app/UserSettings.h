#pragma once
// The player's own settings in the per-user settings file: the window's scale, full screen at
// start, the SoundFont and the key map. A line that cannot be used is reported with its number and
// left out; nothing in the file can stop the game from starting.
//
//   WindowScale=3                 the window is 3 x 320 by 3 x 240 when zoomed (1-8; default 2)
//   FullScreen=1                  start in full screen (0: in a window), whatever the game asks
//   SoundFont=/path/to/font.sf2   the General MIDI SoundFont for MIDI music
//   Key.Decision=Space Enter Z    the keys of one logical button (up to 8; none: "Key.Plus=")

#include <optional>
#include <string>
#include <vector>

#include "input/MultiInput.h"

namespace kes {

struct TUserSettings {
  std::optional<int> windowScale;
  std::optional<bool> fullScreen;
  std::string soundFont;
  TMultiInput::KeyMap keyMap = TMultiInput::DefaultKeyMap();
  // "line N: why", one for each line left out.
  std::vector<std::string> problems;
};

// Values the runtime itself keeps in the same file, which the parser lets through.
inline constexpr const char* kUserSettingsKeptByRuntime[] = {"RuntimePackagePath"};

TUserSettings ParseUserSettings(const std::string& text);
// Reads the file at `path`; a missing file gives the defaults without a problem.
TUserSettings LoadUserSettings(const std::string& path);

// What --help says about the file.
std::string UserSettingsHelp(const std::string& path);

}  // namespace kes
