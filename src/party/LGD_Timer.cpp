/*
 * Counts two timers down in frames and draws them: At hands out one timer's fields as references,
 * so setting, starting, stopping and ticking share the same code for both.
 */
#include "party/LGD_Timer.h"

#include <algorithm>

#include "game/KesRuntime.h"
#include "gfx/GR_SystemGraphic.h"

// Any index but 0 gives timer 2, so an index from outside must pass Selects first. The slot holds
// references, so writing through a const Slot still changes the members.
TKesgTimers::Slot TKesgTimers::At(int which) {
  if (which == 0) return {timer1Frames, timer1Active, timer1Visible, timer1InBattle};
  return {timer2Frames, timer2Active, timer2Visible, timer2InBattle};
}

void TKesgTimers::Reset() {
  for (int which = 0; which < 2; ++which) {
    StopTimer(which);
    At(which).frames = 0;
  }
}

void TKesgTimers::SetTimer(int which, int64_t seconds) {
  if (!Selects(which)) return;
  // Widened: a script may hand over any 32-bit number of seconds.
  const int64_t frames = seconds * kFramesPerSecond + (kFramesPerSecond - 1);
  // Setting 10 stores 10 * 60 + 59 = 659 frames, which reads 10 until 60 ticks bring it to 599.
  // Negative seconds end at 0 frames.
  At(which).frames = static_cast<int32_t>(std::clamp<int64_t>(frames, 0, kMaxFrames));
}

void TKesgTimers::StartTimer(int which, bool visible, bool inBattle) {
  if (!Selects(which)) return;
  const Slot t = At(which);
  t.active = true;
  t.visible = visible;
  t.inBattle = inBattle;
}

void TKesgTimers::StopTimer(int which) {
  if (!Selects(which)) return;
  const Slot t = At(which);
  t.active = t.visible = t.inBattle = false;
}

int32_t TKesgTimers::TimerSeconds(int which) const {
  if (which == 0) return timer1Frames / kFramesPerSecond;
  if (which == 1) return timer2Frames / kFramesPerSecond;
  return 0;
}

void TKesgTimers::UpdateTimers() {
  bool newSecond = false;
  for (int which = 0; which < 2; ++which) {
    const Slot t = At(which);
    if (!t.active || t.frames <= 0) continue;
    --t.frames;
    // A remainder of 59 means the shown second has just dropped, as from 600 to 599.
    if (t.frames % kFramesPerSecond == kFramesPerSecond - 1) newSecond = true;
    // The timer stops at 59 frames left, not at 0, because 59 / 60 already reads as 0 seconds.
    if (t.frames / kFramesPerSecond == 0) StopTimer(which);
  }
  // Runs after both timers are done, so the events see a timer that has just stopped as stopped,
  // and refresh once even if both changed.
  if (newSecond && Kes().refreshMapEvents) Kes().refreshMapEvents();
}

void TKesgTimers::Draw(TCobaltBoard& board, TKesSystemGraphic& graphic, bool messageAtTop) const {
  const int y = messageAtTop ? 220 : 4;
  if (timer1Visible) graphic.DrawTimer(board, 4, y, timer1Frames);
  if (timer2Visible) graphic.DrawTimer(board, 276, y, timer2Frames);
}
