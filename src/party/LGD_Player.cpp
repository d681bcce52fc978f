/*
 * Keeps a hero's saved state and works out from it, together with the database, what the hero is
 * and can do. Pictures, names and bonuses in the save are laid over the record of the actor, while
 * growth follows the class when one is set. Experience drives the level: gaining or losing it
 * moves Level along the curve, teaches skills on the way up and cuts HP and SP to the new maxima.
 * Equipment trades pieces with the party's inventory and puts conditions on or off. ChangeClass
 * runs through all of these in a fixed order, and the list at the end keeps a hero for the
 * database's actors.
 */
#include "party/LGD_Player.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/Assertion.h"
#include "data/LD_Database.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Player.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "party/LGD_PartyInfo.h"

namespace {

constexpr const char* kUnit = "LGD_Player";
// Integers the save always carries, whatever their value.
constexpr int32_t kAlways = 2147483647;
// Limits of the permanent bonuses, in both directions. kStatBonus is also the ceiling of max SP
// and of the four battle stats, so changing it moves both.
constexpr int32_t kMaxHpBonus = 9999, kStatBonus = 999;
// Stands for a level whose cost passes kMaxExp. It has to stay above kMaxExp, because
// MaxReachableLevel tells reachable levels by that comparison.
constexpr int32_t kExpOverflow = 10000000;
// The curves stop at this level.
constexpr int32_t kTopLevel = 99;

// Takes 64-bit values so that a sum of 32-bit ones can be formed without wrapping before it is
// limited. Should low exceed high, low wins.
int32_t Clamp(int64_t value, int64_t low, int64_t high) {
  return static_cast<int32_t>(std::max(low, std::min(value, high)));
}

const TKesDatabase* Database() { return Kes().database; }

// False as well while no scene query is installed.
bool InBattle() { return Kes().sceneId && Kes().sceneId() == sceneBattle; }

// Id 0 is an empty slot and gives null without a lookup, as does a missing database.
const TKesItemItem* ItemRecord(int32_t itemId) {
  const TKesDatabase* db = Database();
  return db && itemId != 0 ? db->Items.Find(itemId) : nullptr;
}

const TKesStatusItem* ConditionRecord(int cond) {
  const TKesDatabase* db = Database();
  return db ? db->Conditions.Find(cond) : nullptr;
}

std::string VocabularyText(int id) {
  const TKesDatabase* db = Database();
  return db ? db->Vocabulary.Get(id) : std::string();
}

void QueueLine(const std::string& line) {
  if (Kes().queueMessageLine) Kes().queueMessageLine(line);
}

void QueueSkillLearned(int32_t skillId) {
  const TKesDatabase* db = Database();
  const TKesSkillItem* skill = db ? db->Skills.Find(skillId) : nullptr;
  QueueLine((skill ? skill->Name : std::string()) + VocabularyText(TKesVocabulary::SkillLearned));
}

// Decides in Reset, Equip and FullRecovery whether a piece puts its conditions on the wearer.
bool CarriesConditions(const TKesItemItem* item) { return item && item->IsArmor() && item->ConditionMode == 1; }

bool CursedTwoHanded(const TKesItemItem* item) { return item && item->IsTwoHanded() && item->Cursed; }

}  // namespace

TKesgPlayerItem::TKesgPlayerItem(int32_t id) : TKesgUnitItem(id) {}

// The case numbers identify the fields in the save, so they must stay as they are for existing
// saves to load. Fields given kAlways are written whatever they hold; the others carry the default
// that needs no storing.
void TKesgPlayerItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("nameOverride", NameOverride, false, kUnchanged); break;
    case 2: d.String("titleOverride", TitleOverride, false, kUnchanged); break;
    case 11: d.String("charSetName", CharSetNameOverride, true); break;
    case 12: d.Integer("charSetIndex", CharSetIndexOverride, 0); break;
    case 13: d.Integer("charSetTransparent", CharSetTransparentOverride, 0); break;
    case 21: d.String("faceName", FaceNameOverride, true); break;
    case 22: d.Integer("faceIndex", FaceIndexOverride, 0); break;
    case 31: d.Integer("level", Level, kAlways); break;
    case 32: d.Integer("exp", Exp, kAlways); break;
    case 33: d.Integer("maxHpBonus", MaxHpBonus, kAlways); break;
    case 34: d.Integer("maxSpBonus", MaxSpBonus, kAlways); break;
    case 41: d.Integer("attackBonus", AttackBonus, 0); break;
    case 42: d.Integer("defenseBonus", DefenseBonus, 0); break;
    case 43: d.Integer("spiritBonus", SpiritBonus, 0); break;
    case 44: d.Integer("agilityBonus", AgilityBonus, 0); break;
    case 51: d.Integer("skillCount", skillCount_, kAlways); break;
    case 52: d.Array("skills", Skills.Bytes, TBlockFormat::Words); break;
    case 61: d.Bytes("equipment", Equipment.data(), sizeof(Equipment)); break;
    case 71: d.Integer("hp", Hp, kAlways); break;
    case 72: d.Integer("sp", Sp, kAlways); break;
    case 80: d.Bytes("battleCommands", BattleCommands.data(), sizeof(BattleCommands)); break;
    case 81: d.Integer("conditionCount", conditionCount_, 0); break;
    case 82: d.Array("conditions", Conditions.Bytes, TBlockFormat::Words); break;
    case 83: d.Boolean("battleCommandsSet", BattleCommandsSet, false); break;
    case 90: d.Integer("classId", ClassId, -1); break;
    case 91: d.Integer("row", Row, 0); break;
    case 92: d.Boolean("twoWeapons", TwoWeapons, false); break;
    case 93: d.Boolean("lockEquipment", LockEquipment, false); break;
    case 94: d.Boolean("autoBattle", AutoBattle, false); break;
    case 95: d.Boolean("strongDefense", StrongDefense, false); break;
    case 96: d.Integer("battlerSetOverride", BattlerSetOverride, 0); break;
    default: break;
  }
}

// LearnSkill and ForgetSkill change the byte arrays alone, so the two counts are brought up to
// date here. Without it the base class would write counts left from an earlier save or load.
void TKesgPlayerItem::Write(TChunkWriter& w) {
  skillCount_ = Skills.Count();
  conditionCount_ = Conditions.Count();
  TKesgUnitItem::Write(w);
}

// Clears the overrides, bonuses and battle leftovers first, then takes the starting values from
// the actor's record. Without a record the hero stays at level 1 with no HP, SP, skills or
// equipment.
void TKesgPlayerItem::Reset() {
  TKesgUnitItem::Reset();
  NameOverride = TitleOverride = kUnchanged;
  CharSetNameOverride.clear();
  FaceNameOverride.clear();
  CharSetIndexOverride = CharSetTransparentOverride = FaceIndexOverride = 0;
  MaxHpBonus = MaxSpBonus = AttackBonus = DefenseBonus = SpiritBonus = AgilityBonus = 0;
  Skills.Bytes.clear();
  BattleCommandsSet = false;
  BattleCommands.fill(-1);
  Row = 0;
  BattlerSetOverride = 0;
  RepeatCommandId = 0;
  RepeatCount = 1;
  AutoThisBattle = false;
  LastCommandId = 0;
  ClassJustChanged = false;
  AttackingHand = SlotWeapon;
  Equipment.fill(0);

  // Not const, since the clash of start weapon and start shield is settled in the record itself
  // further down.
  TKesPlayerItem* record = nullptr;
  if (TKesDatabase* db = Kes().database) record = db->Actors.Find(Id);
  Level = record ? std::max(record->InitialLevel, 1) : 1;
  // Starts exactly on the threshold of the level, so that the next gain or loss of experience
  // measures from there.
  Exp = ExpForLevel(Level);
  Hp = record ? record->Stat(TKesPlayerJobBase::MaxHp, Level) : 0;
  Sp = record ? record->Stat(TKesPlayerJobBase::MaxSp, Level) : 0;
  // Has to be set before the start equipment is checked: CanEquip accepts a weapon in the shield
  // slot only with this flag.
  TwoWeapons = record && record->TwoWeapons;
  LockEquipment = record && record->LockEquipment;
  AutoBattle = record && record->AutoBattle;
  StrongDefense = record && record->StrongDefense;
  if (!record) return;

  // A hero starting at level 5 knows what the list gives for levels 1 to 5, and no message is
  // shown.
  for (const auto& [level, skill] : LearningList())
    if (level <= Level) LearnSkill(skill);

  // A two-handed start weapon wins over the start shield, in the database too, so the equipment
  // menu and later resets agree.
  const TKesItemItem* first = ItemRecord(record->Equipment[SlotWeapon]);
  const TKesItemItem* second = ItemRecord(record->Equipment[SlotShield]);
  if (record->Equipment[SlotWeapon] != 0 && record->Equipment[SlotShield] != 0 &&
      ((first && first->IsTwoHanded()) || (second && second->IsTwoHanded())))
    record->Equipment[SlotShield] = 0;
  // Filled directly, without touching the party's inventory. A piece the hero may not wear leaves
  // its slot empty, and conditions follow once the slot holds the piece, since they are read from
  // the slot.
  for (int slot = 0; slot < kSlots; ++slot) {
    const int32_t itemId = record->Equipment[slot];
    Equipment[slot] = CanEquip(slot, itemId) ? static_cast<uint16_t>(itemId) : 0;
    if (const TKesItemItem* item = EquippedItem(slot); CarriesConditions(item)) WearConditions(*item);
  }
}

// ---------------------------------------------------------------------------- records

const TKesPlayerItem* TKesgPlayerItem::Record() const {
  const TKesDatabase* db = Database();
  return db ? db->Actors.Find(Id) : nullptr;
}

// The class's growth when a class is set and found, else the actor's own. Stat curves, experience
// and ranks go through here, whereas names, pictures and the final level come from Record().
const TKesPlayerJobBase* TKesgPlayerItem::Growth() const {
  const TKesDatabase* db = Database();
  if (!db) return nullptr;
  if (ClassId > 0)
    if (const TKesJobItem* job = db->Classes.Find(ClassId)) return job;
  return db->Actors.Find(Id);
}

// Pairs of level and skill id in the stored order, chosen between class and actor as in Growth().
// The list is a copy, empty when neither is found.
std::vector<std::pair<int32_t, int32_t>> TKesgPlayerItem::LearningList() const {
  std::vector<std::pair<int32_t, int32_t>> list;
  const TKesDatabase* db = Database();
  const TCatalog* learning = nullptr;
  if (const TKesJobItem* job = db && ClassId > 0 ? db->Classes.Find(ClassId) : nullptr)
    learning = &job->Learning;
  else if (const TKesPlayerItem* record = Record())
    learning = &record->Learning;
  if (!learning) return list;
  for (size_t i = 0; i < learning->Count(); ++i) {
    // The cast relies on a Learning catalog holding nothing but TKesPlayerLearningItem entries.
    const auto* entry = static_cast<const TKesPlayerLearningItem*>(learning->ItemAt(i));
    list.emplace_back(entry->Level, entry->SkillId);
  }
  return list;
}

// ---------------------------------------------------------------------------- names and pictures

std::string TKesgPlayerItem::GetName() const {
  if (NameOverride != kUnchanged) return NameOverride;
  const TKesPlayerItem* record = Record();
  return record ? record->Name : std::string();
}

// Giving the hero the database's own name drops the override, so the name follows the database
// again.
void TKesgPlayerItem::SetName(const std::string& name) {
  const TKesPlayerItem* record = Record();
  NameOverride = record && record->Name == name ? kUnchanged : name;
}

std::string TKesgPlayerItem::GetTitle() const {
  if (TitleOverride != kUnchanged) return TitleOverride;
  const TKesPlayerItem* record = Record();
  return record ? record->Title : std::string();
}

void TKesgPlayerItem::SetTitle(const std::string& title) {
  const TKesPlayerItem* record = Record();
  TitleOverride = record && record->Title == title ? kUnchanged : title;
}

std::string TKesgPlayerItem::CharSetName() const {
  // The override's name decides for all three values: while it is empty, the stored index and
  // transparency are ignored and the record's are used.
  if (!CharSetNameOverride.empty()) return CharSetNameOverride;
  const TKesPlayerItem* record = Record();
  return record ? record->CharacterName : std::string();
}

int32_t TKesgPlayerItem::CharSetIndex() const {
  if (!CharSetNameOverride.empty()) return CharSetIndexOverride;
  const TKesPlayerItem* record = Record();
  return record ? record->CharacterIndex : 0;
}

int32_t TKesgPlayerItem::CharSetTransparency() const {
  if (!CharSetNameOverride.empty()) return CharSetTransparentOverride;
  const TKesPlayerItem* record = Record();
  // The record has a yes or no, the override a level; 3 is what SetCharSet stores for a
  // transparent picture too.
  return record && record->Transparent ? 3 : 0;
}

// The override goes away only when name, index and transparency all match the record. One
// difference stores all three, because they are read as a set.
void TKesgPlayerItem::SetCharSet(const std::string& name, int32_t index, bool transparent) {
  const TKesPlayerItem* record = Record();
  if (record && record->CharacterName == name && record->CharacterIndex == index && record->Transparent == transparent) {
    CharSetNameOverride.clear();
    CharSetIndexOverride = CharSetTransparentOverride = 0;
    return;
  }
  CharSetNameOverride = name;
  CharSetIndexOverride = index;
  CharSetTransparentOverride = transparent ? 3 : 0;
}

std::string TKesgPlayerItem::FaceName() const {
  if (!FaceNameOverride.empty()) return FaceNameOverride;
  const TKesPlayerItem* record = Record();
  return record ? record->FaceName : std::string();
}

int32_t TKesgPlayerItem::FaceIndex() const {
  if (!FaceNameOverride.empty()) return FaceIndexOverride;
  const TKesPlayerItem* record = Record();
  return record ? record->FaceIndex : 0;
}

// Changes the override alone. The sheet that is drawn belongs to the party, which loads it in
// LoadFace.
void TKesgPlayerItem::SetFace(const std::string& name, int32_t index) {
  const TKesPlayerItem* record = Record();
  if (record && record->FaceName == name && record->FaceIndex == index) {
    FaceNameOverride.clear();
    FaceIndexOverride = 0;
    return;
  }
  FaceNameOverride = name;
  FaceIndexOverride = index;
}

// ---------------------------------------------------------------------------- stats

int32_t TKesgPlayerItem::CurveAt(int k, int32_t level) const {
  // Without growth data each curve is 0, and the stats then rest on bonuses, equipment and their
  // floors.
  const TKesPlayerJobBase* growth = Growth();
  return growth ? growth->Stat(k, level) : 0;
}

const TKesItemItem* TKesgPlayerItem::EquippedItem(int slot) const {
  return slot >= 0 && slot < kSlots ? ItemRecord(Equipment[slot]) : nullptr;
}

// Takes the bonus as a pointer to member, so one loop over the five slots serves attack, defense,
// spirit and agility. Empty slots and unknown items add nothing.
int32_t TKesgPlayerItem::EquippedSum(int32_t TKesItemItem::*bonus) const {
  int32_t sum = 0;
  for (int slot = 0; slot < kSlots; ++slot)
    if (const TKesItemItem* item = EquippedItem(slot)) sum += item->*bonus;
  return sum;
}

// The curve is widened to 64 bits before the bonus is added. A large negative bonus still leaves 1
// HP, while max SP below may fall to 0.
int32_t TKesgPlayerItem::MaxHp() const { return Clamp(int64_t{Curve(0)} + MaxHpBonus, 1, kStatCap); }

int32_t TKesgPlayerItem::MaxSp() const { return Clamp(int64_t{Curve(1)} + MaxSpBonus, 0, kStatBonus); }

// Leaves the battle bonus out, unlike Defense and Spirit.
int32_t TKesgPlayerItem::Attack() const {
  return Clamp(int64_t{Curve(2)} + AttackBonus + EquippedSum(&TKesItemItem::AttackBonus), 1, kStatBonus);
}

// Defense and spirit carry the battle bonus already, so in battle it counts twice for them.
int32_t TKesgPlayerItem::Defense() const {
  return Clamp(int64_t{Curve(3)} + BattleDefenseBonus + DefenseBonus + EquippedSum(&TKesItemItem::DefenseBonus), 1,
               kStatBonus);
}

int32_t TKesgPlayerItem::Spirit() const {
  return Clamp(int64_t{Curve(4)} + BattleSpiritBonus + SpiritBonus + EquippedSum(&TKesItemItem::SpiritBonus), 1,
               kStatBonus);
}

int32_t TKesgPlayerItem::Agility() const {
  return Clamp(int64_t{Curve(5)} + AgilityBonus + EquippedSum(&TKesItemItem::AgilityBonus), 1, kStatBonus);
}

// The battle stats before clamping, together with their floor and ceiling, so that ChangeClass can
// see how far a sum lies outside. Each sum must keep the same terms as the getters it mirrors; a
// term added to one belongs in the other.
TKesgPlayerItem::TStatSum TKesgPlayerItem::StatSum(int k) const {
  switch (k) {
    case 0: return {int64_t{Curve(0)} + MaxHpBonus, 1, kStatCap};
    case 1: return {int64_t{Curve(1)} + MaxSpBonus, 0, kStatBonus};
    case StatAttack:
      return {int64_t{Curve(2)} + AttackBonus + EquippedSum(&TKesItemItem::AttackBonus) + BattleAttackBonus, 1,
              kStatBonus};
    case StatDefense:
      // Twice, because Defense() already holds the bonus once and battle adds it again: a battle
      // bonus of 10 counts as 20.
      return {int64_t{Curve(3)} + 2 * int64_t{BattleDefenseBonus} + DefenseBonus +
                  EquippedSum(&TKesItemItem::DefenseBonus),
              1, kStatBonus};
    case StatSpirit:
      return {int64_t{Curve(4)} + 2 * int64_t{BattleSpiritBonus} + SpiritBonus + EquippedSum(&TKesItemItem::SpiritBonus),
              1, kStatBonus};
    default:
      return {int64_t{Curve(5)} + AgilityBonus + EquippedSum(&TKesItemItem::AgilityBonus) + BattleAgilityBonus, 1,
              kStatBonus};
  }
}

// Lowers HP and SP to the present maxima and never raises them. To be called after anything that
// can shrink a maximum.
void TKesgPlayerItem::CutHpSp() {
  Hp = std::min(Hp, MaxHp());
  Sp = std::min(Sp, MaxSp());
}

void TKesgPlayerItem::ChangeStatBonus(int stat, int32_t delta) {
  // The bonus itself stops at its limit: 950 raised by 100 becomes 999, and taking 100 away
  // afterwards gives 899, not 950.
  const auto change = [delta](int32_t& bonus, int32_t limit) { bonus = Clamp(int64_t{bonus} + delta, -limit, limit); };
  switch (stat) {
    case StatMaxHp: change(MaxHpBonus, kMaxHpBonus); break;
    case StatMaxSp: change(MaxSpBonus, kStatBonus); break;
    case StatAttack: change(AttackBonus, kStatBonus); break;
    case StatDefense: change(DefenseBonus, kStatBonus); break;
    case StatSpirit: change(SpiritBonus, kStatBonus); break;
    case StatAgility: change(AgilityBonus, kStatBonus); break;
    default: return;
  }
  CutHpSp();
}

// ---------------------------------------------------------------------------- experience

int32_t TKesgPlayerItem::ExpForLevel(int64_t level) const {
  // Levels of 1 and less cost nothing, which lets LowerLevels aim below level 1.
  if (level < 2) return 0;
  const TKesPlayerJobBase* growth = Growth();
  if (!growth) return 0;
  const double base = growth->ExpBase, inflation = growth->ExpInflation, correction = growth->ExpCorrection;
  // Fixed for the whole loop; only the inflation part is summed. With base 30, inflation 30 and
  // correction 0, level 3 has steps 2 and sum 30 + 60 = 90, so it costs 2 * 30 + 90 = 150; level 2
  // costs 60.
  const double steps = static_cast<double>(level - 1);
  // Summed a step at a time in real numbers, as the stored tables were made; the first step past
  // the limit ends it.
  double sum = 0;
  double result = 0;
  for (int64_t k = 1; k <= level - 1; ++k) {
    sum += inflation * static_cast<double>(k);
    // The grouping of the terms and the truncation settle how fractions round, so rearranging them
    // can shift a threshold by a point.
    result = std::trunc(steps * correction + (steps * base + sum));
    if (result > kMaxExp) return kExpOverflow;
  }
  // Casting a real number outside the 32-bit range is undefined in C++. The loop's check guards
  // the upper end, this the lower.
  return static_cast<int32_t>(std::max(result, -2147483648.0));
}

int32_t TKesgPlayerItem::MaxReachableLevel() const {
  // Walks down from the actor's final level, at most 99, to the first level whose cost fits into
  // kMaxExp. Level 1 is the answer when none does or the actor has no record.
  const TKesPlayerItem* record = Record();
  // Above the top level the curves are empty; no database goes there.
  for (int32_t level = std::min(record ? record->FinalLevel : 1, kTopLevel); level > 1; --level)
    if (ExpForLevel(level) <= kMaxExp) return level;
  return 1;
}

void TKesgPlayerItem::AnnounceLevel(int32_t oldLevel, bool showMessages) {
  if (showMessages) {
    QueueLine(GetName() + "  " + VocabularyText(TKesVocabulary::Level) + "\001" + std::to_string(Level) + "\001" +
              VocabularyText(TKesVocabulary::LevelUp));
  }
  // Skills are learned here whether or not messages are shown. The lower end is open: going from
  // level 3 to 5 teaches the entries of 4 and 5. After a class change level 1 is let in too, since
  // the climb starts there and would otherwise pass over it.
  for (const auto& [level, skill] : LearningList()) {
    if (!((oldLevel < level && level <= Level) || (ClassJustChanged && level == 1))) continue;
    LearnSkill(skill);
    if (showMessages) QueueSkillLearned(skill);
  }
  if (showMessages) QueueLine("");
}

// Can climb several levels in one call but never lowers the level; LoseExp does that.
void TKesgPlayerItem::GainExp(int32_t amount, bool showMessages) {
  const int32_t oldLevel = Level;
  Exp = Clamp(int64_t{Exp} + amount, 0, kMaxExp);
  // Experience may go on growing past the cost of this level, while the level itself stops here.
  const int32_t top = MaxReachableLevel();
  while (Level < top && Exp >= ExpForLevel(int64_t{Level} + 1)) ++Level;
  // A class change is announced even when no level was gained, so a hero staying at level 1 still
  // learns the class's first skills.
  if (Level > oldLevel || ClassJustChanged) AnnounceLevel(oldLevel, showMessages);
  CutHpSp();
}

void TKesgPlayerItem::LoseExp(int32_t amount) {
  // The level falls while Exp lies below its own threshold. Skills learned on the way up are kept.
  Exp = Clamp(int64_t{Exp} - amount, 0, kMaxExp);
  while (Level > 1 && Exp < ExpForLevel(Level)) --Level;
  CutHpSp();
}

void TKesgPlayerItem::RaiseLevels(int32_t n, bool showMessages) {
  // Gains just what is missing to the target's threshold. With level 2 costing 60 and level 3
  // costing 150, a hero of level 2 with 70 gains 80 and lands on 150. A target beyond the limit
  // ends at kMaxExp.
  GainExp(Clamp(int64_t{ExpForLevel(int64_t{Level} + n)} - Exp, INT32_MIN, INT32_MAX), showMessages);
}

void TKesgPlayerItem::LowerLevels(int32_t n) {
  // Lands on the lower level's threshold, losing any progress beyond it: on the same curve, level
  // 3 with 170 drops by 110 to 60, which is level 2. Going below level 1 ends at 0.
  LoseExp(Clamp(int64_t{Exp} - ExpForLevel(int64_t{Level} - n), INT32_MIN, INT32_MAX));
}

// ---------------------------------------------------------------------------- skills

int32_t TKesgPlayerItem::SkillAt(int index) const {
  return index >= 0 && index < Skills.Count() ? Skills.At(index) : 0;
}

bool TKesgPlayerItem::HasSkill(int32_t skillId) const {
  for (int i = 0; i < Skills.Count(); ++i)
    if (Skills.At(i) == skillId) return true;
  return false;
}

void TKesgPlayerItem::LearnSkill(int32_t skillId) {
  // The list holds each skill once, in ascending order of id; the search below finds the place
  // that keeps it so.
  if (HasSkill(skillId)) return;
  int at = 0;
  while (at < Skills.Count() && Skills.At(at) < static_cast<uint16_t>(skillId)) ++at;
  // Two bytes per skill, the low one first: skill 300 goes in as 44 and 1. The index is doubled to
  // turn a position into a byte offset.
  Skills.Bytes.insert(Skills.Bytes.begin() + 2 * at, {static_cast<uint8_t>(skillId), static_cast<uint8_t>(skillId >> 8)});
}

void TKesgPlayerItem::ForgetSkill(int32_t skillId) {
  for (int i = 0; i < Skills.Count(); ++i)
    if (Skills.At(i) == skillId) {
      // Both bytes go. One removal is enough because LearnSkill admits no duplicates.
      Skills.Bytes.erase(Skills.Bytes.begin() + 2 * i, Skills.Bytes.begin() + 2 * i + 2);
      return;
    }
}

// ---------------------------------------------------------------------------- equipment

int32_t TKesgPlayerItem::EquipmentAt(int slot) const { return slot >= 0 && slot < kSlots ? Equipment[slot] : 0; }

// Asking for id 0 tells whether some slot is empty.
bool TKesgPlayerItem::IsEquipped(int32_t itemId) const {
  return std::any_of(Equipment.begin(), Equipment.end(), [itemId](uint16_t id) { return id == itemId; });
}

// Judges the kind of item and the right to use it, not ownership, equipment lock or curse. Id 0
// fits every slot, since it stands for taking the piece off.
bool TKesgPlayerItem::CanEquip(int slot, int32_t itemId) const {
  base::Assert(slot >= 0 && slot < kSlots, kUnit);
  if (itemId == 0) return true;
  const TKesItemItem* item = ItemRecord(itemId);
  if (!item) return false;
  if (!MayUse(*item)) return false;
  switch (slot) {
    case SlotWeapon: return item->Type == TKesItemItem::Weapon;
    // With two weapons the second hand takes weapons instead of shields, not both.
    case SlotShield: return item->Type == (TwoWeapons ? TKesItemItem::Weapon : TKesItemItem::Shield);
    case SlotArmor: return item->Type == TKesItemItem::Armor;
    case SlotHelmet: return item->Type == TKesItemItem::Helmet;
    default: return item->Type == TKesItemItem::Accessory;
  }
}

void TKesgPlayerItem::WearConditions(const TKesItemItem& item) {
  // Condition ids start at 1, so the last one equals the size of the table.
  for (int cond = 1; cond <= static_cast<int>(item.Conditions.size()); ++cond) {
    if (!item.InflictsCondition(cond)) continue;
    const TKesStatusItem* record = ConditionRecord(cond);
    // Conditions of type 0 are put on only during a battle; outside it the armor passes them over.
    if (record && record->Type == 0 && !InBattle()) continue;
    AddCondition(cond);
  }
}

// Does not check that the item is owned: RemoveItems ignores one that is not, yet the slot is
// filled. A refused item changes nothing, but the rule for two-handed weapons still runs at the
// end.
void TKesgPlayerItem::Equip(int slot, int32_t itemId) {
  if (slot < 0 || slot >= kSlots) return;
  if (itemId != Equipment[slot] && CanEquip(slot, itemId)) {
    // A cursed two-handed weapon holds both hands.
    const bool heldByCurse = (slot == SlotWeapon && CursedTwoHanded(EquippedItem(SlotShield))) ||
                             (slot == SlotShield && CursedTwoHanded(EquippedItem(SlotWeapon)));
    if (!heldByCurse) {
      // Remembered before the slot is overwritten, as both the inventory and the conditions below
      // need it. An empty slot gives id 0, which AddItems ignores.
      const int32_t oldId = Equipment[slot];
      if (TKesgPartyInfo* party = Kes().partyInfo) {
        party->AddItems(oldId, 1);
        party->RemoveItems(itemId, 1);
      }
      Equipment[slot] = static_cast<uint16_t>(itemId);
      // The slot changes first, so armor still worn keeps a condition that the old piece also gave.
      if (const TKesItemItem* old = ItemRecord(oldId); CarriesConditions(old))
        for (int cond = 1; cond <= static_cast<int>(old->Conditions.size()); ++cond)
          if (old->InflictsCondition(cond)) RemoveCondition(cond);
      // Comes after the old piece's conditions are removed, so one that both pieces give is on
      // again at the end.
      if (const TKesItemItem* item = ItemRecord(itemId); CarriesConditions(item)) WearConditions(*item);
    }
  }
  ApplyTwoHandedRule(slot);
}

// Keeps the hand just changed and empties the other when either holds a two-handed weapon. Putting
// on a shield therefore takes off a two-handed sword, and the reverse.
void TKesgPlayerItem::ApplyTwoHandedRule(int slot) {
  if (clearingOtherHand_ || (slot != SlotWeapon && slot != SlotShield)) return;
  const TKesItemItem* first = EquippedItem(SlotWeapon);
  const TKesItemItem* second = EquippedItem(SlotShield);
  if (Equipment[SlotWeapon] == 0 || Equipment[SlotShield] == 0) return;
  if (!((first && first->IsTwoHanded()) || (second && second->IsTwoHanded()))) return;
  // While the other hand is being emptied, any call arriving here returns at once, so the two
  // hands cannot clear each other in turn.
  clearingOtherHand_ = true;
  Unequip(slot == SlotWeapon ? SlotShield : SlotWeapon);
  clearingOtherHand_ = false;
}

// Sets the slot with no check of usability, no trade with the inventory and no conditions. An item
// pushed out of the other hand is dropped, not given back to the party.
void TKesgPlayerItem::SetEquipmentRaw(int slot, int32_t itemId) {
  base::Assert(slot >= 0 && slot < kSlots, kUnit);
  Equipment[slot] = static_cast<uint16_t>(itemId);
  if (slot != SlotWeapon && slot != SlotShield) return;
  const TKesItemItem* first = EquippedItem(SlotWeapon);
  const TKesItemItem* second = EquippedItem(SlotShield);
  if (Equipment[SlotWeapon] != 0 && Equipment[SlotShield] != 0 &&
      ((first && first->IsTwoHanded()) || (second && second->IsTwoHanded())))
    Equipment[slot == SlotWeapon ? SlotShield : SlotWeapon] = 0;
}

int TKesgPlayerItem::EquippableCount(int slot) const {
  base::Assert(slot >= 0 && slot < kSlots, kUnit);
  // Starts at 1 for the choice of wearing nothing, which EquippableAt answers with 0 after the
  // last item. Two fitting items give a count of 3: positions 0 and 1 are the items, 2 is empty.
  int count = 1;
  if (const TKesgPartyInfo* party = Kes().partyInfo)
    for (const auto& entry : party->Inventory())
      if (entry.id != 0 && CanEquip(slot, entry.id)) ++count;
  return count;
}

int32_t TKesgPlayerItem::EquippableAt(int slot, int n) const {
  base::Assert(slot >= 0 && slot < kSlots, kUnit);
  // Must use the same test as EquippableCount, or positions and count drift apart. n goes down
  // only for entries that fit, because the tests before it cut the rest off.
  if (const TKesgPartyInfo* party = Kes().partyInfo)
    for (const auto& entry : party->Inventory())
      if (entry.id != 0 && CanEquip(slot, entry.id) && n-- == 0) return entry.id;
  return 0;
}

// Reads the slots as they stand now, so a piece already replaced in Equip no longer counts.
bool TKesgPlayerItem::ArmorHoldsCondition(int cond) const {
  for (int slot = 0; slot < kSlots; ++slot)
    if (const TKesItemItem* item = EquippedItem(slot); CarriesConditions(item) && item->InflictsCondition(cond))
      return true;
  return false;
}

void TKesgPlayerItem::FullRecovery() {
  TKesgUnitItem::FullRecovery();
  // Worn armor puts its conditions on again after the base recovery, whatever that has cleared.
  for (int slot = 0; slot < kSlots; ++slot)
    if (const TKesItemItem* item = EquippedItem(slot); CarriesConditions(item)) WearConditions(*item);
  if (InBattle()) RefreshPose();
}

// ---------------------------------------------------------------------------- class

void TKesgPlayerItem::ChangeClass(int32_t classId, int levelMode, bool showMessages, int statMode, int skillMode) {
  TKesDatabase* db = Kes().database;
  if (!db) return;
  const TKesJobItem* job = classId > 0 ? &db->Classes.ById(classId) : nullptr;
  const TKesPlayerItem* record = Record();

  // Everything to be kept is noted before ClassId changes, because the curves behind the stats
  // follow the class from that moment.
  const int32_t oldClass = ClassId, oldLevel = Level, oldHp = Hp, oldSp = Sp;
  const TKesgWordArray oldSkills = Skills;
  const std::array<int32_t, 6> oldStats = {MaxHp(), MaxSp(), BattleAttack(), BattleDefense(), BattleSpirit(),
                                           BattleAgility()};

  ClassId = classId;
  // Must be set before the levels are raised: GainExp and AnnounceLevel read it to teach the
  // entries of level 1. Choosing the present class again leaves it false.
  ClassJustChanged = classId != oldClass;
  // Leaving a class brings back the actor's own settings, as source is then the actor's record.
  if (const TKesPlayerJobBase* source = job ? static_cast<const TKesPlayerJobBase*>(job) : record) {
    TwoWeapons = source->TwoWeapons;
    LockEquipment = source->LockEquipment;
    AutoBattle = source->AutoBattle;
    StrongDefense = source->StrongDefense;
    BattlerSetOverride = source->BattlerSet;
    BattleCommands = source->BattleCommands;
    BattleCommandsSet = true;
  }
  if (ClassJustChanged) {
    for (int slot = 0; slot < kSlots; ++slot) Unequip(slot);
    Skills.Bytes.clear();
  }

  // Enough to bring a hero of the top level 99 down to 1. From level 40 the target is -58, whose
  // cost is 0, so Exp becomes 0 and the new climb starts from the bottom of the new curve.
  LowerLevels(98);
  const bool learnNew = skillMode > 0 && ClassJustChanged;
  if (levelMode == 0) {
    // Climbs back to the old level at the new class's prices, stopping earlier if that level is
    // out of reach. Skills are learned on the way in any case; messages appear only when they are
    // meant to stay.
    RaiseLevels(oldLevel - 1, showMessages && learnNew);
  } else if (learnNew) {
    // In this mode the hero stays at level 1 and GainExp is not called, so the first skills are
    // taught here.
    bool any = false;
    for (const auto& [level, skill] : LearningList()) {
      if (level != 1) continue;
      LearnSkill(skill);
      any = true;
      if (showMessages) QueueSkillLearned(skill);
    }
    if (showMessages && any) QueueLine("");
  }

  // Mode 0 puts the old list back, discarding what the climb taught. Mode 2 merges the old skills
  // into the new ones, and LearnSkill leaves out doubles. Mode 1 keeps the list as it now stands.
  if (skillMode == 0) {
    Skills = oldSkills;
  } else if (skillMode == 2) {
    for (int i = 0; i < oldSkills.Count(); ++i) LearnSkill(oldSkills.At(i));
  }

  // The order of these pointers, of oldStats, of the current values and of the cases in StatSum
  // must agree, as one index k runs through all four.
  std::array<int32_t*, 6> bonuses = {&MaxHpBonus, &MaxSpBonus, &AttackBonus, &DefenseBonus, &SpiritBonus, &AgilityBonus};
  const std::array<int32_t, 6> now = {MaxHp(), MaxSp(), BattleAttack(), BattleDefense(), BattleSpirit(), BattleAgility()};
  for (int k = 0; k < 6; ++k) {
    const int32_t limit = k == StatMaxHp ? kMaxHpBonus : kStatBonus;
    // A stat held at its floor or ceiling hides how far past it the new class's curve lies; the
    // bonus has to make up that distance too, or the stat misses the value it is meant to keep.
    const auto [sum, low, high] = StatSum(k);
    // Example: curve 40 and bonus -60 sum to -20, shown as 1. To keep 50, the bonus becomes -60 +
    // 50 + 20 = 10, and 40 + 10 gives 50. Measured from the shown 1 it would be -11, leaving only
    // 29.
    const int64_t current = sum < low || sum > high ? sum : now[k];
    int64_t bonus = *bonuses[k];
    // Mode 0 keeps the old value, mode 1 half of it, rounded down. Mode 2 cancels the growth since
    // level 1: a curve of 80 now and 20 at level 1 gives -60. Any other mode clears the bonus.
    switch (statMode) {
      case 0: bonus += oldStats[k] - current; break;
      case 1: bonus += oldStats[k] / 2 - current; break;
      case 2: bonus = int64_t{CurveAt(k, 1)} - Curve(k); break;
      default: bonus = 0; break;
    }
    *bonuses[k] = Clamp(bonus, -limit, limit);
  }

  // Taken from the values noted at the start, because the drop to level 1 has already cut HP and
  // SP to that level's small maxima. HP comes out as at least 1.
  Hp = Clamp(oldHp, 1, MaxHp());
  Sp = Clamp(oldSp, 0, MaxSp());
  // Left set, the flag would make the next gain of experience announce a level and teach the
  // entries of level 1 again.
  ClassJustChanged = false;
}

// ---------------------------------------------------------------------------- battle answers

bool TKesgPlayerItem::AnyArmorHas(bool TKesItemItem::*flag) const {
  // Begins behind the weapon slot; a weapon held in the second hand is passed over by the armor
  // test.
  for (int slot = SlotShield; slot < kSlots; ++slot) {
    const TKesItemItem* item = EquippedItem(slot);
    if (item && item->IsArmor() && item->*flag) return true;
  }
  return false;
}

bool TKesgPlayerItem::NoTerrainDamage() const { return AnyArmorHas(&TKesItemItem::NoTerrainDamage); }
bool TKesgPlayerItem::HalvesSpCost() const { return AnyArmorHas(&TKesItemItem::HalvesSpCost); }

int TKesgPlayerItem::AttributeRank(int attr) const {
  const TKesPlayerJobBase* growth = Growth();
  int rank = growth ? growth->AttributeRank(attr) : 2;
  for (int slot = 0; slot < kSlots; ++slot)
    if (const TKesItemItem* item = EquippedItem(slot); item && !item->IsWeapon() && item->HasAttribute(attr)) {
      // One step for the attribute, however many worn pieces have it. The result stays within 0 to
      // 4, so a rank of 4 gains nothing.
      ++rank;
      break;
    }
  return std::clamp(rank, 0, 4);
}

int TKesgPlayerItem::ConditionRank(int cond) const {
  // Worn armor plays no part here, unlike in AttributeRank; 2 is the rank without growth data.
  const TKesPlayerJobBase* growth = Growth();
  return growth ? growth->ConditionRank(cond) : 2;
}

double TKesgPlayerItem::CriticalChance() const {
  const TKesPlayerItem* record = Record();
  // The record holds one chance in so many: 30 gives about 3.33 percent. The weapon's bonus is
  // added in percent, so 15 makes it 18.33. The test above 0 also keeps the division valid.
  double chance = record && record->CanCritical && record->CriticalChance > 0 ? 100.0 / record->CriticalChance : 0;
  if (const TKesItemItem* weapon = EquippedItem(AttackingHand); weapon && weapon->IsWeapon())
    chance += weapon->CriticalBonus;
  return chance;
}

int32_t TKesgPlayerItem::HitRate() const {
  const TKesItemItem* weapon = EquippedItem(AttackingHand);
  // Bare hands, or a weapon whose rate is -1, hit at 90.
  return weapon && weapon->IsWeapon() && weapon->HitRate != -1 ? weapon->HitRate : 90;
}

bool TKesgPlayerItem::MayUse(const TKesItemItem& item) const {
  const TKesDatabase* db = Database();
  // One setting of the database decides for all items whether the class or the actor is asked.
  const bool byClass = db && db->System.ClassBasedUsability != 0;
  return byClass ? item.ClassMayUse(ClassId) : item.ActorMayUse(Id);
}

bool TKesgPlayerItem::UsableItem(int32_t itemId) const {
  const TKesItemItem* item = ItemRecord(itemId);
  if (!item) return false;
  // Medicine skips the test of class and actor; whether the present scene allows the item is left
  // to the party.
  if (item->Type != TKesItemItem::Medicine && !MayUse(*item)) return false;
  const TKesgPartyInfo* party = Kes().partyInfo;
  return party && party->ItemUsableNow(itemId);
}

// ---------------------------------------------------------------------------- the list

TKesgPlayer::TKesgPlayer() : TKesList(kes_message::kHero) {}

void TKesgPlayer::Reset() {
  Clear();
  AddMissingActors();
}

// Adds heroes that are not there yet and leaves the others as they are, so it can also run on a
// list that is already filled.
void TKesgPlayer::AddMissingActors() {
  const TKesDatabase* db = Kes().database;
  if (!db) return;
  for (size_t i = 0; i < db->Actors.Count(); ++i) {
    const int32_t id = db->Actors[i].Id;
    if (id >= 1 && !Find(id)) GetOrCreate(id);
  }
}

// ---------------------------------------------------------------------------- battle commands

void TKesgPlayerItem::SetBattleCommand(int32_t commandId, bool add) {
  const TKesDatabase* db = Database();
  // A negative id names no command; adding one would only plant it over the list's end marker.
  if (!db || commandId < 0 || commandId > static_cast<int64_t>(db->Battle.Commands.Count())) return;
  // Until the first change the hero has no list of its own; the actor's is copied then, so that
  // one command is added to or taken from the full set.
  if (!BattleCommandsSet) {
    const TKesPlayerItem* record = Record();
    if (record) BattleCommands = record->BattleCommands;
    else BattleCommands.fill(-1);
    BattleCommandsSet = true;
  }
  // Only the first six entries are ever offered; the seventh only ends the list.
  constexpr int kOffered = 6;
  if (add) {
    for (int i = 0; i < kOffered; ++i) {
      if (BattleCommands[i] == commandId) return;
      // An entry below 1 ends the list, so the new command takes its place and a fresh end is
      // written behind it. In the sixth place that end falls into the seventh entry. With six
      // commands present nothing is added.
      if (BattleCommands[i] < 1) {
        BattleCommands[i] = commandId;
        BattleCommands[i + 1] = 0;
        return;
      }
    }
  } else if (commandId > 0) {
    for (int i = 0; i < kOffered; ++i)
      if (BattleCommands[i] == commandId) {
        // Closes the gap by moving the rest up, the end mark included: 1, 2, 3, 0 without 2
        // becomes 1, 3, 0. The last step copies the seventh entry into the sixth.
        for (int j = i; j < kOffered; ++j) BattleCommands[j] = BattleCommands[j + 1];
        return;
      }
  } else {
    // Removing id 0 empties the whole list, with the end mark in front.
    BattleCommands.fill(-1);
    BattleCommands[0] = 0;
  }
}
