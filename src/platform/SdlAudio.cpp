// The SDL audio device: its callback pulls straight from our mixer.
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>

#include "platform/AudioDevice.h"

namespace platform {
namespace {

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice(SDL_AudioDeviceID id, int rate) : id_(id), rate_(rate) {}
  ~SdlAudioDevice() override {
    if (id_ != 0) SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  int SampleRate() const override { return rate_; }
  void Start(Pull pull) override {
    Stop();
    pull_ = std::move(pull);
    SDL_PauseAudioDevice(id_, 0);
  }
  void Stop() override {
    SDL_PauseAudioDevice(id_, 1);
    // Taking the device lock waits for a callback that is running now.
    SDL_LockAudioDevice(id_);
    SDL_UnlockAudioDevice(id_);
  }

  static void Callback(void* self, Uint8* stream, int bytes) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    int frames = bytes / static_cast<int>(2 * sizeof(float));
    if (d->pull_) d->pull_(out, frames);
    else SDL_memset(stream, 0, static_cast<size_t>(bytes));
  }

  void SetId(SDL_AudioDeviceID id) { id_ = id; }

 private:
  SDL_AudioDeviceID id_;
  int rate_;
  Pull pull_;
};

void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library prints every failed probe of a missing card to stderr, eight lines at a time, and
// SDL has no say in it. SDL loads the library itself when it tries ALSA; the handler set here, in
// the same loaded copy, keeps it quiet. The library stays loaded for the handler's sake.
void QuietAlsa() {
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsaError);
    return true;
  }();
  (void)done;
}

// One line instead of the audio library's own: the game goes on, silent.
std::unique_ptr<AudioDevice> NoSound() {
  static bool said = false;
  if (!said) std::fprintf(stderr, "player: no sound device (%s); playing without sound\n", SDL_GetError());
  said = true;
  return nullptr;
}

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(int sampleRate) {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return NoSound();
  auto device = std::make_unique<SdlAudioDevice>(0, sampleRate);
  SDL_AudioSpec want{}, have{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  // About 11 ms: MIDI messages take effect at block starts, so the block bounds their jitter.
  want.samples = 512;
  want.callback = &SdlAudioDevice::Callback;
  want.userdata = device.get();
  // No changes allowed: SDL converts whatever the hardware wants from our fixed format.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) return NoSound();  // the device object gives the subsystem back
  device->SetId(id);
  return device;
}

}  // namespace platform
