// Feeds arbitrary bytes to the wave loader (PCM and Microsoft ADPCM) and plays what loads.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/AudioEngine.h"
#include "audio/WaveBuffer.h"
#include "platform/AudioServices.h"

namespace {

// Both openers throw because wave playback should need neither a synthesiser nor an MP3 decoder.
class NoServices : public platform::AudioServices {
 public:
  std::unique_ptr<platform::MidiSynth> OpenMidiSynth(int) override { throw platform::AudioServiceError("none"); }
  std::unique_ptr<platform::Mp3Decoder> OpenMp3(std::vector<uint8_t>) override {
    throw platform::AudioServiceError("none");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NoServices services;
  audio::AudioEngine engine(services);
  audio::TWaveBuffer buffer(engine);
  // EInvalidWaveFile is the one accepted refusal; whatever else is thrown escapes and counts as a
  // finding.
  try {
    buffer.LoadWaveData({data, size}, "fuzz.wav");
  } catch (const audio::EInvalidWaveFile&) {
    return 0;
  }
  buffer.PlayWave(100, 10000, true, 0);
  // Plays again before time has passed, so new settings meet a play that is still pending.
  buffer.PlayWave(100, 1, false, 100);
  engine.Advance(5);
  buffer.WavePosition();
  return 0;
}
