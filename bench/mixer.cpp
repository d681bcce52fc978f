// CPU cost of the mixer: one second of audio with a dense 16-channel MIDI song on the synthesiser
// plus 16 sounds at once, as a fraction of real time (the "rt_fraction" counter: seconds of CPU per
// second of sound). A second case leaves the synthesiser idle to show the wave voices' share.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/Harmony.h"
#include "audio/MidiPlayer.h"
#include "audio/WavePlayer.h"
#include "platform/AudioServices.h"

namespace {

void Vlq(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = v & 0x7F;
  while (v >>= 7) buf[n++] = static_cast<uint8_t>((v & 0x7F) | 0x80);
  while (n) out.push_back(buf[--n]);
}

// 16 tracks, one per channel, each playing three-note chords on every eighth note for 8 bars.
std::vector<uint8_t> DenseSong() {
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 16, 0x01, 0xE0};
  for (int ch = 0; ch < 16; ++ch) {
    std::vector<uint8_t> t;
    Vlq(t, 0);
    t.insert(t.end(), {static_cast<uint8_t>(0xC0 | ch), static_cast<uint8_t>(ch * 8)});
    for (int step = 0; step < 64; ++step) {
      int root = 40 + (ch * 3 + step * 5) % 36;
      for (int k = 0; k < 3; ++k) {
        Vlq(t, 0);
        t.insert(t.end(), {static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(root + k * 4), 90});
      }
      for (int k = 0; k < 3; ++k) {
        Vlq(t, k == 0 ? 240 : 0);
        t.insert(t.end(), {static_cast<uint8_t>(0x80 | ch), static_cast<uint8_t>(root + k * 4), 0});
      }
    }
    Vlq(t, 0);
    t.insert(t.end(), {0xFF, 0x2F, 0x00});
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    for (int i = 3; i >= 0; --i) file.push_back(static_cast<uint8_t>(t.size() >> (8 * i)));
    file.insert(file.end(), t.begin(), t.end());
  }
  return file;
}

std::string WriteSound(int index) {
  const int rate = 22050, frames = rate * 3;
  std::vector<uint8_t> data;
  for (int i = 0; i < frames; ++i) {
    auto s = static_cast<int16_t>(6000 * std::sin(i * (0.02 + index * 0.003)));
    data.push_back(static_cast<uint8_t>(s));
    data.push_back(static_cast<uint8_t>(s >> 8));
  }
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                              1, 0, 1, 0};
  auto le = [&out](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  le(rate, 4);
  le(rate * 2, 4);
  le(2, 2);
  le(16, 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  le(static_cast<uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  auto path = std::filesystem::temp_directory_path() / ("bench-mixer-" + std::to_string(index) + ".wav");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return path.string();
}

void RenderOneSecond(benchmark::State& state, bool withSong) {
  auto services = platform::CreateAudioServices({});
  audio::AudioEngine engine(*services);
  audio::TAudioHarmony harmony(engine);
  harmony.InitMidi();
  harmony.InitWave();
  if (withSong) {
    auto song = std::filesystem::temp_directory_path() / "bench-mixer-song.mid";
    auto bytes = DenseSong();
    std::ofstream(song, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!harmony.PlayMusic(song.string())) state.SkipWithError("the song did not start");
  }
  std::vector<std::string> sounds;
  for (int i = 0; i < 16; ++i) sounds.push_back(WriteSound(i));
  engine.Advance(500);  // past the sequencer's start-up
  for (auto _ : state) {
    // Every sound restarts each second, at a spread of rates, so 16 voices are always resampling.
    for (int i = 0; i < 16; ++i) harmony.PlaySound(sounds[static_cast<size_t>(i)], 80, 60 + i * 6, i * 6);
    engine.Advance(1000);
  }
  state.counters["rt_fraction"] =
      benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MixerDenseSongAndSixteenSounds(benchmark::State& state) { RenderOneSecond(state, true); }
void BM_MixerSixteenSoundsOnly(benchmark::State& state) { RenderOneSecond(state, false); }

BENCHMARK(BM_MixerDenseSongAndSixteenSounds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixerSixteenSoundsOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
