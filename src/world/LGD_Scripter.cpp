/*
 * Steps event scripts through a stack of frames, one command line at a time, and lets a script
 * stop in the middle and resume in a later game frame. RunFrame of the main or the parallel
 * interpreter first works through its own holds, such as counted wait frames and an open message
 * window, then calls ExecuteCommand. That checks the results earlier commands still owe, fetches
 * the top frame's line, moves the index on and hands the line to the code table in RunCommand. The
 * waits belong to the interpreter, not to a frame, so ending a frame clears most of them. Frames
 * save themselves with their lines packed into a block and are numbered by stack position again
 * when loaded.
 */
#include "world/LGD_Scripter.h"

#include "base/Assertion.h"
#include "data/DataError.h"
#include "data/LD_CommonEvent.h"
#include "data/LD_Database.h"
#include "data/LD_Event.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "input/MultiInput.h"
#include "platform/Host.h"
#include "world/KesMessageWindow.h"
#include "world/LGD_CommonEvent.h"
#include "world/LGD_Event.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

namespace {

// Names this unit to the consistency checks below.
constexpr const char* kUnit = "LGD_Scripter";

// Command codes the core carries out itself.
enum : int32_t {
  kEndOfList = 0,
  kEndEventProcessing = 12310,
  kEraseEvent = 12320,
  kComment = 12410,
  kCommentContinuation = 22410,
};

// Scene 0 is the field. Without a system object the game counts as still being there.
bool SceneLeftField() { return Kes().system && Kes().system->SceneId != 0; }

// Some character still walks a route a script forced on it and has not come round once.
bool ForcedRouteUnfinished() {
  // Looks at every character of the map, not just those this script has moved, so a movement wait
  // lasts until all forced routes are through. Without a map there is nothing to wait for.
  const TKesgMap* map = Kes().gameMap;
  if (!map) return false;
  for (size_t i = 0; i < map->CharacterCount(); ++i) {
    const TKesgCharacter& c = map->CharacterAt(i);
    if (c.ForcedRouteActive && !c.ForcedRouteDone) return true;
  }
  return false;
}

}  // namespace

// ---- TKesgScriptDataList ------------------------------------------------------------------------

void TKesgScriptData::Describe(int id, TCatalogVarData& d, bool) {
  // The lines are described only in their packed form, so commandBlock_ must be filled before a
  // write and parsed after a read.
  switch (id) {
    case 1: d.Integer("commandBlockSize", commandBlockSize_, 0); break;
    case 2: d.Array("commands", commandBlock_, TBlockFormat::Script); break;
    case 11: d.Integer("index", Index, 0); break;
    case 12: d.Integer("eventId", EventId, 0); break;
    case 13: d.Boolean("startedByKey", StartedByKey, false); break;
    case 21: d.Integer("branchMemorySize", branchMemorySize_, 0); break;
    case 22: d.Array("branchMemory", BranchMemory); break;
    default: break;
  }
}

// The parsed lines have no entry in Describe, so they are emptied by hand.
void TKesgScriptData::Reset() {
  TCatalogItem::Reset();
  Commands.Clear();
}

// The base class fills the packed block through Describe; only then can it be parsed into lines.
// The block is dropped afterwards, so the lines are not held twice.
void TKesgScriptData::Read(TChunkReader& r) {
  TCatalogItem::Read(r);
  Commands.Parse(commandBlock_);
  commandBlock_.clear();
  commandBlock_.shrink_to_fit();
}

// Both sizes are taken before the base class writes, since Describe hands them out as ordinary
// fields. Packing on each write means the saved block follows the current lines.
void TKesgScriptData::Write(TChunkWriter& w) {
  commandBlock_ = Commands.Encode();
  commandBlockSize_ = static_cast<int32_t>(commandBlock_.size());
  branchMemorySize_ = static_cast<int32_t>(BranchMemory.size());
  TCatalogItem::Write(w);
  commandBlock_.clear();
  commandBlock_.shrink_to_fit();
}

// The base class reads into its own list of uniquely owned items, while the stack needs shared
// frames, so ownership moves over one by one. The downcast holds because NewItem makes nothing but
// TKesgScriptData. The released items leave null pointers behind, which is why the list is
// cleared.
void TKesgScriptDataList::Read(TChunkReader& r) {
  frames_.clear();
  TCatalog::Read(r);
  frames_.reserve(items_.size());
  for (auto& item : items_) frames_.emplace_back(static_cast<TKesgScriptData*>(item.release()));
  items_.clear();
  // The stack position is the frame's id wherever it came from, so a later push numbers on.
  for (size_t i = 0; i < frames_.size(); ++i) frames_[i]->Id = static_cast<int32_t>(i) + 1;
}

// Written by hand because the frames live in frames_ and the base class's list is empty after a
// read. The layout is the count, then each frame's id followed by its record, bottom frame first.
void TKesgScriptDataList::Write(TChunkWriter& w) {
  w.WriteVarUint(static_cast<uint32_t>(frames_.size()));
  for (const auto& frame : frames_) {
    w.WriteVarInt(frame->Id);
    frame->Write(w);
  }
}

TKesgScriptData& TKesgScriptDataList::ById(int32_t id) const {
  for (const auto& frame : frames_)
    if (frame->Id == id) return *frame;
  throw EKesMissingData(kes_message::kEvent);
}

TKesgScriptData& TKesgScriptDataList::Push(int32_t eventId, const TKesEventScriptList& commands, bool startedByKey) {
  // The id is worked out before the frame is added: an empty stack gives 1, a stack of two gives
  // 3. The returned reference points at the frame itself, so it survives growth of the vector but
  // not the frame's removal.
  auto& frame = frames_.emplace_back(std::make_shared<TKesgScriptData>(static_cast<int32_t>(frames_.size()) + 1));
  frame->Commands.Assign(commands);
  frame->EventId = eventId;
  frame->StartedByKey = startedByKey;
  return *frame;
}

// ---- TKesgBaseScripter --------------------------------------------------------------------------

void TKesgBaseScripter::Describe(int id, TCatalogVarData& d, bool) {
  // The choice and inn answers and the links to waiting frames have no entry here, so they are not
  // part of the record.
  switch (id) {
    case 1: d.List("callStack", CallStack); break;
    case 4: d.Boolean("waitingForMessage", WaitingForMessage, false); break;
    case 11: d.Boolean("waitingForMovement", WaitingForMovement, false); break;
    case 13: d.Boolean("waitingForKey", WaitingForKey, false); break;
    case 21: d.Boolean("acceptDirections", AcceptDirections, false); break;
    case 22: d.Boolean("acceptDecision", AcceptDecision, false); break;
    case 23: d.Boolean("acceptCancel", AcceptCancel, false); break;
    case 24: d.Boolean("acceptNumbers", AcceptNumbers, false); break;
    case 25: d.Boolean("acceptSymbols", AcceptSymbols, false); break;
    case 26: d.Boolean("acceptShift", AcceptShift, false); break;
    case 27: d.Boolean("acceptDown", AcceptDown, false); break;
    case 28: d.Boolean("acceptLeft", AcceptLeft, false); break;
    case 31: d.Integer("keyVariable", KeyVariable, 0); break;
    case 32: d.Integer("timingVariable", TimingVariable, 0); break;
    // The frames still to wait and the key-input timing count have no place of their own in the
    // layout; without them a script saved in the middle of a wait would run on at once after
    // loading. Both are written only when not zero.
    case 33: d.Integer("waitFrames", WaitFrames, 0); break;
    case 34: d.Integer("timingCounter", TimingCounter, 0); break;
    case 35: d.Boolean("acceptRight", AcceptRight, false); break;
    case 36: d.Boolean("acceptUp", AcceptUp, false); break;
    case 37: d.Boolean("timingEnabled", TimingEnabled, false); break;
    case 38: d.Boolean("waitingForDecision", WaitingForDecision, false); break;
    case 41: d.Boolean("endOnEscape", EndOnEscape, false); break;
    // An inn question cannot be open while the game is saved; a save that says so anyway has no
    // answer to give, and the question decides nothing.
    case 42: d.Boolean("innPending", innPending_, false); break;
    default: break;
  }
}

// The indents of the inn and the battle may keep old values, because their frame links are dropped
// here. Emptying the stack is allowed while a command runs, as ExecuteCommand holds its frame.
void TKesgBaseScripter::Reset() {
  CallStack.Clear();
  WaitFrames = 0;
  WaitingForMessage = WaitingForMovement = WaitingForKey = WaitingForDecision = false;
  EndOnEscape = false;
  KeyVariable = 0;
  AcceptDirections = AcceptDecision = AcceptCancel = AcceptNumbers = AcceptSymbols = false;
  AcceptShift = AcceptDown = AcceptLeft = AcceptRight = AcceptUp = false;
  TimingEnabled = false;
  TimingVariable = 0;
  TimingCounter = 0;
  choiceResult_ = -1;
  choiceFrame_.reset();
  innPending_ = false;
  innResult_ = -1;
  innFrame_.reset();
  innPrice_ = 0;
  battleFrame_.reset();
  choiceIndent_ = -1;
}

void TKesgBaseScripter::Start(int32_t eventId, const TKesEventScriptList& commands) {
  Reset();
  CallStack.Push(eventId, commands);
}

// The local pointer ends with the call, so the reference is good only while the stack or another
// holder keeps the frame.
TKesgScriptData& TKesgBaseScripter::TopFrame() const {
  const auto top = CallStack.Top();
  base::Assert(top != nullptr, kUnit);
  return *top;
}

TKesgEventItem* TKesgBaseScripter::FrameEvent(const TKesgScriptData& frame) {
  if (frame.EventId == 0 || !Kes().gameMap) return nullptr;
  return Kes().gameMap->Events.FindById(frame.EventId);
}

TKesgBaseScripter::MessageWindowState TKesgBaseScripter::MessageWindow() {
  // The window counts as open for as long as it exists, its opening and closing included.
  const TKesMessageWindow* window = Kes().messageWindow;
  if (!window || !window->Exists()) return {};
  // Any closing state but 0 counts as closing here.
  return {true, window->ClosingState() != 0 && window->AlreadyOpen()};
}

bool TKesgBaseScripter::PendingResultsAllow() {
  // In this order: the end-on-escape check of a battle, the inn's decision, the movement wait,
  // the key wait and the decision-key wait.
  if (EndOnEscape) {
    EndOnEscape = false;
    const auto frame = battleFrame_.lock();
    if (frame && Memory(*frame, battleIndent_) == 1) {
      // Ending the script can remove the frame ExecuteCommand is about to use, so the caller has
      // to stop here.
      EndScript();
      return false;
    }
  }
  if (innPending_ && !InnDecided()) return false;
  if (WaitingForMovement) {
    if (ForcedRouteUnfinished()) return false;
    WaitingForMovement = false;
  }
  if (WaitingForKey) {
    if (MessageWindow().open) return false;
    const int32_t key = ReadKey(true);
    // Written on every waiting frame, so the variable reads 0 until a key comes. The map's events
    // are refreshed after each write, even for 0.
    if (TKesgSystem* system = Kes().system) system->SetVariable(KeyVariable, key);
    if (Kes().gameMap) Kes().gameMap->Events.RefreshAll();
    if (key == 0) return false;
    WaitingForKey = false;
    // Six counts make one unit, and the rest is cut off: 75 counts store 12, and 5 counts store 0.
    if (TimingEnabled)
      if (TKesgSystem* system = Kes().system) system->SetVariable(TimingVariable, TimingCounter / 6);
  }
  if (WaitingForDecision) {
    if (MessageWindow().open) return false;
    // The decision button is read directly, so it ends the wait whatever the last key input
    // accepted. Other keys count only if that key input accepts them.
    const bool decision = Kes().input && Kes().input->IsPressed(btnDecision);
    if (!decision && ReadKey(true) == 0) return false;
    WaitingForDecision = false;
  }
  return true;
}

bool TKesgBaseScripter::BlockedByMessageWindow(int32_t code) {
  const MessageWindowState window = MessageWindow();
  switch (code) {
    // Lines that fill the message window wait for the last text to go, unless it stays open for them.
    case 10110:
    case 10120:
    case 10130:
    case 10140:
    case 10150:
      // A window that is closing but set to stay open lets these lines through, so the next text
      // can go in without a gap.
      return window.open && !window.closingAndStaysOpen;
    // Lines that change the screen or leave the field wait until nothing is shown.
    case 10710:
    case 10720:
    case 10740:
    case 10810:
    case 10830:
    case 11010:
    case 11020:
    case 11110:
    case 11120:
    case 11130:
    case 11560:
    case 11910:
    case 11950:
    case 12420:
    case 12510:
      // Here even a closing window that stays open holds the line back.
      return window.open;
    default:
      return false;
  }
}

// Returning false leaves Index where it was, so the same line is tried again in the next game
// frame. A line has no effect until every earlier wait has been met.
bool TKesgBaseScripter::ExecuteCommand() {
  if (!PendingResultsAllow()) return false;
  // Held for the whole command: a command that resets the interpreter (a page change of its own
  // event) must not pull the line out from under itself.
  const std::shared_ptr<TKesgScriptData> frame = CallStack.Top();
  // The index must point at a real line, so a script that runs past its last line fails this
  // check.
  base::Assert(frame != nullptr && frame->Index >= 0 && static_cast<size_t>(frame->Index) < frame->Commands.Count(),
               kUnit);
  const TKesEventScriptLine& line = frame->Commands.Line(frame->Index);
  if (BlockedByMessageWindow(line.Code)) return false;
  // Moved on before the command runs, so jumps and skips can overwrite the index, and a frame that
  // calls another resumes behind the call.
  ++frame->Index;
  RunCommand(*frame, line);
  return true;
}

void TKesgBaseScripter::RunCommand(TKesgScriptData& frame, const TKesEventScriptLine& line) {
  switch (line.Code) {
    case kEndOfList:
    case kEndEventProcessing:
      // Ends the top frame only; a frame that called it carries on below.
      EndScript();
      break;
    case kEraseEvent:
      if (frame.EventId != 0) {
        if (!Kes().gameMap) throw EKesMissingData(kes_message::kEvent);
        // The event is only switched off. Its frame stays on the stack with the next line still
        // due.
        Kes().gameMap->Events.ItemById(frame.EventId).Active = false;
      }
      break;
    case 10210: SwitchOperation(line); break;
    case 10220: VariableOperation(frame, line); break;
    case 10230: TimerOperation(line); break;
    case 10310: ChangeGold(line); break;
    case 10320: ChangeItems(line); break;
    case 10330: ChangePartyMembers(line); break;
    case 10410:
    case 10420:
    case 10430:
    case 10440:
    case 10450:
    case 10460:
    case 10470:
    case 10480:
    case 10490:
    case 10500:
    case 1008:
    case 1009: ActorCommand(line); break;
    case 10610:
    case 10620:
    case 10630:
    case 10640: ActorAppearance(line); break;
    case kComment:
      // Passes the whole comment in one command: with continuations at 5 and 6 and another code at
      // 7, the index goes from 5 to 7. The count check comes first so that no line is read past
      // the end.
      while (static_cast<size_t>(frame.Index) < frame.Commands.Count() &&
             frame.Commands.Line(frame.Index).Code == kCommentContinuation)
        ++frame.Index;
      break;
    case 1005:
    case 12330: CallScript(line); break;
    case 10110: ShowMessage(frame, line); break;
    case 10120: MessageOptions(line); break;
    case 10130: ChooseFace(line); break;
    case 10140: ShowChoices(frame, line); break;
    case 20140: ChoiceCase(frame, line); break;
    case 20710:
    case 20711:
    // The code's distance from the first case is the outcome it stands for: 20710 gives 0, 20711
    // gives 1 and 20712 gives 2.
    case 20712: OutcomeCase(frame, line, line.Code - 20710); break;
    case 20720:
    case 20721: OutcomeCase(frame, line, line.Code - 20720); break;
    case 20730:
    case 20731: OutcomeCase(frame, line, line.Code - 20730); break;
    case 10150: InputNumber(line); break;
    case 11410: Wait(line); break;
    case 11610: KeyInput(line); break;
    case 12010: ConditionalBranch(frame, line); break;
    case 22010: ElseCase(frame, line); break;
    case 12120: JumpToLabel(frame, line); break;
    case 22210: LoopEnd(frame, line); break;
    case 12220: BreakLoop(frame); break;
    case 10650:
    case 10660:
    case 10670:
    case 10680:
    case 10690:
    case 11310:
    case 11320:
    case 11330:
    case 11340:
    case 11350:
    case 11510:
    case 11520:
    case 11530:
    case 11540:
    case 11550:
    case 11710:
    case 11720:
    case 11740:
    case 11750:
    case 11810:
    case 11820:
    case 11830:
    case 11840:
    case 11930:
    case 11960: WorldCommand(line); break;
    case 11030:
    case 11040:
    case 11050:
    case 11070:
    case 11110:
    case 11120:
    case 11130:
    case 11210: ScreenCommand(line); break;
    case 11560: PlayMovie(line); break;
    case 10710: StartBattle(line); break;
    case 10730: Inn(line); break;
    case 10720:
    case 10740:
    case 11910:
    case 11950:
    case 12420:
    case 12510: SceneCommand(line); break;
    case 10810:
    case 10820:
    case 10830:
    case 10840:
    case 10850:
    case 10860:
    case 10870:
    case 10910:
    case 10920:
    case 11010:
    case 11020:
    case 11060: PlaceCommand(line); break;
    default:
      // Codes without an entry, the closing lines of structures among them, do nothing here.
      RunBattleCommand(frame, line);
      break;
  }
}

void TKesgBaseScripter::EndScript() {
  // This shared pointer keeps the frame readable until the function returns. An empty stack is
  // left alone.
  const auto top = CallStack.Top();
  if (!top) return;
  // Only the bottom frame releases its event. A called frame may carry an event id too, but its
  // end must not free an event whose script still runs below.
  if (CallStack.Count() == 1 && top->EventId != 0) {
    if (TKesgEventItem* event = FrameEvent(*top)) {
      event->UpdateFacing();
      event->ScriptRunning = false;
    }
    if (TKesgSystem* system = Kes().system) {
      system->FaceName.clear();
      system->RefreshFace();
    }
  }
  CallStack.Pop();
  WaitingForMessage = WaitingForMovement = WaitingForKey = WaitingForDecision = false;
  TimingEnabled = false;
  TimingCounter = 0;
  WaitFrames = 0;
}

// ---- TKesgRegularScripter -----------------------------------------------------------------------

void TKesgRegularScripter::EndScript() {
  if (CallStack.Count() < 2) {
    if (!CallStack.Empty()) TopFrame().Index = 0;
    return;
  }
  TKesgBaseScripter::EndScript();
}

void TKesgRegularScripter::RunFrame() {
  // A script that uses up the limit keeps its index and goes on from there in the next game frame.
  for (int n = 0; n < kCommandsPerFrame; ++n) {
    if (!IsRunning()) return;
    // If a command sets 2, the next pass in the same frame takes it to 1 and stops, the following
    // frame takes it to 0 and stops, and the frame after that runs on.
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    if (WaitingForMessage && MessageWindow().open) return;
    WaitingForMessage = false;
    if (TimingEnabled) ++TimingCounter;
    if (!ExecuteCommand()) return;
    // The command may have emptied the stack, and TopFrame must not be called then.
    if (!IsRunning()) return;
    const TKesgScriptData& top = TopFrame();
    // An event switched off by its own script gets no more lines in this frame. Scripts without a
    // map event give null here and pass.
    if (const TKesgEventItem* event = FrameEvent(top); event && !event->Active) return;
    if (SceneLeftField()) return;
    // Back at the top of a lone frame: the script came to its end, and runs again next frame.
    if (CallStack.Count() == 1 && top.Index == 0) return;
  }
}

// ---- TKesgScripter ------------------------------------------------------------------------------

bool TKesgScripter::ShowPooledMessages() {
  TKesMessagePool* pool = Kes().messagePool;
  TKesMessageWindow* window = Kes().messageWindow;
  if (!pool || !window || pool->Count() == 0) return false;
  // A window that is still in use holds the interpreter back, and the texts stay in the pool for a
  // later frame.
  if (window->Exists() && window->ClosingState() != 1) return true;
  if (TKesgSystem* system = Kes().system) system->EventMessage = false;
  window->Prepare();
  // An empty text separates messages. Empty ones at the front are skipped, and one after a line
  // ends the window. From "", "A", "B", "", "C" the window takes A and B, and C waits for the next
  // one. Four lines also fill it.
  while (pool->Count() > 0 && window->LineCount() < 4) {
    const std::string text = pool->TakeFirst();
    if (!text.empty()) window->AddLine(text);
    else if (window->LineCount() > 0) break;
  }
  if (window->LineCount() > 0) WaitingForMessage = true;
  else window->Close();
  return true;
}

void TKesgScripter::StartWork() {
  const auto clearFace = [] {
    if (TKesgSystem* system = Kes().system) {
      system->FaceName.clear();
      system->RefreshFace();
    }
  };
  if (TKesgCommonEvent* common = Kes().commonEvents) {
    // Takes the first ready common event in list order, at most one for each call. Its frame gets
    // event id 0, so no map event is released when it ends.
    for (size_t i = 0; i < common->Count(); ++i) {
      const TKesgCommonEventItem& item = common->ItemAt(i);
      if (!TKesgCommonEvent::IsAutoStartReady(item)) continue;
      CallStack.Push(0, item.Data()->Script);
      clearFace();
      break;
    }
  }
  if (TKesgMap* map = Kes().gameMap) {
    for (size_t i = 0; i < map->Events.Count(); ++i) {
      TKesgEventItem& event = map->Events.ItemAt(i);
      if (!event.StartRequested) continue;
      // Cleared before the checks, so a request from an event that is switched off or has no page
      // is dropped. Events behind the one taken keep theirs for a later call.
      event.StartRequested = false;
      if (!event.Active || !event.Page) continue;
      CallStack.Push(event.Id, event.Page->Script, event.StartedByKey);
      clearFace();
      break;
    }
  }
}

void TKesgScripter::RunFrame() {
  for (int n = 0; n < kCommandsPerFrame; ++n) {
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    // In test play F10 stops the script that runs.
    if (kes::Startup().testPlayMode && Kes().host &&
        Kes().host->ReadInput().keys[static_cast<int>(platform::HostKey::F10)]) {
      if (IsRunning()) {
        if (Kes().messageWindow) Kes().messageWindow->Close();
        if (Kes().hero) Kes().hero->EndForcedRoute();
        // Ends the top frame only. While the key stays down, later frames end the ones below it.
        EndScript();
      }
      return;
    }
    // Queued texts come before any script line, whether a script runs or not.
    if (ShowPooledMessages()) return;
    if (!IsRunning()) {
      StartWork();
      if (!IsRunning()) return;
    }
    const MessageWindowState window = MessageWindow();
    // A window that is closing lets the interpreter go on; BlockedByMessageWindow then decides for
    // each line.
    if (window.open && (!Kes().messageWindow || Kes().messageWindow->ClosingState() == 0)) return;
    // While the party gets on or off a vehicle, or the airship rises or lands, the script holds
    // its place.
    if (const TKesgParty* hero = dynamic_cast<const TKesgParty*>(Kes().hero)) {
      if (hero->Boarding || hero->Unboarding) return;
    }
    // The vehicle numbers start at 1 and the array at 0.
    if (const TKesgShip* airship = Kes().vehicles[TKesgShip::Airship - 1])
      if (airship->Rising != 0 || airship->Descending != 0) return;
    // Counted before the command, so the frame in which the key arrives is part of the time.
    if (TimingEnabled) ++TimingCounter;
    // Stops as soon as a command has handed over to another scene, so the next line waits for the
    // return to the field.
    if (!ExecuteCommand() || SceneLeftField()) return;
  }
}
