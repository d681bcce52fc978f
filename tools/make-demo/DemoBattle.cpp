// The demo game's battle records: two slimes met in the grass, a beast that a script sends, the
// heroes' poses and spells, and the words and pictures a battle shows.
#include "make-demo/DemoBattle.h"

#include <array>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

#include "data/GameBuilder.h"
#include "data/LD_Animation.h"
#include "data/LD_Animation2.h"
#include "data/LD_Battle.h"
#include "data/LD_Database.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "gfx/CobaltImage.h"

namespace demo_battle {
namespace {

enum AnimationId : int32_t { kSlash = 1, kFire = 2, kMend = 3 };
enum CommandId : int32_t { kAttack = 1, kSkill, kDefend, kItem, kRun };

void WritePng(const std::filesystem::path& path, const TCobaltBitmap& picture) {
  std::filesystem::create_directories(path.parent_path());
  cobalt_image::WriteFileBytes(path.string(), cobalt_image::WritePng(picture));
}

// The record of `list` called `name`: the one already there, else the unnamed one a reset leaves,
// else a new one at the end.
template <class TList>
auto& Named(TList& list, const char* name) {
  for (size_t i = 0; i < list.Count(); ++i)
    if (list[i].Name == name) return list[i];
  for (size_t i = 0; i < list.Count(); ++i)
    if (list[i].Name.empty()) {
      list[i].Name = name;
      return list[i];
    }
  auto& record = list.Append();
  record.Name = name;
  return record;
}

TKesPlayerItem& Hero(TKesDatabase& db, const char* name) {
  for (size_t i = 0; i < db.Actors.Count(); ++i)
    if (db.Actors[i].Name == name) return db.Actors[i];
  throw std::invalid_argument(std::string("demo battle: the demo has no hero called ") + name);
}

void Words(TKesDatabase& db) {
  const std::pair<int, const char*> words[] = {
      {TKesVocabulary::FirstStrike, "You catch them off guard!"},
      {TKesVocabulary::EscapeFailed, "There is no way out!"},
      {TKesVocabulary::Victory, "Victory!"},
      {TKesVocabulary::Defeat, "The party has fallen..."},
      {TKesVocabulary::ExperienceGained, "experience gained."},
      {TKesVocabulary::GoldGainedBefore, "Found"},
      {TKesVocabulary::GoldGainedAfter, "."},
      {TKesVocabulary::ItemFound, " found!"},
      {TKesVocabulary::LevelUp, "reached!"},
      {TKesVocabulary::SkillLearned, " learned!"},
      {TKesVocabulary::Miss, "Miss"},
      {TKesVocabulary::Fight, "Fight"},
      {TKesVocabulary::AutoBattle, "Auto"},
      {TKesVocabulary::Escape, "Run"},
      {TKesVocabulary::HitPointsShort, "HP"},
      {TKesVocabulary::SpellPointsShort, "SP"},
  };
  for (const auto& [id, text] : words) db.Vocabulary.Set(id, text);
}

void Layout(TKesDatabase& db) {
  // The alternative layout: Fight / Auto / Run on the left, the heroes' gauges beside it.
  db.Battle.WindowLayout = 1;
  // Heroes stand in a slanting file without per-actor positions; the troops place their enemies.
  db.Battle.AutoPlacement = 1;
  db.Battle.Commands.Clear();
  const std::pair<const char*, int32_t> commands[] = {
      {"Attack", TKesBattleCMDItem::Attack}, {"Skill", TKesBattleCMDItem::Skill}, {"Defend", TKesBattleCMDItem::Defend},
      {"Item", TKesBattleCMDItem::Item},     {"Run", TKesBattleCMDItem::Escape}};
  for (const auto& [name, type] : commands) {
    TKesBattleCMDItem& command = db.Battle.Commands.Append();
    command.Name = name;
    command.Type = type;
  }
}

// One cell of an animation frame.
struct TCell {
  int32_t cell, zoom = 100, transparency = 0;
};

TKesAnimationItem& Animation(TKesDatabase& db, int32_t id, const char* name, std::initializer_list<TCell> frames) {
  TKesAnimationItem& a = db.Animations.GetOrCreate(id);
  a.Name = name;
  a.GraphicName = kEffects;
  a.Large = false;
  a.Scope = 0;
  a.Position = 1;
  a.Timings.Clear();
  a.Frames.Clear();
  a.Frames.SetCount(static_cast<int32_t>(frames.size()));
  size_t i = 0;
  for (const TCell& f : frames) {
    TKesAnimationCellItem& cell = a.Frames[i++].Cells.Append();
    cell.Cell = f.cell, cell.Zoom = f.zoom, cell.Transparency = f.transparency;
  }
  a.MarkChanged();
  return a;
}

void Flash(TKesAnimationItem& a, int32_t frame, uint8_t scope, int32_t r, int32_t g, int32_t b, int32_t strength) {
  TKesAnimationTimingItem& t = a.Timings.Append();
  t.Frame = frame, t.FlashScope = scope;
  t.FlashRed = r, t.FlashGreen = g, t.FlashBlue = b, t.FlashStrength = strength;
}

void Animations(TKesDatabase& db) {
  constexpr int32_t s = kSlashCell, f = kBurstCell;
  TKesAnimationItem& slash = Animation(db, kSlash, "Slash",
                                       {{s}, {s + 1}, {s + 2}, {s + 3}, {s + 4}, {s + 4, 100, 40}, {s + 4, 100, 75}});
  Flash(slash, 3, 1, 31, 31, 31, 24);
  TKesAnimationItem& fire = Animation(db, kFire, "Fire",
                                      {{f, 60}, {f}, {f + 1, 80}, {f + 1}, {f + 2, 90}, {f + 2, 110}, {f + 3}, {f + 3, 115, 20},
                                       {f + 4}, {f + 4, 100, 40}, {f + 4, 100, 70}});
  Flash(fire, 4, 2, 31, 20, 8, 10);
  Flash(fire, 6, 1, 31, 16, 4, 28);
  // The fire's sheet again, turned green and soft: a healing glow.
  TKesAnimationItem& mend = Animation(db, kMend, "Mend",
                                      {{f, 60, 30}, {f, 100, 30}, {f + 1, 90, 30}, {f + 2, 80, 40}, {f + 2, 100, 50},
                                       {f + 3, 100, 50}, {f + 4, 100, 60}, {f + 4, 100, 80}});
  for (size_t i = 0; i < mend.Frames.Count(); ++i) {
    TKesAnimationCellItem& cell = mend.Frames[i].Cells[0];
    cell.Red = 40, cell.Green = 140, cell.Blue = 70;
  }
  Flash(mend, 4, 1, 10, 31, 14, 20);
}

// Stat curves that grow by a fixed step a level from their level-1 values, in the order max HP,
// max SP, attack, defense, spirit, agility.
void Curves(TKesPlayerItem& hero, const int32_t (&base)[6], const int32_t (&step)[6]) {
  for (int k = 0; k < 6; ++k)
    for (int level = 1; level <= TKesPlayerItem::kLevels; ++level) hero.SetStat(k, level, base[k] + step[k] * (level - 1));
}

TKesSkillItem& Skill(TKesDatabase& db, const char* name, const char* description) {
  TKesSkillItem& skill = Named(db.Skills, name);
  skill.Description = description;
  skill.Type = TKesSkillItem::Normal;
  skill.UsableInBattle = true;
  skill.AffectsHp = true;
  skill.PhysicalRate = 0;
  skill.HitRate = 100;
  // Both heroes show the "Skill" pose when they use it.
  skill.ActorAnimations.SetCount(2);
  return skill;
}

void LearnAtLevel1(TKesPlayerItem& hero, int32_t skillId) {
  for (size_t i = 0; i < hero.Learning.Count(); ++i)
    if (hero.Learning[i].SkillId == skillId) return;
  TKesPlayerLearningItem& entry = hero.Learning.Append();
  entry.Level = 1;
  entry.SkillId = skillId;
}

void Heroes(TKesDatabase& db) {
  TKesPlayerItem& aldo = Hero(db, kBattlers[0]);
  TKesPlayerItem& brina = Hero(db, kBattlers[1]);
  // Curves only where the demo left the defaults (1 HP at every level).
  if (aldo.Stat(TKesPlayerItem::MaxHp, 1) <= 1) Curves(aldo, {80, 10, 22, 16, 10, 18}, {14, 2, 3, 2, 2, 2});
  if (brina.Stat(TKesPlayerItem::MaxHp, 1) <= 1) Curves(brina, {60, 30, 12, 12, 24, 20}, {10, 5, 2, 2, 3, 2});

  for (int hero = 0; hero < 2; ++hero) {
    TKesAnimation2Item& set = db.BattlerSets.GetOrCreate(hero + 1);
    set.Name = kBattlers[hero];
    set.Speed = 14;
    for (int pose = 0; pose < TKesAnimation2Item::kPoses; ++pose) {
      TKesBattleMyCharacterItem& entry = set.Pose(pose);
      entry.PictureName = kBattlers[hero];
      // Poses past the table's twelve are only ever named by conditions: the weakened stance.
      entry.Row = pose < kBattlerRows ? pose : Weakened;
      entry.UseAnimation = 0;
    }
    TKesPlayerItem& actor = hero == 0 ? aldo : brina;
    actor.BattlerSet = hero + 1;
    actor.UnarmedAnimation = kSlash;
  }
  aldo.BattleCommands = {kAttack, kDefend, kItem, kRun, -1, -1, -1};
  brina.BattleCommands = {kAttack, kSkill, kDefend, kItem, kRun, -1, -1};

  TKesSkillItem& ember = Skill(db, "Ember", "Hurls fire at one foe.");
  ember.Scope = 0;  // one enemy
  ember.SpCost = 4;
  ember.UsableOnMap = false;
  ember.AnimationId = kFire;
  ember.MagicalRate = 4, ember.Power = 24, ember.Variance = 3;
  TKesSkillItem& mend = Skill(db, "Mend", "Heals one companion.");
  mend.Scope = 3;  // one ally
  mend.SpCost = 3;
  mend.UsableOnMap = true;
  mend.AnimationId = kMend;
  mend.MagicalRate = 3, mend.Power = 40, mend.Variance = 2;
  LearnAtLevel1(brina, ember.Id);
  LearnAtLevel1(brina, mend.Id);
}

// The demo's own healing potion when it has one, else a new one.
int32_t Potion(TKesDatabase& db) {
  for (size_t i = 0; i < db.Items.Count(); ++i)
    if (db.Items[i].Type == TKesItemItem::Medicine && db.Items[i].HpAmount > 0) return db.Items[i].Id;
  TKesItemItem& potion = Named(db.Items, "Potion");
  potion.Description = "Restores 50 HP.";
  potion.Type = TKesItemItem::Medicine;
  potion.HpAmount = 50;
  potion.Price = 20;
  return potion.Id;
}

// Stats in the order max HP, max SP, attack, defense, spirit, agility.
TKesMonsterItem& Enemy(TKesDatabase& db, const char* name, const char* picture, const std::array<int32_t, 6>& s) {
  TKesMonsterItem& enemy = Named(db.Enemies, name);
  enemy.PictureName = picture;
  enemy.MaxHp = s[0], enemy.MaxSp = s[1], enemy.Attack = s[2], enemy.Defense = s[3], enemy.Spirit = s[4], enemy.Agility = s[5];
  enemy.Actions.Clear();
  return enemy;
}

TKesMonsterActItem& Act(TKesMonsterItem& enemy, uint8_t basic, int32_t rating) {
  TKesMonsterActItem& act = enemy.Actions.Append();
  act.Kind = 0, act.BasicAction = basic, act.Rating = rating;
  return act;
}

struct TMember {
  int32_t enemy, x, y;  // the picture's centre
};

TKesMonGroupItem& Troop(TKesDatabase& db, int32_t id, const char* name, std::initializer_list<TMember> members) {
  TKesMonGroupItem& troop = db.Troops.GetOrCreate(id);
  troop.Name = name;
  troop.Members.Clear();
  for (const TMember& m : members) {
    TKesMonGroupMonsterItem& member = troop.Members.Append();
    member.MonsterId = m.enemy, member.X = m.x, member.Y = m.y;
  }
  return troop;
}

void Enemies(TKesDatabase& db) {
  enum : uint8_t { kStrike = 0, kGuard = 2, kChargeUp = 4 };
  const int32_t potion = Potion(db);
  TKesMonsterItem& slime = Enemy(db, "Mossling", kSlime, {36, 0, 16, 8, 6, 14});
  slime.Experience = 6, slime.Gold = 4, slime.DropItem = potion, slime.DropChance = 25;
  Act(slime, kStrike, 5);
  Act(slime, kGuard, 2);
  TKesMonsterItem& beast = Enemy(db, "Thornback", kBeast, {100, 20, 26, 8, 14, 18});
  beast.Experience = 48, beast.Gold = 40, beast.DropItem = potion, beast.DropChance = 100;
  beast.CanCritical = true, beast.CriticalChance = 20;
  Act(beast, kStrike, 6);
  // Wounded, it gathers itself for a heavier blow.
  TKesMonsterActItem& charge = Act(beast, kChargeUp, 3);
  charge.ConditionType = 4, charge.ConditionA = 0, charge.ConditionB = 50;

  Troop(db, kFieldTroop, "Mosslings", {{slime.Id, 72, 112}, {slime.Id, 116, 138}});
  TKesMonGroupItem& scripted = Troop(db, kScriptedTroop, "Thornback", {{beast.Id, 100, 120}});
  scripted.Pages.Clear();
  TKesBattleEventPageItem& page = scripted.Pages.Append();
  // Before the beast's second action. (The party's turn counter is no good for this: it counts
  // every action queued on either side, and the check before an action is skipped while an
  // animation plays, so a given count can pass unseen.)
  page.Trigger.Flags = TKesBattleEventTrigger::EnemyTurn;
  page.Trigger.EnemyTurnIndex = 0;
  page.Trigger.EnemyTurnA = 0, page.Trigger.EnemyTurnB = 2;
  // A green glow over the beast (enemy side, waiting for it), then 20 of its HP back.
  TScriptBuilder(page.Script)
      .Message("The beast roars!")
      .Line(13260, {}, {kMend, 0, 1, 0, 0})
      .Line(13110, {}, {0, 0, 0, 20, 0});
}

}  // namespace

void WritePictures(const std::filesystem::path& folder) {
  const auto png = [&](const char* kind, const char* name) { return folder / kind / (std::string(name) + ".png"); };
  WritePng(png("GameOver", kGameOver), GameOverPicture());
  WritePng(png("System2", kBattleSkin), BattleSkin());
  for (int hero = 0; hero < 2; ++hero) WritePng(png("BattleCharSet", kBattlers[hero]), BattlerSheet(hero));
  WritePng(png("Monster", kSlime), SlimePicture());
  WritePng(png("Monster", kBeast), BeastPicture());
  WritePng(png("Backdrop", kBackdrop), BackdropPicture());
  WritePng(png("Battle", kEffects), EffectSheet());
}

void Describe(TKesDatabase& db) {
  db.System.System2Graphic = kBattleSkin;
  db.System.GameOverPicture = kGameOver;
  Words(db);
  Layout(db);
  Animations(db);
  Heroes(db);
  Enemies(db);
  TKesStatusItem& death = db.Conditions.GetOrCreate(1);
  if (death.Name.empty()) death.Name = "Fallen";
  // Random encounters take the backdrop of the ground the hero stands on; every tile of the
  // village's tileset is terrain 1.
  TKesGroundItem& ground = db.Terrain.GetOrCreate(1);
  if (ground.Name.empty()) ground.Name = "Grass";
  if (ground.Backdrop.empty()) ground.Backdrop = kBackdrop;
  // A battle test: both heroes at level 5 in front of the forest.
  db.System.TestBackdrop = kBackdrop;
  db.System.TestParty.Clear();
  for (int hero = 0; hero < 2; ++hero) {
    TKesTestPlayerItem& entry = db.System.TestParty.Append();
    entry.ActorId = Hero(db, kBattlers[hero]).Id;
    entry.Level = 5;
  }
}

}  // namespace demo_battle
