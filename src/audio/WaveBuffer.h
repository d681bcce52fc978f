#pragma once
// One wave slot: a whole decoded wave file and four voices over it, used in turn so that the same
// sound can overlap itself up to four times. Volume, tempo, balance and fades are per voice.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "audio/WaveFile.h"

namespace audio {

class AudioEngine;

class TWaveBuffer {
 public:
  static constexpr int kVoices = 4;

  explicit TWaveBuffer(AudioEngine& engine);
  ~TWaveBuffer();
  TWaveBuffer(const TWaveBuffer&) = delete;
  TWaveBuffer& operator=(const TWaveBuffer&) = delete;

  // Throws EInvalidWaveFile (the slot is empty afterwards).
  void LoadWave(const std::string& fileName);
  void LoadWaveData(std::span<const uint8_t> bytes, const std::string& name);
  void PlayWave(int volume, int tempo, bool loop, int balance);
  void StopWave();
  void FadeInWave(int ms);
  void FadeOutWave(int ms);
  // voice: 0-3, or -1 for all four.
  void SetWaveVolume(int voice, int volume);
  void SetWaveTempo(int voice, int tempo);
  void SetWaveBalance(int voice, int balance);
  bool IsWavePlaying() const;
  double WavePosition() const;  // seconds
  void UpdateWave();

  bool Loaded() const { return pcm_ != nullptr; }
  const std::string& FileName() const { return fileName_; }
  int NextVoice() const { return nextVoice_; }
  int MixerVoice(int voice) const { return mixerVoice_[voice]; }
  // What the output device was last told, in its own units.
  int DeviceVolume(int voice) const { return voices_[voice].deviceVolume; }
  int DevicePan(int voice) const { return voices_[voice].devicePan; }
  int DeviceFrequency(int voice) const { return voices_[voice].deviceFrequency; }
  int FadeLevel(int voice) const { return voices_[voice].fadeLevel; }

 private:
  struct VoiceState {
    int balance = 50, volume = 100, tempo = 100;
    bool fadingIn = false, fadingOut = false;
    int fadeTime = 0, fadeLevel = 100;
    int64_t fadeStart = 0;
    int deviceVolume = 0, devicePan = 0, deviceFrequency = 22050;
  };
  template <typename F>
  void ForVoices(int voice, F f);
  void ApplyGain(int voice);
  void StartFade(bool in, int ms);

  AudioEngine& engine_;
  std::array<int, kVoices> mixerVoice_{};
  std::array<VoiceState, kVoices> voices_{};
  std::shared_ptr<const PcmData> pcm_;
  std::string fileName_;
  int nextVoice_ = 0;
  WaveFormat format_;
  int fileSampleRate_ = 22050;
  int fileAvgBytesPerSecond_ = 22050;
};

// The device volume curve in hundredths of a decibel: -10000 when volume x level is 0, else
// (volume x level div 100) x 35 - 3500.
int DeviceVolumeFor(int volume, int level);
int DevicePanFor(int balance);

}  // namespace audio
