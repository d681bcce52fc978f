#pragma once
// TKesGameOverScene: the game-over picture, slowly faded in, until Decision or Cancel restarts the
// game at the title through the main loop's reset.

#include "game/KesScene.h"
#include "gfx/CobaltSheet.h"

class TKesGameOverScene : public TKesScene {
 public:
  void Reset() override;
  void Update() override;
  void Draw() override;

  bool Prepared() const { return prepared_; }

 private:
  bool prepared_ = false;
  TCobaltSheet picture_;
};
