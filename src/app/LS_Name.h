#pragma once
// TKesNameScene: the player types a new name for one actor, cell by cell from a grid of letters or
// symbols, under the actor's face. A name is at most twelve bytes, six full-width cells.

#include <memory>

#include "game/KesScene.h"
#include "gfx/CobaltSheet.h"

class TKesWindow;
class TKesNameViewWindow;
class TKesNameInputWindow;

class TKesNameScene : public TKesScene {
 public:
  static constexpr size_t kMaxBytes = 12;

  TKesNameScene();
  ~TKesNameScene() override;

  void Reset() override;
  void Update() override;
  void Draw() override;

  bool Prepared() const { return prepared_; }
  TKesNameViewWindow& NameWindow() { return *name_; }
  TKesNameInputWindow& InputWindow() { return *input_; }

 private:
  void Prepare();
  void Decide();
  void Leave();

  bool prepared_ = false;
  std::unique_ptr<TKesWindow> faceFrame_;
  std::unique_ptr<TKesNameViewWindow> name_;
  std::unique_ptr<TKesNameInputWindow> input_;
  TCobaltSheet face_;
};
