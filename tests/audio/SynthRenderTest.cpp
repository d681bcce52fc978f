/*
 * Renders songs and wave files through the real audio services and checks the resulting samples,
 * not messages. RenderMusic takes the length in milliseconds first and the balance last, and
 * returns interleaved stereo with flags for played and looped. The other tests cover a sound font
 * that cannot be opened and the wave writer, whose output is rendered again and then read byte by
 * byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "audio/AudioEngine.h"
#include "audio/AudioTestSupport.h"
#include "audio/Harmony.h"
#include "audio/MidiPlayer.h"
#include "audio/MusicRender.h"
#include "platform/AudioServices.h"

using namespace audio;
using namespace audio_test;

namespace {

// Root mean square of samples from `from` up to `to`, which must not be smaller. Samples past the
// end of the data count as silence, because the divisor stays to - from.
double Rms(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to && i < s.size(); ++i) sum += s[i] * s[i];
  return std::sqrt(sum / static_cast<double>(std::max<size_t>(1, to - from)));
}

std::string TinySong() {
  MidiTrackBytes t;
  // The events without a status byte reuse the one before: 64 joins the chord at tick 0 and is
  // released with 60 at tick 480.
  t.Event(0, {0xC0, 0}).Event(0, {0x90, 60, 110}).Event(0, {64, 110}).Event(480, {0x80, 60, 0}).Event(0, {64, 0}).End(0);
  return WriteTemp("tiny.mid", MidiFile(0, 480, {t})).string();
}

TEST(SynthRender, ATinyMidiSongThroughTheSynthesiserIsAudibleAndLoops) {
  auto services = platform::CreateAudioServices({});
  RenderedMusic music = RenderMusic(*services, TinySong(), {1500, 100, 100, 50});
  ASSERT_TRUE(music.played);
  EXPECT_TRUE(music.looped);  // 480 ticks at 120 bpm is half a second
  // Two samples per frame, so offsets in milliseconds turn into indexes of the interleaved data.
  const size_t perMs = AudioEngine::kFramesPerMs * 2;
  ASSERT_EQ(music.stereo.size(), 1500 * perMs);
  EXPECT_LT(Rms(music.stereo, 0, 100 * perMs), 1e-4);  // nothing before the start-up sequence ends
  // The chord sounds from about 140 to 640 ms, so this window lies wholly inside it.
  EXPECT_GT(Rms(music.stereo, 200 * perMs, 600 * perMs), 0.005);
  // Identical input renders identically: virtual time makes a render repeatable.
  RenderedMusic again = RenderMusic(*services, TinySong(), {1500, 100, 100, 50});
  EXPECT_EQ(again.stereo, music.stereo);
}

TEST(SynthRender, BalanceMovesTheSongToOneSide) {
  auto services = platform::CreateAudioServices({});
  RenderedMusic music = RenderMusic(*services, TinySong(), {600, 100, 100, 0});
  double left = 0, right = 0;
  for (size_t i = 0; i + 1 < music.stereo.size(); i += 2) {
    left += std::abs(music.stereo[i]);
    right += std::abs(music.stereo[i + 1]);
  }
  EXPECT_GT(left, right * 4);
}

TEST(SynthRender, AMissingSoundFontTurnsMidiOffWithOneLine) {
  auto services = platform::CreateAudioServices({"/nonexistent/none.sf2"});
  AudioEngine engine(*services);
  TAudioHarmony harmony(engine);
  testing::internal::CaptureStderr();
  EXPECT_THROW(harmony.InitMidi(), EMidiError);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("/nonexistent/none.sf2"), std::string::npos);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  // After the failed set-up, playing a MIDI song reports false instead of throwing.
  EXPECT_FALSE(harmony.PlayMusic(TinySong()));
}

TEST(SynthRender, WaveWriterProducesSixteenBitStereo) {
  auto path = (TempDir() / "out.wav").string();
  WriteStereoWave(path, {0.5f, -0.5f, 2.0f, -2.0f}, 48000);
  auto services = platform::CreateAudioServices({});
  RenderedMusic music = RenderMusic(*services, path, {1, 100, 100, 50});
  EXPECT_TRUE(music.played);  // a file we write is music the runtime accepts
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A 44-byte header, then four samples of two bytes.
  ASSERT_EQ(bytes.size(), 44u + 8u);
  auto sample = [&](int i) { return static_cast<int16_t>(bytes[44 + i * 2] | bytes[45 + i * 2] << 8); };
  // 0.5 x 32767 is 16383.5, rounded away from zero. The scale is symmetric, so the lowest value is
  // -32767.
  EXPECT_EQ(sample(0), 16384);
  EXPECT_EQ(sample(1), -16384);
  EXPECT_EQ(sample(2), 32767);  // clipped
  EXPECT_EQ(sample(3), -32767);
}

}  // namespace
