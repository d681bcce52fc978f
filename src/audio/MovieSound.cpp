/*
 * Plays a movie's samples, handed over whole, once through a mixer voice that exists only between
 * Start and Stop; a voice of -1 means there is none, and pausing or stopping then does nothing.
 */
#include "audio/MovieSound.h"

#include "audio/AudioMixer.h"

namespace audio {

int TMovieSound::SampleRate() const { return AudioMixer::kSampleRate; }

void TMovieSound::Start(std::vector<int16_t> stereo) {
  // Releases the voice of an earlier track before its number is overwritten.
  Stop();
  voice_ = mixer_.CreateVoice();
  if (voice_ < 0) return;  // every voice taken: the movie plays silent
  auto pcm = std::make_shared<PcmData>();
  pcm->samples = std::move(stereo);
  pcm->channels = 2;
  mixer_.AttachPcm(voice_, std::move(pcm));
  mixer_.SetGain(voice_, 1.0f, 1.0f);
  mixer_.SetRate(voice_, AudioMixer::kSampleRate);
  mixer_.Play(voice_, false);
}

// A voice at rate 0 holds its place.
void TMovieSound::Pause(bool paused) {
  if (voice_ >= 0) mixer_.SetRate(voice_, paused ? 0.0 : AudioMixer::kSampleRate);
}

void TMovieSound::Stop() {
  if (voice_ < 0) return;
  mixer_.Stop(voice_);
  mixer_.ReleaseVoice(voice_);
  voice_ = -1;
  mixer_.CollectGarbage();
}

}  // namespace audio
