#pragma once
// The headless host: no window, no audio device and a virtual clock. Every Wait moves the clock
// straight to the next frame slot, so the game is never behind, every frame is drawn, and the run
// goes as fast as the processor allows. Timers and the input sampler fire from the virtual clock,
// so a run is exactly repeatable. Nobody presses keys here: scripted input comes from the
// automation above the host.

#include <string>
#include <vector>

#include "base/VirtualClock.h"
#include "platform/HostBase.h"

namespace platform {

class HeadlessHost : public HostBase {
 public:
  HeadlessHost() = default;

  bool IsHeadless() const override { return true; }
  double NowMs() override { return clock_.Now(); }
  void SleepMs(double ms) override { clock_.AdvanceTo(clock_.Now() + ms); }
  // Just past the deadline: the slot has begun.
  void WaitUntilAfter(double deadlineMs) override { clock_.AdvanceTo(deadlineMs + 1e-6); }
  void WaitForMessage() override {}
  void WaitVerticalBlank() override {}
  bool PumpMessages(const std::function<void(HotKey)>&) override { return true; }
  bool IsActive() override { return true; }
  TimerId StartTimer(int periodMs, TimerThread, std::function<void()> callback) override {
    return clock_.StartTimer(periodMs, std::move(callback));
  }
  void StopTimer(TimerId id) override { clock_.StopTimer(id); }
  void SetInputSampler(std::function<void()> sampler) override;
  RawInput ReadInput() override { return {}; }
  void SetScreenMode(bool fullScreen, bool zoom) override;
  DestRect Destination() const override { return destination_; }
  void Present(const uint16_t*, int, int, int) override { ++presents_; }
  void SetTitle(const std::string& title) override { title_ = title; }
  // Movies are decoded to the end but shown to nobody.
  void PresentMovieFrame(const uint16_t*, int, int, int, DestRect) override { ++movieFrames_; }
  void ShowMessageBox(const std::string& title, const std::string& text) override;
  // Nobody listens: MIDI keeps its exact timing and loops but is not synthesised.
  std::unique_ptr<AudioServices> OpenAudioServices(const AudioServiceOptions& options) override;
  std::unique_ptr<AudioDevice> OpenAudioDevice(int) override { return nullptr; }

  long Presents() const { return presents_; }
  long MovieFrames() const { return movieFrames_; }
  bool FullScreen() const { return fullScreen_; }
  bool Zoom() const { return zoom_; }
  const std::string& Title() const { return title_; }

 private:
  base::VirtualClock clock_;
  TimerId samplerTimer_ = 0;
  long presents_ = 0;
  long movieFrames_ = 0;
  bool fullScreen_ = false;
  bool zoom_ = false;
  DestRect destination_;
  std::string title_;
};

}  // namespace platform
