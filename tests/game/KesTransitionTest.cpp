#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/KesTransition.h"
#include "gfx/CobaltBoard.h"

namespace {

using K = TKesWipeKind;

// What each transition is, as game data numbers it, and how its frames look (new = the scene's
// picture when showing, black when erasing).
struct Expected {
  TKesTransition transition;
  int number;
  K kind;
  int frames;
  // Every frame shows only the new picture, distorted, from the first on.
  bool showsOnlyNew;
  // The last frame when showing is exactly the new picture.
  bool settles;
  // The last frame when erasing is black (the others end on a distorted old picture, which the
  // brightness of 0 afterwards hides).
  bool erasesToBlack;
  // Frame 10 showing and erasing (the only frame of the instant one), sampled at x = 10, 70, 160,
  // 250, 310 (columns) and y = 10, 50, 120, 190, 230 (rows, separated by '/'): N a pixel of the new
  // picture, O one of the old picture, 0 black, '.' not checked (random or blended).
  std::string_view showMap;
  std::string_view eraseMap;
};

constexpr Expected kExpected[] = {
    {TKesTransition::Fade, 0, K::Fade, 41, false, true, true,
     "...../...../...../...../.....", "...../...../...../...../....."},
    {TKesTransition::RandomBlocks, 1, K::Blocks, 41, false, true, true,
     "...../...../...../...../.....", "...../...../...../...../....."},
    {TKesTransition::RandomBlocksFromTop, 2, K::Blocks, 41, false, true, true,
     "...../...../OOOOO/OOOOO/OOOOO", "...../...../OOOOO/OOOOO/OOOOO"},
    {TKesTransition::RandomBlocksFromBottom, 3, K::Blocks, 41, false, true, true,
     "OOOOO/OOOOO/OOOOO/...../.....", "OOOOO/OOOOO/OOOOO/...../....."},
    {TKesTransition::Blinds, 4, K::Lines, 41, false, true, true,
     "OOOOO/OOOOO/OOOOO/NNNNN/NNNNN", "00000/00000/00000/OOOOO/OOOOO"},
    {TKesTransition::LinesFromTopAndBottom, 5, K::Lines, 41, false, true, true,
     "OOOOO/NNNNN/OOOOO/NNNNN/OOOOO", "OOOOO/00000/OOOOO/00000/OOOOO"},
    {TKesTransition::ColumnsFromLeftAndRight, 6, K::Lines, 41, false, true, true,
     "NOOON/NOOON/NOOON/NOOON/NOOON", "0OOO0/0OOO0/0OOO0/0OOO0/0OOO0"},
    {TKesTransition::ClosingFrame, 7, K::Lines, 41, false, true, true,
     "NNNNN/NOOON/NOOON/NOOON/NNNNN", "00000/0OOO0/0OOO0/0OOO0/00000"},
    {TKesTransition::OpeningRectangle, 8, K::Lines, 41, false, true, true,
     "OOOOO/OOOOO/OONOO/OOOOO/OOOOO", "OOOOO/OOOOO/OO0OO/OOOOO/OOOOO"},
    {TKesTransition::ScrollUp, 9, K::Composed, 41, false, true, true,
     "OOOOO/OOOOO/OOOOO/NNNNN/NNNNN", "OOOOO/OOOOO/OOOOO/00000/00000"},
    {TKesTransition::ScrollDown, 10, K::Composed, 41, false, true, true,
     "NNNNN/NNNNN/OOOOO/OOOOO/OOOOO", "00000/00000/OOOOO/OOOOO/OOOOO"},
    {TKesTransition::ScrollLeft, 11, K::Composed, 41, false, true, true,
     "OOONN/OOONN/OOONN/OOONN/OOONN", "OOO00/OOO00/OOO00/OOO00/OOO00"},
    {TKesTransition::ScrollRight, 12, K::Composed, 41, false, true, true,
     "NNOOO/NNOOO/NNOOO/NNOOO/NNOOO", "00OOO/00OOO/00OOO/00OOO/00OOO"},
    {TKesTransition::VerticalSplit, 13, K::Composed, 41, false, true, true,
     "NNNNN/OOOOO/OOOOO/OOOOO/NNNNN", "OOOOO/OOOOO/00000/OOOOO/OOOOO"},
    {TKesTransition::HorizontalSplit, 14, K::Composed, 41, false, true, true,
     "NOOON/NOOON/NOOON/NOOON/NOOON", "OO0OO/OO0OO/OO0OO/OO0OO/OO0OO"},
    {TKesTransition::Quarters, 15, K::Composed, 41, false, true, true,
     "NOOON/OOOOO/OOOOO/OOOOO/NOOON", "OO0OO/OO0OO/00000/OO0OO/OO0OO"},
    {TKesTransition::Zoom, 16, K::Composed, 41, false, true, false,
     "NNNNN/NNNNN/NNNNN/NNNNN/NNNNN", "OOOOO/OOOOO/OOOOO/OOOOO/OOOOO"},
    {TKesTransition::Mosaic, 17, K::Composed, 41, true, true, false,
     "NNNNN/NNNNN/NNNNN/NNNNN/NNNNN", "OOOOO/OOOOO/OOOOO/OOOOO/OOOOO"},
    {TKesTransition::Wave, 18, K::Composed, 41, true, false, false,
     "NNNN0/NNNNN/0NNNN/0NNNN/NNNN0", "OOOOO/OOOO0/OOOOO/0OOOO/0OOOO"},
    {TKesTransition::Instant, 19, K::Instant, 0, false, true, true,
     "NNNNN/NNNNN/NNNNN/NNNNN/NNNNN", "00000/00000/00000/00000/00000"},
};

// Old pixels are even and new ones odd (black is neither), so every pixel of a frame tells which
// picture it was taken from, wherever it moved to.
uint16_t OldPixel(int x, int y) { return static_cast<uint16_t>((x * 14 + y * 662) | 2); }
uint16_t NewPixel(int x, int y) { return static_cast<uint16_t>((x * 5 + y * 211) | 1); }

TCobaltBoard Picture(uint16_t (*pixel)(int, int)) {
  TCobaltBoard b;
  b.SetSize(320, 240);
  if (pixel) {
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) b.Row(y)[x] = pixel(x, y);
  }
  return b;
}

bool Same(const TCobaltBoard& a, const TCobaltBoard& b) {
  return std::equal(a.Pixels(), a.Pixels() + 320 * 240, b.Pixels());
}

double OldShare(const TCobaltBoard& b) {
  int n = 0;
  for (int p = 0; p < 320 * 240; ++p) n += b.Pixels()[p] != 0 && (b.Pixels()[p] & 1) == 0;
  return n / (320.0 * 240);
}

// The frame sampled as in the maps above, unchecked places copied from the expected map.
std::string Map(const TCobaltBoard& b, std::string_view expected) {
  std::string map;
  for (int y : {10, 50, 120, 190, 230}) {
    if (!map.empty()) map += '/';
    for (int x : {10, 70, 160, 250, 310}) {
      const uint16_t p = b.Row(y)[x];
      map += p == 0 ? '0' : (p & 1) ? 'N' : 'O';
    }
  }
  for (size_t k = 0; k < map.size() && k < expected.size(); ++k)
    if (expected[k] == '.') map[k] = '.';
  return map;
}

// Runs a wipe on a screen that starts with the old picture, every frame shown, and keeps the
// board after each frame of `at`.
std::map<int, TCobaltBoard> Play(const TKesWipe& wipe, const TKesWipeInput& in, std::set<int> at) {
  TCobaltBoard screen = Picture(nullptr);
  screen.CopyBoard(0, 0, {0, 0, 320, 240}, in.oldScreen);
  std::map<int, TCobaltBoard> kept;
  for (int i = 0; i <= *at.rbegin(); ++i) {
    wipe.apply(screen, in, i);
    if (at.contains(i)) kept[i] = screen;
  }
  return kept;
}

struct WipeTable : ::testing::Test {
  TKesRuntimeScope runtime;
  TCobaltBoard oldPicture = Picture(OldPixel);
  TCobaltBoard newPicture = Picture(NewPixel);
  TCobaltBoard black = Picture(nullptr);

  void SetUp() override { kes::SeedRandom(11); }
};

}  // namespace

TEST_F(WipeTable, EveryNumberFromDataHasItsOwnEntry) {
  ASSERT_EQ(kes::Wipes().size(), std::size(kExpected));
  std::set<std::string> names;
  for (const Expected& e : kExpected) {
    const auto t = kes::TransitionFromData(e.number);
    ASSERT_TRUE(t.has_value()) << e.number;
    EXPECT_EQ(*t, e.transition) << e.number;
    const TKesWipe& wipe = kes::Wipe(*t);
    SCOPED_TRACE(std::string(wipe.name));
    EXPECT_EQ(wipe.transition, e.transition);
    EXPECT_EQ(wipe.kind, e.kind);
    EXPECT_EQ(wipe.frames, e.frames);
    EXPECT_NE(wipe.apply, nullptr);
    EXPECT_EQ(wipe.order != nullptr, e.kind == K::Blocks);
    EXPECT_FALSE(wipe.name.empty());
    EXPECT_TRUE(names.insert(std::string(wipe.name)).second) << "name used twice";
  }
  for (int number : {-1, 20, 255, INT_MIN, INT_MAX}) EXPECT_FALSE(kes::TransitionFromData(number)) << number;
}

TEST_F(WipeTable, ShowingGoesFromTheOldPictureToTheNew) {
  for (const Expected& e : kExpected) {
    const TKesWipe& wipe = kes::Wipe(e.transition);
    SCOPED_TRACE(std::string(wipe.name));
    const std::vector<int> order = wipe.order ? wipe.order() : std::vector<int>();
    const TKesWipeInput in{oldPicture, newPicture, true, order};
    if (wipe.frames == 0) {
      const TCobaltBoard only = Play(wipe, in, {0})[0];
      EXPECT_TRUE(Same(only, newPicture));
      EXPECT_EQ(Map(only, e.showMap), e.showMap);
      continue;
    }
    const int last = wipe.frames - 1;
    auto frames = Play(wipe, in, {0, 10, 20, last});
    EXPECT_EQ(Map(frames[10], e.showMap), e.showMap);
    if (e.showsOnlyNew) EXPECT_EQ(OldShare(frames[0]), 0.0);
    else EXPECT_GE(OldShare(frames[0]), 0.85);
    EXPECT_FALSE(Same(frames[20], oldPicture));
    EXPECT_FALSE(Same(frames[20], newPicture));
    if (e.settles) EXPECT_TRUE(Same(frames[last], newPicture));
    else EXPECT_EQ(OldShare(frames[last]), 0.0);
  }
}

TEST_F(WipeTable, ErasingGoesFromTheOldPictureToBlack) {
  for (const Expected& e : kExpected) {
    const TKesWipe& wipe = kes::Wipe(e.transition);
    SCOPED_TRACE(std::string(wipe.name));
    const std::vector<int> order = wipe.order ? wipe.order() : std::vector<int>();
    const TKesWipeInput in{oldPicture, black, false, order};
    if (wipe.frames == 0) {
      const TCobaltBoard only = Play(wipe, in, {0})[0];
      EXPECT_TRUE(Same(only, black));
      EXPECT_EQ(Map(only, e.eraseMap), e.eraseMap);
      continue;
    }
    const int last = wipe.frames - 1;
    auto frames = Play(wipe, in, {0, 10, 20, last});
    EXPECT_EQ(Map(frames[10], e.eraseMap), e.eraseMap);
    EXPECT_GE(OldShare(frames[0]), 0.85);
    EXPECT_FALSE(Same(frames[20], oldPicture));
    EXPECT_FALSE(Same(frames[20], black));
    EXPECT_EQ(Same(frames[last], black), e.erasesToBlack);
  }
}

TEST_F(WipeTable, BlockOrdersUncoverEveryBlockOnceSweepingTheirWay) {
  // The mean screen row of the blocks uncovered in the first and in the last ten frames.
  auto meanRows = [](const std::vector<int>& order) {
    double first = 0, last = 0;
    for (int p = 0; p < 1200; ++p) first += order[p] / 80;
    for (int p = 3600; p < 4800; ++p) last += order[p] / 80;
    return std::pair(first / 1200, last / 1200);
  };
  for (TKesTransition t :
       {TKesTransition::RandomBlocks, TKesTransition::RandomBlocksFromTop, TKesTransition::RandomBlocksFromBottom}) {
    const TKesWipe& wipe = kes::Wipe(t);
    SCOPED_TRACE(std::string(wipe.name));
    kes::SeedRandom(1);
    const std::vector<int> order = wipe.order();
    ASSERT_EQ(order.size(), 4800u);
    EXPECT_EQ(std::set<int>(order.begin(), order.end()).size(), 4800u);
    EXPECT_EQ(*std::min_element(order.begin(), order.end()), 0);
    EXPECT_EQ(*std::max_element(order.begin(), order.end()), 4799);
    kes::SeedRandom(2);
    EXPECT_TRUE(wipe.order() != order) << "the order is drawn from the run's generator";

    const auto [first, last] = meanRows(order);
    if (t == TKesTransition::RandomBlocks) {
      EXPECT_NEAR(first, 29.5, 3);  // anywhere on the screen
      EXPECT_NEAR(last, 29.5, 3);
    } else if (t == TKesTransition::RandomBlocksFromTop) {
      EXPECT_LT(first, 15);
      EXPECT_GT(last, 45);
    } else {
      EXPECT_GT(first, 45);
      EXPECT_LT(last, 15);
    }
  }
}

TEST_F(WipeTable, ZoomGrowsFromAndShrinksTowardsTheCentreItIsGiven) {
  const TKesWipe& zoom = kes::Wipe(TKesTransition::Zoom);
  // Showing, frame 1: an 8 x 6 rectangle of the new picture around the centre fills the screen.
  const TKesWipeInput middle{oldPicture, newPicture, true};
  const TKesWipeInput corner{oldPicture, newPicture, true, {}, 0, 8};
  EXPECT_EQ(Play(zoom, middle, {1})[1].Row(0)[0], NewPixel(156, 109));
  const TCobaltBoard grown = Play(zoom, corner, {1})[1];
  EXPECT_EQ(grown.Row(0)[0], NewPixel(0, 0));
  EXPECT_EQ(grown.Row(239)[319], NewPixel(7, 5));

  // Erasing, frame 39: the old picture has shrunk to 8 x 6 pixels near the centre given.
  const TKesWipeInput away{oldPicture, black, false, {}, 320, 240};
  const TCobaltBoard shrunk = Play(zoom, away, {39})[39];
  EXPECT_EQ(shrunk.Row(0)[0], OldPixel(312, 227));
  EXPECT_EQ(shrunk.Row(239)[319], OldPixel(319, 232));
  EXPECT_EQ(Play(zoom, {oldPicture, black, false}, {39})[39].Row(0)[0], OldPixel(156, 109));
}
