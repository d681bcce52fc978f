#pragma once
// TKesDebugScene: in test play, the game's switches and variables by pages of a hundred, switches
// toggled in place and variables edited digit by digit. Shown and removed at once, without fades.

#include <memory>

#include "game/KesScene.h"

class TKesDebugLeftWindow;
class TKesDebugRightWindow;
class TKesDebugValueWindow;

class TKesDebugScene : public TKesScene {
 public:
  TKesDebugScene();
  ~TKesDebugScene() override;

  void Reset() override;
  void Update() override;
  void Draw() override;

  bool Prepared() const { return prepared_; }
  TKesDebugLeftWindow& LeftWindow() { return *left_; }
  TKesDebugRightWindow& RightWindow() { return *right_; }
  TKesDebugValueWindow& ValueWindow() { return *value_; }

 private:
  void Prepare();
  void UpdateLeft();
  void UpdateRight();
  void UpdateValue();
  void Leave();

  bool prepared_ = false;
  std::unique_ptr<TKesDebugLeftWindow> left_;
  std::unique_ptr<TKesDebugRightWindow> right_;
  std::unique_ptr<TKesDebugValueWindow> value_;
};
