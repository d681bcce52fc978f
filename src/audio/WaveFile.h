#pragma once
// Wave files: RIFF/WAVE with plain PCM or Microsoft ADPCM, decoded whole into 16-bit samples.

#include <cstdint>
#include <span>
#include <stdexcept>

#include "audio/AudioMixer.h"

namespace audio {

class EInvalidWaveFile : public std::runtime_error {
 public:
  EInvalidWaveFile() : std::runtime_error("Invalid wave file") {}
};

// The PCM format the voices play, and what the file itself said.
struct WaveFormat {
  int channels = 1;
  int samplesPerSecond = 22050;
  int avgBytesPerSecond = 22050;
  int blockAlign = 1;
  int bitsPerSample = 8;
};

struct DecodedWave {
  WaveFormat format;          // of the decoded PCM (ADPCM becomes 16-bit)
  int fileSampleRate = 0;     // the file's own
  int fileAvgBytesPerSecond = 0;
  PcmData pcm;
};

// Throws EInvalidWaveFile.
DecodedWave ParseWave(std::span<const uint8_t> bytes);

}  // namespace audio
