/*
 * Runs the transitions between scenes on one shared 320 x 240 board. Show and Erase take pictures
 * of the board before and after, then RunTransition fades or wipes between them, frame by frame.
 * Each call blocks until its transition ends and then flushes the input. Late frames skip drawing
 * but still wait, so a transition keeps its number of frames.
 */
#include "game/KesScene.h"

#include <algorithm>
#include <vector>

#include "game/KesRuntime.h"
#include "gfx/CobaltDraw.h"
#include "input/MultiInput.h"

namespace {

constexpr int kW = 320;
constexpr int kH = 240;

// The draw pointer must be set before a scene is used; the input pointer may be null.
TCobaltDraw& Display() { return *Kes().draw; }
TCobaltBoard& Screen() { return Kes().draw->Board(); }
void FlushInput() {
  if (Kes().input) Kes().input->Flush();
}

}  // namespace

bool LagAllowsDrawing() { return Display().Lag() < Display().MaxLag() / 2; }

TKesScene::TKesScene() {
  oldScreen_.SetSize(kW, kH);
  newScreen_.SetSize(kW, kH);
}

void TKesScene::Reset() {
  oldScreen_.Clear();
  newScreen_.Clear();
}

void TKesScene::ZoomCentre(int& cx, int& cy) const {
  cx = 160;
  cy = 120;
}

void TKesScene::TransitionFrame() {
  if (LagAllowsDrawing()) {
    Draw();
    Display().Present();
  }
  Display().Wait();
}

void TKesScene::FadeIn(double step) {
  TCobaltBoard& screen = Screen();
  // A double keeps the fractions of a step that the integer brightness loses. From 0 with step 3
  // the loop takes 34 frames, the last one clamped from 102 to 100. The step must be positive or
  // the loop does not end.
  double v = screen.Brightness();
  while (screen.Brightness() < 100) {
    v += step;
    screen.SetBrightness(std::min(static_cast<int>(v), 100));
    TransitionFrame();
  }
  Draw();
  Display().Present();
  FlushInput();
}

void TKesScene::FadeOut(double step) {
  TCobaltBoard& screen = Screen();
  double v = screen.Brightness();
  while (screen.Brightness() > 0) {
    v -= step;
    screen.SetBrightness(std::max(static_cast<int>(v), 0));
    TransitionFrame();
  }
  // Lag may have skipped the last frame of the loop, so the final state is drawn and presented
  // regardless.
  Draw();
  Display().Present();
  FlushInput();
}

void TKesScene::Flash() {
  for (int twice = 0; twice < 2; ++twice) {
    for (int k = 0; k < 10; ++k) {
      // Brightness falls from 200 to 110 in tens, twice over, before returning to 100.
      Screen().SetBrightness(200 - 10 * k);
      TransitionFrame();
    }
  }
  Screen().SetBrightness(100);
  Draw();
  Display().Present();
  FlushInput();
}

void TKesScene::ShowScreen(int type) { Show(kes::TransitionFromData(type)); }
void TKesScene::EraseScreen(int type) { Erase(kes::TransitionFromData(type)); }

void TKesScene::Show(std::optional<TKesTransition> transition) {
  TCobaltBoard& screen = Screen();
  // A fade keeps the current brightness, because RunTransition uses it to choose between fading in
  // from dark and cross-fading.
  if (transition != TKesTransition::Fade) screen.SetBrightness(100);
  oldScreen_.CopyBoard(0, 0, {0, 0, kW, kH}, screen);
  Draw();
  newScreen_.CopyBoard(0, 0, {0, 0, kW, kH}, screen);
  // Draw has just overwritten the board, so the old picture is put back for the transition to
  // start from.
  screen.CopyBoard(0, 0, {0, 0, kW, kH}, oldScreen_);
  if (transition) RunTransition(true, *transition);
  FlushInput();
}

void TKesScene::Erase(std::optional<TKesTransition> transition) {
  TCobaltBoard& screen = Screen();
  Draw();
  oldScreen_.CopyBoard(0, 0, {0, 0, kW, kH}, screen);
  newScreen_.Clear();
  if (transition) RunTransition(false, *transition);
  // Leaves the board dark after every kind of erase, so that a following Show with Fade brightens
  // from 0.
  screen.SetBrightness(0);
  Draw();
  FlushInput();
}

void TKesScene::RunTransition(bool showing, TKesTransition transition) {
  const TKesWipe& wipe = kes::Wipe(transition);
  switch (wipe.kind) {
    case TKesWipeKind::Instant:
      wipe.apply(Screen(), {oldScreen_, newScreen_, showing}, 0);
      Display().Present();
      return;
    case TKesWipeKind::Fade:
      if (!showing) FadeOut(3);
      else if (Screen().Brightness() >= 100) CrossFade(wipe);
      else FadeIn(3);
      return;
    case TKesWipeKind::Blocks:
    case TKesWipeKind::Lines:
    case TKesWipeKind::Composed:
      break;
  }
  const std::vector<int> order = wipe.order ? wipe.order() : std::vector<int>();
  TKesWipeInput input{oldScreen_, newScreen_, showing, order};
  ZoomCentre(input.centreX, input.centreY);
  for (int i = 0; i < wipe.frames; ++i) {
    // Wipes that ask for every frame get their step even when it is too late to present it. The
    // others are applied only on presented frames and jump ahead to step i.
    if (wipe.AppliedEveryFrame()) wipe.apply(Screen(), input, i);
    if (LagAllowsDrawing()) {
      if (!wipe.AppliedEveryFrame()) wipe.apply(Screen(), input, i);
      Display().Present();
    }
    Display().Wait();
  }
}

void TKesScene::CrossFade(const TKesWipe& wipe) {
  const TKesWipeInput input{oldScreen_, newScreen_, true};
  for (int i = 0; i < wipe.frames; ++i) {
    if (LagAllowsDrawing()) {
      wipe.apply(Screen(), input, i);
      Display().Present();
    }
    Display().Wait();
  }
  FlushInput();
}

void TKesBlankScene::Draw() { Screen().Clear(); }
