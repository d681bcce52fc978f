#pragma once
// A clock that moves only when told to, with periodic timers on it. The headless host and audio
// rendering without a device both run on it, so a run with no real time in it is exactly
// repeatable and every virtual timer ticks by the same rule: a timer started at time t with
// period p ticks at t + p, t + 2p, ...; moving the clock fires every tick on the way in time
// order, and ticks due at the same moment in the order their timers were started.

#include <functional>
#include <vector>

namespace base {

class VirtualClock {
 public:
  using TimerId = int;

  double Now() const { return now_; }
  // Periods below one millisecond are taken as one.
  TimerId StartTimer(double periodMs, std::function<void()> callback);
  void StopTimer(TimerId id);
  // Moves the clock to `to` (never backwards). A callback may start or stop timers, its own too.
  void AdvanceTo(double to);

 private:
  struct Timer {
    TimerId id;
    double period;
    double next;
    std::function<void()> callback;
  };
  double now_ = 0;
  TimerId nextId_ = 1;
  std::vector<Timer> timers_;  // in start order
};

}  // namespace base
