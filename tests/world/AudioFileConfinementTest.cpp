// Music and sound names that lead outside the game are missing files to the system state: nothing
// is opened for them, relative to the current folder or otherwise, even with no read guard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "audio/AudioEngine.h"
#include "audio/AudioTestSupport.h"
#include "audio/Harmony.h"
#include "audio/WavePlayer.h"
#include "base/FileAccess.h"
#include "data/LD_Database.h"
#include "game/GameFolders.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "world/LGD_System.h"

namespace {
namespace fs = std::filesystem;
using namespace audio_test;

// Missing parent folders are made first, so callers can name deep paths. A failed open ends this
// helper alone, because a fatal gtest assertion returns from the function it stands in; the caller
// then goes on with its next path.
void Write(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  FILE* f = std::fopen(p.c_str(), "wb");
  ASSERT_NE(f, nullptr) << p;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

struct AudioConfinement : ::testing::Test {
  TKesRuntimeScope runtime;
  // The process id keeps test programs running at the same time out of one another's folders.
  fs::path root = fs::temp_directory_path() / ("audio-confinement-" + std::to_string(::getpid()));
  fs::path game = root / "game", outside = root / "outside", cwd = root / "deep" / "cwd";
  fs::path previousCwd = fs::current_path();
  RecordingServices services;
  audio::AudioEngine engine{services};
  TKesDatabase db;
  std::vector<std::string> opened;

  void SetUp() override {
    fs::remove_all(root);
    MidiTrackBytes track;
    track.Event(0, {0x90, 60, 100}).End(4800);
    const std::vector<uint8_t> midi = MidiFile(0, 480, {track});
    // 22050 samples at 22050 Hz last one second, so a sound that did start is still playing when
    // the test looks.
    const std::vector<uint8_t> wave = PcmWaveFile(1, 22050, 16, std::vector<int16_t>(22050, 1000));
    // Every place a hostile name could reach holds a playable file.
    for (const fs::path& p : {game / "music" / "SUB" / "theme.MID", outside / "Evil.mid", outside / "Evil",
                              cwd / "Evil.mid", cwd / "..\\..\\outside\\Evil"})
      Write(p, midi);
    for (const fs::path& p : {game / "Sound" / "Sub" / "Ding.wav", outside / "Evil.wav", cwd / "Evil.wav"})
      Write(p, wave);
    // From root/deep/cwd the name "../../outside/Evil" leads to root/outside/Evil, so a file
    // really waits there.
    fs::current_path(cwd);
    kes::Startup().programFolder = game.string() + "/";
    Kes().database = &db;
    services.clock = [this] { return engine.NowMs(); };
    ASSERT_TRUE(HarmonyCreate(engine));
    HarmonyInitMidi();
    HarmonyInitWave();
  }
  void TearDown() override {
    // The engine is a fixture member and still exists here. The old current folder comes back
    // before the tree that holds the temporary one is deleted.
    HarmonyFree();
    fs::current_path(previousCwd);
    fs::remove_all(root);
  }

  static bool AnySoundPlaying() {
    audio::TWavePlayer* wave = audio::Harmony()->Wave();
    for (int i = 0; i < wave->SlotCount(); ++i)
      if (wave->Slot(i).IsWavePlaying()) return true;
    return false;
  }
};

TEST_F(AudioConfinement, NamesLeadingOutsideAreSilentAndNeverOpened) {
  TKesgSystem system;
  system.Reset();
  const base::ScopedOpenObserver observer([&](const std::string& path) { opened.push_back(path); });
  // An absolute path, a climb with slashes, the same climb with backslashes, and a bare name that
  // exists in the current folder but not in the game.
  for (const std::string& name : {(outside / "Evil").string(), std::string("../../outside/Evil"),
                                  std::string("..\\..\\outside\\Evil"), std::string("Evil")}) {
    TKesMusic music;
    music.Name = name;
    system.PlayMusic(music, true);
    EXPECT_FALSE(HarmonyIsMusicPlaying()) << name;
    TKesSound sound;
    sound.Name = name;
    system.PlaySound(sound);
    EXPECT_FALSE(AnySoundPlaying()) << name;
  }
  // The message is evaluated on failure alone, so front() is not called on an empty list.
  EXPECT_TRUE(opened.empty()) << opened.front();

  TKesMusic music;
  // The counter-check: a backslash, other letter case and a missing extension still find
  // music/SUB/theme.MID.
  music.Name = "sub\\theme";
  system.PlayMusic(music, true);
  EXPECT_TRUE(HarmonyIsMusicPlaying());
  TKesSound sound;
  sound.Name = "SUB\\ding";
  system.PlaySound(sound);
  EXPECT_TRUE(AnySoundPlaying());
  // Without this the loop below would pass on an empty list.
  ASSERT_FALSE(opened.empty());
  for (const std::string& path : opened) EXPECT_TRUE(kes::IsInsideFolder(game.string(), path)) << path;
}

}  // namespace
