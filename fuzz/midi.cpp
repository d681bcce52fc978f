// Feeds arbitrary bytes to the MIDI loader and plays what loads for a moment: a broken file must
// end in "Invalid MIDI File" or an empty song, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/AudioEngine.h"
#include "audio/MidiPlayer.h"
#include "platform/AudioServices.h"

namespace {

class SilentSynth : public platform::MidiSynth {
 public:
  void ShortMessage(uint32_t) override {}
  void SysEx(std::span<const uint8_t>) override {}
  void Reset() override {}
  void Render(float* stereo, int frames) override { std::fill(stereo, stereo + frames * 2, 0.0f); }
};

class SilentServices : public platform::AudioServices {
 public:
  std::unique_ptr<platform::MidiSynth> OpenMidiSynth(int) override { return std::make_unique<SilentSynth>(); }
  std::unique_ptr<platform::Mp3Decoder> OpenMp3(std::vector<uint8_t>) override {
    throw platform::AudioServiceError("no MP3 here");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SilentServices services;
  audio::AudioEngine engine(services);
  audio::TMidiPlayer player(engine);
  try {
    player.LoadMidiData({data, size});
  } catch (const audio::EInvalidMidiFile&) {
    return 0;
  }
  player.PlayMidi();
  player.SetMidiTempo(10000);
  engine.Advance(400);
  return 0;
}
