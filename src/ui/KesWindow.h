#pragma once
// TKesWindow: the framed window every menu, message and list is built on. It composes its picture
// into 8-bit sheets only when the content changes (background and frame, item text, cursor) and
// stretches the composed sheet onto the board each frame, growing from or shrinking to its
// horizontal centre line while it opens or closes. Items are laid out in rows and columns; the
// contents sheet is a ring of (visible rows + 1) row slots so a scroll draws only the new row.

#include <string_view>

#include "gfx/CobaltBoard.h"
#include "gfx/CobaltSheet.h"
#include "ui/KesWindowHost.h"

class TKesWindow {
 public:
  explicit TKesWindow(TKesWindowHost& host);
  virtual ~TKesWindow() = default;
  TKesWindow(const TKesWindow&) = delete;
  TKesWindow& operator=(const TKesWindow&) = delete;

  // ---- the slots subclasses override
  // Item rectangle in window coordinates (where the cursor goes).
  virtual TRect CursorRect(int index);
  // Item rectangle in the contents sheet (its ring slot).
  virtual TRect ContentRect(int index);
  // Draws item `index` into the contents sheet at (x, y).
  virtual void DrawItem(int x, int y, int index);
  virtual void ScrollDown();
  virtual void ScrollUp();
  virtual void MoveCursor();
  virtual void ComposeScrolled();
  // Cursor movement of a single-column window that moves its cursor itself.
  virtual void CustomMove();
  virtual void Refresh();
  virtual void Dispose();
  virtual void Close();
  virtual void Update();
  virtual void Draw(TCobaltBoard& board);
  virtual void DrawItemText(int x, int y, std::string_view text, int color, bool immediate);

  void Setup(int x, int y, int width, int height, bool animate);
  void Open(int x, int y, int width, int height, bool animate);
  // Moves the window without composing it again (windows that slide).
  void MoveTo(int x, int y) { x_ = x, y_ = y; }
  bool Exists() const { return window_.Width() > 0; }
  bool IsOpen() const { return Exists() && closing_ == 0 && opening_ == 8; }

  void ComposeItem(int index, bool withCursor);
  void SetIndex(int index);
  void SetTopRow(int row);
  void SetCursorVisible(bool visible);
  void SetCursorActive(bool active);

  int Index() const { return index_; }
  int TopRow() const { return topRow_; }
  int ScrollOffset() const { return scrollOffset_; }
  int ItemCount() const { return itemCount_; }
  void SetItemCount(int count) { itemCount_ = count; }
  int Columns() const { return columns_; }
  void SetColumns(int columns) { columns_ = columns < 1 ? 1 : columns; }
  int VisibleRows() const { return visibleRows_; }
  int RowHeight() const { return rowHeight_; }
  int TopMargin() const { return topMargin_; }
  int ItemWidth() const { return itemWidth_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int OpeningState() const { return opening_; }
  int ClosingState() const { return closing_; }
  bool CursorVisible() const { return cursorVisible_; }
  bool CursorActive() const { return cursorActive_; }
  void SetCustomNavigation(bool custom) { customNavigation_ = custom; }
  bool Transparent() const { return transparent_; }

  TCobaltSheet& WindowSheet() { return window_; }
  TCobaltSheet& ContentsSheet() { return contents_; }

 protected:
  // Translucent windows: the window sheet holds the frame and the background comes from a sheet
  // of its own drawn beneath at opacity 160.
  bool TranslucentApplies();
  // Clears a ring slot and draws the items of one row into it.
  void DrawRowIntoRing(int row);

  TKesWindowHost& host_;
  int columns_ = 1;
  TCobaltSheet window_, background_, contents_, translucent_;
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  int columnWidth_ = 0, rowHeight_ = 16, visibleRows_ = 0, leftMargin_ = 8, topMargin_ = 8;
  int itemWidth_ = 0, itemHeight_ = 16;
  int itemCount_ = 0, index_ = 0, topRow_ = 0, scrollOffset_ = 0;
  bool cursorVisible_ = false, cursorActive_ = false;
  int blink_ = 0;
  int opening_ = 0, closing_ = 0, frameCounter_ = 0;
  bool transparent_ = false, customNavigation_ = false;
};
