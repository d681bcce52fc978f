// The General MIDI synthesiser: FluidSynth without an audio driver, rendered by our mixer.
#include <fluidsynth.h>
#include <glib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "base/SpscRing.h"
#include "platform/AudioServices.h"

namespace platform {
namespace {

// One queued message. System-exclusive bodies longer than the inline space are dropped: the
// messages songs send (resets, reverb and part settings) are a dozen bytes.
struct QueuedMessage {
  uint32_t shortMessage = 0;
  uint8_t kind = 0;  // 0 short, 1 system exclusive, 2 reset
  uint8_t length = 0;
  uint8_t body[58] = {};
};

// FluidSynth hands a file its own loader rejects to libinstpatch, which reports a file that is no
// SoundFont by failing GLib assertions on stderr. The file's failure is ours to report, in one line,
// so GLib's messages go nowhere while a SoundFont loads.
class QuietGLib {
 public:
  QuietGLib() : previous_(g_log_set_default_handler(&Discard, nullptr)) {}
  ~QuietGLib() { g_log_set_default_handler(previous_, nullptr); }
  QuietGLib(const QuietGLib&) = delete;
  QuietGLib& operator=(const QuietGLib&) = delete;

 private:
  static void Discard(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}
  GLogFunc previous_;
};

class FluidSynthOutput final : public MidiSynth {
 public:
  FluidSynthOutput(int sampleRate, const std::string& soundFont) : sampleRate_(sampleRate) {
    for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, nullptr, nullptr);
    if (!std::filesystem::is_regular_file(soundFont))
      throw AudioServiceError("SoundFont \"" + soundFont + "\" not found");
    settings_ = new_fluid_settings();
    if (!settings_) throw AudioServiceError("cannot create the synthesiser settings");
    fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
    // Only the audio thread touches the synth; the queue below is the hand-over.
    fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) {
      delete_fluid_settings(settings_);
      throw AudioServiceError("cannot create the synthesiser");
    }
    const bool loaded = [&] {
      const QuietGLib quiet;
      return fluid_synth_sfload(synth_, soundFont.c_str(), 1) != FLUID_FAILED;
    }();
    if (!loaded) {
      delete_fluid_synth(synth_);
      delete_fluid_settings(settings_);
      throw AudioServiceError("SoundFont \"" + soundFont + "\" cannot be loaded");
    }
  }
  ~FluidSynthOutput() override {
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
  }

  void ShortMessage(uint32_t message) override {
    QueuedMessage m;
    m.shortMessage = message;
    Push(m);
  }
  void SysEx(std::span<const uint8_t> message) override {
    // FluidSynth wants the body without the F0 in front and the F7 at the end.
    if (message.empty() || message[0] != 0xF0) return;
    std::span<const uint8_t> body = message.subspan(1);
    if (!body.empty() && body.back() == 0xF7) body = body.first(body.size() - 1);
    if (body.size() > sizeof(QueuedMessage::body)) return;
    QueuedMessage m;
    m.kind = 1;
    m.length = static_cast<uint8_t>(body.size());
    std::copy(body.begin(), body.end(), m.body);
    Push(m);
  }
  void Reset() override {
    QueuedMessage m;
    m.kind = 2;
    Push(m);
  }

  void Render(float* stereo, int frames) override {
    QueuedMessage m;
    while (queue_.Pop(m)) Apply(m);
    // Most of the time no note sounds (no music, or a MIDI piece between phrases is rare): once the
    // last voice and the reverb's tail have died away, silence costs nothing instead of a full
    // synthesis pass.
    if (fluid_synth_get_active_voice_count(synth_) > 0) {
      quietFrames_ = 0;
    } else if (quietFrames_ >= kTailSeconds * sampleRate_) {
      std::fill(stereo, stereo + static_cast<size_t>(frames) * 2, 0.0f);
      return;
    } else {
      quietFrames_ += frames;
    }
    fluid_synth_write_float(synth_, frames, stereo, 0, 2, stereo, 1, 2);
  }

 private:
  static constexpr int kTailSeconds = 3;

  void Push(const QueuedMessage& m) {
    std::lock_guard lock(producers_);
    // A full queue means nobody renders (a stalled device); dropping beats blocking the sequencer.
    queue_.Push(m);
  }

  void Apply(const QueuedMessage& m) {
    if (m.kind == 2) {
      fluid_synth_system_reset(synth_);
      return;
    }
    if (m.kind == 1) {
      fluid_synth_sysex(synth_, reinterpret_cast<const char*>(m.body), m.length, nullptr, nullptr, nullptr, 0);
      return;
    }
    int status = m.shortMessage & 0xFF, d1 = (m.shortMessage >> 8) & 0x7F, d2 = (m.shortMessage >> 16) & 0x7F;
    int ch = status & 0x0F;
    switch (status & 0xF0) {
      case 0x80: fluid_synth_noteoff(synth_, ch, d1); break;
      case 0x90: fluid_synth_noteon(synth_, ch, d1, d2); break;
      case 0xA0: fluid_synth_key_pressure(synth_, ch, d1, d2); break;
      case 0xB0: fluid_synth_cc(synth_, ch, d1, d2); break;
      case 0xC0: fluid_synth_program_change(synth_, ch, d1); break;
      case 0xD0: fluid_synth_channel_pressure(synth_, ch, d1); break;
      case 0xE0: fluid_synth_pitch_bend(synth_, ch, d1 | (d2 << 7)); break;
      default: break;
    }
  }

  fluid_settings_t* settings_ = nullptr;
  int sampleRate_;
  int64_t quietFrames_ = 0;
  fluid_synth_t* synth_ = nullptr;
  std::mutex producers_;
  audio::SpscRing<QueuedMessage, 8192> queue_;
};

}  // namespace

std::unique_ptr<MidiSynth> OpenFluidSynth(int sampleRate, const std::string& soundFont) {
  return std::make_unique<FluidSynthOutput>(sampleRate, soundFont);
}

}  // namespace platform
