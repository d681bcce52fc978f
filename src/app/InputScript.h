#pragma once
// Scripted input for automated runs (headless or in a window): which physical keys are down in each frame slot.
//   N BUTTONS      keys down during slot N
//   N-M BUTTONS    keys down during slots N..M
// BUTTONS are joined by '+': the logical button names (Decision, Cancel, Down, Digit7, ...), each
// pressed as the first key the key map gives it, and the host keys F4, F5, F8, F9, F10, F12, Alt and
// Tab. '#' starts a comment.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "input/MultiInput.h"
#include "platform/Host.h"

namespace kes {

class EInputScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SlotKeys {
  std::bitset<platform::kHostKeyCount> keys;
  bool mouseLeft = false;
  bool mouseRight = false;
};

class InputScript {
 public:
  InputScript() = default;
  // Raises EInputScriptError naming the line of the first malformed line.
  static InputScript Parse(const std::string& text, const TMultiInput::KeyMap& keyMap = TMultiInput::DefaultKeyMap());
  static InputScript Load(const std::string& path, const TMultiInput::KeyMap& keyMap = TMultiInput::DefaultKeyMap());

  SlotKeys KeysOf(long slot) const;

 private:
  struct Range {
    long first, last;
    SlotKeys keys;
  };
  std::vector<Range> ranges_;
};

}  // namespace kes
