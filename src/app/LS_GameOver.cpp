/*
 * Loads the picture on the first update after a reset, then polls Decision and Cancel; either one
 * fades out, resets the scene and asks the draw object for a reset. Until that first update Draw
 * leaves the board alone.
 */
#include "app/LS_GameOver.h"

#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltDraw.h"
#include "input/MultiInput.h"

void TKesGameOverScene::Reset() {
  TKesScene::Reset();
  prepared_ = false;
  picture_.FreePixels();
}

void TKesGameOverScene::Update() {
  if (!prepared_) {
    picture_.SetSize(320, 240);
    picture_.LoadFromFile(kes::FindResourceFile(Kes().database->System.GameOverPicture, "GameOver", kes::ImageExtensions),
                          false);
    prepared_ = true;
    FadeIn(1);
  }
  const TMultiInput& input = *Kes().input;
  if (input.IsPressed(btnDecision) || input.IsPressed(btnCancel)) {
    FadeOut(1);
    Reset();
    Kes().draw->RequestReset();
  }
}

void TKesGameOverScene::Draw() {
  if (!prepared_) return;
  TCobaltBoard& board = Kes().draw->Board();
  board.Clear();
  board.Draw(0, 0, picture_.BoundsRect(), picture_);
}
