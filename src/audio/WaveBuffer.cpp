/*
 * Plays one decoded wave through four mixer voices, turning volume, tempo, balance and fades into
 * device units. Loading shares one sample buffer among the voices and resets their settings; each
 * play then takes the next voice in turn. Fades do not advance by themselves: UpdateWave works out
 * the level from the engine's clock, so it has to be called regularly while one is running.
 */
#include "audio/WaveBuffer.h"

#include <algorithm>

#include "audio/AudioEngine.h"
#include "audio/MidiPlayer.h"
#include "base/FileAccess.h"

namespace audio {

// The product is divided before it is scaled, so the result moves in steps of 35: volume 80 at
// level 50 gives 40 x 35 - 3500 = -2100, and a product from 1 to 99 gives -3500.
int DeviceVolumeFor(int volume, int level) {
  if (volume * level == 0) return -10000;
  return volume * level / 100 * 35 - 3500;
}

int DevicePanFor(int balance) { return balance * 60 - 3000; }

TWaveBuffer::TWaveBuffer(AudioEngine& engine) : engine_(engine) {
  for (int& v : mixerVoice_) v = engine_.Mixer().CreateVoice();
}

TWaveBuffer::~TWaveBuffer() {
  for (int v : mixerVoice_) engine_.Mixer().ReleaseVoice(v);
}

template <typename F>
void TWaveBuffer::ForVoices(int voice, F f) {
  for (int i = 0; i < kVoices; ++i)
    if (voice < 0 || voice == i) f(i, voices_[i]);
}

void TWaveBuffer::ApplyGain(int i) {
  float left, right;
  GainsFromVolumePan(voices_[i].deviceVolume, voices_[i].devicePan, left, right);
  engine_.Mixer().SetGain(mixerVoice_[i], left, right);
}

void TWaveBuffer::LoadWave(const std::string& fileName) {
  // A file that cannot be read empties the slot all the same, then is reported as a bad file.
  LoadWaveData(base::ReadWholeFile(fileName).bytes, fileName);
}

void TWaveBuffer::LoadWaveData(std::span<const uint8_t> bytes, const std::string& name) {
  AudioMixer& mixer = engine_.Mixer();
  // The slot is emptied before parsing, so when ParseWave throws, no voice still holds the old
  // samples and PlayWave does nothing.
  for (int v : mixerVoice_) {
    mixer.Stop(v);
    mixer.AttachPcm(v, nullptr);
  }
  pcm_.reset();
  fileName_.clear();
  DecodedWave wave = ParseWave(bytes);
  auto pcm = std::make_shared<PcmData>(std::move(wave.pcm));
  pcm_ = pcm;
  format_ = wave.format;
  fileSampleRate_ = wave.fileSampleRate;
  fileAvgBytesPerSecond_ = wave.fileAvgBytesPerSecond;
  fileName_ = name;
  for (int i = 0; i < kVoices; ++i) {
    mixer.AttachPcm(mixerVoice_[i], pcm_);
    VoiceState& s = voices_[i];
    s.balance = 50;
    s.volume = 100;
    s.tempo = 100;
    s.devicePan = DevicePanFor(50);
    // The fade level is not reset by loading, so a voice faded out to 0 stays silent until a play
    // or a fade raises it.
    s.deviceVolume = DeviceVolumeFor(100, s.fadeLevel);
    s.deviceFrequency = format_.samplesPerSecond;
    mixer.SetRate(mixerVoice_[i], s.deviceFrequency);
    ApplyGain(i);
  }
}

void TWaveBuffer::PlayWave(int volume, int tempo, bool loop, int balance) {
  if (!pcm_) return;
  int k = nextVoice_;
  // Cleared first, because SetWaveVolume runs UpdateWave, which would otherwise apply the old fade
  // to the new sound.
  voices_[k].fadingIn = voices_[k].fadingOut = false;
  voices_[k].fadeLevel = 100;
  SetWaveVolume(k, volume);
  SetWaveTempo(k, tempo);
  SetWaveBalance(k, balance);
  engine_.Mixer().Stop(mixerVoice_[k]);
  engine_.Mixer().Play(mixerVoice_[k], loop);
  nextVoice_ = (k + 1) % kVoices;
}

void TWaveBuffer::StopWave() {
  for (int v : mixerVoice_) engine_.Mixer().Stop(v);
}

void TWaveBuffer::FadeInWave(int ms) { StartFade(true, ms); }
void TWaveBuffer::FadeOutWave(int ms) { StartFade(false, ms); }

// A fade already running in the same direction is left alone; time 0 jumps to the end level.
void TWaveBuffer::StartFade(bool in, int ms) {
  if (!(in ? voices_[0].fadingIn : voices_[0].fadingOut)) {
    int64_t now = engine_.NowMs();
    ForVoices(-1, [&](int, VoiceState& s) {
      s.fadingIn = in && ms > 0;
      s.fadingOut = !in && ms > 0;
      s.fadeTime = ms;
      // A timed fade starts from 0 for in and 100 for out, whatever the level was; with ms 0 or
      // less the values swap, so the end level is set at once.
      s.fadeLevel = in == (ms > 0) ? 0 : 100;
      s.fadeStart = now;
    });
  }
  UpdateWave();
}

void TWaveBuffer::SetWaveVolume(int voice, int volume) {
  ForVoices(voice, [&](int, VoiceState& s) { s.volume = std::clamp(volume, 0, 100); });
  UpdateWave();
}

void TWaveBuffer::SetWaveTempo(int voice, int tempo) {
  ForVoices(voice, [&](int i, VoiceState& s) {
    s.tempo = std::clamp(tempo, 1, 10000);
    // Tempo 150 on a 22050 Hz file gives 33075; tempo 10000 would give 2205000 and is held at
    // 100000.
    s.deviceFrequency = static_cast<int>(std::clamp<int64_t>(
        static_cast<int64_t>(s.tempo) * fileSampleRate_ / 100, 100, 100000));
    engine_.Mixer().SetRate(mixerVoice_[i], s.deviceFrequency);
  });
}

void TWaveBuffer::SetWaveBalance(int voice, int balance) {
  ForVoices(voice, [&](int i, VoiceState& s) {
    s.balance = std::clamp(balance, 0, 100);
    s.devicePan = DevicePanFor(s.balance);
    ApplyGain(i);
  });
}

bool TWaveBuffer::IsWavePlaying() const {
  return std::any_of(mixerVoice_.begin(), mixerVoice_.end(), [&](int v) { return engine_.Mixer().IsPlaying(v); });
}

double TWaveBuffer::WavePosition() const {
  for (int v : mixerVoice_) {
    if (!engine_.Mixer().IsPlaying(v)) continue;
    double bytes = static_cast<double>(engine_.Mixer().Position(v)) * format_.blockAlign;
    return bytes / format_.avgBytesPerSecond;
  }
  return 0.0;
}

void TWaveBuffer::UpdateWave() {
  int64_t now = engine_.NowMs();
  ForVoices(-1, [&](int i, VoiceState& s) {
    if (s.fadingIn || s.fadingOut) {
      // fadeTime is above 0 whenever a fade flag is set, so the divisor is never 0. At 250 ms into
      // a 1000 ms fade the step is 25: level 25 fading in, 75 fading out.
      int step = static_cast<int>(std::min<int64_t>(MulDivRound(now - s.fadeStart, 100, s.fadeTime), 100));
      s.fadeLevel = s.fadingIn ? step : 100 - step;
      if (s.fadingIn && s.fadeLevel >= 100) s.fadingIn = false;
      if (s.fadingOut && s.fadeLevel <= 0) s.fadingOut = false;
    }
    int volume = DeviceVolumeFor(s.volume, s.fadeLevel);
    if (volume != s.deviceVolume) {
      s.deviceVolume = volume;
      ApplyGain(i);
    }
  });
}

}  // namespace audio
