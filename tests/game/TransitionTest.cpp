#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "game/KesTransition.h"
#include "gfx/CobaltDraw.h"
#include "support/TestHost.h"

namespace {

constexpr uint16_t kOld = Pack565(3, 7, 11);
uint16_t NewPixel(int x, int y) { return static_cast<uint16_t>((x * 7 + y * 331) | 1); }  // never kOld

// A scene whose picture is a known pattern, so every pixel tells where it came from.
class PatternScene : public TKesScene {
 public:
  void Draw() override {
    TCobaltBoard& b = Kes().draw->Board();
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) b.Row(y)[x] = NewPixel(x, y);
  }
  void Update() override {}
};

struct Transition : ::testing::Test {
  TKesRuntimeScope runtime;
  TestHost host;
  TCobaltDraw draw{host};
  PatternScene scene;

  void SetUp() override {
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.Initialize();
    Kes().draw = &draw;
    kes::SeedRandom(7);
    Board().FillRect({0, 0, 320, 240}, {0, 0, 0});
    for (int y = 0; y < 240; ++y) std::fill(Board().Row(y), Board().Row(y) + 320, kOld);
    host.keepFrames = true;
  }
  TCobaltBoard& Board() { return draw.Board(); }
  // Frame i of the transition as it was presented (the board when the i-th Wait was entered).
  uint16_t At(int i, int x, int y) const { return host.frames.at(i)[y * 320 + x]; }
  bool RowIsNew(int i, int y) const {
    for (int x = 0; x < 320; ++x)
      if (At(i, x, y) != NewPixel(x, y)) return false;
    return true;
  }
  bool RowIsOld(int i, int y) const {
    for (int x = 0; x < 320; ++x)
      if (At(i, x, y) != kOld) return false;
    return true;
  }
  bool BoardIsNew() {
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x)
        if (Board().Row(y)[x] != NewPixel(x, y)) return false;
    return true;
  }
  bool BoardIsOld() {
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x)
        if (Board().Row(y)[x] != kOld) return false;
    return true;
  }
};

}  // namespace

TEST_F(Transition, InstantShowsAtOnceWithoutAFrame) {
  scene.ShowScreen(TKesTransition::Instant);
  EXPECT_TRUE(host.frames.empty());
  EXPECT_TRUE(BoardIsNew());
}

TEST_F(Transition, ANumberOutsideTheTwentyRunsNoTransition) {
  for (int type : {20, -1, 255}) {
    SetUp();
    host.frames.clear();
    scene.ShowScreen(type);  // the picture is drawn and put aside, the old one stays
    EXPECT_TRUE(host.frames.empty()) << type;
    EXPECT_EQ(host.Presents(), 0) << type;
    EXPECT_TRUE(BoardIsOld()) << type;
    EXPECT_EQ(Board().Brightness(), 100) << type;

    scene.EraseScreen(type);
    EXPECT_TRUE(host.frames.empty()) << type;
    EXPECT_EQ(host.Presents(), 0) << type;
    EXPECT_EQ(Board().Brightness(), 0) << type;
  }
}

TEST_F(Transition, BehindSchedulePiecesStillPileUpWhileComposedFramesAreSkipped) {
  host.SleepMs(1000.0 / 60 * 12);  // a long update: the first three frames are not drawn
  ASSERT_GE(draw.Lag(), 10);
  scene.ShowScreen(TKesTransition::LinesFromTopAndBottom);
  EXPECT_EQ(host.Presents(), 38);
  // Frame 1 was not shown, yet its rows are on the board.
  EXPECT_TRUE(RowIsNew(1, 0) && RowIsNew(1, 6) && RowIsNew(1, 233) && RowIsOld(1, 9));
  EXPECT_TRUE(BoardIsNew());

  SetUp();
  host.frames.clear();
  const long presents = host.Presents();
  host.SleepMs(1000.0 / 60 * 12);
  scene.ShowScreen(TKesTransition::ScrollUp);
  EXPECT_EQ(host.Presents() - presents, 38);
  EXPECT_TRUE(RowIsOld(1, 239));  // not composed: still the old picture
  EXPECT_EQ(At(3, 5, 239), NewPixel(5, 17));  // the first frame shown: scrolled by 18 lines
  EXPECT_TRUE(BoardIsNew());
}

TEST_F(Transition, EveryWipeRuns41FramesAndEndsOnTheNewPicture) {
  for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}) {
    SetUp();
    host.frames.clear();
    scene.ShowScreen(type);
    EXPECT_EQ(host.frames.size(), 41u) << "type " << type;
    EXPECT_TRUE(BoardIsNew()) << "type " << type;
  }
}

TEST_F(Transition, RandomBlocksUncover120BlocksAFrame) {
  scene.ShowScreen(TKesTransition::RandomBlocks);
  for (int i : {0, 20, 39}) {
    int uncovered = 0;
    for (int k = 0; k < 4800; ++k) uncovered += At(i, 4 * (k % 80), 4 * (k / 80)) != kOld;
    EXPECT_EQ(uncovered, 120 * (i + 1)) << "frame " << i;
  }
}

TEST_F(Transition, BlindsAndLinesUncoverTheirRows) {
  scene.ShowScreen(TKesTransition::Blinds);
  // Showing: the last line of every 8-line band first, moving up one line every 5 frames.
  EXPECT_TRUE(RowIsNew(0, 7) && RowIsNew(0, 239) && RowIsOld(0, 6) && RowIsOld(0, 0));
  EXPECT_TRUE(RowIsNew(5, 6) && RowIsOld(5, 5));

  SetUp();
  host.frames.clear();
  scene.ShowScreen(TKesTransition::LinesFromTopAndBottom);
  EXPECT_TRUE(RowIsNew(10, 62) && RowIsOld(10, 63) && RowIsNew(10, 177) && RowIsOld(10, 176));
}

TEST_F(Transition, ScrollSplitAndQuartersPlaceBothPictures) {
  scene.ShowScreen(TKesTransition::ScrollUp);  // frame 10: old moved up 60 lines, new below it
  EXPECT_EQ(At(10, 5, 0), kOld);
  EXPECT_EQ(At(10, 5, 179), kOld);
  EXPECT_EQ(At(10, 5, 180), NewPixel(5, 0));
  EXPECT_EQ(At(10, 9, 239), NewPixel(9, 59));

  SetUp();
  host.frames.clear();
  scene.ShowScreen(TKesTransition::VerticalSplit);  // frame 20: halves of new slide in over the old middle
  EXPECT_EQ(At(20, 3, 0), NewPixel(3, 60));
  EXPECT_EQ(At(20, 3, 59), NewPixel(3, 119));
  EXPECT_EQ(At(20, 3, 60), kOld);
  EXPECT_EQ(At(20, 3, 179), kOld);
  EXPECT_EQ(At(20, 3, 180), NewPixel(3, 120));

  SetUp();
  host.frames.clear();
  scene.ShowScreen(TKesTransition::Quarters);  // frame 10: the bottom-right quarter of new at (280, 210)
  EXPECT_EQ(At(10, 280, 210), NewPixel(160, 120));
  EXPECT_EQ(At(10, 279, 209), kOld);
  EXPECT_EQ(At(10, 0, 0), NewPixel(120, 90));  // top-left quarter at (-120, -90)
}

TEST_F(Transition, ZoomGrowsASourceRectangleAroundTheCentre) {
  scene.ShowScreen(TKesTransition::Zoom);
  // Frame 20: px = (320*20 + 160*20) / 60 = 160, py = (224*20 + 120*20) / 60 = 114; the source is
  // x 80..239, y 54..173, stretched over the screen.
  EXPECT_EQ(At(20, 0, 0), NewPixel(80, 54));
  EXPECT_EQ(At(20, 319, 239), NewPixel(80 + 319 * 160 / 320, 54 + 239 * 120 / 240));
  EXPECT_EQ(At(0, 100, 100), kOld);  // an empty source rectangle draws nothing
}

TEST_F(Transition, MosaicAndWaveFollowTheirFormulas) {
  scene.ShowScreen(TKesTransition::Mosaic);
  // Frame 40 uses blocks of one pixel: the exact picture.
  EXPECT_EQ(At(40, 17, 33), NewPixel(17, 33));

  SetUp();
  host.frames.clear();
  scene.ShowScreen(TKesTransition::Wave);
  for (int i : {0, 25}) {
    const int a = 41 - i;
    for (int y : {0, 1, 100, 239}) {
      const int d = static_cast<int>(std::sin(((8 * y + 16 * a) % 256) * std::numbers::pi / 128) * 2 * a);
      for (int x : {0, 50, 319}) {
        const int sx = x + d;
        EXPECT_EQ(At(i, x, y), sx >= 0 && sx < 320 ? NewPixel(sx, y) : 0) << i << " " << x << "," << y;
      }
    }
  }
}

TEST_F(Transition, CrossFadeOnABrightScreenFadeInOnAnErasedOne) {
  scene.ShowScreen(TKesTransition::Fade);  // brightness 100: cross-fade
  ASSERT_EQ(host.frames.size(), 41u);
  const uint16_t n = NewPixel(10, 10);
  const int w = static_cast<int>(6.4 * 20), h = 256 - w;
  EXPECT_EQ(At(20, 10, 10), Pack565((h * Red5(kOld) + (257 - h) * Red5(n)) / 256,
                                    (h * Green6(kOld) + (257 - h) * Green6(n)) / 256,
                                    (h * Blue5(kOld) + (257 - h) * Blue5(n)) / 256));
  EXPECT_TRUE(BoardIsNew());

  host.frames.clear();
  scene.EraseScreen(TKesTransition::Fade);  // fade out by 3: 34 frames down to 0
  EXPECT_EQ(host.frames.size(), 34u);
  EXPECT_EQ(Board().Brightness(), 0);

  host.frames.clear();
  scene.ShowScreen(TKesTransition::Fade);  // erased: fade in by 3
  EXPECT_EQ(host.frames.size(), 34u);
  EXPECT_EQ(Board().Brightness(), 100);
}

TEST_F(Transition, EraseLeavesBrightnessZeroAndAWipeRestoresIt) {
  scene.EraseScreen(TKesTransition::ColumnsFromLeftAndRight);
  EXPECT_EQ(Board().Brightness(), 0);
  EXPECT_EQ(host.frames.size(), 41u);
  scene.ShowScreen(TKesTransition::ColumnsFromLeftAndRight);
  EXPECT_EQ(Board().Brightness(), 100);
}

TEST_F(Transition, FlashRunsTwentyFramesAndEndsAtNormalBrightness) {
  scene.Flash();
  EXPECT_EQ(host.frames.size(), 20u);
  EXPECT_EQ(Board().Brightness(), 100);
}
