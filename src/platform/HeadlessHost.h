#pragma once
// The headless host: no window, no audio device, a virtual clock and scripted input. Every Wait moves
// the clock straight to the next frame slot, so the game is never behind, every frame is drawn, and
// the run goes as fast as the processor allows. Timers fire from the virtual clock, so a run is
// exactly repeatable.

#include <optional>
#include <string>
#include <vector>

#include "platform/HostBase.h"
#include "platform/InputScript.h"

namespace platform {

struct ScreenshotRequest {
  long wait = 0;  // taken when the wait-th Wait is entered
  std::string file;
};

class HeadlessHost : public HostBase {
 public:
  struct Config {
    InputScript script;
    std::optional<long> frames;  // end the run after this many frame slots
    std::vector<ScreenshotRequest> screenshots;
  };
  explicit HeadlessHost(Config config);

  bool IsHeadless() const override { return true; }
  double NowMs() override { return now_; }
  void SleepMs(double ms) override { Advance(now_ + ms); }
  void WaitUntilAfter(double deadlineMs) override;
  void WaitForMessage() override {}
  void WaitVerticalBlank() override {}
  bool PumpMessages(const std::function<void(HotKey)>& onHotKey) override;
  bool IsActive() override { return true; }
  TimerId StartTimer(int periodMs, TimerThread thread, std::function<void()> callback) override;
  void StopTimer(TimerId id) override;
  void SetInputSampler(std::function<void()> sampler) override;
  RawInput ReadInput() override;
  void SetScreenMode(bool fullScreen, bool zoom) override;
  DestRect Destination() const override { return destination_; }
  void Present(const uint16_t*, int, int, int) override { ++presents_; }
  void SetTitle(const std::string& title) override { title_ = title; }
  void OnWaitEnter(const uint16_t* pixels, int pitchBytes, int w, int h) override;
  bool OnWaitReturn() override;
  void ShowMessageBox(const std::string& title, const std::string& text) override;
  // Nobody listens: MIDI keeps its exact timing and loops but is not synthesised.
  std::unique_ptr<AudioServices> OpenAudioServices(const AudioServiceOptions& options) override;
  std::unique_ptr<AudioDevice> OpenAudioDevice(int) override { return nullptr; }

  long CurrentSlot() const { return slot_; }
  long Presents() const { return presents_; }
  bool FullScreen() const { return fullScreen_; }
  bool Zoom() const { return zoom_; }
  const std::string& Title() const { return title_; }

 private:
  struct Timer {
    TimerId id;
    double period;
    double next;
    std::function<void()> callback;
  };
  // Moves the clock to `to`, firing every timer tick (and input sample) due on the way, in order.
  void Advance(double to);
  void EnterSlot(long slot);

  Config config_;
  double now_ = 0;
  long slot_ = 1;
  long waitsEntered_ = 0;
  long presents_ = 0;
  SlotKeys keys_;
  std::vector<HotKey> pendingHotKeys_;
  std::vector<Timer> timers_;
  TimerId nextTimerId_ = 1;
  std::function<void()> sampler_;
  double nextSample_ = 10;
  bool fullScreen_ = false;
  bool zoom_ = false;
  DestRect destination_;
  std::string title_;
};

}  // namespace platform
