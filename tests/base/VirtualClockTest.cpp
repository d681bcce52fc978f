#include "base/VirtualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Log {
  explicit Log(base::VirtualClock& c) : clock(c) {}
  base::VirtualClock& clock;
  std::vector<std::string> entries;
  void Add(const std::string& name) { entries.push_back(name + "@" + std::to_string(static_cast<int>(clock.Now()))); }
};

TEST(VirtualClock, TicksAtStartPlusWholePeriodsInTimeOrder) {
  base::VirtualClock clock;
  Log log(clock);
  clock.AdvanceTo(5);
  clock.StartTimer(10, [&] { log.Add("a"); });  // ticks at 15, 25, 35
  clock.StartTimer(4, [&] { log.Add("b"); });   // ticks at 9, 13, 17, ...
  clock.AdvanceTo(26);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"b@9", "b@13", "a@15", "b@17", "b@21", "a@25", "b@25"}));
  EXPECT_EQ(clock.Now(), 26);
  clock.AdvanceTo(20);  // never backwards
  EXPECT_EQ(clock.Now(), 26);
}

TEST(VirtualClock, TicksDueTogetherRunInStartOrder) {
  base::VirtualClock clock;
  Log log(clock);
  clock.StartTimer(6, [&] { log.Add("late-started"); });
  clock.StartTimer(3, [&] { log.Add("early"); });
  clock.StartTimer(0.2, [&] { log.Add("sub-ms"); });  // taken as 1 ms
  clock.AdvanceTo(6);
  std::vector<std::string> at6;
  for (const auto& e : log.entries)
    if (e.ends_with("@6")) at6.push_back(e);
  EXPECT_EQ(at6, (std::vector<std::string>{"late-started@6", "early@6", "sub-ms@6"}));
  EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "sub-ms@1"), 1);
  EXPECT_EQ(log.entries.size(), 6u + 2u + 1u);
}

TEST(VirtualClock, CallbacksMayStartAndStopTimers) {
  base::VirtualClock clock;
  Log log(clock);
  base::VirtualClock::TimerId self = 0, other = 0;
  other = clock.StartTimer(10, [&] { log.Add("other"); });
  self = clock.StartTimer(5, [&] {
    log.Add("self");
    if (clock.Now() == 5) clock.StartTimer(1, [&] { log.Add("child"); });  // first tick at 6
    if (clock.Now() == 10) {
      clock.StopTimer(other);  // due at this same moment, started earlier: already ran
      clock.StopTimer(self);   // its own timer, while running
    }
  });
  clock.AdvanceTo(12);
  EXPECT_EQ(log.entries, (std::vector<std::string>{"self@5", "child@6", "child@7", "child@8", "child@9", "other@10",
                                                    "self@10", "child@10", "child@11", "child@12"}));
}

}  // namespace
