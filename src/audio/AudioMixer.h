#pragma once
// The one mixer: the MIDI synthesiser, every wave voice (resampled to its own rate) and the MP3
// stream, summed into interleaved stereo float. The players change voices from the main thread;
// Render runs on the audio device's thread. Changes travel through a wait-free command ring, and
// sample data a voice may still read is freed only once the audio thread has moved past it, so
// Render never locks or allocates.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/SpscRing.h"

namespace platform {
class MidiSynth;
class Mp3Decoder;
}  // namespace platform

namespace audio {

// Decoded wave data: 16-bit samples, interleaved when stereo.
struct PcmData {
  std::vector<int16_t> samples;
  int channels = 1;
  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// An MP3 decoder with the buffer the audio thread decodes into.
struct StreamFeed {
  std::unique_ptr<platform::Mp3Decoder> decoder;
  std::vector<int16_t> chunk;
};

class AudioMixer {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kMaxVoices = 128;

  // threaded: Render runs on another thread. Otherwise everything runs on the caller's thread and
  // every change applies at once (the headless and render paths).
  explicit AudioMixer(bool threaded);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // ---- Main thread.
  void SetSynth(platform::MidiSynth* synth);
  int CreateVoice();  // -1 when all voices are taken
  void ReleaseVoice(int voice);
  void AttachPcm(int voice, std::shared_ptr<const PcmData> pcm);
  void AttachStream(int voice, std::shared_ptr<StreamFeed> feed);
  void Play(int voice, bool loop);  // from the start
  void Stop(int voice);
  void SetGain(int voice, float left, float right);
  void SetRate(int voice, double sourceFramesPerSecond);
  bool IsPlaying(int voice) const;
  int64_t Position(int voice) const;  // source frames from the start
  uint32_t Loops(int voice) const;    // times the voice has wrapped at its end since Play
  // Frees data the audio thread no longer reads. Called by the players' periodic updates.
  void CollectGarbage();

  // ---- Audio thread.
  void Render(float* stereo, int frames);

 private:
  // The audio thread has not yet applied the main thread's latest change of the voice.
  bool ChangePending(int voice) const;
  enum class Op : uint8_t { Synth, Pcm, Stream, Play, Stop, Gain, Rate, Release };
  struct Command {
    uint64_t seq = 0;
    int voice = 0;
    Op op = Op::Stop;
    bool loop = false;
    float left = 0, right = 0;
    double rate = 0;
    const PcmData* pcm = nullptr;
    StreamFeed* feed = nullptr;
    platform::MidiSynth* synth = nullptr;
  };
  // What the audio thread knows of a voice.
  struct Voice {
    const PcmData* pcm = nullptr;
    StreamFeed* feed = nullptr;
    bool playing = false, loop = false;
    double pos = 0, step = 0;
    float left = 1, right = 1;
    // Streams: the two source frames being interpolated and the read point in the chunk.
    float cur[2] = {0, 0}, next[2] = {0, 0};
    int chunkLen = 0, chunkPos = 0;
    bool primed = false;
    int64_t consumed = 0;
    uint32_t loops = 0;
    std::atomic<uint64_t> appliedSeq{0};
    std::atomic<bool> playingOut{false};
    std::atomic<int64_t> positionOut{0};
    std::atomic<uint32_t> loopsOut{0};
  };
  // What the main thread knows of a voice.
  struct VoiceHandle {
    bool used = false;
    uint64_t lastSeq = 0;
    bool intendedPlaying = false;
    std::shared_ptr<const void> data;
  };
  struct Retired {
    uint64_t seq;
    std::shared_ptr<const void> data;
  };

  void Post(Command c);
  void Apply(const Command& c);
  void Retire(std::shared_ptr<const void> data, uint64_t seq);
  void AttachData(const Command& c, std::shared_ptr<const void> data);
  void MixPcm(Voice& v, float* out, int frames);
  void MixStream(Voice& v, float* out, int frames);
  bool NextStreamFrame(Voice& v, float frame[2]);

  bool threaded_;
  platform::MidiSynth* synth_ = nullptr;
  std::vector<Voice> voices_;
  std::vector<VoiceHandle> handles_;
  std::vector<Retired> retired_;
  uint64_t nextSeq_ = 1;
  std::atomic<uint64_t> appliedSeq_{0};
  std::unique_ptr<SpscRing<Command, 4096>> ring_;
};

// Device volume in hundredths of a decibel (-10000 = silence) as a linear gain.
float GainFromHundredthsDb(int hundredths);
// Left and right gains for a device volume and a device pan (both in hundredths of a decibel):
// the pan attenuates the opposite side, as on a mixing desk's balance control.
void GainsFromVolumePan(int volume, int pan, float& left, float& right);

}  // namespace audio
