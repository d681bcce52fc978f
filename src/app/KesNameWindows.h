#pragma once
// The two windows of the name entry scene: TKesNameViewWindow shows the name being typed, one
// full-width cell (two bytes) per 16 pixels with a cursor after it; TKesNameInputWindow is the grid
// of characters, two pages of 9 rows by 10 columns, whose cursor moves from cell to cell and
// steps over the right halves of the two command cells.

#include <string>
#include <string_view>

#include "ui/KesWindow.h"

class TKesNameViewWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  void Open();
  void SetName(std::string_view text);
  const std::string& Name() const { return text_; }

  TRect CursorRect(int index) override;
  TRect ContentRect(int index) override { return CursorRect(index); }
  void Refresh() override;

 private:
  std::string text_;
};

class TKesNameInputWindow : public TKesWindow {
 public:
  static constexpr int kColumns = 10, kRows = 9;
  static constexpr int kPageColumn = 6, kFinishColumn = 8, kCommandRow = 8;

  using TKesWindow::TKesWindow;
  void Open();
  void SetPage(int page);
  void SetPosition(int column, int row);
  int Page() const { return page_; }
  int Column() const { return column_; }
  int Row() const { return row_; }
  // The text of a cell of the current page; null for the right half of a command cell.
  const char* Cell(int column, int row) const;

  TRect CursorRect(int index) override;
  TRect ContentRect(int index) override { return CursorRect(index); }
  void Refresh() override;
  void Update() override;

 private:
  int column_ = 0, row_ = 0, page_ = 0;
};
