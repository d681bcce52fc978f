#pragma once
// TKesSortWindow: the new party order, built by moving the members one at a time from the current
// order on the left to the new order on the right, then confirmed or redone.

#include <cstdint>
#include <vector>

#include "menu/KesMenuEvent.h"
#include "ui/KesWindow.h"

class TKesSortWindow : public TKesWindow {
 public:
  explicit TKesSortWindow(TKesWindowHost& host);
  // Starts over: every member on the left, the right list empty, the left list active.
  void OpenOrder();
  // One frame of the window and its input; Close once the order is confirmed or left alone.
  TKesMenuEvent Step();
  bool Confirming() const { return choice_.Exists(); }
  // The cursor of whichever list or choice has the input.
  int InputIndex() const { return Confirming() ? choice_.Index() : Index(); }
  const std::vector<int32_t>& NewOrder() const { return right_.ids; }

  void DrawItem(int x, int y, int index) override;
  void Refresh() override;
  void Update() override;
  void Draw(TCobaltBoard& board) override;
  void Dispose() override;

 private:
  // A list of member names by actor id; 0 is an empty line.
  class TNames : public TKesWindow {
   public:
    using TKesWindow::TKesWindow;
    void DrawItem(int x, int y, int index) override;
    void Refresh() override;
    std::vector<int32_t> ids;
  };
  class TChoice : public TKesWindow {
   public:
    using TKesWindow::TKesWindow;
    void DrawItem(int x, int y, int index) override;
    void Refresh() override;
  };
  void Confirm();

  std::vector<int32_t> left_;
  // Where each moved member stood on the left, so cancel can put the last one back.
  std::vector<int> from_;
  TNames right_;
  TChoice choice_;
};
