/*
 * Draws the two lists of the debug scene and edits a variable digit by digit. The lists share the
 * mode and position kept in the runtime's debugPositions: a position counts blocks of ten ids, and
 * its tens are the page of the left list. The value window works on its own copy, which the caller
 * reads back through Value.
 */
#include "app/KesDebugWindows.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "world/LGD_System.h"

namespace kes_debug {

int Count(int mode) {
  const TKesDatabase* db = Kes().database;
  if (!db) return 0;
  return static_cast<int>(mode == 0 ? db->Switches.Count() : db->Variables.Count());
}

int Position() {
  const auto& p = Kes().debugPositions;
  return p.mode == 0 ? p.switchPosition : p.variablePosition;
}

// Ids start at 1: position 23 and row 4 give 23 * 10 + 4 + 1 = 235.
int EntryId(int index) { return Position() * 10 + index + 1; }

}  // namespace kes_debug

namespace {

constexpr int kRows = 10;

std::string Printf(const char* format, int a, int b = 0) {
  char text[48];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

}  // namespace

// ---- the ranges -------------------------------------------------------------------------------

void TKesDebugLeftWindow::Refresh() {
  SetItemCount(kRows);
  TKesWindow::Refresh();
}

void TKesDebugLeftWindow::DrawItem(int x, int y, int index) {
  // Position 23 is on page 2, so row 3 starts at 200 + 30 + 1 = 231 and reads 0231-0240, the same
  // ids EntryId gives for position 23.
  const int first = kes_debug::Position() / 10 * 100 + 10 * index + 1;
  // Byte 1 is the skin's narrow space.
  const char* format = Kes().debugPositions.mode == 0 ? "S\001[\001%.4d-%.4d\001]" : "V\001[\001%.4d-%.4d\001]";
  DrawItemText(x, y, Printf(format, first, first + 9), 0, false);
}

// ---- the entries ------------------------------------------------------------------------------

void TKesDebugRightWindow::Refresh() {
  SetItemCount(kRows);
  TKesWindow::Refresh();
  if (CursorVisible()) ComposeItem(Index(), true);
}

void TKesDebugRightWindow::DrawItem(int x, int y, int index) {
  const int mode = Kes().debugPositions.mode;
  const int id = kes_debug::EntryId(index);
  // Rows past the last id stay blank. Count is 0 without a database, so this test also guards the
  // dereference below.
  if (id > kes_debug::Count(mode)) return;
  const TKesDatabase& db = *Kes().database;
  const TCatalogItem* record = mode == 0 ? static_cast<const TCatalogItem*>(db.Switches.Find(id)) : db.Variables.Find(id);
  DrawItemText(x, y, Printf("%.4d:", id) + (record ? record->Name : std::string()), 0, false);
  const TKesgSystem& system = *Kes().system;
  // x is the text origin, 8 pixels into the window.
  if (mode == 0) DrawItemText(x + 172, y, system.GetSwitch(id) ? "[ ON ]" : "[\001OFF\001]", 0, false);
  else DrawItemText(x + 160, y, Printf("%8d", system.GetVariable(id)), 0, false);
}

// ---- the value --------------------------------------------------------------------------------

void TKesDebugValueWindow::OpenValue(int32_t value) {
  value_ = value;
  SetColumns(8);
  Setup(120, 104, 110, 32, false);
  SetItemCount(8);
  // Column 0 is the sign, so 7 is the units digit.
  index_ = 7;
  Refresh();
  SetCursorActive(true);
}

std::string TKesDebugValueWindow::Text() const {
  // Widened first: the most negative value has no positive twin in 32 bits.
  std::string digits = std::to_string(std::llabs(static_cast<long long>(value_)));
  // Zeros fill up to seven digits, so that a column stands for the same power of ten whatever the
  // value: -42 becomes "-0000042".
  if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
  return (value_ < 0 ? "-" : "+") + digits;
}

TRect TKesDebugValueWindow::CursorRect(int index) { return TRect::XYWH(12 * index + 8, 8, 6, 16); }

void TKesDebugValueWindow::Refresh() {
  if (!Exists()) return;
  TKesWindow::Refresh();
  const std::string text = Text();
  for (int column = 0; column < 8 && column < static_cast<int>(text.size()); ++column)
    DrawItemText(12 * column + 8, 8, text.substr(column, 1), 0, true);
  if (CursorVisible()) ComposeItem(Index(), true);
}

void TKesDebugValueWindow::Update() {
  TKesWindow::Update();
  if (!IsOpen() || !CursorActive()) return;
  const bool down = host_.Repeated(TKesWindowKey::Down), up = host_.Repeated(TKesWindowKey::Up);
  if (!down && !up) return;
  // On the sign column either key negates. The negation is done in 64 bits and clamped, so the
  // lowest value turns into 2147483647 instead of overflowing; zero keeps its plus.
  if (Index() == 0) {
    value_ = static_cast<int32_t>(std::clamp(-static_cast<int64_t>(value_), int64_t{INT32_MIN}, int64_t{INT32_MAX}));
  } else {
    std::string text = Text();
    // A digit wraps within its column without a carry: Up on 9 gives 0, Down on 0 gives 9. The
    // edited text is parsed again as a whole, and the clamp catches results too large for 32 bits.
    const int d = text[Index()] - '0';
    text[Index()] = static_cast<char>('0' + (down ? (d + 9) % 10 : (d + 1) % 10));
    value_ = static_cast<int32_t>(std::clamp(std::strtoll(text.c_str(), nullptr, 10), static_cast<long long>(INT32_MIN),
                                             static_cast<long long>(INT32_MAX)));
  }
  host_.PlayCursorSound();
  Refresh();
}
