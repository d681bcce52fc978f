/*
 * Checks how a live map event chooses a page from its file data, what it takes over from that
 * page, and when it agrees to start its script. Tests shape the pages in the map file, build the
 * live event, change switches and then refresh. The search runs from the highest page id down and
 * takes the first page whose conditions hold. Moving to another page copies its settings and
 * clears a pending start, while staying on the same page leaves the event untouched. Switches and
 * variables live in shared system state, so a page follows them at a refresh and not before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/DataError.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "support/SmallMap.h"
#include "world/FieldDraw.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

namespace {

using C = TKesgCharacter;
using Cond = TKesEventCondition;

// The empty DecideMove means the hero never picks a step of its own, so it stays on the cell a
// test gives it. Tests that need someone to face put it into Kes().hero themselves.
struct TestHero : TKesgCharacter {
  TestHero() : TKesgCharacter(0) {}
  void DecideMove() override {}
};

// A 20 × 15 map file whose events the tests give pages, with the system state and the run-time map
// in a fresh runtime object.
struct EventPages : ::testing::Test, TSmallMap {
  TestHero hero;

  // A map file event with `pages` default pages (no conditions, end line only).
  TKesEventItem& FileEvent(int pages, int32_t x = 4, int32_t y = 5) {
    // Tests hold on to the returned reference while they append further events, so Append has to
    // leave earlier entries where they are.
    TKesEventItem& data = file.Events.Append();
    data.X = x, data.Y = y;
    data.Pages.SetCount(pages);
    return data;
  }
  // Builds the live event under the file event's id. SetUp picks a page from the switches as they
  // are at this moment, so a switch changed later needs RefreshAll to take effect.
  TKesgEventItem& Live(const TKesEventItem& data) {
    TKesgEventItem& e = map.Events.Append(data.Id);
    e.SetUp(data);
    return e;
  }
  static void NeedSwitch(TKesEventPageItem& page, int32_t id) {
    // Adds the flag to those already set, so other conditions on the page stay in force.
    page.Condition.Flags |= Cond::SwitchA;
    page.Condition.SwitchAId = id;
  }
  // Inserts at index 0, ahead of the page's end line. Without such a line Start refuses, because
  // the script has nothing to run.
  static void GiveScript(TKesEventPageItem& page) {
    page.Script.Insert(0, TKesOwnedScriptLine{10110, 0, "Hello.", {}});
  }
};

// Switch 3 is on and variable 7 holds 5, while switches 1 and 4 stay off. All conditions whose
// flag is set must hold together: with switch 3 on but the comparison 5 = 4 false, the page is
// refused.
TEST_F(EventPages, ConditionTable) {
  system.SetSwitch(3, 1);
  system.SetVariable(7, 5);
  struct Case {
    const char* what;
    uint8_t flags;
    int32_t switchA, switchB;
    int32_t comparison, value;
    bool holds;
  };
  const std::vector<Case> cases = {
      {"no conditions", 0, 1, 1, 1, 0, true},
      {"switch A on", Cond::SwitchA, 3, 1, 1, 0, true},
      {"switch A off", Cond::SwitchA, 4, 1, 1, 0, false},
      {"switch A beyond the stored switches", Cond::SwitchA, 900, 1, 1, 0, false},
      {"switch B on", Cond::SwitchB, 1, 3, 1, 0, true},
      {"switch B off", Cond::SwitchB, 3, 4, 1, 0, false},
      {"both switches, B off", Cond::SwitchA | Cond::SwitchB, 3, 4, 1, 0, false},
      {"5 = 5", Cond::Variable, 1, 1, Cond::Equal, 5, true},
      {"5 = 6", Cond::Variable, 1, 1, Cond::Equal, 6, false},
      {"5 >= 5", Cond::Variable, 1, 1, Cond::GreaterOrEqual, 5, true},
      {"5 >= 4", Cond::Variable, 1, 1, Cond::GreaterOrEqual, 4, true},
      {"5 >= 6", Cond::Variable, 1, 1, Cond::GreaterOrEqual, 6, false},
      {"5 <= 5", Cond::Variable, 1, 1, Cond::LessOrEqual, 5, true},
      {"5 <= 4", Cond::Variable, 1, 1, Cond::LessOrEqual, 4, false},
      {"5 > 5", Cond::Variable, 1, 1, Cond::Greater, 5, false},
      {"5 > 4", Cond::Variable, 1, 1, Cond::Greater, 4, true},
      {"5 < 5", Cond::Variable, 1, 1, Cond::Less, 5, false},
      {"5 < 6", Cond::Variable, 1, 1, Cond::Less, 6, true},
      {"5 != 5", Cond::Variable, 1, 1, Cond::NotEqual, 5, false},
      {"5 != -5", Cond::Variable, 1, 1, Cond::NotEqual, -5, true},
      {"switch holds, variable fails", Cond::SwitchA | Cond::Variable, 3, 1, Cond::Equal, 4, false},
      {"item: no party yet", Cond::Item, 1, 1, 1, 0, false},
      {"actor: no party yet", Cond::Actor, 1, 1, 1, 0, false},
      {"timer 1: a stopped timer shows 0 seconds", Cond::Timer1, 1, 1, 1, 0, true},
      {"timer 2: a stopped timer shows 0 seconds", Cond::Timer2, 1, 1, 1, 0, true},
  };
  for (const Case& c : cases) {
    // A fresh condition per case. The fields are filled in whether or not their flag is set, and a
    // field without its flag is ignored: the first row names switch 1, which is off, and still
    // holds.
    Cond cond;
    cond.Flags = c.flags;
    cond.SwitchAId = c.switchA;
    cond.SwitchBId = c.switchB;
    cond.VariableId = 7;
    cond.VariableComparison = c.comparison;
    cond.VariableValue = c.value;
    EXPECT_EQ(TKesgEventItem::ConditionsHold(cond), c.holds) << c.what;
  }
}

// Pages 1 and 2 have no conditions, so both hold all the time and the higher id wins. Page 3 takes
// over while switch 9 is on. Their different triggers show that Trigger() follows the adopted
// page.
TEST_F(EventPages, TheHighestHoldingPageWinsAndRefreshFollowsTheSwitches) {
  TKesEventItem& data = FileEvent(3);
  data.Pages.ById(2).Trigger = 3;
  NeedSwitch(data.Pages.ById(3), 9);
  data.Pages.ById(3).Trigger = 1;
  TKesgEventItem& e = Live(data);
  EXPECT_EQ(e.PageId(), 2);
  EXPECT_EQ(e.Trigger(), 3);
  EXPECT_EQ(e.X, 4);
  EXPECT_EQ(e.Y, 5);

  system.SetSwitch(9, 1);
  EXPECT_EQ(e.PageId(), 2) << "nothing changes until the refresh";
  map.Events.RefreshAll();
  EXPECT_EQ(e.PageId(), 3);
  EXPECT_EQ(e.Trigger(), 1);

  system.SetSwitch(9, 0);
  map.Events.RefreshAll();
  EXPECT_EQ(e.PageId(), 2);
}

TEST_F(EventPages, ARouteSwitchingASwitchRefreshesTheMapsEvents) {
  TKesEventItem& watcher = FileEvent(2);
  NeedSwitch(watcher.Pages.ById(2), 6);
  TKesEventItem& walker = FileEvent(1, 8, 8);
  TKesgEventItem& w = Live(watcher);
  TKesgEventItem& r = Live(walker);
  ASSERT_EQ(w.PageId(), 1);

  TKesMoveRoute route;
  route.Commands = {{TKesMoveRouteItem::SwitchOn, "", {6}}};
  int32_t index = 0;
  r.IdleTime = r.MoveWait;  // the page's wait is over
  // No RefreshAll is called in this test: the switch command in the route refreshes the map's
  // events itself, so the watcher changes page although another event ran the route.
  r.RunMoveRoute(route, index, false);
  EXPECT_EQ(system.GetSwitch(6), 1);
  EXPECT_EQ(w.PageId(), 2);

  route.Commands = {{TKesMoveRouteItem::SwitchOff, "", {6}}};
  // RunMoveRoute takes the index by reference and moves it on, so it is set back for the new
  // command list.
  index = 0;
  r.RunMoveRoute(route, index, false);
  EXPECT_EQ(w.PageId(), 1);
}

TEST_F(EventPages, WithoutAHoldingPageTheEventIsPagelessInvisibleAndThrough) {
  TKesEventItem& data = FileEvent(1);
  NeedSwitch(data.Pages.ById(1), 2);
  // The page has a script, so the refused start below is due to the page not holding rather than
  // to an empty script.
  GiveScript(data.Pages.ById(1));
  TKesgEventItem& e = Live(data);
  EXPECT_EQ(e.Page, nullptr);
  EXPECT_EQ(e.PageId(), 0);
  EXPECT_EQ(e.Trigger(), TKesgEventItem::kNoTrigger);
  EXPECT_TRUE(e.Through);
  EXPECT_TRUE(kes::EventSprites(map).empty());
  e.Start();
  EXPECT_FALSE(e.StartRequested) << "nothing to run";

  system.SetSwitch(2, 1);
  // With a page again, the event becomes solid and gets its sprite back, so Through is worked out
  // anew on each page change.
  map.Events.RefreshAll();
  EXPECT_EQ(e.PageId(), 1);
  EXPECT_FALSE(e.Through);
  EXPECT_EQ(kes::EventSprites(map).size(), 1u);

  // Losing the page drops a pending start and the running mark.
  e.Start();
  ASSERT_TRUE(e.StartRequested);
  system.SetSwitch(2, 0);
  map.Events.RefreshAll();
  EXPECT_EQ(e.Page, nullptr);
  EXPECT_FALSE(e.StartRequested);
  EXPECT_FALSE(e.ScriptRunning);
  EXPECT_TRUE(e.Through);

  // An event without any page at all.
  TKesEventItem& bare = FileEvent(0);
  TKesgEventItem& b = Live(bare);
  EXPECT_EQ(b.Trigger(), TKesgEventItem::kNoTrigger);
  EXPECT_TRUE(b.Through);
}

// The file has pages 1 and 3 with a gap at 2. The search does not skip the gap to reach page 1,
// which would hold, but raises when it gets to the missing id.
TEST_F(EventPages, APageIdMissingFromTheFileRaises) {
  TKesEventItem& data = file.Events.Append();
  data.Pages.Clear();
  data.Pages.GetOrCreate(1);
  data.Pages.GetOrCreate(3);
  NeedSwitch(data.Pages.ById(3), 2);  // so the search goes on to page 2
  TKesgEventItem& e = map.Events.Append(data.Id);
  try {
    e.SetUp(data);
    FAIL() << "no error";
  } catch (const EKesMissingData& error) {
    EXPECT_STREQ(error.what(), kes_message::kEventPage);
  }
}

// The event starts on page 1 and moves to page 2 when switch 1 goes on, so the values checked come
// from a page change during play and not from the first setup.
TEST_F(EventPages, AdoptionTakesThePagesSettings) {
  TKesEventItem& data = FileEvent(2);
  TKesEventPageItem& p = data.Pages.ById(2);
  NeedSwitch(p, 1);
  p.CharacterName = "Guard";
  p.CharacterIndex = 5;
  p.Direction = C::Right;
  p.Frame = 2;
  p.Transparent = 1;
  p.MoveType = 6;
  p.MoveFrequency = 3;
  p.Layer = C::AboveCharacters;
  p.ForbidOverlap = 1;
  p.AnimationType = C::StepAlways;
  p.MoveSpeed = 5;
  TKesgEventItem& e = Live(data);
  // Through is recomputed when a page is adopted. Setting the route's own flag beforehand shows
  // that it survives the change and feeds into the result.
  e.RouteThrough = true;
  e.StartRequested = e.ScriptRunning = true;

  system.SetSwitch(1, 1);
  map.Events.RefreshAll();
  EXPECT_EQ(e.SpriteName, "Guard");
  EXPECT_EQ(e.SpriteIndex, 5);
  EXPECT_EQ(e.Direction, C::Right);
  EXPECT_EQ(e.Facing, C::Right);
  EXPECT_EQ(e.AnimFrame, 1) << "only fixed and spinning graphics take the pattern";
  EXPECT_EQ(e.Transparency, 3);
  EXPECT_EQ(e.MoveFrequency, 3);
  EXPECT_EQ(e.Layer, C::AboveCharacters);
  EXPECT_TRUE(e.ForbidOverlap);
  EXPECT_EQ(e.AnimationType, C::StepAlways);
  EXPECT_FALSE(e.DirectionFix);
  EXPECT_EQ(e.MoveSpeed, 5);
  EXPECT_EQ(e.MoveWait, C::FrequencyWait(3) / 2) << "custom route: half the wait";
  EXPECT_TRUE(e.Through) << "through follows the route's through";
  EXPECT_FALSE(e.StartRequested);
  EXPECT_FALSE(e.ScriptRunning);

  // The same page again changes nothing.
  e.Direction = e.Facing = C::Up;
  e.SpriteIndex = 0;
  e.StartRequested = true;
  map.Events.RefreshAll();
  EXPECT_EQ(e.Direction, C::Up);
  EXPECT_EQ(e.SpriteIndex, 0);
  EXPECT_TRUE(e.StartRequested);
}

TEST_F(EventPages, AnimationTypesFixTheDirectionAndMoveTypesSetTheWait) {
  const int32_t wait = C::FrequencyWait(4);
  struct Case {
    uint8_t animation;
    uint8_t moveType;
    bool fix;
    int32_t frame;  // AnimFrame after adoption
  };
  // The three fixed types lock the direction. The last two rows take the page's pattern 0 as their
  // frame, where the others begin at 1. None of the move types used here shortens the wait.
  const std::vector<Case> cases = {
      {C::StepWhenMoving, 0, false, 1}, {C::StepAlways, 2, false, 1}, {C::FixedStepWhenMoving, 3, true, 1},
      {C::FixedStepAlways, 4, true, 1}, {C::FixedGraphic, 5, true, 0},  {C::Spin, 0, false, 0},
  };
  for (const Case& c : cases) {
    TKesEventItem& data = FileEvent(1);
    TKesEventPageItem& p = data.Pages.ById(1);
    p.AnimationType = c.animation;
    p.MoveType = c.moveType;
    p.MoveFrequency = 4;
    p.Frame = 0;
    p.Direction = C::Left;
    TKesgEventItem& e = Live(data);
    EXPECT_EQ(e.DirectionFix, c.fix) << int(c.animation);
    EXPECT_EQ(e.AnimFrame, c.frame) << int(c.animation);
    EXPECT_EQ(e.Facing, C::Left) << int(c.animation);
    EXPECT_EQ(e.MoveWait, wait) << int(c.moveType);
  }

  // A random walker waits (random(4) + 3) fifths of the wait: every value of random(4) shows up.
  kes::SeedRandom(5);
  std::vector<int32_t> seen;
  for (int i = 0; i < 40; ++i) {
    TKesEventItem& data = FileEvent(1);
    data.Pages.ById(1).MoveType = 1;
    data.Pages.ById(1).MoveFrequency = 4;
    const int32_t w = Live(data).MoveWait;
    // The product is formed before the integer division, so the result rounds down once. A wait of
    // 64 frames, for example, would give 38, 51, 64 or 76.
    EXPECT_TRUE(w == 3 * wait / 5 || w == 4 * wait / 5 || w == 5 * wait / 5 || w == 6 * wait / 5) << w;
    if (std::find(seen.begin(), seen.end(), w) == seen.end()) seen.push_back(w);
  }
  EXPECT_EQ(seen.size(), 4u);
}

// The comparison is between the old page and the new one, not between the page and the event.
// Pages 1 and 2 share direction and pattern, so a turn made in between is kept; page 3 differs in
// its pattern alone, and that is enough to reset the direction.
TEST_F(EventPages, APageWithTheSameLookKeepsTheEventsFacing) {
  TKesEventItem& data = FileEvent(3);
  for (int id = 1; id <= 3; ++id) data.Pages.ById(id).Direction = C::Down;
  NeedSwitch(data.Pages.ById(2), 1);
  NeedSwitch(data.Pages.ById(3), 2);
  data.Pages.ById(3).Frame = 2;
  TKesgEventItem& e = Live(data);
  ASSERT_EQ(e.Facing, C::Down);

  // Same direction and pattern: the turn the event made stays.
  e.Direction = e.Facing = C::Left;
  system.SetSwitch(1, 1);
  map.Events.RefreshAll();
  ASSERT_EQ(e.PageId(), 2);
  EXPECT_EQ(e.Direction, C::Left);
  EXPECT_EQ(e.Facing, C::Left);

  // Another pattern: the page's direction is taken.
  system.SetSwitch(2, 1);
  map.Events.RefreshAll();
  ASSERT_EQ(e.PageId(), 3);
  EXPECT_EQ(e.Direction, C::Down);
  EXPECT_EQ(e.Facing, C::Down);

  // While stepping the event keeps its way, unless the page fixes the facing.
  data.Pages.ById(2).Direction = C::Up;
  data.Pages.ById(2).AnimationType = C::FixedStepAlways;
  e.Direction = e.Facing = C::Right;
  // A remainder above zero marks the event as in the middle of a step. Its Direction must then
  // stay, or the rest of the step would go another way.
  e.MoveRemaining = 128;
  // Switch 1 is still on, so the search falls from page 3 to page 2 and not to page 1.
  system.SetSwitch(2, 0);
  map.Events.RefreshAll();
  ASSERT_EQ(e.PageId(), 2);
  EXPECT_EQ(e.Direction, C::Right);
  EXPECT_EQ(e.Facing, C::Up) << "a fixed direction takes the page's";
}

// Routes count as equal when their command codes match in order. Pages 1 and 2 both read 1, 2,
// SwitchOn and differ in the switch id; page 3 has 3 as its second code, so its route starts over.
TEST_F(EventPages, TheRouteIndexStaysForARouteWithTheSameCommands) {
  TKesEventItem& data = FileEvent(3);
  data.Pages.ById(1).MoveRoute.Commands = {{1}, {2}, {TKesMoveRouteItem::SwitchOn, "", {4}}};
  data.Pages.ById(2).MoveRoute.Commands = {{1}, {2}, {TKesMoveRouteItem::SwitchOn, "", {8}}};
  data.Pages.ById(3).MoveRoute.Commands = {{1}, {3}, {TKesMoveRouteItem::SwitchOn, "", {8}}};
  NeedSwitch(data.Pages.ById(2), 1);
  NeedSwitch(data.Pages.ById(3), 2);
  TKesgEventItem& e = Live(data);
  e.RouteIndex = 2;

  system.SetSwitch(1, 1);
  map.Events.RefreshAll();
  ASSERT_EQ(e.PageId(), 2);
  EXPECT_EQ(e.RouteIndex, 2) << "only the arguments differ";

  system.SetSwitch(2, 1);
  map.Events.RefreshAll();
  ASSERT_EQ(e.PageId(), 3);
  EXPECT_EQ(e.RouteIndex, 0);
}

TEST_F(EventPages, StartRequestsTheScriptAndTurnsTowardTheHero) {
  TKesEventItem& data = FileEvent(1, 4, 5);
  data.Pages.ById(1).Direction = C::Down;
  GiveScript(data.Pages.ById(1));
  TKesgEventItem& e = Live(data);

  // Without a hero there is nobody to turn to.
  e.Start();
  EXPECT_TRUE(e.StartRequested);
  EXPECT_TRUE(e.ScriptRunning);
  EXPECT_EQ(e.Facing, C::Down);

  // Already requested: no second turn.
  hero.SetPosition(1, 6, 5);
  Kes().hero = &hero;
  e.Start();
  EXPECT_EQ(e.Facing, C::Down);

  // A request still pending makes Start return before the turn. Clearing the flags lets the next
  // call go through and face the hero.
  e.StartRequested = e.ScriptRunning = false;
  e.Start();
  EXPECT_TRUE(e.StartRequested);
  EXPECT_EQ(e.Facing, C::Right);
  EXPECT_EQ(e.Direction, C::Down) << "only the sprite turns";
}

// The hero stands to the right and each page faces Down, so the final facing tells whether Start
// turned the event. Starting and turning are separate decisions: auto-start, parallel, fixed and
// spinning events run their script without turning.
TEST_F(EventPages, StartRefusals) {
  hero.SetPosition(1, 6, 5);
  Kes().hero = &hero;
  struct Case {
    const char* what;
    bool script, active;
    uint8_t trigger, animation;
    bool starts, turns;
  };
  const std::vector<Case> cases = {
      {"only the end line", false, true, 0, C::StepWhenMoving, false, false},
      {"erased", true, false, 0, C::StepWhenMoving, false, false},
      {"touch turns", true, true, 2, C::StepWhenMoving, true, true},
      {"auto-start does not turn", true, true, 3, C::StepWhenMoving, true, false},
      {"parallel does not turn", true, true, 4, C::StepWhenMoving, true, false},
      {"fixed direction does not turn", true, true, 0, C::FixedGraphic, true, false},
      {"spin does not turn", true, true, 1, C::Spin, true, false},
  };
  for (const Case& c : cases) {
    TKesEventItem& data = FileEvent(1, 4, 5);
    TKesEventPageItem& p = data.Pages.ById(1);
    p.Direction = C::Down;
    p.Trigger = c.trigger;
    p.AnimationType = c.animation;
    if (c.script) GiveScript(p);
    TKesgEventItem& e = Live(data);
    // Clearing Active leaves the page and its script in place, so the erased case fails on this
    // flag alone.
    e.Active = c.active;
    e.Start();
    EXPECT_EQ(e.StartRequested, c.starts) << c.what;
    // StartRequested and ScriptRunning are set together, and a refused start leaves both false.
    EXPECT_EQ(e.ScriptRunning, c.starts) << c.what;
    EXPECT_EQ(e.Facing, c.turns ? C::Right : C::Down) << c.what;
  }
}

}  // namespace
