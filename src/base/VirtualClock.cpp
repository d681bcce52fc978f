#include "base/VirtualClock.h"

#include <algorithm>

namespace base {

VirtualClock::TimerId VirtualClock::StartTimer(double periodMs, std::function<void()> callback) {
  const double period = std::max(periodMs, 1.0);
  timers_.push_back({nextId_, period, now_ + period, std::move(callback)});
  return nextId_++;
}

void VirtualClock::StopTimer(TimerId id) {
  std::erase_if(timers_, [&](const Timer& t) { return t.id == id; });
}

void VirtualClock::AdvanceTo(double to) {
  for (;;) {
    // The earliest tick due on the way; the strict comparison keeps the earliest-started timer
    // among those due at the same moment.
    const Timer* due = nullptr;
    for (const Timer& t : timers_)
      if (t.next <= to && (!due || t.next < due->next)) due = &t;
    if (!due) break;
    now_ = std::max(now_, due->next);
    const TimerId id = due->id;
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.id == id; });
    it->next += it->period;
    // Copied: the callback may stop its own timer, which destroys the stored function.
    const auto callback = it->callback;
    callback();
  }
  now_ = std::max(now_, to);
}

}  // namespace base
