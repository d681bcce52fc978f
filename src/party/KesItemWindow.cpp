/*
 * Lists items in two columns and keeps a help line in step with the cursor. Refresh has ReadList
 * copy the entries, and the drawing, the current item and the help text then work from that copy,
 * so changed counts show only after another Refresh. Actor decides the source for both the listing
 * and the greying: a hero's battle items or the party's inventory.
 */
#include "party/KesItemWindow.h"

#include <cstdio>

#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

TKesItemWindow::TKesItemWindow(TKesWindowHost& host) : TKesWindow(host), help_(host) {}

// The menu scene gives null even when actor_ holds an id, so an id passed there still lists the
// inventory.
TKesgPlayerItem* TKesItemWindow::Actor() const {
  if (host_.SceneId() == sceneMenu || actor_ <= 0 || !Kes().player) return nullptr;
  return &Kes().player->ActorById(actor_);
}

TRect TKesItemWindow::BattleListRect(TKesWindowHost& host) {
  const int layout = Kes().database ? Kes().database->Battle.WindowLayout : 0;
  const int y = layout == 2 ? 64 : 160;
  // Both forms end at the same bottom edge: in layout 2, 64 + 80 and 76 + 68 both make 144.
  return host.SmallWindowLayout() ? TRect::XYWH(0, y + 12, 320, 68) : TRect::XYWH(0, y, 320, 80);
}

void TKesItemWindow::OpenItems(int32_t actor) {
  actor_ = actor;
  SetColumns(2);
  help_.Open(0, 0, 320, 32, false);
  if (host_.SceneId() == sceneMenu) {
    Setup(0, 32, 320, 208, false);
  } else {
    const TRect r = BattleListRect(host_);
    Setup(r.left, r.top, r.Width(), r.Height(), false);
  }
  SetCursorActive(true);
  // The list is read before the help text, since CurrentItem looks into entries_.
  Refresh();
  UpdateHelpText();
}

void TKesItemWindow::ReadList() {
  entries_.clear();
  const TKesgPartyInfo* party = Kes().partyInfo;
  if (!party) return;
  // A hero in battle is offered everything it carries or wears to invoke a skill; what it cannot
  // use there is greyed out, not left out.
  if (const TKesgPlayerItem* actor = Actor()) {
    for (const auto& [id, count] : actor->BattleItemList()) entries_.push_back({id, count});
    return;
  }
  for (const auto& e : party->Inventory()) entries_.push_back({e.id, e.count});
}

bool TKesItemWindow::UsableNow(int32_t itemId) const {
  if (const TKesgPlayerItem* actor = Actor()) return actor->UsableItem(itemId);
  return Kes().partyInfo && Kes().partyInfo->ItemUsableNow(itemId);
}

void TKesItemWindow::Refresh() {
  if (!Exists()) return;
  ReadList();
  SetItemCount(static_cast<int>(entries_.size()));
  TKesWindow::Refresh();
}

void TKesItemWindow::DrawItem(int x, int y, int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) return;
  const TEntry& e = entries_[index];
  // An id the database does not hold keeps its row, with a blank name beside its count.
  const TKesItemItem* item = Kes().database ? Kes().database->Items.Find(e.id) : nullptr;
  const int color = UsableNow(e.id) ? 0 : 3;
  DrawItemText(x, y, item ? item->Name : std::string(), color, false);
  char count[16];
  std::snprintf(count, sizeof count, ": %2d", e.count);
  DrawItemText(x + 120, y, count, color, false);
}

int32_t TKesItemWindow::CurrentItem() const {
  return Index() >= 0 && Index() < static_cast<int>(entries_.size()) ? entries_[Index()].id : 0;
}

void TKesItemWindow::UpdateHelpText() {
  const int32_t id = CurrentItem();
  const TKesItemItem* item = id > 0 && Kes().database ? Kes().database->Items.Find(id) : nullptr;
  help_.SetHelpText(item ? std::string_view(item->Description) : std::string_view());
}

void TKesItemWindow::Update() {
  TKesWindow::Update();
  // The cursor may have moved in the base update, so the text is chosen after it.
  if (IsOpen()) UpdateHelpText();
}

void TKesItemWindow::Draw(TCobaltBoard& board) {
  TKesWindow::Draw(board);
  help_.Draw(board);
}
