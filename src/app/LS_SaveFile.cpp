/*
 * Lists the save slots in a scrolling column and writes the game to the chosen one or reads it
 * back. Update prepares the screen when needed, advances the slide and takes the input; Decide
 * does the saving or loading. A failed save simply stays on the screen, while a failed load, which
 * has already left it, prepares it again. The mode in Kes().saveScreen is read at each step and
 * Reset puts it back to its default, so it has to be set after a reset and before the first
 * Update.
 */
#include "app/LS_SaveFile.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltDraw.h"
#include "gfx/GR_FaceSheet.h"
#include "input/MultiInput.h"
#include "ui/KesHelpWindow.h"
#include "world/LGD_Map.h"
#include "world/LGD_SaveData.h"
#include "world/LGD_System.h"

namespace {

constexpr int kSlotHeight = 64;
constexpr int kSlide = 64;
constexpr int kSlideStep = 8;
// The highest top slot: at 15 - 2 = 13 the view holds 13, 14 and 15, and nothing is left below.
constexpr int kLastTopSlot = TKesSaveFileScene::kSlots - 2;

TKesgSystem& System() { return *Kes().system; }
TCobaltDraw& Display() { return *Kes().draw; }
const TKesVocabulary& Vocabulary() { return Kes().database->Vocabulary; }

void PlaySystemSound(TKesSystem::SoundSlot slot) { System().PlaySound(System().GetSound(slot)); }

void WaitFrames(int count) {
  for (int i = 0; i < count; ++i) Display().Wait();
}

std::string Format(const char* format, int value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// ---- TKesSaveFileWindow -------------------------------------------------------------------------

void TKesSaveFileWindow::SetupSlot(int slot, bool saving) {
  slot_ = slot;
  Setup(0, 0, 320, kSlotHeight, false);
  SetItemCount(1);
  Refresh();
  TKesgSaveData& data = *Kes().saveData;
  // A header that cannot be read leaves the time at 0, which is what HoldsSave tests below before
  // the header's fields are used.
  saveTime_ = data.ReadHeader(slot) ? data.Header().SaveTime : 0;
  // The slot's number follows a three-pixel space (control byte 1).
  const std::string label = Vocabulary().Get(TKesVocabulary::FileLabel) + '\x01' + Format("%2d", slot);
  // Colour 3 marks a slot that Decide would refuse: an empty one while loading. While saving, an
  // empty slot is a valid choice and keeps colour 0.
  DrawItemText(8, 8, label, HoldsSave() || saving ? 0 : 3, true);
  for (TCobaltSheet& face : faces_) LoadFaceSheet(face, std::string(), 0, false, false);
  if (!HoldsSave()) return;
  const TKesgSaveHeader& header = data.Header();
  DrawItemText(8, 24, header.LeaderName, 0, true);
  DrawItemText(8, 40, Vocabulary().Get(TKesVocabulary::LevelShort), 1, true);
  DrawItemText(20, 40, Format("%2d", header.LeaderLevel), 0, true);
  DrawItemText(50, 40, Vocabulary().Get(TKesVocabulary::HitPointsShort), 1, true);
  DrawItemText(62, 40, Format("%3d", header.LeaderHp), 0, true);
  for (int i = 0; i < 4; ++i) {
    const std::string& name = header.FaceName(i);
    LoadFaceSheet(faces_[i], name.empty() ? name : kes::FindResourceFile(name, "FaceSet", kes::ImageExtensions),
                  header.FaceIndex(i), false, false);
  }
}

TRect TKesSaveFileWindow::CursorRect(int index) {
  TRect r = TKesWindow::CursorRect(index);
  // Six pixels for each byte of the label plus 15 for the small space and the two digits; a
  // four-byte label gives 6 * 4 + 15 = 39.
  r.right = r.left + 6 * static_cast<int>(Vocabulary().Get(TKesVocabulary::FileLabel).size()) + 15;
  return r;
}

void TKesSaveFileWindow::Draw(TCobaltBoard& board) {
  TKesWindow::Draw(board);
  if (!IsOpen()) return;
  // The faces are placed from the window's own position, so they slide with it.
  for (int i = 0; i < 4; ++i) board.Draw(X() + 96 + 56 * i, Y() + 8, faces_[i].BoundsRect(), faces_[i]);
}

// ---- TKesSaveFileScene --------------------------------------------------------------------------

TKesSaveFileScene::TKesSaveFileScene() = default;
TKesSaveFileScene::~TKesSaveFileScene() = default;

void TKesSaveFileScene::Reset() {
  TKesScene::Reset();
  prepared_ = false;
  Kes().saveScreen = {};
  topSlot_ = cursorSlot_ = 1;
  frameCounter_ = slideOffset_ = 0;
  if (help_) help_->Dispose();
}

// Update calls this without a slot; Decide passes the current one after a failed load. The headers
// are read again each time, so a slot written since the last visit shows its new contents.
void TKesSaveFileScene::Prepare(int keepSlot) {
  Display().Board().Clear();
  Display().Present();
  prepared_ = true;
  if (!help_) help_ = std::make_unique<TKesHelpWindow>(*Kes().windowHost);
  help_->Setup(0, 0, 320, 32, false);
  help_->SetHelpText(Vocabulary().Get(SaveMode() ? TKesVocabulary::SavePrompt : TKesVocabulary::LoadPrompt));
  for (int slot = 1; slot <= kSlots; ++slot) {
    auto& window = slots_[slot - 1];
    if (!window) window = std::make_unique<TKesSaveFileWindow>(*Kes().windowHost);
    window->SetupSlot(slot, SaveMode());
  }
  if (keepSlot > 0) {
    cursorSlot_ = keepSlot;
  } else if (SaveMode()) {
    // The clamp keeps a stored slot outside 1 to 15, such as 0 before any save, from indexing past
    // the windows.
    cursorSlot_ = std::clamp(System().LastSaveSlot, 1, kSlots);
  } else {
    // The latest save; among equal times the lowest slot, and slot 1 when there is none.
    double best = -1;
    cursorSlot_ = 1;
    // Starting below 0 lets an empty slot 1 set the mark at 0, which other empty slots cannot
    // beat. Times 0, 5, 5 pick slot 2.
    for (int slot = 1; slot <= kSlots; ++slot)
      if (SlotWindow(slot).SaveTime() > best) best = SlotWindow(slot).SaveTime(), cursorSlot_ = slot;
  }
  // Puts the cursor on the lowest of the three rows where it can: slot 10 gives top 8, slot 2
  // gives top 1.
  topSlot_ = std::max(1, cursorSlot_ - 2);
  SlotWindow(cursorSlot_).SetCursorActive(true);
  frameCounter_ = 0;
  FadeIn(20);
}

// Unlike Reset, this keeps the mode and cursorSlot_: Decide loads from that slot afterwards, and
// the callers still read the mode to choose the next scene.
void TKesSaveFileScene::Leave() {
  FadeOut(20);
  Display().Board().Clear();
  Display().Present();
  prepared_ = false;
  help_->Dispose();
  frameCounter_ = slideOffset_ = 0;
}

// The caller has checked that the step stays within 1 to kSlots.
void TKesSaveFileScene::MoveCursor(int step) {
  PlaySystemSound(TKesSystem::CursorSound);
  SlotWindow(cursorSlot_).SetCursorVisible(false);
  cursorSlot_ += step;
  SlotWindow(cursorSlot_).SetCursorActive(true);
  // The list scrolls when the cursor passes the third row. With top 1, moving from 3 to 4 makes
  // top 2, and the offset of -64 still draws slot 4 at 40 + 128 + 64 = 232, where it was, so the
  // list glides instead of jumping.
  if (step > 0 && cursorSlot_ - 3 >= topSlot_) {
    ++topSlot_;
    slideOffset_ = -kSlide;
  } else if (step < 0 && cursorSlot_ < topSlot_) {
    --topSlot_;
    slideOffset_ = kSlide;
  }
}

void TKesSaveFileScene::Decide() {
  TKesgSystem& system = System();
  if (SaveMode()) {
    // The counters are part of what is saved, so they change before the file is written.
    const int32_t oldSlot = system.LastSaveSlot, oldCount = system.SaveCount;
    system.LastSaveSlot = cursorSlot_;
    ++system.SaveCount;
    const std::string error = Kes().saveData->Save(cursorSlot_);
    if (!error.empty()) {
      // The old save stays and the game plays on as if nothing had been saved: the player hears
      // the buzzer, reads why on the help line and may choose another slot.
      system.LastSaveSlot = oldSlot;
      system.SaveCount = oldCount;
      PlaySystemSound(TKesSystem::BuzzerSound);
      help_->SetHelpText(error);
      return;
    }
    PlaySystemSound(TKesSystem::DecisionSound);
    Leave();
    system.SceneId = FromMenu() ? sceneMenu : sceneField;
    return;
  }
  if (!SlotWindow(cursorSlot_).HoldsSave()) {
    PlaySystemSound(TKesSystem::BuzzerSound);
    return;
  }
  PlaySystemSound(TKesSystem::DecisionSound);
  // The music fade starts first so that it runs on under the screen's fade and the wait; the music
  // is stopped before Load replaces the state.
  system.FadeOutMusic(800);
  Leave();
  WaitFrames(48);
  system.StopMusic();
  WaitFrames(16);
  try {
    // Throwing for a missing save sends it down the same path as a load that fails with an
    // exception.
    if (!Kes().saveData->Load(cursorSlot_))
      throw std::runtime_error("There is no save in slot " + std::to_string(cursorSlot_) + ".");
  } catch (const std::exception& e) {
    // A damaged save is turned away with the game as it stood: the screen comes back on the same
    // slot with the buzzer and the reason on the help line, and another slot may be chosen.
    const std::string reason = e.what();
    // Prepare writes the normal prompt on the help line, so the reason has to be set after it.
    Prepare(cursorSlot_);
    PlaySystemSound(TKesSystem::BuzzerSound);
    help_->SetHelpText(reason);
    return;
  }
  system.SceneId = sceneField;
  // The saved music starts again at once.
  system.CurrentMusic.FadeIn = 0;
  system.PlayMusic(system.CurrentMusic, true);
  if (Kes().gameMap) Kes().gameMap->Events.RefreshAll();
  if (TKesScene* field = Kes().scenes[sceneField]) field->FadeIn(3);
}

void TKesSaveFileScene::Update() {
  if (!prepared_) Prepare();
  help_->Update();
  for (auto& window : slots_) window->Update();
  ++frameCounter_;
  // 64 is a multiple of 8, so the offset lands exactly on 0 after eight updates; a step that
  // missed 0 would keep the cursor locked.
  if (slideOffset_ > 0) slideOffset_ -= kSlideStep;
  else if (slideOffset_ < 0) slideOffset_ += kSlideStep;
  const TMultiInput& input = *Kes().input;
  // Only the cursor waits for the slide to settle; a decision or a cancel counts at once.
  if (slideOffset_ == 0) {
    if (input.IsRepeated(btnDown) && cursorSlot_ < kSlots) MoveCursor(1);
    else if (input.IsRepeated(btnUp) && cursorSlot_ > 1) MoveCursor(-1);
  }
  if (input.IsPressed(btnDecision)) {
    Decide();
  } else if (input.IsPressed(btnCancel)) {
    PlaySystemSound(TKesSystem::CancelSound);
    Leave();
    System().SceneId = SaveMode() ? (FromMenu() ? sceneMenu : sceneField) : sceneTitle;
  }
}

void TKesSaveFileScene::Draw() {
  if (!prepared_) return;
  TCobaltBoard& board = Display().Board();
  for (int slot = 1; slot <= kSlots; ++slot) {
    TKesSaveFileWindow& window = SlotWindow(slot);
    window.MoveTo(0, 40 + kSlotHeight * (slot - topSlot_) - slideOffset_);
    window.Draw(board);
  }
  // A sliding window can reach over the help line or below the view, so the help window and the
  // two background bands are drawn after the slots to cover the overhang. The view between them is
  // 40 to 232, three slots of 64.
  help_->Draw(board);
  TKesSystemGraphic& skin = System().Graphic();
  board.FillRect(TRect::XYWH(0, 32, 320, 8), skin.BackgroundColor());
  board.FillRect(TRect::XYWH(0, 232, 320, 8), skin.BackgroundColor());
  // The arrows are shown for 20 counts and hidden for 20, and only in directions where slots
  // remain.
  if ((frameCounter_ / 20) % 2 == 0) {
    if (topSlot_ > 1) skin.DrawUpArrow(board, 152, 32);
    if (topSlot_ < kLastTopSlot) skin.DrawDownArrow(board, 152, 232);
  }
}
