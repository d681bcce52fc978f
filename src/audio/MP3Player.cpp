/*
 * Streams one MP3 at a time through a mixer voice that the constructor creates and later songs
 * reuse. PlayMp3 opens a decoder, restores default settings and starts the looping voice. Song
 * volume and fade level combine into a device volume, balance gives a device pan, and ApplyGain
 * turns the two into left and right gains, while tempo only scales the playback rate. A 50 ms
 * timer calls UpdateMp3, which moves a running fade and notes when the song has looped.
 */
#include "audio/MP3Player.h"

#include <algorithm>

#include "audio/AudioEngine.h"
#include "audio/MidiPlayer.h"
#include "audio/WaveBuffer.h"
#include "base/FileAccess.h"
#include "platform/AudioServices.h"

namespace audio {

TMP3Player::TMP3Player(AudioEngine& engine) : engine_(engine) {
  voice_ = engine_.Mixer().CreateVoice();
  timer_ = engine_.StartTimer(50, false, [this] { UpdateMp3(); });
}

TMP3Player::~TMP3Player() {
  // The timer goes first because its callback still uses the voice released next.
  engine_.StopTimer(timer_);
  engine_.Mixer().ReleaseVoice(voice_);
  engine_.Mixer().CollectGarbage();
}

void TMP3Player::PlayMp3(const std::string& fileName) {
  // The old song stops before the new file is opened, so a failed open leaves silence.
  StopMp3();
  base::FileContents file = base::ReadWholeFile(fileName);
  if (!file) throw EMp3Error("cannot open \"" + fileName + "\"");
  auto feed = std::make_shared<StreamFeed>();
  try {
    feed->decoder = engine_.Services().OpenMp3(std::move(file.bytes));
  } catch (const platform::AudioServiceError& e) {
    throw EMp3Error(e.what());
  }
  sourceRate_ = feed->decoder->SampleRate();
  balance_ = 50;
  volume_ = 100;
  tempo_ = 100;
  fadingIn_ = fadingOut_ = false;
  fadeLevel_ = 100;
  engine_.Mixer().AttachStream(voice_, std::move(feed));
  deviceVolume_ = DeviceVolumeFor(volume_, fadeLevel_);
  devicePan_ = DevicePanFor(balance_);
  ApplyGain();
  ApplyRate();
  engine_.Mixer().Play(voice_, true);
  playing_ = true;
}

void TMP3Player::StopMp3() {
  engine_.Mixer().Stop(voice_);
  engine_.Mixer().AttachStream(voice_, nullptr);
  playing_ = false;
  reachedEnd_ = false;
}

bool TMP3Player::ReachedEnd() {
  // The flag latches: once a loop has been seen it stays set until StopMp3 clears it.
  if (playing_ && engine_.Mixer().Loops(voice_) > 0) reachedEnd_ = true;
  return reachedEnd_;
}

void TMP3Player::FadeInMp3(int ms) { StartFade(true, ms); }
void TMP3Player::FadeOutMp3(int ms) { StartFade(false, ms); }

void TMP3Player::StartFade(bool in, int ms) {
  if (!(in ? fadingIn_ : fadingOut_)) {
    fadingIn_ = in && ms > 0;
    fadingOut_ = !in && ms > 0;
    fadeTime_ = ms;
    // A timed fade-in and an instant fade-out start at 0; a timed fade-out and an instant fade-in
    // start at 100.
    fadeLevel_ = in == (ms > 0) ? 0 : 100;
    fadeStart_ = engine_.NowMs();
  }
  UpdateMp3();
}

void TMP3Player::SetMp3Balance(int balance) {
  balance_ = std::clamp(balance, 0, 100);
  devicePan_ = DevicePanFor(balance_);
  ApplyGain();
}

void TMP3Player::SetMp3Volume(int volume) {
  volume_ = std::clamp(volume, 0, 100);
  UpdateMp3();
}

void TMP3Player::SetMp3Tempo(int tempo) {
  tempo_ = std::clamp(tempo, 1, 10000);
  ApplyRate();
}

void TMP3Player::UpdateMp3() {
  ReachedEnd();
  if (fadingIn_ || fadingOut_) {
    // 250 ms into a 1000 ms fade gives 25. The fade flags are set only for a positive time, so the
    // divisor is never 0 here.
    int step = static_cast<int>(std::min<int64_t>(MulDivRound(engine_.NowMs() - fadeStart_, 100, fadeTime_), 100));
    fadeLevel_ = fadingIn_ ? step : 100 - step;
    if (fadingIn_ && fadeLevel_ > 99) {
      fadeLevel_ = 100;
      fadingIn_ = false;
    }
    if (fadingOut_ && fadeLevel_ <= 0) fadingOut_ = false;
  }
  int volume = DeviceVolumeFor(volume_, fadeLevel_);
  if (volume != deviceVolume_) {
    deviceVolume_ = volume;
    ApplyGain();
  }
  engine_.Mixer().CollectGarbage();
}

double TMP3Player::Mp3Position() const {
  if (!playing_) return 0.0;
  return static_cast<double>(engine_.Mixer().Position(voice_)) / sourceRate_;
}

void TMP3Player::ApplyGain() {
  float left, right;
  GainsFromVolumePan(deviceVolume_, devicePan_, left, right);
  engine_.Mixer().SetGain(voice_, left, right);
}

// A 44100 Hz file at tempo 200 plays at 88200, so pitch rises with speed.
void TMP3Player::ApplyRate() { engine_.Mixer().SetRate(voice_, static_cast<double>(sourceRate_) * tempo_ / 100.0); }

}  // namespace audio
