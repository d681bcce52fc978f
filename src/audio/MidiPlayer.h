#pragma once
// The MIDI sequencer: plays Standard MIDI Files (formats 0 and 1) on a MIDI output. The whole
// file is parsed and its tracks merged at load time; a 1 ms timer then moves a tick position and
// sends what is due, loops at controller 111 (or at the start), and lays its own volume, balance,
// tempo and fades over the song's channel settings.
//
// Threads: the timer step runs on the timer's thread and sends channel messages itself; system-
// exclusive messages and tempo changes go through the main thread. Every operation and every step
// holds the player's lock, and a step never holds it while it waits for the main thread.

#include <cstdint>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {
class MidiOutput;
}

namespace audio {

class AudioEngine;
struct MidiTrackReader;

class EInvalidMidiFile : public std::runtime_error {
 public:
  EInvalidMidiFile() : std::runtime_error("Invalid MIDI File") {}
};

class EMidiError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TMidiEvent {
  uint32_t tick = 0;
  uint32_t shortMessage = 0;  // 0 for meta and system-exclusive events
  uint32_t tempo = 0;         // microseconds per quarter note, tempo meta events only
  int sysExIndex = -1;
  std::vector<uint8_t> data;  // meta: FF, type, bytes; system exclusive: status, bytes
};

class TMidiEventList {
 public:
  static constexpr size_t kCapacity = 100000;
  void Append(TMidiEvent event);  // ignored when full
  const TMidiEvent* Get(size_t index) const;
  size_t Count() const { return events_.size(); }
  void Clear() { events_.clear(); }

 private:
  std::vector<TMidiEvent> events_;
};

class TMidiPlayer {
 public:
  // Opens the engine's MIDI output (EMidiError when there is none) and starts the 1 ms timer.
  explicit TMidiPlayer(AudioEngine& engine);
  ~TMidiPlayer();
  TMidiPlayer(const TMidiPlayer&) = delete;
  TMidiPlayer& operator=(const TMidiPlayer&) = delete;

  void LoadMidi(const std::string& fileName);
  void LoadMidiData(std::span<const uint8_t> bytes);
  void PlayMidi();
  void StopMidi();
  void FadeInMidi(int ms);
  void FadeOutMidi(int ms);
  void SetMidiBalance(int balance);
  void SetMidiVolume(int volume);
  void SetMidiTempo(int tempoPercent);

  bool Playing();
  bool EndedOrLooped();
  int64_t Position();

  // Read-only views for tools and tests.
  size_t EventCount();
  uint32_t LoopTick();
  uint32_t SongEndTick();
  int64_t TickDivisor();
  int FadeLevel();

  // One timer period. Public so that a host without timers can drive it.
  void TimerStep();

 private:
  void Parse(std::span<const uint8_t> bytes);
  void Merge(std::vector<MidiTrackReader>& tracks);
  void RecomputeDivisor();
  void UpdateFade(int64_t now);
  void SendVolumes(int64_t now);
  void SendPans();
  void SendAllChannels(int controller, int value);
  void Send(uint32_t message);
  void StopLocked();
  // The main thread's side of the timer's requests.
  void SendResetOnMain(uint64_t generation);
  void SendSysExOnMain(uint64_t generation, int index);
  void ApplyTempoOnMain(uint64_t generation, uint32_t tempo);
  void RecomputeDivisorOnMain();
  template <typename T>
  T Read(const T& field);

  AudioEngine& engine_;
  platform::MidiOutput* output_;
  uint64_t caller_;
  int timer_ = 0;
  std::recursive_mutex mutex_;

  std::string fileName_;
  uint16_t division_ = 0;
  uint16_t trackCount_ = 0;
  TMidiEventList events_;
  std::vector<std::vector<uint8_t>> sysEx_;  // entry 0: the General MIDI reset
  bool playing_ = false;
  bool endedOrLooped_ = false;
  uint32_t songEndTick_ = 0;
  uint32_t loopTick_ = 0;
  size_t loopIndex_ = 0;
  int timerPeriodUs_ = 1000;
  int64_t tickStep_ = 0;
  uint32_t tempo_ = 500000;
  int64_t divisor_ = 1;
  int channelVolume_[16] = {};
  int channelPan_[16] = {};
  size_t index_ = 0;
  int64_t position_ = 0;
  int64_t accumulator_ = 0;
  int balance_ = 50, volume_ = 100, tempoPercent_ = 100;
  bool fadingIn_ = false, fadingOut_ = false;
  int fadeTime_ = 0, fadeLevel_ = 100, fadeStartLevel_ = 0;
  bool resetRequested_ = false, resetSent_ = false, pitchBendSent_ = false, volumesSent_ = false, pansSent_ = false;
  int64_t fadeStartTime_ = 0, lastVolumeUpdate_ = 0, startTime_ = 0;
  // Bumped by every start and stop, so that a request of an earlier playback that reaches the main
  // thread late is dropped.
  uint64_t generation_ = 0;
};

// Round(a x b / c), halves away from zero; 0 when c is 0.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c);

}  // namespace audio
