// The host's media services for the audio players.
#include "platform/AudioServices.h"

namespace platform {

std::unique_ptr<MidiSynth> OpenFluidSynth(int sampleRate, const std::string& soundFont);
std::unique_ptr<Mp3Decoder> OpenMpg123(std::vector<uint8_t> bytes);

namespace {

class HostAudioServices final : public AudioServices {
 public:
  explicit HostAudioServices(AudioServiceOptions options) : options_(std::move(options)) {}
  std::unique_ptr<MidiSynth> OpenMidiSynth(int sampleRate) override {
    return OpenFluidSynth(sampleRate, options_.soundFont);
  }
  std::unique_ptr<Mp3Decoder> OpenMp3(std::vector<uint8_t> bytes) override { return OpenMpg123(std::move(bytes)); }

 private:
  AudioServiceOptions options_;
};

}  // namespace

std::unique_ptr<AudioServices> CreateAudioServices(const AudioServiceOptions& options) {
  return std::make_unique<HostAudioServices>(options);
}

}  // namespace platform
