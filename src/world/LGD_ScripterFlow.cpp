// The message, choice and flow commands of the interpreter, and the pieces of the core they lean
// on: character ids, key reading, branch skipping and calls.
#include <algorithm>

#include "audio/Harmony.h"
#include "data/DataError.h"
#include "data/LD_CommonEvent.h"
#include "data/LD_Database.h"
#include "data/LD_Event.h"
#include "game/KesRuntime.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "party/LGD_Timer.h"
#include "world/KesMessageWindow.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"

namespace {

// Runs the interpreter's commands for messages, choices, waits, key input, branches, loops and
// calls. A command starts with the frame's index already past its own line, and steers the script
// by moving that index or pushing another frame. Branching commands share one byte per indentation
// in the frame's branch memory: a case line whose number equals the byte sets it to 255 and lets
// its body run, and the others skip theirs. Messages, choices and waits only set flags and return,
// so a choice's result is picked up later by its first case line.
enum : int32_t {
  kMessageLine = 20110,
  kShowChoices = 10140,
  kChoiceCase = 20140,
  kInputNumber = 10150,
  kLabel = 12110,
  kLoop = 12210,
  kLoopEnd = 22210,
  kEndOfList = 0,
};

// A cancel value of 5 is the choice's own cancel case line.
constexpr int32_t kCancelCase = 5;

TKesMessageWindow* Window() { return Kes().messageWindow; }

// Makes the message window ready for a command's text when it is not already showing some.
void PrepareUnlessOpen() {
  TKesMessageWindow* window = Window();
  if (!window) return;
  // Open means existing here, its opening animation included.
  if (!window->Exists() || window->ClosingState() != 0) {
    // Set only when the window is prepared here; a window already showing text keeps its lines, so
    // choices or a number can be added under them.
    if (Kes().system) Kes().system->EventMessage = true;
    window->Prepare();
  }
}

// Branch kind 5: a question about hero argument 1, chosen by argument 2.
bool ActorCondition(const TKesEventScriptLine& line) {
  const TKesgPlayer* heroes = Kes().player;
  if (!heroes) return false;
  const TKesgPlayerItem& hero = heroes->ActorById(line.Arg(1));
  const int32_t value = line.Arg(3);
  switch (line.Arg(2)) {
    case 0: return Kes().partyInfo && Kes().partyInfo->HasMember(hero.Id);
    // The name is compared with the line's text, unlike the other questions here, which need at
    // most argument 3.
    case 1: return hero.GetName() == line.Text;
    case 2: return hero.Level >= value;
    case 3: return hero.Hp >= value;
    case 4: return hero.HasSkill(value);
    // Item 0 would match every empty slot.
    case 5: return value > 0 && hero.IsEquipped(value);
    case 6: return hero.HoldsCondition(value);
    default: return false;
  }
}

// An unknown comparison counts as false, which sends the branch to its else case. For a = 5 and b
// = 3, comparisons 1, 3 and 5 hold.
bool Compare(int32_t a, int32_t b, int32_t comparison) {
  switch (comparison) {
    case 0: return a == b;
    case 1: return a >= b;
    case 2: return a <= b;
    case 3: return a > b;
    case 4: return a < b;
    case 5: return a != b;
    default: return false;
  }
}

}  // namespace

// ---- Core helpers -------------------------------------------------------------------------------

TKesgCharacter& TKesgBaseScripter::CharacterById(int32_t id) const {
  // The result is a reference, so an absent hero, vehicle or map cannot be returned as null: those
  // cases break out of the switch and reach the throw at the end.
  switch (id) {
    case kHeroId:
      if (Kes().hero) return *Kes().hero;
      break;
    case kBoatId:
    case kShipId:
    case kAirshipId:
      // The index is the distance from the boat's id, so the three vehicle ids must stay
      // consecutive and in the order of the array.
      if (TKesgShip* vehicle = Kes().vehicles[id - kBoatId]) return *vehicle;
      break;
    case kThisEventId:
      // Replaces the id with that of the running event and falls through to the ordinary map event
      // lookup.
      if (!CallStack.Empty()) id = TopFrame().EventId;
      [[fallthrough]];
    default:
      if (Kes().gameMap) return Kes().gameMap->Events.ItemById(id);
      break;
  }
  throw EKesMissingData(kes_message::kEvent);
}

// Gives one key code, or 0 for none. Each later test overwrites the earlier ones, so the order
// sets the priority: with both accepted and down, cancel (6) beats decision (5), and the single
// direction keys at the end beat everything.
int32_t TKesgBaseScripter::ReadKey(bool newlyPressed) const {
  const TMultiInput* input = Kes().input;
  if (!input) return 0;
  const auto on = [&](int button) { return newlyPressed ? input->IsPressed(button) : input->IsHeld(button); };
  int32_t key = 0;
  if (AcceptDirections) {
    if (newlyPressed) {
      if (on(btnUp)) key = 4;
      else if (on(btnRight)) key = 3;
      else if (on(btnLeft)) key = 2;
      else if (on(btnDown)) key = 1;
    } else {
      // Numeric-pad directions 2, 4, 6 and 8 become 1, 2, 3 and 4, the codes for down, left, right
      // and up.
      key = input->Direction() / 2;
    }
  }
  if (AcceptDecision && on(btnDecision)) key = 5;
  if (AcceptCancel && on(btnCancel)) key = 6;
  if (AcceptNumbers)
    for (int digit = 9; digit >= 0; --digit)
      if (on(btnDigit0 + digit)) {
        // Digits give 10 to 19. The search runs downwards, so with 3 and 7 both down the result is
        // 17.
        key = 10 + digit;
        break;
      }
  if (AcceptSymbols) {
    if (on(btnDecimal)) key = 24;
    else if (on(btnDivide)) key = 23;
    else if (on(btnMultiply)) key = 22;
    else if (on(btnMinus)) key = 21;
    else if (on(btnPlus)) key = 20;
  }
  if (AcceptShift && on(btnShift)) key = 7;
  if (AcceptDown && on(btnDown)) key = 1;
  if (AcceptLeft && on(btnLeft)) key = 2;
  if (AcceptRight && on(btnRight)) key = 3;
  if (AcceptUp && on(btnUp)) key = 4;
  return key;
}

// Expects the index on the first line after `line` and leaves it on the first one not indented
// deeper. With `line` at indentation 1 and the next lines at 2, 3, 2, 1, it moves three lines on.
void TKesgBaseScripter::SkipBranch(const TKesEventScriptLine& line) {
  TKesgScriptData& frame = TopFrame();
  const auto count = static_cast<int32_t>(frame.Commands.Count());
  // The body lines lie deeper; a shallower line ends the scan too, so a damaged list cannot run
  // past the structure.
  while (frame.Index < count && frame.Commands.Line(frame.Index).Indent > line.Indent) ++frame.Index;
}

// The slot is created as 0 on first use, and a negative indentation shares slot 0. The reference
// points into a vector that may grow, so it must not be kept across another call for a deeper
// indentation.
uint8_t& TKesgBaseScripter::Memory(TKesgScriptData& frame, int32_t indent) {
  const size_t at = static_cast<size_t>(std::max(indent, 0));
  if (frame.BranchMemory.size() < at + 1) frame.BranchMemory.resize(at + 1, 0);
  return frame.BranchMemory[at];
}

void TKesgBaseScripter::CallScript(const TKesEventScriptLine& line) {
  // Checked before anything is pushed, so a script that keeps calling itself ends with an error
  // and not with endless growth.
  if (CallStack.Count() >= kMaxFrames) throw EKesMissingData("Event call stack overflow.");
  const auto commonEvent = [&](int32_t id) {
    const TKesCommonEventItem* data = Kes().database ? Kes().database->CommonEvents.Find(id) : nullptr;
    if (!data) throw EKesMissingData(kes_message::kCommonEvent);
    CallStack.Push(0, data->Script);
  };
  if (line.Code == 1005) {
    commonEvent(line.Arg(0));
    return;
  }
  int32_t eventId = line.Arg(1), pageId = line.Arg(2);
  switch (line.Arg(0)) {
    case 0: commonEvent(line.Arg(1)); return;
    case 1: break;
    case 2:
      // Kind 2 takes both ids from variables; the arguments then name the variables.
      if (const TKesgSystem* system = Kes().system) {
        eventId = system->GetVariable(eventId);
        pageId = system->GetVariable(pageId);
      }
      break;
    default: return;
  }
  // Must be resolved before the push, while the top frame is still the caller. It comes after the
  // variables are read, so a variable may hold the this-event id too.
  if (eventId == kThisEventId) eventId = TopFrame().EventId;
  if (!Kes().gameMap) throw EKesMissingData(kes_message::kEvent);
  const TKesgEventItem& event = Kes().gameMap->Events.ItemById(eventId);
  const TKesEventPageItem* page = event.EventData ? event.EventData->Pages.Find(pageId) : nullptr;
  if (!page) throw EKesMissingData(kes_message::kEventPage);
  CallStack.Push(eventId, page->Script);
}

// ---- Messages -----------------------------------------------------------------------------------

void TKesgBaseScripter::ShowMessage(TKesgScriptData& frame, const TKesEventScriptLine& line) {
  TKesMessageWindow* window = Window();
  if (Kes().system) Kes().system->EventMessage = true;
  if (window) {
    window->Prepare();
    window->AddLine(line.Text);
  }
  // The continuation lines are consumed here even without a window, so the index ends on the first
  // line that is not part of the text.
  const auto count = static_cast<int32_t>(frame.Commands.Count());
  while (frame.Index < count && frame.Commands.Line(frame.Index).Code == kMessageLine) {
    if (window) window->AddLine(frame.Commands.Line(frame.Index).Text);
    ++frame.Index;
  }
  WaitingForMessage = true;
  if (frame.Index >= count || !window) return;

  const TKesEventScriptLine& next = frame.Commands.Line(frame.Index);
  if (next.Code == kShowChoices) {
    // The choices share the window when they fit under the text.
    int32_t cases = 0;
    for (int32_t i = frame.Index + 1; i < count; ++i) {
      const TKesEventScriptLine& l = frame.Commands.Line(i);
      // Lines at another indentation, such as the bodies of the cases, are passed over; the first
      // line at the choice's own indentation that is not a case ends the count.
      if (l.Indent != next.Indent) continue;
      if (l.Code != kChoiceCase) break;
      ++cases;
    }
    // The cancel case has a line in the script but takes no row in the window. Two text lines with
    // two choices and a cancel case give 3 - 1 = 2 rows, and 2 + 2 = 4 still fits.
    if (next.Arg(0) == kCancelCase) --cases;
    if (cases + window->LineCount() <= 4) {
      // The index must pass the choice line first, because ShowChoices looks for the cases from
      // the index onwards. When the choices do not fit, the line is left to run as a command of
      // its own.
      ++frame.Index;
      ShowChoices(frame, next);
    }
  } else if (next.Code == kInputNumber && window->LineCount() < 4) {
    ++frame.Index;
    InputNumber(next);
  }
}

void TKesgBaseScripter::MessageOptions(const TKesEventScriptLine& line) {
  TKesgSystem* system = Kes().system;
  if (!system) return;
  system->MessageTransparent = line.Arg(0);
  system->MessagePosition = line.Arg(1);
  system->MessageAutoPosition = line.Arg(2);
  system->MoveDuringEvents = line.Arg(3);
}

void TKesgBaseScripter::ChooseFace(const TKesEventScriptLine& line) {
  TKesgSystem* system = Kes().system;
  if (!system) return;
  system->FaceName = line.Text;
  system->FaceIndex = line.Arg(0);
  system->FaceRight = line.Arg(1);
  system->FaceFlipped = line.Arg(2);
  // Comes after the four fields are set, so the refresh works from the new face.
  system->RefreshFace();
}

void TKesgBaseScripter::ShowChoices(TKesgScriptData& frame, const TKesEventScriptLine& line) {
  PrepareUnlessOpen();
  TKesMessageWindow* window = Window();
  WaitingForMessage = true;
  // Called only to make the slot exist; a value already there stays.
  Memory(frame, line.Indent);
  if (!window) return;
  window->SetChoiceCancel(line.Arg(0));
  const auto count = static_cast<int32_t>(frame.Commands.Count());
  for (int32_t i = frame.Index; i < count; ++i) {
    const TKesEventScriptLine& l = frame.Commands.Line(i);
    if (l.Indent != line.Indent) continue;
    // Choices are numbered 0 to 3; a higher case number gets no row and ends the list.
    if (l.Code != kChoiceCase || l.Arg(0) > 3) break;
    window->AddChoice(l.Text);
  }
  // The window writes the choice into the interpreter's own slot; the first case line takes it
  // into the branch memory, so no pointer into a frame outlives the frame.
  choiceResult_ = -1;
  // The case lines compare their own frame with this one, so the frame running the choice must be
  // the top of the stack.
  choiceFrame_ = CallStack.Top();
  choiceIndent_ = line.Indent;
  window->SetChoiceResult(&choiceResult_);
}

// With result 1, case 0 stores 1 in the memory and skips its body, case 1 matches, sets 255 and
// runs, and case 2 finds 255 and skips.
void TKesgBaseScripter::ChoiceCase(TKesgScriptData& frame, const TKesEventScriptLine& line) {
  uint8_t& memory = Memory(frame, line.Indent);
  // Frame and indentation must both match, so a case line of another list cannot take the result.
  // A frame that is gone locks to null and matches nothing.
  if (choiceFrame_.lock().get() == &frame && choiceIndent_ == line.Indent) {
    // A result still at -1 leaves the memory as it was.
    if (choiceResult_ >= 0) memory = static_cast<uint8_t>(choiceResult_);
    choiceFrame_.reset();
  }
  if (line.Arg(0) != memory) SkipBranch(line);
  else memory = 255;
}

// Works like a choice case, but the caller gives the number to match and the memory must already
// hold the outcome.
void TKesgBaseScripter::OutcomeCase(TKesgScriptData& frame, const TKesEventScriptLine& line, int number) {
  uint8_t& memory = Memory(frame, line.Indent);
  if (memory != number) SkipBranch(line);
  else memory = 255;
}

void TKesgBaseScripter::InputNumber(const TKesEventScriptLine& line) {
  PrepareUnlessOpen();
  if (TKesMessageWindow* window = Window()) window->SetNumberInput(line.Arg(0), line.Arg(1));
  WaitingForMessage = true;
}

// ---- Waiting and keys ---------------------------------------------------------------------------

void TKesgBaseScripter::Wait(const TKesEventScriptLine& line) {
  // A second argument other than 0 waits for the decision key, and the duration is then ignored.
  if (line.ArgCount() >= 2 && line.Arg(1) != 0) {
    WaitingForDecision = true;
    if (Kes().input) Kes().input->Flush();
    return;
  }
  // The argument counts units of six frames: 10 gives 60. Zero or less still waits one frame.
  WaitFrames = std::max(1, line.Arg(0) * 6);
}

void TKesgBaseScripter::KeyInput(const TKesEventScriptLine& line) {
  KeyVariable = line.Arg(0);
  AcceptDirections = line.Arg(2) != 0;
  AcceptDecision = line.Arg(3) != 0;
  AcceptCancel = line.Arg(4) != 0;
  // Shorter argument lists set only some of these flags, so without the reset the rest would carry
  // over from an earlier key command.
  AcceptNumbers = AcceptSymbols = AcceptShift = false;
  AcceptDown = AcceptLeft = AcceptRight = AcceptUp = false;
  TimingVariable = 0;
  TimingEnabled = false;
  const int32_t n = line.ArgCount();
  const auto singles = [&](int first) {
    AcceptShift = line.Arg(first) != 0;
    AcceptDown = line.Arg(first + 1) != 0;
    AcceptLeft = line.Arg(first + 2) != 0;
    AcceptRight = line.Arg(first + 3) != 0;
    AcceptUp = line.Arg(first + 4) != 0;
  };
  const auto extras = [&] {
    AcceptNumbers = line.Arg(5) != 0;
    AcceptSymbols = line.Arg(6) != 0;
    TimingVariable = line.Arg(7);
    TimingEnabled = line.Arg(8) != 0;
  };
  // The argument count tells the layout. Above 10, arguments 5 to 8 are the extras and 9 to 13 the
  // single keys; exactly 10 has the single keys at 5 to 9 and no extras; 6 to 9 has extras only.
  // Both layouts with single keys drop the general direction flag.
  if (n > 10) {
    extras();
    AcceptDirections = false;
    singles(9);
  } else if (n == 10) {
    AcceptDirections = false;
    singles(5);
  } else if (n >= 6) {
    extras();
  }
  // Four accepted single keys become the general direction flag. This changes priority in ReadKey:
  // directions are then tested first, so decision or cancel wins over a held direction.
  if (n > 5 && AcceptDown && AcceptLeft && AcceptRight && AcceptUp) {
    AcceptDown = AcceptLeft = AcceptRight = AcceptUp = false;
    AcceptDirections = true;
  }
  if (TimingEnabled) TimingCounter = 0;
  if (line.Arg(1) != 0) {
    WaitingForKey = true;
    if (Kes().input) Kes().input->Flush();
    return;
  }
  // The form that does not wait stores the keys held at this moment, or 0, and then lets events
  // choose their pages by the new value.
  if (Kes().system) Kes().system->SetVariable(KeyVariable, ReadKey(false));
  if (Kes().gameMap) Kes().gameMap->Events.RefreshAll();
}

// ---- Branches, labels and loops -----------------------------------------------------------------

bool TKesgBaseScripter::Condition(const TKesgScriptData& frame, const TKesEventScriptLine& line) const {
  const TKesgSystem* system = Kes().system;
  switch (line.Arg(0)) {
    case 0: {
      // Without a system the switch reads as off, so a test for off holds.
      const bool on = system && system->GetSwitch(line.Arg(1)) != 0;
      return line.Arg(2) == 0 ? on : !on;
    }
    case 1: {
      if (!system) return false;
      const int32_t value = system->GetVariable(line.Arg(1));
      const int32_t other = line.Arg(2) == 0 ? line.Arg(3) : system->GetVariable(line.Arg(3));
      return Compare(value, other, line.Arg(4));
    }
    case 6: {
      const int32_t facing = line.Arg(2);
      // Rejected before the character is looked up, so a facing outside 0 to 3 is false even for a
      // character that does not exist.
      if (facing < 0 || facing > 3) return false;
      return CharacterById(line.Arg(1)).Facing == facing;
    }
    case 7: {
      const TKesgParty* hero = Kes().hero ? dynamic_cast<const TKesgParty*>(Kes().hero) : nullptr;
      // The argument counts vehicles from 0 and the kind from 1, so argument 0 matches kind 1.
      return hero && hero->InVehicle && hero->VehicleKind == line.Arg(1) + 1;
    }
    case 2:
    case 10: {
      const TKesgTimers* timers = Kes().timers;
      // Kind 2 reads the first timer and kind 10 the second. Missing timers count as 0 seconds, so
      // an "at most" test against 10 holds.
      const int32_t seconds = timers ? timers->TimerSeconds(line.Arg(0) == 2 ? 0 : 1) : 0;
      return line.Arg(2) == 0 ? seconds >= line.Arg(1) : seconds <= line.Arg(1);
    }
    case 8: return frame.StartedByKey;
    case 9: return HarmonyHasMusicLooped();
    case 3: {
      const int32_t gold = Kes().partyInfo ? Kes().partyInfo->Gold() : 0;
      return line.Arg(2) == 0 ? gold >= line.Arg(1) : gold <= line.Arg(1);
    }
    case 4: {
      const bool has = Kes().partyInfo && Kes().partyInfo->HasItem(line.Arg(1));
      return line.Arg(2) == 0 ? has : !has;
    }
    case 5: return ActorCondition(line);
    default: return false;
  }
}

void TKesgBaseScripter::ConditionalBranch(TKesgScriptData& frame, const TKesEventScriptLine& line) {
  // Evaluated before the memory is touched, since the lookup of a character or hero may throw.
  const bool holds = Condition(frame, line);
  uint8_t& memory = Memory(frame, line.Indent);
  // A failed test leaves 1, which the else case looks for; a test that holds ends at 255, so the
  // else case skips.
  memory = holds ? 0 : 1;
  if (memory == 1) SkipBranch(line);
  else memory = 255;
}

void TKesgBaseScripter::ElseCase(TKesgScriptData& frame, const TKesEventScriptLine& line) {
  uint8_t& memory = Memory(frame, line.Indent);
  if (memory != 1) SkipBranch(line);
  else memory = 255;
}

// Searches from the top of the list, so jumps go backwards as well as forwards and the first of
// several equal labels wins. An unknown label leaves the index alone and the script goes on with
// the next line.
void TKesgBaseScripter::JumpToLabel(TKesgScriptData& frame, const TKesEventScriptLine& line) {
  const auto count = static_cast<int32_t>(frame.Commands.Count());
  for (int32_t i = 0; i < count; ++i) {
    const TKesEventScriptLine& l = frame.Commands.Line(i);
    if (l.Code == kLabel && l.Arg(0) == line.Arg(0)) {
      frame.Index = i + 1;
      return;
    }
  }
}

// Goes back to the nearest loop line at the same indentation and continues just after it. With the
// loop at 4 and its end at 9, the index is 10, the search starts at 8 and the index becomes 5.
void TKesgBaseScripter::LoopEnd(TKesgScriptData& frame, const TKesEventScriptLine& line) {
  // The loop-end line is the one just passed.
  for (int32_t i = frame.Index - 2; i >= 0; --i) {
    const TKesEventScriptLine& l = frame.Commands.Line(i);
    if (l.Code == kLoop && l.Indent == line.Indent) {
      frame.Index = i + 1;
      return;
    }
  }
}

void TKesgBaseScripter::BreakLoop(TKesgScriptData& frame) {
  const auto count = static_cast<int32_t>(frame.Commands.Count());
  while (frame.Index < count) {
    const int32_t code = frame.Commands.Line(frame.Index).Code;
    // The end of the list is left in place for the interpreter to meet, while a loop-end line is
    // stepped over so that it does not start the loop again.
    if (code == kEndOfList) return;
    ++frame.Index;
    if (code == kLoopEnd) return;
  }
}
