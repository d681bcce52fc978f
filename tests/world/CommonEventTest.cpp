/*
 * Drives the common event list against a small in-memory database and checks which items run,
 * hold, or stay idle. Each test shapes database entries first, then calls Reset to build one idle
 * item per entry, or EnsureItems to add the ones a list lacks. Items look up their data through
 * the pointers SetUp puts into Kes(), so database and switch changes reach items that already
 * exist. Parallel events run in slices of 10000 commands per call, which is why the scripts here
 * are either very long or almost empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataError.h"
#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "world/LGD_CommonEvent.h"
#include "world/LGD_System.h"

namespace {

using CE = TKesCommonEventItem;

constexpr int32_t kNoOp = 29999;  // a code without a command

// Returns n filler lines plus the closing line with code 0, so the list holds n + 1 commands.
// NoOps(0) is a script with nothing but its end line.
TKesEventScriptList NoOps(int n) {
  TKesEventScriptList list;
  for (int i = 0; i < n; ++i) list.Append({kNoOp, 0, {}, {}});
  list.Append({0, 0, {}, {}});
  return list;
}

// A database whose common events the tests shape, with the system state, in a fresh runtime object.
struct CommonEvents : ::testing::Test {
  // Declared first, so it is built before the other members and destroyed after them.
  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesgSystem system;
  TKesgCommonEvent events;

  void SetUp() override {
    Kes().database = &db;
    Kes().system = &system;
  }
  // Common event `id` with its trigger, the switch that gates it (0: none) and `lines` lines
  // before its end line.
  CE& Common(int32_t id, uint8_t trigger, int32_t switchId, int lines) {
    CE& data = db.CommonEvents.GetOrCreate(id);
    data.Trigger = trigger;
    data.UseSwitch = switchId != 0;
    // An ungated event still stores switch 1. No test here turns switch 1 on, so such an event
    // running shows that UseSwitch decides whether the switch counts.
    data.SwitchId = switchId ? switchId : 1;
    data.Script.Assign(NoOps(lines));
    return data;
  }
};

TEST_F(CommonEvents, OneIdleItemPerDatabaseCommonEventAndLoadedListsAreCompleted) {
  // 20000 lines are more than one RunParallel call gets through, so the interpreter is still
  // running afterwards and a lost state would show.
  Common(1, CE::Parallel, 0, 20000);
  Common(2, CE::CallOnly, 0, 0);
  events.Reset();
  ASSERT_EQ(events.Count(), 2u);
  EXPECT_EQ(events.ItemAt(0).Id, 1);
  EXPECT_EQ(events.ItemAt(1).Id, 2);
  TKesgCommonEvent::RunParallel(events.ItemById(1));
  ASSERT_TRUE(events.ItemById(1).Interpreter.IsRunning());

  // A save from before two more common events were added: the list it had stays as it was.
  Common(3, CE::CallOnly, 0, 0);
  Common(4, CE::CallOnly, 0, 0);
  // Adds items for events 3 and 4 and leaves item 1 with its half-run script. Reset, further down,
  // rebuilds the list and drops that progress.
  events.EnsureItems();
  ASSERT_EQ(events.Count(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(events.ItemAt(i).Id, static_cast<int32_t>(i) + 1);
  EXPECT_TRUE(events.ItemById(1).Interpreter.IsRunning());
  EXPECT_FALSE(events.ItemById(4).Interpreter.IsRunning());

  events.Reset();
  EXPECT_EQ(events.Count(), 4u);
  EXPECT_FALSE(events.ItemById(1).Interpreter.IsRunning()) << "a new game starts every item idle";
}

TEST_F(CommonEvents, LookingUpAMissingItemRaises) {
  Common(1, CE::CallOnly, 0, 0);
  events.Reset();
  // Index 1 is one past the single item, and ids 2 and 0 lie on either side of the valid id 1. The
  // unary plus turns each lambda into a plain function pointer, since a braced list needs one
  // common type.
  for (auto lookup : {+[](TKesgCommonEvent& e) { e.ItemAt(1); }, +[](TKesgCommonEvent& e) { e.ItemById(2); },
                      +[](TKesgCommonEvent& e) { e.ItemById(0); }}) {
    try {
      lookup(events);
      FAIL() << "no such common event";
    } catch (const EKesMissingData& error) {
      EXPECT_EQ(std::string(error.what()), kes_message::kCommonEvent);
    }
  }
}

TEST_F(CommonEvents, AParallelCommonEventRunsOnlyWhileItsSwitchIsOn) {
  Common(1, CE::Parallel, 3, 20000);
  events.Reset();
  TKesgCommonEventItem& item = events.ItemAt(0);
  TKesgCommonEvent::RunParallel(item);
  EXPECT_FALSE(item.Interpreter.IsRunning());

  system.SetSwitch(3, 1);
  TKesgCommonEvent::RunParallel(item);
  ASSERT_TRUE(item.Interpreter.IsRunning());
  EXPECT_EQ(item.Interpreter.TopFrame().EventId, 0);
  // The 20000 filler lines and the end line.
  EXPECT_EQ(item.Interpreter.TopFrame().Commands.Count(), 20001u);
  // One call stops after 10000 commands, and the next call picks up at this index.
  EXPECT_EQ(item.Interpreter.TopFrame().Index, 10000);

  // Switched off, it holds where it was and goes on from there when switched on again.
  system.SetSwitch(3, 0);
  TKesgCommonEvent::RunParallel(item);
  EXPECT_EQ(item.Interpreter.TopFrame().Index, 10000);
  system.SetSwitch(3, 1);
  TKesgCommonEvent::RunParallel(item);
  EXPECT_EQ(item.Interpreter.TopFrame().Index, 20000);

  // Only the parallel trigger runs here.
  Common(2, CE::AutoStart, 0, 5);
  Common(3, CE::CallOnly, 0, 5);
  events.EnsureItems();
  for (int32_t id : {2, 3}) {
    TKesgCommonEvent::RunParallel(events.ItemById(id));
    EXPECT_FALSE(events.ItemById(id).Interpreter.IsRunning()) << id;
  }
}

TEST_F(CommonEvents, AutoStartReadiness) {
  // Switch 2 is the one that is on; switch 4 is never set and so reads as off.
  system.SetSwitch(2, 1);
  struct Case {
    const char* what;
    uint8_t trigger;
    int32_t switchId;
    int lines;
    bool ready;
  };
  const std::vector<Case> cases = {
      {"auto-start, no switch", CE::AutoStart, 0, 1, true},
      {"auto-start, switch on", CE::AutoStart, 2, 1, true},
      {"auto-start, switch off", CE::AutoStart, 4, 1, false},
      {"auto-start with only the end line", CE::AutoStart, 0, 0, false},
      {"parallel", CE::Parallel, 0, 1, false},
      {"only called", CE::CallOnly, 0, 1, false},
  };
  for (const Case& c : cases) {
    // Each case reuses id 1, so the previous entry is removed and the item list rebuilt before the
    // check.
    db.CommonEvents.Clear();
    Common(1, c.trigger, c.switchId, c.lines);
    events.Reset();
    EXPECT_EQ(TKesgCommonEvent::IsAutoStartReady(events.ItemAt(0)), c.ready) << c.what;
    EXPECT_EQ(events.AnyAutoStartReady(), c.ready) << c.what;
  }
}

TEST_F(CommonEvents, AnItemTheDatabaseNoLongerHasDoesNothing) {
  Common(1, CE::CallOnly, 0, 0);
  // Ungated and with lines to run, this event would be ready to auto-start, so the false results
  // below come from its missing data.
  Common(2, CE::AutoStart, 0, 3);
  events.Reset();
  // Deleting the entry leaves the live item in the list until the next Reset, and its Data() turns
  // null.
  db.CommonEvents.Delete(2);
  TKesgCommonEventItem& orphan = events.ItemById(2);
  EXPECT_EQ(orphan.Data(), nullptr);
  TKesgCommonEvent::RunParallel(orphan);
  EXPECT_FALSE(orphan.Interpreter.IsRunning());
  EXPECT_FALSE(TKesgCommonEvent::IsAutoStartReady(orphan));
  EXPECT_FALSE(events.AnyAutoStartReady());

  Kes().database = nullptr;
  EXPECT_FALSE(events.AnyAutoStartReady());
  events.Reset();
  EXPECT_EQ(events.Count(), 0u);
}

}  // namespace
