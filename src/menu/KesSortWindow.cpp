/*
 * Lets the player pick members into a new order and writes it back to the party. Three lists share
 * the frame: the window itself holds the members still to pick, right_ holds those picked, and
 * choice_ exists just while a full order waits for an answer, which is how Step tells its two
 * modes apart. OpenOrder must run before Step and also serves as the redo. The party itself is
 * left alone until Confirm.
 */
#include "menu/KesSortWindow.h"

#include "game/KesRuntime.h"
#include "input/MultiInput.h"
#include "menu/MenuText.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "world/LGD_Party.h"
#include "world/LGD_System.h"

using kes_menu::PlaySystemSound;

namespace {

std::string ActorName(int32_t id) {
  TKesgPlayer* heroes = Kes().player;
  // An emptied line (id 0), a missing actor list or an unknown id gives an empty name, so such a
  // line is drawn blank.
  const TKesgPlayerItem* actor = id > 0 && heroes ? heroes->Find(id) : nullptr;
  return actor ? actor->GetName() : std::string();
}

}  // namespace

void TKesSortWindow::TNames::DrawItem(int x, int y, int index) {
  if (index < static_cast<int>(ids.size())) DrawItemText(x, y, ActorName(ids[index]), kes_menu::kNormalColor, false);
}

// The row count is fixed at the largest party, not the number of ids, so DrawItem must skip rows
// past the end of ids.
void TKesSortWindow::TNames::Refresh() {
  SetItemCount(TKesgPartyInfo::kMaxMembers);
  TKesWindow::Refresh();
}

void TKesSortWindow::TChoice::DrawItem(int x, int y, int index) {
  DrawItemText(x, y, index == 0 ? "Confirm" : "Redo", kes_menu::kNormalColor, false);
}

void TKesSortWindow::TChoice::Refresh() {
  SetItemCount(2);
  TKesWindow::Refresh();
}

TKesSortWindow::TKesSortWindow(TKesWindowHost& host) : TKesWindow(host), right_(host), choice_(host) {}

void TKesSortWindow::OpenOrder() {
  left_ = Kes().partyInfo ? Kes().partyInfo->Members() : std::vector<int32_t>();
  from_.clear();
  right_.ids.clear();
  choice_.Dispose();
  Setup(68, 48, 88, 80, false);
  Refresh();
  right_.Open(164, 48, 88, 80, false);
  SetCursorActive(true);
}

void TKesSortWindow::Refresh() {
  SetItemCount(static_cast<int>(left_.size()));
  TKesWindow::Refresh();
}

void TKesSortWindow::DrawItem(int x, int y, int index) {
  if (index < static_cast<int>(left_.size())) DrawItemText(x, y, ActorName(left_[index]), kes_menu::kNormalColor, false);
}

void TKesSortWindow::Update() {
  TKesWindow::Update();
  right_.Update();
  choice_.Update();
}

void TKesSortWindow::Draw(TCobaltBoard& board) {
  TKesWindow::Draw(board);
  right_.Draw(board);
  choice_.Draw(board);
}

void TKesSortWindow::Dispose() {
  TKesWindow::Dispose();
  right_.Dispose();
  choice_.Dispose();
}

// Takes out every member before adding any back, so the party is refilled in the picked order.
// RefreshSprite follows once the new order is in place.
void TKesSortWindow::Confirm() {
  TKesgPartyInfo& party = *Kes().partyInfo;
  const std::vector<int32_t> order = right_.ids;
  for (int32_t id : order) party.RemoveMember(id);
  for (int32_t id : order) party.AddMember(id);
  if (auto* hero = dynamic_cast<TKesgParty*>(Kes().hero)) hero->RefreshSprite();
}

TKesMenuEvent TKesSortWindow::Step() {
  Update();
  const TMultiInput& input = *Kes().input;
  if (Confirming()) {
    if (input.IsPressed(btnDecision) && choice_.Index() == 0) {
      PlaySystemSound(TKesSystem::DecisionSound);
      Confirm();
      return TKesMenuEvent::Close;
    }
    if (input.IsPressed(btnDecision) || input.IsPressed(btnCancel)) {
      PlaySystemSound(TKesSystem::CancelSound);
      OpenOrder();
    }
    return TKesMenuEvent::None;
  }
  if (input.IsPressed(btnDecision)) {
    // left_ keeps its length while picking; a picked line just becomes 0. From {4, 7, 9}, picking
    // row 1 gives left_ {4, 0, 9}, right_.ids {7} and from_ {1}, and cancel reads the last two to
    // restore {4, 7, 9}. Picking an emptied line buzzes.
    int32_t& line = left_[Index()];
    if (line == 0) {
      PlaySystemSound(TKesSystem::BuzzerSound);
      return TKesMenuEvent::None;
    }
    PlaySystemSound(TKesSystem::DecisionSound);
    right_.ids.push_back(line);
    from_.push_back(Index());
    line = 0;
    ComposeItem(Index(), false);
    Refresh();
    right_.Refresh();
    if (right_.ids.size() == left_.size()) {
      SetCursorVisible(false);
      choice_.Open(120, 144, 80, 48, false);
      choice_.SetCursorActive(true);
    } else {
      SetCursorActive(true);
    }
  } else if (input.IsPressed(btnCancel)) {
    // Nothing moved yet: the order stays as it was.
    if (right_.ids.empty()) return TKesMenuEvent::Close;
    PlaySystemSound(TKesSystem::CancelSound);
    left_[from_.back()] = right_.ids.back();
    from_.pop_back();
    right_.ids.pop_back();
    Refresh();
    right_.Refresh();
    SetCursorActive(true);
  }
  return TKesMenuEvent::None;
}
