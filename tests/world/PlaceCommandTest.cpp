/*
 * Runs event script commands that place the party, vehicles and events, read cells and pan the
 * view, and checks the state they leave behind. A test fills a page's script through Event, calls
 * Enter to write the game to disk and put the hero on the town map, then steps the field scene
 * with Frames. The results are read back from script variables and from the live objects
 * registered in Kes(). Scripts have to be complete before Enter, because the field runs the map
 * loaded from disk and not the builder's copy.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

#include "data/DataError.h"
#include "data/GameBuilder.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CommonEvent.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "game/KesRuntime.h"
#include "gfx/CobaltDraw.h"
#include "input/MultiInput.h"
#include "support/InputFrame.h"
#include "support/TestHost.h"
#include "world/LGD_CommonEvent.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"
#include "world/LS_Field.h"

namespace fs = std::filesystem;
using S = TScriptBuilder;
using C = TKesgCharacter;

namespace {

// Lower tiles by their terrain: grass 1, mud 2, sand 3.
constexpr int32_t kGrass = 5000;
constexpr int32_t kSand = 5001;
constexpr int32_t kMud = 5002;
constexpr int32_t kNothing = 10000;

// Two maps on disk, loaded the way the game loads them, and the field scene that runs them frame
// by frame. The screen stays black, so teleports move the party without transitions.
struct Places : ::testing::Test {
  // Declared first, so it is built before and destroyed after the objects whose addresses SetUp
  // stores in Kes().
  TKesRuntimeScope runtime;
  // The process id keeps test processes running side by side out of each other's folder.
  fs::path folder = fs::temp_directory_path() / ("places-" + std::to_string(::getpid()));
  TGameBuilder game;
  // These references are initialized by calls on game, so game must stay declared above them.
  TKesMap& town = game.AddMap(1, "Town", 40, 30);
  TKesMap& cave = game.AddMap(2, "Cave", 40, 30);
  TKesMap file;
  TKesgMap map;
  TestHost host;
  TMultiInput input{host};
  TCobaltDraw draw{host};
  TKesgSystem system;
  TKesgParty hero;
  TKesgShip boat{TKesgShip::Boat}, ship{TKesgShip::Ship}, airship{TKesgShip::Airship};
  TKesgCommonEvent common;
  TKesgScripter interpreter;
  TKesFieldScene field;

  void SetUp() override {
    // The folder path has no trailing separator, so one is added for file names to be appended.
    kes::Startup().programFolder = folder.string() + "/";
    TKesDatabase& db = game.Database();
    TKesChipSetItem& tiles = db.Tilesets.GetOrCreate(1);
    tiles.Reset();
    // Terrain is indexed by FlagIndex of the tile number, not by the tile number itself.
    tiles.Terrain[TKesChipSetItem::FlagIndex(kGrass)] = 1;
    tiles.Terrain[TKesChipSetItem::FlagIndex(kMud)] = 2;
    tiles.Terrain[TKesChipSetItem::FlagIndex(kSand)] = 3;
    for (int id : {1, 2, 3}) db.Terrain.GetOrCreate(id).Reset();
    for (TKesMap* m : {&town, &cave})
      for (int y = 0; y < m->Height; ++y)
        for (int x = 0; x < m->Width; ++x) {
          m->Lower.SetTile(x, y, kGrass);
          m->Upper.SetTile(x, y, kNothing);
        }
    // The one cell that isn't grass; the terrain test reads it after a tile substitution.
    town.Lower.SetTile(9, 9, kMud);

    draw.Initialize();
    draw.Board().SetBrightness(0);
    field.Prepared = true;
    Kes().database = &db;
    Kes().mapTree = &game.Tree();
    Kes().map = &file;
    Kes().gameMap = &map;
    Kes().input = &input;
    Kes().draw = &draw;
    Kes().system = &system;
    Kes().hero = &hero;
    // Scripts number the vehicles in this same order: 0 is the boat, 1 the ship, 2 the airship.
    Kes().vehicles = {&boat, &ship, &airship};
    Kes().commonEvents = &common;
    Kes().interpreter = &interpreter;
    Kes().interpreterRunning = [this] { return interpreter.IsRunning(); };
    Kes().scenes[sceneField] = &field;
  }
  void TearDown() override { fs::remove_all(folder); }

  // An event of `m` at (x, y) whose one page has `trigger`; the test writes its script.
  TKesEventScriptList& Event(TKesMap& m, int x, int y, int trigger) {
    // Events are numbered from 1 in the order they are added to a map, and the tests address them
    // by those numbers.
    TKesEventPageItem& page = game.AddEvent(m, x, y).Pages[0];
    page.Trigger = static_cast<uint8_t>(trigger);
    return page.Script;
  }
  // Writes the game and puts the hero on the town map, set up afresh.
  void Enter(int x = 5, int y = 5) {
    game.WriteTo(folder);
    common.Reset();
    // With the map id cleared, going to map 1 counts as a change of map even when an earlier loop
    // pass left the hero there, so the rewritten map is loaded.
    hero.MapId = 0;
    hero.SetPosition(1, x, y);
  }
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      // No buttons are held, so whatever moves was moved by a script.
      InputFrame(host, input, {});
      field.Update();
    }
  }
  int32_t Var(int id) const { return system.GetVariable(id); }
  // Map events carry map id 0, so their expected cells start with 0 where the hero's and vehicles'
  // start with 1.
  std::tuple<int, int, int> Cell(const C& c) const { return {c.MapId, c.X, c.Y}; }
};

TEST_F(Places, TheMainInterpreterTeleportsBeforeItsNextLineAndLeavesTheOldMapsEventBehind) {
  struct Case {
    int32_t map;
    // True when the destination is the town itself: the starter is then still on the current map
    // and its erase line takes effect.
    bool eraseHitsItself;
  } cases[] = {{2, false}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    // Clearing restarts the numbering, so the starter is event 1 again on the second pass.
    town.Events.Clear(), cave.Events.Clear();
    // Variable 4 shows that the script reached its last line; a 1 left from the pass before would
    // hide a script that stopped early.
    system.SetVariable(4, 0);
    // Event 1 of each map: the starter in the town, an idle one in the cave.
    S(Event(town, 1, 1, 3)).Line(10810, {}, {c.map, 4, 6, 4}).Line(10820, {}, {1, 2, 3}).EraseEvent().Variable(4, S::Set, 1);
    Event(cave, 2, 2, 0);
    Enter();
    Frames();
    EXPECT_EQ(std::make_tuple(Var(1), Var(2), Var(3)), std::make_tuple(c.map, 4, 6)) << "the next line saw the new cell";
    EXPECT_EQ(hero.Direction, C::Left);
    EXPECT_EQ(Var(4), 1) << "the script went on";
    ASSERT_EQ(map.Events.Count(), 1u);
    // The erase line of a script that left its map must not erase the new map's event of that id.
    EXPECT_EQ(map.Events.ItemAt(0).Active, !c.eraseHitsItself);
  }
}

TEST_F(Places, AParallelScriptsTeleportWaitsForTheEndOfTheFieldFrame) {
  // A parallel script starts over when it ends, so variable 4 lets the teleport through once. The
  // position is read right after the teleport line, which tells an immediate move, giving (7, 8),
  // from a postponed one, giving (5, 5).
  const auto script = [](TKesEventScriptList& list) {
    S(list).IfVariable(4, S::Equal, 0).Variable(4, S::Set, 1).Line(10810, {}, {1, 7, 8, 1}).Line(10820, {}, {1, 2, 3}).EndIf();
  };
  for (bool commonEvent : {false, true}) {
    SCOPED_TRACE(commonEvent ? "common event" : "map event");
    town.Events.Clear();
    system.SetVariable(4, 0);
    TKesCommonEventItem& parallel = game.Database().CommonEvents.GetOrCreate(1);
    // On the map event pass the common event is call-only, so just one of the two scripts can run.
    parallel.Trigger = commonEvent ? TKesCommonEventItem::Parallel : TKesCommonEventItem::CallOnly;
    script(commonEvent ? parallel.Script : Event(town, 1, 1, 4));
    Enter(5, 5);
    Frames();
    EXPECT_EQ(std::make_tuple(Var(2), Var(3)), std::make_tuple(5, 5)) << "the script ran on at the old cell";
    EXPECT_EQ(Cell(hero), std::make_tuple(1, 7, 8)) << "moved at the end of the frame";
    EXPECT_EQ(hero.Direction, C::Up);
    EXPECT_FALSE(field.TeleportRequested);
  }
}

TEST_F(Places, APositionMemorizedOnOneMapIsReturnedToFromAnother) {
  // Back in the town the event starts again; variable 5 keeps it from going round.
  S(Event(town, 1, 1, 3))
      .IfVariable(5, S::Equal, 0)
      .Variable(5, S::Set, 1)
      .Line(10820, {}, {11, 12, 13})
      .Line(10810, {}, {2, 20, 21, 0})
      .Line(10830, {}, {11, 12, 13, 2})
      .Line(10820, {}, {1, 2, 3})
      .EndIf();
  Enter(6, 7);
  // The return line asks for direction 2, right, so starting out facing down shows that the turn
  // came from the script.
  hero.Direction = C::Down;
  Frames();
  EXPECT_EQ(std::make_tuple(Var(1), Var(2), Var(3)), std::make_tuple(1, 6, 7));
  EXPECT_EQ(Cell(hero), std::make_tuple(1, 6, 7));
  EXPECT_EQ(hero.Direction, C::Right);
}

// The arguments are vehicle, by-variables flag, map, x, y and an optional direction.
TEST_F(Places, SetVehiclePositionMovesTheVehicleOrTheHeroRidingIt) {
  S(Event(town, 1, 1, 3))
      .Line(10850, {}, {1, 0, 1, 3, 4, 4})       // the ship to (3, 4) facing left
      .Line(10850, {}, {0, 1, 21, 22, 23})       // the boat to the cell in variables 21-23
      .Line(10850, {}, {3, 0, 1, 9, 9, 1})       // no such vehicle
      .Line(10850, {}, {2, 0, 1, 12, 13, 7})     // the airship; 7 leaves its direction
      .EraseEvent();
  system.SetVariable(21, 1), system.SetVariable(22, 10), system.SetVariable(23, 11);
  Enter();
  // The boat starts one cell below the hero, so both ending on (10, 11) shows that they were
  // placed together.
  boat.SetPosition(1, 5, 6);
  hero.VehicleKind = TKesgShip::Boat;
  hero.InVehicle = true;
  const uint8_t airshipDirection = airship.Direction;
  Frames();
  EXPECT_EQ(Cell(ship), std::make_tuple(1, 3, 4));
  EXPECT_EQ(ship.Direction, C::Left);
  EXPECT_EQ(ship.Facing, C::Left) << "the facing follows";
  EXPECT_EQ(Cell(hero), std::make_tuple(1, 10, 11)) << "the boat's rider was placed";
  EXPECT_EQ(Cell(boat), std::make_tuple(1, 10, 11)) << "and the boat came along";
  EXPECT_EQ(Cell(airship), std::make_tuple(1, 12, 13));
  EXPECT_EQ(airship.Direction, airshipDirection);
}

TEST_F(Places, TheHeroBoardsTheBoatAhead) {
  S(Event(town, 1, 1, 3)).Line(10840).EraseEvent();
  Enter(8, 9);
  // Facing right from (8, 9), the cell ahead is (9, 9), where the boat is put.
  hero.Direction = hero.Facing = C::Right;
  boat.SetPosition(1, 9, 9);
  Frames();
  EXPECT_TRUE(hero.Boarding);
  EXPECT_EQ(hero.VehicleKind, TKesgShip::Boat);
}

TEST_F(Places, EventsArePlacedByConstantsOrVariablesAndSwapped) {
  // Event 1 runs the script; events 2 and 3 are moved about.
  S(Event(town, 1, 1, 3))
      .Line(10860, {}, {2, 0, 10, 11, 4})      // event 2 to (10, 11) facing left
      .Line(10860, {}, {3, 1, 21, 22, 1})      // event 3 to the cell in variables 21, 22
      .Line(10870, {}, {10005, 2})             // this event and event 2 change places
      .Line(10860, {}, {10005, 0, 30, 1})      // then this one moves on, keeping its direction
      .EraseEvent();
  Event(town, 2, 2, 0);
  Event(town, 3, 3, 0);
  system.SetVariable(21, 14), system.SetVariable(22, 15);
  Enter();
  // Looked up after Enter, which loads the map and its events anew.
  TKesgEventItem &self = map.Events.ItemById(1), &two = map.Events.ItemById(2), &three = map.Events.ItemById(3);
  // The script's last argument for event 3 is 1, up; still facing right afterwards shows that it
  // was ignored.
  three.Direction = three.Facing = C::Right;
  Frames();
  // Event 2 goes from (2, 2) to (10, 11), then trades cells with event 1 at (1, 1). Event 1 thus
  // stands on (10, 11) until the last placement takes it to (30, 1).
  EXPECT_EQ(Cell(two), std::make_tuple(0, 1, 1)) << "swapped into the script's event's cell";
  EXPECT_EQ(two.Direction, C::Left);
  EXPECT_EQ(two.Facing, C::Left);
  EXPECT_EQ(Cell(three), std::make_tuple(0, 14, 15));
  EXPECT_EQ(std::make_tuple(three.Direction, three.Facing), std::make_tuple(C::Right, C::Right))
      << "placing by variables never turns";
  EXPECT_EQ(Cell(self), std::make_tuple(0, 30, 1));
}

TEST_F(Places, PlacingAnEventTheMapLacksRaises) {
  // Event 1 is the only one on the map. The first line places the missing event 9; the second
  // swaps an existing event with it, so the second operand is looked up too.
  const TKesOwnedScriptLine lines[] = {{10860, 0, {}, {9, 0, 3, 3}}, {10870, 0, {}, {1, 9}}};
  for (const TKesOwnedScriptLine& line : lines) {
    SCOPED_TRACE(line.Code);
    town.Events.Clear();
    Event(town, 1, 1, 3).Insert(0, line);
    Enter();
    try {
      Frames();
      FAIL() << "no error";
    } catch (const EKesMissingData& e) {
      EXPECT_STREQ(e.what(), "Event script referenced an event that does not exist.");
    }
    // The exception left the script unfinished, so the interpreter is cleared before the next
    // pass.
    interpreter.Reset();
  }
}

TEST_F(Places, TerrainAndEventIdOfACell) {
  struct Case {
    int32_t code, byVariables, x, y, expected;
  } cases[] = {
      {10910, 0, 3, 3, 1},    // grass
      {10910, 0, 9, 9, 3},    // mud that shows as sand
      {10910, 1, 21, 22, 3},  // the same cell by variables
      {10920, 0, 2, 2, 2},
      {10920, 1, 23, 24, 2},
      {10920, 0, 9, 9, 0},    // no event there
  };
  S script(Event(town, 1, 1, 3));
  // Substitutes lower tiles by their offset from the first one: 2, mud, becomes 1, sand. It runs
  // ahead of the queries, so (9, 9) gives terrain 3 instead of 2.
  script.Line(11750, {}, {0, kMud - kGrass, kSand - kGrass});
  for (size_t i = 0; i < std::size(cases); ++i)
    script.Line(cases[i].code, {}, {cases[i].byVariables, cases[i].x, cases[i].y, static_cast<int32_t>(30 + i)});
  script.EraseEvent();
  Event(town, 2, 2, 0);
  // Variables 21 and 22 hold the cell (9, 9), 23 and 24 the cell (2, 2) of event 2. Results go to
  // 30 and up, clear of these inputs.
  system.SetVariable(21, 9), system.SetVariable(22, 9), system.SetVariable(23, 2), system.SetVariable(24, 2);
  Enter();
  Frames();
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Var(static_cast<int>(30 + i)), cases[i].expected) << i;
}

TEST_F(Places, TheViewPansAwayWaitsForThePanAndComesBack) {
  S(Event(town, 1, 1, 3))
      .Line(11060, {}, {2, 1, 5, 4, 1})  // five cells right at speed 4, waiting
      .Variable(1, S::Set, 1)
      .Line(11060, {}, {3, 0, 0, 6, 0})  // back at speed 6, not waiting
      .Variable(2, S::Set, 1)
      .Line(11060, {}, {0})
      .EraseEvent();
  Enter(20, 15);
  Frames();
  // The target is set in full on the first frame while the view is still on its way. One cell is
  // 256 units, so five cells right lower the offset by 1280.
  EXPECT_EQ(hero.TargetOffsetX, TKesgParty::kHomeOffsetX - 5 * 256);
  // The frame already run counts towards the pan, so panFrames - 1 more complete it; the script
  // resumes on the frame after that.
  const int32_t panFrames = 5 * 256 / TKesgParty::PanSpeedOf(4);
  Frames(panFrames - 1);
  EXPECT_EQ(Var(1), 0) << "still panning";
  Frames();
  EXPECT_EQ(Var(1), 1);
  // The return was ordered in this same frame, so its target is already home while the view still
  // stands where the first pan ended.
  EXPECT_EQ(hero.ScreenOffsetX, TKesgParty::kHomeOffsetX - 5 * 256) << "the pan is over when the script goes on";
  EXPECT_EQ(Var(2), 1) << "the return does not wait";
  EXPECT_EQ(hero.TargetOffsetX, TKesgParty::kHomeOffsetX);
  // The last pan line, with the single argument 0, stops the camera from following the hero.
  EXPECT_FALSE(hero.CameraFollow);
}

}  // namespace
