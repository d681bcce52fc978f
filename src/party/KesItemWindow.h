#pragma once
// TKesItemWindow: two columns of items with their counts, and a help line above that describes the
// item under the cursor. The menu lists the party's inventory; a battle lists the acting hero's
// battle items (the inventory and the worn pieces that invoke a skill). Items that cannot be used
// now are greyed out but still listed with their counts.

#include <cstdint>
#include <vector>

#include "ui/KesHelpWindow.h"

class TKesgPlayerItem;

class TKesItemWindow : public TKesWindow {
 public:
  explicit TKesItemWindow(TKesWindowHost& host);

  // actor: the hero whose battle items are listed (its id); 0 or below lists the inventory.
  void OpenItems(int32_t actor);
  // The item under the cursor; 0 past the end of the list.
  int32_t CurrentItem() const;

  void DrawItem(int x, int y, int index) override;
  // Reads the list again, so counts and usability follow what was used or bought meanwhile.
  void Refresh() override;
  void Update() override;
  void Draw(TCobaltBoard& board) override;

  TKesHelpWindow& HelpWindow() { return help_; }

  // Where a battle puts its item and skill lists: below the battlers, or above them in the gauge
  // layout (2), a little lower and shorter with small windows.
  static TRect BattleListRect(TKesWindowHost& host);

 private:
  struct TEntry {
    int32_t id = 0;
    int32_t count = 0;
  };
  // The hero when a battle lists its items; null for the inventory.
  TKesgPlayerItem* Actor() const;
  void ReadList();
  bool UsableNow(int32_t itemId) const;
  void UpdateHelpText();

  int32_t actor_ = 0;
  TKesHelpWindow help_;
  std::vector<TEntry> entries_;
};
