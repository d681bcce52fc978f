#include "party/LGD_PartyInfo.h"

#include <algorithm>

#include "data/LD_Database.h"
#include "data/LD_Item.h"
#include "game/KesRuntime.h"

void TKesgPartyInfo::Reset() {
  members_.clear();
  items_.clear();
  gold_ = 0;
  BattleCount = VictoryCount = DefeatCount = EscapeCount = TurnCount = StepCount = 0;
  Timers.Reset();
  const TKesDatabase* db = Kes().database;
  if (!db) return;
  const int32_t actors = static_cast<int32_t>(db->Actors.Count());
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

bool TKesgPartyInfo::AddMember(int32_t actorId) {
  if (MemberCount() >= kMaxMembers || HasMember(actorId)) return false;
  members_.push_back(actorId);
  return true;
}

bool TKesgPartyInfo::RemoveMember(int32_t actorId) {
  const auto it = std::find(members_.begin(), members_.end(), actorId);
  if (it == members_.end()) return false;
  members_.erase(it);
  return true;
}

// ---- Inventory ----------------------------------------------------------------------------------

std::vector<TKesgPartyInfo::TInventoryEntry>::iterator TKesgPartyInfo::Find(int32_t itemId) {
  const auto it = std::lower_bound(items_.begin(), items_.end(), itemId,
                                   [](const TInventoryEntry& e, int32_t id) { return e.id < id; });
  return it != items_.end() && it->id == itemId ? it : items_.end();
}

std::vector<TKesgPartyInfo::TInventoryEntry>::const_iterator TKesgPartyInfo::Find(int32_t itemId) const {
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
    it->count = static_cast<int32_t>(std::min<int64_t>(kMaxItemCount, int64_t{it->count} + n));
    // New copies go on top: the copy whose uses were being spent is no longer the top one.
    it->uses = 0;
    return;
  }
  const auto at = std::lower_bound(items_.begin(), items_.end(), itemId,
                                   [](const TInventoryEntry& e, int32_t id) { return e.id < id; });
  items_.insert(at, {itemId, std::min(kMaxItemCount, n), 0});
}

void TKesgPartyInfo::RemoveItems(int32_t itemId, int32_t n) {
  if (n <= 0) return;
  const auto it = Find(itemId);
  if (it == items_.end()) return;
  it->count = std::max(0, it->count - n);
  it->uses = 0;
  if (it->count == 0) items_.erase(it);
}

void TKesgPartyInfo::UseItemOnce(int32_t itemId) {
  const auto it = Find(itemId);
  if (it == items_.end()) return;
  const TKesDatabase* db = Kes().database;
  const TKesItemItem* item = db ? db->Items.Find(itemId) : nullptr;
  if (!item || item->Uses == 0 || item->InvokesSkill) return;
  if (++it->uses >= item->Uses) RemoveItems(itemId, 1);
}

// ---- Gold and counters --------------------------------------------------------------------------

void TKesgPartyInfo::GainGold(int32_t n) {
  gold_ = static_cast<int32_t>(std::clamp<int64_t>(int64_t{gold_} + n, 0, kMaxGold));
}

void TKesgPartyInfo::LoseGold(int32_t n) {
  gold_ = static_cast<int32_t>(std::clamp<int64_t>(int64_t{gold_} - n, 0, kMaxGold));
}

bool TKesgPartyInfo::TurnsMatch(int32_t a, int32_t b) const {
  if (a == 0) return TurnCount == b;
  return TurnCount >= b && TurnCount % a == b % a;
}
