#pragma once
// Compressed music: an MP3 file streamed through the mixer, looping at its end, with volume,
// balance, rate and fades updated every 50 ms on the main thread.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace audio {

class AudioEngine;

class EMp3Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TMP3Player {
 public:
  explicit TMP3Player(AudioEngine& engine);
  ~TMP3Player();
  TMP3Player(const TMP3Player&) = delete;
  TMP3Player& operator=(const TMP3Player&) = delete;

  void PlayMp3(const std::string& fileName);  // throws EMp3Error
  void StopMp3();
  void FadeInMp3(int ms);
  void FadeOutMp3(int ms);
  void SetMp3Balance(int balance);
  void SetMp3Volume(int volume);
  void SetMp3Tempo(int tempo);
  void UpdateMp3();
  double Mp3Position() const;  // seconds

  bool Playing() const { return playing_; }
  bool ReachedEnd();
  int DeviceVolume() const { return deviceVolume_; }
  int DevicePan() const { return devicePan_; }
  int FadeLevel() const { return fadeLevel_; }

 private:
  void ApplyGain();
  void StartFade(bool in, int ms);
  void ApplyRate();

  AudioEngine& engine_;
  int voice_ = -1;
  int timer_ = 0;
  int sourceRate_ = 44100;
  bool playing_ = false, reachedEnd_ = false;
  int balance_ = 50, volume_ = 100, tempo_ = 100;
  bool fadingIn_ = false, fadingOut_ = false;
  int fadeTime_ = 0, fadeLevel_ = 100;
  int64_t fadeStart_ = 0;
  int deviceVolume_ = 0, devicePan_ = 0;
};

}  // namespace audio
