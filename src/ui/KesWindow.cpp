/*
 * Runs a list window with a cursor, row scrolling and an opening and closing stretch. Setup sizes
 * the surfaces, draws the empty frame into window_ and keeps a copy in background_, from which
 * cells are later wiped. Items are drawn into contents_, a ring of rows, and copied from there
 * onto window_. Update moves the animation, cursor and scroll on by one step, and Draw then
 * stretches the composed picture onto the board.
 */
#include "ui/KesWindow.h"

#include <algorithm>
#include <cmath>

#include "gfx/GR_SystemGraphic.h"

TKesWindow::TKesWindow(TKesWindowHost& host) : host_(host) {
  window_.SetTransparent(true);
  contents_.SetTransparent(true);
  translucent_.SetOpacity(160);
}

bool TKesWindow::TranslucentApplies() {
  const int scene = host_.SceneId();
  return host_.TranslucentWindowLayout() && (scene == 0 || scene == 2);
}

void TKesWindow::Setup(int x, int y, int width, int height, bool animate) {
  x_ = x, y_ = y, width_ = width, height_ = height;
  const bool small = host_.SceneId() == 2 && host_.SmallWindowLayout();
  rowHeight_ = small ? 15 : 16;
  topMargin_ = small ? 3 : 8;
  itemHeight_ = small ? 14 : 16;
  leftMargin_ = 8;
  columnWidth_ = width / columns_;
  // A height of 96 with 16-pixel rows gives (96 - 16) / 16 = 5 rows.
  visibleRows_ = std::max(0, (height - 16) / rowHeight_);
  itemWidth_ = columnWidth_ - 16;
  itemCount_ = visibleRows_;
  index_ = topRow_ = scrollOffset_ = 0;
  cursorVisible_ = cursorActive_ = false;
  blink_ = frameCounter_ = 0;
  transparent_ = host_.MessageTransparent();

  TKesSystemGraphic& skin = host_.SystemGraphic();
  const bool translucent = TranslucentApplies();
  window_.SetSize(width, height);
  window_.Clear();
  background_.SetSize(width, height);
  // The ring has one row more than is visible, so an incoming row can be drawn while the outgoing
  // one still shows.
  contents_.SetSize(width, height + rowHeight_);
  contents_.FillArea(contents_.BoundsRect(), 0);
  window_.SetPalette(skin.Skin().PaletteEntries());
  window_.UpdateColorTable();
  if (translucent) {
    translucent_.SetSize(width, height);
    translucent_.Clear();
    translucent_.SetPalette(skin.Skin().PaletteEntries());
    translucent_.UpdateColorTable();
    skin.FillWindowBackground(translucent_, 0, 0, width, height);
  } else {
    translucent_.FreePixels();
  }
  // A transparent window shows its text and cursor straight over the scene.
  if (!transparent_) {
    if (translucent) skin.DrawWindowFrame(window_, 0, 0, width, height);
    else skin.DrawWindow(window_, 0, 0, width, height);
  }
  background_.FillArea(background_.BoundsRect(), 0);
  background_.CopyFromSheet(0, 0, window_.BoundsRect(), window_);
  // opening_ counts from 1 to 8, where 8 is fully open. A close that has not advanced yet is
  // cancelled by the next line; one further on runs out, but Update then keeps the surfaces
  // because opening_ is no longer 0.
  opening_ = animate ? 1 : 8;
  if (closing_ == 1) closing_ = 0;
}

void TKesWindow::Open(int x, int y, int width, int height, bool animate) {
  Setup(x, y, width, height, animate);
  Refresh();
}

// Where an item shows in window_, counted from the top row. ContentRect gives its place in the
// ring instead: with 5 visible rows, row 7 lies in slot 7 % 6 = 1.
TRect TKesWindow::CursorRect(int i) {
  const int left = (i % columns_) * columnWidth_ + leftMargin_ - 4;
  const int top = (i / columns_ - topRow_) * rowHeight_ + topMargin_;
  return {left, top, left + itemWidth_ + 8, top + itemHeight_};
}

TRect TKesWindow::ContentRect(int i) {
  const int left = (i % columns_) * columnWidth_ + leftMargin_ - 4;
  const int top = ((i / columns_) % (visibleRows_ + 1)) * rowHeight_ + topMargin_;
  return {left, top, left + itemWidth_ + 8, top + itemHeight_};
}

void TKesWindow::DrawItem(int, int, int) {}

void TKesWindow::CustomMove() {}

void TKesWindow::Refresh() {
  window_.CopyFromSheet(0, 0, background_.BoundsRect(), background_);
  contents_.FillArea(contents_.BoundsRect(), 0);
  const int first = topRow_ * columns_;
  for (int i = first; i < first + visibleRows_ * columns_; ++i) {
    if (i < itemCount_) {
      const TRect r = ContentRect(i);
      DrawItem(r.left + 4, r.top, i);
    }
    ComposeItem(i, false);
  }
}

// The order matters: the background wipes the old cursor, then the cursor goes down, then the text
// over it.
void TKesWindow::ComposeItem(int index, bool withCursor) {
  const TRect r = CursorRect(index);
  window_.CopyFromSheet(r.left, r.top, r, background_);
  if (cursorVisible_ && withCursor)
    host_.SystemGraphic().DrawCursor(window_, r, cursorActive_ ? (blink_ / 10) % 2 : 1);
  window_.CopyFromSheet(r.left, r.top, ContentRect(index), contents_);
}

void TKesWindow::SetIndex(int i) {
  ComposeItem(index_, false);
  // With no items the upper bound is -1, and the outer max brings the index back to 0.
  index_ = std::max(0, std::min(i, itemCount_ - 1));
  const int row = index_ / columns_;
  if (row < topRow_) SetTopRow(row);
  else if (row >= topRow_ + visibleRows_) SetTopRow(row - visibleRows_ + 1);
}

void TKesWindow::SetTopRow(int row) {
  topRow_ = row;
  Refresh();
}

void TKesWindow::SetCursorVisible(bool visible) {
  cursorVisible_ = visible;
  if (!visible) cursorActive_ = false;
  blink_ = 0;
  ComposeItem(index_, true);
}

void TKesWindow::SetCursorActive(bool active) {
  cursorActive_ = active;
  if (active) cursorVisible_ = true;
  blink_ = 0;
  ComposeItem(index_, true);
}

void TKesWindow::Close() {
  if (!Exists()) return;
  // Redrawing wipes the cursor from the picture that shrinks away.
  Refresh();
  cursorVisible_ = cursorActive_ = false;
  opening_ = 0;
  closing_ = 1;
}

void TKesWindow::Dispose() {
  cursorVisible_ = cursorActive_ = false;
  opening_ = closing_ = 0;
  window_.FreePixels();
  background_.FreePixels();
  contents_.FreePixels();
  translucent_.FreePixels();
}

void TKesWindow::DrawItemText(int x, int y, std::string_view text, int color, bool immediate) {
  host_.SystemGraphic().DrawText(contents_, x, y, text, color);
  // Ring and window positions agree only while the top row is 0, so only then can the text be
  // copied straight across.
  if (immediate && topRow_ == 0)
    window_.CopyFromSheet(x, y + 2, TRect::XYWH(x, y + 2, 6 * static_cast<int>(text.size()) + 1, 13), contents_);
}

void TKesWindow::MoveCursor() {
  const int c = columns_, count = itemCount_;
  if (count <= 0) return;  // nothing to move over (and no modulo by zero)
  if (c > 1) {
    // Down also works from the last full row if items remain below the view: with 2 columns, 5
    // items and 2 visible rows, index 3 goes to 4.
    if (host_.Repeated(TKesWindowKey::Down) && (index_ < count - c || c * (topRow_ + visibleRows_) < count))
      index_ = std::min(count - 1, index_ + c);
    if (host_.Repeated(TKesWindowKey::Up) && index_ >= c) index_ = std::max(0, index_ - c);
    if (host_.Repeated(TKesWindowKey::Right)) index_ = std::min(count - 1, index_ + 1);
    if (host_.Repeated(TKesWindowKey::Left)) index_ = std::max(0, index_ - 1);
  } else if (customNavigation_) {
    CustomMove();
  } else if (count > visibleRows_) {
    if (host_.Repeated(TKesWindowKey::Down)) index_ = std::min(count - 1, index_ + 1);
    if (host_.Repeated(TKesWindowKey::Up)) index_ = std::max(0, index_ - 1);
  } else {
    // A list that fits the window wraps round, so Up from 0 in a list of 4 gives (0 + 3) % 4 = 3.
    // Longer lists stop at their ends.
    if (host_.Repeated(TKesWindowKey::Down)) index_ = (index_ + 1) % count;
    if (host_.Repeated(TKesWindowKey::Up)) index_ = (index_ + count - 1) % count;
  }
  index_ = std::max(index_, 0);
  if (index_ < topRow_ * c) ScrollUp();
  else if (index_ >= (topRow_ + visibleRows_) * c) ScrollDown();
}

void TKesWindow::DrawRowIntoRing(int row) {
  // The second modulo keeps the slot in range for a negative row. The slot still holds a row that
  // has left the view, so it is cleared before drawing.
  const int slot = ((row % (visibleRows_ + 1)) + visibleRows_ + 1) % (visibleRows_ + 1);
  contents_.FillArea({0, slot * rowHeight_ + topMargin_, contents_.Width(), (slot + 1) * rowHeight_ + topMargin_}, 0);
  for (int col = 0; col < columns_; ++col) {
    const int i = row * columns_ + col;
    if (i < 0 || i >= itemCount_) continue;
    const TRect r = ContentRect(i);
    DrawItem(r.left + 4, r.top, i);
  }
}

void TKesWindow::ScrollDown() {
  DrawRowIntoRing(topRow_ + visibleRows_);
  ++topRow_;
  // The offset cancels the step of topRow_, so the picture starts where it was and slides as
  // Update brings the offset to 0.
  scrollOffset_ = -rowHeight_;
}

void TKesWindow::ScrollUp() {
  DrawRowIntoRing(topRow_ - 1);
  --topRow_;
  scrollOffset_ = rowHeight_;
}

void TKesWindow::ComposeScrolled() {
  window_.CopyFromSheet(0, 0, background_.BoundsRect(), background_);
  // The visible rows are a window of (visible rows x row height) pixels into the ring, starting at
  // the top row's slot moved by the scroll offset, and wrapping round the ring's end, in whichever
  // direction the scroll runs.
  const int ring = (visibleRows_ + 1) * rowHeight_, view = visibleRows_ * rowHeight_;
  if (ring <= 0 || view <= 0) return;
  const int s = topRow_ % (visibleRows_ + 1);
  // With 5 visible rows of 16 pixels the ring is 96 and the view 80. Top row 3 starts at 48, so 48
  // pixels come from there and the other 32 from the ring's beginning.
  const int start = ((scrollOffset_ + s * rowHeight_) % ring + ring) % ring;
  const int first = std::min(ring - start, view);
  window_.CopyFromSheet(0, topMargin_, {0, topMargin_ + start, contents_.Width(), topMargin_ + start + first}, contents_);
  if (first < view)
    window_.CopyFromSheet(0, topMargin_ + first, {0, topMargin_, contents_.Width(), topMargin_ + view - first}, contents_);
}

void TKesWindow::Update() {
  ++frameCounter_;
  if (closing_ > 0) {
    if (++closing_ >= 8) {
      if (opening_ == 0) Dispose();
      closing_ = 0;
    }
  } else if (opening_ >= 1 && opening_ <= 7) {
    ++opening_;
  }
  if (!IsOpen() || !cursorVisible_) return;
  // Keys are not read while a scroll is running.
  if (scrollOffset_ == 0) {
    if (cursorActive_) {
      const int old = index_;
      MoveCursor();
      if (index_ != old) {
        host_.PlayCursorSound();
        ComposeItem(old, false);
        blink_ = 0;
      }
    }
    // The cursor's look can change only every 10 steps, so it is composed only then.
    if (blink_ % 10 == 0) ComposeItem(index_, true);
    ++blink_;
  } else {
    // The step is cut to what remains, so a 15-pixel row ends exactly at 0 after 4, 4, 4 and 3.
    scrollOffset_ += scrollOffset_ > 0 ? -std::min(4, scrollOffset_) : std::min(4, -scrollOffset_);
    if (scrollOffset_ == 0) {
      ComposeScrolled();
      blink_ = 0;
      ComposeItem(index_, true);
    }
  }
}

void TKesWindow::Draw(TCobaltBoard& board) {
  if (!Exists()) return;
  if (scrollOffset_ != 0) ComposeScrolled();
  // The share of the height cut from the top and again from the bottom: 0 shows the whole window,
  // 0.5 nothing. For height 80 and opening_ 4 it is about 0.286, so 22 pixels go at each end and
  // 36 remain.
  double f;
  if (closing_ >= 1 && closing_ <= 7) f = closing_ / 7.0 * 0.5;
  else if (closing_ == 8 || opening_ == 0) f = 0.5;
  else f = (1 - (opening_ - 1) / 7.0) * 0.5;
  const int v = static_cast<int>(height_ * f);
  const TRect dest{x_, y_ + v, x_ + width_, y_ + height_ - v};
  if (!transparent_) board.StretchDraw(dest, translucent_, translucent_.BoundsRect());
  board.StretchDraw(dest, window_, window_.BoundsRect());
  // The scroll arrows show for 20 steps and hide for 20.
  if ((frameCounter_ / 20) % 2 == 0) {
    TKesSystemGraphic& skin = host_.SystemGraphic();
    if (topRow_ > 0) skin.DrawUpArrow(board, x_ + width_ / 2 - 8, y_);
    if ((topRow_ + visibleRows_) * columns_ < itemCount_) skin.DrawDownArrow(board, x_ + width_ / 2 - 8, y_ + height_ - 8);
  }
}
