/*
 * Fills four windows with one actor's figures and reports the cancel and page keys to the caller.
 * OpenFor stores the actor id that the drawing methods read. The three panels on the right draw
 * through callbacks into this object, so refreshing a panel also rewrites its text. They are
 * separate windows, so Step, Draw and Dispose must pass each call on to them. Turning to another
 * member is left to the caller, by calling OpenFor again.
 */
#include "menu/KesStatusViewWindow.h"

#include <string>

#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "input/MultiInput.h"
#include "menu/KesEquipSubWindows.h"
#include "menu/MenuText.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

using kes_menu::Format;
using kes_menu::Term;

// The text goes on after the base Refresh. A panel that does not exist is left alone, so the
// callback never draws into it.
void TKesStatusViewWindow::TPanel::Refresh() {
  if (!Exists()) return;
  TKesWindow::Refresh();
  drawText_();
}

// The callbacks keep this object's address, so it must stay where it was built for as long as the
// panels live.
TKesStatusViewWindow::TKesStatusViewWindow(TKesWindowHost& host)
    : TKesWindow(host),
      hpSp_(host, [this] { DrawHpSp(); }),
      abilities_(host, [this] { DrawAbilities(); }),
      equipment_(host, [this] { DrawEquipment(); }) {}

void TKesStatusViewWindow::OpenFor(int32_t actorId) {
  // Set before any window opens, so nothing is drawn for the previous member.
  actorId_ = actorId;
  Open(0, 0, 124, 208, false);
  hpSp_.Open(124, 0, 196, 64, false);
  abilities_.Open(124, 64, 196, 80, false);
  equipment_.Open(124, 144, 196, 96, false);
}

void TKesStatusViewWindow::Refresh() {
  if (!Exists()) return;
  TKesWindow::Refresh();
  if (actorId_ <= 0) return;
  const TKesgPlayerItem& actor = kes_menu::ActorOf(actorId_);
  DrawItemText(92, 8, actor.Row == 1 ? "Back" : "Frnt", 0, true);
  DrawItemText(8, 56, "Name", 1, true);
  DrawItemText(44, 72, actor.GetName(), 0, true);
  DrawItemText(8, 88, "Class", 1, true);
  // A class id of 0, a missing database or an unknown class leaves the space under the label
  // blank.
  if (actor.ClassId > 0 && Kes().database)
    if (const TKesJobItem* job = Kes().database->Classes.Find(actor.ClassId)) DrawItemText(44, 104, job->Name, 0, true);
  DrawItemText(8, 120, "Title", 1, true);
  DrawItemText(44, 136, actor.GetTitle(), 0, true);
  DrawItemText(8, 152, "Condition", 1, true);
  DrawItemText(44, 168, actor.TopConditionName(), actor.TopConditionColour(), true);
  DrawItemText(8, 184, Term(TKesVocabulary::Level), 1, true);
  DrawItemText(74, 184, Format("%2d", actor.Level), 0, true);
}

void TKesStatusViewWindow::DrawHpSp() {
  if (actorId_ <= 0) return;
  const TKesgPlayerItem& actor = kes_menu::ActorOf(actorId_);
  hpSp_.DrawItemText(8, 8, Term(TKesVocabulary::HitPoints), 1, true);
  hpSp_.DrawItemText(74, 8, Format("%4d", actor.Hp), kes_menu::HpColor(actor), true);
  hpSp_.DrawItemText(98, 8, Format("/%7d", actor.MaxHp()), 0, true);
  hpSp_.DrawItemText(8, 24, Term(TKesVocabulary::SpellPoints), 1, true);
  hpSp_.DrawItemText(74, 24, Format("%4d", actor.Sp), kes_menu::SpColor(actor), true);
  hpSp_.DrawItemText(98, 24, Format("/%7d", actor.MaxSp()), 0, true);
  hpSp_.DrawItemText(8, 40, Term(TKesVocabulary::Experience), 1, true);
  hpSp_.DrawItemText(56, 40, kes_menu::ExperienceText(actor), 0, true);
}

void TKesStatusViewWindow::DrawAbilities() {
  if (actorId_ <= 0) return;
  const TKesgPlayerItem& actor = kes_menu::ActorOf(actorId_);
  const struct {
    int label;
    int32_t value;
  } rows[] = {{TKesVocabulary::Attack, actor.BattleAttack()},
              {TKesVocabulary::Defense, actor.BattleDefense()},
              {TKesVocabulary::Spirit, actor.BattleSpirit()},
              {TKesVocabulary::Agility, actor.BattleAgility()}};
  // Rows stand 16 pixels apart from y 8, so the last one, i = 3, is at 8 + 48 = 56. The bound must
  // match the length of rows.
  for (int i = 0; i < 4; ++i) {
    abilities_.DrawItemText(8, 8 + 16 * i, Term(rows[i].label), 1, true);
    abilities_.DrawItemText(74, 8 + 16 * i, Format("%4d", rows[i].value), 0, true);
  }
}

void TKesStatusViewWindow::DrawEquipment() {
  if (actorId_ > 0) kes_menu::DrawEquipmentSlots(equipment_, kes_menu::ActorOf(actorId_));
}

TKesMenuEvent TKesStatusViewWindow::Step() {
  Update();
  hpSp_.Update();
  abilities_.Update();
  equipment_.Update();
  const TMultiInput* input = Kes().input;
  if (!input) return TKesMenuEvent::None;
  // Cancel is tested before the page keys, so it wins when both are pressed in one frame.
  if (input->IsPressed(btnCancel)) {
    kes_menu::PlaySystemSound(TKesSystem::CancelSound);
    return TKesMenuEvent::Close;
  }
  return kes_menu::PageKeyEvent();
}

void TKesStatusViewWindow::Draw(TCobaltBoard& board) {
  TKesWindow::Draw(board);
  if (IsOpen() && Kes().partyInfo) {
    TKesgPartyInfo& party = *Kes().partyInfo;
    // DrawFace wants a party position, not an actor id, so the position is looked up here. An
    // actor outside the party gets no face.
    for (int position = 0; position < party.MemberCount(); ++position)
      if (party.MemberIdAt(position) == actorId_) party.DrawFace(board, position, X() + 8, Y() + 8);
  }
  hpSp_.Draw(board);
  abilities_.Draw(board);
  equipment_.Draw(board);
}

void TKesStatusViewWindow::Dispose() {
  hpSp_.Dispose();
  abilities_.Dispose();
  equipment_.Dispose();
  TKesWindow::Dispose();
}
