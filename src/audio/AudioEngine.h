#pragma once
// What the audio players stand on: a millisecond clock, periodic timers, a way to run work on the
// main thread, the mixer and the MIDI synthesiser.
//
// Two ways to run it. On a real host, time is the host's clock, the sequencer's timer has a thread
// of its own and an audio device pulls the mixer. Headless and when rendering to a file, time is
// virtual: nothing moves until Advance, which per millisecond moves the virtual clock (the same
// clock and tick rule as the headless host), running the timers that are due (the sequencer's 1 ms
// step, the players' 50 ms updates), and then mixes exactly one millisecond of sound. A virtual run
// is therefore exact and repeatable.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/AudioMixer.h"
#include "base/VirtualClock.h"
#include "platform/AudioDevice.h"

namespace platform {
class AudioServices;
class Host;
class MidiSynth;
}  // namespace platform

namespace audio {

class AudioEngine {
 public:
  static constexpr int kSampleRate = AudioMixer::kSampleRate;
  static constexpr int kFramesPerMs = kSampleRate / 1000;

  // Virtual time.
  explicit AudioEngine(platform::AudioServices& services);
  // Real time on `host`. `device` pulls the mixer from its own thread; without one (a machine
  // without sound) a main-thread timer mixes into nothing so positions and loops still move.
  AudioEngine(platform::AudioServices& services, platform::Host& host, std::unique_ptr<platform::AudioDevice> device);
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  bool IsVirtual() const { return host_ == nullptr; }
  // Virtual time only: moves the clock by `ms`; appends the mixed frames to `capture` when given.
  void Advance(int ms, std::vector<float>* capture = nullptr);

  int64_t NowMs();
  // ownThread: the callback may run on a thread of its own (real hosts); otherwise on the main
  // thread. Returns an id for StopTimer; after StopTimer returns the callback is not running.
  int StartTimer(int periodMs, bool ownThread, std::function<void()> callback);
  void StopTimer(int id);

  // Runs `fn` on the main thread: at once when called there (or in virtual time), else queued for
  // the main thread's next message pump; `wait` blocks until it has run. `caller` is an id from
  // NewCaller; CancelCalls drops the caller's queued work, releases its waiters and refuses its
  // later calls, so an object can go away safely while its timer thread still talks to it.
  uint64_t NewCaller();
  void CallOnMain(uint64_t caller, std::function<void()> fn, bool wait);
  void CancelCalls(uint64_t caller);

  AudioMixer& Mixer() { return *mixer_; }
  platform::AudioServices& Services() { return services_; }
  // The synthesiser, opened on first use and kept for the run. Null when it cannot be opened; the
  // reason is printed on stderr once.
  platform::MidiSynth* Synth();

 private:
  struct MainCall {
    uint64_t caller;
    std::function<void()> fn;
    bool* done;
  };
  void DrainMainCalls();
  void RenderSilently();

  platform::AudioServices& services_;
  platform::Host* host_ = nullptr;
  std::unique_ptr<platform::AudioDevice> device_;
  std::unique_ptr<AudioMixer> mixer_;
  std::unique_ptr<platform::MidiSynth> synth_;
  bool synthTried_ = false;

  // Virtual time.
  base::VirtualClock clock_;
  std::vector<float> scratch_;

  // Real time.
  std::thread::id mainThread_;
  int mailboxTimer_ = 0, silentTimer_ = 0;
  double lastSilentRenderMs_ = 0;
  std::mutex mailboxMutex_;
  std::condition_variable mailboxDone_;
  std::deque<MainCall> mailbox_;
  std::vector<uint64_t> cancelled_;
  uint64_t nextCaller_ = 1;
};

}  // namespace audio
