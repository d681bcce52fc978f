#include "platform/HeadlessHost.h"

#include <algorithm>
#include <cstdio>

#include "gfx/BoardPng.h"

namespace platform {

HeadlessHost::HeadlessHost(Config config) : config_(std::move(config)) { EnterSlot(1); }

void HeadlessHost::EnterSlot(long slot) {
  slot_ = slot;
  const SlotKeys next = config_.script.KeysOf(slot);
  const auto down = next.keys & ~keys_.keys;
  auto pressed = [&](HostKey k) { return down[static_cast<int>(k)]; };
  const bool alt = next.keys[static_cast<int>(HostKey::LAlt)] || next.keys[static_cast<int>(HostKey::RAlt)];
  if ((pressed(HostKey::F4) && !alt) || (pressed(HostKey::Enter) && alt))
    pendingHotKeys_.push_back(HotKey::ToggleScreenMode);
  if (pressed(HostKey::F5)) pendingHotKeys_.push_back(HotKey::ToggleZoom);
  if (pressed(HostKey::F12)) pendingHotKeys_.push_back(HotKey::Reset);
  keys_ = next;
  // The new slot's keys are seen by the first input update of the slot.
  if (sampler_) sampler_();
}

void HeadlessHost::Advance(double to) {
  for (;;) {
    // The earliest tick due on the way, timers and the input sampler alike.
    double when = to;
    Timer* due = nullptr;
    bool sample = false;
    for (Timer& t : timers_)
      if (t.next <= when) { when = t.next; due = &t; sample = false; }
    if (sampler_ && nextSample_ <= when && (!due || nextSample_ < when)) { when = nextSample_; due = nullptr; sample = true; }
    if (!due && !sample) break;
    now_ = std::max(now_, when);
    if (sample) {
      nextSample_ += 10;
      sampler_();
    } else {
      due->next += due->period;
      const TimerId id = due->id;
      // The callback may start or stop timers; look it up again rather than keep the pointer.
      auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
      if (it != timers_.end()) {
        auto callback = it->callback;
        callback();
      }
    }
  }
  now_ = std::max(now_, to);
}

void HeadlessHost::WaitUntilAfter(double deadlineMs) {
  // Just past the deadline: the slot has begun.
  Advance(deadlineMs + 1e-6);
}

bool HeadlessHost::PumpMessages(const std::function<void(HotKey)>& onHotKey) {
  std::vector<HotKey> keys;
  keys.swap(pendingHotKeys_);
  for (HotKey k : keys) onHotKey(k);
  return true;
}

TimerId HeadlessHost::StartTimer(int periodMs, TimerThread, std::function<void()> callback) {
  const double period = std::max(periodMs, 1);
  timers_.push_back({nextTimerId_, period, now_ + period, std::move(callback)});
  return nextTimerId_++;
}

void HeadlessHost::StopTimer(TimerId id) {
  std::erase_if(timers_, [&](const Timer& t) { return t.id == id; });
}

void HeadlessHost::SetInputSampler(std::function<void()> sampler) {
  sampler_ = std::move(sampler);
  nextSample_ = (static_cast<long>(now_ / 10) + 1) * 10.0;
  if (sampler_) sampler_();
}

RawInput HeadlessHost::ReadInput() {
  RawInput in;
  in.keys = keys_.keys;
  in.mouseLeft = keys_.mouseLeft;
  in.mouseRight = keys_.mouseRight;
  return in;
}

void HeadlessHost::SetScreenMode(bool fullScreen, bool zoom) {
  fullScreen_ = fullScreen;
  zoom_ = zoom;
  destination_ = zoom ? DestRect{0, 0, 640, 480} : DestRect{0, 0, 320, 240};
}

void HeadlessHost::OnWaitEnter(const uint16_t* pixels, int pitchBytes, int w, int h) {
  ++waitsEntered_;
  for (const ScreenshotRequest& shot : config_.screenshots) {
    if (shot.wait != waitsEntered_ || !pixels || w <= 0 || h <= 0) continue;
    if (!WriteBoardPng(shot.file, pixels, pitchBytes, w, h))
      std::fprintf(stderr, "cannot write screenshot %s\n", shot.file.c_str());
  }
}

bool HeadlessHost::OnWaitReturn() {
  if (config_.frames && slot_ >= *config_.frames) return false;
  EnterSlot(slot_ + 1);
  return true;
}

void HeadlessHost::ShowMessageBox(const std::string&, const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace platform

namespace platform {

std::unique_ptr<AudioServices> HeadlessHost::OpenAudioServices(const AudioServiceOptions& options) {
  AudioServiceOptions silent = options;
  silent.silentMidi = true;
  return CreateAudioServices(silent);
}

}  // namespace platform
