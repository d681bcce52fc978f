/*
 * Groups successive frame slots with equal input into runs and writes each run as one script line.
 * Record keeps a single open run in memory and extends it while the slots follow on with the same
 * names; a change or a gap sends it through WriteRun to the file. Finish, which the destructor
 * also calls, writes the run still open.
 */
#include "app/InputRecorder.h"

#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace kes {

std::string ScriptKeyNames(TButtonSet buttons, const std::bitset<platform::kHostKeyCount>& hostKeys) {
  std::string names;
  auto add = [&](std::string_view name) {
    if (!names.empty()) names += '+';
    names += name;
  };
  for (int b = 0; b < btnCount; ++b)
    if (buttons & ButtonBit(b)) add(ButtonName(b));
  for (platform::HostKey k : kRecordedHostKeys)
    if (hostKeys[static_cast<int>(k)]) add(HostKeyName(k));
  return names;
}

TInputRecorder::TInputRecorder(const std::string& path, const std::string& header) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) throw std::runtime_error("cannot write the recording " + path + ": " + std::strerror(errno));
  std::istringstream lines(header);
  std::string line;
  while (std::getline(lines, line)) std::fprintf(file_, "# %s\n", line.c_str());
  std::fflush(file_);
}

TInputRecorder::~TInputRecorder() { Finish(); }

void TInputRecorder::Record(long slot, TButtonSet buttons, const std::bitset<platform::kHostKeyCount>& hostKeys) {
  if (!file_) return;
  std::string keys = ScriptKeyNames(buttons, hostKeys);
  // Slots 5, 6 and 7 with Decision and then an empty slot 8 give "5-7 Decision", written when slot
  // 8 arrives. A skipped slot starts a new run even if the keys are equal.
  if (!runKeys_.empty() && keys == runKeys_ && slot == runLast_ + 1) {
    runLast_ = slot;
    return;
  }
  WriteRun();
  runKeys_ = std::move(keys);
  runFirst_ = runLast_ = slot;
}

void TInputRecorder::WriteRun() {
  // Slots with nothing down get no line; their absence from the script says the same.
  if (runKeys_.empty()) return;
  if (runFirst_ == runLast_) std::fprintf(file_, "%ld %s\n", runFirst_, runKeys_.c_str());
  else std::fprintf(file_, "%ld-%ld %s\n", runFirst_, runLast_, runKeys_.c_str());
  std::fflush(file_);
  runKeys_.clear();
}

void TInputRecorder::Finish() {
  if (!file_) return;
  WriteRun();
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace kes
