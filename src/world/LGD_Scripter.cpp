#include "world/LGD_Scripter.h"

#include "base/Assertion.h"
#include "data/DataError.h"
#include "game/KesRuntime.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

namespace {

constexpr const char* kUnit = "LGD_Scripter";

// Command codes the core carries out itself.
enum : int32_t {
  kEndOfList = 0,
  kEndEventProcessing = 12310,
  kEraseEvent = 12320,
  kComment = 12410,
  kCommentContinuation = 22410,
};

bool SceneLeftField() { return Kes().system && Kes().system->SceneId != 0; }

// Some character still walks a route a script forced on it and has not come round once.
bool ForcedRouteUnfinished() {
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

TKesgScriptData& TKesgScriptDataList::ById(int32_t id) const {
  for (const auto& frame : frames_)
    if (frame->Id == id) return *frame;
  throw EKesMissingData(kes_message::kEvent);
}

TKesgScriptData& TKesgScriptDataList::Push(int32_t eventId, const TKesEventScriptList& commands, bool startedByKey) {
  auto& frame = frames_.emplace_back(std::make_shared<TKesgScriptData>(static_cast<int32_t>(frames_.size()) + 1));
  frame->Commands.Assign(commands);
  frame->EventId = eventId;
  frame->StartedByKey = startedByKey;
  return *frame;
}

// ---- TKesgBaseScripter --------------------------------------------------------------------------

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
}

void TKesgBaseScripter::Start(int32_t eventId, const TKesEventScriptList& commands) {
  Reset();
  CallStack.Push(eventId, commands);
}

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
  // The message window plugs in here. Until it exists it never counts as open, so no line waits
  // on it.
  return {};
}

bool TKesgBaseScripter::PendingResultsAllow() {
  // In this order: the end-on-escape check of a battle, the inn's decision, the movement wait,
  // the key wait and the decision-key wait. The battle, inn and key results join with the commands
  // that leave them pending.
  if (WaitingForMovement) {
    if (ForcedRouteUnfinished()) return false;
    WaitingForMovement = false;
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
      return window.open;
    default:
      return false;
  }
}

bool TKesgBaseScripter::ExecuteCommand() {
  if (!PendingResultsAllow()) return false;
  // Held for the whole command: a command that resets the interpreter (a page change of its own
  // event) must not pull the line out from under itself.
  const std::shared_ptr<TKesgScriptData> frame = CallStack.Top();
  base::Assert(frame != nullptr && frame->Index >= 0 && static_cast<size_t>(frame->Index) < frame->Commands.Count(),
               kUnit);
  const TKesEventScriptLine& line = frame->Commands.Line(frame->Index);
  if (BlockedByMessageWindow(line.Code)) return false;
  ++frame->Index;
  RunCommand(*frame, line);
  return true;
}

void TKesgBaseScripter::RunCommand(TKesgScriptData& frame, const TKesEventScriptLine& line) {
  switch (line.Code) {
    case kEndOfList:
    case kEndEventProcessing:
      EndScript();
      break;
    case kEraseEvent:
      if (frame.EventId != 0) {
        if (!Kes().gameMap) throw EKesMissingData(kes_message::kEvent);
        Kes().gameMap->Events.ItemById(frame.EventId).Active = false;
      }
      break;
    case 10210: SwitchOperation(line); break;
    case 10220: VariableOperation(frame, line); break;
    case 10230: TimerOperation(line); break;
    case kComment:
      while (static_cast<size_t>(frame.Index) < frame.Commands.Count() &&
             frame.Commands.Line(frame.Index).Code == kCommentContinuation)
        ++frame.Index;
      break;
    default:
      // Codes without an entry, the closing lines of structures among them, do nothing.
      break;
  }
}

void TKesgBaseScripter::EndScript() {
  const auto top = CallStack.Top();
  if (!top) return;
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
  for (int n = 0; n < kCommandsPerFrame; ++n) {
    if (!IsRunning()) return;
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    if (WaitingForMessage && MessageWindow().open) return;
    WaitingForMessage = false;
    if (TimingEnabled) ++TimingCounter;
    if (!ExecuteCommand()) return;
    if (!IsRunning()) return;
    const TKesgScriptData& top = TopFrame();
    if (const TKesgEventItem* event = FrameEvent(top); event && !event->Active) return;
    if (SceneLeftField()) return;
    // Back at the top of a lone frame: the script came to its end, and runs again next frame.
    if (CallStack.Count() == 1 && top.Index == 0) return;
  }
}
