#pragma once
// TKesTeleportWindow: the places a teleport skill can take the party, by their maps' names, in two
// columns along the bottom of the screen. The escape destination is not one of them.

#include <cstdint>
#include <vector>

#include "ui/KesWindow.h"

class TKesgTeleportItem;

class TKesTeleportWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  void OpenList();
  // The destination under the cursor; null when the list is empty.
  const TKesgTeleportItem* Destination() const;
  void DrawItem(int x, int y, int index) override;
  void Refresh() override;

 private:
  std::vector<const TKesgTeleportItem*> entries_;
};
