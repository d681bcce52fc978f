/*
 * Puts the demo together in two independent steps: the pictures are drawn and saved as PNG files,
 * and a game builder is filled with heroes, menu words, maps and villagers. The two meet only
 * through picture names, so a name stored in the database must match the file written for it. Each
 * map is painted in layers, first the ground from rows of text, then the objects on top, then the
 * sky and a finishing pass, and its villagers are added last. A second, smaller game holds a
 * single map with many kinds of ground in view.
 */
#include "DemoGame.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "DemoArt.h"
#include "DemoPainter.h"
#include "data/Autotile.h"
#include "gfx/CobaltImage.h"

namespace demo_game {
namespace {

using namespace demo_art::tile;

// A villager who says `text` with the face of the same number.
void Person(TGameBuilder& game, TKesMap& map, int x, int y, const char* name, int sprite, const char* text) {
  auto& page = game.AddEvent(map, x, y, name).Pages[0];
  page.CharacterName = kPeopleSet;
  page.CharacterIndex = sprite;
  page.Direction = 2;
  TScriptBuilder(page.Script).Face(kFaceSet, sprite).Message(text);
}

// Both games call this before they add a map. The entry is looked up by its id, 1, and not by its
// position in the list.
void Tileset(TGameBuilder& game) {
  auto& tileset = game.Database().Tilesets.ById(1);
  tileset.Name = "Village";
  demo_art::DescribeTileset(tileset, kChipSet);
}

void WritePng(const std::filesystem::path& path, const TCobaltBitmap& picture) {
  // Creates missing folders on the way and accepts those that already exist, so an empty target
  // folder is enough. The encoder below has the same name as this function and is told apart by
  // its namespace.
  std::filesystem::create_directories(path.parent_path());
  cobalt_image::WriteFileBytes(path.string(), cobalt_image::WritePng(picture));
}

}  // namespace

void WritePictures(const std::filesystem::path& folder) {
  WritePng(folder / "ChipSet" / (std::string(kChipSet) + ".png"), demo_art::ChipSet());
  WritePng(folder / "CharSet" / (std::string(kHeroSet) + ".png"), demo_art::HeroSet());
  WritePng(folder / "CharSet" / (std::string(kPeopleSet) + ".png"), demo_art::PeopleSet());
  WritePng(folder / "Panorama" / (std::string(kPanorama) + ".png"), demo_art::SkyPanorama());
  // This name and the window skin's below are written out again in BuildDemo, without the
  // extension. Rename them in both places, or the game asks for a picture that isn't there.
  WritePng(folder / "Title" / "Dusk.png", demo_art::TitlePicture());
  WritePng(folder / "System" / "Lantern.png", demo_art::WindowSkin());
  WritePng(folder / "FaceSet" / (std::string(kFaceSet) + ".png"), demo_art::FaceSet());
}

void BuildDemo(TGameBuilder& game) {
  auto& db = game.Database();
  // The number is the hero's place in the hero set. The portrait sits four further on, after the
  // villagers' faces: Aldo has sprite 0 and face 4, Brina sprite 1 and face 5.
  const std::tuple<const char*, const char*, int32_t> heroes[] = {{"Aldo", "Wanderer", 0}, {"Brina", "Scholar", 1}};
  for (const auto& [name, title, sprite] : heroes) {
    TKesPlayerItem& hero = game.AddActor(name, kHeroSet, sprite);
    hero.Title = title;
    hero.FaceName = kFaceSet;
    hero.FaceIndex = 4 + sprite;
  }
  // The party refers to the actors by id, counted from 1 in the order the loop above adds them.
  db.System.SetInitialParty({1, 2});
  // Item, skill, equipment, status, order, save.
  db.System.SetMenuCommands({1, 2, 3, 5, 7, 4});
  db.Switches.SetCount(10);
  db.Variables.SetCount(10);
  db.Vocabulary.Set(TKesVocabulary::NewGame, "New Game");
  db.Vocabulary.Set(TKesVocabulary::Continue, "Continue");
  db.Vocabulary.Set(TKesVocabulary::Shutdown, "Quit");
  db.Vocabulary.Set(TKesVocabulary::LevelShort, "L");
  db.Vocabulary.Set(TKesVocabulary::HitPointsShort, "HP");
  db.Vocabulary.Set(TKesVocabulary::SavePrompt, "Which file do you want to save to?");
  db.Vocabulary.Set(TKesVocabulary::LoadPrompt, "Which file do you want to load?");
  db.Vocabulary.Set(TKesVocabulary::FileLabel, "File");
  // The main menu and its screens.
  const std::pair<int, const char*> menuTerms[] = {
      {TKesVocabulary::ItemCommand, "Items"},    {TKesVocabulary::SkillCommand, "Skills"},
      {TKesVocabulary::EquipmentCommand, "Equip"}, {TKesVocabulary::SaveCommand, "Save"},
      {TKesVocabulary::EndGameCommand, "Quit"},  {TKesVocabulary::StatusCommand, "Status"},
      {TKesVocabulary::RowCommand, "Row"},       {TKesVocabulary::OrderCommand, "Order"},
      {TKesVocabulary::WaitModeOn, "Wait On"},   {TKesVocabulary::WaitModeOff, "Wait Off"},
      {TKesVocabulary::Level, "Level"},          {TKesVocabulary::HitPoints, "HP"},
      {TKesVocabulary::SpellPoints, "SP"},       {TKesVocabulary::Normal, "Normal"},
      {TKesVocabulary::Experience, "Exp"},       {TKesVocabulary::SpellPointsShort, "SP"},
      {TKesVocabulary::SpellPointCost, "Cost"},  {TKesVocabulary::Attack, "Attack"},
      {TKesVocabulary::Defense, "Defense"},      {TKesVocabulary::Spirit, "Spirit"},
      {TKesVocabulary::Agility, "Agility"},      {TKesVocabulary::Weapon, "Weapon"},
      {TKesVocabulary::Shield, "Shield"},        {TKesVocabulary::Armor, "Armor"},
      {TKesVocabulary::Helmet, "Helmet"},        {TKesVocabulary::Accessory, "Trinket"},
      {TKesVocabulary::EndGameQuestion, "Leave the game for the title?"},
      {TKesVocabulary::Yes, "Yes"},              {TKesVocabulary::No, "No"},
      {TKesVocabulary::Possessed, "Owned"},      {TKesVocabulary::Currency, "G"},
  };
  for (const auto& [term, text] : menuTerms) db.Vocabulary.Set(term, text);
  db.System.TitlePicture = "Dusk";
  db.System.SystemGraphic = "Lantern";
  Tileset(game);

  // The village sits on a headland above the clouds: the sky to the north, the sea to the south,
  // a snowy crag in the north-east whose waterfall feeds a marshy stream.
  TKesMap& village = game.AddMap(1, "Velmar Village", 40, 30);
  TPainter paint(village);
  // One character is one tile: the character at column c of row r is the ground at x = c, y = r.
  // The objects placed below use the same coordinates, so shifting a row or column here means
  // moving them as well.
  paint.Lower({
      "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv",  // 0
      "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv",
      "RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR",
      ".........,..............,....^^^^^^^^^..",
      "...,...........,...........^^^^***^^^^..",
      ".........#####.....,......^^^*****^^^^..",  // 5
      "....,....#####............^^^^****^^^^^.",
      ".........#####.....pp.....^^^^^^^^^^^^^.",
      "...................pp......^^^^^VV^^^^..",
      ".....A.p.A.........pp...........mm......",
      "..,..ppppp.........ppppppppppppp.mm..,..",  // 10
      ".....p.............pp............mm.....",
      ".FFFFFp............pp..........,..mm....",
      ".FFFFFp..........ccccccc..####....mm....",
      ".FFFFFpppppppppppcccccccc.####....mmm...",
      ".FFFFFp.........ccccccccc.####.....mm,..",  // 15
      ".......p........ccccccccc..........mm...",
      "..,....p.........ccccccc..ppppppppmmmpp.",
      ".......pppp........ppp....p.......mm..p.",
      ".bbbb.....ppp.......p.....p......mm...p.",
      ".bbbb.....pppppppppppppppppp.....mm....,",  // 20
      ".bbbb.............p......ssssssssmmssss.",
      "~~~~~sssssssssssssssssssssssss~~~m~~ssss",
      "~~~~~~~~ssssssssssssssssss~~~~~~~~~~~sss",
      "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~s",
      "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",  // 25
      "~~~~~~~====~~~~~~~~~~~~~~~~~~=======~~~~",
      "~~~~~~=========~~~~~~~~~~~=============~",
      "~~~~===================================~",
      "~~~=====================================",
  });
  for (int x : {0, 3, 14, 22}) paint.Tree(x, 3);
  for (int x : {1, 16, 24}) paint.Tall(x, 6, PineTop);
  paint.Tall(12, 3, SmallTreeTop);
  paint.Tall(7, 3, SmallTreeTop);
  paint.House(6, 6, true, true);  // the elder's house
  paint.House(22, 7, false, false);
  paint.House(11, 16, true, false);
  // The corners lie one tile outside the field, which fills columns 1 to 5 and rows 12 to 15. The
  // gate has to be cut after the fence is up, at the tile where the path along row 14 begins.
  paint.Fence(0, 11, 6, 16);
  paint.Put(6, 14, Empty);  // the gate
  paint.Put(20, 15, Well);
  paint.Tall(16, 12, LampTop);
  paint.Tall(24, 12, LampTop);
  for (int y = 23; y < 27; ++y) paint.Put(18, y, BridgeDown);  // the pier
  // The stream is three tiles wide in row 17, columns 34 to 36, with the path ending on either
  // side, so the bridge covers just the gap. If the stream moves in the text, this range must
  // follow.
  for (int x = 34; x < 37; ++x) paint.Put(x, 17, BridgeAcross);
  paint.Put(18, 8, Sign);
  // Naming the first tuple fixes the element type, which lets the entries after it be plain
  // braces.
  for (auto [x, y, t] : {std::tuple{30, 12, Bush}, {30, 15, Rock}, {8, 12, Barrel}, {9, 12, Crate}, {28, 19, Haystack},
                         {31, 11, TallGrass}, {4, 18, Stump}, {38, 12, Mushrooms}, {22, 19, Flowers}, {14, 19, Pot},
                         {30, 8, Bush}, {10, 9, Barrel}})
    paint.Put(x, y, t);
  // Both maps end with these two calls, after the last object is placed and before the first
  // villager. New tiles belong above them.
  paint.Sky();
  paint.Finish();

  Person(game, village, 8, 10, "Elder", 0, "Welcome to Velmar.\nRest a while, traveller.");
  // He stands on the right half of the two-tile path leading north, which goes with what he says.
  Person(game, village, 20, 7, "Guard", 1, "The road north is closed.");
  Person(game, village, 13, 20, "Child", 2, "Have you seen my cat?");
  // Map 1 is the village added above. The player starts on the plaza, two tiles south of the well.
  game.SetStart(1, 20, 17);
}

// Adds only the map and its two villagers. The caller describes the tileset, picks a free map id
// and sets the start, and can go on building with the map returned.
TKesMap& AddShowcase(TGameBuilder& game, int32_t mapId) {
  TKesMap& map = game.AddMap(mapId, "Showcase", 20, 15);
  TPainter paint(map);
  paint.Lower({
      "vvvvvvvvvvvvvvvvvvvv",  // 0
      "vvvvvvvvvvvvvvvvvvvv",
      "RRRRRRRRRRRRRRRRRRRR",
      ".^^^^^^^^....,......",
      ".^^***^^^..p........",
      ".^^****^^..p........",  // 5
      "..^^^^VV^..p.....p..",
      "......mm...ppppppp.A",
      ".FFF..mm....cccc...Y",
      ".FFF.mmm....cccc....",
      ".....mm.....cccc.##.",  // 10
      "sssssmmsss.......##.",
      "~~~~~~~~ssss..www...",
      "~~~====~~~~sssswww..",
      "~~=======~~~~~sssss.",
  });
  paint.Tree(13, 3);
  paint.Tall(19, 4, PineTop);
  paint.House(16, 3, true, true);
  // This fence has no gate, so it forms a closed ring around the small field in columns 1 to 3,
  // rows 8 and 9.
  paint.Fence(0, 7, 4, 10);
  paint.Put(15, 6, Sign);
  paint.Put(9, 5, Bush);
  paint.Put(14, 9, Well);
  paint.Tall(11, 8, LampTop);
  paint.Sky();
  paint.Finish();
  // The same tile as the tree painted at 13, 3, so that the villager is hidden by it. Move both
  // together.
  Person(game, map, 13, 3, "Hiding", 3, "Shh. Nobody sees me under here.");
  Person(game, map, 13, 10, "Elder", 0, "Every kind of ground, all in one view.");
  return map;
}

// Sets up just one actor, the tileset and the map. Party, menu, words and title picture stay as
// the builder provides them, and the hero gets no portrait. The start, 12, 7, lies on the path
// across the middle of the map.
void BuildShowcaseGame(TGameBuilder& game) {
  game.AddActor("Aldo", kHeroSet, 0);
  Tileset(game);
  AddShowcase(game, 1);
  game.SetStart(1, 12, 7);
}

}  // namespace demo_game
