/*
 * Runs the audio engine on a fake host to check which thread its work ends up on. The host's
 * timers fire only when the test calls Fire, so the test's own thread plays the main thread and
 * short-lived std::threads play the timer threads. Work handed over by such a thread gets its turn
 * when the test fires the Main timers, which is why both tests keep firing them in a loop until a
 * result shows up.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "audio/AudioEngine.h"
#include "audio/AudioTestSupport.h"
#include "audio/MidiPlayer.h"
#include "platform/AudioDevice.h"
#include "platform/Host.h"

using namespace audio;
using namespace audio_test;

namespace {

// A host whose clock and timers the test moves by hand.
class HandHost : public platform::Host {
 public:
  // Atomic because NowMs may be called from a helper thread as well as from the test.
  std::atomic<double> now{0};
  struct Timer {
    int period;
    platform::TimerThread thread;
    std::function<void()> callback;
  };
  std::map<platform::TimerId, Timer> timers;
  int nextId = 1;

  // Runs the matching callbacks on the calling thread, once each and in order of id, whatever
  // their period. The thread value only selects timers; the caller must already be on the thread
  // it stands for. A callback must not stop its own timer, as the loop still stands on that map
  // entry.
  void Fire(platform::TimerThread thread) {
    for (auto& [id, t] : timers)
      if (t.thread == thread) t.callback();
  }

  bool IsHeadless() const override { return true; }
  double NowMs() override { return now; }
  void SleepMs(double) override {}
  void WaitUntilAfter(double) override {}
  void WaitForMessage() override {}
  void WaitVerticalBlank() override {}
  bool PumpMessages(const std::function<void(platform::HotKey)>&) override { return true; }
  bool IsActive() override { return true; }
  // Ids count up from 1 and are not reused, so stopping an old id cannot hit a newer timer.
  platform::TimerId StartTimer(int periodMs, platform::TimerThread thread, std::function<void()> cb) override {
    timers[nextId] = {periodMs, thread, std::move(cb)};
    return nextId++;
  }
  void StopTimer(platform::TimerId id) override { timers.erase(id); }
  void SetInputSampler(std::function<void()>) override {}
  platform::RawInput ReadInput() override { return {}; }
  void SetScreenMode(bool, bool) override {}
  platform::DestRect Destination() const override { return {}; }
  void Present(const uint16_t*, int, int, int) override {}
  void SetTitle(const std::string&) override {}
  void OnWaitEnter(const uint16_t*, int, int, int) override {}
  bool OnWaitReturn() override { return true; }
  void ShowMessageBox(const std::string&, const std::string&) override {}
  std::unique_ptr<platform::AudioDevice> OpenAudioDevice(int) override { return nullptr; }
  std::unique_ptr<platform::AudioServices> OpenAudioServices(const platform::AudioServiceOptions&) override {
    return nullptr;
  }
  std::unique_ptr<platform::MovieDecoder> OpenMovie(std::vector<uint8_t>) override { return nullptr; }
  void PresentMovieFrame(const uint16_t*, int, int, int, platform::DestRect) override {}
  std::unique_ptr<platform::GlyphRasterizer> OpenGlyphRasterizer() override { return nullptr; }
  std::unique_ptr<platform::TextCodec> OpenTextCodec(const std::string&) override { return nullptr; }
};

TEST(AudioEngineOnAHost, WorkFromATimerThreadRunsOnTheMainThread) {
  RecordingServices services;
  HandHost host;
  AudioEngine engine(services, host, nullptr);
  uint64_t caller = engine.NewCaller();
  std::thread::id ranOn;
  std::atomic<bool> ran{false};
  std::thread timer([&] {
    engine.CallOnMain(caller, [&] {
      ranOn = std::this_thread::get_id();
      ran = true;
    }, true);
  });
  // Joining before this loop would hang: the helper waits for its call to finish, and that call
  // runs only while this thread fires the Main timers.
  while (!ran) {
    host.Fire(platform::TimerThread::Main);
    std::this_thread::yield();
  }
  timer.join();
  EXPECT_EQ(ranOn, std::this_thread::get_id());

  // A cancelled caller's waiters are released and its later calls refused.
  std::atomic<bool> cancelledRan{false};
  // Either order can happen here: the call may be queued before the cancel or arrive after it. The
  // join must return and the lambda must stay unrun in both cases.
  std::thread late([&] { engine.CallOnMain(caller, [&] { cancelledRan = true; }, true); });
  engine.CancelCalls(caller);
  late.join();
  host.Fire(platform::TimerThread::Main);
  EXPECT_FALSE(cancelledRan);
}

TEST(AudioEngineOnAHost, SequencerResetGoesThroughTheMainThread) {
  RecordingServices services;
  HandHost host;
  AudioEngine engine(services, host, nullptr);
  services.clock = [&] { return engine.NowMs(); };
  {
    // The inner block destroys the player before the timers are counted below.
    TMidiPlayer player(engine);
    MidiTrackBytes t;
    t.Event(0, {0x90, 60, 100}).End(480);
    player.LoadMidiData(MidiFile(0, 480, {t}));
    player.PlayMidi();
    // Drops what starting the song has sent, so the wait loop below ends only on a message from
    // the step at 60 ms.
    services.log.clear();
    host.now = 60;
    std::thread step([&] { host.Fire(platform::TimerThread::Own); });  // the sequencer's own thread
    while (services.log.empty()) {
      host.Fire(platform::TimerThread::Main);
      std::this_thread::yield();
    }
    step.join();
    ASSERT_EQ(services.log.size(), 1u);
    EXPECT_EQ(services.log[0].sysEx.size(), 6u);
    EXPECT_EQ(services.log[0].ms, 60);
    // With the reset sent at 60 the count starts at 10, so at 110 the stages see 100 ms gone by.
    host.now = 110;  // the stages count from 50 ms before the reset went out
    host.Fire(platform::TimerThread::Own);
    EXPECT_GT(services.log.size(), 1u);
  }
  EXPECT_EQ(host.timers.size(), 2u);  // the player's timer is gone; the engine's remain
}

}  // namespace
