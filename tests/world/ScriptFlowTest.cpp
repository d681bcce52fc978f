/*
 * Runs whole event scripts through the main interpreter and checks what they leave in the
 * variables, the system state, the party and the map's events. A test writes its scripts into the
 * map file with Event and the script builder, brings them to life with Live, then steps the game
 * with Frame. How many frames a test runs matters, because waits, key timing and auto-start are
 * all counted in frames. Commands without a builder method are written as raw lines, with a code,
 * a text and arguments in a fixed order.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "data/DataError.h"
#include "data/GameBuilder.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CommonEvent.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "support/SmallMap.h"
#include "input/MultiInput.h"
#include "support/InputFrame.h"
#include "support/TestHost.h"
#include "party/LGD_PartyInfo.h"
#include "world/LGD_CommonEvent.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"

using platform::HostKey;
using S = TScriptBuilder;

namespace {

// A map whose events run scripts through the main interpreter, frame by frame as the field runs
// them: the characters first, then the main interpreter.
struct Flow : ::testing::Test, TSmallMap {
  TKesgCommonEvent common;
  TKesgScripter interpreter;
  TestHost host;
  TMultiInput input{host};

  // The runtime object points at members of this fixture, so they are registered before a test
  // calls Live or Frame. The running check asks the interpreter at the moment of the call instead
  // of storing an answer.
  void SetUp() override {
    Kes().commonEvents = &common;
    Kes().interpreter = &interpreter;
    Kes().interpreterRunning = [this] { return interpreter.IsRunning(); };
    Kes().input = &input;
  }
  // An event whose one page has `trigger`; the test writes its script.
  TKesEventScriptList& Event(uint8_t trigger) {
    // Count is read after the append, so the first event stands at column 1 and the second at
    // column 2, and they do not share a tile.
    TKesEventItem& data = file.Events.Append();
    data.X = static_cast<int32_t>(file.Events.Count()), data.Y = 3;
    data.Pages.SetCount(1);
    data.Pages.ById(1).Trigger = trigger;
    return data.Pages.ById(1).Script;  // a new page's script holds its end line
  }
  // The events of the file come alive, with the common events of the database.
  void Live() {
    // Events go live in file order, so ItemAt(0) is the first event a test wrote. Common events a
    // test needs must be in the database before this call.
    for (size_t i = 0; i < file.Events.Count(); ++i) map.Events.Append(file.Events[i].Id).SetUp(file.Events[i]);
    common.Reset();
  }
  void Frame(std::initializer_list<HostKey> keys = {}) {
    // Keys go in first, so a script sees a key in the frame it is pressed. With the characters
    // updated before the interpreter, an auto-start event starts and runs its first lines within
    // one frame.
    InputFrame(host, input, keys);
    map.UpdateCharacters();
    interpreter.RunFrame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  int32_t Var(int id) const { return system.GetVariable(id); }
};

// The loop adds 1 until variable 1 is 10, and the break inside the branch still leaves the loop.
// Switch 1 was never set, so the outer else runs, where 10 equals 10 and variable 2 becomes 2.
TEST_F(Flow, LoopsBreakAndNestedBranchesWithElse) {
  S(Event(3))
      .Loop()
      .Variable(1, S::Add, 1)
      .IfVariable(1, S::AtLeast, 10)
      .Break()
      .EndIf()
      .EndLoop()
      .IfSwitch(1)
      .Variable(2, S::Set, 1)
      .Else()
      .IfVariable(1, S::Equal, 10)
      .Variable(2, S::Set, 2)
      .Else()
      .Variable(2, S::Set, 3)
      .EndIf()
      .EndIf()
      .Variable(3, S::Set, 7)
      .EraseEvent();
  Live();
  // The script is done after one frame; the second shows that it does not start again. A second
  // run would raise variable 1 to 11 and set variable 2 to 3.
  Frames(2);
  EXPECT_EQ(Var(1), 10) << "counted to 10 and broke out";
  EXPECT_EQ(Var(2), 2) << "the else case, then the inner branch";
  EXPECT_EQ(Var(3), 7) << "after both structures";
  EXPECT_FALSE(interpreter.IsRunning());
  EXPECT_FALSE(map.Events.ItemAt(0).Active) << "the auto-start event erased itself and stops starting";
}

// The inner loop makes one turn for each outer turn, so both counters reach 3. If the inner break
// left both loops, they would stop at 1.
TEST_F(Flow, ABreakLeavesOnlyTheInnerLoop) {
  S(Event(3))
      .Loop()
      .Variable(1, S::Add, 1)
      .Loop()
      .Variable(2, S::Add, 1)
      .Break()
      .EndLoop()
      .IfVariable(1, S::Equal, 3)
      .Break()
      .EndIf()
      .EndLoop()
      .EraseEvent();
  Live();
  Frames(2);
  EXPECT_EQ(Var(1), 3);
  EXPECT_EQ(Var(2), 3);
}

TEST_F(Flow, JumpsFindTheFirstLabelAndAMissingOneFallsThrough) {
  S(Event(3))
      .Jump(2)
      .Variable(1, S::Set, 99)
      .Label(2)
      .Variable(2, S::Add, 1)
      .Jump(7)  // no such label
      .Variable(3, S::Set, 1)
      .EraseEvent();
  Live();
  Frames(2);
  EXPECT_EQ(Var(1), 0) << "jumped over";
  EXPECT_EQ(Var(2), 1);
  EXPECT_EQ(Var(3), 1) << "the missing label continues after the jump";
}

// The first script reaches its end once a frame and starts over in the next, which gives 5. In the
// second, the first frame spends its 10000 lines on the loop line, 5000 additions and 4999 loop
// ends; later frames begin at a loop end and fit 5000 of both.
TEST_F(Flow, AParallelEventRunsOncePerFrameAndAnEndlessLoopIsCutEachFrame) {
  S(Event(4)).Variable(1, S::Add, 1);
  S(Event(4)).Loop().Variable(2, S::Add, 1).EndLoop();
  Live();
  Frames(5);
  EXPECT_EQ(Var(1), 5);
  // The loop line once, then a variable line and a loop end per turn: 5000 turns in 10000 lines.
  EXPECT_EQ(Var(2), 5 * 5000);
}

// A tenth of a second is six frames. The first frame stops at the zero wait and the second sets 2
// and meets the longer wait, so five more frames change nothing and the sixth sets 3.
TEST_F(Flow, WaitsCountFramesAndZeroTenthsWaitsOne) {
  S(Event(3)).Variable(1, S::Set, 1).Wait(0).Variable(1, S::Set, 2).Wait(1).Variable(1, S::Set, 3).EraseEvent();
  Live();
  Frame();
  EXPECT_EQ(Var(1), 1);
  Frame();
  EXPECT_EQ(Var(1), 2) << "one frame for zero tenths";
  Frames(5);
  EXPECT_EQ(Var(1), 2);
  Frame();
  EXPECT_EQ(Var(1), 3) << "six frames for a tenth";
}

TEST_F(Flow, KeyInputWaitsForAnAcceptedKeyAndTimesIt) {
  // Variable 7 gets the key; directions, decision and cancel; waiting; timing into variable 8.
  S(Event(3)).Line(11610, {}, {7, 1, 1, 1, 1, 0, 0, 8, 1}).EraseEvent();
  Live();
  Frames(30);
  EXPECT_EQ(Var(7), 0);
  EXPECT_TRUE(interpreter.IsRunning());
  Frame({HostKey::Z});
  EXPECT_EQ(Var(7), 5) << "decision";
  // The key comes in the 31st frame of waiting, and whole-number division by six frames a tenth
  // gives 5.
  EXPECT_EQ(Var(8), 31 / 6) << "tenths of a second taken";
  Frame();
  EXPECT_FALSE(interpreter.IsRunning());
}

TEST_F(Flow, AStartedMapEventRunsBeforeTheAutoStartCommonEventPushedWithIt) {
  TKesCommonEventItem& intro = db.CommonEvents.GetOrCreate(1);
  intro.Trigger = TKesCommonEventItem::AutoStart;
  S(intro.Script).Variable(1, S::Set, 1).Variable(2, S::Add, 1);
  S(Event(0)).Variable(1, S::Set, 2).Wait(1);
  Live();
  // The map event is started by hand and the interpreter is run without a character update, so
  // both scripts are pushed in the same call. The wait keeps the map event on top of the stack,
  // which is why the common event below it has not yet added to variable 2.
  map.Events.ItemAt(0).Start();
  interpreter.RunFrame();
  ASSERT_EQ(interpreter.CallStack.Count(), 2u);
  EXPECT_EQ(interpreter.TopFrame().EventId, map.Events.ItemAt(0).Id);
  EXPECT_EQ(Var(1), 2) << "the map event's script ran first";
  EXPECT_EQ(Var(2), 0);
}

// Each called frame adds 1 and then calls itself again. The thousandth one adds its 1 and its call
// raises, after 1 + 2 × 1000 = 2001 lines, well within the 10000 lines of a single frame.
TEST_F(Flow, ARecursiveCommonEventOverflowsTheCallStack) {
  TKesCommonEventItem& again = db.CommonEvents.GetOrCreate(1);
  again.Trigger = TKesCommonEventItem::CallOnly;
  S(again.Script).Variable(1, S::Add, 1).CallCommonEvent(1);
  S(Event(3)).CallCommonEvent(1);
  Live();
  try {
    Frames(2);
    FAIL() << "no overflow";
  } catch (const EKesMissingData& e) {
    EXPECT_STREQ(e.what(), "Event call stack overflow.");
  }
  EXPECT_EQ(Var(1), 1000) << "1001 frames: the event's own and 1000 calls";
}

TEST_F(Flow, InTestPlayF10EndsTheRunningScript) {
  // Waits for a key into variable 2.
  S(Event(0)).Variable(1, S::Set, 1).Line(11610, {}, {2, 1, 1, 1, 1}).Variable(1, S::Set, 2);
  Live();
  Kes().host = &host;
  struct TestPlay {
    // The flag outlives this test, so a destructor clears it; that also covers the early return of
    // a failed ASSERT.
    TestPlay() { kes::Startup().testPlayMode = true; }
    ~TestPlay() { kes::Startup().testPlayMode = false; }
  } testPlay;
  map.Events.ItemAt(0).Start();
  Frame();
  ASSERT_EQ(Var(1), 1);
  Frame({HostKey::F10});
  EXPECT_FALSE(interpreter.IsRunning());
  EXPECT_FALSE(map.Events.ItemAt(0).ScriptRunning) << "the event is released";
  Frames(60);
  EXPECT_EQ(Var(1), 1) << "the rest of the script never ran";
}

// A set-move-route line for character `who`: the packed route, one byte an argument.
TKesOwnedScriptLine RouteLine(int32_t who, const std::vector<TKesMoveRouteItem>& route, bool repeat = false) {
  // The route bytes begin at the fifth argument, each widened to a whole argument.
  std::vector<int32_t> args = {who, 8, repeat ? 1 : 0, 0};
  for (uint8_t byte : EncodeMoveRoute(route)) args.push_back(byte);
  return {11330, 0, {}, args};
}

TEST_F(Flow, AScriptMovesAnEventAndWaitsUntilEveryRouteCameRound) {
  S(Event(0));
  TKesEventScriptList& script = Event(3);
  // The route line goes in ahead of the script's end line, and the builder then adds its lines
  // behind it. Character 1 is the first event, which has an empty script and does nothing but
  // walk.
  script.Insert(0, RouteLine(1, {{TKesgCharacter::Down}, {TKesgCharacter::Down}}));
  S(script).Line(11340).Variable(1, S::Set, 1).EraseEvent();
  Live();
  const TKesgEventItem& walker = map.Events.ItemAt(0);
  const int32_t startY = walker.Y;
  // The cap of 200 frames makes a wait that never ends fail the test instead of hanging it.
  int frames = 0;
  while (Var(1) == 0 && frames < 200) Frame(), ++frames;
  EXPECT_EQ(walker.Y, startY + 2);
  EXPECT_FALSE(walker.ForcedRouteActive);
  // A tile is 256 units of walking, so at 16 units a frame, for example, two tiles would take at
  // least 32 frames.
  EXPECT_GE(frames, 2 * 256 / TKesgCharacter::WalkStep(walker.MoveSpeed)) << "the script waited for both steps";
}

TEST_F(Flow, CancellingRoutesFlashingAndHidingTheHero) {
  S(Event(0));
  TKesEventScriptList& script = Event(3);
  // The route repeats, so it would not end by itself and the cancel line has to stop it.
  script.Insert(0, RouteLine(1, {{TKesgCharacter::Right}}, true));
  S(script).Line(11350).Line(11320, {}, {1, 31, 10, 0, 20, 3, 1}).Line(11310, {}, {0}).EraseEvent();
  Live();
  TKesgEventItem& flashing = map.Events.ItemAt(0);
  TKesgParty hero;
  Kes().hero = &hero;
  Frame();
  EXPECT_FALSE(flashing.ForcedRouteActive) << "cancelled at once";
  EXPECT_EQ(flashing.FlashRed, 31);
  EXPECT_EQ(flashing.FlashFrames, 18) << "three tenths";
  EXPECT_FALSE(hero.Hidden) << "the flash's wait holds the script";
  Frames(18);
  EXPECT_TRUE(hero.Hidden);
  // The hero is a local object, so the runtime must let go of it before the test returns.
  Kes().hero = nullptr;
}

// No line here waits, so all of them run in one frame. Town is memorized before Battle replaces
// it, and its fade-in of 0, not Battle's 1000, shows that the right record was kept. The unknown
// slot 9 is passed over without stopping the script.
TEST_F(Flow, SystemSettingsMusicAndSoundsChangeTheirOverrides) {
  S(Event(3))
      .Line(10660, "Sail Away", {3, 0, 90, 100, 50})  // the boat's music
      .Line(10670, "Ding", {1, 80, 100, 50})           // the decision sound
      .Line(10690, {}, {0, 7})                         // teleport erase: transition 7
      .Line(10660, "Ignored", {9})                     // no such slot
      .Line(11510, "Town", {0, 100, 100, 50})
      .Line(11530)
      .Line(11510, "Battle", {1000, 100, 100, 50})
      .Line(11540)
      .EraseEvent();
  Live();
  Frame();
  EXPECT_EQ(system.GetMusic(TKesSystem::Vehicle1Music).Name, "Sail Away");
  EXPECT_EQ(system.GetMusic(TKesSystem::Vehicle1Music).Volume, 90);
  EXPECT_EQ(system.GetSound(TKesSystem::DecisionSound).Name, "Ding");
  EXPECT_EQ(system.GetTransition(TKesSystem::TeleportErase), 7);
  EXPECT_EQ(system.MemorizedMusic.Name, "Town");
  EXPECT_EQ(system.CurrentMusic.Name, "Town") << "the memorized music plays again";
  EXPECT_EQ(system.MemorizedMusic.FadeIn, 0);
}

TEST_F(Flow, MapSettingsDestinationsAndPermissions) {
  TKesgTeleport teleport;
  Kes().teleport = &teleport;
  S(Event(3))
      .Line(11740, {}, {7})
      .Line(11750, {}, {1, 0, 5})       // upper tile 0 shows as 5
      .Line(11750, {}, {2, 0, 9})       // no such layer
      .Line(11810, {}, {0, 4, 6, 7, 1, 12})
      .Line(11810, {}, {0, 5, 1, 1, 0, 0})
      .Line(11810, {}, {1, 5})          // and removed again
      .Line(11830, {}, {3, 8, 9, 0, 0})
      .Line(11820, {}, {0})
      .Line(11840, {}, {0})
      .Line(11930, {}, {0})
      .Line(11960, {}, {0})
      .EraseEvent();
  Live();
  Frame();
  EXPECT_EQ(map.GetEncounterSteps(), 7);
  EXPECT_EQ(map.UpperSubstitution[0], 5);
  // The line for layer 2 must leave the lower layer untouched, so tile 0 still shows as itself.
  EXPECT_EQ(map.LowerSubstitution[0], 0);
  const TKesgTeleportItem& four = teleport.ItemFor(4);
  EXPECT_EQ(std::make_tuple(four.X, four.Y, four.SwitchOn, four.SwitchId), std::make_tuple(6, 7, true, 12));
  EXPECT_EQ(teleport.Count(), 2u) << "the escape entry and map 4";
  EXPECT_EQ(std::make_tuple(teleport.EscapeDestination().MapId, teleport.EscapeDestination().X), std::make_tuple(3, 8));
  EXPECT_FALSE(system.TeleportAllowed || system.EscapeAllowed || system.SaveAllowed || system.MenuAllowed);
  Kes().teleport = nullptr;
}

TEST_F(Flow, CallsOfWhatIsNotThereRaise) {
  S(Event(3)).CallCommonEvent(4);
  Live();
  EXPECT_THROW(Frames(1), EKesMissingData);
}

}  // namespace

namespace {

// Gold goes 500 − 30 = 470. The item count is capped at each gain: 120 becomes 99, then 99 − 30 =
// 69, where a cap applied at the end would give 90. Variable 9 supplies the 30 for both losses.
// The two gold branches sit on either side of 470, so one body runs and the other is skipped.
TEST_F(Flow, ScriptsChangeGoldAndItemsAndReadThemBack) {
  TKesgPartyInfo party;
  Kes().partyInfo = &party;
  party.AddMember(1);
  party.AddMember(2);
  party.CountVictory();
  system.SetVariable(9, 30);
  S(Event(3))
      .Line(10310, {}, {0, 0, 500})  // gain 500
      .Line(10310, {}, {1, 1, 9})    // lose variable 9's 30
      .Line(10320, {}, {0, 0, 4, 0, 120})
      .Line(10320, {}, {1, 0, 4, 1, 9})
      .Line(10320, {}, {0, 0, 6, 2, 5})  // a count of operand kind 2 adds nothing
      .Line(10220, {}, {0, 1, 1, 0, 7, 0})
      .Line(10220, {}, {0, 2, 2, 0, 7, 2})
      .Line(10220, {}, {0, 3, 3, 0, 7, 5})
      .Line(12010, {}, {3, 470, 0})
      .Indent(1)
      .Variable(4, S::Set, 1)
      .EndIf()
      .Line(12010, {}, {3, 469, 1})
      .Indent(1)
      .Variable(5, S::Set, 1)
      .EndIf()
      .EraseEvent();
  Live();
  Frame();
  EXPECT_EQ(party.Gold(), 470);
  EXPECT_EQ(party.ItemCount(4), 69) << "99 at most, then 30 off";
  EXPECT_EQ(party.ItemCount(6), 0);
  EXPECT_EQ(Var(1), 470);
  EXPECT_EQ(Var(2), 2) << "party size";
  EXPECT_EQ(Var(3), 1) << "victories";
  EXPECT_EQ(Var(4), 1) << "gold at least 470";
  EXPECT_EQ(Var(5), 0) << "gold not at most 469";
  Kes().partyInfo = nullptr;
}

}  // namespace
