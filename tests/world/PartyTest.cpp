/*
 * Moves the hero and the vehicles through a small world one simulated frame at a time and checks
 * walking, camera, event starts, boarding, step effects, encounters and map changes. The fixture
 * builds maps and database in memory, points the runtime at them and only then creates the system,
 * the hero and the vehicles. Maps reach the game through files: a test edits them first, then
 * Enter or WriteTo saves them and SetPosition loads one. The database and map tree are used
 * directly, so changes to them act at once. Frame feeds the held keys in and then updates the
 * characters.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <tuple>

#include "data/GameBuilder.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "input/MultiInput.h"
#include "support/InputFrame.h"
#include "support/TestHost.h"
#include "world/LGD_CommonEvent.h"
#include "world/LGD_Map.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "world/LGD_Party.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"

namespace fs = std::filesystem;
using platform::HostKey;

namespace {

using C = TKesgCharacter;

// Lower tiles: grass (terrain 1), a wall, and water (terrain 2, where boats and ships float and
// the airship cannot land). Upper tiles: nothing, a roof the hero walks under, a shop counter.
constexpr int32_t kGrass = 5000;
constexpr int32_t kWall = 5001;
constexpr int32_t kWater = 0;
constexpr int32_t kNothing = 10000;
constexpr int32_t kRoof = 10001;
constexpr int32_t kCounter = 10002;

// A small world on disk, loaded the way the game loads it: map 1 (12 × 10 of grass) and map 2
// under it, the hero and the three vehicles, and the input of a headless host.
// Heroes 1 to `members` as the party, and the screen, installed in the runtime for a walk.
struct PartyOnTheMap {
  TKesgPlayer heroes;
  TKesgPartyInfo party;
  TKesgScreen screen;
  // The actors must already be in the database, so tests add their records before building this.
  // The runtime keeps plain pointers to the fields, so the object has to live as long as the walk.
  explicit PartyOnTheMap(int32_t members) {
    Kes().player = &heroes;
    Kes().partyInfo = &party;
    Kes().screen = &screen;
    heroes.Reset();
    for (int32_t id = 1; id <= members; ++id) party.AddMember(id);
  }
};

struct Field : ::testing::Test {
  TKesRuntimeScope runtime;
  fs::path folder = fs::temp_directory_path() / ("party-" + std::to_string(::getpid()));
  TGameBuilder game;
  TKesMap& town = game.AddMap(1, "Town", 12, 10);
  // The last argument makes map 1 its parent, which is where the cave looks for settings it does
  // not decide itself.
  TKesMap& cave = game.AddMap(2, "Cave", 12, 10, 1);
  // The map as loaded from disk. It is separate from `town` and `cave`, so editing those after
  // loading does not change what the hero walks on.
  TKesMap file;
  TKesgMap map;
  TestHost host;
  TMultiInput input{host};
  // Created in SetUp, not together with the fixture, because the runtime must first point at the
  // database and the map tree.
  std::unique_ptr<TKesgSystem> system;
  std::unique_ptr<TKesgParty> hero;
  std::unique_ptr<TKesgShip> boat, ship, airship;

  void SetUp() override {
    kes::Startup().programFolder = folder.string() + "/";
    TKesDatabase& db = game.Database();
    TKesChipSetItem& tiles = db.Tilesets.GetOrCreate(1);
    tiles.Reset();
    // With flag 0 the tile lets nobody walk onto it, the same as water below, but the wall keeps
    // the grass terrain.
    tiles.LowerFlags[TKesChipSetItem::FlagIndex(kWall)] = 0;
    tiles.Terrain[TKesChipSetItem::FlagIndex(kWater)] = 2;
    tiles.LowerFlags[TKesChipSetItem::FlagIndex(kWater)] = 0;
    tiles.UpperFlags[TKesChipSetItem::FlagIndex(kRoof)] = 15 | TKesgMap::AboveCharacters;
    tiles.UpperFlags[TKesChipSetItem::FlagIndex(kCounter)] = 15 | 64;
    TKesGroundItem& grass = db.Terrain.GetOrCreate(1);
    grass.Reset();
    TKesGroundItem& water = db.Terrain.GetOrCreate(2);
    water.Reset();
    // Boats and ships may cross this terrain; the ban on landing is what sends the airship back up
    // in its test.
    water.BoatPass = water.ShipPass = true;
    water.AirshipLand = false;
    // The names serve as markers: tests compare CurrentMusic.Name to see which piece was started
    // last.
    db.System.Music[TKesSystem::TitleMusic].Name = "Theme";
    db.System.Music[TKesSystem::Vehicle1Music].Name = "Sail";
    db.System.Music[TKesSystem::Vehicle3Music].Name = "Soar";
    for (TKesMap* m : {&town, &cave}) Fill(*m, kGrass);

    Kes().database = &db;
    Kes().mapTree = &game.Tree();
    Kes().map = &file;
    Kes().gameMap = &map;
    Kes().input = &input;
    system = std::make_unique<TKesgSystem>();
    Kes().system = system.get();
    hero = std::make_unique<TKesgParty>();
    boat = std::make_unique<TKesgShip>(TKesgShip::Boat);
    ship = std::make_unique<TKesgShip>(TKesgShip::Ship);
    airship = std::make_unique<TKesgShip>(TKesgShip::Airship);
    Kes().hero = hero.get();
    // The order is that of the vehicle kinds: boat, ship, airship.
    Kes().vehicles = {boat.get(), ship.get(), airship.get()};
    // A fixed seed gives each test the same random numbers on every run.
    kes::SeedRandom(7);
  }
  void TearDown() override { fs::remove_all(folder); }

  static void Fill(TKesMap& m, int32_t lower) {
    for (int y = 0; y < m.Height; ++y)
      for (int x = 0; x < m.Width; ++x) {
        m.Lower.SetTile(x, y, lower);
        m.Upper.SetTile(x, y, kNothing);
      }
  }
  // An event on the town map whose one page has `trigger`, on `layer`, with something to say.
  TKesEventPageItem& Event(int x, int y, int trigger, int layer = C::SameAsHero) {
    TKesEventPageItem& page = game.AddEvent(town, x, y).Pages[0];
    // The numbers used in these tests: 0 starts by the decision key, 1 when the hero touches the
    // event, 2 when the event touches the hero, 3 by itself.
    page.Trigger = static_cast<uint8_t>(trigger);
    page.Layer = static_cast<uint8_t>(layer);
    // The message matters even where nobody reads it: an event with an empty script is not treated
    // as due to start.
    TScriptBuilder(page.Script).Message("Hello.");
    return page;
  }
  // Writes the game and puts the hero on the town map.
  void Enter(int x, int y, int direction = C::Down) {
    // Writing comes before SetPosition, which loads the map from that folder. Tiles and events
    // must therefore be set before Enter is called.
    game.WriteTo(folder);
    hero->SetPosition(1, x, y);
    hero->Direction = hero->Facing = static_cast<uint8_t>(direction);
  }
  void Vehicle(TKesgShip& vehicle, int x, int y) { vehicle.SetPosition(1, x, y); }

  // One field frame with these keys held (a key newly held also counts as pressed).
  void Frame(std::initializer_list<HostKey> keys = {}) {
    // The keys go in first, so the characters react to them within the same frame. An empty list
    // releases everything.
    InputFrame(host, input, keys);
    map.UpdateCharacters();
  }
  void Frames(int n, std::initializer_list<HostKey> keys = {}) {
    for (int i = 0; i < n; ++i) Frame(keys);
  }
  // Press and release a key, then let the hero finish whatever it started.
  void Tap(HostKey key) {
    Frame({key});
    // 20 frames without keys are enough to finish one step, 8 frames at speed 4, or to get into or
    // out of the boat.
    Frames(20);
  }
  void Place(int x, int y, int direction) {
    // Writes the position straight into the hero: no map is loaded and the view does not move. Use
    // it within the current map while the hero stands still.
    hero->X = x, hero->Y = y;
    hero->Direction = hero->Facing = static_cast<uint8_t>(direction);
  }
  // What the interpreter does with a started event once its script is over.
  void Serve() {
    // Without this, a start from an earlier check would still be flagged when the next one looks.
    for (size_t i = 0; i < map.Events.Count(); ++i) map.Events.ItemAt(i).StartRequested = false;
    for (size_t i = 0; i < map.Events.Count(); ++i) map.Events.ItemAt(i).ScriptRunning = false;
  }
  std::pair<int, int> Cell() const { return {hero->X, hero->Y}; }
  // The index follows the order in which the test added its events, and the object is the running
  // event on the loaded map, not the record in `town`.
  const TKesgEventItem& Live(size_t index) const { return map.Events.ItemAt(index); }
};

TEST_F(Field, TheHeroWalksWhereTilesAndCharactersLetIt) {
  town.Lower.SetTile(5, 2, kWall);
  town.Upper.SetTile(3, 5, kRoof);
  Event(2, 5, 0);                        // blocks: on the hero's layer
  Event(2, 6, 0, C::BelowCharacters);    // does not block
  Enter(2, 2);

  // 60 frames would be enough for seven cells, so stopping after two can only come from the wall.
  Frames(60, {HostKey::Right});
  EXPECT_EQ(Cell(), std::make_pair(4, 2)) << "stopped by the wall at (5, 2)";
  EXPECT_EQ(hero->Facing, C::Right);

  Place(2, 2, C::Down);
  Frames(60, {HostKey::Down});
  EXPECT_EQ(Cell(), std::make_pair(2, 4)) << "stopped by the event on the hero's layer";

  Place(3, 4, C::Down);
  Frames(8, {HostKey::Down});  // one cell at speed 4
  // Frames without a key let a begun step end and keep the hero from starting another.
  Frames(4);
  EXPECT_EQ(Cell(), std::make_pair(3, 5)) << "under the roof";

  Place(2, 7, C::Up);
  Frames(8, {HostKey::Up});
  Frames(4);
  EXPECT_EQ(Cell(), std::make_pair(2, 6)) << "onto the event below characters";
}

TEST_F(Field, TheViewFollowsTheHeroUntilTheMapEdge) {
  // The town is smaller than the view of 20 × 15 cells, so a scrolling view needs a larger map.
  game.AddMap(3, "Field", 40, 30);
  Fill(game.Map(3), kGrass);
  game.WriteTo(folder);
  hero->SetPosition(3, 12, 10);
  // 2304 is 9 × 256, nine cells of 256 units: the hero is kept on column 9 of the view, so here it
  // begins at column 3.
  EXPECT_EQ(map.DisplayX, 12 * 256 - 2304);
  Frames(20, {HostKey::Right});  // 2.5 cells at speed 4 (8 frames a cell)
  const int walked = hero->X - 12;
  // Lets a step still under way finish, so that hero and view are both at rest when compared.
  Frames(40);
  EXPECT_EQ(map.DisplayX, hero->X * 256 - 2304) << "the hero stays on column 9 after " << walked << " cells";

  hero->SetPosition(3, 2, 10);
  // Centring on column 2 would put the view at (2 - 9) × 256 = -1792; it stops at 0.
  EXPECT_EQ(map.DisplayX, 0);
  Frames(8, {HostKey::Right});
  EXPECT_EQ(hero->X, 3);
  EXPECT_EQ(map.DisplayX, 0) << "left of column 9 the view stays at the edge";
}

TEST_F(Field, TheCameraPansAtTheChosenSpeedAndStopsAtTheEdge) {
  game.AddMap(3, "Field", 40, 30);
  Fill(game.Map(3), kGrass);
  game.WriteTo(folder);
  hero->SetPosition(3, 20, 15);
  const int32_t before = map.DisplayX;
  hero->ScrollView(C::Right, 5, 4);
  // The offset is where the hero stands within the view. Panning right by 5 cells moves him left
  // in it: 2304 - 5 × 256 = 1024.
  EXPECT_EQ(hero->TargetOffsetX, 1024);
  // 1280 units in 40 frames are 32 a frame at speed 4, which gives the 320 units after 10 frames
  // checked below.
  EXPECT_EQ(hero->PanFramesLeft(), 40);
  Frames(10);
  EXPECT_EQ(map.DisplayX, before + 320);
  EXPECT_EQ(hero->PanFramesLeft(), 30);
  Frames(30);
  EXPECT_EQ(hero->ScreenOffsetX, 1024);
  // Each step of speed doubles the pace: speed 6 moves 128 units a frame and covers the 1280 units
  // back in 10 frames.
  hero->ReturnView(6);
  Frames(10);
  EXPECT_EQ(hero->ScreenOffsetX, 2304);
  EXPECT_EQ(map.DisplayX, before);

  hero->ScrollView(C::Right, 20, 6);  // the map ends 20 − 9 = 11 cells right of the view
  Frames(40);
  EXPECT_EQ(map.DisplayX, 20 * 256) << "the view rests at the right edge";
  EXPECT_EQ(hero->TargetOffsetX, 2304 - 20 * 256) << "and the target stays";
  // Once the view is stuck at the edge the offset cannot reach its target, so frames remain even
  // after the 40 that 20 cells would take.
  EXPECT_GT(hero->PanFramesLeft(), 0);
}

TEST_F(Field, TheDecisionKeyStartsOnlyTheEventFacedAndReachesAcrossCounters) {
  // The comments number the events because Live takes that index.
  Event(5, 2, 0);                     // 0: a sign two cells right of the hero
  Event(8, 2, 0);                     // 1: a clerk behind the counter at (7, 2)
  Event(8, 4, 1);                     // 2: touch-started, behind the counter at (7, 4)
  town.Upper.SetTile(7, 2, kCounter);
  town.Upper.SetTile(7, 4, kCounter);
  Enter(3, 2, C::Right);

  Tap(HostKey::Z);
  EXPECT_FALSE(Live(0).StartRequested) << "two cells away";
  hero->X = 4;
  // Both tests of the sign from one cell away differ only in where the hero looks, so facing alone
  // decides.
  hero->Direction = hero->Facing = C::Up;
  Tap(HostKey::Z);
  EXPECT_FALSE(Live(0).StartRequested) << "beside it, looking away";
  hero->Direction = hero->Facing = C::Right;
  Tap(HostKey::Z);
  EXPECT_TRUE(Live(0).StartRequested);
  EXPECT_TRUE(Live(0).StartedByKey);
  EXPECT_EQ(Live(0).Facing, C::Left) << "it turns to the hero";
  Serve();

  // Facing right from column 6, the hero has the counter in front of him at column 7 and the clerk
  // behind it at column 8.
  hero->X = 6;
  Tap(HostKey::Z);
  EXPECT_TRUE(Live(1).StartRequested) << "across the counter";
  hero->Y = 4;
  Tap(HostKey::Z);
  EXPECT_FALSE(Live(2).StartRequested) << "touch never reaches across a counter";
}

TEST_F(Field, TouchStartsEventsTheHeroWalksIntoOrOnto) {
  Event(5, 2, 1);                           // 0: walked into
  Event(2, 5, 1, C::BelowCharacters);      // 1: walked onto
  TKesEventPageItem& guard = Event(8, 8, 2);  // 2: walks into the hero
  guard.MoveType = 2;                        // paces up and down
  guard.MoveFrequency = 8;
  guard.Direction = C::Up;
  Enter(4, 2, C::Right);

  // One frame is enough: the event starts when the step is refused, and the hero does not leave
  // his cell.
  Frame({HostKey::Right});
  EXPECT_TRUE(Live(0).StartRequested);
  EXPECT_FALSE(Live(0).StartedByKey);
  EXPECT_EQ(Cell(), std::make_pair(4, 2));
  Serve();

  Place(2, 4, C::Down);
  // 16 frames would carry him two cells. He stays on the first because the event that started
  // there holds him.
  Frames(16, {HostKey::Down});
  EXPECT_EQ(Cell(), std::make_pair(2, 5));
  EXPECT_TRUE(Live(1).StartRequested) << "started when the step ends on it";
  Serve();

  TKesgEventItem& pacer = map.Events.ItemAt(2);
  // The guard has been pacing since the map was entered, so he is put back to a known cell and
  // direction.
  pacer.X = 8, pacer.Y = 8;
  pacer.Direction = pacer.Facing = C::Up;
  // One cell lies between them: the guard steps to row 7 and then bumps into the hero on his next
  // move.
  Place(8, 6, C::Down);
  Frames(40);
  EXPECT_TRUE(Live(2).StartRequested) << "the pacer bumped into the hero";
}

TEST_F(Field, TheBoatIsBoardedAndLeftOnlyWhereTheShoreAllows) {
  // A lake from column 0 to 6, row 4 to the bottom edge; its upper layer lets boats pass.
  for (int x = 0; x <= 6; ++x)
    for (int y = 4; y < 10; ++y) {
      town.Lower.SetTile(x, y, kWater);
      town.Upper.SetTile(x, y, kRoof);
    }
  Enter(3, 3, C::Down);
  Vehicle(*boat, 3, 4);
  // Something has to be playing before boarding, so that leaving the boat can be seen to bring it
  // back.
  system->PlayMusic(system->GetMusic(TKesSystem::TitleMusic));

  Frames(20, {HostKey::Down});
  EXPECT_EQ(Cell(), std::make_pair(3, 3)) << "water stops a walker";
  // The boat lies on the cell the hero faces, so the key that would start an event there boards it
  // instead.
  Tap(HostKey::Z);
  EXPECT_EQ(Cell(), std::make_pair(3, 4));
  EXPECT_TRUE(hero->InVehicle);
  EXPECT_EQ(hero->VehicleKind, TKesgShip::Boat);
  // The step onto the boat is over after the frames of Tap; from here on, moving the hero moves
  // the boat.
  EXPECT_FALSE(hero->Boarding);
  EXPECT_EQ(system->CurrentMusic.Name, "Sail");

  Frames(100, {HostKey::Down});
  EXPECT_EQ(Cell(), std::make_pair(3, 9));
  EXPECT_EQ(std::make_pair(boat->X, boat->Y), Cell()) << "the boat carries the hero";
  // Row 9 is the last row and the hero faces down, so there is no cell to step onto.
  Tap(HostKey::Z);
  EXPECT_TRUE(hero->InVehicle) << "nowhere to step off below: the key does nothing";

  // The boat stops at column 6 with the hero facing the grass at column 7, which is where he can
  // get off.
  Frames(100, {HostKey::Right});
  EXPECT_EQ(Cell(), std::make_pair(6, 9)) << "the boat stays on the water";
  Tap(HostKey::Z);
  EXPECT_EQ(Cell(), std::make_pair(7, 9));
  EXPECT_FALSE(hero->InVehicle);
  EXPECT_EQ(hero->VehicleKind, 0);
  // Ashore the hero has his walking speed again.
  EXPECT_EQ(hero->MoveSpeed, 4);
  EXPECT_EQ(std::make_pair(boat->X, boat->Y), std::make_pair(6, 9));
  EXPECT_EQ(boat->Facing, C::Left);
  EXPECT_EQ(system->CurrentMusic.Name, "Theme");
}

TEST_F(Field, TheAirshipRisesAgainWhenItCannotLand) {
  for (int x = 6; x < 12; ++x) town.Lower.SetTile(x, 2, kWater);
  Enter(3, 2, C::Right);
  // The airship is placed under the hero: it is boarded from the cell he stands on, not from the
  // one he faces.
  Vehicle(*airship, 3, 2);
  Tap(HostKey::Z);
  EXPECT_EQ(hero->VehicleKind, TKesgShip::Airship);
  EXPECT_TRUE(hero->Flying && airship->Flying);
  EXPECT_EQ(system->CurrentMusic.Name, "Soar");
  // Together with the frames of Tap this exceeds the 32 of the take-off, so the airship can move
  // afterwards.
  Frames(20);
  EXPECT_EQ(airship->Rising, 0) << "32 frames of take-off";
  EXPECT_EQ(hero->MoveSpeed, 5);

  Frames(12, {HostKey::Right});  // 3 cells at speed 5 (4 frames a cell), over the water
  Frames(4);
  ASSERT_EQ(Cell(), std::make_pair(6, 2));
  Frame({HostKey::Z});
  // The height of 256 runs out in 32 frames, 8 units a frame. The ground is judged when it reaches
  // 0, not when the key is pressed.
  EXPECT_EQ(airship->Descending, 256);
  Frames(32);
  EXPECT_EQ(airship->Descending, 0);
  EXPECT_EQ(airship->Rising, 256) << "water: up again";
  EXPECT_TRUE(hero->Flying);

  // The renewed climb takes 32 frames and has to be over before the airship is steered back over
  // grass.
  Frames(40);
  // Two cells at 4 frames each, from column 6 to column 4, where the ground is grass.
  Frames(8, {HostKey::Left});
  Frames(4);
  ASSERT_EQ(Cell(), std::make_pair(4, 2));
  Frame({HostKey::Z});
  Frames(32);
  EXPECT_FALSE(hero->Flying);
  EXPECT_EQ(hero->VehicleKind, 0);
  EXPECT_EQ(hero->Facing, C::Down);
  EXPECT_EQ(hero->MoveSpeed, 4);
  EXPECT_EQ(std::make_pair(airship->X, airship->Y), Cell());
}

TEST_F(Field, HeroAndVehiclesAreRecordsWithTheirResetValues) {
  // Reset reads the vehicle's place from here; map 2 at (5, 6) differs from anything set elsewhere
  // in this test.
  game.Tree().Start.Set(TKesMapStartPosition::Vehicle3, 2, 5, 6);
  game.Database().System.VehicleGraphic[2] = "Airship";
  // The values written here all differ from the reset values, so a field lost while saving or
  // loading shows up in the copy.
  hero->VehicleKind = TKesgShip::Ship;
  hero->ScreenOffsetX = 1024;
  hero->EncounterCounter = 350;
  hero->CameraFollow = false;
  TKesgParty heroCopy;
  heroCopy.FromBytes(hero->ToBytes());
  EXPECT_EQ(heroCopy.VehicleKind, TKesgShip::Ship);
  EXPECT_EQ(heroCopy.ScreenOffsetX, 1024);
  EXPECT_EQ(heroCopy.EncounterCounter, 350);
  EXPECT_FALSE(heroCopy.CameraFollow);
  heroCopy.Reset();
  EXPECT_EQ(heroCopy.MoveSpeed, 4);
  EXPECT_EQ(heroCopy.SavedSpeed, 4);
  // 1792 is 7 × 256: the hero rests on row 7 of the view, as 2304 puts him on column 9.
  EXPECT_EQ(heroCopy.TargetOffsetY, 1792);
  EXPECT_EQ(heroCopy.PanSpeed, 16);
  EXPECT_TRUE(heroCopy.CameraFollow);

  airship->Reset();
  EXPECT_EQ(airship->Kind, TKesgShip::Airship) << "the kind is fixed at creation";
  EXPECT_EQ(std::make_tuple(airship->MapId, airship->X, airship->Y), std::make_tuple(2, 5, 6));
  EXPECT_EQ(airship->MoveSpeed, 5);
  EXPECT_EQ(airship->Facing, C::Left);
  EXPECT_EQ(airship->SpriteName, "Airship");
  airship->SetGraphic("Balloon", 2);
  airship->Rising = 64;
  TKesgShip copy(TKesgShip::Airship);
  copy.FromBytes(airship->ToBytes());
  EXPECT_EQ(copy.SpriteOverrideName, "Balloon");
  EXPECT_EQ(copy.SpriteOverrideIndex, 2);
  EXPECT_EQ(copy.Rising, 64);
  // A damaged save naming another kind, or none, does not turn the airship into something else.
  const std::vector<uint8_t> kindZero = {101, 1, 0, 0};
  // One set of bytes carries no usable kind and the other comes from the boat; the copy has to
  // remain the airship after both.
  for (const std::vector<uint8_t>& bytes : {kindZero, boat->ToBytes()}) {
    copy.FromBytes(bytes);
    EXPECT_EQ(copy.Kind, TKesgShip::Airship);
  }
  // The override is meant for a graphic that differs, so choosing the one in the database clears
  // "Balloon".
  airship->SetGraphic("Airship", 0);
  EXPECT_EQ(airship->SpriteOverrideName, "") << "the database's own graphic is no override";
  EXPECT_EQ(airship->SpriteName, "Airship");
}

TEST_F(Field, DamagingGroundHurtsTheLivingDownToOneUnlessTheirArmorGuards) {
  TKesDatabase& db = game.Database();
  for (int32_t id = 1; id <= 4; ++id) {
    TKesPlayerItem& actor = game.AddActor("Hero" + std::to_string(id));
    for (int level = 1; level <= 99; ++level) actor.SetStat(0, level, 50);
  }
  TKesItemItem& boots = db.Items.GetOrCreate(1);
  boots.Type = TKesItemItem::Accessory;
  boots.NoTerrainDamage = true;
  // The hero walks on grass, terrain 1, so each step now costs 8 HP.
  db.Terrain.GetOrCreate(1).Damage = 8;
  PartyOnTheMap walkers(4);
  TKesgPlayer& heroes = walkers.heroes;
  TKesgScreen& screen = walkers.screen;
  // The four members cover the four outcomes: plain loss, a loss that would pass 0, a dead member,
  // and one with guarding boots.
  heroes.ActorById(2).Hp = 5;
  heroes.ActorById(3).Hp = 0;
  heroes.ActorById(4).SetEquipmentRaw(TKesgPlayerItem::SlotAccessory, 1);
  Enter(3, 3);
  Tap(HostKey::Right);
  const auto hps = [&] {
    std::vector<int32_t> out;
    for (int32_t id = 1; id <= 4; ++id) out.push_back(heroes.ActorById(id).Hp);
    return out;
  };
  // 50 - 8 = 42; 5 - 8 would be -3 but stops at 1; the dead stay at 0; the boots spare the fourth
  // entirely.
  EXPECT_EQ(hps(), (std::vector<int32_t>{42, 1, 0, 50}));
  EXPECT_EQ(std::tie(screen.FlashRed, screen.FlashGreen, screen.FlashBlue), std::make_tuple(31, 10, 0));
  EXPECT_GT(screen.FlashLevel, 0) << "a hurt member flashes the screen";

  // Healing ground gives back to the living only, up to their maximum.
  db.Terrain.GetOrCreate(1).Damage = -45;
  Tap(HostKey::Right);
  // 42 + 45 = 87 is cut to 50, 1 + 45 = 46 fits, and the dead member is not revived. The changed
  // terrain acts without saving again because the runtime uses this very database.
  EXPECT_EQ(hps(), (std::vector<int32_t>{50, 46, 0, 50}));
}

TEST_F(Field, EveryStepCountsAndConditionsTakeTheirTollEveryNthStep) {
  TKesDatabase& db = game.Database();
  for (int32_t id = 1; id <= 3; ++id) {
    TKesPlayerItem& actor = game.AddActor("Hero" + std::to_string(id));
    for (int level = 1; level <= 99; ++level) actor.SetStat(0, level, 50), actor.SetStat(1, level, 20);
  }
  db.Conditions.GetOrCreate(1).Reset();
  TKesStatusItem& poison = db.Conditions.GetOrCreate(2);  // 7 HP every 2nd step, 4 SP every 3rd
  poison.Reset();
  poison.MapHpSteps = 2, poison.MapHpAmount = 7;
  poison.MapSpSteps = 3, poison.MapSpAmount = 4;
  TKesStatusItem& blessing = db.Conditions.GetOrCreate(3);  // 5 HP and 3 SP back every step
  blessing.Reset();
  // Direction 1 turns the amount from a loss into a gain.
  blessing.MapHpSteps = 1, blessing.MapHpAmount = 5, blessing.HpDirection = 1;
  blessing.MapSpSteps = 1, blessing.MapSpAmount = 3, blessing.SpDirection = 1;
  PartyOnTheMap walkers(3);
  TKesgPlayer& heroes = walkers.heroes;
  TKesgScreen& screen = walkers.screen;
  TKesgPartyInfo& party = walkers.party;
  TKesgPlayerItem &poisoned = heroes.ActorById(1), &blessed = heroes.ActorById(2), &weak = heroes.ActorById(3);
  poisoned.AddCondition(2);
  blessed.AddCondition(3);
  blessed.Hp = 30, blessed.Sp = 10;
  weak.AddCondition(2);
  // 3 HP is less than the 7 the poison takes, so this member shows where the loss stops.
  weak.Hp = 3;
  town.Lower.SetTile(3, 2, kWall);
  Enter(2, 2);
  const auto state = [&] {
    return std::vector<int32_t>{poisoned.Hp, poisoned.Sp, blessed.Hp, blessed.Sp, weak.Hp, weak.Sp};
  };

  Tap(HostKey::Right);
  EXPECT_EQ(party.StepCount, 0) << "walking into a wall is no step";
  hero->Direction = hero->Facing = C::Down;
  Tap(HostKey::Down);
  EXPECT_EQ(party.StepCount, 1);
  // Step 1 is a multiple of neither 2 nor 3, so the poison rests; the blessing gives 30 + 5 and 10
  // + 3.
  EXPECT_EQ(state(), (std::vector<int32_t>{50, 20, 35, 13, 3, 20}));
  EXPECT_EQ(screen.FlashLevel, 0) << "gains do not flash";

  Tap(HostKey::Down);
  EXPECT_EQ(party.StepCount, 2);
  // On step 2 the HP loss falls due: 50 - 7 = 43, and 3 - 7 stops at 1. The SP loss still waits
  // for step 3.
  EXPECT_EQ(state(), (std::vector<int32_t>{43, 20, 40, 16, 1, 20})) << "poison does not kill";
  EXPECT_FALSE(weak.HoldsCondition(1));
  EXPECT_EQ(std::tie(screen.FlashRed, screen.FlashGreen, screen.FlashBlue), std::make_tuple(31, 10, 0));
  EXPECT_EQ(screen.FlashLevel, 6);
  EXPECT_EQ(screen.FlashFrames, 20);

  // Cleared by hand, so that a level of 6 afterwards must come from the third step.
  screen.FlashLevel = 0;
  Tap(HostKey::Down);
  EXPECT_EQ(party.StepCount, 3);
  // On step 3 the poison takes 4 SP from both of its bearers, 20 - 4 = 16, and leaves their HP
  // alone.
  EXPECT_EQ(state(), (std::vector<int32_t>{43, 16, 45, 19, 1, 16}));
  EXPECT_EQ(screen.FlashLevel, 6) << "an SP loss flashes too";
}

TEST_F(Field, AMapChangeBringsAPannedViewBackToTheHero) {
  for (int id : {3, 4}) {
    game.AddMap(id, "Field", 40, 30);
    Fill(game.Map(id), kGrass);
  }
  game.WriteTo(folder);
  hero->SetPosition(3, 20, 15);
  hero->ScrollView(C::Right, 5, 4);
  hero->ScrollView(C::Up, 2, 4);
  Frames(10);  // a quarter of the pan
  ASSERT_GT(hero->PanFramesLeft(), 0);

  // The hero changes maps with the pan unfinished. Both the current offset and its target have to
  // go back to the centre; with the target left alone the view would drift on.
  hero->SetPosition(4, 20, 15);
  EXPECT_EQ(std::make_tuple(hero->ScreenOffsetX, hero->ScreenOffsetY, hero->TargetOffsetX, hero->TargetOffsetY),
            std::make_tuple(2304, 1792, 2304, 1792));
  Frames(40);
  EXPECT_EQ(std::make_pair(map.DisplayX, map.DisplayY), std::make_pair(20 * 256 - 2304, 15 * 256 - 1792))
      << "the pan does not go on over the new map";
  Frames(8, {HostKey::Right});
  Frames(4);
  EXPECT_EQ(map.DisplayX, 21 * 256 - 2304) << "the view follows the hero's step";

  // Three cells are 768 units, 6 frames at speed 6, so this pan is finished before the hero is
  // moved.
  hero->ScrollView(C::Left, 3, 6);
  Frames(20);
  hero->SetPosition(4, 10, 10);
  EXPECT_EQ(hero->ScreenOffsetX, 2304 + 3 * 256) << "a move on the same map keeps the panned view";
}

TEST(EncounterChance, GrowsWithTheCounterAgainstTheMapsSteps) {
  // The chance is rate / 100 / steps times a factor that grows with the counter: 1/16 up to 400,
  // 1/8 at 500, 1/2 at 2499, 2 at 2500. So 500 with 25 steps gives 1 / (8 × 25) = 1/200. With 1
  // step the result is 2.0, above certainty.
  struct Case {
    int32_t counter, rate, steps;
    double chance;
  } cases[] = {
      {100, 100, 25, 1.0 / 400},  {400, 100, 25, 1.0 / 400},  {500, 100, 25, 1.0 / 200},
      {1499, 100, 25, 1.0 / 100}, {2499, 100, 25, 1.0 / 50},  {2500, 100, 25, 2.0 / 25},
      {4500, 100, 25, 16.0 / 25}, {100, 50, 25, 1.0 / 800},   {100, 100, 1, 2.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(TKesgParty::EncounterChance(c.counter, c.rate, c.steps), c.chance) << c.counter;
}

TEST_F(Field, AnEncounterStartsABattleWithATroopOfThisPlaceAndTerrain) {
  TKesDatabase& db = game.Database();
  for (int id : {1, 2, 3}) db.Troops.GetOrCreate(id).Reset();
  db.Troops.ById(2).TerrainCount = 1;
  // The set starts with terrain 1, so its first entry, 0, bars this troop from grass.
  db.Troops.ById(2).TerrainSet = {0};  // not on grass (terrain 1)
  TKesMapTreeItem& townEntry = game.Tree().ById(1);
  townEntry.EncounterRate = 1;
  townEntry.Encounters.Append().TroopId = 2;
  townEntry.Encounters.Append().TroopId = 9;  // the database has no troop 9
  game.AddMap(4, "Meadow", 1, 1, 1);
  TKesMapTreeItem& meadow = game.Tree().ById(4);
  // An area is a map tree entry with a rectangle on its parent map; its encounters join the town's
  // while the hero is inside it.
  meadow.Type = TKesMapTreeItem::AreaEntry;
  meadow.Area = {0, 0, 6, 6};
  meadow.Encounters.Append().TroopId = 3;
  game.AddMap(5, "Far", 1, 1, 1);
  TKesMapTreeItem& far = game.Tree().ById(5);
  far.Type = TKesMapTreeItem::AreaEntry;
  // The hero is at (4, 3) when the step ends, outside this rectangle, so troop 1 must not appear.
  far.Area = {8, 8, 12, 10};
  far.Encounters.Append().TroopId = 1;
  Enter(3, 3);

  Frames(8, {HostKey::Right});
  EXPECT_TRUE(hero->EncounterPending) << "one step is enough with 1 step per encounter";
  // The step only marks the encounter as pending; the battle is requested in the next frame.
  Frame();
  EXPECT_FALSE(hero->EncounterPending);
  EXPECT_EQ(system->SceneId, sceneBattle);
  const kes::TKesBattleRequest& battle = Kes().battle;
  EXPECT_EQ(battle.troopId, 3) << "the only troop of the map or the area here that may appear on grass";
  EXPECT_EQ(battle.terrainId, 1);
  EXPECT_EQ(battle.formation, 0);
  EXPECT_TRUE(battle.escapeAllowed);
  EXPECT_FALSE(battle.calledByEvent);
}

TEST_F(Field, AMapChangeTakesMusicAndPermissionsFromTheNearestDecidingEntry) {
  TKesMapTreeItem& townEntry = game.Tree().ById(1);
  townEntry.MusicSetting = TKesMapTreeItem::PlayMusic;
  townEntry.Music.Name = "Town";
  townEntry.Teleport = TKesMapTreeItem::Forbidden;
  townEntry.BackdropSetting = TKesMapTreeItem::BackdropNamed;
  townEntry.BackdropName = "Field";
  TKesMapTreeItem& caveEntry = game.Tree().ById(2);
  caveEntry.Save = TKesMapTreeItem::Forbidden;
  caveEntry.BackdropSetting = TKesMapTreeItem::BackdropByTerrain;
  // Set beforehand because neither entry says anything about escaping: a value nobody decides must
  // survive the move.
  system->EscapeAllowed = false;
  game.WriteTo(folder);

  hero->SetPosition(2, 4, 4);
  // The cave's entry has no music setting of its own, so the search goes up to its parent.
  EXPECT_EQ(system->CurrentMusic.Name, "Town") << "the cave defers to the town";
  EXPECT_FALSE(system->TeleportAllowed);
  EXPECT_FALSE(system->SaveAllowed);
  EXPECT_FALSE(system->EscapeAllowed) << "nobody decides: unchanged";
  EXPECT_EQ(system->BattleBackName, "");
  hero->SetPosition(1, 4, 4);
  EXPECT_EQ(system->BattleBackName, "Field");
  // The ban came from the cave. Back in town it remains, as no entry on the way up allows saving
  // again.
  EXPECT_FALSE(system->SaveAllowed) << "the town does not decide saving either";
}

TEST_F(Field, ATeleportDestinationInsideAnAreaLandsOnItsParentMap) {
  game.Tree().ById(2).Type = TKesMapTreeItem::AreaEntry;  // map 2 is an area of the town
  Enter(1, 1);
  TKesgTeleportItem destination(2);
  destination.MapId = 2, destination.X = 6, destination.Y = 7;
  // Arriving also turns this switch on, which the last check reads back.
  destination.SwitchOn = true, destination.SwitchId = 4;
  // Looking up beforehand makes the turn to face down on arrival visible.
  hero->Direction = hero->Facing = C::Up;
  hero->ApplyDestination(destination);
  // The destination names entry 2, but an area has no map of its own; the coordinates are used on
  // the parent, map 1.
  EXPECT_EQ(hero->MapId, 1);
  EXPECT_EQ(Cell(), std::make_pair(6, 7));
  EXPECT_EQ(hero->Facing, C::Down);
  EXPECT_EQ(system->GetSwitch(4), 1);
}

TEST_F(Field, TheHeroWaitsWhileAnEventIsDueToStart) {
  TKesCommonEventItem& intro = game.Database().CommonEvents.GetOrCreate(1);
  intro.Trigger = 3;  // starts by itself
  // The event waits for switch 2, so the test can make it due and stop it again without touching
  // the script.
  intro.UseSwitch = true;
  intro.SwitchId = 2;
  TScriptBuilder(intro.Script).Message("Once upon a time.");
  TKesEventPageItem& due = Event(6, 6, 3);  // an auto-start map event, off until its switch is on
  due.Condition.Flags = TKesEventCondition::SwitchA;
  due.Condition.SwitchAId = 3;
  game.AddEvent(town, 6, 7).Pages[0].Trigger = 3;  // auto-start with nothing to run: never due
  TKesgCommonEvent common;
  Kes().commonEvents = &common;
  common.Reset();
  Enter(3, 3);

  Frames(8, {HostKey::Right});
  EXPECT_EQ(Cell(), std::make_pair(4, 3)) << "the empty auto-start event does not hold the hero";
  // Nothing in this fixture runs the script, so the event stays due for all 8 frames and the hero
  // cannot move.
  system->SetSwitch(2, 1);
  Frames(8, {HostKey::Right});
  EXPECT_EQ(Cell(), std::make_pair(4, 3)) << "a common event is due";
  // Turning the common event off first leaves the map event as the only reason for the hero to
  // wait.
  system->SetSwitch(2, 0);
  system->SetSwitch(3, 1);
  // The event has to choose its page again now that switch 3 is on; until then its only page does
  // not apply.
  map.Events.RefreshAll();
  Frames(8, {HostKey::Right});
  EXPECT_EQ(Cell(), std::make_pair(4, 3)) << "a map event is due";
  EXPECT_TRUE(Live(0).StartRequested);
}

TEST_F(Field, TheCancelKeyOpensTheMenuAtTheNextDecision) {
  Enter(3, 3);
  // The key only leaves a request in this frame; the scene changes in the next one, which also
  // clears the request.
  Frame({HostKey::X});
  EXPECT_TRUE(hero->MenuRequested);
  Frame();
  EXPECT_EQ(system->SceneId, sceneMenu);
  EXPECT_FALSE(hero->MenuRequested);

  // The scene is put back by hand, and the frame without keys just before makes the next X a new
  // press.
  system->SceneId = sceneField;
  system->MenuAllowed = false;
  Frames(2, {HostKey::X});
  EXPECT_EQ(system->SceneId, sceneField) << "a forbidden menu is not asked for";
}

}  // namespace
