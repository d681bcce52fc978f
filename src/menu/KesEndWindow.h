#pragma once
// TKesEndWindow: the quit question above a "yes" / "no" choice, both centred on the screen.

#include "ui/KesWindow.h"

class TKesEndWindow : public TKesWindow {
 public:
  explicit TKesEndWindow(TKesWindowHost& host);
  // Sets up both windows with the choice active on "yes".
  void OpenQuestion();
  void DrawItem(int x, int y, int index) override;
  void Refresh() override;
  void Update() override;
  void Draw(TCobaltBoard& board) override;
  void Dispose() override;

 private:
  TKesWindow question_;
};
