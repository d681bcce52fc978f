#pragma once
// The automation of a run, above whichever host plays it: scripted input, screenshots and the
// frame limit, hung on the display device's wait hooks. It wraps the real host and passes every
// other call through, so the same script replays headless and in a window. The player's own keys
// live here too, for the same reason: the recording of a session, fast-forward (the game's clock
// runs ahead of the wall while the key is held, never in a headless run) and the screenshot key.

#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "input/MultiInput.h"
#include "platform/Host.h"

namespace kes {

class TAutomatedHost : public platform::Host {
 public:
  struct Config {
    InputScript script;
    std::optional<long> frames;  // end the run after this many frame slots
    std::vector<TScreenshotRequest> screenshots;
    std::vector<TSaveRequest> saves;
    // Saves the game to a slot; empty on success, else why not (the run goes on either way).
    std::function<std::string(int slot)> saveGame;
    // Gets every frame slot's input when the run is recorded; buttons are read through the key map.
    std::shared_ptr<TInputRecorder> recorder;
    TMultiInput::KeyMap keyMap = TMultiInput::DefaultKeyMap();
    // The game's title, which names the pictures the screenshot key saves.
    std::function<std::string()> gameTitle;
  };
  TAutomatedHost(platform::Host& host, Config config);
  // Writes the recording's last slot.
  ~TAutomatedHost() override;

  // The frame slot running now (slot 1 starts with the run).
  long CurrentSlot() const { return slot_; }
  // Why the automation ended the run (a screenshot that could not be written), or empty.
  const std::string& Failure() const { return failure_; }

  bool IsHeadless() const override { return host_.IsHeadless(); }
  // The game's clock: the host's, plus the time skipped by fast-forward.
  double NowMs() override { return host_.NowMs() + skippedMs_.load(); }
  void SleepMs(double ms) override;
  void WaitUntilAfter(double deadlineMs) override;
  void WaitForMessage() override { host_.WaitForMessage(); }
  void WaitVerticalBlank() override { host_.WaitVerticalBlank(); }
  bool PumpMessages(const std::function<void(platform::HotKey)>& onHotKey) override;
  bool IsActive() override { return host_.IsActive(); }
  platform::TimerId StartTimer(int periodMs, platform::TimerThread thread, std::function<void()> callback) override {
    return host_.StartTimer(periodMs, thread, std::move(callback));
  }
  void StopTimer(platform::TimerId id) override { host_.StopTimer(id); }
  void SetInputSampler(std::function<void()> sampler) override;
  platform::RawInput ReadInput() override;
  void SetScreenMode(bool fullScreen, bool zoom) override { host_.SetScreenMode(fullScreen, zoom); }
  platform::DestRect Destination() const override { return host_.Destination(); }
  void Present(const uint16_t* pixels, int pitchBytes, int w, int h) override;
  void SetTitle(const std::string& title) override { host_.SetTitle(title); }
  std::unique_ptr<platform::MovieDecoder> OpenMovie(std::vector<uint8_t> bytes) override {
    return host_.OpenMovie(std::move(bytes));
  }
  void PresentMovieFrame(const uint16_t* pixels, int pitchBytes, int w, int h, platform::DestRect where) override {
    host_.PresentMovieFrame(pixels, pitchBytes, w, h, where);
  }
  void OnWaitEnter(const uint16_t* pixels, int pitchBytes, int w, int h) override;
  bool OnWaitReturn() override;
  std::unique_ptr<platform::AudioServices> OpenAudioServices(const platform::AudioServiceOptions& options) override {
    return host_.OpenAudioServices(options);
  }
  std::unique_ptr<platform::AudioDevice> OpenAudioDevice(int sampleRate) override {
    return host_.OpenAudioDevice(sampleRate);
  }
  std::unique_ptr<platform::GlyphRasterizer> OpenGlyphRasterizer() override { return host_.OpenGlyphRasterizer(); }
  std::unique_ptr<platform::TextCodec> OpenTextCodec(const std::string& codePage) override {
    return host_.OpenTextCodec(codePage);
  }
  void ShowMessageBox(const std::string& title, const std::string& text) override { host_.ShowMessageBox(title, text); }

 private:
  void EnterSlot(long slot);
  void Sample();
  void NoteHotKey(platform::HotKey key);
  bool FastForward();
  void SaveUserScreenshot(const uint16_t* pixels, int pitchBytes, int w, int h);

  platform::Host& host_;
  Config config_;
  long slot_ = 0;
  long waitsEntered_ = 0;
  std::string failure_;
  std::vector<platform::HotKey> pendingHotKeys_;
  // The scripted keys are read by the host's input sampler, which has a thread of its own in a
  // window; the sampler itself is also run from the main thread when a slot's keys change.
  std::mutex keysMutex_;
  SlotKeys keys_;
  std::mutex samplerMutex_;
  std::function<void()> sampler_;
  // What the current slot has seen, for the recorder (under keysMutex_).
  TButtonSet slotButtons_ = 0;
  std::bitset<platform::kHostKeyCount> slotHostKeys_;
  // The screenshot key: down in the last sample, and a press not yet acted on.
  bool screenshotKeyDown_ = false;
  std::atomic<bool> screenshotWanted_{false};
  std::atomic<double> skippedMs_{0};
  double lastPresentMs_ = -1e9;
};

// Where pictures taken with the screenshot key go: $XDG_PICTURES_DIR, else the pictures folder of
// the user's user-dirs.dirs, else ~/Pictures. Empty when there is no home to put them in.
std::string UserPicturesFolder();
// A picture's file name from the game's title (characters a file name cannot hold become '_') and
// the local time: "Title-YYYYMMDD-HHMMSS.png", with "-2", "-3"... when `taken` says it exists.
std::string ScreenshotFileName(const std::string& title, const std::tm& time,
                               const std::function<bool(const std::string&)>& taken);

// Whether a file can be written at `path`: empty when it can, else one line saying why not
// (a missing folder, a directory in the way, no permission).
std::string CannotWriteReason(const std::string& path);

}  // namespace kes
