/*
 * Runs name entry as a scene that builds itself on its first Update, from the request in
 * Kes().nameEntry. Later updates send Decision to Decide and let Cancel drop the last cell. The
 * typed text stays in the name window until the finish cell writes it to the actor; Leave then
 * resets the scene and hands control to the field.
 */
#include "app/LS_Name.h"

#include <string>

#include "app/KesNameWindows.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltDraw.h"
#include "gfx/GR_FaceSheet.h"
#include "gfx/GR_SystemGraphic.h"
#include "input/MultiInput.h"
#include "party/LGD_Player.h"
#include "world/LGD_System.h"

namespace {

TKesgSystem& System() { return *Kes().system; }
TCobaltDraw& Display() { return *Kes().draw; }
void Play(TKesSystem::SoundSlot slot) { System().PlaySound(System().GetSound(slot)); }

// The actor whose name is asked for; null when the game has no such actor.
TKesgPlayerItem* Actor() {
  TKesgPlayer* heroes = Kes().player;
  const int32_t id = Kes().nameEntry.actorId;
  return heroes && id > 0 ? heroes->Find(id) : nullptr;
}

}  // namespace

TKesNameScene::TKesNameScene() { face_.SetTransparent(true); }
TKesNameScene::~TKesNameScene() = default;

void TKesNameScene::Reset() {
  TKesScene::Reset();
  prepared_ = false;
  face_.FreePixels();
  // The windows are disposed but not destroyed, so Prepare can reuse them; they are null before
  // the first Prepare.
  for (TKesWindow* w : {faceFrame_.get(), static_cast<TKesWindow*>(name_.get()), static_cast<TKesWindow*>(input_.get())})
    if (w) w->Dispose();
}

void TKesNameScene::Prepare() {
  TKesWindowHost& host = *Kes().windowHost;
  if (!faceFrame_) {
    faceFrame_ = std::make_unique<TKesWindow>(host);
    name_ = std::make_unique<TKesNameViewWindow>(host);
    input_ = std::make_unique<TKesNameInputWindow>(host);
  }
  const TKesgPlayerItem* actor = Actor();
  const std::string faceName = actor ? actor->FaceName() : std::string();
  // A non-empty face name implies a non-null actor, which the FaceIndex call relies on.
  if (!faceName.empty())
    LoadFaceSheet(face_, kes::FindResourceFile(faceName, "FaceSet", kes::ImageExtensions), actor->FaceIndex(), false, true);
  Display().Board().Clear();
  Display().Present();
  prepared_ = true;
  faceFrame_->Setup(32, 8, 64, 64, false);
  name_->Open();
  input_->Open();
  input_->SetPage(Kes().nameEntry.page);
  name_->SetName(Kes().nameEntry.showCurrentName != 0 && actor ? actor->GetName() : std::string());
  FadeIn(20);
}

void TKesNameScene::Decide() {
  TKesNameInputWindow& grid = *input_;
  const int column = grid.Column(), row = grid.Row();
  TKesgPlayerItem* actor = Actor();
  // The two command cells are tested before the length, so they still work when the name is full.
  if (row == TKesNameInputWindow::kCommandRow && column == TKesNameInputWindow::kFinishColumn) {
    Play(TKesSystem::DecisionSound);
    if (name_->Name().empty()) {
      name_->SetName(actor ? actor->GetName() : std::string());
      return;
    }
    if (actor) actor->SetName(name_->Name());
    Leave();
  } else if (row == TKesNameInputWindow::kCommandRow && column == TKesNameInputWindow::kPageColumn) {
    Play(TKesSystem::DecisionSound);
    grid.SetPage(1 - grid.Page());
  } else if (name_->Name().size() > kMaxBytes - 2) {
    // Two bytes must be free: with a limit of 12, a 10-byte name takes one more cell and a 12-byte
    // name gets the buzzer.
    Play(TKesSystem::BuzzerSound);
  } else {
    Play(TKesSystem::DecisionSound);
    name_->SetName(name_->Name() + grid.Cell(column, row));
    if (name_->Name().size() == kMaxBytes) grid.SetPosition(TKesNameInputWindow::kFinishColumn, TKesNameInputWindow::kCommandRow);
  }
}

void TKesNameScene::Leave() {
  FadeOut(20);
  Display().Board().Clear();
  Display().Present();
  Reset();
  System().SceneId = sceneField;
}

void TKesNameScene::Update() {
  if (!prepared_) Prepare();
  faceFrame_->Update();
  name_->Update();
  input_->Update();
  const TMultiInput& input = *Kes().input;
  if (input.IsPressed(btnDecision)) {
    Decide();
  } else if (input.IsPressed(btnCancel)) {
    Play(TKesSystem::CancelSound);
    const std::string& text = name_->Name();
    // The length test also keeps the unsigned subtraction from wrapping around on an empty name.
    if (text.size() >= 2) name_->SetName(text.substr(0, text.size() - 2));
  }
}

void TKesNameScene::Draw() {
  if (!prepared_) return;
  TCobaltBoard& board = Display().Board();
  board.FillRect({0, 0, board.Width(), board.Height()}, System().Graphic().BackgroundColor());
  faceFrame_->Draw(board);
  name_->Draw(board);
  input_->Draw(board);
  // The face goes eight pixels inside its frame at (32, 8), and after it so that the frame cannot
  // cover it.
  board.Draw(40, 16, face_.BoundsRect(), face_);
}
