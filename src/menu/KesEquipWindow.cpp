/*
 * Runs the equipment screen as two modes told apart by listActive_. Step updates the four windows,
 * then hands the frame to StepSlotList or StepItemList. EnterList saves the equipment in copies_,
 * and from then on PreviewRow writes candidates straight into the actor, so each way out of the
 * list (LeaveList, OpenFor, Dispose) has to run PutBackCopies. A choice lasts only through Equip,
 * which is called after that restore.
 */
#include "menu/KesEquipWindow.h"

#include <cstdio>
#include <string_view>

#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "input/MultiInput.h"
#include "menu/MenuText.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace {

using kes_menu::PlaySystemSound;

// Id 0, the empty slot or row, gives null without a lookup, and so does a missing database.
const TKesItemItem* ItemRecord(int32_t id) {
  return id > 0 && Kes().database ? Kes().database->Items.Find(id) : nullptr;
}

// A cursed two-handed weapon holds the other hand as well, and equipping refuses that hand.
bool HeldByCursedTwoHander(const TKesgPlayerItem& actor, int slot) {
  if (slot != TKesgPlayerItem::SlotWeapon && slot != TKesgPlayerItem::SlotShield) return false;
  // 1 - slot swaps the two hands: slot 0 looks at slot 1 and slot 1 at slot 0.
  const TKesItemItem* other = ItemRecord(actor.EquipmentAt(1 - slot));
  return other && other->Cursed && other->IsTwoHanded();
}

}  // namespace

TKesEquipWindow::TKesEquipWindow(TKesWindowHost& host) : TKesWindow(host), help_(host), stats_(host), slots_(host) {}

TKesgPlayerItem& TKesEquipWindow::Actor() const { return kes_menu::ActorOf(actorId_); }

void TKesEquipWindow::OpenFor(int32_t actorId) {
  // This comes before actorId_ changes, because PutBackCopies writes to the current actor and
  // would give one member's equipment to another.
  if (listActive_) PutBackCopies();
  actorId_ = actorId;
  slot_ = 0;
  listActive_ = false;
  previewRow_ = -1;
  help_.Open(0, 0, 320, 32, false);
  stats_.Open(0, 32, 124, 96, false);
  stats_.ShowActor(actorId);
  slots_.Open(124, 32, 196, 96, false);
  slots_.ShowActor(actorId);
  slots_.SetCursorActive(true);
  SetColumns(2);
  Setup(0, 128, 320, 112, false);
  FillList();
  UpdateHelpText();
}

int TKesEquipWindow::InputIndex() const { return listActive_ ? Index() : slots_.Index(); }

int32_t TKesEquipWindow::ItemAt(int index) const {
  return index >= 0 && index < static_cast<int>(candidates_.size()) ? candidates_[index] : 0;
}

bool TKesEquipWindow::SlotRefused() const {
  const TKesgPlayerItem& actor = Actor();
  if (actor.LockEquipment || actor.EquipmentLocked()) return true;
  const TKesItemItem* worn = ItemRecord(actor.EquipmentAt(slot_));
  return (worn && worn->Cursed) || HeldByCursedTwoHander(actor, slot_);
}

// An EquippableCount of 4 gives three items and then 0, so four rows. LockEquipment leaves the
// list empty, without even that last row.
void TKesEquipWindow::FillList() {
  candidates_.clear();
  const TKesgPlayerItem& actor = Actor();
  if (!actor.LockEquipment) {
    // EquippableCount counts the empty choice; it is listed last.
    for (int n = 0; n < actor.EquippableCount(slot_) - 1; ++n) candidates_.push_back(actor.EquippableAt(slot_, n));
    candidates_.push_back(0);
  }
  index_ = topRow_ = scrollOffset_ = 0;
  Refresh();
}

void TKesEquipWindow::Refresh() {
  if (!Exists()) return;
  SetItemCount(static_cast<int>(candidates_.size()));
  TKesWindow::Refresh();
  if (CursorVisible()) ComposeItem(Index(), true);
}

void TKesEquipWindow::DrawItem(int x, int y, int index) {
  const TKesItemItem* item = ItemRecord(ItemAt(index));
  if (!item) return;
  DrawItemText(x, y, item->Name, 0, false);
  char count[16];
  std::snprintf(count, sizeof count, ": %2d", Kes().partyInfo ? Kes().partyInfo->ItemCount(item->Id) : 0);
  DrawItemText(x + 120, y, count, 0, false);
}

void TKesEquipWindow::UpdateHelpText() {
  const int32_t id = listActive_ ? ItemAt(Index()) : Actor().EquipmentAt(slot_);
  const TKesItemItem* item = ItemRecord(id);
  help_.SetHelpText(item ? std::string_view(item->Description) : std::string_view());
}

TKesMenuEvent TKesEquipWindow::Step() {
  help_.Update();
  stats_.Update();
  slots_.Update();
  TKesWindow::Update();
  TKesMenuEvent event = TKesMenuEvent::None;
  if (listActive_) StepItemList();
  else StepSlotList(event);
  UpdateHelpText();
  return event;
}

void TKesEquipWindow::StepSlotList(TKesMenuEvent& event) {
  // slots_.Update may have moved the slot cursor in this frame, so slot_ and the list follow it
  // before a decision is judged against slot_.
  if (slots_.Index() != slot_) {
    slot_ = slots_.Index();
    FillList();
  }
  const TMultiInput* input = Kes().input;
  if (!input) return;
  if (input->IsPressed(btnDecision)) {
    if (SlotRefused()) {
      PlaySystemSound(TKesSystem::BuzzerSound);
      return;
    }
    PlaySystemSound(TKesSystem::DecisionSound);
    EnterList();
  } else if (input->IsPressed(btnCancel)) {
    PlaySystemSound(TKesSystem::CancelSound);
    event = TKesMenuEvent::Close;
  } else {
    event = kes_menu::PageKeyEvent();
  }
}

void TKesEquipWindow::StepItemList() {
  // A preview is worn when the row changes, not in each frame; previewRow_ holds the row shown
  // last.
  if (Index() != previewRow_) PreviewRow(Index());
  const TMultiInput* input = Kes().input;
  if (!input) return;
  if (input->IsPressed(btnDecision)) {
    PlaySystemSound(TKesSystem::DecisionSound);
    const int32_t chosen = ItemAt(Index());
    // LeaveList takes the preview off first, so Equip starts from the equipment really worn. The
    // windows and the list are filled afterwards, since they read what Equip has changed.
    LeaveList();
    Actor().Equip(slot_, chosen);
    stats_.ShowActor(actorId_);
    slots_.ShowActor(actorId_);
    FillList();
  } else if (input->IsPressed(btnCancel)) {
    PlaySystemSound(TKesSystem::CancelSound);
    // The old equipment must be back before ClearPreview, which reads the battle values again for
    // the current column.
    LeaveList();
    stats_.ClearPreview();
  }
}

void TKesEquipWindow::EnterList() {
  const TKesgPlayerItem& actor = Actor();
  for (int slot = 0; slot < TKesgPlayerItem::kSlots; ++slot) copies_[slot] = actor.EquipmentAt(slot);
  listActive_ = true;
  slots_.SetCursorActive(false);
  SetCursorActive(true);
  // The row under the cursor is worn at once, so the stats show it before the first move.
  PreviewRow(Index());
}

void TKesEquipWindow::LeaveList() {
  listActive_ = false;
  previewRow_ = -1;
  PutBackCopies();
  SetCursorVisible(false);
  slots_.SetCursorActive(true);
}

void TKesEquipWindow::PreviewRow(int row) {
  previewRow_ = row;
  // Each preview starts from the copies: after a two-handed row has emptied the shield slot, a
  // one-handed row shows the shield again.
  PutBackCopies();
  // SetEquipmentRaw applies the two-handed rule, so a two-handed candidate shows without the shield.
  Actor().SetEquipmentRaw(slot_, ItemAt(row));
  stats_.ShowPreview();
}

void TKesEquipWindow::PutBackCopies() {
  TKesgPlayerItem& actor = Actor();
  for (int slot = 0; slot < TKesgPlayerItem::kSlots; ++slot) actor.SetEquipmentRaw(slot, copies_[slot]);
}

void TKesEquipWindow::Draw(TCobaltBoard& board) {
  help_.Draw(board);
  stats_.Draw(board);
  slots_.Draw(board);
  TKesWindow::Draw(board);
}

void TKesEquipWindow::Dispose() {
  // Outside the list copies_ may hold old equipment or another member's, so it is written back
  // only during a preview.
  if (listActive_) {
    PutBackCopies();
    listActive_ = false;
    previewRow_ = -1;
  }
  help_.Dispose();
  stats_.Dispose();
  slots_.Dispose();
  TKesWindow::Dispose();
}
