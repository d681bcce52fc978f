// The system sounds: each is mixed from a few oscillators and filtered noise with simple
// envelopes, in floating point, then scaled to a fixed peak and written as 16-bit mono PCM.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "DemoMusic.h"
#include "base/AtomicFile.h"

namespace demo_music {
namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 2 * std::numbers::pi;

enum class Wave { Sine, Square, Triangle, Saw };

// The same noise on every machine: a xorshift generator, seeded per sound.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t state_;
};

// Attack, then an exponential decay to about 1/1000 at the end of `seconds`.
double Pluck(double t, double seconds, double attack = 0.002) {
  if (t < 0 || t >= seconds) return 0;
  if (t < attack) return t / attack;
  return std::exp(-6.9 * (t - attack) / (seconds - attack));
}

// Rises to full over `attack`, holds, and falls to silence over `release` before `seconds`.
double Gate(double t, double seconds, double attack, double release) {
  if (t < 0 || t >= seconds) return 0;
  if (t < attack) return t / attack;
  if (t > seconds - release) return (seconds - t) / release;
  return 1;
}

double Shape(Wave wave, double phase) {
  const double p = phase - std::floor(phase);
  switch (wave) {
    case Wave::Sine: return std::sin(kTwoPi * p);
    case Wave::Square: return p < 0.5 ? 0.6 : -0.6;  // squares are loud: brought down to the others
    case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Saw: return 0.7 * (2 * p - 1);
  }
  return 0;
}

class Sound {
 public:
  explicit Sound(double seconds) : samples_(static_cast<size_t>(seconds * kRate), 0.0) {}

  // A tone gliding exponentially from `from` to `to` Hz, shaped by `envelope(t, length)`.
  void Tone(double start, double length, double from, double to, Wave wave, double level,
            const std::function<double(double, double)>& envelope) {
    double phase = 0;
    ForEach(start, length, [&](double t, double& out) {
      const double hz = from * std::pow(to / from, t / length);
      out += level * envelope(t, length) * Shape(wave, phase);
      phase += hz / kRate;
    });
  }

  // Noise through a one-pole low-pass whose corner glides from `from` to `to` Hz; with
  // `band`, the part below a quarter of the corner is taken away again, leaving a hiss band.
  void Hiss(double start, double length, double from, double to, double level, uint32_t seed, bool band,
            const std::function<double(double, double)>& envelope) {
    Noise noise(seed);
    double low = 0, lower = 0;
    ForEach(start, length, [&](double t, double& out) {
      const double corner = from * std::pow(to / from, t / length);
      const double a = 1 - std::exp(-kTwoPi * corner / kRate);
      const double b = 1 - std::exp(-kTwoPi * corner / 4 / kRate);
      const double x = noise.Next();
      low += a * (x - low);
      lower += b * (x - lower);
      out += level * envelope(t, length) * (band ? low - lower : low);
    });
  }

  // 16-bit samples with the loudest at `peak` of full scale; the last milliseconds fade out so
  // that nothing clicks when the sound ends.
  std::vector<int16_t> Pcm(double peak) const {
    double loudest = 0;
    for (double s : samples_) loudest = std::max(loudest, std::abs(s));
    const double scale = loudest > 0 ? peak * 32767 / loudest : 0;
    const size_t fade = kRate / 200;
    std::vector<int16_t> out(samples_.size());
    for (size_t i = 0; i < samples_.size(); ++i) {
      double gain = scale;
      const size_t left = samples_.size() - i;
      if (left < fade) gain *= static_cast<double>(left - 1) / fade;
      out[i] = static_cast<int16_t>(std::lround(std::clamp(samples_[i] * gain, -32767.0, 32767.0)));
    }
    return out;
  }

 private:
  void ForEach(double start, double length, const std::function<void(double, double&)>& f) {
    const auto first = static_cast<size_t>(start * kRate);
    const auto count = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < count && first + i < samples_.size(); ++i) f(static_cast<double>(i) / kRate, samples_[first + i]);
  }

  std::vector<double> samples_;
};

auto PluckEnv(double attack = 0.002) {
  return [attack](double t, double length) { return Pluck(t, length, attack); };
}
auto GateEnv(double attack, double release) {
  return [attack, release](double t, double length) { return Gate(t, length, attack, release); };
}
// Rises and falls like a breath: a half sine over the length.
double Swell(double t, double length) { return std::sin(std::numbers::pi * t / length); }

std::vector<int16_t> Cursor() {
  Sound s(0.06);
  s.Tone(0, 0.06, 1760, 1760, Wave::Triangle, 1, PluckEnv(0.001));
  return s.Pcm(0.6);
}

std::vector<int16_t> Decision() {
  Sound s(0.22);
  s.Tone(0, 0.07, 988, 988, Wave::Square, 1, GateEnv(0.002, 0.01));
  s.Tone(0.07, 0.15, 1319, 1319, Wave::Square, 1, PluckEnv());
  return s.Pcm(0.7);
}

std::vector<int16_t> Cancel() {
  Sound s(0.16);
  s.Tone(0, 0.16, 880, 392, Wave::Triangle, 1, PluckEnv());
  return s.Pcm(0.7);
}

std::vector<int16_t> Buzzer() {
  // Two low squares a few hertz apart beat against each other: an unmistakable "no".
  Sound s(0.3);
  s.Tone(0, 0.3, 110, 110, Wave::Square, 1, GateEnv(0.005, 0.04));
  s.Tone(0, 0.3, 116, 116, Wave::Square, 0.8, GateEnv(0.005, 0.04));
  return s.Pcm(0.75);
}

std::vector<int16_t> BattleStart() {
  Sound s(0.9);
  s.Hiss(0, 0.9, 300, 7000, 1, 11, false, Swell);
  s.Tone(0, 0.6, 200, 1600, Wave::Saw, 0.35, Swell);
  s.Tone(0.55, 0.35, 1600, 400, Wave::Sine, 0.3, PluckEnv());
  return s.Pcm(0.85);
}

std::vector<int16_t> Escape() {
  Sound s(0.4);
  const double notes[] = {1047, 880, 698, 587, 494, 392};  // C6 down to G4
  for (int i = 0; i < 6; ++i) s.Tone(i * 0.045, 0.12, notes[i], notes[i], Wave::Square, 1, PluckEnv());
  return s.Pcm(0.7);
}

std::vector<int16_t> EnemyAttack() {
  Sound s(0.25);
  s.Hiss(0, 0.2, 6000, 1500, 1, 23, false, PluckEnv(0.001));
  s.Tone(0, 0.15, 140, 60, Wave::Sine, 0.8, PluckEnv());
  return s.Pcm(0.85);
}

// A body blow: a falling sine under a click of noise. The ally's is lower and longer, so the two
// sides of a battle are told apart by ear.
std::vector<int16_t> Thud(double from, double to, double seconds, uint32_t seed) {
  Sound s(seconds);
  s.Tone(0, seconds, from, to, Wave::Sine, 1, PluckEnv(0.003));
  s.Tone(0, seconds * 0.6, from * 1.5, to, Wave::Square, 0.25, PluckEnv(0.003));
  s.Hiss(0, 0.04, 3000, 800, 0.5, seed, false, PluckEnv(0.001));
  return s.Pcm(0.9);
}

std::vector<int16_t> Evasion() {
  Sound s(0.35);
  s.Hiss(0, 0.35, 800, 5000, 1, 37, true, Swell);
  return s.Pcm(0.7);
}

std::vector<int16_t> EnemyDefeated() {
  // Grains of rubble, fewer and darker as the thing falls apart.
  Sound s(0.8);
  Noise scatter(41);
  double at = 0;
  for (int i = 0; at < 0.7; ++i) {
    const double gap = 0.015 + 0.05 * at + 0.01 * std::abs(scatter.Next());
    const double corner = 4000 * (1 - at) + 300;
    s.Hiss(at, 0.06, corner, corner / 3, 1 - at, 100 + static_cast<uint32_t>(i), false, PluckEnv(0.001));
    at += gap;
  }
  s.Tone(0, 0.7, 300, 60, Wave::Triangle, 0.4, PluckEnv(0.005));
  return s.Pcm(0.8);
}

std::vector<int16_t> ItemUsed() {
  Sound s(0.6);
  const double notes[] = {1047, 1319, 1568, 2093, 2637};  // C6 E6 G6 C7 E7
  for (int i = 0; i < 5; ++i) {
    s.Tone(i * 0.06, 0.3, notes[i], notes[i], Wave::Sine, 1, PluckEnv());
    s.Tone(i * 0.06, 0.2, notes[i] * 2.01, notes[i] * 2.01, Wave::Sine, 0.3, PluckEnv());  // a bell's shimmer
  }
  return s.Pcm(0.7);
}

void Le(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> WaveFile(const std::vector<int16_t>& samples) {
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  Le(out, 36 + dataBytes, 4);
  tag("WAVE");
  tag("fmt ");
  Le(out, 16, 4);
  Le(out, 1, 2);  // PCM
  Le(out, 1, 2);  // mono
  Le(out, kRate, 4);
  Le(out, kRate * 2, 4);
  Le(out, 2, 2);
  Le(out, 16, 2);
  tag("data");
  Le(out, dataBytes, 4);
  for (int16_t s : samples) Le(out, static_cast<uint16_t>(s), 2);
  return out;
}

}  // namespace

void WriteSounds(const std::filesystem::path& folder) {
  const std::pair<const char*, std::vector<int16_t>> sounds[] = {
      {kCursorSound, Cursor()},
      {kDecisionSound, Decision()},
      {kCancelSound, Cancel()},
      {kBuzzerSound, Buzzer()},
      {kBattleStartSound, BattleStart()},
      {kEscapeSound, Escape()},
      {kEnemyAttackSound, EnemyAttack()},
      {kEnemyDamagedSound, Thud(180, 70, 0.2, 53)},
      {kAllyDamagedSound, Thud(110, 40, 0.28, 59)},
      {kEvasionSound, Evasion()},
      {kEnemyDefeatedSound, EnemyDefeated()},
      {kItemUsedSound, ItemUsed()},
  };
  std::filesystem::create_directories(folder / "Sound");
  for (const auto& [name, samples] : sounds) {
    const auto path = folder / "Sound" / (std::string(name) + ".wav");
    if (auto result = base::WriteFileAtomically(path, WaveFile(samples)); !result)
      throw std::runtime_error("cannot write " + path.string() + ": " + result.Reason());
  }
}

}  // namespace demo_music
