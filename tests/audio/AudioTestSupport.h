#pragma once
// Test doubles for the audio services: a MIDI output that records what it is sent, and helpers
// that write tiny MIDI and wave files.

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/AudioServices.h"

namespace audio_test {

struct RecordedMessage {
  int64_t ms;        // the engine's clock when it was sent
  uint32_t message;  // 0 for system exclusive
  std::vector<uint8_t> sysEx;
};

class RecordingSynth : public platform::MidiSynth {
 public:
  RecordingSynth(std::vector<RecordedMessage>* log, std::function<int64_t()> clock)
      : log_(log), clock_(std::move(clock)) {}
  void ShortMessage(uint32_t m) override { log_->push_back({clock_(), m, {}}); }
  void SysEx(std::span<const uint8_t> m) override { log_->push_back({clock_(), 0, {m.begin(), m.end()}}); }
  void Reset() override {}
  void Render(float* stereo, int frames) override { std::fill(stereo, stereo + frames * 2, 0.0f); }

 private:
  std::vector<RecordedMessage>* log_;
  std::function<int64_t()> clock_;
};

// Services whose synth records; MP3 goes to the real decoder.
class RecordingServices : public platform::AudioServices {
 public:
  std::vector<RecordedMessage> log;
  std::function<int64_t()> clock = [] { return int64_t{0}; };  // the engine's, set by the tests
  bool synthAvailable = true;
  std::unique_ptr<platform::MidiSynth> OpenMidiSynth(int) override {
    if (!synthAvailable) throw platform::AudioServiceError("no synth");
    return std::make_unique<RecordingSynth>(&log, [this] { return clock(); });
  }
  std::unique_ptr<platform::Mp3Decoder> OpenMp3(std::vector<uint8_t> bytes) override {
    return real_->OpenMp3(std::move(bytes));
  }

 private:
  std::unique_ptr<platform::AudioServices> real_ = platform::CreateAudioServices({});
};

// A track: raw event bytes after the delta times are already encoded by the caller.
struct MidiTrackBytes {
  std::vector<uint8_t> bytes;
  MidiTrackBytes& Delta(uint32_t ticks);
  MidiTrackBytes& Raw(std::initializer_list<uint8_t> b);
  MidiTrackBytes& Event(uint32_t delta, std::initializer_list<uint8_t> b) { return Delta(delta).Raw(b); }
  MidiTrackBytes& Tempo(uint32_t delta, uint32_t usPerQuarter);
  MidiTrackBytes& End(uint32_t delta) { return Event(delta, {0xFF, 0x2F, 0x00}); }
};

std::vector<uint8_t> MidiFile(uint16_t format, uint16_t division, const std::vector<MidiTrackBytes>& tracks);
std::vector<uint8_t> PcmWaveFile(int channels, int rate, int bits, const std::vector<int16_t>& samples,
                                 int formatTag = 1);
std::filesystem::path WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes);
std::filesystem::path TempDir();

}  // namespace audio_test
