// The demo as `./run.sh` plays it: the village of BuildDemo grown into a small game — a name for
// the hero at the start, people who talk and ask, a chest, a sign, a cat on its rounds, a boat at
// the pier, a shop, an inn and a save crystal; the elder's house behind a door; the meadows east
// of the village at dusk in the rain, where slimes lurk and a hound waits for a fight.
#include <functional>
#include <string>
#include <tuple>
#include <utility>

#include "DemoArt.h"
#include "DemoBattle.h"
#include "DemoGame.h"
#include "DemoMusic.h"
#include "DemoPainter.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_MapTree.h"
#include "data/LD_Vocabulary.h"
#include "gfx/CobaltImage.h"

namespace demo_game {
namespace {

// Switches and variables the story keeps.
enum : int32_t { kIntroduced = 1, kChestOpened = 2, kHoundBeaten = 3 };
enum : int32_t { kSignReadings = 1 };
// Items the village sells; the battle data adds what it needs after them.
enum : int32_t { kPotion = 1, kEther = 2, kBronzeSword = 3, kLeatherVest = 4 };
// Maps.
enum : int32_t { kVillage = 1, kHouse = 2, kMeadows = 3 };
// Map directions of scripts: 0 keeps the hero's, 1 up, 2 right, 3 down, 4 left.
enum : int32_t { kKeep = 0, kUp = 1, kRight = 2, kDown = 3, kLeft = 4 };
// Page triggers and layers.
enum : uint8_t { kActionKey = 0, kTouch = 1, kAutoStart = 3, kParallel = 4 };
enum : uint8_t { kBelow = 0, kSameLevel = 1 };

TKesEventPageItem& Page(TGameBuilder& game, TKesMap& map, int x, int y, const char* name, const char* set, int index) {
  TKesEventPageItem& page = game.AddEvent(map, x, y, name).Pages[0];
  page.CharacterName = set;
  page.CharacterIndex = index;
  page.Direction = 2;
  page.Layer = kSameLevel;
  return page;
}

// An invisible step that takes the party elsewhere with the teleport transitions.
void Door(TGameBuilder& game, TKesMap& map, int x, int y, int32_t toMap, int toX, int toY, int32_t facing,
          const std::function<void(TScriptBuilder&)>& after = {}) {
  TKesEventPageItem& page = game.AddEvent(map, x, y, "Door").Pages[0];
  page.Trigger = kTouch;
  page.Layer = kBelow;
  TScriptBuilder script(page.Script);
  script.Line(10810, {}, {toMap, toX, toY, facing});
  if (after) after(script);
}

// The map's own tune starts when the party arrives.
void PlayOnEntry(TGameBuilder& game, int32_t mapId, const char* tune) {
  TKesMapTreeItem& entry = game.Tree().ById(mapId);
  entry.MusicSetting = TKesMapTreeItem::PlayMusic;
  entry.Music.Name = tune;
}

void Items(TKesDatabase& db) {
  TKesItemItem& potion = db.Items.GetOrCreate(kPotion);
  potion.Name = "Potion", potion.Description = "Restores 50 HP.", potion.Type = TKesItemItem::Medicine;
  potion.Price = 20, potion.HpAmount = 50;
  TKesItemItem& ether = db.Items.GetOrCreate(kEther);
  ether.Name = "Ether", ether.Description = "Restores 20 SP.", ether.Type = TKesItemItem::Medicine;
  ether.Price = 60, ether.SpAmount = 20;
  TKesItemItem& sword = db.Items.GetOrCreate(kBronzeSword);
  sword.Name = "Bronze Sword", sword.Description = "A plain blade.", sword.Type = TKesItemItem::Weapon;
  sword.Price = 120, sword.AttackBonus = 12, sword.HitRate = 90;
  TKesItemItem& vest = db.Items.GetOrCreate(kLeatherVest);
  vest.Name = "Leather Vest", vest.Description = "Soft but sturdy.", vest.Type = TKesItemItem::Armor;
  vest.Price = 90, vest.DefenseBonus = 8;
}

void Words(TKesDatabase& db) {
  TKesVocabulary& words = db.Vocabulary;
  const char* shop[] = {"Welcome to my stall!", "Anything else?", "Buy", "Sell", "Leave", "What catches your eye?",
                        "How many?", "Thank you kindly!", "What will you sell?", "How many?", "A fair trade."};
  for (int i = 0; i < 11; ++i) words.SetShop(0, static_cast<TKesVocabulary::ShopText>(i), shop[i]);
  const char* inn[] = {"A warm bed for", " a night.", "Will you stay?", "Stay", "Not now"};
  for (int i = 0; i < 5; ++i) words.SetInn(0, static_cast<TKesVocabulary::InnText>(i), inn[i]);
}

// The village: who lives there and what lies about.
void DressVillage(TGameBuilder& game) {
  TKesMap& village = game.Map(kVillage);
  // The base village lets its people be walked over; in the game they stand in the way.
  for (size_t i = 0; i < village.Events.Count(); ++i)
    if (village.Events[i].Pages[0].CharacterName == kPeopleSet) village.Events[i].Pages[0].Layer = kSameLevel;

  // The opening: the elder greets the newcomer and asks the name.
  TKesEventItem& opening = game.AddEvent(village, 1, 3, "Opening");
  opening.Pages[0].Trigger = kAutoStart;
  TScriptBuilder(opening.Pages[0].Script)
      .Face(kFaceSet, 0)
      .Message("Ah, a traveller! Welcome to Velmar.\nTell me, what do they call you?")
      .Line(10740, {}, {1, 0, 1})
      .Face(kFaceSet, 0)
      .Line(10310, {}, {0, 0, 100})
      .Message("\\N[1]! A fine name. Take these 100 G,\nand mind the meadows east at dusk.")
      .Switch(kIntroduced, true);
  TKesEventPageItem& after = opening.Pages.Append();
  after.Condition.Flags = TKesEventCondition::SwitchA;
  after.Condition.SwitchAId = kIntroduced;

  // The weaver asks a question and answers each choice.
  TScriptBuilder(Page(game, village, 26, 11, "Weaver", kPeopleSet, 6).Script)
      .Face(kFaceSet, 3)
      .Message("Do you like my new cloth?")
      .Choices(2)
      .Case(0, "It's lovely")
      .Face(kFaceSet, 3)
      .Message("Why, thank you! Take this for the road.")
      .Line(10310, {}, {0, 0, 10})
      .Case(1, "Not really")
      .Face(kFaceSet, 3)
      .Message("Hmph. Everyone's a critic.")
      .EndChoices();

  // The chest: gold and a potion once, then empty.
  TKesEventItem& chest = game.AddEvent(village, 9, 10, "Chest");
  TKesEventPageItem& closed = chest.Pages[0];
  closed.CharacterName = kObjectSet, closed.CharacterIndex = 2, closed.Direction = 2;
  closed.Layer = kSameLevel;
  closed.AnimationType = 4;
  TScriptBuilder(closed.Script)
      .Line(10310, {}, {0, 0, 50})
      .Line(10320, {}, {0, 0, kPotion, 0, 1})
      .Face("", 0)
      .Message("Inside: 50 G and a Potion!")
      .Switch(kChestOpened, true);
  TKesEventPageItem& open = chest.Pages.Append();
  open.Condition.Flags = TKesEventCondition::SwitchA;
  open.Condition.SwitchAId = kChestOpened;
  open.CharacterName = kObjectSet, open.CharacterIndex = 2, open.Direction = 0;
  open.Layer = kSameLevel;
  open.AnimationType = 4;
  TScriptBuilder(open.Script).Face("", 0).Message("The chest is empty.");

  // The sign counts its readers.
  TKesEventPageItem& sign = game.AddEvent(village, 18, 8, "Sign").Pages[0];
  sign.Layer = kSameLevel;
  TScriptBuilder(sign.Script)
      .Variable(kSignReadings, TScriptBuilder::Add, 1)
      .Face("", 0)
      .Message("\\C[2]Velmar Village\\C[0]\nWelcome, \\N[1]. Read \\V[1] time(s).");

  // The cat goes round the well.
  TKesEventPageItem& cat = Page(game, village, 19, 14, "Cat", kObjectSet, 0);
  cat.MoveType = 6;
  cat.MoveFrequency = 5;
  for (int32_t code : {1, 1, 2, 2, 3, 3, 0, 0}) cat.MoveRoute.Append(TKesMoveRouteItem(code));
  cat.MoveRoute.Encode();
  TScriptBuilder(cat.Script).Face("", 0).Message("Mrrow?");

  // The merchant, the innkeeper and the save crystal.
  TScriptBuilder(Page(game, village, 17, 13, "Merchant", kPeopleSet, 4).Script)
      .Line(10720, {}, {0, 0, 0, 0, kPotion, kEther, kBronzeSword, kLeatherVest});
  TScriptBuilder(Page(game, village, 12, 19, "Innkeeper", kPeopleSet, 7).Script).Line(10730, {}, {0, 20});
  TKesEventPageItem& crystal = Page(game, village, 22, 17, "Crystal", kObjectSet, 3);
  crystal.AnimationType = 1;
  TScriptBuilder(crystal.Script)
      .Face("", 0)
      .Message("A warm light hums in the crystal.")
      .Line(11910);

  // Into the elder's house, and east to the meadows at dusk in the rain.
  Door(game, village, 7, 8, kHouse, 10, 10, kUp);
  for (int y : {17, 18})
    Door(game, village, 39, y, kMeadows, 1, 9, kRight, [](TScriptBuilder& s) {
      s.Line(11030, {}, {110, 75, 70, 90, 10, 0}).Line(11070, {}, {1, 1});
    });
  PlayOnEntry(game, kVillage, demo_music::kVillageTune);
}

void AddHouse(TGameBuilder& game) {
  TKesMap& house = game.AddMap(kHouse, "Elder's House", 20, 15);
  house.ChipSetId = 1;
  TPainter paint(house);
  paint.Lower({
      "vvvvvvvvvvvvvvvvvvvv",
      "vvvvvvvvvvvvvvvvvvvv",
      "vvvvvvvvvvvvvvvvvvvv",
      "vvvvvvvvvvvvvvvvvvvv",
      "vvvvvWWWWNWWWNWWvvvv",
      "vvvvvWWWWWWWWWWWvvvv",
      "vvvvv___________vvvv",
      "vvvvv___CCCCC___vvvv",
      "vvvvv___CCCCC___vvvv",
      "vvvvv___CCCCC___vvvv",
      "vvvvv___________vvvv",
      "vvvvv_____D_____vvvv",
      "vvvvvvvvvvvvvvvvvvvv",
      "vvvvvvvvvvvvvvvvvvvv",
      "vvvvvvvvvvvvvvvvvvvv",
  });
  paint.Put(6, 6, Pot), paint.Put(14, 6, Barrel), paint.Put(15, 6, Crate);
  paint.Finish();
  TScriptBuilder(Page(game, house, 10, 7, "Elder", kPeopleSet, 0).Script)
      .Face(kFaceSet, 0)
      .Message("My house is yours, \\N[1].\nShall I tell you of the hound?")
      .Choices(2)
      .Case(0, "Please")
      .Face(kFaceSet, 0)
      .Message("It prowls the meadows east.\nBeat it, and the village sleeps well.")
      .Case(1, "Later")
      .Face(kFaceSet, 0)
      .Message("As you wish.")
      .EndChoices();
  Door(game, house, 10, 11, kVillage, 7, 9, kDown);
  PlayOnEntry(game, kHouse, demo_music::kHouseTune);
}

void AddMeadows(TGameBuilder& game) {
  TKesMap& meadows = game.AddMap(kMeadows, "East Meadows", 30, 20);
  meadows.ChipSetId = 1;
  TPainter paint(meadows);
  paint.Lower({
      "..,.......,......,.....,......",
      ".....#####..........F.........",
      "..,..#####.....,....FFFF...,..",
      ".....#####..........FFFF......",
      "......................,.......",
      "...,.......r...........f......",
      "..........ppppppppppp.........",
      "..........p.........p.....,...",
      "..........p..,......p.........",
      "pppppppppppp........ppppppppp.",
      "..........p.........p.........",
      ".,........p...r.....p.....,...",
      "..........ppppppppppp.........",
      "......f.......................",
      ".....................#####..,.",
      "..,.....,............#####....",
      ".........ssss........#####....",
      "....~~~~~~~~~~~~..............",
      "..~~~~~~~~~~~~~~~~~....,......",
      "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
  });
  for (auto [x, y] : {std::pair{1, 1}, {13, 1}, {25, 2}, {2, 12}, {16, 13}, {27, 11}}) paint.Tree(x, y);
  for (int x : {8, 23}) paint.Tall(x, 3, PineTop);
  for (auto [x, y, t] : {std::tuple{12, 4, Rock}, {18, 7, Bush}, {6, 7, TallGrass}, {24, 6, Mushrooms}, {14, 10, Stump}})
    paint.Put(x, y, t);
  paint.Finish();

  // The hound: a fight the party may pick, gone once beaten.
  TKesEventItem& hound = game.AddEvent(meadows, 22, 9, "Hound");
  TKesEventPageItem& waiting = hound.Pages[0];
  waiting.CharacterName = kObjectSet, waiting.CharacterIndex = 4, waiting.Direction = 3;
  waiting.Layer = kSameLevel;
  TScriptBuilder(waiting.Script)
      .Face("", 0)
      .Message("The hound bares its teeth!")
      .Line(10710, demo_battle::kBackdrop, {0, demo_battle::kScriptedTroop, 1, 2, 0, 0, 0, 1, 0})
      .Line(20710).Indent(1).Message("The hound runs off howling.").Switch(kHoundBeaten, true).Indent(-1)
      .Line(20711).Indent(1).Message("You slip away through the grass.").Indent(-1)
      .Line(22710);
  TKesEventPageItem& gone = hound.Pages.Append();
  gone.Condition.Flags = TKesEventCondition::SwitchA;
  gone.Condition.SwitchAId = kHoundBeaten;

  // Back to the village: the dusk and the rain stay behind.
  Door(game, meadows, 0, 9, kVillage, 38, 17, kLeft, [](TScriptBuilder& s) {
    s.Line(11030, {}, {100, 100, 100, 100, 10, 0}).Line(11070, {}, {0, 0});
  });

  PlayOnEntry(game, kMeadows, demo_music::kFieldTune);
  TKesMapTreeItem& entry = game.Tree().ById(kMeadows);
  entry.Encounters.Clear();
  entry.Encounters.Append().TroopId = demo_battle::kFieldTroop;
  entry.EncounterRate = 24;
  entry.BackdropSetting = TKesMapTreeItem::BackdropNamed;
  entry.BackdropName = demo_battle::kBackdrop;
}

}  // namespace

void BuildFullDemo(TGameBuilder& game) {
  BuildDemo(game);
  TKesDatabase& db = game.Database();
  Items(db);
  Words(db);
  demo_battle::Describe(db);
  demo_music::DescribeSystemAudio(db);
  // A short game wants quick levels: 30 experience for the second, 80 for the third.
  for (size_t i = 0; i < db.Actors.Count(); ++i) db.Actors[i].ExpBase = 10, db.Actors[i].ExpInflation = 20;
  db.System.VehicleGraphic[0] = kObjectSet;
  db.System.VehicleIndex[0] = 1;
  DressVillage(game);
  AddHouse(game);
  AddMeadows(game);
  // The boat sails the sea by the shore and the stream; the deep water beyond is for ships.
  TKesGroundItem& shallows = db.Terrain.GetOrCreate(2);
  shallows.Name = "Shallows", shallows.Backdrop = demo_battle::kBackdrop;
  shallows.BoatPass = shallows.ShipPass = true;
  TKesGroundItem& deep = db.Terrain.GetOrCreate(3);
  deep.Name = "Deep Sea", deep.Backdrop = demo_battle::kBackdrop;
  deep.ShipPass = true;
  TKesChipSetItem& tileset = db.Tilesets.ById(1);
  tileset.Terrain[TKesChipSetItem::FlagIndex(demo_art::tile::Sea)] = 2;
  tileset.Terrain[TKesChipSetItem::FlagIndex(demo_art::tile::Marsh)] = 2;
  tileset.Terrain[TKesChipSetItem::FlagIndex(demo_art::tile::DeepSea)] = 3;
  // The boat waits by the pier.
  game.Tree().Start.Set(TKesMapStartPosition::Vehicle1, kVillage, 17, 25);
}

void WriteFullDemo(const std::filesystem::path& folder) {
  TGameBuilder game;
  BuildFullDemo(game);
  game.WriteTo(folder);
  WritePictures(folder);
  const TCobaltBitmap objects = demo_art::ObjectSet();
  std::filesystem::create_directories(folder / "CharSet");
  cobalt_image::WriteFileBytes((folder / "CharSet" / (std::string(kObjectSet) + ".png")).string(),
                               cobalt_image::WritePng(objects));
  demo_battle::WritePictures(folder);
  demo_music::WriteMusic(folder);
  demo_music::WriteSounds(folder);
}

}  // namespace demo_game
