#pragma once
// The party's blocks of 58 pixels, one per member: TKesMenuStatusWindow1 beside the main menu's
// commands, where an actor is chosen for a screen, and TKesMenuStatusWindow2, the narrower target
// window that chooses who receives an item or a skill, with two small windows for what is used.
// Faces are drawn onto the board over the window; the texts are composed into it.

#include "ui/KesWindow.h"

class TKesgPlayerItem;

class TKesMenuStatusBlocks : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;

  // Composes every member's block; the cursor goes back to the first member.
  void Layout(int x, int y, int width, int height);
  // Redraws the blocks without moving the cursor (after an item or skill changed someone).
  void Refresh() override;
  void Draw(TCobaltBoard& board) override;

 protected:
  // Fills in one member's block whose top is at y (window coordinates).
  virtual void DrawBlock(const TKesgPlayerItem& actor, int y) = 0;
  virtual int FaceX(const TKesgPlayerItem& actor) const = 0;
  TRect BlockRect(int position) const;
  int cursorLeft_ = 64, cursorWidth_ = 160;
};

class TKesMenuStatusWindow1 : public TKesMenuStatusBlocks {
 public:
  explicit TKesMenuStatusWindow1(TKesWindowHost& host);
  void Open() { Layout(88, 0, 232, 240); }

 protected:
  void DrawBlock(const TKesgPlayerItem& actor, int y) override;
  int FaceX(const TKesgPlayerItem& actor) const override;
};

class TKesMenuStatusWindow2 : public TKesMenuStatusBlocks {
 public:
  // How the cursor chooses: one member, every member at once, or only the user (it stays put).
  enum class TAim { One, All, User };

  explicit TKesMenuStatusWindow2(TKesWindowHost& host);
  // Lays the window out with the cursor on `position`, active.
  void OpenFor(TAim aim, int position);
  TAim Aim() const { return aim_; }

  TRect CursorRect(int index) override;
  TRect ContentRect(int index) override;
  void MoveCursor() override;
  void Update() override;
  void Draw(TCobaltBoard& board) override;
  void Dispose() override;

  // The name of what is used, and its count or cost, above and below each other at the left.
  TKesWindow& NameWindow() { return name_; }
  TKesWindow& AmountWindow() { return amount_; }

 protected:
  void DrawBlock(const TKesgPlayerItem& actor, int y) override;
  int FaceX(const TKesgPlayerItem&) const override { return 8; }

 private:
  TAim aim_ = TAim::One;
  TKesWindow name_, amount_;
};
