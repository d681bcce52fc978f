/*
 * Checks wave playback from file bytes to mixed samples: parsing, the mapping of volume, balance
 * and tempo to device values, resampling, fades and ADPCM decoding. The buffer keeps settings per
 * slot, and a slot argument of -1 sets them all. Tests load a wave, start it with PlayWave
 * (volume, tempo, loop, balance) and advance the engine, which mixes at 48 frames per millisecond.
 * Fade levels change only when UpdateWave runs, so the fade test calls it by hand after moving
 * time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "audio/AudioEngine.h"
#include "audio/AudioTestSupport.h"
#include "audio/WaveBuffer.h"

using namespace audio;
using namespace audio_test;

namespace {

// Values rise by 7 from -20000 and wrap around after index 7538. Tests with longer ramps look at
// levels, not at sample values.
std::vector<int16_t> Ramp(int n) {
  std::vector<int16_t> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<int16_t>(i * 7 - 20000);
  return s;
}

// Members are declared in the order they depend on each other: the buffer needs the engine, and
// the engine needs the services.
class WaveBufferTest : public ::testing::Test {
 protected:
  void Load(int rate, int frames, int channels = 1, int bits = 16) {
    buffer.LoadWaveData(PcmWaveFile(channels, rate, bits, Ramp(frames * channels)), "test.wav");
  }
  RecordingServices services;
  AudioEngine engine{services};
  TWaveBuffer buffer{engine};
};

TEST(WaveMapping, VolumeCurveInHundredthsOfADecibel) {
  struct Case {
    int volume, level, hundredths;
  };
  // The curve is linear in the product of volume and level: -3500 x (1 - volume x level / 10000).
  // For 50 and 50 that is -3500 x 0.75 = -2625. A zero in either gives -10000 instead of -3500.
  for (Case c : {Case{100, 100, 0}, Case{100, 50, -1750}, Case{50, 50, -2625}, Case{1, 100, -3465},
                 Case{1, 1, -3500}, Case{0, 100, -10000}, Case{100, 0, -10000}})
    EXPECT_EQ(DeviceVolumeFor(c.volume, c.level), c.hundredths) << c.volume << " " << c.level;
  EXPECT_EQ(DevicePanFor(0), -3000);
  EXPECT_EQ(DevicePanFor(50), 0);
  EXPECT_EQ(DevicePanFor(100), 3000);
  float left, right;
  // -10000 means true silence: both gains are exactly 0, not the 0.00001 that the decibel formula
  // would give.
  GainsFromVolumePan(-10000, 0, left, right);
  EXPECT_EQ(left + right, 0.0f);
  // A negative pan leaves the left side alone and lowers the right by 3000 hundredths of a
  // decibel, a gain of 10^-1.5 or about 0.032.
  GainsFromVolumePan(0, -3000, left, right);
  EXPECT_FLOAT_EQ(left, 1.0f);
  EXPECT_NEAR(right, std::pow(10.0, -1.5), 1e-6);
}

TEST_F(WaveBufferTest, TempoMapsToDeviceFrequencyWithinLimits) {
  Load(44100, 100);
  struct Case {
    int tempo, frequency;
  };
  // The frequency is rate x tempo / 100, at most 100000. Tempo 0 counts as 1 %, hence 441.
  for (Case c : {Case{50, 22050}, Case{100, 44100}, Case{10000, 100000}, Case{20000, 100000}, Case{0, 441}}) {
    buffer.SetWaveTempo(-1, c.tempo);
    EXPECT_EQ(buffer.DeviceFrequency(3), c.frequency) << c.tempo;
  }
  // Loading puts the tempo of the slots back to 100 %: slot 1 reads 8000 although the last tempo
  // set for it was 0. Slot 2 would get 80 Hz at 1 % and is raised to the lower limit of 100.
  Load(8000, 100);
  buffer.SetWaveTempo(2, 1);
  EXPECT_EQ(buffer.DeviceFrequency(2), 100);
  EXPECT_EQ(buffer.DeviceFrequency(1), 8000);
  buffer.SetWaveBalance(-1, 150);
  EXPECT_EQ(buffer.DevicePan(0), 3000);
  buffer.SetWaveBalance(1, -5);
  EXPECT_EQ(buffer.DevicePan(1), -3000);
}

TEST_F(WaveBufferTest, RejectsWhatIsNotPcmOrAdpcm) {
  auto good = PcmWaveFile(1, 22050, 16, Ramp(10));
  auto floating = PcmWaveFile(1, 22050, 16, Ramp(10), 3);
  auto notRiff = good;
  notRiff[0] = 'X';
  // 30 bytes end inside the format chunk, before any sample data.
  auto cut = std::vector<uint8_t>(good.begin(), good.begin() + 30);
  for (const auto& bytes : {floating, notRiff, cut}) {
    EXPECT_THROW(buffer.LoadWaveData(bytes, "bad.wav"), EInvalidWaveFile);
    EXPECT_FALSE(buffer.Loaded());
  }
  try {
    buffer.LoadWaveData(floating, "bad.wav");
  } catch (const EInvalidWaveFile& e) {
    EXPECT_STREQ(e.what(), "Invalid wave file");
  }
  buffer.PlayWave(100, 100, false, 50);  // nothing loaded: nothing happens
  EXPECT_FALSE(buffer.IsWavePlaying());
}

TEST_F(WaveBufferTest, VoicesAreResampledToTheirFrequency) {
  Load(48000, 480);  // 10 ms at the mixer's rate
  buffer.PlayWave(100, 100, false, 50);
  engine.Advance(9);
  EXPECT_TRUE(buffer.IsWavePlaying());
  engine.Advance(1);
  EXPECT_FALSE(buffer.IsWavePlaying());
  buffer.PlayWave(100, 50, false, 50);  // half speed: twice as long
  engine.Advance(19);
  EXPECT_TRUE(buffer.IsWavePlaying());
  engine.Advance(1);
  EXPECT_FALSE(buffer.IsWavePlaying());
  Load(24000, 240);  // a lower file rate plays at its own speed
  buffer.PlayWave(100, 100, true, 50);
  // The loop is 10 ms long, so after 25 ms it has wrapped twice and stands 5 ms in. The position
  // is in seconds.
  engine.Advance(25);
  EXPECT_TRUE(buffer.IsWavePlaying());  // looping
  EXPECT_NEAR(buffer.WavePosition(), 0.005, 0.0005);
}

TEST_F(WaveBufferTest, EightBitStereoIsMixedAtTheRightLevels) {
  std::vector<int16_t> square(200);
  for (size_t i = 0; i < square.size(); ++i) square[i] = i % 2 ? 16384 : -16384;  // left high, right low
  buffer.LoadWaveData(PcmWaveFile(2, 48000, 8, square), "stereo.wav");
  buffer.PlayWave(100, 100, false, 50);
  std::vector<float> out;
  engine.Advance(1, &out);
  // One millisecond is 48 frames of two samples, left first. The first left sample is -16384 /
  // 32768 = -0.5; the tolerance covers the 8-bit step of 1/128.
  ASSERT_EQ(out.size(), 96u);
  EXPECT_NEAR(out[0], -0.5f, 0.01f);
  EXPECT_NEAR(out[1], 0.5f, 0.01f);
  // The first voice still has 52 of its 100 frames to play; stopping it leaves the second one
  // alone in the next mix.
  buffer.StopWave();
  buffer.PlayWave(50, 100, false, 0);  // volume 50: -17.5 dB; balance 0 silences the right side by 30 dB
  out.clear();
  engine.Advance(1, &out);
  EXPECT_NEAR(out[0], -0.5f * std::pow(10.0f, -1750 / 2000.0f), 0.01f);
  // The right side gets both reductions, -1750 for volume and -3000 for balance.
  EXPECT_NEAR(out[1], 0.5f * std::pow(10.0f, -4750 / 2000.0f), 0.01f);
}

TEST_F(WaveBufferTest, FadesFollowTheFiftyMillisecondUpdates) {
  Load(22050, 22050);
  buffer.PlayWave(100, 100, true, 50);
  buffer.FadeInWave(1000);
  EXPECT_EQ(buffer.FadeLevel(0), 0);
  EXPECT_EQ(buffer.DeviceVolume(0), -10000);
  engine.Advance(1000);  // updates come from the wave player's timer; drive the slot directly
  // One late update is enough to finish the fade, since the level follows the time elapsed and not
  // the number of updates.
  buffer.UpdateWave();
  EXPECT_EQ(buffer.FadeLevel(0), 100);
  buffer.FadeOutWave(1000);
  engine.Advance(500);
  buffer.UpdateWave();
  EXPECT_EQ(buffer.FadeLevel(2), 50);
  EXPECT_EQ(buffer.DeviceVolume(2), -1750);
  buffer.FadeOutWave(100);  // already fading out: nothing changes
  engine.Advance(100);
  buffer.UpdateWave();
  // 600 of the first fade's 1000 ms have passed. Had the 100 ms fade replaced it, the level would
  // be 0.
  EXPECT_EQ(buffer.FadeLevel(2), 40);
  buffer.FadeInWave(0);
  EXPECT_EQ(buffer.FadeLevel(1), 100);
  buffer.FadeOutWave(0);
  EXPECT_EQ(buffer.DeviceVolume(1), -10000);
}

TEST_F(WaveBufferTest, MicrosoftAdpcmDecodesCloseToItsSource) {
  auto dir = TempDir();
  std::string source = (dir / "adpcm-src.wav").string(), encoded = (dir / "adpcm.wav").string();
  std::vector<int16_t> tone(4410 * 2);
  // i / 2 is the frame, and the two channels get different pitches, so swapped channels would show
  // up as large errors.
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<int16_t>(9000 * std::sin(static_cast<double>(i / 2) * (i % 2 ? 0.03 : 0.05)));
  auto pcm = PcmWaveFile(2, 22050, 16, tone);
  std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size()));
  std::string command = "sox -q " + source + " -e ms-adpcm " + encoded + " 2>/dev/null";
  // The encoder is an external program, so the test is skipped where it is missing or cannot write
  // this format.
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "sox cannot write MS-ADPCM here";
  std::ifstream in(encoded, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes[20], 2);  // the format tag really is ADPCM
  DecodedWave wave = ParseWave(bytes);
  EXPECT_EQ(wave.format.bitsPerSample, 16);
  // The format describes the decoded data: two channels of two bytes give 4 bytes per frame.
  EXPECT_EQ(wave.format.avgBytesPerSecond, 22050 * 4);
  EXPECT_EQ(wave.pcm.channels, 2);
  // ADPCM is stored in whole blocks, so decoding may yield extra samples after the source's end.
  ASSERT_GE(wave.pcm.samples.size(), tone.size());
  int worst = 0;
  for (size_t i = 0; i < tone.size(); ++i) worst = std::max(worst, std::abs(wave.pcm.samples[i] - tone[i]));
  // The coding is lossy; the limit is about 13 % of the 9000 amplitude.
  EXPECT_LT(worst, 1200);
}

}  // namespace
