#pragma once
// TKesgTimers: the party's two countdown timers. Scripts set, start and stop them, event pages
// wait for them to run down, and the field counts them down and shows them. Timer 1 and timer 2
// are selected by an index 0 or 1; any other index selects nothing.

#include <cstdint>

class TCobaltBoard;
class TKesSystemGraphic;

class TKesgTimers {
 public:
  static constexpr int32_t kFramesPerSecond = 60;
  // 99:59 and the frames of its last second.
  static constexpr int32_t kMaxFrames = 359999;

  // Both stopped, hidden, not running in battle, at 0 frames.
  void Reset();

  // The timer shows `seconds` whole seconds for a second's worth of frames before the first tick
  // down, so a timer set to 10 reads 10 until a full second has passed.
  void SetTimer(int which, int64_t seconds);
  void StartTimer(int which, bool visible, bool inBattle);
  // Clears all three flags; the frames left stay.
  void StopTimer(int which);
  // Whole seconds left; 0 for an index that selects no timer.
  int32_t TimerSeconds(int which) const;

  // One frame: every running timer with time left counts down one frame. When a new second shows,
  // the map's events choose their pages again; a timer whose whole seconds reach 0 stops.
  void UpdateTimers();
  // The visible timers, timer 1 at the left and timer 2 at the right, along the top of the screen,
  // or along the bottom while the message window is open at the top.
  void Draw(TCobaltBoard& board, TKesSystemGraphic& graphic, bool messageAtTop) const;

  int32_t timer1Frames = 0;
  bool timer1Active = false;
  bool timer1Visible = false;
  bool timer1InBattle = false;
  int32_t timer2Frames = 0;
  bool timer2Active = false;
  bool timer2Visible = false;
  bool timer2InBattle = false;

 private:
  struct Slot {
    int32_t& frames;
    bool& active;
    bool& visible;
    bool& inBattle;
  };
  Slot At(int which);
  static bool Selects(int which) { return which == 0 || which == 1; }
};
