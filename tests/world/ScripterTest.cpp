#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Assertion.h"
#include "data/DataError.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "game/KesRuntime.h"
#include "support/SmallMap.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_System.h"

namespace {

using C = TKesgCharacter;

constexpr int32_t kNoOp = 29999;  // a code without a command: the line does nothing
constexpr int32_t kEndProcessing = 12310;
constexpr int32_t kErase = 12320;
constexpr int32_t kComment = 12410;
constexpr int32_t kCommentMore = 22410;

// The lines with these codes, then the end line every list closes with.
TKesEventScriptList Script(const std::vector<int32_t>& codes) {
  TKesEventScriptList list;
  for (int32_t code : codes) list.Append({code, 0, {}, {}});
  list.Append({0, 0, {}, {}});
  return list;
}

TKesEventScriptList NoOps(int n) { return Script(std::vector<int32_t>(n, kNoOp)); }

// The base interpreter's own end of a script, which the main interpreter keeps.
struct PlainScripter : TKesgBaseScripter {
  void RunFrame() override {}
};

// A 20 × 15 map whose events run scripts, with the system state, in a fresh runtime object.
struct Scripts : ::testing::Test, TSmallMap {
  // A live event whose pages (no conditions) have `trigger` and run `script`.
  TKesgEventItem& Event(int pages, uint8_t trigger, const TKesEventScriptList& script) {
    TKesEventItem& data = file.Events.Append();
    data.X = 3, data.Y = 3;
    data.Pages.SetCount(pages);
    for (int id = 1; id <= pages; ++id) {
      data.Pages.ById(id).Trigger = trigger;
      data.Pages.ById(id).Script.Assign(script);
    }
    TKesgEventItem& e = map.Events.Append(data.Id);
    e.SetUp(data);
    return e;
  }
  TKesEventItem& FileOf(const TKesgEventItem& e) { return file.Events.ById(e.Id); }
};

TEST_F(Scripts, AParallelEventRunsItsPageScriptAsItsOwnAndRestartsOnTheNextFrame) {
  TKesgEventItem& other = Event(1, 0, Script({}));
  TKesgEventItem& e = Event(1, 4, NoOps(2));
  ASSERT_NE(other.Id, e.Id);
  EXPECT_FALSE(e.Interpreter.IsRunning());

  map.UpdateCharacters();
  ASSERT_TRUE(e.Interpreter.IsRunning());
  EXPECT_FALSE(other.Interpreter.IsRunning()) << "only the parallel trigger runs a script of its own";
  const TKesgScriptData& frame = e.Interpreter.TopFrame();
  EXPECT_EQ(frame.EventId, e.Id);
  EXPECT_EQ(frame.Commands.Count(), 3u);
  // Three lines through the end and back to the top, where the frame's work stops: had it gone
  // on to the command limit, 10000 lines of a 3-line loop would leave it at line 1.
  EXPECT_EQ(frame.Index, 0);
  EXPECT_EQ(e.Interpreter.CallStack.Count(), 1u);

  // The frame's lines are its own: editing the page does not reach a running script.
  FileOf(e).Pages.ById(1).Script.Clear();
  map.UpdateCharacters();
  EXPECT_EQ(e.Interpreter.TopFrame().Commands.Count(), 3u);
}

TEST_F(Scripts, AParallelScriptRunsOneFrameOfWorkPerGameFrame) {
  TKesgEventItem& e = Event(1, 4, NoOps(20000));
  map.UpdateCharacters();
  // A character stepping toward it brings it up to date again within the same frame.
  e.Update();
  EXPECT_EQ(e.Interpreter.TopFrame().Index, 10000);
}

TEST_F(Scripts, AScriptThatNeverWaitsRunsTenThousandLinesAFrame) {
  TKesgRegularScripter s;
  s.Start(0, NoOps(20000));
  s.RunFrame();
  EXPECT_EQ(s.TopFrame().Index, 10000);
  s.RunFrame();
  EXPECT_EQ(s.TopFrame().Index, 20000);
  s.RunFrame();
  EXPECT_EQ(s.TopFrame().Index, 0) << "the end line restarts it";
  EXPECT_TRUE(s.IsRunning());
}

TEST_F(Scripts, AFrameOfWorkStopsEarlyForWaitsAndScenes) {
  TKesgRegularScripter s;
  s.Start(0, NoOps(5));
  s.WaitFrames = 2;
  EXPECT_TRUE(s.IsWaiting());
  s.RunFrame();
  s.RunFrame();
  EXPECT_EQ(s.TopFrame().Index, 0) << "two frames of waiting";
  EXPECT_FALSE(s.IsWaiting());

  // A line that leaves the field (the scene changed under it) ends the frame's work after it.
  system.SceneId = 1;
  s.RunFrame();
  EXPECT_EQ(s.TopFrame().Index, 1);
  system.SceneId = 0;
  s.RunFrame();
  EXPECT_EQ(s.TopFrame().Index, 0);

  TKesgRegularScripter idle;
  idle.RunFrame();
  EXPECT_FALSE(idle.IsRunning());
}

TEST_F(Scripts, CoreLinesMoveTheIndex) {
  struct Case {
    const char* what;
    std::vector<int32_t> codes;
    int32_t indexAfterOneLine;
  };
  const std::vector<Case> cases = {
      {"a code without a command", {kNoOp, kNoOp}, 1},
      {"a comment skips its continuation lines", {kComment, kCommentMore, kCommentMore, kNoOp}, 3},
      {"a comment without continuation", {kComment, kNoOp, kCommentMore}, 1},
      {"ending event processing restarts a lone parallel frame", {kEndProcessing, kNoOp}, 0},
      {"so does the end line", {}, 0},
  };
  for (const Case& c : cases) {
    TKesgRegularScripter s;
    s.Start(0, Script(c.codes));
    EXPECT_TRUE(s.ExecuteCommand()) << c.what;
    ASSERT_TRUE(s.IsRunning()) << c.what;
    EXPECT_EQ(s.TopFrame().Index, c.indexAfterOneLine) << c.what;
  }
}

TEST_F(Scripts, EndingACalledFrameReturnsToTheCaller) {
  for (const int32_t code : {kEndProcessing, 0}) {
    TKesgRegularScripter s;
    s.Start(7, NoOps(3));
    s.TopFrame().Index = 2;
    s.CallStack.Push(0, code == 0 ? Script({}) : Script({code, kNoOp}));
    ASSERT_TRUE(s.ExecuteCommand());
    ASSERT_EQ(s.CallStack.Count(), 1u) << code;
    EXPECT_EQ(s.TopFrame().EventId, 7);
    EXPECT_EQ(s.TopFrame().Index, 2) << "the caller goes on where it was";
  }
}

TEST_F(Scripts, TheBottomFrameOfAnEventsScriptReleasesItsEvent) {
  struct Case {
    const char* what;
    uint8_t animation;
    uint8_t facingAfter;
  };
  const std::vector<Case> cases = {
      {"the event turns back to its direction", C::StepWhenMoving, C::Left},
      {"a spinning event keeps its own facing", C::Spin, C::Up},
  };
  for (const Case& c : cases) {
    TKesgEventItem& e = Event(1, 0, Script({kNoOp}));
    FileOf(e).Pages.ById(1).AnimationType = c.animation;
    e.Page = nullptr;
    e.SelectPage();
    e.ScriptRunning = true;
    e.Direction = C::Left;
    e.Facing = C::Up;
    system.FaceName = "Face1";

    PlainScripter s;
    s.Start(e.Id, Script({}));
    s.WaitingForMovement = s.TimingEnabled = true;
    s.TimingCounter = 9;
    ASSERT_TRUE(s.ExecuteCommand());
    EXPECT_FALSE(s.IsRunning()) << c.what;
    EXPECT_FALSE(e.ScriptRunning) << c.what;
    EXPECT_EQ(e.Facing, c.facingAfter) << c.what;
    EXPECT_EQ(system.FaceName, "") << c.what;
    EXPECT_FALSE(s.WaitingForMovement || s.TimingEnabled || s.TimingCounter) << c.what;
  }

  // A called frame ending, or a common event's script, leaves the event and the face alone.
  TKesgEventItem& e = Event(1, 0, Script({}));
  e.ScriptRunning = true;
  system.FaceName = "Face1";
  PlainScripter s;
  s.Start(e.Id, NoOps(1));
  s.CallStack.Push(e.Id, Script({}));
  ASSERT_TRUE(s.ExecuteCommand());
  EXPECT_TRUE(e.ScriptRunning);
  s.Start(0, Script({}));
  ASSERT_TRUE(s.ExecuteCommand());
  EXPECT_TRUE(e.ScriptRunning);
  EXPECT_EQ(system.FaceName, "Face1");
}

TEST_F(Scripts, AnErasedEventStopsItsParallelScriptAndNoLongerUpdates) {
  TKesgEventItem& e = Event(1, 4, Script({kErase, kNoOp}));
  map.UpdateCharacters();
  EXPECT_FALSE(e.Active);
  EXPECT_EQ(e.Interpreter.TopFrame().Index, 1) << "nothing after the erase line ran";
  const int32_t idle = e.IdleTime;
  for (int i = 0; i < 3; ++i) map.UpdateCharacters();
  EXPECT_EQ(e.Interpreter.TopFrame().Index, 1);
  EXPECT_EQ(e.IdleTime, idle);

  // A script of no event erases nothing; one of an event the map lacks cannot be run.
  TKesgEventItem& kept = Event(1, 0, Script({}));
  TKesgRegularScripter common;
  common.Start(0, Script({kErase}));
  EXPECT_TRUE(common.ExecuteCommand());
  EXPECT_TRUE(kept.Active);
  TKesgRegularScripter stray;
  stray.Start(99, Script({kErase}));
  try {
    stray.ExecuteCommand();
    FAIL() << "no event 99";
  } catch (const EKesMissingData& error) {
    EXPECT_EQ(std::string(error.what()), kes_message::kEvent);
  }
}

TEST_F(Scripts, APageChangeLeavesTheInterpreterIdleForTheNewPage) {
  TKesgEventItem& e = Event(2, 4, NoOps(20000));
  TKesEventPageItem& second = FileOf(e).Pages.ById(2);
  second.Condition.Flags = TKesEventCondition::SwitchA;
  second.Condition.SwitchAId = 5;
  second.Script.Assign(NoOps(2));
  map.Events.RefreshAll();
  ASSERT_EQ(e.PageId(), 1);
  map.UpdateCharacters();
  ASSERT_EQ(e.Interpreter.TopFrame().Index, 10000);

  map.Events.RefreshAll();
  EXPECT_TRUE(e.Interpreter.IsRunning()) << "the same page keeps its script going";
  system.SetSwitch(5, 1);
  map.Events.RefreshAll();
  ASSERT_EQ(e.PageId(), 2);
  EXPECT_FALSE(e.Interpreter.IsRunning());
  map.UpdateCharacters();
  EXPECT_EQ(e.Interpreter.TopFrame().Commands.Count(), 3u);
}

TEST_F(Scripts, AMovementWaitHoldsUntilEveryForcedRouteCameRoundOnce) {
  TKesgEventItem& walker = Event(1, 0, Script({}));
  walker.ForcedRouteActive = true;
  TKesgRegularScripter s;
  s.Start(0, NoOps(3));
  s.WaitingForMovement = true;
  EXPECT_FALSE(s.ExecuteCommand());
  EXPECT_EQ(s.TopFrame().Index, 0);
  walker.ForcedRouteDone = true;
  EXPECT_TRUE(s.ExecuteCommand());
  EXPECT_FALSE(s.WaitingForMovement);
  EXPECT_EQ(s.TopFrame().Index, 1);
}

TEST_F(Scripts, AFrameOrLineThatIsNotThereBreaksAnInternalPromise) {
  TKesgRegularScripter s;
  EXPECT_THROW(s.TopFrame(), EAssertionFailed);
  EXPECT_THROW(s.ExecuteCommand(), EAssertionFailed);
  s.Start(0, NoOps(1));
  s.TopFrame().Index = 2;
  EXPECT_THROW(s.ExecuteCommand(), EAssertionFailed);
  EXPECT_THROW(s.CallStack.ById(2), EKesMissingData);
  EXPECT_EQ(&s.CallStack.ById(1), &s.TopFrame());
}

}  // namespace
