// e2e-games NAME FOLDER: writes the game folder of an end-to-end case with the project's own data
// writers. Each case names its recipe in case.cmake (set(GAME NAME)).
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/GameBuilder.h"
#include "data/LD_Database.h"
#include "data/LD_MapTree.h"
#include "data/LD_Battle.h"
#include "data/LD_Animation.h"
#include "data/LD_Animation2.h"
#include "data/LD_Monster.h"
#include "data/LD_MonGroup.h"
#include "gfx/CobaltImage.h"
#include "make-demo/DemoGame.h"

namespace {

void WriteIni(const std::filesystem::path& folder, bool fullPackage) {
  std::ofstream ini(folder / "Velmar.ini", std::ios::binary);
  ini << "[Velmar]\r\n" << (fullPackage ? "FullPackageFlag=1\r\n" : "") << "GameTitle=End to End\r\n";
}

// The actor's character set: a blank sheet of the size the sprites are cut from.
void WriteHeroSprites(const std::filesystem::path& folder) {
  TCobaltBitmap sprites;
  sprites.SetFormat(8, 288, 256);
  std::filesystem::create_directories(folder / "CharSet");
  cobalt_image::WriteFileBytes((folder / "CharSet" / "Hero1.png").string(), cobalt_image::WritePng(sprites));
}

// One actor, one small map, a start position: enough for every scene to come up.
void Minimal(const std::filesystem::path& folder) {
  TGameBuilder game;
  game.AddActor("Aldo", "Hero1");
  game.AddMap(1, "Field", 20, 15);
  game.SetStart(1, 10, 7);
  game.WriteTo(folder);
  WriteHeroSprites(folder);
  WriteIni(folder, true);
}


// A picture for the effects case: an eight-pointed star in two golds on index 0, drawn from its
// own formula so the rotation and the wave have corners to show.
void WriteStarPicture(const std::filesystem::path& folder) {
  TCobaltBitmap star;
  star.SetFormat(8, 48, 48);
  star.palette[1] = {250, 220, 90, 0};
  star.palette[2] = {180, 110, 30, 0};
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const double dx = x - 23.5, dy = y - 23.5;
      const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
      const double edge = 12 + 10 * std::pow(std::abs(std::cos(2 * a)), 3);
      star.Row(y)[x] = r > edge ? 0 : r > edge - 3 ? 2 : 1;
    }
  std::filesystem::create_directories(folder / "Picture");
  cobalt_image::WriteFileBytes((folder / "Picture" / "Star.png").string(), cobalt_image::WritePng(star));
}

// An animation sheet of five 96-pixel cells, a ring growing from cell to cell.
void WriteRingSheet(const std::filesystem::path& folder) {
  TCobaltBitmap sheet;
  sheet.SetFormat(8, 480, 96);
  sheet.palette[1] = {255, 255, 255, 0};
  sheet.palette[2] = {120, 200, 255, 0};
  for (int cell = 0; cell < 5; ++cell)
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) {
        const double r = std::hypot(x - 47.5, y - 47.5), radius = 8 + 9 * cell;
        const double d = std::abs(r - radius);
        sheet.Row(y)[96 * cell + x] = d < 2 ? 1 : d < 4 ? 2 : 0;
      }
  std::filesystem::create_directories(folder / "Battle");
  cobalt_image::WriteFileBytes((folder / "Battle" / "Ring.png").string(), cobalt_image::WritePng(sheet));
}

// The most frequent plain lower tile of the map (the grass of the village) and another one in use.
std::pair<int32_t, int32_t> TwoLowerTiles(const TKesMap& map) {
  std::map<int32_t, int> counts;
  for (int32_t y = 0; y < map.Height; ++y)
    for (int32_t x = 0; x < map.Width; ++x)
      if (const int32_t v = map.Lower.Tile(x, y); v >= 5000 && v < 5144) ++counts[v - 5000];
  int32_t most = -1, other = -1;
  for (const auto& [tile, n] : counts)
    if (most < 0 || n > counts[most]) most = tile;
  for (const auto& [tile, n] : counts)
    if (tile != most && (other < 0 || n > counts[other])) other = tile;
  return {most, other};
}

// Two heroes with readable curves (stat k at level L is 10 k + L), a sword only the second may
// hold, a potion, an item of no use in battle, a test party naming the second hero first, and a
// bat for them to fight.
void BattleTestParty(const std::filesystem::path& folder) {
  TGameBuilder game;
  for (const char* name : {"Aldo", "Bren"}) {
    TKesPlayerItem& actor = game.AddActor(name, "Hero1");
    for (int k = 0; k < 6; ++k)
      for (int level = 1; level <= 99; ++level) actor.SetStat(k, level, 10 * (k + 1) + level);
  }
  TKesDatabase& db = game.Database();
  TKesItemItem& sword = db.Items.GetOrCreate(1);
  sword.Name = "Sword";
  sword.Type = TKesItemItem::Weapon;
  sword.AttackBonus = 7;
  sword.ActorSetCount = 2;
  sword.ActorSet = {0, 1};
  TKesItemItem& potion = db.Items.GetOrCreate(2);
  potion.Name = "Potion";
  potion.Type = TKesItemItem::Medicine;
  db.Items.GetOrCreate(3).Name = "Pebble";
  for (const auto& [actor, level] : {std::pair{2, 5}, std::pair{1, 3}}) {
    TKesTestPlayerItem& entry = db.System.TestParty.GetOrCreate(static_cast<int32_t>(db.System.TestParty.Count()) + 1);
    entry.ActorId = actor;
    entry.Level = level;
    entry.Equip[0] = 1;
  }
  TKesMonsterItem& bat = db.Enemies.GetOrCreate(1);
  bat.Name = "Bat";
  bat.MaxHp = 30;
  TKesMonGroupMonsterItem& member = db.Troops.GetOrCreate(1).Members.Append();
  member.MonsterId = 1, member.X = 100, member.Y = 110;
  game.AddMap(1, "Field", 20, 15);
  game.SetStart(1, 10, 7);
  game.WriteTo(folder);
  WriteHeroSprites(folder);
  WriteIni(folder, true);
}

// ---- battles ----------------------------------------------------------------------------------

void WritePicture(const std::filesystem::path& file, const TCobaltBitmap& bitmap) {
  std::filesystem::create_directories(file.parent_path());
  cobalt_image::WriteFileBytes(file.string(), cobalt_image::WritePng(bitmap));
}

// A backdrop of evening sky over a meadow, a slime, and a fighter with one row of three cells per
// motion (standing, striking, hurt, fallen), all drawn from their formulas.
void WriteBattleArt(const std::filesystem::path& folder) {
  TCobaltBitmap meadow;
  meadow.SetFormat(8, 320, 240);
  for (int i = 0; i < 16; ++i) {
    meadow.palette[1 + i] = {static_cast<uint8_t>(70 + 8 * i), static_cast<uint8_t>(90 + 6 * i), static_cast<uint8_t>(170 - 2 * i), 0};
    meadow.palette[17 + i] = {static_cast<uint8_t>(40 + 3 * i), static_cast<uint8_t>(120 - 3 * i), static_cast<uint8_t>(50 + i), 0};
  }
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x)
      meadow.Row(y)[x] = y < 120 ? static_cast<uint8_t>(1 + y * 16 / 120)
                                 : static_cast<uint8_t>(17 + ((y - 120) * 12 / 120 + ((x / 8 + y / 6) % 5 == 0 ? 3 : 0)) % 16);
  WritePicture(folder / "Backdrop" / "Meadow.png", meadow);

  TCobaltBitmap slime;
  slime.SetFormat(8, 64, 48);
  slime.palette[1] = {80, 200, 110, 0};
  slime.palette[2] = {230, 255, 230, 0};
  slime.palette[3] = {20, 40, 30, 0};
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const double dx = (x - 31.5) / 30, dy = (y - 47.0) / 40;
      const bool body = dx * dx + dy * dy < 1 && y > 8;
      const bool shine = std::hypot(x - 20, y - 22) < 4;
      const bool eye = std::hypot(x - 25, y - 30) < 3 || std::hypot(x - 39, y - 30) < 3;
      slime.Row(y)[x] = !body ? 0 : eye ? 3 : shine ? 2 : 1;
    }
  WritePicture(folder / "Monster" / "Slime.png", slime);

  TCobaltBitmap fighter;
  fighter.SetFormat(8, 144, 192);
  fighter.palette[1] = {240, 200, 160, 0};
  fighter.palette[2] = {50, 80, 200, 0};
  fighter.palette[3] = {200, 200, 220, 0};
  fighter.palette[4] = {90, 50, 30, 0};
  for (int row = 0; row < 4; ++row)
    for (int cell = 0; cell < 3; ++cell) {
      const int ox = 48 * cell, oy = 48 * row;
      const auto put = [&](int x, int y, uint8_t c) {
        if (x >= 0 && x < 48 && y >= 0 && y < 48) fighter.Row(oy + y)[ox + x] = c;
      };
      if (row == 3) {  // fallen: lying along the ground
        for (int x = 10; x < 38; ++x)
          for (int y = 38; y < 44; ++y) put(x, y, x < 16 ? 1 : 2);
        continue;
      }
      const int lean = row == 2 ? 3 + cell : 0;
      for (int y = 8; y < 16; ++y)
        for (int x = 20; x < 28; ++x) put(x + lean, y, y < 10 ? 4 : 1);
      for (int y = 16; y < 32; ++y)
        for (int x = 18; x < 30; ++x) put(x + lean, y, 2);
      for (int y = 32; y < 44; ++y) {
        put(20 + lean, y, 2), put(21 + lean, y, 2), put(26 + lean, y, 2), put(27 + lean, y, 2);
      }
      // The sword arm: raised, then swung down and forward when striking.
      const int reach = row == 1 ? 4 + 6 * cell : 0;
      for (int k = 0; k < 12; ++k) put(16 - reach - k / 2, 18 + (row == 1 ? cell * k / 3 : -k / 2), 3);
    }
  WritePicture(folder / "BattleCharSet" / "Fighter.png", fighter);
}

// The second system graphic: the battle arrow in three bobbing frames, the three gauge rows
// (caps, body, partial and full fill) and the ten number digits, from a 3 x 5 dot font doubled.
void WriteBattleSkin(const std::filesystem::path& folder) {
  TCobaltBitmap skin;
  skin.SetFormat(8, 80, 96);
  skin.palette[1] = {255, 240, 120, 0};
  skin.palette[2] = {60, 40, 10, 0};
  skin.palette[3] = {90, 220, 110, 0};
  skin.palette[4] = {90, 150, 255, 0};
  skin.palette[5] = {255, 200, 60, 0};
  skin.palette[6] = {40, 40, 60, 0};
  skin.palette[7] = {255, 255, 255, 0};
  for (int row = 0; row < 2; ++row)
    for (int frame = 0; frame < 3; ++frame)
      for (int y = 0; y < 8; ++y)
        for (int x = y; x < 15 - y; ++x) skin.Row(16 * row + 3 + frame + y)[16 * frame + x] = y == 0 || x == y || x == 14 - y ? 2 : 1;
  for (int g = 0; g < 3; ++g) {
    const uint8_t fill = static_cast<uint8_t>(3 + g);
    for (int y = 4; y < 12; ++y)
      for (int x = 0; x < 80; ++x) {
        const int part = x / 16, inner = x % 16;
        uint8_t c = 6;
        if (part == 0 && inner < 12) c = 0;
        if (part == 2 && inner > 3) c = 0;
        if (part == 3) c = inner < 8 ? fill : 6;
        if (part == 4) c = fill;
        if (y == 4 || y == 11) c = c ? 2 : 0;
        skin.Row(32 + 16 * g + y)[x] = c;
      }
  }
  static const char* kDigits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                    "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                    "111101111101111", "111101111001111"};
  for (int d = 0; d < 10; ++d)
    for (int k = 0; k < 15; ++k)
      if (kDigits[d][k] == '1')
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) skin.Row(80 + 3 + 2 * (k / 3) + dy)[8 * d + 1 + 2 * (k % 3) + dx] = 7;
  WritePicture(folder / "System2" / "Sparks.png", skin);
}

// What every battle case shares: battle words, the five battle commands, the fighter's poses, a
// hit animation, and the first hero alone in the party with readable stats. `layout` picks the
// battle windows: 0 traditional, 1 alternative, 2 gauge.
void AddBattleBasics(TGameBuilder& game, int layout) {
  TKesDatabase& db = game.Database();
  const std::pair<int, const char*> words[] = {
      {TKesVocabulary::FirstStrike, "You strike first!"}, {TKesVocabulary::EscapeFailed, "No way out!"},
      {TKesVocabulary::Victory, "Victory!"},             {TKesVocabulary::Defeat, "The party has fallen."},
      {TKesVocabulary::ExperienceGained, "EXP gained."}, {TKesVocabulary::GoldGainedBefore, "Found"},
      {TKesVocabulary::GoldGainedAfter, "."},            {TKesVocabulary::ItemFound, " found!"},
      {TKesVocabulary::Miss, "Miss"},                    {TKesVocabulary::Fight, "Fight"},
      {TKesVocabulary::AutoBattle, "Auto"},              {TKesVocabulary::Escape, "Run"},
      {TKesVocabulary::LevelUp, "Level up!"}};
  for (const auto& [id, text] : words) db.Vocabulary.Set(id, text);
  db.Battle.WindowLayout = layout;
  db.System.System2Graphic = "Sparks";
  db.Battle.Commands.Clear();
  const std::pair<const char*, int32_t> commands[] = {
      {"Attack", TKesBattleCMDItem::Attack}, {"Magic", TKesBattleCMDItem::Skill}, {"Guard", TKesBattleCMDItem::Defend},
      {"Items", TKesBattleCMDItem::Item},    {"Flee", TKesBattleCMDItem::Escape}};
  for (const auto& [name, type] : commands) {
    TKesBattleCMDItem& command = db.Battle.Commands.Append();
    command.Name = name;
    command.Type = type;
  }
  TKesAnimation2Item& set = db.BattlerSets.GetOrCreate(1);
  set.Name = "Fighter";
  set.Poses.Clear();
  for (int pose = 0; pose < TKesAnimation2Item::kPoses; ++pose) {
    TKesBattleMyCharacterItem& entry = set.Poses.Append();
    entry.PictureName = "Fighter";
    entry.Row = pose == 1 || pose == 2 ? 1 : pose == 5 ? 2 : pose == 4 ? 3 : 0;
  }
  TKesAnimationItem& hit = db.Animations.GetOrCreate(1);
  hit.Name = "Hit";
  hit.GraphicName = "Ring";
  hit.Frames.SetCount(5);
  for (int f = 0; f < 5; ++f) {
    TKesAnimationCellItem& cell = hit.Frames[f].Cells.Append();
    cell.Cell = f;
    cell.Transparency = 10 * f;
  }
  db.System.SetInitialParty({1});
  TKesPlayerItem& hero = db.Actors.GetOrCreate(1);
  const int32_t stats[] = {300, 30, 60, 40, 30, 40};
  for (int k = 0; k < 6; ++k)
    for (int level = 1; level <= 99; ++level) hero.SetStat(k, level, stats[k]);
  hero.BattleCommands = {1, 2, 3, 4, 5, -1, -1};
  TKesItemItem& potion = db.Items.GetOrCreate(1);
  potion.Name = "Potion", potion.Type = TKesItemItem::Medicine, potion.HpAmount = 50;
}

// An enemy of the database at `id` with one plain pattern: attack (0) or guard (2).
TKesMonsterItem& AddEnemy(TKesDatabase& db, int32_t id, const char* name, int32_t hp, int32_t attack, uint8_t basic) {
  TKesMonsterItem& enemy = db.Enemies.GetOrCreate(id);
  enemy.Name = name;
  enemy.PictureName = "Slime";
  enemy.MaxHp = hp, enemy.Attack = attack, enemy.Defense = 10, enemy.Spirit = 10, enemy.Agility = 40;
  enemy.Experience = 12, enemy.Gold = 7, enemy.DropItem = 1, enemy.DropChance = 100;
  enemy.Actions.Clear();
  TKesMonsterActItem& pattern = enemy.Actions.Append();
  pattern.Kind = 0, pattern.BasicAction = basic, pattern.Rating = 5;
  return enemy;
}

TKesMonGroupItem& AddTroop(TKesDatabase& db, int32_t id, int32_t enemyId) {
  TKesMonGroupItem& troop = db.Troops.GetOrCreate(id);
  troop.Members.Clear();
  TKesMonGroupMonsterItem& member = troop.Members.Append();
  member.MonsterId = enemyId, member.X = 90, member.Y = 110;
  return troop;
}

// The demo with battle data: a weak slime (troop 1), an ogre no hero survives (troop 2), and a
// slime that only guards, whose troop page at the first turn takes 5 of its HP and turns switch 4
// on (troop 3).
void BuildBattleDemo(TGameBuilder& game, int layout) {
  demo_game::BuildDemo(game);
  AddBattleBasics(game, layout);
  TKesDatabase& db = game.Database();
  AddEnemy(db, 1, "Slime", 20, 30, 0);
  AddEnemy(db, 2, "Ogre", 999, 999, 0).Agility = 200;
  AddEnemy(db, 3, "Jelly", 60, 30, 2);
  AddTroop(db, 1, 1);
  AddTroop(db, 2, 2);
  TKesMonGroupItem& paged = AddTroop(db, 3, 3);
  TKesBattleEventPageItem& page = paged.Pages.Append();
  page.Trigger.Flags = TKesBattleEventTrigger::PartyTurn;
  page.Trigger.TurnA = 0, page.Trigger.TurnB = 1;
  TScriptBuilder(page.Script).Line(13110, {}, {0, 1, 0, 5, 0}).Switch(4, true);
  db.System.TestBackdrop = "Meadow";
}

void WriteBattleDemo(TGameBuilder& game, const std::filesystem::path& folder) {
  game.WriteTo(folder);
  demo_game::WritePictures(folder);
  WriteRingSheet(folder);
  WriteBattleArt(folder);
  WriteBattleSkin(folder);
  WriteIni(folder, true);
}

// The battle demo whose opening script starts a battle with `args` (troop, backdrop, escape,
// defeat, first strike...), each outcome case turning on its switch: 1 victory, 2 escape, 3 defeat.
void BattleFromScript(const std::filesystem::path& folder, std::vector<int32_t> args,
                      const std::function<void(TGameBuilder&)>& more = {}) {
  TGameBuilder game;
  BuildBattleDemo(game, 1);
  if (more) more(game);
  TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 3, "Opening");
  opening.Pages[0].Trigger = 3;
  TScriptBuilder(opening.Pages[0].Script)
      .Line(10710, "Meadow", std::move(args))
      .Line(20710).Indent(1).Switch(1, true).Indent(-1)
      .Line(20711).Indent(1).Switch(2, true).Indent(-1)
      .Line(20712).Indent(1).Switch(3, true).Indent(-1)
      .Line(22710)
      .EraseEvent();
  WriteBattleDemo(game, folder);
}

// The party changing in the middle of a fight (troop 4): a wasp that stings, whose page at the
// party's first turn brings Brina in and whose page at the sixth sends Aldo away. Brina is given
// Aldo's commands and battler, stats of her own (250 HP, attack 50, agility 50) and a place behind
// and below him.
void AddPartyChangeTroop(TGameBuilder& game) {
  TKesDatabase& db = game.Database();
  TKesPlayerItem& brina = db.Actors.GetOrCreate(2);
  const int32_t stats[] = {250, 20, 50, 40, 30, 50};
  for (int k = 0; k < 6; ++k)
    for (int level = 1; level <= 99; ++level) brina.SetStat(k, level, stats[k]);
  brina.BattleCommands = {1, 2, 3, 4, 5, -1, -1};
  brina.BattlerSet = 1;
  brina.BattleX = 260, brina.BattleY = 150;
  AddEnemy(db, 4, "Wasp", 2000, 60, 0);
  TKesMonGroupItem& troop = AddTroop(db, 4, 4);
  const std::pair<int32_t, std::vector<int32_t>> pages[] = {{1, {0, 0, 2}}, {6, {1, 0, 1}}};
  for (const auto& [turn, change] : pages) {
    TKesBattleEventPageItem& page = troop.Pages.Append();
    page.Trigger.Flags = TKesBattleEventTrigger::PartyTurn;
    page.Trigger.TurnA = 0, page.Trigger.TurnB = turn;
    TScriptBuilder(page.Script).Line(10330, {}, change);
  }
}

const std::map<std::string, std::function<void(const std::filesystem::path&)>> kRecipes = {
    {"minimal", Minimal},
    {"battle-test-party", BattleTestParty},
    // The battle test of the battle demo: the first hero at level 10 against troop 1 (see the case's
    // arguments), in the alternative window layout.
    {"demo-battle-test", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       BuildBattleDemo(game, 1);
       TKesDatabase& db = game.Database();
       TKesTestPlayerItem& entry = db.System.TestParty.GetOrCreate(1);
       entry.ActorId = 1;
       entry.Level = 10;
       WriteBattleDemo(game, folder);
     }},
    // Battles started by the opening script: against the ogre, a defeat the script survives; against
    // the slime with a first strike, an escape into the escape case; against the paged jelly.
    {"demo-battle-defeat", [](const std::filesystem::path& folder) { BattleFromScript(folder, {0, 2, 1, 0, 1, 0, 0}); }},
    {"demo-battle-escape", [](const std::filesystem::path& folder) { BattleFromScript(folder, {0, 1, 1, 2, 0, 1, 0}); }},
    {"demo-battle-page", [](const std::filesystem::path& folder) { BattleFromScript(folder, {0, 3, 1, 0, 0, 0, 0}); }},
    {"demo-battle-party", [](const std::filesystem::path& folder) {
       BattleFromScript(folder, {0, 4, 1, 0, 0, 0, 0}, AddPartyChangeTroop);
     }},
    // The battle demo's village with slimes met on every few steps.
    {"demo-encounter", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       BuildBattleDemo(game, 1);
       TKesMapTreeItem& village = game.Tree().ById(1);
       village.Encounters.Clear();
       village.Encounters.Append().TroopId = 1;
       village.EncounterRate = 2;
       village.BackdropSetting = TKesMapTreeItem::BackdropNamed;
       village.BackdropName = "Meadow";
       WriteBattleDemo(game, folder);
     }},
    {"no-package", [](const std::filesystem::path& folder) {
       std::filesystem::create_directories(folder);
       WriteIni(folder, false);
     }},
    // The bundled demo, pictures and all: the village by the sea.
    {"demo", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The whole bundled game as make-demo writes it: three maps, music, sounds and battles.
    {"full-demo", [](const std::filesystem::path& folder) {
       demo_game::WriteFullDemo(folder);
       WriteIni(folder, true);
     }},
    // The demo with one more villager pacing three cells east and back along its own route.
    {"demo-walker", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesEventPageItem& page = game.AddEvent(game.Map(1), 10, 12, "Walker").Pages[0];
       page.CharacterName = demo_game::kPeopleSet;
       page.CharacterIndex = 3;
       page.MoveType = 6;
       page.MoveFrequency = 8;
       page.MoveSpeed = 3;
       // Through, so the walk does not depend on what the village puts in its way.
       for (int32_t code : {36, 1, 1, 1, 3, 3, 3}) page.MoveRoute.Append(TKesMoveRouteItem(code));
       page.MoveRoute.Encode();
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo with a villager beside the start who asks a question: the first answer turns switch
    // 1 on, which gives her a second page with other words; the second answer sets variable 1.
    {"demo-talk", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesEventItem& villager = game.AddEvent(game.Map(1), 21, 17, "Asker");
       villager.Pages.SetCount(2);
       for (int32_t id : {1, 2}) {
         TKesEventPageItem& page = villager.Pages.ById(id);
         page.CharacterName = demo_game::kPeopleSet;
         page.CharacterIndex = id == 1 ? 4 : 5;
         page.Layer = 1;
       }
       TScriptBuilder(villager.Pages.ById(1).Script)
           .Face(demo_game::kFaceSet, 3)
           .Message("Is the sea calm today?")
           .Choices(2)
           .Case(0, "Calm")
           .Switch(1, true)
           .Case(1, "Rough")
           .Variable(1, TScriptBuilder::Set, 2)
           .EndChoices();
       villager.Pages.ById(2).Condition.Flags = TKesEventCondition::SwitchA;
       villager.Pages.ById(2).Condition.SwitchAId = 1;
       TScriptBuilder(villager.Pages.ById(2).Script).Message("Good. The boats go out.");
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo with the showcase as map 2 and an opening script in the village that erases the
    // screen in blinds, teleports the party to the showcase facing left, memorizes the place in
    // variables 2-4 and shows the screen again by the teleport-show transition, made a vertical
    // split.
    {"demo-teleport", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       demo_game::AddShowcase(game, 2);
       TScriptBuilder(game.AddEvent(game.Map(1), 1, 3, "Portal").Pages[0].Script)
           .Wait(5)
           .Line(11010, {}, {4})
           .Line(10810, {}, {2, 11, 7, 4})
           .Line(10820, {}, {2, 3, 4})
           .Line(10690, {}, {1, 13})
           .Line(11020, {}, {-1})
           .Variable(1, TScriptBuilder::Set, 1);
       game.Map(1).Events[game.Map(1).Events.Count() - 1].Pages[0].Trigger = 3;
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo with a third hero, a spear and a class: an opening script takes the hero into the
    // party and names it in a message, makes it a lancer (a class change takes off what the hero
    // wears, so it comes first), gives two spears and equips one, then gives experience past two
    // levels with the level-up line shown.
    {"demo-party", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesDatabase& db = game.Database();
       db.Vocabulary.Set(TKesVocabulary::Level, "Level");
       db.Vocabulary.Set(TKesVocabulary::LevelUp, "reached!");
       db.Vocabulary.Set(TKesVocabulary::SkillLearned, " learned.");
       TKesPlayerItem& corin = game.AddActor("Corin", demo_game::kHeroSet, 2);
       corin.Title = "Drifter";
       TKesJobItem& lancer = db.Classes.GetOrCreate(1);
       lancer.Name = "Lancer";
       for (int level = 1; level <= 99; ++level) {
         const int32_t curves[6] = {40 + 12 * level, 5 + 2 * level, 9 + 3 * level, 8 + 2 * level, 6 + level, 7 + 2 * level};
         for (int k = 0; k < 6; ++k) {
           corin.SetStat(k, level, curves[k]);
           lancer.SetStat(k, level, curves[k] + (k == 2 ? 5 : 0));
         }
       }
       db.Skills.GetOrCreate(1).Name = "Thrust";
       auto& entry = static_cast<TKesPlayerLearningItem&>(lancer.Learning.AppendItem());
       entry.Level = 1, entry.SkillId = 1;
       TKesItemItem& spear = db.Items.GetOrCreate(1);
       spear.Name = "Spear";
       spear.Type = TKesItemItem::Weapon;
       spear.AttackBonus = 12;
       TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 3, "Opening");
       opening.Pages[0].Trigger = 3;
       TScriptBuilder(opening.Pages[0].Script)
           .Line(10330, {}, {0, 0, 3})
           .Message("\\N[3] joins the party.")
           .Line(1008, {}, {1, 3, 1, 0, 2, 0, 0})
           .Line(10320, {}, {0, 0, 1, 0, 2})
           .Line(10450, {}, {1, 3, 0, 0, 1})
           .Line(10410, {}, {1, 3, 0, 0, 1600, 1})
           .EraseEvent();
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo's party with readable curves (Aldo: 100 HP and 25 SP at level 1, attack 12; Brina the
    // same), three potions healing 40, a sword for Aldo beside his dagger, Brina's healing spell
    // (power 30, 6 SP), and an opening that wounds both (Aldo -50, Brina -70) and pays 500 gold.
    {"demo-menu", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesDatabase& db = game.Database();
       for (int32_t id : {1, 2}) {
         TKesPlayerItem& hero = db.Actors.GetOrCreate(id);
         for (int level = 1; level <= 99; ++level) {
           const int32_t curves[6] = {90 + 10 * level, 20 + 5 * level, 10 + 2 * level, 8 + 2 * level, 6 + 2 * level, 9 + level};
           for (int k = 0; k < 6; ++k) hero.SetStat(k, level, curves[k]);
         }
       }
       TKesItemItem& potion = db.Items.GetOrCreate(1);
       potion.Name = "Potion";
       potion.Description = "Heals 40 HP.";
       potion.Type = TKesItemItem::Medicine;
       potion.HpAmount = 40;
       TKesItemItem& sword = db.Items.GetOrCreate(2);
       sword.Name = "Sword";
       sword.Type = TKesItemItem::Weapon;
       sword.AttackBonus = 12;
       TKesItemItem& dagger = db.Items.GetOrCreate(3);
       dagger.Name = "Dagger";
       dagger.Type = TKesItemItem::Weapon;
       dagger.AttackBonus = 3;
       db.Actors.GetOrCreate(1).Equipment[0] = 3;
       TKesSkillItem& heal = db.Skills.GetOrCreate(1);
       heal.Name = "Heal";
       heal.Scope = 3;
       heal.AffectsHp = true;
       heal.Power = 30;
       heal.Variance = 0;
       heal.MagicalRate = 0;
       heal.SpCost = 6;
       auto& lesson = static_cast<TKesPlayerLearningItem&>(db.Actors.GetOrCreate(2).Learning.AppendItem());
       lesson.Level = 1, lesson.SkillId = 1;
       TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 3, "Opening");
       opening.Pages[0].Trigger = 3;
       TScriptBuilder(opening.Pages[0].Script)
           .Line(10310, {}, {0, 0, 500})
           .Line(10320, {}, {0, 0, 1, 0, 3})
           .Line(10320, {}, {0, 0, 2, 0, 1})
           .Line(10460, {}, {1, 1, 1, 0, 50, 0})
           .Line(10460, {}, {1, 2, 1, 0, 70, 0})
           .EraseEvent();
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo, whose opening asks for the first hero's name from an empty line.
    {"demo-name", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 3, "Opening");
       opening.Pages[0].Trigger = 3;
       TScriptBuilder(opening.Pages[0].Script).Line(10740, {}, {1, 0, 0}).EraseEvent();
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo with a shop in its opening: potions at 20 and an elixir at 500 for a party of 100
    // gold; trading turns switch 1 on, leaving without a trade switch 2.
    {"demo-shop", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesDatabase& db = game.Database();
       const std::pair<int, const char*> words[] = {
           {TKesVocabulary::Possessed, "Owned"}, {TKesVocabulary::Equipped, "Worn"}, {TKesVocabulary::Currency, "G"}};
       for (const auto& [id, text] : words) db.Vocabulary.Set(id, text);
       const char* shopTexts[] = {"Welcome!", "Anything else?", "Buy", "Sell", "Leave", "What will you buy?",
                                  "How many?", "Thank you!", "What will you sell?", "How many?", "A fine deal."};
       for (int i = 0; i < 11; ++i) db.Vocabulary.SetShop(0, static_cast<TKesVocabulary::ShopText>(i), shopTexts[i]);
       TKesItemItem& potion = db.Items.GetOrCreate(1);
       potion.Name = "Potion", potion.Description = "Heals 40 HP.", potion.Type = TKesItemItem::Medicine, potion.Price = 20;
       TKesItemItem& elixir = db.Items.GetOrCreate(2);
       elixir.Name = "Elixir", elixir.Description = "Heals all.", elixir.Type = TKesItemItem::Medicine, elixir.Price = 500;
       TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 3, "Opening");
       opening.Pages[0].Trigger = 3;
       TScriptBuilder(opening.Pages[0].Script)
           .Line(10310, {}, {0, 0, 100})
           .Line(10720, {}, {0, 0, 0, 0, 1, 2})
           .Line(20720).Indent(1).Switch(1, true).Indent(-1)
           .Line(20721).Indent(1).Switch(2, true).Indent(-1)
           .EraseEvent();
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo village with an inn in the opening script: the party, hurt, is asked to stay for 30
    // gold of its 100.
    {"demo-inn", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesVocabulary& words = game.Database().Vocabulary;
       words.Set(TKesVocabulary::Currency, "G");
       const char* innTexts[] = {"A bed is", " a night.", "Will you rest?", "Stay", "Leave"};
       for (int i = 0; i < 5; ++i) words.SetInn(0, static_cast<TKesVocabulary::InnText>(i), innTexts[i]);
       TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 3, "Opening");
       opening.Pages[0].Trigger = 3;
       TScriptBuilder(opening.Pages[0].Script)
           .Line(10310, {}, {0, 0, 100})
           .Line(10430, {}, {0, 0, 0, 0, 0, 50})
           .Line(10430, {}, {0, 0, 0, 1, 0, 20})
           .Line(10730, {}, {0, 30})
           .Line(20730).Indent(1).Switch(1, true).Indent(-1)
           .Line(20731).Indent(1).Switch(2, true).Indent(-1)
           .EraseEvent();
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // A game whose opening script calls a common event that calls itself without end.
    {"endless-call", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesCommonEventItem& again = game.Database().CommonEvents.GetOrCreate(1);
       again.Name = "Again";
       again.Trigger = TKesCommonEventItem::CallOnly;
       TScriptBuilder(again.Script).Variable(1, TScriptBuilder::Add, 1).CallCommonEvent(1);
       TKesCommonEventItem& opening = game.Database().CommonEvents.GetOrCreate(2);
       opening.Name = "Opening";
       opening.Trigger = TKesCommonEventItem::AutoStart;
       TScriptBuilder(opening.Script).CallCommonEvent(1);
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteIni(folder, true);
     }},
    // The demo village as scripts dress it: an evening tint coming on over a second, strong rain, a
    // turning star and a waving one (picture 2 moves with the map), the grass turned into another
    // tile, and a ring animation on the hero, then a flash and a shake.
    {"demo-effects", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       demo_game::BuildDemo(game);
       TKesAnimationItem& ring = game.Database().Animations.GetOrCreate(1);
       ring.Name = "Ring";
       ring.GraphicName = "Ring";
       ring.Position = 1;
       ring.Frames.SetCount(5);
       for (int f = 0; f < 5; ++f) {
         TKesAnimationCellItem& cell = ring.Frames[f].Cells.Append();
         cell.Cell = f;
         cell.Transparency = 10 * f;
       }
       TKesAnimationTimingItem& timing = ring.Timings.Append();
       timing.Frame = 2, timing.FlashScope = 2, timing.FlashStrength = 20;
       timing.FlashRed = 31, timing.FlashGreen = 31, timing.FlashBlue = 0;
       timing.Sound.Name = "(OFF)";
       const auto [grass, other] = TwoLowerTiles(game.Map(1));
       TKesEventItem& director = game.AddEvent(game.Map(1), 1, 3, "Director");
       director.Pages[0].Trigger = 3;
       TScriptBuilder(director.Pages[0].Script)
           .Line(11030, {}, {70, 60, 120, 80, 10, 0})
           .Line(11070, {}, {1, 2})
           .Line(11110, "Star", {1, 0, 70, 60, 0, 100, 0, 1, 100, 100, 100, 100, 1, 5})
           .Line(11110, "Star", {2, 0, 250, 70, 1, 150, 20, 1, 100, 100, 100, 100, 2, 6})
           .Line(11750, {}, {0, grass, other})
           .Wait(20)
           .Line(11210, {}, {1, 10001, 1, 0})
           .Line(11040, {}, {31, 0, 0, 31, 10, 0, 0})
           .Line(11050, {}, {6, 6, 10, 1})
           .Variable(1, TScriptBuilder::Set, 1)
           .EraseEvent();
       game.WriteTo(folder);
       demo_game::WritePictures(folder);
       WriteStarPicture(folder);
       WriteRingSheet(folder);
       WriteIni(folder, true);
     }},
    // The smallest game with a file in slot 1 that is no save at all.
    {"foreign-save", [](const std::filesystem::path& folder) {
       Minimal(folder);
       std::ofstream(folder / "Save01.lsd", std::ios::binary) << "\x0bNotASaveAtAll";
     }},
    // Everything but the party's start position.
    {"no-start", [](const std::filesystem::path& folder) {
       TGameBuilder game;
       game.AddActor("Aldo", "Hero1");
       game.AddMap(1, "Field", 20, 15);
       game.WriteTo(folder);
       WriteIni(folder, true);
     }},
    {"no-database", [](const std::filesystem::path& folder) {
       Minimal(folder);
       std::filesystem::remove(folder / "Velmar.ldb");
     }},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !kRecipes.count(argv[1])) {
    std::fprintf(stderr, "usage: e2e-games NAME FOLDER (names:");
    for (const auto& [name, _] : kRecipes) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, ")\n");
    return 2;
  }
  try {
    kRecipes.at(argv[1])(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "e2e-games: %s\n", e.what());
    return 1;
  }
  return 0;
}
