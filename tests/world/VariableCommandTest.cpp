/*
 * Runs the switch, variable and timer script commands through an interpreter and checks what they
 * leave in the system state and the timers. Small builders turn numbers into script lines, Run
 * plays them to the end, and the assertions read the switches, variables or timers back. The
 * fixture also builds live two-page events, since a command that changes a switch, variable or
 * timer must make the events pick their page again. Expected results include the odd inputs:
 * unknown kinds and operators, id 0, reversed ranges and 32-bit extremes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/DataError.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "party/LGD_Timer.h"
#include "support/RunScript.h"
#include "support/SmallMap.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_System.h"

namespace {

constexpr int32_t kSwitchOp = 10210;
constexpr int32_t kVariableOp = 10220;
constexpr int32_t kTimerOp = 10230;

// Target kinds of the switch and variable commands.
constexpr int32_t kOne = 0, kRange = 1, kAddressed = 2;
// Operators of the variable command.
constexpr int32_t kSet = 0, kAdd = 1, kSub = 2, kMul = 3, kDiv = 4, kMod = 5;
// Operand kinds of the variable command.
constexpr int32_t kConstant = 0, kVariable = 1, kVariableOfVariable = 2, kRandom = 3, kCharacter = 6, kOther = 7;

// RunFrame is left empty because the tests drive scripts through RunScriptToEnd and not frame by
// frame.
struct PlainScripter : TKesgBaseScripter {
  void RunFrame() override {}
};

// A 20 × 15 map, the system state and the timers in a fresh runtime object; scripts run on a plain
// interpreter line by line.
struct DataCommands : ::testing::Test, TSmallMap {
  TKesgTimers timers;
  PlainScripter scripter;

  // Only the timers are attached here. The system, map and file that the tests use are inherited
  // from TSmallMap, and no party is set, which the item operand test relies on.
  void SetUp() override {
    Kes().timers = &timers;
  }

  // With eventId left at 0 the script belongs to no event, so an operand that refers to "this
  // event" fails.
  void Run(const std::vector<TKesOwnedScriptLine>& lines, int32_t eventId = 0) {
    RunScriptToEnd(scripter, lines, eventId);
  }
  // For a range, a and b are the first and last id, both included; the other target kinds look at
  // a alone. As the tests expect, op 0 turns on, 1 turns off and 2 toggles.
  static TKesOwnedScriptLine Switches(int32_t target, int32_t a, int32_t b, int32_t op) {
    return {kSwitchOp, 0, {}, {target, a, b, op}};
  }
  // v and w belong to the operand: the two bounds for a random number, or an event id and the
  // property to read for a character. Kinds with a single operand leave w at 0.
  static TKesOwnedScriptLine Variables(int32_t target, int32_t a, int32_t b, int32_t op, int32_t kind, int32_t v,
                                       int32_t w = 0) {
    return {kVariableOp, 0, {}, {target, a, b, op, kind, v, w}};
  }
  std::vector<int32_t> VariableValues(int from, int to) const {
    std::vector<int32_t> values;
    for (int id = from; id <= to; ++id) values.push_back(system.GetVariable(id));
    return values;
  }

  // A live event at (x, y) with two pages; the second needs `condition` to hold.
  TKesgEventItem& Event(int32_t x, int32_t y, const std::function<void(TKesEventCondition&)>& condition = {}) {
    // The record is completed before SetUp, which needs its pages and conditions. Tests keep the
    // returned reference while adding another event, so both event lists must leave existing items
    // in place when they grow.
    TKesEventItem& data = file.Events.Append();
    data.X = x, data.Y = y;
    data.Pages.SetCount(2);
    TKesEventCondition& second = data.Pages.ById(2).Condition;
    // Without a condition the second page needs switch 0, which is never on.
    second.Flags = TKesEventCondition::SwitchA, second.SwitchAId = 0;
    // The callback starts from a switch condition on switch 0, so a test for a switch only has to
    // replace the id, while other conditions must also replace Flags.
    if (condition) condition(second);
    TKesgEventItem& e = map.Events.Append(data.Id);
    e.SetUp(data);
    return e;
  }
};

TEST_F(DataCommands, EveryOperatorComputesWideAndClampsToSevenDigits) {
  // The operators need more than 32 bits before clamping: -2147483648 / -1 is 2147483648, one more
  // than an int32_t holds, and 4000 * 4000 = 16000000 must end at 9999999 and not wrap.
  struct Case {
    const char* what;
    int32_t old, op, operand, result;
  };
  const Case cases[] = {
      {"set", 5, kSet, -12, -12},
      {"add", 5, kAdd, 7, 12},
      {"subtract", 5, kSub, 7, -2},
      {"multiply", -6, kMul, 7, -42},
      {"divide truncates toward 0", -7, kDiv, 2, -3},
      {"remainder takes the dividend's sign", -7, kMod, 3, -1},
      {"remainder of a positive by a negative", 7, kMod, -3, 1},
      {"divide by 0 divides by 1", 1234, kDiv, 0, 1234},
      {"remainder by 0 is by 1", 1234, kMod, 0, 0},
      {"set to 0 stays 0", 1234, kSet, 0, 0},
      {"9999999 + 1", 9999999, kAdd, 1, 9999999},
      {"-9999999 - 5", -9999999, kSub, 5, -9999999},
      {"4000 * 4000", 4000, kMul, 4000, 9999999},
      {"32-bit extremes multiplied", INT_MIN, kMul, INT_MIN, 9999999},
      {"the lowest 32-bit value divided by -1", INT_MIN, kDiv, -1, 9999999},
      {"set to a 32-bit constant", 0, kSet, INT_MAX, 9999999},
      {"an unknown operator keeps the old value, clamped", 20000000, 6, 3, 9999999},
      {"a negative operator too", -3, -1, 3, -3},
  };
  for (const Case& c : cases) {
    system.SetVariable(1, c.old);
    Run({Variables(kOne, 1, 0, c.op, kConstant, c.operand)});
    EXPECT_EQ(system.GetVariable(1), c.result) << c.what;
  }
}

TEST_F(DataCommands, VariableTargetsAreOneIdARangeOrAnIdHeldInAVariable) {
  system.SetVariable(10, 4);
  Run({Variables(kRange, 2, 3, kSet, kConstant, 7)});
  EXPECT_EQ(VariableValues(1, 4), (std::vector<int32_t>{0, 7, 7, 0}));
  // Variable 10 holds 4, so variable 4 goes from 0 to 5. Variable 10 itself only supplies the id
  // and keeps its value.
  Run({Variables(kAddressed, 10, 0, kAdd, kConstant, 5)});
  EXPECT_EQ(VariableValues(1, 4), (std::vector<int32_t>{0, 7, 7, 5})) << "variable 10 names variable 4";
  EXPECT_EQ(system.GetVariable(10), 4);

  Run({Variables(kRange, 5, 3, kSet, kConstant, 9)});
  EXPECT_EQ(VariableValues(1, 5), (std::vector<int32_t>{0, 7, 7, 5, 0})) << "a range ending below its start";
  // The second line carries 1 and 4 where a range has its ends, so treating kind 3 as a range
  // would show up in the values.
  Run({Variables(kOne, 0, 0, kSet, kConstant, 9), Variables(3, 1, 4, kSet, kConstant, 9)});
  EXPECT_EQ(VariableValues(1, 5), (std::vector<int32_t>{0, 7, 7, 5, 0})) << "id 0 and an unknown target kind";
  EXPECT_EQ(system.GetVariable(0), 0);
}

TEST_F(DataCommands, RangesAcrossTheWholeIdSpaceEndAtTheLastStorableId) {
  // Ids past the store's limit are ignored rather than grown into; a range up to 2^31 - 1 finishes
  // at once instead of running two billion times.
  Run({Variables(kRange, INT_MIN, INT_MAX, kSet, kConstant, 3), Switches(kRange, -5, INT_MAX, 0)});
  // The count ends exactly at the limit: ids below 1 are skipped at the start of the range and ids
  // above kMaxDataId at its end.
  EXPECT_EQ(system.VariableCount(), TKesgSystem::kMaxDataId);
  EXPECT_EQ(system.GetVariable(1), 3);
  EXPECT_EQ(system.GetVariable(TKesgSystem::kMaxDataId), 3);
  EXPECT_EQ(system.SwitchCount(), TKesgSystem::kMaxDataId);
  EXPECT_EQ(system.GetSwitch(TKesgSystem::kMaxDataId), 1);

  // An id taken from a variable has to respect the same limit, here one past the last storable id.
  system.SetVariable(1, TKesgSystem::kMaxDataId + 1);
  Run({Variables(kAddressed, 1, 0, kSet, kConstant, 3)});
  EXPECT_EQ(system.VariableCount(), TKesgSystem::kMaxDataId);
}

TEST_F(DataCommands, VariableOperandsAreReadAgainForEveryTarget) {
  system.SetVariable(1, 1);
  system.SetVariable(8, 6);
  system.SetVariable(6, 40);
  // Variable 1 becomes 1 + 1 = 2, then variables 2 and 3 become 0 + 2. Reading the operand once
  // for the whole range would give 2, 1, 1.
  Run({Variables(kRange, 1, 3, kAdd, kVariable, 1)});
  // Variable 1 doubles first; the two after it add its new value.
  EXPECT_EQ(VariableValues(1, 3), (std::vector<int32_t>{2, 2, 2}));

  Run({Variables(kOne, 4, 0, kSet, kVariableOfVariable, 8)});
  EXPECT_EQ(system.GetVariable(4), 40) << "variable 8 names variable 6";
  Run({Variables(kOne, 5, 0, kSet, kVariable, 9999), Variables(kOne, 7, 0, kSet, kVariableOfVariable, 9999)});
  EXPECT_EQ(system.GetVariable(5), 0);
  EXPECT_EQ(system.GetVariable(7), 0);
}

TEST_F(DataCommands, RandomOperandsDrawForEachVariableWithinTheBoundsInEitherOrder) {
  // The fixed seed makes the draws repeatable. One draw for a whole command could leave at most
  // two different values here, so finding six proves a draw for each variable.
  kes::SeedRandom(7);
  Run({Variables(kRange, 1, 40, kSet, kRandom, 1, 6), Variables(kRange, 41, 80, kSet, kRandom, 6, 1)});
  std::set<int32_t> seen;
  for (int32_t v : VariableValues(1, 80)) {
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 6);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 6u) << "each variable gets its own draw";

  // A span wider than 2^31 still draws across all of it (then clamps to seven digits).
  Run({Variables(kRange, 1, 40, kSet, kRandom, INT_MIN, INT_MAX)});
  // Values that fit in seven digits make up under half a percent of the 32-bit span, so nearly
  // every draw is clamped to one end. Seeing both ends shows that negative and positive halves are
  // reached.
  const std::vector<int32_t> drawn = VariableValues(1, 40);
  const std::set<int32_t> wide(drawn.begin(), drawn.end());
  EXPECT_TRUE(wide.count(9999999) && wide.count(-9999999));

  kes::SeedRandom(7);
  const std::vector<int32_t> first = [&] {
    Run({Variables(kRange, 1, 40, kSet, kRandom, 1, 6)});
    return VariableValues(1, 40);
  }();
  kes::SeedRandom(7);
  Run({Variables(kRange, 1, 40, kSet, kRandom, 1, 6)});
  EXPECT_EQ(VariableValues(1, 40), first) << "the same seed draws the same";
}

TEST_F(DataCommands, CharacterOperandsReadTheEventsOnTheMap) {
  TKesgEventItem& a = Event(3, 4);
  TKesgEventItem& b = Event(7, 9);
  b.MapId = 12;
  b.Facing = TKesgCharacter::Left;
  // Scrolling by two tiles of 256 units moves the screen position: x is (7 - 2) * 16 + 8 = 88,
  // while y stays at 9 * 16 + 16 = 160. The last case, 6, is an unknown property and reads 0.
  map.DisplayX = 2 * 256;
  struct Case {
    int32_t what, expected;
  };
  const Case cases[] = {{0, 12}, {1, 7}, {2, 9}, {3, 4}, {4, 5 * 16 + 8}, {5, 9 * 16 + 16}, {6, 0}};
  for (const Case& c : cases) {
    Run({Variables(kOne, 1, 0, kSet, kCharacter, b.Id, c.what)});
    EXPECT_EQ(system.GetVariable(1), c.expected) << c.what;
  }
  // Indexed by the Facing value; the operand yields these numbers and not the stored 0 to 3.
  const int32_t facings[] = {8, 6, 2, 4};
  for (uint8_t f = 0; f < 4; ++f) {
    a.Facing = f;
    // Id 10005 stands for the event running the script, which is why a.Id is passed to Run.
    Run({Variables(kOne, 1, 0, kSet, kCharacter, 10005, 3)}, a.Id);
    EXPECT_EQ(system.GetVariable(1), facings[f]) << "this event, facing " << int(f);
  }

  // Caught by hand because the message is checked too, which EXPECT_THROW does not do.
  try {
    Run({Variables(kOne, 1, 0, kSet, kCharacter, 10005, 1)});
    ADD_FAILURE() << "a script without an event has no 'this event'";
  } catch (const EKesMissingData& e) {
    EXPECT_STREQ(e.what(), kes_message::kEvent);
  }
  EXPECT_THROW(Run({Variables(kOne, 1, 0, kSet, kCharacter, 99, 1)}), EKesMissingData);
}

TEST_F(DataCommands, OtherOperandsReadTheTimersAndTheSaveCount) {
  timers.SetTimer(0, 12);
  timers.SetTimer(1, 75);
  system.SaveCount = 4;
  const std::vector<std::pair<int32_t, int32_t>> cases = {{1, 12}, {9, 75}, {3, 4}, {0, 0}, {2, 0}, {10, 0}};
  for (const auto& [what, expected] : cases) {
    // Starting from -1 tells a written 0 from a variable that the command left alone.
    system.SetVariable(1, -1);
    Run({Variables(kOne, 1, 0, kSet, kOther, what)});
    EXPECT_EQ(system.GetVariable(1), expected) << what;
  }
  system.SetVariable(1, -1);
  Run({Variables(kOne, 1, 0, kSet, 4, 1, 0), Variables(kOne, 2, 0, kSet, 9, 1, 0)});
  EXPECT_EQ(system.GetVariable(1), 0) << "items read 0 while there is no party";
  EXPECT_EQ(system.GetVariable(2), 0) << "an unknown operand kind";
}

TEST_F(DataCommands, SwitchesTurnOnOffOrToggleOverTheirTargets) {
  system.SetSwitch(3, 1);
  system.SetSwitch(5, 1);
  system.SetVariable(1, 7);
  // Switches 3 and 5 are on beforehand, so toggling 2 to 5 inverts 0101 into 1010.
  Run({Switches(kRange, 2, 5, 2)});
  const auto switches = [&](int from, int to) {
    std::string s;
    for (int id = from; id <= to; ++id) s += system.GetSwitch(id) ? '1' : '0';
    return s;
  };
  EXPECT_EQ(switches(1, 6), "010100");
  Run({Switches(kOne, 1, 0, 0), Switches(kAddressed, 1, 0, 0), Switches(kOne, 2, 0, 1)});
  EXPECT_EQ(switches(1, 7), "1001001") << "switch 7 is named by variable 1";
  Run({Switches(kRange, 5, 3, 0), Switches(kRange, 1, 7, 3), Switches(kOne, 0, 0, 0)});
  EXPECT_EQ(switches(1, 7), "1001001") << "an empty range, an unknown operation and id 0 change nothing";
}

TEST_F(DataCommands, SwitchAndVariableChangesMakeTheEventsChooseTheirPagesAgain) {
  TKesgEventItem& s = Event(1, 1, [](TKesEventCondition& c) { c.SwitchAId = 4; });
  TKesgEventItem& v = Event(2, 1, [](TKesEventCondition& c) {
    c.Flags = TKesEventCondition::Variable;
    c.VariableId = 2;
    c.VariableComparison = TKesEventCondition::GreaterOrEqual;
    c.VariableValue = 10;
  });
  ASSERT_EQ(s.PageId(), 1);
  ASSERT_EQ(v.PageId(), 1);

  Run({Switches(kOne, 4, 0, 0)});
  EXPECT_EQ(s.PageId(), 2);
  Run({Variables(kOne, 2, 0, kAdd, kConstant, 10)});
  EXPECT_EQ(v.PageId(), 2);
  // The toggle turns switch 4 off again, and 10 / 2 = 5 falls below the required 10, so both
  // events must return to page 1.
  Run({Switches(kOne, 4, 0, 2), Variables(kOne, 2, 0, kDiv, kConstant, 2)});
  EXPECT_EQ(s.PageId(), 1);
  EXPECT_EQ(v.PageId(), 1);
}

TEST_F(DataCommands, TimerCommandsSetStartAndStopEitherTimer) {
  system.SetVariable(3, 2);
  const auto timer = [](int32_t op, int32_t kind, int32_t value, int32_t visible, int32_t inBattle, int32_t which) {
    return TKesOwnedScriptLine{kTimerOp, 0, {}, {op, kind, value, visible, inBattle, which}};
  };
  Run({timer(0, 0, 90, 0, 0, 0), timer(0, 1, 3, 0, 0, 1), timer(1, 0, 0, 1, 0, 0), timer(1, 0, 0, 0, 1, 1)});
  // Setting a timer adds 59 frames to the whole seconds: 90 * 60 + 59 = 5459. The second timer's
  // value 3 is a variable id, and that variable holds 2, giving 179.
  EXPECT_EQ(timers.timer1Frames, 90 * 60 + 59);
  EXPECT_EQ(timers.timer2Frames, 2 * 60 + 59) << "seconds from variable 3";
  EXPECT_TRUE(timers.timer1Active && timers.timer1Visible && !timers.timer1InBattle);
  EXPECT_TRUE(timers.timer2Active && !timers.timer2Visible && timers.timer2InBattle);

  // The first line stops the second timer. The other two use index 2, so neither the set nor the
  // start may touch a timer.
  Run({timer(2, 0, 0, 0, 0, 1), timer(0, 0, 5, 0, 0, 2), timer(1, 0, 0, 1, 1, 2)});
  EXPECT_FALSE(timers.timer2Active || timers.timer2Visible || timers.timer2InBattle);
  EXPECT_EQ(timers.timer2Frames, 2 * 60 + 59) << "stopping keeps the time left";
  EXPECT_TRUE(timers.timer1Active) << "a timer index past 1 selects nothing";
  EXPECT_EQ(timers.timer1Frames, 90 * 60 + 59);

  // Setting a timer refreshes the pages that wait for it.
  TKesgEventItem& e = Event(1, 1, [](TKesEventCondition& c) {
    c.Flags = TKesEventCondition::Timer2;
    c.Timer2Seconds = 1;
  });
  // The second timer still holds 179 frames, two whole seconds, which does not meet a condition of
  // 1 second. Setting it to 1 does, even though the timer is stopped.
  ASSERT_EQ(e.PageId(), 1);
  Run({timer(0, 0, 1, 0, 0, 1)});
  EXPECT_EQ(e.PageId(), 2);
}

}  // namespace
