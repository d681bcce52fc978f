/*
 * Runs the title screen: the optional logo, the title picture and music, and a three-command
 * window whose choice sets the next scene. Update prepares the screen on its first call and
 * afterwards polls the window for the decision button; Draw paints nothing until preparation has
 * begun. Starting a game or opening the save list goes through Leave, which fades out, frees the
 * picture and window and unsets the prepared flag, so the next Update builds the screen afresh.
 * The startup settings decide whether the logo and title picture appear and whether a slot is
 * loaded straight away.
 */
#include "app/LS_Title.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "app/LS_SaveFile.h"
#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltDraw.h"
#include "input/MultiInput.h"
#include "ui/KesWindow.h"
#include "world/LGD_SaveData.h"
#include "world/LGD_System.h"

namespace {

// Indexed by the window's item number, so the order must match TKesTitleScene::Command: item 1
// shows the Continue term and is the one greyed out.
constexpr int kTerms[3] = {TKesVocabulary::NewGame, TKesVocabulary::Continue, TKesVocabulary::Shutdown};
constexpr int kNormalColor = 0, kDisabledColor = 3;

// The three commands, continue greyed out while there is no save to continue from.
class TKesTitleWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  bool continueEnabled = true;

  void Refresh() override {
    SetItemCount(3);
    TKesWindow::Refresh();
  }
  void DrawItem(int x, int y, int index) override {
    const int color = index == TKesTitleScene::Continue && !continueEnabled ? kDisabledColor : kNormalColor;
    DrawItemText(x, y, Kes().database->Vocabulary.Get(kTerms[index]), color, false);
  }
};

TKesgSystem& System() { return *Kes().system; }
TCobaltDraw& Display() { return *Kes().draw; }

// Blocks inside the current Update; the scene's own logic does not run again until the count is
// used up.
void WaitFrames(int count) {
  for (int i = 0; i < count; ++i) Display().Wait();
}

}  // namespace

TKesTitleScene::TKesTitleScene() = default;
TKesTitleScene::~TKesTitleScene() = default;

void TKesTitleScene::Reset() {
  TKesScene::Reset();
  prepared_ = false;
  firstVisit_ = true;
  picture_.FreePixels();
  window_.reset();
}

// The picture sheet is borrowed for the logo and reloaded with the title picture later in Prepare.
// logoPending stays true until the end because Draw paints the sheet on its account even when the
// title is not to be shown.
void TKesTitleScene::ShowLogo() {
  for (int i = 0; i < 10; ++i) TransitionFrame();
  picture_.LoadFromXyzResource("LOGO1", true);
  FadeIn(10);
  Display().Resync();
  for (int i = 0; i < 20; ++i) TransitionFrame();
  TMultiInput& input = *Kes().input;
  // Holds the logo for at most 60 frames; a press of the decision button ends the wait early.
  for (int i = 0; i < 60; ++i) {
    input.Update();
    if (input.IsPressed(btnDecision)) break;
    TransitionFrame();
  }
  // The button that skips the logo also picks a command in Update, hence the flush before the
  // window exists.
  input.Flush();
  FadeOut(10);
  // Once per process: a reset comes back to the title without it.
  kes::Startup().logoPending = false;
}

void TKesTitleScene::Prepare() {
  // Set before the logo and fades, because Draw returns at once while this is false.
  prepared_ = true;
  picture_.SetSize(320, 240);
  kes::TStartupSettings& startup = kes::Startup();
  if (firstVisit_ && startup.logoPending) ShowLogo();

  saveExists_ = false;
  TKesgSaveData& saveData = *Kes().saveData;
  // Stops at the first slot with a readable header and a save time above zero, so one usable save
  // is enough and later slots are not read.
  for (int slot = TKesgSaveData::kFirstSlot; slot <= TKesgSaveData::kLastSlot && !saveExists_; ++slot)
    saveExists_ = saveData.ReadHeader(slot) && saveData.Header().SaveTime > 0;

  const TKesDatabase& db = *Kes().database;
  picture_.LoadFromFile(kes::FindResourceFile(db.System.TitlePicture, "Title", kes::ImageExtensions), false);
  if (startup.titleShown) System().PlayMusic(System().GetMusic(TKesSystem::TitleMusic));

  size_t longest = 0;
  for (int term : kTerms) longest = std::max(longest, db.Vocabulary.Get(term).size());
  // Six pixels for each byte of the longest term plus 16 for the frame: a longest term of 8 bytes
  // gives width 64 and x = 160 - 32 = 128, centred on the 320-pixel screen.
  const int width = 6 * static_cast<int>(longest) + 16;
  const int x = 160 - width / 2;
  // The picture comes in first, then the window opens over it.
  if (startup.titleShown && firstVisit_) FadeIn(3);

  window_ = std::make_unique<TKesTitleWindow>(*Kes().windowHost);
  auto& window = static_cast<TKesTitleWindow&>(*window_);
  // Must precede Refresh, since DrawItem picks the colour of Continue from it.
  window.continueEnabled = saveExists_;
  if (startup.titleShown) window.Setup(x, 148, width, 64, firstVisit_);
  else window.Setup(x, 88, width, 64, false);
  window.Refresh();
  window.SetCursorActive(true);
  // Only Leave makes firstVisit_ false, so a player coming back from another scene finds the
  // cursor on Continue.
  if (!firstVisit_) window.SetIndex(Continue);
  FadeIn(20);
}

// A slot that does not load throws before the scene is changed here; otherwise the map scene takes
// over with a slow fade.
void TKesTitleScene::ContinueFrom(int slot) {
  if (!Kes().saveData->Load(slot))
    throw std::runtime_error("There is no save in slot " + std::to_string(slot) + ".");
  System().SceneId = sceneField;
  if (TKesScene* field = Kes().scenes[sceneField]) field->FadeIn(3);
}

// Reset sets firstVisit_ back to true, so the flag has to be cleared after it. Reset also destroys
// the window, which callers must not touch afterwards.
void TKesTitleScene::Leave() {
  FadeOut(20);
  Display().Board().Clear();
  Display().Present();
  Reset();
  firstVisit_ = false;
}

void TKesTitleScene::Update() {
  if (int slot = kes::Startup().loadSlot) {
    // Cleared before loading, so the request is carried out once and a later return to the title
    // shows the normal screen.
    kes::Startup().loadSlot = 0;
    ContinueFrom(slot);
    return;
  }
  if (!prepared_) Prepare();
  window_->Update();
  if (!window_->IsOpen() || !Kes().input->IsPressed(btnDecision)) return;
  TKesgSystem& system = System();
  switch (window_->Index()) {
    case NewGame:
      system.PlaySound(system.GetSound(TKesSystem::DecisionSound));
      system.FadeOutMusic(800);
      Leave();
      // The music fade began before Leave; these waits give it more time before StopMusic ends it,
      // and 16 further frames pass before the map takes over.
      WaitFrames(48);
      system.StopMusic();
      WaitFrames(16);
      system.SceneId = sceneField;
      Kes().saveData->StartNewGame();
      // The map fades in slowly the first time.
      if (TKesScene* field = Kes().scenes[sceneField]) field->FadeIn(3);
      break;
    case Continue:
      // The greyed-out item can still be chosen: it only sounds the buzzer, and the title stays as
      // it is.
      if (!saveExists_) {
        system.PlaySound(system.GetSound(TKesSystem::BuzzerSound));
        break;
      }
      system.PlaySound(system.GetSound(TKesSystem::DecisionSound));
      Leave();
      TKesSaveFileScene::SetMode(false, false);
      system.SceneId = sceneSaveFile;
      break;
    case Shutdown:
      system.PlaySound(system.GetSound(TKesSystem::DecisionSound));
      system.FadeOutMusic(400);
      FadeOut(4);
      Display().Terminate();
      break;
  }
}

void TKesTitleScene::Draw() {
  if (!prepared_) return;
  TCobaltBoard& board = Display().Board();
  board.FillRect({0, 0, board.Width(), board.Height()}, System().Graphic().BackgroundColor());
  if (kes::Startup().logoPending || kes::Startup().titleShown) board.Draw(0, 0, picture_.BoundsRect(), picture_);
  if (window_) window_->Draw(board);
}
