/*
 * Keeps the party's state: the actor ids of its members, an inventory list searched by item id,
 * gold, timers and counters. Members are held as ids only, and each query looks up the actor
 * behind them through the player list, so a lookup that finds none is skipped. The byte buffers
 * serve only saving and loading: Read unpacks them into the lists, Write packs them again, and
 * both leave them empty. Face pictures follow member positions, so a change of line-up has to
 * reload the positions it moves. The remaining methods work on live state: usability by scene,
 * averages, step effects and exhaustion.
 */
#include "party/LGD_PartyInfo.h"

#include <algorithm>

#include "base/Assertion.h"
#include "data/LD_Database.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "game/Startup.h"
#include "gfx/CobaltBoard.h"
#include "gfx/GR_FaceSheet.h"
#include "party/LGD_Player.h"

namespace {
constexpr const char* kUnit = "LGD_PartyInfo";
// Integers the save always carries, whatever their value.
constexpr int32_t kAlways = 2147483647;
// The largest HP or SP change of one step.
constexpr int32_t kMaxStepChange = 999999;

// The index counts words, not bytes, and the low byte comes first: bytes 0x2C, 0x01 at word 0 give
// 300. Both bytes must lie inside the array, since nothing here checks it.
uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t index) {
  return static_cast<uint16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
}

// Stores the low 16 bits only, low byte first, so 300 becomes 0x2C, 0x01. The array must already
// have its full size.
void PutWord(std::vector<uint8_t>& bytes, size_t index, int32_t value) {
  bytes[2 * index] = static_cast<uint8_t>(value);
  bytes[2 * index + 1] = static_cast<uint8_t>(value >> 8);
}

// Null without a database and for ids of 0 or below, so callers need a single null check.
const TKesItemItem* ItemRecord(int32_t itemId) {
  const TKesDatabase* db = Kes().database;
  return db && itemId > 0 ? db->Items.Find(itemId) : nullptr;
}

const TKesSkillItem* SkillRecord(int32_t skillId) {
  const TKesDatabase* db = Kes().database;
  return db && skillId > 0 ? db->Skills.Find(skillId) : nullptr;
}

bool AimsAtAllies(const TKesSkillItem& skill) { return skill.Scope >= 2 && skill.Scope <= 4; }

bool AnyConditionIn(const std::vector<uint8_t>& set) {
  return std::any_of(set.begin(), set.end(), [](uint8_t b) { return b != 0; });
}
}  // namespace

// The case numbers identify the fields in the save, so renumbering one breaks existing saves.
// Cases 2 and 12 to 14 describe the byte buffers, not the live lists, and those hold data only
// while Read or Write runs.
void TKesgPartyInfo::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.Integer("memberCount", memberCount_, kAlways); break;
    case 2: d.Array("members", memberBytes_, TBlockFormat::Words); break;
    case 11: d.Integer("itemCount", itemEntryCount_, kAlways); break;
    case 12: d.Array("itemIds", itemIdBytes_, TBlockFormat::Words); break;
    case 13: d.Array("itemCounts", itemCountBytes_); break;
    case 14: d.Array("itemUses", itemUseBytes_); break;
    case 21: d.Integer("gold", gold_, 0); break;
    case 23: d.Integer("timer1Frames", Timers.timer1Frames, 0); break;
    case 24: d.Boolean("timer1Active", Timers.timer1Active, false); break;
    case 25: d.Boolean("timer1Visible", Timers.timer1Visible, false); break;
    case 26: d.Boolean("timer1InBattle", Timers.timer1InBattle, false); break;
    case 27: d.Integer("timer2Frames", Timers.timer2Frames, 0); break;
    case 28: d.Boolean("timer2Active", Timers.timer2Active, false); break;
    case 29: d.Boolean("timer2Visible", Timers.timer2Visible, false); break;
    case 30: d.Boolean("timer2InBattle", Timers.timer2InBattle, false); break;
    case 32: d.Integer("battleCount", BattleCount, 0); break;
    case 33: d.Integer("defeatCount", DefeatCount, 0); break;
    case 34: d.Integer("escapeCount", EscapeCount, 0); break;
    case 35: d.Integer("victoryCount", VictoryCount, 0); break;
    case 41: d.Integer("turnCount", TurnCount, 0); break;
    case 42: d.Integer("stepCount", StepCount, 0); break;
    default: break;
  }
}

void TKesgPartyInfo::ClearFields() {
  members_.clear();
  items_.clear();
  gold_ = 0;
  BattleCount = VictoryCount = DefeatCount = EscapeCount = TurnCount = StepCount = 0;
  Timers.Reset();
  memberCount_ = itemEntryCount_ = 0;
  memberBytes_.clear();
  itemIdBytes_.clear();
  itemCountBytes_.clear();
  itemUseBytes_.clear();
}

void TKesgPartyInfo::Read(TChunkReader& r) {
  // Clearing comes first so that a field absent from the save stays at zero or empty instead of
  // keeping the previous game's value.
  ClearFields();
  ReadChunks(r);
  // The arrays decide, not the counts: an entry exists as far as its id does, and a count or use
  // missing from a shorter parallel array reads 0. A party never holds more than four.
  const size_t members = std::min<size_t>(memberBytes_.size() / 2, kMaxMembers);
  for (size_t i = 0; i < members; ++i) members_.push_back(WordAt(memberBytes_, i));
  // Two bytes make one id, and an odd last byte is dropped: 7 bytes give 3 entries. Entries keep
  // the save's order, and lookups depend on that order ascending by id.
  const size_t entries = itemIdBytes_.size() / 2;
  items_.reserve(entries);
  for (size_t i = 0; i < entries; ++i)
    items_.push_back({WordAt(itemIdBytes_, i), i < itemCountBytes_.size() ? itemCountBytes_[i] : 0,
                      i < itemUseBytes_.size() ? itemUseBytes_[i] : 0});
  memberBytes_.clear();
  itemIdBytes_.clear();
  itemCountBytes_.clear();
  itemUseBytes_.clear();
}

void TKesgPartyInfo::Write(TChunkWriter& w) {
  memberCount_ = MemberCount();
  memberBytes_.resize(members_.size() * 2);
  for (size_t i = 0; i < members_.size(); ++i) PutWord(memberBytes_, i, members_[i]);
  itemEntryCount_ = InventorySize();
  itemIdBytes_.resize(items_.size() * 2);
  itemCountBytes_.resize(items_.size());
  itemUseBytes_.resize(items_.size());
  for (size_t i = 0; i < items_.size(); ++i) {
    PutWord(itemIdBytes_, i, items_[i].id);
    // One byte per count and per use, unlike the two-byte ids; a value above 255 would lose its
    // high bits.
    itemCountBytes_[i] = static_cast<uint8_t>(items_[i].count);
    itemUseBytes_[i] = static_cast<uint8_t>(items_[i].uses);
  }
  // Has to run between packing and clearing, because the fields it writes are the buffers filled
  // above.
  TCatalogBaseItem::Write(w);
  memberBytes_.clear();
  itemIdBytes_.clear();
  itemCountBytes_.clear();
  itemUseBytes_.clear();
}

void TKesgPartyInfo::Reset() {
  ClearFields();
  // Runs while the party is empty and before the database check, so all positions are refreshed
  // without a member's face even when no database is loaded.
  LoadAllFaces();
  const TKesDatabase* db = Kes().database;
  if (!db) return;
  const int32_t actors = static_cast<int32_t>(db->Actors.Count());
  // Ids outside the actor list are skipped, and AddMember refuses duplicates; neither takes up a
  // place, so later entries move forward. The loop also ends once the party is full.
  for (int i = 0; i < db->System.PartySize && MemberCount() < kMaxMembers; ++i) {
    const int32_t id = db->System.InitialPartyMember(i);
    if (id >= 1 && id <= actors) AddMember(id);
  }
}

// ---- Members ------------------------------------------------------------------------------------

int32_t TKesgPartyInfo::MemberIdAt(int index) const {
  return index >= 0 && index < MemberCount() ? members_[index] : 0;
}

bool TKesgPartyInfo::HasMember(int32_t actorId) const {
  return std::find(members_.begin(), members_.end(), actorId) != members_.end();
}

// False when the party is full or the actor already belongs to it. A new member goes last, so only
// that position needs its face loaded.
bool TKesgPartyInfo::AddMember(int32_t actorId) {
  if (MemberCount() >= kMaxMembers || HasMember(actorId)) return false;
  members_.push_back(actorId);
  LoadFace(MemberCount() - 1);
  return true;
}

bool TKesgPartyInfo::RemoveMember(int32_t actorId) {
  const auto it = std::find(members_.begin(), members_.end(), actorId);
  if (it == members_.end()) return false;
  // The position must be taken before the erase, which invalidates the iterator.
  const int from = static_cast<int>(it - members_.begin());
  members_.erase(it);
  // Everyone behind the removed member moves up one, so faces are reloaded from there to the last
  // position. Removing position 1 of four reloads 1, 2 and 3, and position 3 is now without a
  // member.
  for (int position = from; position < kMaxMembers; ++position) LoadFace(position);
  return true;
}

// Null for a position outside the party, without a player list, or when the list has no such
// actor; callers must check.
TKesgPlayerItem* TKesgPartyInfo::MemberAt(int index) const {
  const int32_t id = MemberIdAt(index);
  TKesgPlayer* heroes = Kes().player;
  return id > 0 && heroes ? heroes->Find(id) : nullptr;
}

void TKesgPartyInfo::LoadFace(int position) {
  if (position < 0 || position >= kMaxMembers) return;
  const TKesgPlayerItem* member = MemberAt(position);
  const std::string name = member ? member->FaceName() : std::string();
  // An empty name skips the file search and is passed on as it is, which is the path for a
  // position without a member.
  LoadFaceSheet(faces_[position], name.empty() ? name : kes::FindResourceFile(name, "FaceSet", kes::ImageExtensions),
                member ? member->FaceIndex() : 0, false, true);
}

void TKesgPartyInfo::LoadAllFaces() {
  for (int position = 0; position < kMaxMembers; ++position) LoadFace(position);
}

void TKesgPartyInfo::DrawFace(TCobaltBoard& board, int position, int x, int y) {
  if (position < 0 || position >= kMaxMembers) return;
  board.Draw(x, y, {0, 0, 48, 48}, faces_[position]);
}

// ---- Inventory ----------------------------------------------------------------------------------

std::vector<TKesgPartyInfo::TInventoryEntry>::iterator TKesgPartyInfo::Find(int32_t itemId) {
  // Binary search, so the list must ascend by id. The search stops at the first id not below the
  // wanted one, hence the equality test: looking for 5 among 3 and 7 stops at 7 and counts as not
  // found.
  const auto it = std::lower_bound(items_.begin(), items_.end(), itemId,
                                   [](const TInventoryEntry& e, int32_t id) { return e.id < id; });
  return it != items_.end() && it->id == itemId ? it : items_.end();
}

std::vector<TKesgPartyInfo::TInventoryEntry>::const_iterator TKesgPartyInfo::Find(int32_t itemId) const {
  // Casting const away is harmless here, as the other overload only searches, and it is also what
  // selects that overload instead of calling this one forever.
  return const_cast<TKesgPartyInfo*>(this)->Find(itemId);
}

int32_t TKesgPartyInfo::ItemIdAt(int index) const {
  return index >= 0 && index < InventorySize() ? items_[index].id : 0;
}

int32_t TKesgPartyInfo::ItemCountAt(int index) const {
  return index >= 0 && index < InventorySize() ? items_[index].count : 0;
}

int32_t TKesgPartyInfo::ItemCount(int32_t itemId) const {
  const auto it = Find(itemId);
  return it == items_.end() ? 0 : it->count;
}

void TKesgPartyInfo::AddItems(int32_t itemId, int32_t n) {
  if (itemId == 0 || n <= 0) return;
  if (const auto it = Find(itemId); it != items_.end()) {
    // The sum is made in 64 bits so that a huge n reaches the cap instead of overflowing.
    it->count = static_cast<int32_t>(std::min<int64_t>(kMaxItemCount, int64_t{it->count} + n));
    // New copies go on top: the copy whose uses were being spent is no longer the top one.
    it->uses = 0;
    return;
  }
  // Inserting at the first larger id keeps the list sorted, which Find needs.
  const auto at = std::lower_bound(items_.begin(), items_.end(), itemId,
                                   [](const TInventoryEntry& e, int32_t id) { return e.id < id; });
  items_.insert(at, {itemId, std::min(kMaxItemCount, n), 0});
}

void TKesgPartyInfo::RemoveItems(int32_t itemId, int32_t n) {
  if (n <= 0) return;
  const auto it = Find(itemId);
  if (it == items_.end()) return;
  // Removing more than is held empties the entry, which is then erased.
  it->count = std::max(0, it->count - n);
  it->uses = 0;
  if (it->count == 0) items_.erase(it);
}

void TKesgPartyInfo::UseItemOnce(int32_t itemId) {
  const auto it = Find(itemId);
  if (it == items_.end()) return;
  const TKesDatabase* db = Kes().database;
  const TKesItemItem* item = db ? db->Items.Find(itemId) : nullptr;
  // Items with a use count of 0 are never used up, and those invoking a skill are not counted
  // here.
  if (!item || item->Uses == 0 || item->InvokesSkill) return;
  // With 3 uses per copy, two calls raise the counter to 1 and 2; the third takes one copy away,
  // and RemoveItems sets the counter back to 0. The iterator may be invalid after that call.
  if (++it->uses >= item->Uses) RemoveItems(itemId, 1);
}

// Counts slots, not members: one actor wearing the item twice adds 2. Ids of 0 or below give 0
// whatever the slots hold.
int32_t TKesgPartyInfo::EquippedCount(int32_t itemId) const {
  int32_t n = 0;
  for (int i = 0; i < MemberCount(); ++i)
    if (const TKesgPlayerItem* member = MemberAt(i))
      for (int slot = 0; slot < TKesgPlayerItem::kSlots; ++slot) n += member->EquipmentAt(slot) == itemId ? 1 : 0;
  return itemId > 0 ? n : 0;
}

bool TKesgPartyInfo::ItemUsableNow(int32_t itemId) const {
  const TKesItemItem* item = ItemRecord(itemId);
  if (!item) return false;
  // Without a scene callback the scene counts as the field, where the answer is always false.
  const int scene = Kes().sceneId ? Kes().sceneId() : sceneField;
  const TKesSkillItem* skill = SkillRecord(item->SkillId);
  if (scene == sceneMenu) {
    if (item->InvokesSkill && skill && AimsAtAllies(*skill)) return true;
    switch (item->Type) {
      case TKesItemItem::Medicine:
      case TKesItemItem::Book:
      case TKesItemItem::Seed: return true;
      case TKesItemItem::Switch: return item->SwitchOnMap;
      // Only this type goes on to the checks below, where its skill decides.
      case TKesItemItem::Special: break;
      default: return false;
    }
    if (!skill) return false;
    switch (skill->Type) {
      // An unset callback counts as not possible.
      case TKesSkillItem::Teleport: return Kes().teleportSkillPossible && Kes().teleportSkillPossible();
      case TKesSkillItem::Escape: return Kes().escapeSkillPossible && Kes().escapeSkillPossible();
      case TKesSkillItem::Switch: return skill->UsableOnMap;
      default: break;
    }
    if (!AimsAtAllies(*skill)) return false;
    if (!AnyConditionIn(skill->Conditions) && !skill->AffectsHp && !skill->AffectsSp) return false;
    // The database needs no check, since the item record found above came from it.
    const bool byClass = Kes().database->System.ClassBasedUsability != 0;
    for (int i = 0; i < MemberCount(); ++i) {
      const TKesgPlayerItem* member = MemberAt(i);
      if (!member) continue;
      const bool allowed = byClass ? item->ClassMayUse(member->ClassId) : item->ActorMayUse(member->Id);
      // One member who may use the item and is able to act is enough.
      if (allowed && member->CanAct()) return true;
    }
    return false;
  }
  if (scene == sceneBattle) {
    if (item->InvokesSkill) return true;
    switch (item->Type) {
      case TKesItemItem::Medicine: return !item->MapOnly;
      case TKesItemItem::Switch: return item->SwitchInBattle;
      case TKesItemItem::Special:
        return skill && (skill->IsNormal() || (skill->Type == TKesSkillItem::Switch && skill->UsableInBattle));
      default: return false;
    }
  }
  return false;
}

// ---- Gold and counters --------------------------------------------------------------------------

void TKesgPartyInfo::GainGold(int32_t n) {
  // Works in 64 bits and then clamps, so neither end can overflow; a negative n takes gold away,
  // down to 0.
  gold_ = static_cast<int32_t>(std::clamp<int64_t>(int64_t{gold_} + n, 0, kMaxGold));
}

void TKesgPartyInfo::LoseGold(int32_t n) {
  gold_ = static_cast<int32_t>(std::clamp<int64_t>(int64_t{gold_} - n, 0, kMaxGold));
}

bool TKesgPartyInfo::TurnsMatch(int32_t a, int32_t b) const {
  if (a == 0) return TurnCount == b;
  // Matches turn b and every a turns after it: a = 3, b = 5 gives 5, 8, 11. The first test keeps
  // out turn 2, which has the same remainder.
  return TurnCount >= b && TurnCount % a == b % a;
}

// ---- Averages -----------------------------------------------------------------------------------

int32_t TKesgPartyInfo::AverageAgility() const {
  int64_t sum = 0;
  for (int i = 0; i < MemberCount(); ++i)
    if (const TKesgPlayerItem* member = MemberAt(i)) sum += member->BattleAgility();
  // Divides by the full member count, so a member without an actor record weighs in as 0. The
  // division drops fractions, and an empty party or a mean of 0 gives 1.
  const int64_t mean = MemberCount() > 0 ? sum / MemberCount() : 0;
  return mean == 0 ? 1 : static_cast<int32_t>(mean);
}

int32_t TKesgPartyInfo::AverageLevel() const {
  int64_t sum = 0;
  for (int i = 0; i < MemberCount(); ++i)
    if (const TKesgPlayerItem* member = MemberAt(i)) sum += member->Level;
  const int64_t mean = MemberCount() > 0 ? sum / MemberCount() : 0;
  return mean == 0 ? 1 : static_cast<int32_t>(mean);
}

bool TKesgPartyInfo::ApplyStepEffects() {
  const TKesDatabase* db = Kes().database;
  if (!db) return false;
  // A damaged database's amounts are kept within what HP and SP arithmetic can take.
  const auto amount = [](int32_t n) { return std::clamp(n, -kMaxStepChange, kMaxStepChange); };
  // A period of 4 falls due at steps 4, 8, 12 and also while the count is still 0. Testing for a
  // positive period first avoids a division by zero.
  const auto due = [this](int32_t period) { return period > 0 && StepCount % period == 0; };
  bool lost = false;
  for (int i = 0; i < MemberCount(); ++i) {
    TKesgPlayerItem* member = MemberAt(i);
    if (!member) continue;
    // Conditions add up: a member holding several takes the effect of each one due on this step.
    for (size_t c = 0; c < db->Conditions.Count(); ++c) {
      const TKesStatusItem& condition = db->Conditions[c];
      if (!member->HoldsCondition(condition.Id)) continue;
      if (due(condition.MapHpSteps)) {
        if (condition.HpDirection == 1) {
          member->Heal(amount(condition.MapHpAmount));
        } else {
          member->Damage(amount(condition.MapHpAmount), false);
          // Set whenever a loss falls due, whatever its amount, so the result reports that a loss
          // was applied, not how much.
          lost = true;
        }
      }
      if (due(condition.MapSpSteps)) {
        if (condition.SpDirection == 1) {
          member->GainSp(amount(condition.MapSpAmount));
        } else {
          member->LoseSp(amount(condition.MapSpAmount));
          lost = true;
        }
      }
    }
  }
  return lost;
}

int32_t TKesgPartyInfo::ExhaustionPercent() const {
  double hp = 0, maxHp = 0, sp = 0, maxSp = 0;
  for (int i = 0; i < MemberCount(); ++i) {
    if (const TKesgPlayerItem* member = MemberAt(i)) {
      hp += member->Hp;
      maxHp += member->MaxHp();
      sp += member->Sp;
      maxSp += member->MaxSp();
    }
  }
  // Avoids dividing by zero; a party with no SP at all then counts as having none left, so full HP
  // still gives 34.
  if (maxHp == 0) maxHp = 1;
  if (maxSp == 0) maxSp = 1;
  // HP weighs twice as much as SP. With 30 of 120 HP and 60 of 80 SP, (0.25 * 2 + 0.75) * 100 / 3
  // is 41.67, cut to 41, giving 59.
  const int32_t percent = 100 - static_cast<int32_t>((hp / maxHp * 2 + sp / maxSp) * 100 / 3);
  base::Assert(percent >= 0 && percent <= 100, kUnit);
  return percent;
}
