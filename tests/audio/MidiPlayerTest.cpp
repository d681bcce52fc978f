/*
 * Plays small hand-built songs through the MIDI player against recorded output, with time moved
 * forward only by Advance. A test builds track bytes, loads them, calls PlayMidi, advances the
 * engine by some milliseconds, and then reads the log of timed messages. Each log entry carries
 * its time and either a packed short message or system exclusive bytes, and the fixture's helpers
 * filter that log. The expected times follow from a fixed start-up sequence, whose first event
 * step is at 141 ms, and from the tick rate, 0.96 ticks per ms at division 480 and 120 bpm.
 */
#include <gtest/gtest.h>

#include "audio/AudioEngine.h"
#include "audio/AudioTestSupport.h"
#include "audio/MidiPlayer.h"

using namespace audio;
using namespace audio_test;

namespace {

// Packs a message as the log stores it: status in the low byte, then the two data bytes. Msg(0x90,
// 60, 100) gives 0x643C90.
uint32_t Msg(int status, int d1, int d2 = 0) { return static_cast<uint32_t>(status | d1 << 8 | d2 << 16); }

// The member order at the end of the class matters: the engine is built from the services and the
// player from the engine, so each must already exist. The log is stamped with engine time, through
// the clock set in the constructor.
class MidiPlayerTest : public ::testing::Test {
 protected:
  MidiPlayerTest() { services.clock = [this] { return engine.NowMs(); }; }

  // Loading itself sends controller resets, so the log is cleared afterwards and a test sees
  // playback traffic alone. A test that wants the reset messages has to call LoadMidiData
  // directly.
  void Load(uint16_t division, const std::vector<MidiTrackBytes>& tracks, uint16_t format = 1) {
    player.LoadMidiData(MidiFile(format, division, tracks));
    services.log.clear();
  }
  // Messages sent at or after `fromMs`, with start-up traffic left out when asked.
  std::vector<uint32_t> ShortMessages(int64_t fromMs = 0) const {
    std::vector<uint32_t> out;
    // System exclusive entries have a message of 0 and are skipped here.
    for (const auto& r : services.log)
      if (r.ms >= fromMs && r.message) out.push_back(r.message);
    return out;
  }
  // (time, value) of every controller `cc` sent on channel `ch`.
  std::vector<std::pair<int64_t, int>> Controller(int ch, int cc) const {
    std::vector<std::pair<int64_t, int>> out;
    // The low byte must match both the controller status and the channel, the next byte the
    // controller number. What remains above bit 16 is the value.
    for (const auto& r : services.log)
      if (r.message && (r.message & 0xFF) == static_cast<uint32_t>(0xB0 | ch) && ((r.message >> 8) & 0xFF) == static_cast<uint32_t>(cc))
        out.emplace_back(r.ms, static_cast<int>(r.message >> 16));
    return out;
  }
  int64_t FirstTime(uint32_t message) const {
    // The log is in sending order, so the first match is the earliest. -1 means the message was
    // never sent and cannot equal a real time.
    for (const auto& r : services.log)
      if (r.message == message) return r.ms;
    return -1;
  }
  int Count(uint32_t message) const {
    int n = 0;
    for (const auto& r : services.log) n += r.message == message;
    return n;
  }

  RecordingServices services;
  AudioEngine engine{services};
  TMidiPlayer player{engine};
};

TEST_F(MidiPlayerTest, MergesTracksByTickWithRunningStatusAndLowerTrackFirstOnTies) {
  MidiTrackBytes t0, t1;
  // Deltas add up within a track: this one has events at 0, 10 and 20 and its end at 20. The
  // second event has no status byte and reuses 0x90.
  t0.Event(0, {0x90, 60, 100}).Event(10, {62, 101}).Event(10, {0x80, 60, 0}).End(0);
  // Events at 0, 10 and 15, end at 115. With the other track that makes six messages and two end
  // events, hence a count of 8 and a song end at the later tick, 115.
  t1.Event(0, {0x91, 40, 90}).Event(10, {0xC1, 5}).Event(5, {0xB1, 7, 80}).End(100);
  Load(100, {t0, t1});
  EXPECT_EQ(player.EventCount(), 8u);
  EXPECT_EQ(player.SongEndTick(), 115u);
  player.PlayMidi();
  engine.Advance(1000);
  std::vector<uint32_t> expected = {Msg(0x90, 60, 100), Msg(0x91, 40, 90), Msg(0x90, 62, 101), Msg(0xC1, 5),
                                    Msg(0xB1, 7, 80), Msg(0x80, 60, 0)};
  std::vector<uint32_t> sent = ShortMessages(141);
  // The song lasts about 575 ms at division 100, so it has looped by now and the log holds
  // repeats. Cutting to the first pass drops them; a log that is too short is padded with zeros
  // and fails the comparison.
  sent.resize(expected.size());
  EXPECT_EQ(sent, expected);
}

TEST_F(MidiPlayerTest, StartUpStagesRunAtFixedTimesBeforeAnyEvent) {
  MidiTrackBytes t;
  t.Event(0, {0x90, 60, 100}).End(480);
  // Loaded without the fixture's Load, which would clear the reset messages checked next.
  player.LoadMidiData(MidiFile(0, 480, {t}));
  // Loading resets all controllers on every channel.
  EXPECT_EQ(Count(Msg(0xB5, 121, 0)), 1);
  services.log.clear();
  player.PlayMidi();
  engine.Advance(200);
  ASSERT_FALSE(services.log.empty());
  // The start-up order is system exclusive at 50 ms, controllers 101, 6 and 38 at 100, volumes at
  // 120, pans at 130, and song events from 141.
  EXPECT_EQ(services.log[0].ms, 50);
  EXPECT_EQ(services.log[0].sysEx, (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  EXPECT_EQ(FirstTime(Msg(0xB3, 101, 0)), 100);
  EXPECT_EQ(FirstTime(Msg(0xB3, 6, 2)), 100);
  EXPECT_EQ(FirstTime(Msg(0xB3, 38, 0)), 100);
  EXPECT_EQ(Controller(9, 7), (std::vector<std::pair<int64_t, int>>{{120, 100}}));
  EXPECT_EQ(Controller(9, 10), (std::vector<std::pair<int64_t, int>>{{130, 64}}));
  EXPECT_EQ(FirstTime(Msg(0x90, 60, 100)), 141);
}

TEST_F(MidiPlayerTest, PlaybackStartsHalfAQuarterBeforeTheFirstNote) {
  // Tempo and controllers at tick 0, the first note at 960: the position starts at 720, so the set-up
  // events go out in the first event step and the note 240 ticks later (0.96 ticks per ms at 120 bpm).
  MidiTrackBytes t0, t1;
  t0.Tempo(0, 500000).Event(960, {0x90, 60, 100}).End(480);
  t1.Event(0, {0xB2, 91, 40}).Event(0, {0xC2, 10}).End(2000);
  Load(480, {t0, t1});
  player.PlayMidi();
  EXPECT_EQ(player.Position(), 720);
  engine.Advance(400);
  EXPECT_EQ(FirstTime(Msg(0xB2, 91, 40)), 141);
  EXPECT_EQ(FirstTime(Msg(0xC2, 10)), 141);
  // 240 ticks at 0.96 per ms take 250 ms. The note lands on 390 rather than 391, so ticks are
  // counted from 140 ms, one step before the first events go out.
  EXPECT_EQ(FirstTime(Msg(0x90, 60, 100)), 390);
}

TEST_F(MidiPlayerTest, LoopsBackToControllerOneElevenAndReportsIt) {
  MidiTrackBytes t;
  t.Event(0, {0x90, 60, 100}).Event(1920, {0xB0, 111, 0}).Event(0, {0x90, 64, 100}).End(1920);
  Load(480, {t});
  EXPECT_EQ(player.LoopTick(), 1920u);
  player.PlayMidi();
  // The loop point is reached 2000 ms after 140 and the end, tick 3840, after 4000 ms. At 3000 ms
  // the first pass is therefore past the marker but not finished.
  engine.Advance(3000);
  EXPECT_FALSE(player.EndedOrLooped());
  EXPECT_EQ(Count(Msg(0x90, 64, 100)), 1);
  // At 5000 ms the song has jumped back once, at about 4140 ms. The next jump would come 2000 ms
  // later, so the note at the loop point has sounded exactly twice.
  engine.Advance(2000);
  EXPECT_TRUE(player.EndedOrLooped());
  EXPECT_TRUE(player.Playing());
  EXPECT_EQ(Count(Msg(0x90, 64, 100)), 2);
  EXPECT_EQ(Count(Msg(0x90, 60, 100)), 1);  // the part before the loop point is not repeated
  EXPECT_LT(player.Position(), 3840);
}

TEST_F(MidiPlayerTest, WithoutLoopMarkerTheSongRestartsFromItsFirstEvent) {
  MidiTrackBytes t;
  t.Event(0, {0x90, 60, 100}).End(480);
  Load(480, {t});
  player.PlayMidi();
  // One pass of 480 ticks takes 500 ms, which leaves room for more than one restart; the check
  // asks only for a second note.
  engine.Advance(1500);
  EXPECT_TRUE(player.EndedOrLooped());
  EXPECT_GE(Count(Msg(0x90, 60, 100)), 2);
}

TEST_F(MidiPlayerTest, LoopMarkerAtTheEndStopsEventsButKeepsPlaying) {
  MidiTrackBytes t;
  // The marker is the last event and no end event follows, so a jump back to tick 480 finds no
  // note to repeat.
  t.Event(0, {0x90, 60, 100}).Event(480, {0xB0, 111, 0});
  Load(480, {t});
  player.PlayMidi();
  engine.Advance(3000);
  EXPECT_TRUE(player.EndedOrLooped());
  EXPECT_TRUE(player.Playing());
  EXPECT_EQ(Count(Msg(0x90, 60, 100)), 1);
}

TEST_F(MidiPlayerTest, VolumeAndFadeLevelScaleChannelVolumesInUpdatesAndEvents) {
  MidiTrackBytes t;
  t.Event(0, {0x90, 60, 100}).Event(528, {0xB0, 7, 100}).End(2000);
  Load(480, {t});
  player.PlayMidi();
  engine.Advance(141);
  player.SetMidiVolume(50);
  player.FadeOutMidi(1000);  // from level 100; volumes are re-sent every 100 ms while fading
  // Stops at 740 ms. Fade updates run at 241, 341 and so on up to 641, where 500 of 1000 ms have
  // passed and the level is 50. The next is due at 741, so the level still reads 50 here and also
  // applied to the song's event at 690 (528 ticks are 550 ms, from 140).
  engine.Advance(599);
  auto cc7 = Controller(0, 7);
  auto at = [&](int64_t ms) {
    for (auto [t, v] : cc7)
      if (t == ms) return v;
    return -1;
  };
  EXPECT_EQ(at(641), 25);  // volume update: round(round(100 x 50 / 100) x 50 / 100)
  EXPECT_EQ(at(690), 25);  // the song's own controller 7 at level 50
  EXPECT_EQ(player.FadeLevel(), 50);
}

TEST_F(MidiPlayerTest, FadesEndAtTheirLimitsAndZeroTimesApplyAtOnce) {
  MidiTrackBytes t;
  t.Event(0, {0x90, 60, 100}).End(100000);
  Load(480, {t});
  player.PlayMidi();
  player.FadeInMidi(300);
  EXPECT_EQ(player.FadeLevel(), 0);
  engine.Advance(1000);
  EXPECT_EQ(player.FadeLevel(), 100);
  // The song never uses channel 4, which shows that volume updates go to channels without notes
  // too.
  EXPECT_EQ(Controller(4, 7).back().second, 100);
  // No Advance follows, so a zero-length fade must set the level and send the volumes within the
  // call itself.
  player.FadeOutMidi(0);
  EXPECT_EQ(player.FadeLevel(), 0);
  EXPECT_EQ(Controller(4, 7).back().second, 0);
  player.FadeInMidi(0);
  EXPECT_EQ(player.FadeLevel(), 100);
}

TEST_F(MidiPlayerTest, BalanceShiftsPansAndClamps) {
  MidiTrackBytes t;
  t.Event(0, {0x90, 60, 100}).Event(0, {0xB1, 10, 100}).End(100000);
  Load(480, {t});
  player.PlayMidi();
  player.SetMidiBalance(0);  // pans not sent yet: stored only
  EXPECT_TRUE(Controller(0, 10).empty());
  engine.Advance(141);
  // A sent pan is the channel's own pan plus twice the balance minus 100, held within 0 to 127.
  // Here 64 + 0 - 100 is -36, which becomes 0.
  EXPECT_EQ(Controller(0, 10).back(), (std::pair<int64_t, int>{130, 0}));
  EXPECT_EQ(Controller(1, 10).back().second, 0);  // 100 + 0 - 100
  player.SetMidiBalance(100);
  EXPECT_EQ(Controller(0, 10).back().second, 127);  // 64 + 200 - 100, clamped
  EXPECT_EQ(Controller(1, 10).back().second, 127);
  player.SetMidiBalance(-20);
  EXPECT_EQ(Controller(0, 10).back().second, 0);
}

TEST_F(MidiPlayerTest, TempoPercentDividesTheTickDivisor) {
  MidiTrackBytes t;
  t.Event(0, {0x90, 60, 100}).End(480);
  Load(480, {t});
  player.PlayMidi();
  EXPECT_EQ(player.TickDivisor(), 500000);
  // The divisor is the tempo times 100 over the percentage: 500000 x 100 / 200 = 250000.
  player.SetMidiTempo(200);
  EXPECT_EQ(player.TickDivisor(), 250000);
  player.SetMidiTempo(20000);  // limited to 10000 %
  EXPECT_EQ(player.TickDivisor(), 5000);
  player.SetMidiTempo(0);  // limited to 1 %: 50,000,000 has no exact 16-bit factorisation
  // 50,000,000 / 1024 truncates to 48828, and 48828 x 1024 = 49,999,872, which is 128 short of the
  // exact value.
  EXPECT_EQ(player.TickDivisor(), 50000000 / 1024 * 1024);
}

TEST_F(MidiPlayerTest, DivisorIsTheClosestSixteenBitProduct) {
  struct Case {
    uint32_t tempo;
    int64_t divisor;
  };
  // 65537 is prime: 2 x 32768 leaves the smallest remainder. 10,000,000 needs a factor above 128.
  // A tempo of 0 would divide by zero; it plays as fast as a divisor can go.
  for (Case c : {Case{65537, 65536}, Case{500000, 500000}, Case{10000000, 9999360}, Case{50, 50}, Case{0, 1}}) {
    MidiTrackBytes t;
    t.Tempo(0, c.tempo).Event(0, {0x90, 60, 100}).End(480);
    Load(480, {t});
    player.PlayMidi();
    // Checked without any Advance, so the tempo at tick 0 must already be in force when PlayMidi
    // returns.
    EXPECT_EQ(player.TickDivisor(), c.divisor) << c.tempo;
  }
}

TEST_F(MidiPlayerTest, TempoEventsChangeSpeedDuringPlay) {
  MidiTrackBytes t;
  t.Tempo(0, 500000).Event(0, {0x90, 60, 100}).Tempo(240, 250000).Event(480, {0x90, 61, 100}).End(480);
  Load(480, {t});
  player.PlayMidi();
  engine.Advance(700);
  EXPECT_EQ(player.TickDivisor(), 250000);
  // After the start-up (first event step at 141 ms): 240 ticks at 120 bpm (250 ms), then 480 ticks
  // at 240 bpm (250 ms).
  EXPECT_EQ(FirstTime(Msg(0x90, 61, 100)), 640);
}

TEST_F(MidiPlayerTest, SystemExclusiveGoesOutAndEndsTheStep) {
  MidiTrackBytes t;
  t.Event(0, {0xF0, 0x05, 0x41, 0x10, 0x42, 0x12, 0xF7}).Event(0, {0x90, 60, 100}).End(480);
  Load(480, {t});
  player.PlayMidi();
  engine.Advance(200);
  int64_t sysExAt = -1;
  // The file form has a length byte, 5, after 0xF0. It is not sent, so six bytes go out. The
  // start-up message is six bytes long too, and the second byte tells them apart.
  for (const auto& r : services.log)
    if (!r.message && r.sysEx.size() == 6 && r.sysEx[1] == 0x41) sysExAt = r.ms;
  EXPECT_EQ(sysExAt, 141);
  // Both events are at tick 0, but the note waits for the next step, 1 ms later.
  EXPECT_EQ(FirstTime(Msg(0x90, 60, 100)), 142);
}

TEST_F(MidiPlayerTest, StopSilencesEveryChannel) {
  MidiTrackBytes t;
  t.Event(0, {0x90, 60, 100}).End(480);
  Load(480, {t});
  player.PlayMidi();
  engine.Advance(300);
  player.StopMidi();
  EXPECT_FALSE(player.Playing());
  EXPECT_FALSE(player.EndedOrLooped());
  for (int ch = 0; ch < 16; ++ch) {
    EXPECT_EQ(Controller(ch, 64).back().second, 0);
    // Exactly one per channel: controller 123 is sent by the stop and not during start-up or play.
    EXPECT_EQ(Controller(ch, 123).size(), 1u);
  }
  size_t before = services.log.size();
  // No entry may be added after the stop, which shows that the player's timer work has ended.
  engine.Advance(300);
  EXPECT_EQ(services.log.size(), before);
}

TEST_F(MidiPlayerTest, BadHeadersRaiseAndBadEventsLeaveAnEmptySong) {
  MidiTrackBytes good;
  good.Event(0, {0x90, 60, 100}).End(480);
  auto bytes = MidiFile(0, 480, {good});
  auto header7 = bytes;
  // Byte 7 is the low byte of the header chunk's length, which must be 6.
  header7[7] = 7;
  EXPECT_THROW(player.LoadMidiData(header7), EInvalidMidiFile);
  auto noMagic = bytes;
  noMagic[0] = 'X';
  EXPECT_THROW(player.LoadMidiData(noMagic), EInvalidMidiFile);
  // Here the file ends before its track does, which counts as a bad file. An event cut short
  // inside a complete track, as in cutEvent below, loads without an exception and leaves no
  // events.
  auto truncated = std::vector<uint8_t>(bytes.begin(), bytes.end() - 3);
  EXPECT_THROW(player.LoadMidiData(truncated), EInvalidMidiFile);
  try {
    player.LoadMidiData(header7);
  } catch (const EInvalidMidiFile& e) {
    EXPECT_STREQ(e.what(), "Invalid MIDI File");
  }

  MidiTrackBytes noStatus, shortTempo, cutEvent;
  // Three faults in turn: data bytes with no earlier status to reuse, a tempo event of two bytes
  // instead of three, and a note missing its last byte.
  noStatus.Event(0, {60, 100}).End(0);
  shortTempo.Event(0, {0xFF, 0x51, 0x02, 0x07, 0xA1}).End(0);
  cutEvent.Event(0, {0x90, 60});
  for (const auto& track : {noStatus, shortTempo, cutEvent}) {
    EXPECT_NO_THROW(player.LoadMidiData(MidiFile(0, 480, {track})));
    EXPECT_EQ(player.EventCount(), 0u);
    player.PlayMidi();
    EXPECT_FALSE(player.Playing());
  }
}

TEST_F(MidiPlayerTest, TicksThatOverflowCannotSpinTheTimer) {
  // The note's tick is near 2^32 and the end's wraps to 16: after the first loop every event is due
  // again at once. Each step must still end.
  MidiTrackBytes t;
  // 0xFFFFFFF0 + 0x20 is 2^32 + 16, which a 32-bit tick stores as 16.
  t.Event(0xFFFFFFF0u, {0x90, 60, 100}).End(0x20);
  Load(480, {t});
  EXPECT_EQ(player.SongEndTick(), 16u);
  player.PlayMidi();
  engine.Advance(500);
  EXPECT_TRUE(player.EndedOrLooped());
  // At most one note per 1 ms step, even though the song is always due.
  EXPECT_LE(Count(Msg(0x90, 60, 100)), 500);
}

TEST_F(MidiPlayerTest, EventListIsCappedAtOneHundredThousand) {
  for (int total : {100000, 100001}) {
    MidiTrackBytes t;
    t.bytes.reserve(static_cast<size_t>(total) * 4);
    t.Event(0, {0x90, 60, 100});
    // With the first note and the end event this makes exactly `total` events. One above the cap
    // empties the whole song instead of cutting it short.
    for (int i = 1; i < total - 1; ++i) t.Event(1, {60, 100});
    t.End(1);
    player.LoadMidiData(MidiFile(0, 480, {t}));
    EXPECT_EQ(player.EventCount(), total == 100000 ? 100000u : 0u);
  }
}

}  // namespace
