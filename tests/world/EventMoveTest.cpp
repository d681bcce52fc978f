#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

namespace {

using C = TKesgCharacter;

constexpr int32_t kOpen = 5000;  // lower tile open on every side
constexpr int32_t kWall = 5001;  // lower tile closed on every side
constexpr int32_t kHandsDown = 10000;
constexpr uint64_t kSeed = 1234;

struct TestHero : TKesgCharacter {
  TestHero() : TKesgCharacter(0) {}
  void DecideMove() override {}
};

// A 10 × 8 open map with walls where the tests put them; events walk on it frame by frame as the
// field updates them. Frequency 8 (no wait) and speed 6 (two frames a cell) keep the traces short.
struct EventMoves : ::testing::Test {
  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesMap file;
  TKesgMap map;
  TKesgSystem system;
  TestHero hero;
  std::vector<const TKesEventItem*> made;

  void SetUp() override {
    TKesChipSetItem& t = db.Tilesets.GetOrCreate(1);
    t.Reset();
    t.LowerFlags[18] = 15;
    t.LowerFlags[19] = 0;
    t.UpperFlags[0] = 15 | TKesgMap::AboveCharacters;
    Kes().database = &db;
    Kes().map = &file;
    Kes().gameMap = &map;
    Kes().system = &system;
    file.SetSize(10, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        file.Lower.SetTile(x, y, kOpen);
        file.Upper.SetTile(x, y, kHandsDown);
      }
    map.ChipSet = &t;
    kes::SeedRandom(kSeed);
  }
  void Wall(int x, int y) { file.Lower.SetTile(x, y, kWall); }
  // One page walking by `moveType` from (x, y), facing `direction`.
  TKesEventPageItem& Page(int32_t x, int32_t y, uint8_t moveType, uint8_t direction = C::Down) {
    TKesEventItem& data = file.Events.Append();
    made.push_back(&data);
    data.X = x, data.Y = y;
    data.Pages.SetCount(1);
    TKesEventPageItem& page = data.Pages.ById(1);
    page.MoveType = moveType;
    page.Direction = direction;
    page.MoveFrequency = 8;
    page.MoveSpeed = 6;
    page.Layer = C::SameAsHero;
    return page;
  }
  TKesgEventItem& Live(int index = 0) {
    const TKesEventItem& data = *made.at(index);
    TKesgEventItem& e = map.Events.Append(data.Id);
    e.SetPosition(1, data.X, data.Y);
    e.SetUp(data);
    return e;
  }
  void PlaceHero(int32_t x, int32_t y) {
    hero.SetPosition(1, x, y);
    Kes().hero = &hero;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) map.UpdateCharacters();
  }
  static void SetRoute(TKesMoveRoute& route, const std::vector<int32_t>& codes, bool repeat) {
    for (int32_t code : codes) route.Append(TKesMoveRouteItem(code));
    route.Repeat = repeat;
    route.Encode();
  }
  void ClearEvents() {
    made.clear();
    file.Events.Clear();
    map.Events.Clear();
  }
};

TEST_F(EventMoves, WhereEachMoveTypeEndsAfterSomeFrames) {
  struct Case {
    const char* what;
    uint8_t moveType;
    int32_t x, y;
    uint8_t direction;
    bool hero;
    int frames;
    int32_t endX, endY;
    uint8_t endFacing;
  };
  // Walls at (3, 5) and (6, 6); the hero, when there is one, stands at (8, 3). The pacers reach
  // the wall, wait 20 frames against it, and walk back; the random and hero-seeking walkers are
  // this seed's draws.
  const std::vector<Case> cases = {
      {"fixed", 0, 4, 4, C::Left, false, 100, 4, 4, C::Left},
      {"up-down, blocked by the wall", 2, 3, 2, C::Down, false, 20, 3, 4, C::Down},
      {"up-down, walked back to the edge", 2, 3, 2, C::Down, false, 40, 3, 0, C::Up},
      {"up-down, turned at the edge", 2, 3, 2, C::Down, false, 54, 3, 1, C::Down},
      {"left-right starts to the right", 3, 2, 6, C::Up, false, 20, 5, 6, C::Right},
      {"left-right, turned at the wall", 3, 2, 6, C::Up, false, 30, 3, 6, C::Left},
      {"random", 1, 4, 4, C::Down, false, 100, 5, 0, C::Right},
      {"toward the hero, ends beside it", 4, 1, 3, C::Down, true, 100, 7, 3, C::Up},
      {"away from the hero", 5, 6, 3, C::Down, true, 100, 0, 5, C::Up},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearEvents();
    Kes().hero = nullptr;
    kes::SeedRandom(kSeed);
    Wall(3, 5);
    Wall(6, 6);
    if (c.hero) PlaceHero(8, 3);
    Page(c.x, c.y, c.moveType, c.direction);
    TKesgEventItem& e = Live();
    Frames(c.frames);
    EXPECT_EQ(std::make_pair(e.X, e.Y), std::make_pair(c.endX, c.endY));
    EXPECT_EQ(e.Facing, c.endFacing);
  }
}

TEST_F(EventMoves, PacersStayOnTheirLineAndNeverEnterAWall) {
  Wall(3, 5);
  Wall(7, 6);
  Page(3, 2, 2);
  Page(1, 6, 3, C::Left);
  TKesgEventItem& vertical = Live(0);
  TKesgEventItem& horizontal = Live(1);
  std::set<int32_t> rows, columns;
  for (int i = 0; i < 400; ++i) {
    Frames(1);
    ASSERT_EQ(vertical.X, 3);
    ASSERT_EQ(horizontal.Y, 6);
    ASSERT_TRUE(vertical.Facing == C::Up || vertical.Facing == C::Down);
    ASSERT_TRUE(horizontal.Facing == C::Left || horizontal.Facing == C::Right);
    rows.insert(vertical.Y);
    columns.insert(horizontal.X);
  }
  // Each covers its line from the map's edge up to the wall, and no further.
  EXPECT_EQ(rows, (std::set<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(*columns.begin(), 0);
  EXPECT_EQ(*columns.rbegin(), 6);
}

TEST_F(EventMoves, CustomRouteRepeatsAndAStopRouteStaysAtItsEnd) {
  SetRoute(Page(2, 2, 6).MoveRoute, {C::Right, C::Right, C::Left, C::Left}, true);
  TKesgEventItem& looping = Live(0);
  // Two frames a cell; the cell is the destination from the step's first frame.
  const std::vector<int32_t> xs = {3, 3, 4, 4, 3, 3, 2, 2, 3, 3, 4, 4, 3, 3, 2, 2};
  const std::vector<uint8_t> facings = {C::Right, C::Right, C::Right, C::Right, C::Left, C::Left, C::Left, C::Left};
  for (size_t i = 0; i < xs.size(); ++i) {
    Frames(1);
    SCOPED_TRACE(i);
    EXPECT_EQ(looping.X, xs[i]);
    EXPECT_EQ(looping.Y, 2);
    EXPECT_EQ(looping.Facing, facings[i % facings.size()]);
  }

  // Without repeat, into a wall: the blocked move is tried again and again, never skipped.
  ClearEvents();
  Wall(5, 4);
  SetRoute(Page(2, 4, 6).MoveRoute, {C::Right, C::Right, C::Right, C::Down}, false);
  TKesgEventItem& stopped = Live(0);
  Frames(60);
  EXPECT_EQ(stopped.X, 4);
  EXPECT_EQ(stopped.Y, 4);
  EXPECT_EQ(stopped.RouteIndex, 2);

  file.Lower.SetTile(5, 4, kOpen);
  Frames(60);
  EXPECT_EQ(stopped.X, 5);
  EXPECT_EQ(stopped.Y, 5);
  EXPECT_EQ(stopped.RouteIndex, 4);
}

TEST_F(EventMoves, BlockedRandomWalkerKeepsItsHeadingUntilSixtyFramesPastItsWait) {
  Wall(3, 4), Wall(5, 4), Wall(4, 3), Wall(4, 5);
  TKesEventPageItem& page = Page(4, 4, 1, C::Left);
  page.MoveFrequency = 3;  // a wait of 64 frames
  TKesgEventItem& e = Live();
  // Its pauses (a random part of the wait) keep it well short of those sixty frames.
  for (int i = 0; i < 400; ++i) {
    Frames(1);
    ASSERT_EQ(e.Facing, C::Left) << "frame " << i + 1;
    ASSERT_EQ(e.Direction, C::Left) << "frame " << i + 1;
  }
  // Waited long enough, the next turn it draws sticks.
  bool turned = false;
  for (int i = 0; i < 10 && !turned; ++i) {
    e.IdleTime = 64 + 60;
    Frames(1);
    turned = e.Facing != C::Left;
  }
  EXPECT_TRUE(turned);
  EXPECT_EQ(e.Direction, e.Facing);
  EXPECT_EQ(e.X, 4);
  EXPECT_EQ(e.Y, 4);
}

TEST_F(EventMoves, WithoutAHeroTheHeroSeekersStandStillAndDrawNothing) {
  for (uint8_t type : {uint8_t{4}, uint8_t{5}}) {
    SCOPED_TRACE(int{type});
    ClearEvents();
    Page(4, 4, type, C::Right);
    TKesgEventItem& e = Live();
    kes::SeedRandom(kSeed);
    Frames(200);
    EXPECT_EQ(std::make_pair(e.X, e.Y), std::make_pair(4, 4));
    EXPECT_EQ(e.Facing, C::Right);
    // Nothing was taken from the generator.
    kes::TKesRandom fresh(kSeed);
    EXPECT_EQ(kes::Random(1000), fresh.Below(1000));
  }
}

TEST_F(EventMoves, WalkersWaitForTheirFrequencyScriptsAndForcedRoutes) {
  // Frequency 7 waits 4 frames after each step: a cell every 6 frames at speed 6.
  Page(0, 1, 3, C::Right).MoveFrequency = 7;
  TKesgEventItem& e = Live();
  Frames(12);
  EXPECT_EQ(e.X, 2);
  Frames(4);
  EXPECT_EQ(e.X, 2);
  Frames(1);
  EXPECT_EQ(e.X, 3);

  // A running script stops the walk; a forced route owns the event instead of its page.
  e.ScriptRunning = true;
  Frames(30);
  EXPECT_EQ(e.X, 3);
  e.ScriptRunning = false;
  e.SetForcedRoute({TKesMoveRouteItem(C::Down)}, 8, false, false);
  Frames(2);
  EXPECT_EQ(std::make_pair(e.X, e.Y), std::make_pair(3, 2));
  EXPECT_FALSE(e.ForcedRouteActive);

  // While the main interpreter runs, only the option to move during events lets it walk.
  bool running = true;
  Kes().interpreterRunning = [&] { return running; };
  const int32_t x = e.X;
  Frames(30);
  EXPECT_EQ(e.X, x);
  system.MoveDuringEvents = 1;
  Frames(30);
  EXPECT_NE(e.X, x);
}

TEST_F(EventMoves, AStepIntoTheHeroStartsATouchEventAndAutoStartStartsAtOnce) {
  PlaceHero(5, 2);
  TKesEventPageItem& touch = Page(3, 2, 3, C::Right);
  touch.Trigger = 2;
  touch.Script.Insert(0, TKesOwnedScriptLine{10110, 0, "Hi.", {}});
  TKesEventPageItem& auto_ = Page(7, 6, 0);
  auto_.Trigger = 3;
  auto_.Script.Insert(0, TKesOwnedScriptLine{10110, 0, "Go.", {}});
  TKesgEventItem& walker = Live(0);
  TKesgEventItem& starter = Live(1);
  Frames(1);
  EXPECT_TRUE(starter.StartRequested);
  EXPECT_FALSE(walker.StartRequested);
  Frames(2);  // one step to (4, 2), then the hero blocks the next
  EXPECT_EQ(walker.X, 4);
  EXPECT_TRUE(walker.StartRequested);
  EXPECT_TRUE(walker.ScriptRunning);
}

}  // namespace
