#pragma once
// TKesTitleScene: where every run and every reset begins. The built-in logo once per process
// (never in test play), the game's title picture and music, and the window of new game, continue
// and shutdown.

#include <memory>

#include "game/KesScene.h"
#include "gfx/CobaltSheet.h"

class TKesWindow;

class TKesTitleScene : public TKesScene {
 public:
  enum Command { NewGame = 0, Continue = 1, Shutdown = 2 };

  TKesTitleScene();
  ~TKesTitleScene() override;

  void Reset() override;
  void Update() override;
  void Draw() override;

  bool Prepared() const { return prepared_; }
  bool FirstVisit() const { return firstVisit_; }
  bool SaveExists() const { return saveExists_; }
  // The command window; null until the scene has prepared itself.
  TKesWindow* Window() { return window_.get(); }
  TCobaltSheet& Picture() { return picture_; }

 private:
  void Prepare();
  // Loads the slot and goes to the map: a run started to continue a save never shows the title.
  void ContinueFrom(int slot);
  void ShowLogo();
  void Leave();

  bool prepared_ = false;
  bool firstVisit_ = true;
  bool saveExists_ = false;
  TCobaltSheet picture_;
  std::unique_ptr<TKesWindow> window_;
};
