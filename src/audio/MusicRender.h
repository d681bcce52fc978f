#pragma once
// Renders a music file the way the runtime plays it (same routing, players, synthesiser and
// mixer, looping included) into memory, in virtual time, faster than real time.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class AudioServices;
}

namespace audio {

struct MusicRenderOptions {
  int milliseconds = 10000;
  int volume = 100;
  int tempo = 100;
  int balance = 50;
};

struct RenderedMusic {
  bool played = false;        // the front end accepted the file
  bool looped = false;        // the piece reached its end or loop point within the time
  std::vector<float> stereo;  // interleaved, at AudioEngine::kSampleRate
};

RenderedMusic RenderMusic(platform::AudioServices& services, const std::string& fileName,
                          const MusicRenderOptions& options);

// Writes 16-bit stereo PCM. Throws std::runtime_error when the file cannot be written.
void WriteStereoWave(const std::string& fileName, const std::vector<float>& stereo, int sampleRate);

}  // namespace audio
