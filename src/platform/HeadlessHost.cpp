/*
 * Restarts the input sampler on the virtual clock, records the chosen display mode without a
 * window, and opens audio services with silent MIDI.
 */
#include "platform/HeadlessHost.h"

#include <cstdio>

namespace platform {

void HeadlessHost::SetInputSampler(std::function<void()> sampler) {
  if (samplerTimer_) clock_.StopTimer(samplerTimer_);
  samplerTimer_ = 0;
  if (!sampler) return;
  // Samples once immediately, before the move below gives the function away, so input exists
  // before the clock advances.
  sampler();
  samplerTimer_ = clock_.StartTimer(10, std::move(sampler));
}

void HeadlessHost::SetScreenMode(bool fullScreen, bool zoom) {
  fullScreen_ = fullScreen;
  zoom_ = zoom;
  destination_ = zoom ? DestRect{0, 0, 640, 480} : DestRect{0, 0, 320, 240};
}

void HeadlessHost::ShowMessageBox(const std::string&, const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

std::unique_ptr<AudioServices> HeadlessHost::OpenAudioServices(const AudioServiceOptions& options) {
  AudioServiceOptions silent = options;
  silent.silentMidi = true;
  return CreateAudioServices(silent);
}

}  // namespace platform
