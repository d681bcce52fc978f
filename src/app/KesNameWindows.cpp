/*
 * Shows the name being typed and a two-page grid of characters to pick from. Both windows treat
 * their whole content as the single item 0 and let CursorRect place the cursor, from the length of
 * the name in one and from the current column and row in the other. The grid's Update only moves
 * the cursor; the page, the cell and the name are read and set from outside through the public
 * methods.
 */
#include "app/KesNameWindows.h"

namespace {

constexpr int kTextColor = 0;
// The two pages of the grid: letters and digits, then symbols and the skin's special glyphs ($ and
// a letter). A null cell is the right half of the command to its left.
constexpr const char* kPages[2][TKesNameInputWindow::kRows][TKesNameInputWindow::kColumns] = {
    {
        {"A", "B", "C", "D", "E", "a", "b", "c", "d", "e"},
        {"F", "G", "H", "I", "J", "f", "g", "h", "i", "j"},
        {"K", "L", "M", "N", "O", "k", "l", "m", "n", "o"},
        {"P", "Q", "R", "S", "T", "p", "q", "r", "s", "t"},
        {"U", "V", "W", "X", "Y", "u", "v", "w", "x", "y"},
        {"Z", " ", " ", " ", " ", "z", " ", " ", " ", " "},
        {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
        {" ", " ", " ", " ", " ", " ", " ", " ", " ", " "},
        {" ", " ", " ", " ", " ", " ", "<Symbol>", nullptr, "<Done>", nullptr},
    },
    {
        {"!", "?", ",", ".", "/", "$F", "$G", "$H", "$I", "$J"},
        {":", ";", "(", ")", "@", "$K", "$L", "$M", "$N", " "},
        {"[", "]", "{", "}", "*", "$O", "$P", "$Q", "$R", "$S"},
        {"+", "-", "^", "%", "#", "$T", "$U", "$V", "$W", "$X"},
        {"`", "~", "\"", "'", "=", "$Y", "$Z", " ", " ", " "},
        {"&", "|", "_", "\\", " ", "$C", "$o", "$a", "$b", "$c"},
        {"$s", "$t", "$u", "$v", " ", "$D", "$E", "$p", "$q", "$r"},
        {"$w", "$x", "$y", "$z", " ", " ", " ", " ", " ", " "},
        {" ", " ", " ", " ", " ", " ", "<Letter>", nullptr, "<Done>", nullptr},
    },
};

// The right half of the grid sits six pixels further right.
int CellX(int column) { return 24 * column + (column < 5 ? 8 : 14); }
int CellY(int row) { return 16 * row + 8; }

}  // namespace

// ---- the name ---------------------------------------------------------------------------------

void TKesNameViewWindow::Open() {
  Setup(96, 40, 192, 32, false);
  SetItemCount(1);
  text_.clear();
  Refresh();
  SetCursorVisible(true);
}

void TKesNameViewWindow::SetName(std::string_view text) {
  text_ = text;
  Refresh();
}

TRect TKesNameViewWindow::CursorRect(int) {
  // The name counts in bytes, two to a cell: four bytes fill two cells and put the cursor at 48 +
  // 32 = 80.
  const int x = 48 + 16 * static_cast<int>(text_.size() / 2);
  return TRect::XYWH(x, 8, 12, 16);
}

void TKesNameViewWindow::Refresh() {
  if (!Exists()) return;
  TKesWindow::Refresh();
  // At most six cells, or twelve bytes, are drawn, however long the name is.
  for (size_t i = 0; i < 6 && 2 * i < text_.size(); ++i)
    DrawItemText(48 + 16 * static_cast<int>(i), 8, std::string_view(text_).substr(2 * i, 2), kTextColor, true);
  if (CursorVisible()) ComposeItem(0, true);
}

// ---- the grid ---------------------------------------------------------------------------------

void TKesNameInputWindow::Open() {
  Setup(32, 72, 256, 160, false);
  SetItemCount(1);
  column_ = row_ = page_ = 0;
  Refresh();
  SetCursorActive(true);
}

const char* TKesNameInputWindow::Cell(int column, int row) const { return kPages[page_ & 1][row][column]; }

void TKesNameInputWindow::SetPage(int page) {
  page_ = page & 1;
  Refresh();
}

void TKesNameInputWindow::SetPosition(int column, int row) {
  // CursorRect depends on column_ and row_, so the old place has to be composed without the cursor
  // before they change, and the new one with it after.
  ComposeItem(0, false);
  column_ = column, row_ = row;
  ComposeItem(0, true);
}

TRect TKesNameInputWindow::CursorRect(int) {
  const char* cell = Cell(column_, row_);
  // A command is recognised by its leading '<', which no plain cell uses. Its 36 pixels cover both
  // halves: 24 to the next column plus that cell's 12.
  return TRect::XYWH(CellX(column_), CellY(row_), cell && cell[0] == '<' ? 36 : 12, 16);
}

void TKesNameInputWindow::Refresh() {
  if (!Exists()) return;
  TKesWindow::Refresh();
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      if (const char* cell = Cell(column, row)) DrawItemText(CellX(column), CellY(row), cell, kTextColor, true);
  if (CursorVisible()) ComposeItem(0, true);
}

void TKesNameInputWindow::Update() {
  TKesWindow::Update();
  if (!IsOpen() || !CursorActive()) return;
  int column = column_, row = row_;
  const bool right = host_.Repeated(TKesWindowKey::Right), left = host_.Repeated(TKesWindowKey::Left);
  if (host_.Repeated(TKesWindowKey::Down)) row = (row + 1) % kRows;
  if (host_.Repeated(TKesWindowKey::Up)) row = (row + kRows - 1) % kRows;
  if (right) column = (column + 1) % kColumns;
  if (left) column = (column + kColumns - 1) % kColumns;
  // The right half of a command cell: on along the way the cursor came, and back onto the
  // command when that is no cell either.
  if (!Cell(column, row)) {
    if (right) column = (column + 1) % kColumns;
    if (left) column = (column + kColumns - 1) % kColumns;
    if (!Cell(column, row)) column = (column + kColumns - 1) % kColumns;
  }
  // Opposite keys can cancel out, and then neither the sound nor the redraw is wanted.
  if (column == column_ && row == row_) return;
  host_.PlayCursorSound();
  SetPosition(column, row);
}
