#pragma once
// TKesScene: the base of the nine scenes. Each scene has two snapshot boards for the screen
// transitions, and the blocking transitions themselves (fades, the flash, the twenty wipes), which
// run their own frames through TransitionFrame.

#include <optional>

#include "game/KesTransition.h"
#include "gfx/CobaltBoard.h"

enum TKesSceneId : int {
  sceneField = 0, sceneMenu = 1, sceneBattle = 2, sceneShop = 3, sceneName = 4,
  sceneSaveFile = 5, sceneTitle = 6, sceneGameOver = 7, sceneDebug = 8,
};

class TKesScene {
 public:
  TKesScene();
  virtual ~TKesScene() = default;
  TKesScene(const TKesScene&) = delete;
  TKesScene& operator=(const TKesScene&) = delete;

  // Returns the scene to not yet prepared; the base clears both boards.
  virtual void Reset();
  // Draws the whole picture onto the display board.
  virtual void Draw() = 0;
  // One pass of the main loop while the scene is current.
  virtual void Update() = 0;
  // The field scene asks to be drawn in this pass however far behind the loop is.
  virtual bool ForceDrawRequested() const { return false; }

  // Draw and present when the lag allows, then wait for the next slot.
  void TransitionFrame();
  void FadeIn(double step);
  void FadeOut(double step);
  void Flash();
  // The type is a transition number from game data; one outside 0..19 runs no transition.
  void ShowScreen(int type);
  void EraseScreen(int type);
  void ShowScreen(TKesTransition transition) { Show(transition); }
  void EraseScreen(TKesTransition transition) { Erase(transition); }

  TCobaltBoard& OldScreen() { return oldScreen_; }
  TCobaltBoard& NewScreen() { return newScreen_; }

 protected:
  // The centre of the zoom transition: the middle of the screen unless a scene knows better (the
  // field scene centres on the hero).
  virtual void ZoomCentre(int& cx, int& cy) const;

 private:
  void Show(std::optional<TKesTransition> transition);
  void Erase(std::optional<TKesTransition> transition);
  void RunTransition(bool showing, TKesTransition transition);
  void CrossFade(const TKesWipe& wipe);

  TCobaltBoard oldScreen_;
  TCobaltBoard newScreen_;
};

bool LagAllowsDrawing();

// A scene with nothing of its own to show yet: it draws a black screen and waits for input to be
// handled elsewhere (the scene classes below grow their own Update and Draw as their screens land).
class TKesBlankScene : public TKesScene {
 public:
  void Draw() override;
  void Update() override {}
};
