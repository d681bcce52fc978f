#pragma once
// A movie's sound track as one voice of the mixer. The mixer lives as long as the audio engine, so
// the track reaches the audio device even while the wave player is freed for the movie.

#include "gfx/CobaltDraw.h"

namespace audio {

class AudioMixer;

class TMovieSound final : public TCobaltMovieSound {
 public:
  explicit TMovieSound(AudioMixer& mixer) : mixer_(mixer) {}
  ~TMovieSound() override { Stop(); }
  TMovieSound(const TMovieSound&) = delete;
  TMovieSound& operator=(const TMovieSound&) = delete;

  int SampleRate() const override;
  void Start(std::vector<int16_t> stereo) override;
  void Pause(bool paused) override;
  void Stop() override;
  int Voice() const { return voice_; }

 private:
  AudioMixer& mixer_;
  int voice_ = -1;
};

}  // namespace audio
