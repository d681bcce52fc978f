/*
 * Paces a game against a schedule of frame slots and shows its board through the host.
 * RunIdleDriver runs OnMain and then Wait, which pumps messages until the current slot has passed;
 * Present only shows what has been drawn. Ending and restarting travel as exceptions:
 * ECobaltDrawAbort leaves RunIdleDriver, ECobaltDrawReset is caught there. Slot times come from
 * secondBase_ and frameCount_, which Resync restarts from the present moment.
 */
#include "gfx/CobaltDraw.h"

#include <cmath>

TCobaltDraw::TCobaltDraw(platform::Host& host) : host_(host) {
  board_.SetSize(320, 240);
  secondBase_ = host_.NowMs();
}

void TCobaltDraw::SetFrameRate(int fps) {
  if (fps > 0) frameRate_ = fps;
}

void TCobaltDraw::SetMaxLag(int frames) { maxLag_ = frames < 2 ? 1 : frames; }

void TCobaltDraw::SetFullScreen(bool on) {
  if (on == fullScreen_) return;
  fullScreen_ = on;
  if (initialized_) {
    host_.SetScreenMode(fullScreen_, screenZoom_);
    Resync();
  }
}

void TCobaltDraw::SetScreenZoom(bool on) {
  if (on == screenZoom_) return;
  screenZoom_ = on;
  if (initialized_) {
    host_.SetScreenMode(fullScreen_, screenZoom_);
    Resync();
  }
}

void TCobaltDraw::ToggleScreenMode() { SetFullScreen(!fullScreen_); }

void TCobaltDraw::Initialize() {
  host_.SetScreenMode(fullScreen_, screenZoom_);
  initialized_ = true;
  Resync();
}

int TCobaltDraw::Lag() {
  const double interval = IntervalMs();
  // At 20 frames a second with two slots done, 130 ms after secondBase_ leaves 30 ms over, 0.6 of
  // an interval, which rounds to 1. Well ahead of schedule the result is negative.
  return static_cast<int>(std::nearbyint((host_.NowMs() - secondBase_ - frameCount_ * interval) / interval));
}

void TCobaltDraw::Resync() {
  host_.WaitVerticalBlank();
  secondBase_ = host_.NowMs();
  frameCount_ = 0;
}

void TCobaltDraw::Present() {
  if (closed_) return;
  host_.Present(board_.Pixels(), board_.Width() * 2, board_.Width(), board_.Height());
  const long second = static_cast<long>(host_.NowMs() / 1000.0);
  ++presentCount_;
  if (second != presentSecond_) {
    framesPerSecond_ = presentCount_;
    presentCount_ = 0;
    presentSecond_ = second;
  }
}

void TCobaltDraw::OnHotKey(platform::HotKey key) {
  // Keys that arrive outside OnMain, such as during the idle driver's own Wait, are dropped.
  if (!inMain_) return;
  switch (key) {
    case platform::HotKey::ToggleScreenMode: ToggleScreenMode(); break;
    case platform::HotKey::ToggleZoom: SetScreenZoom(!screenZoom_); break;
    case platform::HotKey::Reset: RequestReset();
  }
}

void TCobaltDraw::PumpMessages() {
  // Hot keys are collected first and acted on afterwards, so a reset never unwinds through the
  // host's own message handling.
  platform::HotKey pending[8];
  int count = 0;
  const bool open = host_.PumpMessages([&](platform::HotKey k) {
    if (count < 8) pending[count++] = k;
  });
  if (!open) terminating_ = true;
  if (terminating_) throw ECobaltDrawAbort();
  if (host_.TakeRepaintRequest()) Present();
  for (int i = 0; i < count; ++i) OnHotKey(pending[i]);
}

void TCobaltDraw::RequestReset() { throw ECobaltDrawReset(); }

void TCobaltDraw::Wait() {
  host_.OnWaitEnter(board_.Pixels(), board_.Width() * 2, board_.Width(), board_.Height());
  const double interval = IntervalMs();
  for (;;) {
    host_.SleepMs(1);
    // A backlog beyond maxLag_ is given up. A smaller one is worked off, since a slot already past
    // lets the waiting loop below fall through at once.
    if (Lag() > maxLag_) Resync();
    const double t0 = host_.NowMs();
    const double slot = secondBase_ + frameCount_ * interval;
    PumpMessages();
    while (!(host_.NowMs() > slot)) {
      host_.WaitUntilAfter(slot);
      PumpMessages();
    }
    if (++frameCount_ >= frameRate_) {
      // Re-anchor once a second, by exactly one second, so the schedule never drifts.
      secondBase_ += 1000.0;
      frameCount_ = 0;
    }
    // At 20 frames a second, more than 100 ms spent pumping and waiting restarts the schedule
    // instead of being caught up.
    if (host_.NowMs() - t0 > 2 * interval) Resync();
    if (host_.IsActive()) break;
    // The game stands still while the window is inactive.
    host_.WaitForMessage();
    PumpMessages();
    Resync();
  }
  ++slotsRun_;
  if (!host_.OnWaitReturn()) {
    terminating_ = true;
    throw ECobaltDrawAbort();
  }
}

void TCobaltDraw::RunIdleDriver() {
  for (;;) {
    if (terminating_) PumpMessages();  // unwinds
    try {
      inMain_ = true;
      if (OnMain) OnMain();
      inMain_ = false;
      Wait();
    } catch (const ECobaltDrawReset&) {
      // F12: the next pass calls the main loop afresh, which restarts the game.
    } catch (...) {
      inMain_ = false;
      throw;
    }
    // A reset thrown from OnMain skips the assignment after it, so the flag is cleared here too.
    inMain_ = false;
  }
}

void TCobaltDraw::Close() {
  closed_ = true;
  board_.SetSize(0, 0);
}
