#pragma once
// The debug scene's windows: the ten ranges of ten ids of the current page on the left, the ten
// entries of the chosen range on the right with their names and values, and the value of a
// variable being edited, a sign and seven digits changed one column at a time.

#include <cstdint>
#include <string>

#include "ui/KesWindow.h"

class TKesDebugLeftWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  void DrawItem(int x, int y, int index) override;
  void Refresh() override;
};

class TKesDebugRightWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  void DrawItem(int x, int y, int index) override;
  void Refresh() override;
};

class TKesDebugValueWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  // Opens on the last digit with the value shown.
  void OpenValue(int32_t value);
  int32_t Value() const { return value_; }

  TRect CursorRect(int index) override;
  TRect ContentRect(int index) override { return CursorRect(index); }
  void Refresh() override;
  void Update() override;
  // The sign and the seven digits, one per column.
  std::string Text() const;

 private:
  int32_t value_ = 0;
};

namespace kes_debug {
// The number of switches or variables the game defines.
int Count(int mode);
// The id of the right window's row `index` for the current mode and position.
int EntryId(int index);
}  // namespace kes_debug
