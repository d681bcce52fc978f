/*
 * Runs the movie command, code 11560, through a real interpreter, audio engine and draw object,
 * with a fake host and movie sound that record what they see. The suite first writes a small movie
 * and a wave file into a temporary folder. Each test then fills an event script with AutoStart,
 * hands it to the map with Live and runs it with Frame. The checks cover the picture's rectangle,
 * the wave player being gone while the movie sounds, and its return after success or an error.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "audio/AudioEngine.h"
#include "audio/AudioTestSupport.h"
#include "audio/Harmony.h"
#include "audio/WavePlayer.h"
#include "data/GameBuilder.h"
#include "data/LD_Map.h"
#include "data/LD_Music.h"
#include "game/Startup.h"
#include "gfx/CobaltDraw.h"
#include "input/MultiInput.h"
#include "support/SmallMap.h"
#include "support/TestHost.h"
#include "support/TestMovie.h"
#include "world/LGD_CommonEvent.h"
#include "world/LGD_Event.h"
#include "world/LGD_Scripter.h"

namespace {
namespace fs = std::filesystem;
using S = TScriptBuilder;

struct RectHost : TestHost {
  std::vector<platform::DestRect> shown;
  void PresentMovieFrame(const uint16_t*, int, int, int, platform::DestRect where) override { shown.push_back(where); }
};

// Notes what the audio front end looked like while the movie's sound played.
struct WatchingSound : TCobaltMovieSound {
  bool started = false;
  // Starts true, so the test's EXPECT_FALSE passes only if Start really ran and found no wave
  // player.
  bool wavePlayerDuringMovie = true;
  int SampleRate() const override { return 48000; }
  void Start(std::vector<int16_t>) override {
    started = true;
    wavePlayerDuringMovie = audio::Harmony()->Wave() != nullptr;
  }
  void Pause(bool) override {}
  void Stop() override {}
};

struct MovieCommand : ::testing::Test, TSmallMap {
  // The process id keeps test processes running at the same time out of each other's folder, which
  // TearDownTestSuite deletes whole.
  static inline fs::path folder = fs::temp_directory_path() / ("movie-command-" + std::to_string(::getpid()));
  static inline bool made = false;
  static void SetUpTestSuite() {
    made = HaveFfmpeg() && MakeTestMovie(folder / "Movie" / "Intro.mpg", kMpegMovie);
    // 22050 samples at 22050 Hz make one second of a constant level.
    const std::vector<uint8_t> theme = audio_test::PcmWaveFile(1, 22050, 16, std::vector<int16_t>(22050, 4000));
    fs::create_directories(folder / "Music");
    std::ofstream(folder / "Music" / "Theme.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(theme.data()), static_cast<std::streamsize>(theme.size()));
  }
  static void TearDownTestSuite() { fs::remove_all(folder); }

  TKesgCommonEvent common;
  TKesgScripter interpreter;
  // Members are built in this order: input and draw take the host, and engine takes services, so
  // those must come first.
  RectHost host;
  TMultiInput input{host};
  TCobaltDraw draw{host};
  audio_test::RecordingServices services;
  audio::AudioEngine engine{services};
  WatchingSound sound;

  void SetUp() override {
    if (!made) GTEST_SKIP() << "ffmpeg is not installed";
    kes::Startup().programFolder = folder.string() + "/";
    Kes().commonEvents = &common;
    Kes().interpreter = &interpreter;
    Kes().interpreterRunning = [this] { return interpreter.IsRunning(); };
    Kes().input = &input;
    Kes().draw = &draw;
    draw.SetFullScreen(false);
    draw.MovieSound = &sound;
    draw.Initialize();
    HarmonyCreate(engine);
    HarmonyInitWave();
  }
  void TearDown() override { HarmonyFree(); }

  // Fill the returned script before calling Live, which sets up the map's events from the file's.
  TKesEventScriptList& AutoStart() {
    TKesEventItem& data = file.Events.Append();
    data.X = 1, data.Y = 1;
    data.Pages.SetCount(1);
    data.Pages.ById(1).Trigger = 3;
    return data.Pages.ById(1).Script;
  }
  void Live() {
    for (size_t i = 0; i < file.Events.Count(); ++i) map.Events.Append(file.Events[i].Id).SetUp(file.Events[i]);
    common.Reset();
  }
  // The characters go first, so an event that starts in this update already has its script run by
  // the interpreter in the same frame.
  void Frame() {
    map.UpdateCharacters();
    interpreter.RunFrame();
  }
};

}  // namespace

TEST_F(MovieCommand, PlaysAtTheVariablesPositionWhileTheWavePlayerStepsAsideAndWaveMusicComesBack) {
  TKesMusic theme;
  theme.Name = "Theme";
  theme.FadeIn = 1500;
  theme.Volume = 80;
  system.PlayMusic(theme);
  ASSERT_TRUE(audio::Harmony()->Wave()->MusicSlot().IsWavePlaying());
  system.SetVariable(5, 40);
  system.SetVariable(6, 20);
  // The leading 1 makes 5 and 6 variable numbers, so the movie goes to x 40, y 20, at 100 by 80.
  S(AutoStart()).Line(11560, "Intro", {1, 5, 6, 100, 80}).Switch(1, true).EraseEvent();
  Live();
  const double before = host.NowMs();
  Frame();
  EXPECT_EQ(system.GetSwitch(1), 1) << "the script goes on in the same frame";
  // The host's clock moves on by at least a second within one Frame: the command returns only
  // after the movie has played.
  EXPECT_GE(host.NowMs() - before, 1000.0);
  ASSERT_FALSE(host.shown.empty());
  EXPECT_EQ(host.shown[0].x, 40);
  EXPECT_EQ(host.shown[0].y, 20);
  EXPECT_EQ(host.shown[0].w, 100);
  EXPECT_EQ(host.shown[0].h, 80);
  EXPECT_TRUE(sound.started);
  EXPECT_FALSE(sound.wavePlayerDuringMovie);
  ASSERT_NE(audio::Harmony()->Wave(), nullptr);
  EXPECT_EQ(audio::Harmony()->Wave()->SlotCount(), audio::TAudioHarmony::kSoundSlots);
  // The wave music stopped for the movie plays again, without its fade-in.
  EXPECT_TRUE(audio::Harmony()->Wave()->MusicSlot().IsWavePlaying());
  // The theme began with a fade-in of 1500; only that is cleared for the restart, and the volume
  // of 80 stays.
  EXPECT_EQ(system.CurrentMusic.FadeIn, 0);
  EXPECT_EQ(system.CurrentMusic.Volume, 80);
}

TEST_F(MovieCommand, AMissingMovieRaisesAfterTheWavePlayerIsBack) {
  S(AutoStart()).Line(11560, "Nowhere", {0, 0, 0, 320, 240}).Switch(1, true);
  Live();
  try {
    Frame();
    ADD_FAILURE() << "a missing movie played";
  } catch (const EDirectShowError& e) {
    EXPECT_STREQ(e.what(), "DirectShow Error\r(VFW_E_NOT_FOUND)");
  }
  EXPECT_NE(audio::Harmony()->Wave(), nullptr);
  // The exception leaves the script at the movie line, so the switch after it is never set.
  EXPECT_EQ(system.GetSwitch(1), 0);
  EXPECT_FALSE(draw.MoviePlaying());
}
