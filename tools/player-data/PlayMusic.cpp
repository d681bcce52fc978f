// player-data play-music: renders a music file as the runtime would play it into a WAV file, so an
// author can hear the piece (with its loop) as the game will.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "Command.h"
#include "audio/AudioEngine.h"
#include "audio/MusicRender.h"
#include "base/FileAccess.h"
#include "platform/AudioServices.h"

namespace {

// The whole text has to be a number. The parser reports in `used` how many characters it took, so
// "12abc" gives 2 of 5 and is refused, as is "1.5" when an integer is wanted. Empty or
// out-of-range text makes the standard parsers throw; the catch swallows that so both kinds of
// failure end in the same UsageError.
template <typename T, typename Parse>
T ParseNumber(const std::string& option, const std::string& value, Parse parse) {
  try {
    size_t used = 0;
    T v = parse(value, &used);
    if (used == value.size()) return v;
  } catch (const std::exception&) {
  }
  throw UsageError("bad value for " + option + ": " + QuotedName(value));
}

int ParseInt(const std::string& option, const std::string& value) {
  return ParseNumber<int>(option, value, [](const std::string& s, size_t* used) { return std::stoi(s, used); });
}

// Hands the engine the synthesiser the command opened beforehand, so a SoundFont that cannot be
// used is reported by the command, once, before anything is rendered.
class OpenedSynthServices final : public platform::AudioServices {
 public:
  // Keeps a reference to `services`, which must outlive this object, and takes ownership of the
  // synthesiser, which may be null.
  OpenedSynthServices(platform::AudioServices& services, std::unique_ptr<platform::MidiSynth> synth)
      : services_(services), synth_(std::move(synth)) {}
  std::unique_ptr<platform::MidiSynth> OpenMidiSynth(int sampleRate) override {
    // The opened synthesiser can be given away once. Moving it out leaves `synth_` null, so a
    // later call, or a first call when none was opened, goes to the wrapped services.
    return synth_ ? std::move(synth_) : services_.OpenMidiSynth(sampleRate);
  }
  std::unique_ptr<platform::Mp3Decoder> OpenMp3(std::vector<uint8_t> bytes) override {
    return services_.OpenMp3(std::move(bytes));
  }

 private:
  platform::AudioServices& services_;
  std::unique_ptr<platform::MidiSynth> synth_;
};

int Run(const std::vector<std::string>& args) {
  std::vector<std::string> positional;
  audio::MusicRenderOptions options;
  platform::AudioServiceOptions serviceOptions;
  double seconds = 10;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A single dash does not mark an option, so "-5" alone counts as a file name. After an option
    // the next argument is taken unseen, which lets "--balance -20" work.
    if (a.rfind("--", 0) != 0) {
      positional.push_back(a);
      continue;
    }
    if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
    const std::string& value = args[++i];
    if (a == "--seconds") {
      seconds = ParseNumber<double>(a, value, [](const std::string& s, size_t* used) { return std::stod(s, used); });
      // Written as a negated range so that NaN, which std::stod accepts, fails too. The upper
      // limit keeps the millisecond count at 3,600,000 or less, well within an int.
      if (!(seconds > 0 && seconds <= 3600)) throw UsageError("--seconds must be in 0..3600");
    } else if (a == "--tempo") {
      options.tempo = ParseInt(a, value);
    } else if (a == "--volume") {
      options.volume = ParseInt(a, value);
    } else if (a == "--balance") {
      options.balance = ParseInt(a, value);
    } else if (a == "--soundfont") {
      serviceOptions.soundFont = value;
    } else {
      throw UsageError("unknown option " + QuotedName(a));
    }
  }
  if (positional.size() != 2) throw UsageError("expected FILE and OUT.wav");
  const std::string& file = positional[0];
  // The cast drops any fraction of a millisecond: 2.5 becomes 2500, 1.2345 becomes 1234.
  options.milliseconds = static_cast<int>(seconds * 1000);
  auto services = platform::CreateAudioServices(serviceOptions);
  // MIDI is routed by the file's first bytes, as the runtime routes it.
  std::unique_ptr<platform::MidiSynth> synth;
  // Other files leave `synth` null, so they need no SoundFont to get past this point.
  if (base::ReadFileHead(file, 4) == "MThd") {
    try {
      synth = services->OpenMidiSynth(audio::AudioEngine::kSampleRate);
    } catch (const platform::AudioServiceError& e) {
      throw std::runtime_error(QuotedName(file) + " is MIDI and needs a SoundFont: " + e.what());
    }
  }
  OpenedSynthServices renderServices(*services, std::move(synth));
  audio::RenderedMusic music = audio::RenderMusic(renderServices, file, options);
  // Checked before the write, so a file that cannot be played leaves no WAV behind.
  if (!music.played) throw std::runtime_error(QuotedName(file) + " cannot be played as music");
  audio::WriteStereoWave(positional[1], music.stereo, audio::AudioEngine::kSampleRate);
  std::printf("%s: %.3f s%s\n", Printable(positional[1]).c_str(), seconds, music.looped ? ", looped" : "");
  return 0;
}

// Constructing this object at start-up enters the command in the list that main searches.
const PlayerDataCommand command("play-music",
                                "FILE OUT.wav [--seconds N] [--tempo T] [--volume V] [--balance B] [--soundfont F]",
                                Run);

}  // namespace
