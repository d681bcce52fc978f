#include "audio/MusicRender.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "audio/AudioEngine.h"
#include "audio/Harmony.h"

namespace audio {

RenderedMusic RenderMusic(platform::AudioServices& services, const std::string& fileName,
                          const MusicRenderOptions& options) {
  AudioEngine engine(services);
  RenderedMusic result;
  {
    TAudioHarmony harmony(engine);
    try {
      harmony.InitMidi();
    } catch (const std::exception&) {
      // Without a synthesiser MIDI files fail below; other music still plays.
    }
    harmony.InitWave();
    result.played = harmony.PlayMusic(fileName);
    harmony.FadeInMusic(0);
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
  std::vector<uint8_t> out;
  auto le = [&out](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto tag = [&out](const char* t) { out.insert(out.end(), t, t + 4); };
  uint32_t dataBytes = static_cast<uint32_t>(stereo.size() * 2);
  tag("RIFF");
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
  for (float s : stereo) {
    auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    le(static_cast<uint16_t>(v), 2);
  }
  // Written beside the target and renamed, so a failed run never leaves half a file.
  std::string temporary = fileName + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) throw std::runtime_error("cannot write \"" + fileName + "\"");
  }
  std::filesystem::rename(temporary, fileName);
}

}  // namespace audio
