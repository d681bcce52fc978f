#include <gtest/gtest.h>

#include <utility>

#include "gfx/CobaltDraw.h"
#include "support/TestHost.h"

namespace {
struct Pacing : ::testing::Test {
  TestHost host;
  TCobaltDraw draw{host};
  void SetUp() override {
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.Initialize();
  }
};
}  // namespace

TEST_F(Pacing, PropertyLimits) {
  draw.SetFrameRate(0);
  draw.SetFrameRate(-5);
  EXPECT_EQ(draw.FrameRate(), 60);
  draw.SetMaxLag(0);
  EXPECT_EQ(draw.MaxLag(), 1);
  draw.SetMaxLag(1);
  EXPECT_EQ(draw.MaxLag(), 1);
  draw.SetMaxLag(2);
  EXPECT_EQ(draw.MaxLag(), 2);
}

TEST_F(Pacing, SixtyWaitsTakeExactlyOneSecondOfSchedule) {
  // The first slot begins at the schedule's origin, so 61 waits end just past one second, and the
  // same again after the re-anchoring.
  for (int i = 0; i < 61; ++i) draw.Wait();
  EXPECT_GT(host.NowMs(), 1000.0);
  EXPECT_LT(host.NowMs(), 1000.01);
  for (int i = 0; i < 60; ++i) draw.Wait();
  EXPECT_GT(host.NowMs(), 2000.0);
  EXPECT_LT(host.NowMs(), 2000.01);
  EXPECT_EQ(draw.SlotsRun(), 121);
}

TEST_F(Pacing, LagRoundsToNearestWithTiesToEven) {
  draw.SetFrameRate(50);  // 20 ms slots keep the halves exact
  draw.Resync();
  const struct {
    double sleep;
    int lag;
  } steps[] = {{10, 0}, {20, 2}, {20, 2}, {20, 4}, {20, 4}, {10, 5}};  // 0.5, 1.5, 2.5, 3.5, 4.5, 5.0
  for (const auto& s : steps) {
    host.SleepMs(s.sleep);
    EXPECT_EQ(draw.Lag(), s.lag) << "at " << host.NowMs();
  }
}

TEST_F(Pacing, BehindScheduleWaitReturnsAtOnceUntilBeyondMaxLag) {
  draw.Wait();
  host.SleepMs(200);  // a 200 ms update
  EXPECT_EQ(draw.Lag(), 11);
  const double before = host.NowMs();
  draw.Wait();
  EXPECT_LT(host.NowMs() - before, 1.5);  // only the 1 ms sleep
  EXPECT_EQ(draw.Lag(), 10);

  host.SleepMs(500);  // now more than MaxLag behind: the schedule restarts instead of catching up
  draw.Wait();
  EXPECT_EQ(draw.Lag(), -1);
}

TEST_F(Pacing, AWaitThatItselfTookLongResynchronises) {
  draw.Wait();
  host.stallNextWaitMs = 80;  // the window was dragged during the wait
  draw.Wait();
  EXPECT_EQ(draw.Lag(), 0);
  draw.Wait();
  EXPECT_EQ(draw.Lag(), -1);
}

// While the window is inactive the game stands still in its wait, but the window system may ask
// for the game area to be painted again (uncovered, resized): the board is presented each time.
TEST(PacingInactive, ARepaintRequestPresentsTheBoardWhileTheGameStandsStill) {
  struct Host : TestHost {
    int inactiveChecks = 3;
    bool IsActive() override { return inactiveChecks-- <= 0; }
    // One request, arriving once the window has gone inactive.
    bool TakeRepaintRequest() override { return inactiveChecks < 3 && std::exchange(pending, false); }
    bool pending = true;
  } host;
  TCobaltDraw draw{host};
  draw.Initialize();
  const long before = host.Presents();
  draw.Wait();
  EXPECT_EQ(host.Presents(), before + 1);
  EXPECT_FALSE(host.pending);
  EXPECT_EQ(draw.SlotsRun(), 1);
}
