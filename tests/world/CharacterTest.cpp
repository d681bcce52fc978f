/*
 * Checks how map characters step, jump, turn, animate, collide and follow move routes, mostly by
 * setting up one event, letting a number of frames pass and comparing its fields. A fixture builds
 * a small open map and hooks the database, map and system state into the shared runtime object,
 * through which the characters reach them. Starting a move changes the cell at once, while
 * MoveRemaining counts down from 256 and the screen position catches up. For that reason many
 * tests read X and Y right after a move, and run frames only where timing matters. Table-driven
 * tests clear the events between rows so that no row sees the last one's characters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "game/KesRuntime.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

namespace {

using C = TKesgCharacter;
using Route = std::vector<TKesMoveRouteItem>;

// Lower tiles from 5000 on use the flags from LowerFlags[18] on, so 5001 reads entry 19 and 5002
// entry 20. SetUp fills these entries; a new tile constant needs its flag there too.
constexpr int32_t kOpen = 5000;      // lower tile open on every side
constexpr int32_t kWall = 5001;      // lower tile closed on every side
constexpr int32_t kFromLeft = 5002;  // lower tile entered only across its left side
constexpr int32_t kHandsDown = 10000;  // upper tile that lets the lower tile decide
constexpr int32_t kBlockTile = 2;      // upper tile 10002, closed: a tile event showing it blocks

// A hero that does nothing of its own while standing: it only follows forced routes.
struct TestHero : TKesgCharacter {
  TestHero() : TKesgCharacter(0) {}
  void DecideMove() override { RunMoveRoute(ForcedRoute, ForcedRouteIndex, true); }
};

// A 10 × 8 map of open cells with events placed by the tests, the system state and a hero, all in a
// fresh runtime object.
struct Characters : ::testing::Test {
  // Declared first, so it is built before and destroyed after the objects whose addresses SetUp
  // stores in Kes().
  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesMap file;
  TKesgMap map;
  TKesgSystem system;
  TestHero hero;

  void SetUp() override {
    TKesChipSetItem& t = db.Tilesets.GetOrCreate(1);
    t.Reset();
    // The low four bits stand for the four sides of a tile: 15 opens them all, 0 closes them all,
    // and a single bit such as PassLeft opens one.
    t.LowerFlags[18] = 15;
    t.LowerFlags[19] = 0;
    t.LowerFlags[20] = TKesgMap::PassLeft;
    t.UpperFlags[0] = 15 | TKesgMap::AboveCharacters;
    t.UpperFlags[kBlockTile] = 0;
    Kes().database = &db;
    Kes().map = &file;
    Kes().gameMap = &map;
    Kes().system = &system;
    // The tile set must stay in db while the map points to it. Kes().hero is not set here; tests
    // that need a hero call PlaceHero.
    Use(10, 8);
    map.ChipSet = &t;
  }
  // Rewrites every cell, so calling it again also removes walls left by an earlier table row, and
  // without a third argument it turns looping off again. Events and the display position are not
  // touched.
  void Use(int32_t width, int32_t height, uint8_t scroll = TKesMap::NoLoop) {
    file.SetSize(width, height);
    file.ScrollType = scroll;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        file.Lower.SetTile(x, y, kOpen);
        file.Upper.SetTile(x, y, kHandsDown);
      }
  }
  void Wall(int x, int y) { file.Lower.SetTile(x, y, kWall); }
  // Tests hold several of these references at a time, so appending an event must leave the earlier
  // ones where they are. Events.Clear() ends their use.
  TKesgEventItem& Event(int32_t id, int32_t x, int32_t y) {
    TKesgEventItem& e = map.Events.Append(id);
    e.SetPosition(1, x, y);
    return e;
  }
  // Registers the hero with the runtime as well, which makes it visible to collision tests and to
  // FaceAwayFromHero.
  void PlaceHero(int32_t x, int32_t y) {
    hero.SetPosition(1, x, y);
    Kes().hero = &hero;
  }
  // Field frames: every character is updated once per frame.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) map.UpdateCharacters();
  }
  // Frames until the character stands still again.
  int FramesToStop(TKesgCharacter& c) {
    // The limit of 1000 turns a character that never stops into a failed comparison instead of a
    // hang. All characters on the map advance meanwhile, and one already standing gives 0.
    int frames = 0;
    while (c.Moving() && frames < 1000) Frames(1), ++frames;
    return frames;
  }
};

// Fields get values other than their defaults, so one left out of the saved bytes shows up in the
// copy. Reset then runs on that filled copy, where a field it forgets would keep the old value.
TEST_F(Characters, ResetValuesAndTheSavedChunksRoundTrip) {
  TKesgEventItem& e = Event(4, 3, 2);
  e.Direction = C::UpLeft;
  e.Layer = C::AboveCharacters;
  e.MoveSpeed = 6;
  e.FlashLevel = 12.5;
  e.SpriteName = "People";
  // The arguments after the commands are frequency, repeat and skip. The frequency takes effect at
  // once, which is why the copy is expected to have MoveFrequency 4.
  e.SetForcedRoute({{C::Right}, {TKesMoveRouteItem::ChangeGraphic, "Hero", {3}}}, 4, false, true);
  e.RouteIndex = 5;
  e.StartRequested = e.StartedByKey = true;

  TKesgEventItem copy(4);
  copy.FromBytes(e.ToBytes());
  EXPECT_EQ(copy.X, 3);
  EXPECT_EQ(copy.Y, 2);
  EXPECT_EQ(copy.MapId, 1);
  EXPECT_EQ(copy.Direction, C::UpLeft);
  EXPECT_EQ(copy.Layer, C::AboveCharacters);
  EXPECT_EQ(copy.MoveSpeed, 6);
  EXPECT_EQ(copy.MoveFrequency, 4);
  EXPECT_DOUBLE_EQ(copy.FlashLevel, 12.5);
  EXPECT_EQ(copy.SpriteName, "People");
  EXPECT_TRUE(copy.ForcedRouteActive);
  ASSERT_EQ(copy.ForcedRoute.Count(), 2u);
  EXPECT_EQ(copy.ForcedRoute.Commands[1].Text, "Hero");
  EXPECT_FALSE(copy.ForcedRoute.Repeat);
  EXPECT_TRUE(copy.ForcedRoute.Skippable);
  EXPECT_EQ(copy.RouteIndex, 5);
  EXPECT_TRUE(copy.StartRequested && copy.StartedByKey);

  copy.Reset();
  EXPECT_EQ(copy.X, 0);
  EXPECT_EQ(copy.Direction, C::Down);
  EXPECT_EQ(copy.Facing, C::Down);
  EXPECT_EQ(copy.Layer, C::SameAsHero);
  EXPECT_EQ(copy.MoveSpeed, 3);
  EXPECT_EQ(copy.MoveFrequency, 2);
  EXPECT_EQ(copy.AnimFrame, 1);
  EXPECT_EQ(copy.FlashRed, 100);
  EXPECT_TRUE(copy.Active);
  EXPECT_EQ(copy.ForcedRoute.Count(), 0u);
  EXPECT_TRUE(copy.ForcedRoute.Repeat);
}

TEST_F(Characters, ScreenPositionFollowsTheStepInProgress) {
  map.DisplayX = 256;  // one cell scrolled
  map.DisplayY = 512;
  // A cell is 256 units or 16 pixels, so 16 units make one pixel, and fractions round down rather
  // than toward zero. With 200 units left the offset is 12.5 pixels: moving right gives -12.5,
  // drawn at -13, and moving left gives 12.5, drawn at 12.
  struct Case {
    uint8_t direction;
    int32_t remaining;
    int dx, dy;  // from the destination cell's standing position
  } cases[] = {
      {C::Right, 200, -13, 0}, {C::Right, 1, -1, 0},  {C::Left, 200, 12, 0},     {C::Up, 200, 0, 12},
      {C::Down, 200, 0, -13},  {C::UpRight, 17, -2, 1}, {C::DownLeft, 17, 1, -2}, {C::Down, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TKesgEventItem e(1);
    e.X = 5, e.Y = 4;
    e.Direction = c.direction;
    e.MoveRemaining = c.remaining;
    // The standing position is 8 pixels into the cell across and 16 down, its bottom middle. With
    // the scroll of one cell and two cells, cell (5, 4) comes to 72, 48.
    EXPECT_EQ(e.ScreenX(), 5 * 16 - 16 + 8 + c.dx) << int(c.direction) << " " << c.remaining;
    EXPECT_EQ(e.ScreenY(), 4 * 16 - 32 + 16 + c.dy) << int(c.direction) << " " << c.remaining;
  }
}

TEST_F(Characters, AStepLastsTheFramesOfItsSpeedAndSlidesAcrossTheCell) {
  // The units covered per frame double with each speed: 256 / 64 = 4 at speed 1, 256 / 2 = 128 at
  // speed 6.
  const int frames[] = {64, 32, 16, 8, 4, 2};
  for (int speed = 1; speed <= 6; ++speed) {
    TKesgEventItem& e = Event(speed, 2, 2);
    e.MoveSpeed = speed;
    e.Move(C::Right);
    EXPECT_EQ(e.X, 3);
    EXPECT_EQ(e.ScreenX(), 2 * 16 + 8) << "still drawn on the cell it leaves";
    std::vector<int> xs;
    int n = 0;
    while (e.Moving() && n < 100) {
      // Update is called directly instead of through the map's frame, so the mark that the
      // character has had its turn is cleared by hand.
      e.Updated = false;
      e.Update();
      xs.push_back(e.ScreenX());
      ++n;
    }
    EXPECT_EQ(n, frames[speed - 1]) << "speed " << speed;
    EXPECT_EQ(xs.back(), 3 * 16 + 8);
    // Slower than a pixel a frame below speed 3.
    for (size_t i = 1; i < xs.size(); ++i)
      if (speed >= 3) EXPECT_GT(xs[i], xs[i - 1]) << "speed " << speed;
      else EXPECT_GE(xs[i], xs[i - 1]) << "speed " << speed;
    // The finished event stands on (3, 2), the very cell the next speed's event steps to.
    map.Events.Clear();
  }
}

TEST_F(Characters, SpeedsAndFrequenciesOutsideTheTablesTakeTheNearestEnd) {
  TKesgEventItem& e = Event(1, 2, 2);
  e.MoveSpeed = 0;  // a damaged save
  e.Move(C::Right);
  // 64 frames is the step time of speed 1. Likewise frequency 9 waits as little as frequency 8,
  // and speed 7 spins like speed 6.
  EXPECT_EQ(FramesToStop(e), 64);
  EXPECT_EQ(C::FrequencyWait(0), 256);
  EXPECT_EQ(C::FrequencyWait(9), 0);
  EXPECT_EQ(C::SpinPeriod(7), 4);
}

TEST_F(Characters, ScreenPositionWrapsOnALoopingMap) {
  Use(10, 8, TKesMap::LoopBoth);
  TKesgEventItem& e = Event(1, 0, 0);
  e.MoveSpeed = 6;
  e.Move(C::Left);
  EXPECT_EQ(e.X, 9);
  // The step from column 0 ends in column 9 with 256 units left, so the plain sum is 9 * 16 + 16 =
  // 160. That is the full map width and wraps to 0, plus 8 for the middle of the cell.
  EXPECT_EQ(e.ScreenX(), 8) << "leaving cell 0, not flying in from the far side";
  e.Move(C::Up);  // ignored while moving
  EXPECT_EQ(e.Y, 0);
  Frames(2);
  EXPECT_EQ(e.ScreenX(), 9 * 16 + 8);
  e.Move(C::Up);
  EXPECT_EQ(e.Y, 7);
  EXPECT_EQ(e.ScreenY(), 16);
  // With row 7 at the top of the view, row 0 counts as row 8 and is drawn one cell lower. The
  // wrapping therefore depends on the display position and not on the map alone.
  map.DisplayY = 7 * 256;
  EXPECT_EQ(e.ScreenY(), (8 - 7) * 16 + 16) << "on its way up from row 0, which lies below row 7 in this view";
}

TEST_F(Characters, PassabilityAgainstTilesAndOtherCharactersByLayerAndThrough) {
  // Both characters block each other when they share a layer, even the lowest. Through mode on
  // either side or an erased other lifts this, while ForbidOverlap extends it across layers. The
  // last two rows differ in the mover's look alone: a closed tile on the lower layer collides with
  // the hero's layer, a sprite does not.
  struct Case {
    const char* name;
    uint8_t ownLayer, otherLayer;
    bool ownTile;        // the mover shows the closed upper tile instead of a sprite
    bool otherThrough, otherActive, forbidOverlap, ownThrough;
    bool moves;
  } cases[] = {
      {"same layer", 1, 1, false, false, true, false, false, false},
      {"other below", 1, 0, false, false, true, false, false, true},
      {"other above", 1, 2, false, false, true, false, false, true},
      {"both below", 0, 0, false, false, true, false, false, false},
      {"other in through mode", 1, 1, false, true, true, false, false, true},
      {"other erased", 1, 1, false, false, false, false, false, true},
      {"overlap forbidden across layers", 0, 2, false, false, true, true, false, false},
      {"own through", 1, 1, false, false, true, false, true, true},
      {"a closed tile below blocks like the hero's layer", 0, 1, true, false, true, false, false, false},
      {"a sprite below passes the hero's layer", 0, 1, false, false, true, false, false, true},
  };
  for (const Case& c : cases) {
    map.Events.Clear();
    TKesgEventItem& mover = Event(1, 2, 2);
    TKesgEventItem& other = Event(2, 3, 2);
    // An empty sprite name makes SpriteIndex an upper tile number, so the mover takes on the
    // closed flags of kBlockTile.
    mover.SpriteName = c.ownTile ? "" : "People";
    mover.SpriteIndex = c.ownTile ? kBlockTile : 0;
    mover.Layer = c.ownLayer;
    mover.Through = c.ownThrough;
    other.SpriteName = "People";
    other.Layer = c.otherLayer;
    other.Through = c.otherThrough;
    other.Active = c.otherActive;
    other.ForbidOverlap = c.forbidOverlap;
    mover.Move(C::Right);
    // No frames are needed, since an accepted move changes X immediately.
    EXPECT_EQ(mover.X, c.moves ? 3 : 2) << c.name;
    EXPECT_EQ(mover.Facing, C::Right) << c.name << ": a blocked move still turns";
  }

  map.Events.Clear();
  Wall(3, 2);
  TKesgEventItem& e = Event(1, 2, 2);
  e.Move(C::Right);
  EXPECT_FALSE(e.Moving());
  e.Move(C::Left);
  EXPECT_EQ(e.X, 1);
  // Off the edge of a map that does not loop.
  TKesgEventItem& edge = Event(2, 0, 0);
  // Through mode ignores tiles and characters but not the border of the map.
  edge.Through = true;
  edge.Move(C::Up);
  EXPECT_FALSE(edge.Moving());
}

TEST_F(Characters, TheHeroCollidesWithEventsOnItsLayer) {
  PlaceHero(2, 2);
  TKesgEventItem& e = Event(5, 3, 2);
  e.SpriteName = "People";
  hero.Move(C::Right);
  EXPECT_FALSE(hero.Moving());
  e.Layer = C::AboveCharacters;
  hero.Move(C::Right);
  EXPECT_EQ(hero.X, 3);
  // Events that forbid overlapping do not block the hero on another layer.
  TKesgEventItem& f = Event(6, 4, 2);
  f.Layer = C::BelowCharacters;
  f.ForbidOverlap = true;
  f.SpriteName = "People";
  // Ends the running step by hand, because a move asked for during a step is ignored.
  hero.MoveRemaining = 0;
  hero.Move(C::Right);
  EXPECT_EQ(hero.X, 4);
}

TEST_F(Characters, AStandingCharacterInTheWayIsUpdatedFirstAndMayStepAside) {
  TKesgEventItem& mover = Event(1, 2, 2);
  TKesgEventItem& other = Event(2, 3, 2);
  // All of this happens inside mover.Move: it finds the other on (3, 2), gives it its update
  // early, and the forced route sends it down to (3, 3). The cell is then free. Updated stays set,
  // which records that the other has had its turn in this frame.
  other.SetForcedRoute({{C::Down}}, 8, false, false);
  mover.Move(C::Right);
  EXPECT_EQ(mover.X, 3);
  EXPECT_EQ(other.Y, 3);
  EXPECT_TRUE(other.Updated);
}

TEST_F(Characters, DiagonalMovesNeedOneOpenOrthogonalPath) {
  // From (3, 2) the up-right target (4, 1) is reached by way of (3, 1) or (4, 2), and one of them
  // open is enough. The facing stays if it is one of the two parts of the diagonal and otherwise
  // flips to its opposite: down becomes up, left becomes right. Direction takes the diagonal even
  // when the move is refused.
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> walls;
    uint8_t direction, facingBefore;
    int x, y;
    uint8_t facing;
  } cases[] = {
      {"open", {}, C::UpRight, C::Down, 4, 1, C::Up},
      {"through the upper path", {{4, 2}}, C::UpRight, C::Left, 4, 1, C::Right},
      {"through the side path", {{3, 1}}, C::UpRight, C::Up, 4, 1, C::Up},
      {"both paths closed", {{4, 2}, {3, 1}}, C::UpRight, C::Down, 3, 2, C::Up},
      {"target closed", {{4, 1}}, C::UpRight, C::Right, 3, 2, C::Right},
      {"down-left", {}, C::DownLeft, C::Right, 2, 3, C::Left},
      {"up-left keeps up", {}, C::UpLeft, C::Up, 2, 1, C::Up},
      {"down-right from up", {}, C::DownRight, C::Up, 4, 3, C::Down},
  };
  for (const Case& c : cases) {
    // Refills the map to remove the walls of the previous row.
    Use(10, 8);
    for (auto [x, y] : c.walls) Wall(x, y);
    map.Events.Clear();
    TKesgEventItem& e = Event(1, 3, 2);
    e.Facing = c.facingBefore;
    e.Move(c.direction);
    EXPECT_EQ(e.X, c.x) << c.name;
    EXPECT_EQ(e.Y, c.y) << c.name;
    EXPECT_EQ(e.Direction, c.direction) << c.name;
    EXPECT_EQ(e.Facing, c.facing) << c.name;
  }
}

TEST_F(Characters, JumpsFlyOverClosedCellsAndLandOnlyOnPassableOnes) {
  Wall(3, 5);
  TKesgEventItem& e = Event(1, 2, 5);
  // A jump also runs through 256 units whatever its length, so 16 per frame gives 16 frames.
  // Halfway, after 8, 128 units are left, the height is at 16 pixels and the character is drawn
  // over cell 3, midway between 2 and 4.
  e.MoveSpeed = 3;  // jump step 16
  e.Jump(4, 5);
  EXPECT_TRUE(e.Jumping);
  EXPECT_EQ(e.X, 4);
  EXPECT_EQ(e.Direction, C::Right);
  EXPECT_EQ(e.Facing, C::Right);
  EXPECT_EQ(e.JumpHeight(), 0);
  EXPECT_EQ(e.ScreenX(), 2 * 16 + 8);
  Frames(8);
  EXPECT_EQ(e.MoveRemaining, 128);
  EXPECT_EQ(e.JumpHeight(), 16);
  EXPECT_EQ(e.ScreenX(), 3 * 16 + 8);
  EXPECT_EQ(FramesToStop(e), 8);
  EXPECT_FALSE(e.Jumping);
  EXPECT_EQ(e.JumpHeight(), 0);

  // Onto a wall: no jump, but the character turns toward it.
  e.Jump(3, 5);
  EXPECT_FALSE(e.Moving());
  EXPECT_EQ(e.Facing, C::Left);

  // A landing is tested from any side: a cell entered only from the left takes a jump from below.
  file.Lower.SetTile(4, 0, kFromLeft);
  TKesgEventItem& walker = Event(2, 4, 1);
  // Walking up would cross the lower side of (4, 0), which is closed.
  walker.Move(C::Up);
  EXPECT_FALSE(walker.Moving());
  walker.Jump(4, 0);
  EXPECT_EQ(walker.Y, 0);
  EXPECT_TRUE(walker.Jumping);
}

TEST_F(Characters, BushDepthComesFromTheTerrainUnderACharacterOnTheHerosLayer) {
  // Entry 19 belongs to kWall, the same position its passability flags use. The event is placed on
  // that cell directly, so the closed tile does not matter here.
  db.Tilesets.ById(1).Terrain[19] = 3;  // the wall tile's terrain
  db.Terrain.GetOrCreate(3).BushDepth = 2;
  Wall(4, 4);
  TKesgEventItem& e = Event(1, 4, 4);
  EXPECT_EQ(e.TerrainId(), 3);
  EXPECT_EQ(e.BushDepth(), 2);
  e.Layer = C::AboveCharacters;
  EXPECT_EQ(e.BushDepth(), 0);
  e.Layer = C::SameAsHero;
  e.Jumping = true;
  EXPECT_EQ(e.BushDepth(), 0);
  e.Jumping = false;
  // Moves the event to a plain open cell, whose terrain number was left at 0.
  e.X = 5;
  EXPECT_EQ(e.BushDepth(), 0) << "terrain 0 does not exist";
}

TEST_F(Characters, FacingTowardACellTakesTheNearSideOfTheSeam) {
  Use(10, 8, TKesMap::LoopHorizontal);
  TKesgEventItem& e = Event(1, 1, 4);
  // Distances go the short way round the 10 columns. From (1, 4), column 9 is 8 to the right but 2
  // to the left, so the answer is left. For (8, 1) the distances are 3 left and 3 up, a tie, and
  // the vertical wins.
  struct Case {
    int x, y;
    uint8_t direction;
  } cases[] = {{9, 4, C::Left},  {4, 4, C::Right}, {1, 0, C::Up},
               {3, 6, C::Down},  {1, 4, C::Down},  // its own cell
               {8, 2, C::Left},  {8, 1, C::Up}};   // across the seam; a tie is vertical
  for (const Case& c : cases) {
    e.FaceToward(c.x, c.y);
    EXPECT_EQ(e.Direction, c.direction) << c.x << "," << c.y;
  }
  PlaceHero(9, 4);
  // The hero in column 9 is nearer across the seam, on the left, so away from it is right.
  e.FaceAwayFromHero();
  EXPECT_EQ(e.Direction, C::Right);
  e.Direction = C::DownLeft;
  // Turns start from Facing, still right here, and not from the diagonal in Direction: right turns
  // to down.
  e.TurnRight();
  EXPECT_EQ(e.Direction, C::Down);
}

// Routes forced on an event standing at (3, 3) of the open map, with a wall right above it at
// (3, 2); frequency 8 waits nothing, speed 6 steps in two frames.
TEST_F(Characters, MoveRoutesEndOnTheirCellsAndFacings) {
  // As the rows show, commands 0 to 3 step up, right, down and left, 11 steps forward, 12, 14 and
  // 15 face up, down and left, 16 turns right, 18 turns around, and 24 and 25 enclose a jump. A
  // step takes two frames including the one that starts it. In "repeat returns" steps start on
  // frames 1, 3, 5, 7 and 9, the last one to the right, which leaves X at 4 and the index at 1.
  struct Case {
    const char* name;
    Route commands;
    bool repeat, skip;
    int frames;
    int x, y;
    uint8_t direction, facing;
    int32_t index;
    bool active;
  } cases[] = {
      {"two steps right", {{1}, {1}}, false, false, 10, 5, 3, C::Right, C::Right, 0, false},
      {"blocked without skip waits forever", {{0}, {0}}, false, false, 10, 3, 3, C::Up, C::Up, 0, true},
      {"blocked with skip goes on", {{0}, {0}, {1}}, false, true, 10, 4, 3, C::Right, C::Right, 0, false},
      {"repeat returns", {{1}, {3}}, true, false, 9, 4, 3, C::Right, C::Right, 1, true},
      {"move forward", {{14}, {11}, {11}}, false, false, 10, 3, 5, C::Down, C::Down, 0, false},
      // A route that ends on a command taking no time keeps its index past the end.
      {"forward into the wall with skip", {{12}, {11}, {15}}, false, true, 10, 3, 3, C::Left, C::Left, 3, false},
      {"turns in one frame", {{16}, {16}, {16}}, false, false, 1, 3, 3, C::Right, C::Right, 3, false},
      {"turn around then step", {{12}, {18}, {11}}, false, false, 10, 3, 4, C::Down, C::Down, 0, false},
      {"turn around into the wall", {{18}, {11}}, false, false, 10, 3, 3, C::Up, C::Up, 1, true},
      {"diagonal", {{5}}, false, false, 10, 4, 4, C::DownRight, C::Down, 0, false},
      {"jump two cells", {{24}, {1}, {1}, {25}}, false, false, 20, 5, 3, C::Right, C::Right, 0, false},
      // Down, then a turn from the facing (down) to the left: the landing is (2, 4), and the
      // character faces it by the vertical tie rule.
      {"jump turning on the way", {{24}, {2}, {16}, {11}, {25}}, false, false, 20, 2, 4, C::Down, C::Down, 0, false},
      {"jump into the wall retries", {{24}, {0}, {25}, {1}}, false, false, 10, 3, 3, C::Up, C::Up, 0, true},
      {"jump into the wall skipped", {{24}, {0}, {25}, {1}}, false, true, 10, 4, 3, C::Right, C::Right, 0, false},
      {"unfinished jump only turns", {{24}, {1}}, false, false, 10, 3, 3, C::Right, C::Down, 2, false},
      {"end jump alone is skipped", {{25}, {3}}, false, false, 10, 2, 3, C::Left, C::Left, 0, false},
  };
  for (const Case& c : cases) {
    Use(10, 8);
    Wall(3, 2);
    map.Events.Clear();
    TKesgEventItem& e = Event(1, 3, 3);
    e.MoveSpeed = 6;
    // Forcing the route again for a fresh event starts it at index 0, with frequency 8 so that no
    // waiting blurs the frame counts.
    e.SetForcedRoute(c.commands, 8, c.repeat, c.skip);
    Frames(c.frames);
    EXPECT_EQ(e.X, c.x) << c.name;
    EXPECT_EQ(e.Y, c.y) << c.name;
    EXPECT_EQ(e.Direction, c.direction) << c.name;
    EXPECT_EQ(e.Facing, c.facing) << c.name;
    EXPECT_EQ(e.ForcedRouteIndex, c.index) << c.name;
    EXPECT_EQ(e.ForcedRouteActive, c.active) << c.name;
  }
}

TEST_F(Characters, RouteCommandsThatTakeNoTimeRunOnePassPerFrame) {
  TKesgEventItem& e = Event(1, 3, 3);
  // None of these commands takes time, so a repeating route of them would spin forever within one
  // frame if it were not stopped after a pass. One pass turns through mode on and off and raises
  // the speed by one, from 3 to 4 in the first frame.
  e.SetForcedRoute({{36}, {37}, {28}}, 8, true, false);
  Frames(1);
  EXPECT_EQ(e.ForcedRouteIndex, 0);
  EXPECT_TRUE(e.ForcedRouteDone);
  EXPECT_FALSE(e.Through);
  EXPECT_EQ(e.MoveSpeed, 4);
  Frames(1);
  EXPECT_EQ(e.MoveSpeed, 5);
  Frames(5);
  EXPECT_EQ(e.MoveSpeed, 6) << "within 1-6";
}

TEST_F(Characters, RouteSettingsSwitchesGraphicsAndWaits) {
  TKesgEventItem& e = Event(1, 3, 3);
  int refreshes = 0;
  // Counts the calls, so that the single switch command is seen to cause exactly one refresh.
  map.OnSwitchesChanged = [&] { ++refreshes; };
  e.AnimationType = C::FixedStepAlways;
  e.SetForcedRoute({{26},
                    {27},
                    {40},
                    {40},
                    {41},
                    {38},
                    {31},
                    {TKesMoveRouteItem::SwitchOn, "", {4}},
                    {TKesMoveRouteItem::ChangeGraphic, "", {7}},
                    {36}},
                   8, false, false);
  Frames(1);
  // Command 26 sets the fix and 27 would lift it, but this animation type keeps it.
  EXPECT_TRUE(e.DirectionFix) << "fixed-direction animation keeps the fix";
  // Two commands 40 and one 41 leave a net change of one.
  EXPECT_EQ(e.Transparency, 1);
  EXPECT_TRUE(e.AnimationStopped);
  EXPECT_EQ(system.GetSwitch(4), 1);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(e.SpriteIndex, 7);
  EXPECT_TRUE(e.Through);
  EXPECT_TRUE(e.RouteThrough);
  EXPECT_FALSE(e.ForcedRouteActive) << "ended without repeat";
  EXPECT_EQ(e.MoveFrequency, 2) << "the saved frequency is back";
  // 128 is the wait of the restored frequency 2, not of the forced 8.
  EXPECT_EQ(e.MoveWait, 128);

  // A wait at frequency 3 (64 frames) costs 64 div 2 + 20 idle frames.
  TKesgEventItem& w = Event(2, 6, 6);
  w.SetForcedRoute({{23}, {1}}, 3, false, false);
  // The wait is 64 / 2 + 20 = 52 frames, and the frame that runs the command is the first of them.
  // Another 51 pass with the event in place, and the step comes on frame 53.
  Frames(1);
  EXPECT_EQ(w.ForcedRouteIndex, 1);
  Frames(51);
  EXPECT_EQ(w.X, 6);
  Frames(1);
  EXPECT_EQ(w.X, 7);

  // A refresh that gives the event a fresh route index stops the route for this frame.
  TKesgEventItem& r = Event(3, 6, 2);
  // The hook sets the index back to 0 in the middle of the route, as a page change would.
  // RunMoveRoute has to notice this and stop: the switch is off, but the step after it has not run
  // and the index is not moved on from 0.
  int32_t ownIndex = 0;
  TKesMoveRoute own;
  own.Commands = {{TKesMoveRouteItem::SwitchOff, "", {4}}, {1}};
  map.OnSwitchesChanged = [&] { ownIndex = 0; };
  r.RunMoveRoute(own, ownIndex, false);
  EXPECT_EQ(system.GetSwitch(4), 0);
  EXPECT_EQ(ownIndex, 0);
  EXPECT_EQ(r.X, 6);
}

TEST_F(Characters, AForcedRouteReportsItsEndAndRestoresTheFrequency) {
  TKesgEventItem& e = Event(1, 3, 3);
  e.MoveFrequency = 5;
  e.MoveSpeed = 6;
  e.SetForcedRoute({{1}}, 8, true, false);
  // Forcing a route drops any remaining wait, so its first step starts on the next frame.
  EXPECT_EQ(e.MoveWait, 0);
  Frames(1);
  EXPECT_FALSE(e.ForcedRouteDone);
  Frames(1);
  // The flag is set when the first pass ends, although the route repeats and stays active.
  EXPECT_TRUE(e.ForcedRouteDone) << "a script waiting for it may go on";
  EXPECT_TRUE(e.ForcedRouteActive) << "repeating";
  Frames(4);
  // Steps start on frames 1, 3 and 5, so six frames move the event three cells, from 3 to 6.
  EXPECT_EQ(e.X, 6);

  // A new forced route over a running one keeps the frequency saved first.
  e.SetForcedRoute({{3}}, 7, false, false);
  Frames(2);
  EXPECT_EQ(e.X, 5);
  EXPECT_FALSE(e.ForcedRouteActive);
  // The frequency saved is the event's own 5. Saving again over the running route would have
  // brought back the forced 8.
  EXPECT_EQ(e.MoveFrequency, 5);
  EXPECT_EQ(e.MoveWait, 16);

  // This ends at once even with repeat on, and the forced frequency 1 does not stay behind.
  e.SetForcedRoute(Route{}, 1, true, false);
  EXPECT_FALSE(e.ForcedRouteActive) << "an empty route ends at once";
  EXPECT_EQ(e.MoveFrequency, 5);
}

TEST_F(Characters, WalkingAnimationFrames) {
  // Speed 4: the frame changes every 6 frames while moving and every 8 while standing.
  TKesgEventItem& e = Event(1, 0, 3);
  e.MoveSpeed = 4;
  // Two steps of 8 frames each make 16 moving frames. The picture changes on frames 6 and 12; the
  // next change would fall on 18, after the walk is over.
  e.SetForcedRoute({{1}, {1}}, 8, false, false);
  std::vector<int32_t> seen;
  for (int i = 0; i < 24; ++i) {
    Frames(1);
    seen.push_back(e.AnimFrame);
  }
  const std::vector<int32_t> expected = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3,
                                         3, 3, 3, 3, 3, 3, 3, 3};
  EXPECT_EQ(seen, expected) << "walks 1, 2, 3 and then stands on the odd frame";

  // Standing on an even frame, it steps to the standing pose after the standing period.
  e.AnimFrame = 2;
  // The counter is cleared so that the full standing period of 8 frames runs: nothing changes for
  // 7, and the eighth brings the odd frame.
  e.AnimCounter = 0;
  Frames(7);
  EXPECT_EQ(e.AnimFrame, 2);
  Frames(1);
  EXPECT_EQ(e.AnimFrame, 3);

  // Thirty frames are three periods of 10, taking the picture from 1 through 2 and 3 back to 0.
  // Spinning turns the facing instead and leaves the picture alone: 36 frames are three periods of
  // 12, from down through left and up to right.
  struct Case {
    uint8_t type;
    bool stopped;
    int frames;
    int32_t frame;
    uint8_t facing;
  } cases[] = {
      {C::StepAlways, false, 10, 2, C::Down},   // speed 3 standing period 10
      {C::StepAlways, false, 30, 0, C::Down},
      {C::StepAlways, true, 30, 1, C::Down},
      {C::FixedGraphic, false, 100, 1, C::Down},
      {C::Spin, false, 12, 1, C::Left},         // speed 3 spin period 12
      {C::Spin, false, 36, 1, C::Right},
  };
  for (const Case& c : cases) {
    map.Events.Clear();
    TKesgEventItem& s = Event(1, 5, 5);
    s.AnimationType = c.type;
    s.AnimationStopped = c.stopped;
    Frames(c.frames);
    EXPECT_EQ(s.AnimFrame, c.frame) << int(c.type) << " after " << c.frames;
    EXPECT_EQ(s.Facing, c.facing) << int(c.type) << " after " << c.frames;
  }
}

TEST_F(Characters, AFlashFadesLinearlyToNothing) {
  TKesgEventItem& e = Event(1, 5, 5);
  e.SetFlash(31, 0, 0, 31, 30);
  Frames(1);
  // Each frame takes off 31 / 30, so after 29 frames about 1.03 is left.
  EXPECT_NEAR(e.FlashLevel, 31 - 31.0 / 30, 1e-9);
  Frames(28);
  EXPECT_GT(e.FlashLevel, 0.5);
  Frames(1);
  // An exact comparison: the last frame must set the level to zero, with no rounding remainder.
  EXPECT_EQ(e.FlashLevel, 0.0);
  EXPECT_EQ(e.FlashFrames, 0);
}

TEST_F(Characters, IdleTimeWaitsWhileTheCharactersScriptRuns) {
  TKesgEventItem& e = Event(1, 5, 5);
  Frames(3);
  EXPECT_EQ(e.IdleTime, 3);
  // Set on the event itself, this holds its idle time at 3 without any interpreter hook.
  e.ScriptRunning = true;
  Frames(3);
  EXPECT_EQ(e.IdleTime, 3);
  e.ScriptRunning = false;
  bool running = true;
  // The hook refers to a local variable, so it must not be called once the test body has returned.
  Kes().interpreterRunning = [&] { return running; };
  Frames(2);
  EXPECT_EQ(e.IdleTime, 3) << "the main interpreter holds characters";
  // The interpreter still counts as running here; the option alone lets the two frames count, from
  // 3 to 5.
  system.MoveDuringEvents = 1;
  Frames(2);
  EXPECT_EQ(e.IdleTime, 5) << "unless the message option lets them move";
}

}  // namespace
