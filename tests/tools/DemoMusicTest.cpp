// The demo's tunes and sounds as the runtime meets them: every tune played through the project's
// own sequencer, every sound read by its own wave reader, and the system slots pointing at files
// that exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioEngine.h"
#include "audio/AudioTestSupport.h"
#include "audio/MidiPlayer.h"
#include "audio/WaveFile.h"
#include "base/FileAccess.h"
#include "data/LD_Database.h"
#include "make-demo/DemoMusic.h"

namespace {

using namespace audio_test;
namespace dm = demo_music;

// The static initialiser runs on the first call only, so the tunes and sounds are written once and
// all tests in the process read the same files.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    const auto f = TempDir() / "demo-audio";
    dm::WriteMusic(f);
    dm::WriteSounds(f);
    return f;
  }();
  return folder;
}

// What one run of a tune leaves behind: the sequencer's own figures and the messages sent to the
// synth, up to and including the step in which the tune ended or looped.
struct Playback {
  size_t events = 0;
  uint32_t loopTick = 0;
  int64_t endMs = 0;  // when the sequencer first reached the end or the loop point
  std::vector<RecordedMessage> log;
};

// Plays a tune from the start until it first ends or loops, recording what the synth is sent.
Playback PlayOnce(const char* name) {
  RecordingServices services;
  audio::AudioEngine engine{services};
  // The recorder takes its time from the engine, so the times in the log and endMs come from one
  // clock and can be compared exactly. The engine is built on the services, which is why the clock
  // can be set only after it.
  services.clock = [&engine] { return engine.NowMs(); };
  audio::TMidiPlayer player{engine};
  player.LoadMidi((Folder() / "Music" / (std::string(name) + ".mid")).string());
  Playback out;
  out.events = player.EventCount();
  out.loopTick = player.LoopTick();
  player.PlayMidi();
  while (!player.EndedOrLooped() && engine.NowMs() < 120'000) engine.Advance(1);
  // The loop above moves one millisecond at a time and gives up at 120 s. A tune that neither ends
  // nor loops therefore gets an endMs of at least 120000, beyond every limit in kTunes, and fails
  // there instead of hanging.
  out.endMs = engine.NowMs();
  out.log = services.log;
  return out;
}

// A short message is packed with the status in the lowest byte and the two data bytes above it.
// 0x643C99, for example, is kind 0x90 on channel 9 with key 60 and velocity 100. Channels count
// from 0 here.
int Kind(uint32_t m) { return static_cast<int>(m & 0xF0); }
int Channel(uint32_t m) { return static_cast<int>(m & 0x0F); }
int Data1(uint32_t m) { return static_cast<int>((m >> 8) & 0xFF); }
int Data2(uint32_t m) { return static_cast<int>((m >> 16) & 0xFF); }
// MIDI lets a note-on with velocity 0 stand for a release, so such a message counts as off and not
// as on.
bool IsNoteOn(uint32_t m) { return Kind(m) == 0x90 && Data2(m) > 0; }
bool IsNoteOff(uint32_t m) { return Kind(m) == 0x80 || (Kind(m) == 0x90 && Data2(m) == 0); }

struct TuneCase {
  const char* name;
  bool loops;
  int maxSeconds;  // to the first end or loop point
};

const TuneCase kTunes[] = {
    {dm::kTitleTune, true, 60},     {dm::kVillageTune, true, 60}, {dm::kHouseTune, true, 60},
    {dm::kFieldTune, true, 60},     {dm::kBattleTune, true, 60},  {dm::kBoatTune, true, 60},
    // The jingles play once and are over quickly.
    {dm::kVictoryTune, false, 8},   {dm::kInnTune, false, 10},    {dm::kGameOverTune, false, 15},
};

TEST(DemoMusic, EveryTunePlaysMelodyBassAndDrumsAndLoopsOnlyWhereItShould) {
  for (const TuneCase& c : kTunes) {
    SCOPED_TRACE(c.name);
    const Playback p = PlayOnce(c.name);
    ASSERT_GT(p.events, 0u) << "the sequencer found no events";

    std::map<int, int64_t> firstNote, program;  // channel -> time
    int loopMarkers = 0;
    for (const RecordedMessage& r : p.log) {
      // emplace leaves an existing entry alone, so both maps keep the time of the first note and
      // the first program change of a channel.
      if (IsNoteOn(r.message)) firstNote.emplace(Channel(r.message), r.ms);
      if (Kind(r.message) == 0xC0) program.emplace(Channel(r.message), r.ms);
      if (Kind(r.message) == 0xB0 && Data1(r.message) == 111) ++loopMarkers;
    }
    EXPECT_GE(firstNote.size(), 3u);
    EXPECT_TRUE(firstNote.count(9)) << "no drums on channel 10";
    for (const auto& [channel, ms] : firstNote) {
      // General MIDI reserves this channel for percussion, so it needs no program change.
      if (channel == 9) continue;
      // This has to stop the test before the next line: program[channel] would insert a time of 0
      // for a missing channel and the comparison would pass.
      ASSERT_TRUE(program.count(channel)) << "channel " << channel + 1 << " plays without an instrument";
      EXPECT_LE(program[channel], ms) << "channel " << channel + 1;
    }

    if (c.loops) {
      EXPECT_GE(loopMarkers, 1);
      // A loop tick of 0 would send the tune back to its very beginning.
      EXPECT_GT(p.loopTick, 0u) << "the loop should start after the introduction";
    } else {
      EXPECT_EQ(loopMarkers, 0);
    }
    EXPECT_LE(p.endMs, c.maxSeconds * 1000);
  }
}

// A note that is never released drones on through every loop.
TEST(DemoMusic, EveryNoteIsReleasedByTheEndOfTheTune) {
  for (const TuneCase& c : kTunes) {
    SCOPED_TRACE(c.name);
    const Playback p = PlayOnce(c.name);
    // A key may be struck again before it is released, so each one keeps a list of starts. A
    // release takes off the latest: starts at 100 and 200 with a single release leave 100, which
    // is then reported unless the tune ended at that moment. A release with nothing sounding is
    // ignored.
    std::map<std::pair<int, int>, std::vector<int64_t>> sounding;  // (channel, key) -> start times
    for (const RecordedMessage& r : p.log) {
      const auto key = std::make_pair(Channel(r.message), Data1(r.message));
      if (IsNoteOn(r.message)) sounding[key].push_back(r.ms);
      else if (IsNoteOff(r.message) && !sounding[key].empty()) sounding[key].pop_back();
    }
    // Only the notes the loop (or the restart) struck in the very last step may still sound.
    for (const auto& [key, starts] : sounding)
      for (int64_t ms : starts)
        EXPECT_EQ(ms, p.endMs) << "channel " << key.first + 1 << " key " << key.second << " struck at " << ms;
  }
}

// Throws because the ASSERT macros cannot be used in a function that returns a value; the test
// framework reports the exception as a failure of the running test.
std::vector<uint8_t> Bytes(const std::filesystem::path& path) {
  base::FileContents file = base::ReadWholeFile(path.string());
  if (!file) throw std::runtime_error("cannot read " + path.string());
  return file.bytes;
}

TEST(DemoMusic, SystemSlotsNameTheWrittenTunesAndSounds) {
  TKesDatabase db;
  dm::DescribeSystemAudio(db);
  for (const TKesMusic& m : db.System.Music) {
    SCOPED_TRACE(m.Name);
    EXPECT_TRUE(std::filesystem::exists(Folder() / "Music" / (m.Name + ".mid")));
    EXPECT_EQ(m.Volume, 100);
    EXPECT_EQ(m.Tempo, 100);
    EXPECT_EQ(m.Balance, 50);
  }
  EXPECT_EQ(db.System.Music[TKesSystem::TitleMusic].Name, dm::kTitleTune);
  EXPECT_EQ(db.System.Music[TKesSystem::BattleMusic].Name, dm::kBattleTune);
  EXPECT_EQ(db.System.Music[TKesSystem::GameOverMusic].Name, dm::kGameOverTune);
  for (auto slot : {TKesSystem::Vehicle1Music, TKesSystem::Vehicle2Music, TKesSystem::Vehicle3Music})
    EXPECT_EQ(db.System.Music[slot].Name, dm::kBoatTune);

  std::set<std::string> names;
  for (const TKesSound& s : db.System.Sound) {
    SCOPED_TRACE(s.Name);
    EXPECT_TRUE(std::filesystem::exists(Folder() / "Sound" / (s.Name + ".wav")));
    EXPECT_EQ(s.Volume, 100);
    names.insert(s.Name);
  }
  // The set drops repeated names, so the sizes agree only when all slots have different ones.
  // Music is not held to this, as the three vehicles share a tune.
  EXPECT_EQ(names.size(), db.System.Sound.size()) << "a sound serves two slots";
}

audio::DecodedWave Sound(const std::string& name) {
  return audio::ParseWave(Bytes(Folder() / "Sound" / (name + ".wav")));
}

TEST(DemoMusic, SoundsAreShortAudibleMonoPcmThatStartAndEndAtRest) {
  TKesDatabase db;
  dm::DescribeSystemAudio(db);
  // Samples of the sounds already checked. Comparing whole vectors catches two files that differ
  // in name but not in content.
  std::vector<std::vector<int16_t>> seen;
  for (const TKesSound& s : db.System.Sound) {
    SCOPED_TRACE(s.Name);
    const audio::DecodedWave wave = Sound(s.Name);
    EXPECT_EQ(wave.format.channels, 1);
    EXPECT_EQ(wave.format.bitsPerSample, 16);
    EXPECT_EQ(wave.fileSampleRate, 22050);
    const auto& samples = wave.pcm.samples;
    ASSERT_FALSE(samples.empty());
    // At 22050 samples a second these limits are 441 samples, or 20 ms, and one full second.
    EXPECT_GE(samples.size(), 22050u / 50);
    EXPECT_LE(samples.size(), 22050u);
    int peak = 0;
    // Widened to int because the magnitude of -32768 does not fit in 16 bits.
    for (int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 10000);
    // A sound that starts or stops away from zero clicks.
    EXPECT_LT(std::abs(samples.front()), 100);
    EXPECT_LT(std::abs(samples.back()), 100);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), samples), 0) << "the same as another sound";
    seen.push_back(samples);
  }
}

// Sign changes per second after the attack: a rough pitch.
double Crossings(const std::vector<int16_t>& samples, int rate) {
  // A twentieth of a second, 1102 samples at 22050, is left out as the attack.
  const size_t from = static_cast<size_t>(rate) / 20;
  int n = 0;
  for (size_t i = from + 1; i < samples.size(); ++i) n += (samples[i - 1] < 0) != (samples[i] < 0);
  // A steady tone changes sign twice in each period, so 220 Hz gives about 440. That is enough to
  // compare two sounds, but it is not a frequency.
  return n * static_cast<double>(rate) / static_cast<double>(samples.size() - from);
}

TEST(DemoMusic, AHeroIsHitWithALowerThudThanAnEnemy) {
  const audio::DecodedWave enemy = Sound(dm::kEnemyDamagedSound), ally = Sound(dm::kAllyDamagedSound);
  EXPECT_LT(Crossings(ally.pcm.samples, ally.fileSampleRate), Crossings(enemy.pcm.samples, enemy.fileSampleRate));
}

}  // namespace
