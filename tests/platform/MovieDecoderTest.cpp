/*
 * Checks the movie decoder by having the ffmpeg tool write short synthetic clips, loading them as
 * bytes in memory and pulling frames until NextFrame returns false. The parameterised suite runs
 * the same checks over three formats and shares its clips through a temporary folder named after
 * the process, while the two plain tests feed in a truncated clip and data that is no movie. Tests
 * that need a clip skip when ffmpeg is absent; the refusal test builds its own input and runs
 * regardless.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "base/FileAccess.h"
#include "platform/MovieDecoder.h"
#include "support/TestMovie.h"

namespace {
namespace fs = std::filesystem;

fs::path Folder() { return fs::temp_directory_path() / ("movie-decoder-" + std::to_string(::getpid())); }

std::vector<uint8_t> Bytes(const fs::path& p) { return base::ReadWholeFile(p.string()).bytes; }

struct Rgb {
  int r, g, b;
};
// Splits a 5-6-5 pixel, so r and b run from 0 to 31 and g from 0 to 63: 0xF800 gives 31, 0, 0.
// `width` is the row stride in pixels, margin included, not the visible width.
Rgb At(const std::vector<uint16_t>& pixels, int width, int x, int y) {
  const uint16_t p = pixels[static_cast<size_t>(y * width + x)];
  return {p >> 11, (p >> 5) & 63, p & 31};
}

class MovieDecoding : public ::testing::TestWithParam<TestMovieFormat> {
 protected:
  static void TearDownTestSuite() { fs::remove_all(Folder()); }
  // An empty path means the clip could not be made, and callers skip on it. The name carries
  // format and length, for example Mpeg1-1.000000.mpg, so a later test finds the finished file and
  // does not encode it again.
  fs::path Movie(double seconds = 1.0) {
    if (!HaveFfmpeg()) return {};
    const fs::path file = Folder() / (std::string(GetParam().name) + "-" + std::to_string(seconds) + "." +
                                      GetParam().extension);
    if (!fs::exists(file) && !MakeTestMovie(file, GetParam(), seconds)) return {};
    return file;
  }
};

TEST_P(MovieDecoding, SizeTimingPicturesAndSound) {
  const fs::path file = Movie();
  if (file.empty()) GTEST_SKIP() << "ffmpeg cannot write this movie here";
  auto movie = platform::OpenFfmpegMovie(Bytes(file));
  EXPECT_EQ(movie->Width(), 160);
  EXPECT_EQ(movie->Height(), 120);
  EXPECT_NEAR(movie->FrameIntervalMs(), 40.0, 0.01);
  EXPECT_NEAR(movie->DurationMs(), 1000.0, 60.0);

  // Scaled down to 80 x 60 into a wider buffer: the pitch is honoured, the margin stays untouched.
  constexpr int kW = 80, kH = 60, kPitch = 96;
  std::vector<uint16_t> pixels(static_cast<size_t>(kPitch * kH), 0x1234);
  std::vector<double> times;
  double t = -1;
  // NextFrame takes the pitch in bytes, 96 pixels * 2 = 192, while At counts it in pixels.
  while (movie->NextFrame(pixels.data(), kW, kH, kPitch * 2, t)) {
    times.push_back(t);
    // The colours meet at column 40 of the scaled picture, so columns 10 and 70 stay clear of blur
    // at the edge; the bounds below leave room for lossy coding.
    const Rgb red = At(pixels, kPitch, 10, 30), blue = At(pixels, kPitch, 70, 30);
    ASSERT_GE(red.r, 28);
    ASSERT_LE(red.g, 6);
    ASSERT_LE(red.b, 3);
    ASSERT_LE(blue.r, 3);
    ASSERT_LE(blue.g, 6);
    ASSERT_GE(blue.b, 28);
    ASSERT_EQ(pixels[kW], 0x1234) << "written beyond the row";
  }
  ASSERT_EQ(times.size(), 25u);
  EXPECT_NEAR(times.front(), 0.0, 0.01);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 40.0, 0.5) << i;
  EXPECT_FALSE(movie->NextFrame(pixels.data(), kW, kH, kPitch * 2, t)) << "stays at the end";

  // The sound track does not depend on how far the pictures have got.
  const std::vector<int16_t> sound = movie->DecodeAudio(48000);
  if (!GetParam().sound) {
    EXPECT_TRUE(sound.empty());
    return;
  }
  // Samples are counted as interleaved stereo, so half the size is the length per channel: 48000
  // for one second, give or take 50 ms.
  EXPECT_NEAR(static_cast<double>(sound.size()) / 2, 48000.0, 2400.0);
  double sum = 0;
  for (int16_t s : sound) sum += static_cast<double>(s) * s;
  EXPECT_GT(std::sqrt(sum / static_cast<double>(sound.size())), 1000.0) << "the tone is heard";
}

TEST_P(MovieDecoding, FramesDecodeWithoutAPicture) {
  const fs::path file = Movie();
  if (file.empty()) GTEST_SKIP() << "ffmpeg cannot write this movie here";
  auto movie = platform::OpenFfmpegMovie(Bytes(file));
  double t = 0;
  int frames = 0;
  while (movie->NextFrame(nullptr, 0, 0, 0, t)) ++frames;
  EXPECT_EQ(frames, 25);
}

INSTANTIATE_TEST_SUITE_P(Formats, MovieDecoding, ::testing::Values(kMpegMovie, kMjpegMovie, kVideo1Movie),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MovieDecoder, AFileCutShortPlaysWhatIsThereAndEnds) {
  if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const fs::path file = Folder() / "cut.avi";
  ASSERT_TRUE(MakeTestMovie(file, kMjpegMovie));
  std::vector<uint8_t> bytes = Bytes(file);
  bytes.resize(bytes.size() / 2);  // in the middle of the interleaved pictures and sound
  auto cut = platform::OpenFfmpegMovie(bytes);
  std::vector<uint16_t> pixels(160 * 120);
  int frames = 0;
  double t = 0;
  while (cut->NextFrame(pixels.data(), 160, 120, 320, t)) ++frames;
  EXPECT_GT(frames, 0);
  EXPECT_LT(frames, 25);
  const std::vector<int16_t> sound = cut->DecodeAudio(48000);
  EXPECT_LT(sound.size(), 2u * 48000u);
  fs::remove(file);
}

TEST(MovieDecoder, WhatIsNotAMovieIsRefused) {
  std::vector<uint8_t> noise(20000);
  uint32_t x = 12345;
  // A fixed seed and wrapping 32-bit arithmetic give the same noise in every run; the top byte is
  // taken because the low bits of such a generator repeat quickly.
  for (uint8_t& b : noise) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
  std::vector<uint8_t> riffWave = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E'};
  // The size field of 36 counts what follows the first 8 bytes, hence 44 in all.
  riffWave.resize(44, 0);
  const std::string text = "This is not a movie.\n";
  for (const auto& [name, bytes] : {std::pair{"empty", std::vector<uint8_t>{}}, std::pair{"noise", noise},
                                    std::pair{"wave header", riffWave},
                                    std::pair{"text", std::vector<uint8_t>(text.begin(), text.end())}}) {
    try {
      platform::OpenFfmpegMovie(bytes);
      ADD_FAILURE() << name << " opened";
    } catch (const platform::MovieError& e) {
      EXPECT_EQ(e.kind(), platform::MovieError::Kind::Unsupported) << name;
    }
  }
}

}  // namespace
