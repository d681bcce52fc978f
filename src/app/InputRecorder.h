#pragma once
// Writes what was pressed in a run, frame slot by frame slot, as an input script (the --input
// format), so the run can be replayed headless: a player's session becomes a test case. Equal
// neighbouring slots share one "N-M" line; each line is flushed as soon as it is known, so a run
// that dies keeps everything up to its last change of input.

#include <cstdio>
#include <string>

#include "input/MultiInput.h"
#include "platform/Host.h"

namespace kes {

class TInputRecorder {
 public:
  // `header` lines are written first, each as a comment. Raises std::runtime_error (one line) when
  // the file cannot be created.
  TInputRecorder(const std::string& path, const std::string& header);
  ~TInputRecorder();
  TInputRecorder(const TInputRecorder&) = delete;
  TInputRecorder& operator=(const TInputRecorder&) = delete;

  // What slot `slot` held: logical buttons and kRecordedHostKeys. Slots come in increasing order.
  void Record(long slot, TButtonSet buttons, const std::bitset<platform::kHostKeyCount>& hostKeys);
  // Writes the last line; later records are ignored.
  void Finish();

 private:
  void WriteRun();

  std::FILE* file_ = nullptr;
  std::string runKeys_;
  long runFirst_ = 0, runLast_ = 0;
};

// The host keys a recording keeps beside the logical buttons: those an input script can press
// that the game itself reads (F8 and Tab belong to the player and are left out).
inline constexpr platform::HostKey kRecordedHostKeys[] = {platform::HostKey::F4, platform::HostKey::F5,
                                                          platform::HostKey::F9, platform::HostKey::F10,
                                                          platform::HostKey::F12};

// The "+"-joined names a script uses for a set of buttons and host keys ("Decision+Left", "F12");
// empty when nothing is down.
std::string ScriptKeyNames(TButtonSet buttons, const std::bitset<platform::kHostKeyCount>& hostKeys);

}  // namespace kes
