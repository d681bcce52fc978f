/*
 * Drives the mixer in one of two modes, told apart by whether host_ is set: without a host,
 * Advance steps a virtual clock and renders; with one, host timers and the audio device do it.
 * Other threads reach the main thread through a mailbox that CallOnMain fills and a 1 ms timer
 * empties in DrainMainCalls. Its queue, done flags and cancelled ids share mailboxMutex_. The
 * engine has to be built on the main thread, because the constructor records the thread it runs
 * on.
 */
#include "audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "platform/AudioDevice.h"
#include "platform/AudioServices.h"
#include "platform/Host.h"

namespace audio {

AudioEngine::AudioEngine(platform::AudioServices& services)
    : services_(services), mixer_(std::make_unique<AudioMixer>(false)) {
  scratch_.resize(static_cast<size_t>(kFramesPerMs) * 2);
  mainThread_ = std::this_thread::get_id();
}

// device_ is declared before mixer_, so the test already sees the moved-in device. The mixer is
// threaded only when a device will call Render.
AudioEngine::AudioEngine(platform::AudioServices& services, platform::Host& host,
                         std::unique_ptr<platform::AudioDevice> device)
    : services_(services), host_(&host), device_(std::move(device)),
      mixer_(std::make_unique<AudioMixer>(device_ != nullptr)) {
  mainThread_ = std::this_thread::get_id();
  mailboxTimer_ = host_->StartTimer(1, platform::TimerThread::Main, [this] { DrainMainCalls(); });
  if (device_) {
    device_->Start([this](float* stereo, int frames) { mixer_->Render(stereo, frames); });
  } else {
    lastSilentRenderMs_ = host_->NowMs();
    silentTimer_ = host_->StartTimer(10, platform::TimerThread::Main, [this] { RenderSilently(); });
  }
}

AudioEngine::~AudioEngine() {
  if (device_) device_->Stop();
  if (host_) {
    {
      // Queued calls are dropped without being run; raising their flags lets blocked callers
      // return.
      std::lock_guard lock(mailboxMutex_);
      for (MainCall& call : mailbox_)
        if (call.done) *call.done = true;
      mailbox_.clear();
    }
    mailboxDone_.notify_all();
    host_->StopTimer(mailboxTimer_);
    if (silentTimer_) host_->StopTimer(silentTimer_);
  }
  // The synth goes before the mixer could render again; nothing renders any more.
  mixer_->SetSynth(nullptr);
}

void AudioEngine::Advance(int ms, std::vector<float>* capture) {
  if (host_) return;
  for (int step = 0; step < ms; ++step) {
    // The clock moves first, so whatever the due timers change is heard in this same millisecond.
    // Each step yields 48 stereo frames, so Advance(50) appends 4800 floats.
    clock_.AdvanceTo(clock_.Now() + 1);
    mixer_->Render(scratch_.data(), kFramesPerMs);
    if (capture) capture->insert(capture->end(), scratch_.begin(), scratch_.end());
  }
}

int64_t AudioEngine::NowMs() {
  if (!host_) return static_cast<int64_t>(clock_.Now());
  return static_cast<int64_t>(std::floor(host_->NowMs()));
}

int AudioEngine::StartTimer(int periodMs, bool ownThread, std::function<void()> callback) {
  periodMs = std::max(periodMs, 1);
  if (host_) {
    return host_->StartTimer(periodMs, ownThread ? platform::TimerThread::Own : platform::TimerThread::Main,
                             std::move(callback));
  }
  return clock_.StartTimer(periodMs, std::move(callback));
}

void AudioEngine::StopTimer(int id) {
  if (host_) host_->StopTimer(id);
  else clock_.StopTimer(id);
}

uint64_t AudioEngine::NewCaller() {
  std::lock_guard lock(mailboxMutex_);
  return nextCaller_++;
}

void AudioEngine::CallOnMain(uint64_t caller, std::function<void()> fn, bool wait) {
  // The main thread is the one that empties the mailbox, so waiting there for a queued call would
  // never end.
  if (!host_ || std::this_thread::get_id() == mainThread_) {
    {
      std::lock_guard lock(mailboxMutex_);
      if (std::find(cancelled_.begin(), cancelled_.end(), caller) != cancelled_.end()) return;
    }
    fn();
    return;
  }
  std::unique_lock lock(mailboxMutex_);
  if (std::find(cancelled_.begin(), cancelled_.end(), caller) != cancelled_.end()) return;
  // The queue keeps a pointer to this local, so a waiting caller must not leave before the flag is
  // raised. Cancelling raises it too, so a return does not prove that fn ran.
  bool done = false;
  mailbox_.push_back({caller, std::move(fn), wait ? &done : nullptr});
  if (wait) mailboxDone_.wait(lock, [&] { return done; });
}

void AudioEngine::CancelCalls(uint64_t caller) {
  {
    std::lock_guard lock(mailboxMutex_);
    cancelled_.push_back(caller);
    for (auto it = mailbox_.begin(); it != mailbox_.end();) {
      if (it->caller != caller) {
        ++it;
        continue;
      }
      if (it->done) *it->done = true;
      it = mailbox_.erase(it);
    }
  }
  mailboxDone_.notify_all();
}

void AudioEngine::DrainMainCalls() {
  for (;;) {
    MainCall call;
    {
      std::lock_guard lock(mailboxMutex_);
      if (mailbox_.empty()) return;
      call = std::move(mailbox_.front());
      mailbox_.pop_front();
    }
    // Runs unlocked, so that fn can use the mailbox itself; std::mutex is not recursive.
    call.fn();
    if (call.done) {
      {
        std::lock_guard lock(mailboxMutex_);
        *call.done = true;
      }
      mailboxDone_.notify_all();
    }
  }
}

void AudioEngine::RenderSilently() {
  double now = host_->NowMs();
  int frames = static_cast<int>((now - lastSilentRenderMs_) * kFramesPerMs);
  if (frames <= 0) return;
  // Only whole frames count as rendered and the rest carries over: 10.01 ms gives 480 frames,
  // moves the mark by 10 ms and leaves 0.01 ms for the next call.
  lastSilentRenderMs_ += static_cast<double>(frames) / kFramesPerMs;
  // The buffer holds at most one second; a gap of 2.5 s is mixed as 48000, 48000 and 24000 frames.
  scratch_.resize(static_cast<size_t>(std::min(frames, kSampleRate)) * 2);
  while (frames > 0) {
    int n = std::min(frames, static_cast<int>(scratch_.size() / 2));
    mixer_->Render(scratch_.data(), n);
    frames -= n;
  }
}

platform::MidiSynth* AudioEngine::Synth() {
  if (!synthTried_) {
    // Set before the attempt, so a throw uses up the single try.
    synthTried_ = true;
    try {
      synth_ = services_.OpenMidiSynth(kSampleRate);
      mixer_->SetSynth(synth_.get());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "MIDI music is off: %s\n", e.what());
    }
  }
  return synth_.get();
}

}  // namespace audio
