#pragma once
// TKesEquipWindow: the equipment screen of one party member. The window itself is the list of
// candidates for the chosen slot (two columns along the bottom); it owns the help line, the stats
// window and the slot window above it. While the list has the input, the candidate under the cursor
// is worn for real but without touching the inventory, so the stats window can read the battle
// values it would give; leaving the list puts the remembered equipment back first.

#include <array>
#include <cstdint>
#include <vector>

#include "menu/KesEquipSubWindows.h"
#include "menu/KesMenuEvent.h"
#include "ui/KesHelpWindow.h"

class TKesgPlayerItem;

class TKesEquipWindow : public TKesWindow {
 public:
  explicit TKesEquipWindow(TKesWindowHost& host);

  // Slot 0 chosen, the slot list has the input and the list shows slot 0's candidates.
  void OpenFor(int32_t actorId);
  // One frame: the windows update, then this frame's input is acted on (with its sounds). Close
  // after a cancel on the slot list; PageNext / PagePrevious from the slot list with two or more
  // members.
  TKesMenuEvent Step();

  void Draw(TCobaltBoard& board) override;
  // Puts back the remembered equipment first when a preview is worn.
  void Dispose() override;
  void Refresh() override;
  void DrawItem(int x, int y, int index) override;

  int32_t ActorId() const { return actorId_; }
  int Slot() const { return slot_; }
  bool ListActive() const { return listActive_; }
  // The cursor of the window with the input: the slot list's or the item list's.
  int InputIndex() const;
  // The item of list row `index`: 0 for the empty row that takes the slot's item off, and outside.
  int32_t ItemAt(int index) const;

  TKesHelpWindow& HelpWindow() { return help_; }
  TKesEquipSubWindow1& StatsWindow() { return stats_; }
  TKesEquipSubWindow2& SlotWindow() { return slots_; }

 private:
  TKesgPlayerItem& Actor() const;
  // Locked equipment, a locking condition or a cursed item keep the slot as it is.
  bool SlotRefused() const;
  // The candidates for the chosen slot from the first row on.
  void FillList();
  void UpdateHelpText();
  void StepSlotList(TKesMenuEvent& event);
  void StepItemList();
  void EnterList();
  // Back to the slot list with the remembered equipment worn again.
  void LeaveList();
  // The remembered equipment back, then the row's item in the chosen slot (no inventory trade).
  void PreviewRow(int row);
  void PutBackCopies();

  TKesHelpWindow help_;
  TKesEquipSubWindow1 stats_;
  TKesEquipSubWindow2 slots_;
  int32_t actorId_ = 0;
  int slot_ = 0;
  bool listActive_ = false;
  // The row whose item is worn as a preview; -1 before the first one.
  int previewRow_ = -1;
  // The candidates in inventory order, then 0 for the empty row; nothing for locked equipment.
  std::vector<int32_t> candidates_;
  std::array<int32_t, 5> copies_{};
};
