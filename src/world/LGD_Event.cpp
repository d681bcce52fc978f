/*
 * Gives the current map's events their behaviour: which page is active, when its script is asked
 * for, and how the event walks. Setting up, refreshing and rebinding choose a page by its
 * conditions, and the rest of the code acts on that choice. A start only raises flags on the
 * event; just a parallel page runs its script here, in the event's own interpreter, ahead of the
 * base character update. The page and event pointers refer to map file data, so they have to be
 * set again whenever that data is reloaded.
 */
#include "world/LGD_Event.h"

#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Timer.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

void TKesgEventItem::Describe(int id, TCatalogVarData& d, bool reading) {
  switch (id) {
    case 101: d.Boolean("startRequested", StartRequested, false); break;
    case 102: d.Integer("routeIndex", RouteIndex, 0); break;
    case 103: d.Boolean("startedByKey", StartedByKey, false); break;
    case 108: d.Object("interpreter", Interpreter); break;
    default: TKesgCharacter::Describe(id, d, reading);
  }
}

void TKesgEventItem::SetUp(const TKesEventItem& data) {
  EventData = &data;
  if (Kes().map) MapId = Kes().map->Id;
  X = data.X, Y = data.Y;
  SelectPage();
}

bool TKesgEventItem::ConditionsHold(const TKesEventCondition& condition) {
  const TKesgSystem* system = Kes().system;
  // Without a system object switches read as off and, below, variables as 0, so a variable
  // condition can still hold.
  const auto on = [&](int32_t id) { return system && system->GetSwitch(id) != 0; };
  const uint8_t flags = condition.Flags;
  if ((flags & TKesEventCondition::SwitchA) && !on(condition.SwitchAId)) return false;
  if ((flags & TKesEventCondition::SwitchB) && !on(condition.SwitchBId)) return false;
  if (flags & TKesEventCondition::Variable) {
    const int32_t value = system ? system->GetVariable(condition.VariableId) : 0;
    if (!condition.CompareVariable(value)) return false;
  }
  // The page waits until the timer shows at most its seconds, whether or not the timer runs.
  const auto seconds = [](int which) { return Kes().timers ? Kes().timers->TimerSeconds(which) : 0; };
  // With a limit of 30 the page fails while the timer shows 31 and holds from 30 down.
  if ((flags & TKesEventCondition::Timer1) && seconds(0) > condition.Timer1Seconds) return false;
  if ((flags & TKesEventCondition::Timer2) && seconds(1) > condition.Timer2Seconds) return false;
  const TKesgPartyInfo* party = Kes().partyInfo;
  if ((flags & TKesEventCondition::Item) && !(party && party->HasItem(condition.ItemId))) return false;
  if ((flags & TKesEventCondition::Actor) && !(party && party->HasMember(condition.ActorId))) return false;
  return true;
}

void TKesgEventItem::SelectPage() {
  const TKesEventPageItem* chosen = nullptr;
  if (EventData) {
    const TKesEventPage& pages = EventData->Pages;
    // Counting down and stopping at the first match makes the highest page win: if pages 1 and 3
    // hold, 3 is chosen and 1 is not even tested.
    for (auto id = static_cast<int32_t>(pages.Count()); id >= 1 && !chosen; --id) {
      const TKesEventPageItem& page = pages.ById(id);
      if (ConditionsHold(page.Condition)) chosen = &page;
    }
  }
  if (!chosen) {
    StartRequested = false;
    ScriptRunning = false;
    // With Page null, a later return of the same page counts as a new adoption and sets the look,
    // route index and interpreter afresh.
    Page = nullptr;
    Through = true;
    return;
  }
  // Refreshing runs over the whole event list, so an unchanged page must leave here; otherwise the
  // wait, a turned facing and a half-run parallel script would be reset.
  if (chosen == Page) return;

  const TKesEventPageItem* previous = Page;
  const TKesEventPageItem& page = *chosen;
  Page = chosen;
  StartRequested = false;
  ScriptRunning = false;
  SpriteName = page.CharacterName;
  SpriteIndex = page.CharacterIndex;
  // A page with the look of the last one leaves the event facing wherever it turned.
  const uint8_t direction = page.Direction & 3;
  if (!Moving() && (!previous || previous->Direction != page.Direction || previous->Frame != page.Frame))
    Direction = Facing = direction;
  if (page.AnimationType == FixedGraphic || page.AnimationType == Spin) AnimFrame = page.Frame;
  Transparency = page.Transparent ? 3 : 0;
  MoveFrequency = page.MoveFrequency;
  Layer = page.Layer;
  ForbidOverlap = page.ForbidOverlap != 0;
  AnimationType = page.AnimationType;
  MoveSpeed = page.MoveSpeed;
  DirectionFix = AnimationType == FixedStepWhenMoving || AnimationType == FixedStepAlways ||
                 AnimationType == FixedGraphic;
  if (DirectionFix) Facing = direction;
  const int32_t wait = FrequencyWait(MoveFrequency);
  switch (page.MoveType) {
    // Multiplying before dividing keeps the fraction: a wait of 33 and a draw of 1 give 4 * 33 / 5
    // = 26, not 4 * 6 = 24.
    case 1: MoveWait = (kes::Random(4) + 3) * wait / 5; break;
    case 6: MoveWait = wait / 2; break;
    default: MoveWait = wait;
  }
  // A new page with the same route codes carries on at the current route step instead of starting
  // the route over.
  if (!previous || !previous->MoveRoute.SameCodes(page.MoveRoute)) RouteIndex = 0;
  // Undoes the Through that a pageless spell forced on, going back to what the route commands last
  // set.
  Through = RouteThrough;
  Interpreter.Reset();
}

int32_t TKesgEventItem::PageId() const { return Page ? Page->Id : 0; }

int TKesgEventItem::Trigger() const { return Page ? Page->Trigger : kNoTrigger; }

void TKesgEventItem::Start() {
  // A script of one line holds nothing but its end line, and a request still pending must not be
  // raised twice.
  if (!Active || StartRequested || !Page || Page->Script.Count() <= 1) return;
  StartRequested = true;
  ScriptRunning = true;
  if (Page->Trigger <= 2 && !DirectionFix && AnimationType != Spin && Kes().hero) {
    // Only the visible facing turns to the hero. Direction is put back so that the event's own
    // walk keeps its heading after the script.
    const uint8_t kept = Direction;
    FaceHero();
    Facing = Direction;
    Direction = kept;
  }
}

namespace {

bool InterpreterIdle() { return !Kes().interpreterRunning || !Kes().interpreterRunning(); }

}  // namespace

void TKesgEventItem::DecideMove() {
  // The forced route comes before the page check, so an event without a page still follows it.
  RunMoveRoute(ForcedRoute, ForcedRouteIndex, true);
  if (!Page) return;
  if (Page->Trigger == 3) {
    Start();
    StartedByKey = false;
  }
  // The forced route may have begun a step just now; touch and walking are for a standing event.
  if (Moving()) return;
  TouchFromBelowOrAbove();
  if (ScriptRunning || ForcedRouteActive || Page->MoveType == 0 || IdleTime < MoveWait) return;
  // While the main interpreter is busy, the page's own walk stops unless the system lets events
  // move meanwhile.
  if (!InterpreterIdle() && !(Kes().system && Kes().system->MoveDuringEvents)) return;
  Wander();
}

void TKesgEventItem::Wander() {
  const uint8_t before = Direction;
  const int32_t wait = FrequencyWait(MoveFrequency);
  switch (Page->MoveType) {
    case 1: {
      const int r = kes::Random(10);
      // A draw of 0 or 1 turns left, 2 or 3 right, 4 around; 5 to 7 step straight on, and 8 or
      // more pause.
      if (r <= 1) TurnLeft();
      else if (r <= 3) TurnRight();
      else if (r == 4) TurnAround();
      else if (r >= 8) {
        // A pause of a random part of the wait instead of a step.
        IdleTime = kes::Random(MoveWait);
        return;
      }
      Move(Direction);
      break;
    }
    case 2:
    case 3: {
      const bool vertical = Page->MoveType == 2;
      if (vertical && Direction != Up && Direction != Down) Direction = Down;
      if (!vertical && Direction != Right && Direction != Left) Direction = Right;
      Move(Direction);
      // Someone standing in the way is given a while to leave before the pacer turns back.
      if (!Moving() && IdleTime >= wait + 20) {
        TurnAround();
        Move(Direction);
      }
      break;
    }
    case 4:
    case 5: {
      // Until the party stands on the map there is nobody to seek or flee: the event waits.
      if (!Kes().hero) return;
      // The second draw is made only when the first did not choose a random heading; a 1 there
      // steps on without turning to or from the hero.
      if (!IsOnScreen() || kes::Random(10) == 0) FaceRandom();
      else if (kes::Random(10) != 1) {
        if (Page->MoveType == 4) FaceHero();
        else FaceAwayFromHero();
      }
      Move(Direction);
      break;
    }
    // Returns at once because the code below would put back the old heading and set a new wait,
    // which a route decides for itself.
    case 6: RunMoveRoute(Page->MoveRoute, RouteIndex, false); return;
    default: return;
  }
  if (!Moving()) {
    // A walker that stays blocked long enough gives up its old heading; otherwise it keeps it.
    if (StartRequested || IdleTime >= wait + 60) {
      IdleTime = 0;
    } else {
      Direction = before;
      if (!DirectionFix) Facing = before;
    }
    return;
  }
  MoveWait = Page->MoveType == 1 ? (kes::Random(4) + 3) * wait / 5 : wait;
}

void TKesgEventItem::Update() {
  // Another character's step brings this one up to date; its script must not run a second frame.
  if (!Active || Updated) return;
  if (Page && Page->Trigger == 4) {
    // A finished parallel script starts over on the next update, with this event's id passed
    // along.
    if (!Interpreter.IsRunning()) Interpreter.Start(Id, Page->Script);
    Interpreter.RunFrame();
  }
  TKesgCharacter::Update();
}

void TKesgEventItem::UpdateFacing() {
  // A pageless event is not drawn, and adopting a page sets its facing anew; until then it turns
  // like any character.
  if (Page && Page->AnimationType == Spin) return;
  TKesgCharacter::UpdateFacing();
}

void TKesgEventItem::Draw(TCobaltBoard& board, int shakeX, int shakeY) {
  // A pageless event has nothing to show.
  if (Page) TKesgCharacter::Draw(board, shakeX, shakeY);
}

void TKesgEventItem::Move(int direction) {
  TKesgCharacter::Move(direction);
  // Still standing after the base move means the step was refused, perhaps by the hero.
  if (!Moving()) BumpHero();
}

bool TKesgEventItem::TouchFromBelowOrAbove() {
  const TKesgCharacter* hero = Kes().hero;
  // This covers the hero on the event's own cell, possible across layers; BumpHero handles the
  // same layer, where the hero is on the next cell.
  if (!InterpreterIdle() || !hero || !Page || hero->X != X || hero->Y != Y || Layer == SameAsHero ||
      Page->Trigger != 2 || hero->ForcedRouteActive)
    return false;
  IdleTime = 0;
  Start();
  StartedByKey = false;
  return true;
}

bool TKesgEventItem::BumpHero() {
  const TKesgCharacter* hero = Kes().hero;
  // Direction indexes the step tables below, so values above 7 must be turned away first.
  if (!InterpreterIdle() || !hero || !Page || Layer != SameAsHero || Page->Trigger != 2 || Direction > 7) return false;
  const TKesgMap& map = Map();
  // Wrapping lets a bump work across a looping edge: on a map 20 wide, an event at x 19 facing
  // right meets a hero at x 0.
  if (map.WrapX(X + kDx[Direction]) != hero->X || map.WrapY(Y + kDy[Direction]) != hero->Y) return false;
  IdleTime = 0;
  Start();
  StartedByKey = false;
  return true;
}


TKesgEventItem& TKesgEvent::ItemById(int32_t id) const {
  if (TKesgEventItem* item = FindById(id)) return *item;
  throw EKesMissingData(kes_message::kEvent);
}

TKesgEventItem* TKesgEvent::FindById(int32_t id) const {
  for (const auto& item : items_)
    if (item->Id == id) return static_cast<TKesgEventItem*>(item.get());
  return nullptr;
}

TKesgEventItem& TKesgEvent::Append(int32_t id) {
  return static_cast<TKesgEventItem&>(*items_.emplace_back(std::make_unique<TKesgEventItem>(id)));
}

void TKesgEvent::RefreshAll() {
  for (const auto& item : items_) static_cast<TKesgEventItem&>(*item).SelectPage();
}

void TKesgEventItem::Rebind(const TKesEventItem& data) {
  EventData = &data;
  // The loop stops as soon as Page is set, so a pointer left from before would keep it from
  // choosing.
  Page = nullptr;
  const TKesEventPage& pages = data.Pages;
  for (auto id = static_cast<int32_t>(pages.Count()); id >= 1 && !Page; --id) {
    const TKesEventPageItem& page = pages.ById(id);
    if (ConditionsHold(page.Condition)) Page = &page;
  }
}

void TKesgEvent::Rebind(const TKesEvent& fileEvents) {
  // Dropping events unknown to the file comes first, because the next line dereferences what Find
  // returns.
  std::erase_if(items_, [&](const auto& item) { return fileEvents.Find(item->Id) == nullptr; });
  for (auto& item : items_) static_cast<TKesgEventItem&>(*item).Rebind(*fileEvents.Find(item->Id));
}
