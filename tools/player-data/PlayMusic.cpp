// player-data play-music: renders a music file as the runtime would play it into a WAV file, so an
// author can hear the piece (with its loop) as the game will.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "Command.h"
#include "audio/AudioEngine.h"
#include "audio/MusicRender.h"
#include "platform/AudioServices.h"

namespace {

int ParseInt(const std::string& option, const std::string& value) {
  try {
    size_t used = 0;
    int v = std::stoi(value, &used);
    if (used == value.size()) return v;
  } catch (const std::exception&) {
  }
  throw std::runtime_error("bad value for " + option + ": \"" + value + "\"");
}

int Run(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  audio::MusicRenderOptions options;
  platform::AudioServiceOptions serviceOptions;
  double seconds = 10;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      positional.push_back(a);
      continue;
    }
    if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
    const std::string& value = args[++i];
    if (a == "--seconds") {
      seconds = std::stod(value);
      if (!(seconds > 0 && seconds <= 3600)) throw std::runtime_error("--seconds must be in 0..3600");
    } else if (a == "--tempo") {
      options.tempo = ParseInt(a, value);
    } else if (a == "--volume") {
      options.volume = ParseInt(a, value);
    } else if (a == "--balance") {
      options.balance = ParseInt(a, value);
    } else if (a == "--soundfont") {
      serviceOptions.soundFont = value;
    } else {
      throw std::runtime_error("unknown option " + a);
    }
  }
  if (positional.size() != 2) throw std::runtime_error("expected FILE and OUT.wav");
  options.milliseconds = static_cast<int>(seconds * 1000);
  auto services = platform::CreateAudioServices(serviceOptions);
  audio::RenderedMusic music = audio::RenderMusic(*services, positional[0], options);
  if (!music.played) {
    std::fprintf(stderr, "player-data play-music: \"%s\" cannot be played as music\n", positional[0].c_str());
    return 1;
  }
  audio::WriteStereoWave(positional[1], music.stereo, audio::AudioEngine::kSampleRate);
  std::printf("%s: %.3f s%s\n", positional[1].c_str(), seconds, music.looped ? ", looped" : "");
  return 0;
}

const PlayerDataCommand command("play-music",
                                "FILE OUT.wav [--seconds N] [--tempo T] [--volume V] [--balance B] [--soundfont F]",
                                Run);

}  // namespace
