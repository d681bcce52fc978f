/*
 * Lists the goods to buy and the inventory to sell, and lets the player set a quantity within a
 * given maximum. The two lists look up item records by id and grey out entries, but leave the
 * decision to the caller, who asks SelectedItem. The quantity window has to be opened first and
 * then filled by Show; its Update changes the quantity, which the caller reads back. No gold or
 * items change hands here.
 */
#include "app/KesShopWindows.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "party/LGD_PartyInfo.h"

namespace {

constexpr int kNormal = 0, kLabel = 1, kDisabled = 3;

std::string Format(const char* format, int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Null for ids of 0 or less, for an unknown id and when there is no database, so a record that is
// found also proves the database exists.
const TKesItemItem* ItemRecord(int32_t id) { return id > 0 && Kes().database ? Kes().database->Items.Find(id) : nullptr; }
const TKesgPartyInfo& Party() { return *Kes().partyInfo; }

}  // namespace

// ---- buying -----------------------------------------------------------------------------------

int32_t TKesShopBuyItemWindow::SelectedItem() const {
  return Index() >= 0 && Index() < static_cast<int>(goods.size()) ? goods[Index()] : 0;
}

void TKesShopBuyItemWindow::Refresh() {
  if (!Exists()) return;
  // An empty shop still gets one row for the cursor; DrawItem leaves it blank and SelectedItem
  // gives 0 for it.
  SetItemCount(std::max(1, static_cast<int>(goods.size())));
  TKesWindow::Refresh();
  SetCursorActive(true);
}

void TKesShopBuyItemWindow::DrawItem(int x, int y, int index) {
  if (index >= static_cast<int>(goods.size())) return;
  const TKesItemItem* item = ItemRecord(goods[index]);
  if (!item) return;
  // Grey means too expensive or already 99 held. It is only a colour: SelectedItem still returns
  // the item.
  const bool out = Party().Gold() < item->Price || Party().ItemCount(item->Id) >= 99;
  DrawItemText(x, y, item->Name, out ? kDisabled : kNormal, false);
  DrawItemText(x + 132, y, Format("%6d", item->Price), out ? kDisabled : kNormal, false);
}

// ---- selling ----------------------------------------------------------------------------------

int32_t TKesShopSellItemWindow::SelectedItem() const {
  return Index() >= 0 && Index() < Party().InventorySize() ? Party().ItemIdAt(Index()) : 0;
}

void TKesShopSellItemWindow::Refresh() {
  if (!Exists()) return;
  SetItemCount(Party().InventorySize());
  // Selling the last of an item shortens the list: with the cursor on row 4 of five, four rows
  // remain and it moves to row 3. An empty inventory leaves it at 0.
  if (index_ >= ItemCount()) index_ = std::max(0, ItemCount() - 1);
  TKesWindow::Refresh();
  SetCursorActive(true);
}

void TKesShopSellItemWindow::DrawItem(int x, int y, int index) {
  if (index >= Party().InventorySize()) return;
  const TKesItemItem* item = ItemRecord(Party().ItemIdAt(index));
  if (!item) return;
  const int color = item->Price <= 0 ? kDisabled : kNormal;
  DrawItemText(x, y, item->Name, color, false);
  DrawItemText(x + 120, y, Format(": %2d", Party().ItemCountAt(index)), color, false);
}

// ---- the quantity -----------------------------------------------------------------------------

void TKesShopItemNumberWindow::Open() {
  Setup(0, 32, 184, 128, false);
  SetItemCount(1);
  // Clearing the item keeps one from an earlier visit from being drawn, and makes Update ignore
  // the keys until Show names a new one.
  item_ = 0;
  Refresh();
  SetCursorActive(true);
}

void TKesShopItemNumberWindow::Show(int32_t item, int32_t quantity, int32_t maximum, bool selling) {
  item_ = item, quantity_ = quantity, maximum_ = maximum, selling_ = selling;
  Refresh();
}

TRect TKesShopItemNumberWindow::CursorRect(int) { return TRect::XYWH(158, 40, 12, 16); }

void TKesShopItemNumberWindow::Refresh() {
  if (!Exists()) return;
  TKesWindow::Refresh();
  const TKesItemItem* item = ItemRecord(item_);
  if (item) {
    const std::string& unit = Kes().database->Vocabulary.Get(TKesVocabulary::Currency);
    const int l = static_cast<int>(unit.size());
    // Selling brings half the price, rounded down: 25 gives 12 apiece.
    const int32_t each = selling_ ? item->Price / 2 : item->Price;
    DrawItemText(8, 40, item->Name, kNormal, true);
    DrawItemText(140, 40, "x ", kNormal, true);
    DrawItemText(158, 40, Format("%2d", quantity_), kNormal, true);
    // The layout allows 6 pixels per character and ends at 176. With a two-letter unit the amount
    // runs from 116 to 164 and the unit from there to 176.
    DrawItemText(128 - 6 * l, 72, Format("%8d", static_cast<int32_t>(int64_t{each} * quantity_)), kNormal, true);
    DrawItemText(176 - 6 * l, 72, unit, kLabel, true);
  }
  if (CursorVisible()) ComposeItem(0, true);
}

void TKesShopItemNumberWindow::Update() {
  TKesWindow::Update();
  if (!IsOpen() || !CursorActive() || item_ == 0) return;
  int32_t step = 0;
  if (host_.Repeated(TKesWindowKey::Right)) step += 1;
  if (host_.Repeated(TKesWindowKey::Left)) step -= 1;
  if (host_.Repeated(TKesWindowKey::Up)) step += 10;
  if (host_.Repeated(TKesWindowKey::Down)) step -= 10;
  // Steps stop at the limits instead of wrapping: from 95 with a maximum of 99, Up gives 99; from
  // 5, Down gives 1. The lower bound is applied last, so the quantity is 1 even if the maximum is
  // less.
  const int32_t quantity = std::max(1, std::min(quantity_ + step, maximum_));
  if (quantity == quantity_) return;
  host_.PlayCursorSound();
  quantity_ = quantity;
  Refresh();
}
