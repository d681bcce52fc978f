/*
 * Plays a short generated clip through TCobaltDraw::PlayMovie and checks its timing, frame
 * placement, sound calls and cleanup. MovieHost plays the platform's part and SoundLog the sound
 * device's, each keeping a record that the tests compare with the host time spent. MovieHost also
 * steers playback, since the number of frames shown so far decides when it turns inactive or asks
 * to close. The clip is made once for the suite, while each test gets its own host, draw object
 * and sound log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gfx/CobaltDraw.h"
#include "support/TestHost.h"
#include "support/TestMovie.h"

namespace {
namespace fs = std::filesystem;

// Records the movie frames shown, and can turn inactive or ask to close after a given frame.
struct MovieHost : TestHost {
  // Its size doubles as the frame counter that both triggers below compare against.
  std::vector<platform::DestRect> shown;
  int inactiveAfterFrame = -1;   // goes inactive once this many frames were shown...
  int inactiveMessages = 0;      // ...for this many messages of 100 ms each
  int closeAfterFrame = -1;
  void PresentMovieFrame(const uint16_t* pixels, int pitch, int w, int h, platform::DestRect where) override {
    ASSERT_NE(pixels, nullptr);
    // The pitch counts bytes, so a row of w 16-bit pixels needs at least 2 * w. A failed ASSERT
    // returns at once, and that frame is neither recorded nor forwarded.
    ASSERT_GE(pitch, 2 * w);
    ASSERT_EQ(where.w, w);
    ASSERT_EQ(where.h, h);
    shown.push_back(where);
    TestHost::PresentMovieFrame(pixels, pitch, w, h, where);
  }
  bool IsActive() override {
    return !(inactiveAfterFrame >= 0 && static_cast<int>(shown.size()) >= inactiveAfterFrame && inactiveMessages > 0);
  }
  void WaitForMessage() override {
    SleepMs(100);
    // Counting down is what ends the pause: at zero IsActive reports true again.
    --inactiveMessages;
  }
  bool PumpMessages(const std::function<void(platform::HotKey)>& f) override {
    if (closeAfterFrame >= 0 && static_cast<int>(shown.size()) >= closeAfterFrame) return false;
    return TestHost::PumpMessages(f);
  }
};

struct SoundLog : TCobaltMovieSound {
  std::vector<std::string> calls;
  size_t samples = 0;
  int SampleRate() const override { return 48000; }
  void Start(std::vector<int16_t> stereo) override {
    samples = stereo.size();
    calls.push_back("start");
  }
  void Pause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
  void Stop() override { calls.push_back("stop"); }
};

struct MoviePlayback : ::testing::Test {
  static inline fs::path folder = fs::temp_directory_path() / ("cobalt-movie-" + std::to_string(::getpid()));
  static inline fs::path movie = folder / "clip.mpg";
  static inline bool made = false;
  static void SetUpTestSuite() { made = HaveFfmpeg() && MakeTestMovie(movie, kMpegMovie); }
  static void TearDownTestSuite() { fs::remove_all(folder); }

  MovieHost host;
  // Must follow host, because members are initialised in declaration order and draw is built from
  // it.
  TCobaltDraw draw{host};
  SoundLog sound;
  void SetUp() override {
    if (!made) GTEST_SKIP() << "ffmpeg is not installed";
    draw.SetFrameRate(60);
    draw.SetFullScreen(false);
    draw.SetScreenZoom(true);
    draw.MovieSound = &sound;
    draw.Initialize();
  }
};

}  // namespace

TEST_F(MoviePlayback, HeadlessRunsTheWholeMovieOnTheVirtualClockWithoutUsingASlot) {
  // Runs the one slot that SlotsRun reports below; the movie must add none.
  draw.Wait();
  const double before = host.NowMs();
  draw.PlayMovie(movie.string(), 40, 30, 100, 80);
  const double after = host.NowMs();
  // One second of pictures; the sound track may run a little longer, and the movie ends with it.
  EXPECT_GE(after - before, 1000.0);
  // The 60 ms above the clip's second is the room left for a longer sound track.
  EXPECT_LT(after - before, 1060.0);
  EXPECT_EQ(draw.SlotsRun(), 1);
  EXPECT_FALSE(draw.MoviePlaying());
  // Zoomed, the rectangle is doubled inside the 640 x 480 game area.
  ASSERT_EQ(host.shown.size(), 25u);
  EXPECT_EQ(host.shown[0].x, 80);
  EXPECT_EQ(host.shown[0].y, 60);
  EXPECT_EQ(host.shown[0].w, 200);
  EXPECT_EQ(host.shown[0].h, 160);
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"start", "stop"}));
  // The vector holds left and right values separately, so half its size is the number of sample
  // pairs: 48000 for one second, give or take 5 percent.
  EXPECT_NEAR(static_cast<double>(sound.samples) / 2, 48000.0, 2400.0);
  // Resynced: the schedule starts from the movie's end, so no catch-up frames follow.
  EXPECT_EQ(draw.Lag(), 0);
  draw.Wait();
  EXPECT_LT(host.NowMs() - after, 1000.0 / 60);
}

TEST_F(MoviePlayback, AnInactiveApplicationPausesTheMovieAndItsSound) {
  host.inactiveAfterFrame = 5;
  host.inactiveMessages = 3;
  const double before = host.NowMs();
  draw.PlayMovie(movie.string(), 0, 0, 320, 240);
  EXPECT_EQ(host.shown.size(), 25u);
  // One second of movie plus 3 waits of 100 ms. All 25 frames still appear, so the pause delays
  // the schedule instead of dropping frames.
  EXPECT_GE(host.NowMs() - before, 1300.0);
  EXPECT_LT(host.NowMs() - before, 1360.0);
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"start", "pause", "resume", "stop"}));
}

TEST_F(MoviePlayback, ACloseRequestEndsTheMovieAndCleansUp) {
  host.closeAfterFrame = 3;
  // After the third frame PumpMessages returns false, which surfaces as this exception; the sound
  // must still be stopped, exactly once.
  EXPECT_THROW(draw.PlayMovie(movie.string(), 0, 0, 320, 240), ECobaltDrawAbort);
  EXPECT_EQ(host.shown.size(), 3u);
  EXPECT_FALSE(draw.MoviePlaying());
  EXPECT_EQ(sound.calls, (std::vector<std::string>{"start", "stop"}));
}

TEST_F(MoviePlayback, FilesThatCannotPlayRaiseTheMovieServiceError) {
  const fs::path garbage = folder / "garbage.avi";
  std::ofstream(garbage, std::ios::binary) << std::string(4096, '\x5a');
  for (const auto& [file, message] :
       {std::pair{folder / "missing.avi", "DirectShow Error\r(VFW_E_NOT_FOUND)"},
        std::pair{folder, "DirectShow Error\r(VFW_E_UNSUPPORTED_STREAM)"},  // a directory
        std::pair{garbage, "DirectShow Error\r(VFW_E_UNSUPPORTED_STREAM)"}}) {
    try {
      draw.PlayMovie(file.string(), 0, 0, 320, 240);
      // Reached only when no exception was thrown.
      ADD_FAILURE() << file << " played";
    } catch (const EDirectShowError& e) {
      EXPECT_STREQ(e.what(), message) << file;
    }
  }
  EXPECT_TRUE(host.shown.empty());
  EXPECT_TRUE(sound.calls.empty());
  EXPECT_FALSE(draw.MoviePlaying());
}

TEST_F(MoviePlayback, WithoutTheMovieServiceNothingPlays) {
  // With the service off even a missing file raises no error, and the clock must not move at all.
  draw.UseMovie = false;
  const double before = host.NowMs();
  draw.PlayMovie((folder / "missing.avi").string(), 0, 0, 320, 240);
  draw.PlayMovie(movie.string(), 0, 0, 320, 240);
  EXPECT_EQ(host.NowMs(), before);
  EXPECT_TRUE(host.shown.empty());
}
