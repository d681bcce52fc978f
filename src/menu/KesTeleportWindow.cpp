/*
 * Lists the stored teleport places by map name and hands back the one under the cursor, as a
 * pointer into Kes().teleport rather than a copy.
 */
#include "menu/KesTeleportWindow.h"

#include "data/LD_MapTree.h"
#include "game/KesRuntime.h"
#include "menu/MenuText.h"
#include "world/LGD_Teleport.h"

void TKesTeleportWindow::OpenList() {
  SetColumns(2);
  Setup(0, 160, 320, 80, false);
  Refresh();
  SetCursorActive(true);
}

void TKesTeleportWindow::Refresh() {
  entries_.clear();
  // Counting starts at 1, so item 0 stays out: four stored items give three entries, and one or
  // none gives an empty list.
  if (const TKesgTeleport* list = Kes().teleport)
    for (size_t i = 1; i < list->Count(); ++i) entries_.push_back(&list->ItemAt(i));
  SetItemCount(static_cast<int>(entries_.size()));
  TKesWindow::Refresh();
}

const TKesgTeleportItem* TKesTeleportWindow::Destination() const {
  return Index() >= 0 && Index() < static_cast<int>(entries_.size()) ? entries_[Index()] : nullptr;
}

void TKesTeleportWindow::DrawItem(int x, int y, int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  const TKesMapTreeItem* map = Kes().mapTree ? Kes().mapTree->Find(entries_[index]->MapId) : nullptr;
  DrawItemText(x, y, map ? map->Name : std::string(), kes_menu::kNormalColor, false);
}
