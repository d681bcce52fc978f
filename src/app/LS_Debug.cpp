/*
 * Runs the debug scene, where switches are toggled and variables edited. Control passes between
 * three windows, and the one whose cursor is active decides which handler gets the input: the left
 * list picks a block of ten ids, the right list an entry, the value window a number. Mode,
 * positions and the right row live in the runtime's debugPositions, so they outlast the windows.
 * Prepare runs on the first Update after a Reset and builds the view from them.
 */
#include "app/LS_Debug.h"

#include <algorithm>

#include "app/KesDebugWindows.h"
#include "game/KesRuntime.h"
#include "gfx/CobaltDraw.h"
#include "gfx/GR_SystemGraphic.h"
#include "input/MultiInput.h"
#include "party/LGD_Monster.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

namespace {

TKesgSystem& System() { return *Kes().system; }
void Play(TKesSystem::SoundSlot slot) { System().PlaySound(System().GetSound(slot)); }
const TMultiInput& Input() { return *Kes().input; }
// Returns a reference into the current mode's position, so the mode has to be switched before the
// new position is assigned.
int& Position() {
  auto& p = Kes().debugPositions;
  return p.mode == 0 ? p.switchPosition : p.variablePosition;
}

}  // namespace

TKesDebugScene::TKesDebugScene() = default;
TKesDebugScene::~TKesDebugScene() = default;

void TKesDebugScene::Reset() {
  TKesScene::Reset();
  prepared_ = false;
  if (left_) left_->Dispose();
  if (right_) right_->Dispose();
  if (value_) value_->Dispose();
}

void TKesDebugScene::Prepare() {
  TKesWindowHost& host = *Kes().windowHost;
  // The window objects are created once and kept; Reset only disposes them, and the Setup calls
  // below open them again.
  if (!left_) {
    left_ = std::make_unique<TKesDebugLeftWindow>(host);
    right_ = std::make_unique<TKesDebugRightWindow>(host);
    value_ = std::make_unique<TKesDebugValueWindow>(host);
  }
  prepared_ = true;
  left_->Setup(0, 32, 96, 176, false);
  left_->Refresh();
  left_->SetIndex(Position() % 10);
  left_->SetCursorActive(true);
  right_->Setup(96, 32, 224, 176, false);
  right_->Refresh();
  right_->SetIndex(Kes().debugPositions.rightIndex);
}

void TKesDebugScene::UpdateLeft() {
  auto& positions = Kes().debugPositions;
  // The page stays and the row is replaced: position 23 with the cursor on row 4 becomes 24, and
  // the right list shows ids 241 to 250.
  const int chosen = Position() / 10 * 10 + left_->Index();
  if (chosen != Position()) {
    Position() = chosen;
    right_->Refresh();
  }
  const TMultiInput& input = Input();
  const int other = 1 - positions.mode;
  // A page holds 100 ids: 100 entries end on page 0, 101 on page 1. With no entries, -1 / 100
  // truncates to 0, so there is still a page to show.
  const auto lastPage = [](int mode) { return (kes_debug::Count(mode) - 1) / 100; };
  if (input.IsRepeated(btnRight)) {
    Play(TKesSystem::CursorSound);
    // Past the last page the other mode follows from its page 0, and Left from page 0 goes to the
    // other mode's last page. The row is kept: row 3 with 250 entries there gives position 23.
    if (Position() / 10 < lastPage(positions.mode)) {
      Position() += 10;
    } else {
      positions.mode = other;
      Position() = left_->Index();
    }
    left_->Refresh();
    left_->SetCursorActive(true);
    right_->Refresh();
  } else if (input.IsRepeated(btnLeft)) {
    Play(TKesSystem::CursorSound);
    if (Position() / 10 == 0) {
      positions.mode = other;
      Position() = std::max(0, lastPage(other)) * 10 + left_->Index();
    } else {
      Position() -= 10;
    }
    left_->Refresh();
    left_->SetCursorActive(true);
    right_->Refresh();
  } else if (input.IsPressed(btnDecision)) {
    Play(TKesSystem::DecisionSound);
    left_->SetCursorActive(false);
    right_->SetCursorActive(true);
  } else if (input.IsPressed(btnCancel)) {
    Play(TKesSystem::CancelSound);
    Leave();
  }
}

void TKesDebugScene::UpdateRight() {
  const TMultiInput& input = Input();
  const int mode = Kes().debugPositions.mode;
  const int id = kes_debug::EntryId(right_->Index());
  if (input.IsPressed(btnDecision)) {
    // Blank rows past the last id ignore the key, without a sound.
    if (id > kes_debug::Count(mode)) return;
    Play(TKesSystem::DecisionSound);
    if (mode == 0) {
      System().SetSwitch(id, System().GetSwitch(id) ? 0 : 1);
      right_->Refresh();
    } else {
      right_->SetCursorActive(false);
      value_->OpenValue(System().GetVariable(id));
    }
  } else if (input.IsPressed(btnCancel)) {
    Play(TKesSystem::CancelSound);
    right_->SetCursorVisible(false);
    left_->SetCursorActive(true);
  }
}

void TKesDebugScene::UpdateValue() {
  const TMultiInput& input = Input();
  if (input.IsPressed(btnDecision)) {
    Play(TKesSystem::DecisionSound);
    value_->Dispose();
    // Only variables open the value window, so variablePosition is used directly, with the same
    // sum as EntryId. The edited number is a member of the window object and can still be read
    // after Dispose.
    System().SetVariable(Kes().debugPositions.variablePosition * 10 + right_->Index() + 1, value_->Value());
    right_->Refresh();
    right_->SetCursorActive(true);
  } else if (input.IsPressed(btnCancel)) {
    Play(TKesSystem::CancelSound);
    value_->Dispose();
    right_->SetCursorActive(true);
  }
}

void TKesDebugScene::Leave() {
  // The row has to be saved before Reset disposes the windows.
  Kes().debugPositions.rightIndex = right_->Index();
  Reset();
  // Back to the battle while one has its enemies, else to the map.
  System().SceneId = Kes().monsters && Kes().monsters->Size() > 0 ? sceneBattle : sceneField;
  // Switches and variables may have changed here, so the map's events are refreshed before play
  // goes on.
  if (Kes().gameMap) Kes().gameMap->Events.RefreshAll();
}

void TKesDebugScene::Update() {
  if (!prepared_) Prepare();
  // The windows move their cursors and digits first, so the handlers see this frame's state. Just
  // one handler runs per frame, which keeps the press that activates a window from being handled
  // there at once.
  left_->Update();
  right_->Update();
  value_->Update();
  if (left_->CursorActive()) UpdateLeft();
  else if (right_->CursorActive()) UpdateRight();
  else if (value_->CursorActive()) UpdateValue();
}

void TKesDebugScene::Draw() {
  // Before Prepare the windows may not exist yet, and after Leave they are disposed.
  if (!prepared_) return;
  TCobaltBoard& board = Kes().draw->Board();
  board.FillRect({0, 0, board.Width(), board.Height()}, System().Graphic().BackgroundColor());
  left_->Draw(board);
  right_->Draw(board);
  // Drawn last because it lies over the right list.
  value_->Draw(board);
}
