#pragma once
// TKesGoldWindow: the party's gold and the currency word, right-aligned, shown once the window is
// fully open.

#include "ui/KesWindow.h"

class TKesGoldWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  void Refresh() override;
  void Update() override;
};
