#pragma once
// A headless host for unit tests: the virtual clock of the real headless host, plus hooks to set
// the physical input, stretch a wait, keep a copy of the board at every Wait, and end the run
// after a number of frame slots.

#include <optional>
#include <vector>

#include "platform/HeadlessHost.h"

class TestHost : public platform::HeadlessHost {
 public:
  TestHost() = default;
  explicit TestHost(long frameLimit) : frameLimit(frameLimit) {}

  platform::RawInput ReadInput() override { return input; }
  void WaitUntilAfter(double deadline) override {
    if (stallNextWaitMs > 0) {
      SleepMs(stallNextWaitMs);
      stallNextWaitMs = 0;
    }
    platform::HeadlessHost::WaitUntilAfter(deadline);
  }
  void OnWaitEnter(const uint16_t* pixels, int pitch, int, int h) override {
    if (keepFrames) frames.emplace_back(pixels, pixels + static_cast<size_t>(pitch / 2) * h);
  }
  bool OnWaitReturn() override { return !(frameLimit && ++slotsRun >= *frameLimit); }

  platform::RawInput input;
  double stallNextWaitMs = 0;
  bool keepFrames = false;
  std::vector<std::vector<uint16_t>> frames;  // the board as each Wait was entered
  std::optional<long> frameLimit;
  long slotsRun = 0;
};
