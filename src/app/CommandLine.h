#pragma once
// The player's own options (--game, --headless, ...) and the game's positional arguments. One table
// describes every option; parsing and --help both come from it.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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
};

// Bad options: the message is one line fit for a usage report.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

TLaunchOptions ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
std::string UsageLine();

}  // namespace kes
