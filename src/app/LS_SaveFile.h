#pragma once
// TKesSaveFileScene: the one screen for saving and for loading. A help line on top and fifteen
// slot windows, three in view, sliding by 8 pixels a frame when the list scrolls; each slot shows
// its save header (number, leader's name, level, HP, up to four faces).

#include <array>
#include <memory>

#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "gfx/CobaltSheet.h"
#include "ui/KesWindow.h"

class TKesHelpWindow;

class TKesSaveFileWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;

  // Reads the slot's header and composes the window at (0, 0).
  void SetupSlot(int slot, bool saving);
  int Slot() const { return slot_; }
  // The header's save time; 0 for an empty, unreadable or foreign slot.
  double SaveTime() const { return saveTime_; }
  bool HoldsSave() const { return saveTime_ > 0; }

  TRect CursorRect(int index) override;
  void Draw(TCobaltBoard& board) override;

 private:
  int slot_ = 0;
  double saveTime_ = 0;
  std::array<TCobaltSheet, 4> faces_;
};

class TKesSaveFileScene : public TKesScene {
 public:
  static constexpr int kSlots = 15;

  TKesSaveFileScene();
  ~TKesSaveFileScene() override;

  // The mode lives in the runtime (Kes().saveScreen), where the menu and the script commands that
  // open this screen set it; these read and set it for the callers that know the scene.
  static void SetMode(bool saving, bool fromMenu) { Kes().saveScreen = {saving, fromMenu}; }
  static bool SaveMode() { return Kes().saveScreen.saving; }
  static bool FromMenu() { return Kes().saveScreen.fromMenu; }

  void Reset() override;
  void Update() override;
  void Draw() override;

  bool Prepared() const { return prepared_; }
  int TopSlot() const { return topSlot_; }
  int CursorSlot() const { return cursorSlot_; }
  int SlideOffset() const { return slideOffset_; }
  TKesSaveFileWindow& SlotWindow(int slot) { return *slots_[slot - 1]; }
  TKesHelpWindow& HelpWindow() { return *help_; }

 private:
  // Sets the screen up; the cursor goes to keepSlot when given, else where the mode puts it.
  void Prepare(int keepSlot = 0);
  void Leave();
  void MoveCursor(int step);
  void Decide();

  bool prepared_ = false;
  int topSlot_ = 1;
  int cursorSlot_ = 1;
  int frameCounter_ = 0;
  int slideOffset_ = 0;
  std::unique_ptr<TKesHelpWindow> help_;
  std::array<std::unique_ptr<TKesSaveFileWindow>, kSlots> slots_;
};
