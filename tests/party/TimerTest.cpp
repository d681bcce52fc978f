/*
 * Checks the two countdown timers: how seconds become frames, how they run down and stop, how they
 * turn event pages, and where they are drawn. A timer is set and started, UpdateTimers takes off
 * one frame per call, and each new whole second makes the map's events choose their pages again.
 * The drawing test compares boards pixel by pixel with the same pieces drawn directly.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <tuple>

#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "game/KesRuntime.h"
#include "gfx/CobaltBoard.h"
#include "gfx/CobaltImage.h"
#include "gfx/GR_SystemGraphic.h"
#include "gfx/ImageTestSupport.h"
#include "gfx/TestSkin.h"
#include "party/LGD_Timer.h"
#include "platform/GlyphRasterizer.h"
#include "platform/TextCodec.h"
#include "support/SmallMap.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"

namespace {

// The frame count is seconds * 60 + 59, so 10 seconds give 659 and the full 10 shows for a whole
// second. Results stay within 0 and 359999, which is 5999 seconds. INT_MAX and INT_MIN would
// overflow 32 bits if multiplied before clamping.
TEST(Timers, SetClampsToTheirRangeAndCountsFromTheSecondsEnd) {
  TKesgTimers t;
  struct Case {
    int64_t seconds;
    int32_t frames;
  };
  const Case cases[] = {{10, 659}, {0, 59}, {-1, 0}, {-100, 0}, {5999, 359999}, {6000, 359999}, {INT_MAX, 359999},
                        {INT_MIN, 0}};
  for (const Case& c : cases) {
    t.SetTimer(1, c.seconds);
    EXPECT_EQ(t.timer2Frames, c.frames) << c.seconds;
    EXPECT_EQ(t.TimerSeconds(1), c.frames / 60);
  }
  EXPECT_EQ(t.timer1Frames, 0) << "timer 2 alone";
  // Timers are numbered 0 and 1. Other numbers are ignored when written and read as 0.
  t.SetTimer(-1, 5);
  t.SetTimer(2, 5);
  t.StartTimer(2, true, true);
  EXPECT_EQ(t.timer1Frames, 0);
  EXPECT_FALSE(t.timer1Active);
  EXPECT_EQ(t.TimerSeconds(2), 0);
}

// A map whose events wait for the timers, in a fresh runtime object.
struct TimerPages : ::testing::Test, TSmallMap {
  TKesgTimers timers;

  // The events look up the timers through the runtime object, and the timers reach the map through
  // this callback, so both must be set before a test starts.
  void SetUp() override {
    Kes().timers = &timers;
    Kes().refreshMapEvents = [this] { map.Events.RefreshAll(); };
  }
  // An event whose second page needs the timer to show at most `seconds`.
  TKesgEventItem& WaitingFor(uint8_t flag, int32_t seconds) {
    TKesEventItem& data = file.Events.Append();
    data.Pages.SetCount(2);
    TKesEventCondition& c = data.Pages.ById(2).Condition;
    c.Flags = flag;
    // Both limits get the same value; the flag alone decides which timer the page reads.
    c.Timer1Seconds = c.Timer2Seconds = seconds;
    TKesgEventItem& e = map.Events.Append(data.Id);
    // The page is chosen here at once, so a test has to set its timers before it calls this
    // helper.
    e.SetUp(data);
    return e;
  }
};

TEST_F(TimerPages, ARunningTimerCountsDownAndRefreshesThePagesAsEachSecondShows) {
  timers.SetTimer(0, 10);
  TKesgEventItem& nine = WaitingFor(TKesEventCondition::Timer1, 9);
  TKesgEventItem& zero = WaitingFor(TKesEventCondition::Timer1, 0);
  EXPECT_EQ(nine.PageId(), 1);

  timers.UpdateTimers();
  EXPECT_EQ(timers.timer1Frames, 659) << "a timer that is not started stands still";

  timers.StartTimer(0, true, false);
  // From 659, 59 updates reach 600, still 10 whole seconds. The sixtieth gives 599, which shows 9.
  for (int n = 0; n < 59; ++n) timers.UpdateTimers();
  EXPECT_EQ(timers.timer1Frames, 600);
  EXPECT_EQ(timers.TimerSeconds(0), 10);
  EXPECT_EQ(nine.PageId(), 1);
  timers.UpdateTimers();
  EXPECT_EQ(timers.timer1Frames, 599);
  EXPECT_EQ(nine.PageId(), 2) << "9 seconds show: the events chose their pages again";

  // The last second ends at 59 frames: the pages waiting for 0 seconds turn, and the timer stops.
  for (int n = 0; n < 540; ++n) timers.UpdateTimers();
  EXPECT_EQ(timers.timer1Frames, 59);
  EXPECT_EQ(zero.PageId(), 2);
  EXPECT_FALSE(timers.timer1Active || timers.timer1Visible) << "stops when the whole seconds reach 0";
  timers.UpdateTimers();
  EXPECT_EQ(timers.timer1Frames, 59);
}

TEST_F(TimerPages, BothTimersRunOnTheirOwnAndPagesReadTheirOwnTimer) {
  timers.SetTimer(0, 3);
  timers.SetTimer(1, 1);
  timers.StartTimer(0, false, false);
  timers.StartTimer(1, false, false);
  TKesgEventItem& first = WaitingFor(TKesEventCondition::Timer1, 1);
  TKesgEventItem& second = WaitingFor(TKesEventCondition::Timer2, 1);
  EXPECT_EQ(first.PageId(), 1);
  EXPECT_EQ(second.PageId(), 2) << "timer 2 shows 1 second";
  // 239 and 119 frames lose 60 each. Timer 2 drops below a whole second and stops, while timer 1
  // goes on.
  for (int n = 0; n < 60; ++n) timers.UpdateTimers();
  EXPECT_EQ(timers.timer1Frames, 179);
  EXPECT_EQ(timers.timer2Frames, 59);
  EXPECT_FALSE(timers.timer2Active);
  EXPECT_TRUE(timers.timer1Active);
  for (int n = 0; n < 60; ++n) timers.UpdateTimers();
  EXPECT_EQ(first.PageId(), 2);
  EXPECT_EQ(timers.timer2Frames, 59);

  timers.StopTimer(0);
  timers.SetTimer(0, 30);
  // The stopped timer no longer counts down into a new second, so the test asks for the refresh
  // itself.
  map.Events.RefreshAll();
  EXPECT_EQ(first.PageId(), 1) << "a stopped timer still holds its seconds";
}

TEST(TimerDrawing, VisibleTimersShowAtTheTopCornersOrAlongTheBottomUnderATopMessage) {
  const std::filesystem::path dir = image_test::ScratchDir("timer-skin");
  const auto sys = dir / "System.png", sys2 = dir / "System2.png";
  cobalt_image::WriteFileBytes(sys.string(), cobalt_image::WritePng(test_skin::SystemBitmap()));
  cobalt_image::WriteFileBytes(sys2.string(), cobalt_image::WritePng(test_skin::System2Bitmap()));
  const std::unique_ptr<platform::GlyphRasterizer> rasterizer = platform::CreateGlyphRasterizer();
  const std::unique_ptr<platform::TextCodec> codec = platform::CreateTextCodec("CP932");
  TKesSystemGraphic graphic{rasterizer.get(), codec.get()};
  graphic.LoadSkin(sys.string(), sys2.string(), "");
  // The skin files are needed only until LoadSkin has read them, so the folder can go before
  // anything is drawn.
  std::filesystem::remove_all(dir);

  TKesgTimers timers;
  timers.SetTimer(0, 75);
  timers.SetTimer(1, 3);
  const auto drawn = [&](bool messageAtTop) {
    TCobaltBoard board;
    board.SetSize(320, 240);
    timers.Draw(board, graphic, messageAtTop);
    return board;
  };
  const auto expected = [&](std::initializer_list<std::tuple<int, int, int>> pieces) {
    TCobaltBoard board;
    board.SetSize(320, 240);
    for (const auto& [x, y, frames] : pieces) graphic.DrawTimer(board, x, y, frames);
    return board;
  };
  const auto same = [](const TCobaltBoard& a, const TCobaltBoard& b) {
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x)
        if (a.Row(y)[x] != b.Row(y)[x]) return false;
    return true;
  };

  EXPECT_TRUE(same(drawn(false), expected({}))) << "hidden timers draw nothing";
  timers.StartTimer(0, true, false);
  EXPECT_TRUE(same(drawn(false), expected({{4, 4, 75 * 60 + 59}})));
  timers.StartTimer(1, true, false);
  EXPECT_TRUE(same(drawn(false), expected({{4, 4, 75 * 60 + 59}, {276, 4, 3 * 60 + 59}})));
  EXPECT_TRUE(same(drawn(true), expected({{4, 220, 75 * 60 + 59}, {276, 220, 3 * 60 + 59}})));
  // The two layouts must differ, which also shows that the comparison can tell boards apart.
  EXPECT_FALSE(same(drawn(true), drawn(false)));
}

}  // namespace
