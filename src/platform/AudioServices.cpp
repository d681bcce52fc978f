// The host's media services for the audio players.
#include "platform/AudioServices.h"

#include <algorithm>

namespace platform {

// Picks the backend behind each audio service: the factory stores a copy of the options, and each
// open call then builds a new synthesiser or decoder from them.
std::unique_ptr<MidiSynth> OpenFluidSynth(int sampleRate, const std::string& soundFont);
std::unique_ptr<Mp3Decoder> OpenMpg123(std::vector<uint8_t> bytes);

namespace {

class SilentMidiSynth final : public MidiSynth {
 public:
  void ShortMessage(uint32_t) override {}
  void SysEx(std::span<const uint8_t>) override {}
  void Reset() override {}
  // A frame is two floats, so 256 frames clear 512; the buffer must be overwritten, not left as it
  // was.
  void Render(float* stereo, int frames) override { std::fill(stereo, stereo + 2 * frames, 0.0f); }
};

class HostAudioServices final : public AudioServices {
 public:
  explicit HostAudioServices(AudioServiceOptions options) : options_(std::move(options)) {}
  std::unique_ptr<MidiSynth> OpenMidiSynth(int sampleRate) override {
    // Tested first, so a silent run needs no SoundFont file.
    if (options_.silentMidi) return std::make_unique<SilentMidiSynth>();
    return OpenFluidSynth(sampleRate, options_.soundFont);
  }
  std::unique_ptr<Mp3Decoder> OpenMp3(std::vector<uint8_t> bytes) override { return OpenMpg123(std::move(bytes)); }

 private:
  AudioServiceOptions options_;
};

}  // namespace

// Opens nothing yet: a missing SoundFont throws only from OpenMidiSynth.
std::unique_ptr<AudioServices> CreateAudioServices(const AudioServiceOptions& options) {
  return std::make_unique<HostAudioServices>(options);
}

}  // namespace platform
