#pragma once
// TKesgPartyInfo: the party's membership, the shared inventory, the gold, the two timers and the
// party's counters.
// Menus, shops, battles, the map and scripts read and change them; the save file keeps them as one
// record, the face sheets aside.

#include <array>
#include <cstdint>
#include <vector>

#include "data/Catalog.h"
#include "gfx/CobaltSheet.h"
#include "party/LGD_Timer.h"

class TCobaltBoard;
class TKesgPlayerItem;

class TKesgPartyInfo : public TCatalogBaseItem {
 public:
  static constexpr int kMaxMembers = 4;
  static constexpr int32_t kMaxItemCount = 99;
  static constexpr int32_t kMaxGold = 999999;

  struct TInventoryEntry {
    int32_t id = 0;
    int32_t count = 0;
    // Uses already spent of the top copy of a multi-use item.
    int32_t uses = 0;
  };

  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  // The database's starting party (at most four, ids past the actor list skipped), nothing owned,
  // no gold, every counter 0.
  void Reset() override;
  // Restores the members and the inventory from the save's arrays and nothing more: the faces are
  // loaded once the heroes they belong to have been read as well.
  void Read(TChunkReader& r) override;
  void Write(TChunkWriter& w) override;

  // ---- Members, in order; position 0 leads.
  int MemberCount() const { return static_cast<int>(members_.size()); }
  // 0 outside the party.
  int32_t MemberIdAt(int index) const;
  bool HasMember(int32_t actorId) const;
  // Refused when the party is full or holds the actor already.
  bool AddMember(int32_t actorId);
  // The members behind it move up; false when the actor is not in the party.
  bool RemoveMember(int32_t actorId);
  const std::vector<int32_t>& Members() const { return members_; }
  // The hero at that position; null outside the party or without the heroes' state.
  TKesgPlayerItem* MemberAt(int index) const;
  // The face of the member at the position (its override, else the database's) into that
  // position's sheet; an empty sheet when nobody stands there.
  void LoadFace(int position);
  void LoadAllFaces();
  void DrawFace(TCobaltBoard& board, int position, int x, int y);

  // ---- Inventory, ascending by item id.
  int InventorySize() const { return static_cast<int>(items_.size()); }
  // By inventory position; 0 outside the list.
  int32_t ItemIdAt(int index) const;
  int32_t ItemCountAt(int index) const;
  // The number owned (0 when none).
  int32_t ItemCount(int32_t itemId) const;
  // Nothing for id 0 or n <= 0; counts stop at 99. The spent uses start over.
  void AddItems(int32_t itemId, int32_t n);
  // Nothing for n <= 0 or an item not owned; an entry that reaches 0 goes. The spent uses start over.
  void RemoveItems(int32_t itemId, int32_t n);
  // Spends one use; the last use of a copy takes the copy. Items of no uses and items that invoke a
  // skill are never used up.
  void UseItemOnce(int32_t itemId);
  const std::vector<TInventoryEntry>& Inventory() const { return items_; }
  // Copies the members wear, over all five slots of each.
  int32_t EquippedCount(int32_t itemId) const;
  // Owned or worn by a member.
  bool HasItem(int32_t itemId) const { return ItemCount(itemId) > 0 || EquippedCount(itemId) > 0; }
  // Whether the item can be used in the scene the game runs now (the menu or a battle).
  bool ItemUsableNow(int32_t itemId) const;

  // ---- Gold, 0 to 999999.
  int32_t Gold() const { return gold_; }
  void GainGold(int32_t n);
  void LoseGold(int32_t n);

  // ---- Counters.
  void CountBattle() { ++BattleCount; }
  void CountVictory() { ++VictoryCount; }
  void CountDefeat() { ++DefeatCount; }
  void CountEscape() { ++EscapeCount; }
  void ResetTurns() { TurnCount = 0; }
  void CountTurn() { ++TurnCount; }
  // One step walked; the count runs on past its largest value instead of overflowing.
  void CountStep() { StepCount = static_cast<int32_t>(static_cast<uint32_t>(StepCount) + 1u); }
  // The conditions' map effects of the step just counted: each member gains or loses the HP and
  // SP of every condition it holds whose period divides the step count. A loss never kills (it
  // stops at 1 HP). True when something was lost: the screen flashes for it.
  bool ApplyStepEffects();
  // With a = 0: turn b exactly; otherwise turn b and every a-th turn after it.
  bool TurnsMatch(int32_t a, int32_t b) const;

  // ---- Averages over the members (1 instead of a mean of 0).
  int32_t AverageAgility() const;
  int32_t AverageLevel() const;
  // How spent the party is, 0 (fresh) to 100, HP weighing twice SP; asked only with members.
  int32_t ExhaustionPercent() const;

  int32_t BattleCount = 0, VictoryCount = 0, DefeatCount = 0, EscapeCount = 0;
  int32_t TurnCount = 0, StepCount = 0;
  // The two countdown timers.
  TKesgTimers Timers;

 private:
  std::vector<TInventoryEntry>::iterator Find(int32_t itemId);
  std::vector<TInventoryEntry>::const_iterator Find(int32_t itemId) const;
  // Everything empty, stopped and 0, without touching the faces.
  void ClearFields();

  std::vector<int32_t> members_;
  std::vector<TInventoryEntry> items_;
  int32_t gold_ = 0;
  // The save's shapes of the members and the inventory: counts and parallel arrays (16-bit ids,
  // byte counts and uses), filled just before writing and taken apart just after reading.
  int32_t memberCount_ = 0;
  std::vector<uint8_t> memberBytes_;
  int32_t itemEntryCount_ = 0;
  std::vector<uint8_t> itemIdBytes_, itemCountBytes_, itemUseBytes_;
  // Not saved: loaded again from the members.
  std::array<TCobaltSheet, kMaxMembers> faces_;
};
