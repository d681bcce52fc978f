/*
 * Renders music without waiting for real time: a private engine is advanced by the requested
 * milliseconds and its mixed output collected as interleaved stereo floats. A separate writer
 * turns such samples into a 16-bit PCM wave file, replacing the target atomically.
 */
#include "audio/MusicRender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "audio/AudioEngine.h"
#include "audio/Harmony.h"
#include "base/AtomicFile.h"

namespace audio {

RenderedMusic RenderMusic(platform::AudioServices& services, const std::string& fileName,
                          const MusicRenderOptions& options) {
  AudioEngine engine(services);
  RenderedMusic result;
  {
    // The inner scope destroys the harmony before the engine it refers to.
    TAudioHarmony harmony(engine);
    try {
      harmony.InitMidi();
    } catch (const std::exception&) {
      // Without a synthesiser MIDI files fail below; other music still plays.
    }
    harmony.InitWave();
    result.played = harmony.PlayMusic(fileName);
    harmony.FadeInMusic(0);
    // Volume, tempo and balance follow PlayMusic because starting an MP3 or MIDI song resets them
    // to defaults.
    harmony.SetMusicVolume(options.volume);
    harmony.SetMusicTempo(options.tempo);
    harmony.SetMusicBalance(options.balance);
    result.stereo.reserve(static_cast<size_t>(options.milliseconds) * AudioEngine::kFramesPerMs * 2);
    engine.Advance(options.milliseconds, &result.stereo);
    result.looped = harmony.HasMusicLooped();
  }
  return result;
}

void WriteStereoWave(const std::string& fileName, const std::vector<float>& stereo, int sampleRate) {
  // A long render is many megabytes: the samples are converted and written a block at a time.
  auto write = [&](base::AtomicFileSink& sink) {
    std::vector<uint8_t> out;
    auto le = [&out](uint32_t v, int n) {
      for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto tag = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
    uint32_t dataBytes = static_cast<uint32_t>(stereo.size() * 2);
    tag("RIFF");
    // The 36 covers the form name, the 24-byte format chunk and the 8-byte data header: 200
    // samples make 400 data bytes and a size of 436.
    le(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    le(16, 4);
    le(1, 2);
    le(2, 2);
    le(static_cast<uint32_t>(sampleRate), 4);
    le(static_cast<uint32_t>(sampleRate) * 4, 4);
    le(4, 2);
    le(16, 2);
    tag("data");
    le(dataBytes, 4);
    constexpr size_t kBlockSamples = 16384;
    for (size_t start = 0; start < stereo.size(); start += kBlockSamples) {
      const size_t end = std::min(stereo.size(), start + kBlockSamples);
      for (size_t i = start; i < end; ++i) {
        // Clamping comes first because a mix can exceed full scale and would not fit 16 bits; 0.5
        // becomes 16384.
        auto v = static_cast<int16_t>(std::lround(std::clamp(stereo[i], -1.0f, 1.0f) * 32767.0f));
        le(static_cast<uint16_t>(v), 2);
      }
      sink.Write(out);
      // The first block carries the header with it; clearing keeps it out of later ones.
      out.clear();
    }
    sink.Write(out);  // the header alone when there are no samples
  };
  if (!base::WriteFileAtomically(fileName, write)) throw std::runtime_error("cannot write \"" + fileName + "\"");
}

}  // namespace audio
