/*
 * Drives the music and sound layer with generated files and a hand-advanced engine, so that
 * positions, fades and loops come out at known times. HarmonyTest works on an object of its own,
 * where a bad file can throw; GlobalHarmonyTest goes through the free functions, which share one
 * global object and answer false instead. Sound tests look into the wave player's slots to see
 * which file landed where, so they depend on the exact order of plays and locks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/AudioEngine.h"
#include "audio/AudioTestSupport.h"
#include "audio/Harmony.h"
#include "audio/MP3Player.h"
#include "audio/MidiPlayer.h"
#include "audio/SystemAudio.h"
#include "audio/WavePlayer.h"

using namespace audio;
using namespace audio_test;

namespace {

std::vector<int16_t> Tone(int frames, int channels = 1) {
  std::vector<int16_t> s(static_cast<size_t>(frames * channels));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.05));
  return s;
}

// The default length is one second at 22050 Hz; a sound started without advancing the engine is
// therefore still playing at the next check.
std::string WaveNamed(const std::string& name, int frames = 22050) {
  return WriteTemp(name, PcmWaveFile(1, 22050, 16, Tone(frames))).string();
}

// 48000 ticks at 480 per quarter are 100 quarters, or 50 seconds at the standard MIDI tempo, so
// the piece does not run out during a test.
std::string MidiNamed(const std::string& name) {
  MidiTrackBytes t;
  t.Event(0, {0x90, 60, 100}).End(48000);
  return WriteTemp(name, MidiFile(0, 480, {t})).string();
}

std::string ToneMp3() { return std::string(PLAYER_SOURCE_DIR) + "/tests/audio/data/tone.mp3"; }

class HarmonyTest : public ::testing::Test {
 protected:
  HarmonyTest() {
    services.clock = [this] { return engine.NowMs(); };
    harmony.InitMidi();
    harmony.InitWave();
  }
  TWaveBuffer& Slot(int i) { return harmony.Wave()->Slot(i); }

  // The order of these members matters: the engine holds on to the services and harmony to the
  // engine, so each must be built after, and destroyed before, the one it uses.
  RecordingServices services;
  AudioEngine engine{services};
  TAudioHarmony harmony{engine};
};

TEST_F(HarmonyTest, MusicIsRoutedByItsFirstBytesThenByExtension) {
  // The extension contradicts the content here and in the next request, so a choice by name alone
  // would pick the wrong player.
  ASSERT_TRUE(harmony.PlayMusic(MidiNamed("midi-named.wav")));
  EXPECT_TRUE(harmony.Midi()->Playing());
  EXPECT_FALSE(harmony.Wave()->MusicSlot().IsWavePlaying());

  ASSERT_TRUE(harmony.PlayMusic(WaveNamed("wave-named.mp3")));
  EXPECT_FALSE(harmony.Midi()->Playing());  // the previous piece is stopped first
  EXPECT_TRUE(harmony.Wave()->MusicSlot().IsWavePlaying());
  EXPECT_FALSE(harmony.Mp3()->Playing());

  ASSERT_TRUE(harmony.PlayMusic(ToneMp3()));
  EXPECT_TRUE(harmony.Mp3()->Playing());
  EXPECT_FALSE(harmony.Wave()->MusicSlot().IsWavePlaying());

  auto garbage = WriteTemp("garbage.mid", {'J', 'U', 'N', 'K', 1, 2, 3}).string();
  EXPECT_FALSE(harmony.PlayMusic(garbage));
  // The MP3 from before is silent too: a request that fails has still stopped the previous piece.
  EXPECT_FALSE(harmony.IsMusicPlaying());
  EXPECT_FALSE(harmony.PlayMusic((TempDir() / "missing.mid").string()));
  // The first four bytes are those of a MIDI file, but the header breaks off after its length.
  EXPECT_FALSE(harmony.PlayMusic(WriteTemp("broken.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 7}).string()));
  EXPECT_FALSE(harmony.PlayMusic(WriteTemp("notmp3.mp3", std::vector<uint8_t>(3000, 0x55)).string()));
  EXPECT_FALSE(harmony.IsMusicPlaying());
}

TEST_F(HarmonyTest, MusicPositionIsTicksForMidiAndSecondsForWave) {
  ASSERT_TRUE(harmony.PlayMusic(MidiNamed("position.mid")));
  engine.Advance(700);
  EXPECT_EQ(harmony.MusicPosition(), harmony.Midi()->Position());
  // In ticks, 700 ms come to about 672 at the standard tempo, while a position in seconds would be
  // 0. The low bound leaves room for a delayed start.
  EXPECT_GT(harmony.MusicPosition(), 100);

  ASSERT_TRUE(harmony.PlayMusic(WaveNamed("position.wav", 22050 * 3)));
  engine.Advance(2100);
  // 2.1 seconds are reported as 2: the fraction is dropped.
  EXPECT_EQ(harmony.MusicPosition(), 2);
}

TEST_F(HarmonyTest, AFifthPlayOfOneSoundRestartsItsFirstVoice) {
  std::string cursor = WaveNamed("cursor.wav");
  // Starting the four plays 10 ms apart leaves voice 0 furthest along and voice 3 the least, which
  // makes a restart of voice 0 visible below.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(harmony.PlaySound(cursor, 100, 100, 50));
    engine.Advance(10);
  }
  AudioMixer& mixer = engine.Mixer();
  for (int v = 0; v < 4; ++v) EXPECT_TRUE(mixer.IsPlaying(Slot(0).MixerVoice(v)));
  int64_t before = mixer.Position(Slot(0).MixerVoice(0));
  ASSERT_TRUE(harmony.PlaySound(cursor, 100, 100, 50));
  engine.Advance(1);
  EXPECT_LT(mixer.Position(Slot(0).MixerVoice(0)), before);
  // Only a restart can put voice 0 behind voice 3, which was started 30 ms after it.
  EXPECT_LT(mixer.Position(Slot(0).MixerVoice(0)), mixer.Position(Slot(0).MixerVoice(3)));
  EXPECT_EQ(Slot(0).NextVoice(), 1);
  EXPECT_FALSE(Slot(1).Loaded());  // one slot serves every instance
}

TEST_F(HarmonyTest, FullSlotsAreStolenRoundRobinLockedOnesIncluded) {
  ASSERT_TRUE(harmony.LockSound(WaveNamed("locked.wav")));
  EXPECT_TRUE(harmony.Locked(0));
  // The engine is not advanced in this test, so these fifteen sounds are all still playing when
  // the stealing begins.
  for (int i = 1; i < 16; ++i) ASSERT_TRUE(harmony.PlaySound(WaveNamed("s" + std::to_string(i) + ".wav"), 100, 100, 50));
  for (int i = 1; i < 16; ++i) EXPECT_EQ(Slot(i).FileName(), AbsoluteAudioPath(WaveNamed("s" + std::to_string(i) + ".wav")));
  // Every slot is locked or sounding: steal after the last stolen one, wrapping into the locked slot.
  std::vector<int> stolen;
  for (int i = 0; i < 16; ++i) {
    std::string name = WaveNamed("new" + std::to_string(i) + ".wav");
    ASSERT_TRUE(harmony.PlaySound(name, 100, 100, 50));
    for (int s = 0; s < 16; ++s)
      if (Slot(s).FileName() == AbsoluteAudioPath(name)) stolen.push_back(s);
  }
  // The search begins after the last stolen slot, which starts out as 0; that is why slot 1 goes
  // first and locked slot 0 last.
  EXPECT_EQ(stolen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0}));
  EXPECT_TRUE(harmony.Locked(0));  // eviction does not touch the flag
}

TEST_F(HarmonyTest, FinishedSlotsAreReusedBeforeStealing) {
  // 441 frames last 20 ms, so the sound is over well before the 50 ms are up.
  ASSERT_TRUE(harmony.PlaySound(WaveNamed("short.wav", 441), 100, 100, 50));
  engine.Advance(50);
  EXPECT_FALSE(Slot(0).IsWavePlaying());
  ASSERT_TRUE(harmony.PlaySound(WaveNamed("other.wav"), 100, 100, 50));
  EXPECT_EQ(Slot(0).FileName(), AbsoluteAudioPath(WaveNamed("other.wav")));
  // Taking a finished slot does not move the steal position, so a later theft would still begin at
  // slot 1.
  EXPECT_EQ(harmony.LastStolen(), 0);
}

TEST_F(HarmonyTest, LockingTakesANewSlotEachTimeAndUnlockFreesTheFirst) {
  std::string decision = WaveNamed("decision.wav");
  ASSERT_TRUE(harmony.LockSound(decision));
  // Locking does not look for an existing lock on the same file. Each lock needs its own unlock,
  // since one unlock clears just the first match.
  ASSERT_TRUE(harmony.LockSound(decision));
  EXPECT_TRUE(harmony.Locked(0));
  EXPECT_TRUE(harmony.Locked(1));
  EXPECT_TRUE(harmony.UnlockSound(decision));
  EXPECT_FALSE(harmony.Locked(0));
  EXPECT_TRUE(harmony.Locked(1));
  EXPECT_EQ(Slot(0).FileName(), AbsoluteAudioPath(decision));  // it stays loaded
  EXPECT_FALSE(harmony.UnlockSound(WaveNamed("never-locked.wav")));
}

TEST_F(HarmonyTest, SoundsFailWithoutTheWavePlayerAndLocksSurviveItsRebirth) {
  std::string buzzer = WaveNamed("buzzer.wav");
  ASSERT_TRUE(harmony.LockSound(buzzer));
  // The slots and their sounds go with the wave player, but the lock flags belong to the harmony
  // object and stay. After InitWave slot 0 is therefore locked and empty at once.
  ASSERT_TRUE(harmony.FreeWave());
  EXPECT_FALSE(harmony.PlaySound(buzzer, 100, 100, 50));
  EXPECT_FALSE(harmony.LockSound(buzzer));
  ASSERT_TRUE(harmony.InitWave());
  EXPECT_TRUE(harmony.Locked(0));
  EXPECT_FALSE(Slot(0).Loaded());
  ASSERT_TRUE(harmony.LockSound(buzzer));  // slot 0 is still flagged, so the sound goes to slot 1
  EXPECT_EQ(Slot(1).FileName(), AbsoluteAudioPath(buzzer));
  EXPECT_TRUE(harmony.PlaySound(buzzer, 100, 100, 50));
  // The object reports the bad file; the global request turns that into false.
  EXPECT_THROW(harmony.PlaySound(WriteTemp("bad.wav", {'R', 'I', 'F', 'F'}).string(), 100, 100, 50), EInvalidWaveFile);
}

TEST_F(HarmonyTest, Mp3MusicLoopsAtItsEndAndSaysSo) {
  ASSERT_TRUE(harmony.PlayMusic(ToneMp3()));
  engine.Advance(900);
  EXPECT_FALSE(harmony.HasMusicLooped());
  // The position is in whole seconds, so 0.9 is still 0.
  EXPECT_EQ(harmony.MusicPosition(), 0);
  engine.Advance(400);
  EXPECT_TRUE(harmony.HasMusicLooped());
  EXPECT_TRUE(harmony.IsMusicPlaying());
  // 1.3 seconds into a one-second file leaves about 0.3 after the wrap.
  EXPECT_LT(harmony.Mp3()->Mp3Position(), 0.5);
  harmony.StopMusic();
  // The flag belongs to the current playback; stopping clears it.
  EXPECT_FALSE(harmony.HasMusicLooped());
}

TEST_F(HarmonyTest, Mp3TempoAndFadesFollowTheWaveRules) {
  ASSERT_TRUE(harmony.PlayMusic(ToneMp3()));
  harmony.SetMusicTempo(200);
  engine.Advance(600);  // twice as fast: past the one-second file
  EXPECT_TRUE(harmony.HasMusicLooped());
  TMP3Player& mp3 = *harmony.Mp3();
  mp3.FadeOutMp3(1000);
  engine.Advance(500);
  // Half of the 1000 ms fade has passed, so the level is half of 100.
  EXPECT_EQ(mp3.FadeLevel(), 50);
  EXPECT_EQ(mp3.DeviceVolume(), -1750);
  mp3.FadeOutMp3(100);  // already fading out: left alone
  engine.Advance(50);
  // 550 of 1000 ms leave 45. Had the second call started a new 100 ms fade from 50, the level
  // would be about 25 by now.
  EXPECT_EQ(mp3.FadeLevel(), 45);
  // A length of 0 takes effect at once, without the engine being advanced.
  mp3.FadeInMp3(0);
  EXPECT_EQ(mp3.FadeLevel(), 100);
  mp3.SetMp3Balance(0);
  EXPECT_EQ(mp3.DevicePan(), -3000);
}

class GlobalHarmonyTest : public ::testing::Test {
 protected:
  GlobalHarmonyTest() {
    services.clock = [this] { return engine.NowMs(); };
    EXPECT_TRUE(HarmonyCreate(engine));
    // There can be one global object; a second create is refused and leaves the first in use.
    EXPECT_FALSE(HarmonyCreate(engine));
    HarmonyInitMidi();
    HarmonyInitWave();
  }
  // Must run before the engine and services members are destroyed, because the global object still
  // refers to them. It also leaves no object behind for the test below, which expects none.
  ~GlobalHarmonyTest() override { HarmonyFree(); }
  RecordingServices services;
  AudioEngine engine{services};
};

TEST(GlobalHarmonyWithoutObject, EveryRequestAnswersFalse) {
  EXPECT_FALSE(HarmonyPlayMusic("x.mid"));
  EXPECT_FALSE(HarmonyPlaySound("x.wav", 100, 100, 50));
  EXPECT_FALSE(HarmonyIsMusicPlaying());
  EXPECT_EQ(HarmonyMusicPosition(), 0);
  EXPECT_FALSE(HarmonyFree());
}

TEST_F(GlobalHarmonyTest, SystemStatePlaysRestartsOnlyWhenItMust) {
  std::string field = MidiNamed("field.mid");
  // Turns a bare name into a full path without checking that the file exists.
  auto find = [&](const std::string& name) { return (TempDir() / name).string(); };
  MusicRequest music{"field.mid", 0, 80, 100, 50};
  // What is playing now is not looked up but passed in: the third argument names the current
  // piece, with "(OFF)" for none, and the fourth says whether it was stopped.
  SystemPlayMusic(music, false, "(OFF)", false, find);
  ASSERT_TRUE(HarmonyIsMusicPlaying());
  engine.Advance(600);
  int64_t position = Harmony()->Midi()->Position();
  // The same piece again: only volume, tempo and balance change; the song goes on.
  music.volume = 50;
  SystemPlayMusic(music, false, "field.mid", false, find);
  // No time passes between the two readings, so a restart would show as a drop to near 0.
  EXPECT_GE(Harmony()->Midi()->Position(), position);
  // After a fade-out (MusicStopped) the same request starts over.
  bool stopped = false;
  SystemFadeOutMusic(500, stopped);
  // The flag is set as soon as the fade is requested, not when its 500 ms are over.
  EXPECT_TRUE(stopped);
  SystemPlayMusic(music, false, "field.mid", stopped, find);
  EXPECT_LT(Harmony()->Midi()->Position(), position);
  SystemPlayMusic({"(OFF)"}, false, "field.mid", false, find);
  EXPECT_FALSE(HarmonyIsMusicPlaying());

  // Counts file lookups. "(OFF)" must be caught before the lookup, while an unknown name is looked
  // up once and the empty path that comes back must do no harm.
  int asked = 0;
  SystemPlaySound({"(OFF)"}, [&](const std::string&) { ++asked; return std::string(); });
  EXPECT_EQ(asked, 0);
  SystemPlaySound({"nothing"}, [&](const std::string&) { ++asked; return std::string(); });
  EXPECT_EQ(asked, 1);
  // The file has to be written first, as the lock and unlock below reach it only by its name
  // through find.
  std::string cursor = WaveNamed("menu-cursor.wav");
  SystemLockMenuSound({"menu-cursor.wav"}, find);
  EXPECT_TRUE(Harmony()->Locked(0));
  SystemUnlockMenuSound({"menu-cursor.wav"}, find);
  EXPECT_FALSE(Harmony()->Locked(0));
  EXPECT_FALSE(HarmonyPlaySound(WriteTemp("bad.wav", {'R', 'I', 'F', 'F'}).string(), 100, 100, 50));
}

TEST(HarmonyMidiOutput, MissingSynthLeavesMidiAbsentAndOtherMusicWorking) {
  RecordingServices services;
  // Makes OpenMidiSynth throw; it is set before the engine exists so that no synth can be opened
  // earlier.
  services.synthAvailable = false;
  AudioEngine engine{services};
  TAudioHarmony harmony{engine};
  testing::internal::CaptureStderr();
  EXPECT_THROW(harmony.InitMidi(), EMidiError);
  std::string err = testing::internal::GetCapturedStderr();
  // The failure is reported on stderr in exactly one line, besides the exception.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  harmony.InitWave();
  EXPECT_FALSE(harmony.PlayMusic(MidiNamed("no-synth.mid")));
  EXPECT_TRUE(harmony.PlayMusic(WaveNamed("still-works.wav")));
}

}  // namespace
