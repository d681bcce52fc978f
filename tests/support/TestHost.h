#pragma once
// A headless host for unit tests: the virtual clock of the real headless host, plus hooks to set
// the physical input, stretch a wait, and keep a copy of the board at every Wait.

#include <vector>

#include "platform/HeadlessHost.h"

class TestHost : public platform::HeadlessHost {
 public:
  TestHost() : platform::HeadlessHost(Config{}) {}
  explicit TestHost(Config config) : platform::HeadlessHost(std::move(config)) {}

  platform::RawInput ReadInput() override { return input; }
  void WaitUntilAfter(double deadline) override {
    if (stallNextWaitMs > 0) {
      SleepMs(stallNextWaitMs);
      stallNextWaitMs = 0;
    }
    platform::HeadlessHost::WaitUntilAfter(deadline);
  }
  void OnWaitEnter(const uint16_t* pixels, int pitch, int w, int h) override {
    if (keepFrames) frames.emplace_back(pixels, pixels + static_cast<size_t>(pitch / 2) * h);
    platform::HeadlessHost::OnWaitEnter(pixels, pitch, w, h);
  }

  platform::RawInput input;
  double stallNextWaitMs = 0;
  bool keepFrames = false;
  std::vector<std::vector<uint16_t>> frames;  // the board as each Wait was entered
};
