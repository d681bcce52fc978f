#pragma once
// The player's own options (--game, --headless, ...) and the game's positional arguments. One table
// describes every option; parsing and --help both come from it.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/MultiInput.h"

namespace kes {

struct TScreenshotRequest {
  long frame = 0;  // taken when the frame-th Wait is entered
  std::string file;
};

struct TSaveRequest {
  long frame = 0;  // saved when the frame-th Wait is entered
  int slot = 0;
};

struct TLaunchOptions {
  std::string gameFolder;  // empty: the default rule
  bool headless = false;
  std::string inputFile;
  std::optional<long> frames;
  std::string dumpStateFile;
  // Write the run's input here, slot by slot, to replay it headless.
  std::string recordFile;
  std::vector<TScreenshotRequest> screenshots;
  std::vector<TSaveRequest> saves;
  // Start from this save slot instead of the title.
  std::optional<int> loadSlot;
  std::optional<uint64_t> seed;
  // Show map N as the field draws it instead of playing the game.
  std::optional<int> viewMap;
  std::string encoding;
  std::string soundFont;
  bool help = false;
  std::vector<std::string> arguments;  // the game's positional arguments, unchanged

  // From the user's settings file, not the command line.
  std::optional<bool> fullScreen;  // set: decides the screen mode at start instead of "Window"
  TMultiInput::KeyMap keyMap = TMultiInput::DefaultKeyMap();
};

// Bad options: the message is one line fit for a usage report.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

TLaunchOptions ParseCommandLine(const std::vector<std::string>& args);
// The options and game arguments; `settingsHelp` is appended.
std::string UsageText(const std::string& settingsHelp = {});
std::string UsageLine();

}  // namespace kes
