// The battle scene's gauges and the commands the party gives: the party command window, the
// choice of a ready actor, the actor's command, its target, skill or item.
#include "battle/LS_Battle.h"

#include <algorithm>

#include "battle/BattleDisplay.h"
#include "battle/KesBattleWindows.h"
#include "battle/LGD_BattleScripter.h"
#include "battle/LS_BattleShared.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "party/KesItemWindow.h"
#include "party/KesSkillWindow.h"

namespace {

using namespace kes_battle;

// A full slide is 9 frames of 8 pixels, so the windows end 72 pixels left of their home position.
constexpr int kSlideFrames = 9;
constexpr int kSlideStep = 8;

}  // namespace

// A slide takes the whole update: until slide_ is back at 0 no gauge moves and no key is read.
// Otherwise the gauges run before the input step, so a member whose gauge fills in this frame can
// already be picked in it. Escaping has no case, so no command is taken while the party runs away.
void TKesBattleScene::UpdateWindows() {
  if (slide_ != 0) {
    SlideWindows(slide_ > 0);
    return;
  }
  if (status_) status_->Update();
  UpdateGauges();
  switch (inputState_) {
    case PartyCommand: UpdatePartyCommand(); break;
    case ChooseActor: ChooseNextActor(); break;
    case ActorCommand: UpdateActorCommand(); break;
    default: break;
  }
}

// The step is the full gauge divided by the unit's share of the summed agility. With a sum of 400,
// agility 99 gives 400 * 100 / 100 = 400, about 400 frames to fill; agility 49 gives 800, half the
// speed. A larger sum therefore slows everybody.
int32_t TKesBattleScene::GaugeStep(int32_t agility, int64_t sum) const {
  // The 64-bit product keeps sum * 100 from overflowing, the + 1 allows an agility of 0, and the
  // lower bound of 1 keeps the division below from dividing by zero when the sum is 0.
  const int64_t share = std::max<int64_t>(1, sum * 100 / (static_cast<int64_t>(agility) + 1));
  return static_cast<int32_t>(TKesgUnitItem::kFullGauge / share);
}

// Members and enemies fill at a rate set by one common agility sum. A full member enters
// readyQueue_ and waits for a command, while a full enemy chooses its action here and goes
// straight into actionQueue_.
void TKesBattleScene::UpdateGauges() {
  if (phase_ != Running || !status_ || !status_->Exists() || EventRuns()) return;
  // Stays true for a party without members too, so the gauges also stand still then.
  bool allDown = true;
  for (int i = 0; i < MemberCount(); ++i)
    if (const TKesgPlayerItem* m = Member(i)) allDown = allDown && m->IsIncapacitated();
  if (allDown) return;
  if (inputState_ == ChooseActor && Layout() != 0 && Pressed(btnCancel)) {
    // Back to the party command window.
    Play(TKesSystem::CancelSound);
    statusCursor_ = -1;
    inputState_ = PartyCommand;
    // Negative slides the windows back home. readyQueue_ is left as it is, so members who were
    // ready still are when the fight resumes.
    slide_ = -kSlideFrames;
    if (partyCommand_) partyCommand_->SetCursorActive(true);
    return;
  }
  // The party command window waits: nobody's gauge moves.
  if (inputState_ == PartyCommand) return;
  int64_t sum = 0;
  for (int i = 0; i < MemberCount(); ++i)
    if (const TKesgPlayerItem* m = Member(i); m && m->Present) sum += m->BattleAgility();
  for (int i = 0; i < EnemyCount(); ++i)
    if (Enemy(i)->Present) sum += Enemy(i)->BattleAgility();
  const bool waitMode = System().BattleWaitOption;
  // With the wait option the gauges grow only while no command window is open; without it they
  // also grow during an actor's command and while escaping.
  const bool grows = !waitMode || inputState_ == ChooseActor;
  const bool animation = AnimationPlays();
  const bool partyAnimation = Kes().player && Kes().player->PartyAnimation().Playing();

  for (int p = 0; p < MemberCount(); ++p) {
    TKesgPlayerItem* m = Member(p);
    // A queued member's gauge stays at the 0 that CommandGiven set until its action state changes.
    if (!m || !m->CanAct() || m->ActionState == TKesgUnitItem::Queued) continue;
    if (!grows || animation) continue;
    m->AtbGauge += GaugeStep(m->BattleAgility(), sum);
    if (m->AtbGauge > TKesgUnitItem::kFullGauge) {
      // Clamping to exactly full means the next step goes over again, so a member who could not
      // enter the ready queue this time tries again on a later frame.
      m->AtbGauge = TKesgUnitItem::kFullGauge;
      if (!partyAnimation && std::find(readyQueue_.begin(), readyQueue_.end(), p) == readyQueue_.end()) {
        // Only the first four slots are filled. The fifth stays -1, which RemoveFromReadyQueue
        // relies on when it shifts the entries.
        const auto free = std::find(readyQueue_.begin(), readyQueue_.begin() + 4, -1);
        if (free != readyQueue_.begin() + 4) *free = p;
      }
    }
  }
  if (!animation) {
    bool handled = false;
    for (int i = 0; i < EnemyCount(); ++i) {
      TKesgMonsterItem& e = *Enemy(i);
      if (!e.IsAlive()) continue;
      // Enemy gauges are not clamped. At most one enemy acts per frame, and another one over the
      // mark keeps its gauge and gets its turn on a later frame. The test does not look at grows,
      // so an enemy already past full still acts while the wait option holds the gauges.
      if (e.AtbGauge > TKesgUnitItem::kFullGauge && gaugesRun_) {
        if (handled) continue;
        handled = true;
        e.AtbGauge = 0;
        e.ActionState = TKesgUnitItem::Queued;
        e.ChooseAutoAction();
        actionQueue_.push_back(&e);
        // The same turn bookkeeping that CommandGiven does for a member: the party's count and the
        // unit's own both go up.
        if (Party()) Party()->CountTurn();
        ++e.TurnCount;
        scripter_->ClearPageDone();
      } else if (grows && e.ActionState != TKesgUnitItem::Queued) {
        e.AtbGauge += GaugeStep(e.BattleAgility(), sum);
      }
    }
  }
  // Drops members who can no longer act. Removal pulls the later entries forward, so the same slot
  // is looked at again: with 2, 0, 3 and member 2 down, the queue becomes 0, 3 and slot 0 is
  // checked once more.
  for (int k = 0; k < 4; ++k) {
    const TKesgPlayerItem* m = Member(readyQueue_[k]);
    if (readyQueue_[k] >= 0 && (!m || !m->CanAct())) {
      RemoveFromReadyQueue(readyQueue_[k]);
      --k;
    }
  }
}

// Keeps the order of waiting and leaves no gap, so the first -1 marks the end of the queue. A
// position that is not queued changes nothing.
void TKesBattleScene::RemoveFromReadyQueue(int position) {
  const auto at = std::find(readyQueue_.begin(), readyQueue_.begin() + 4, position);
  if (at == readyQueue_.begin() + 4) return;
  std::copy(at + 1, readyQueue_.end(), at);
  readyQueue_[3] = -1;
  readyQueue_[4] = -1;
}

// The whole party can flee only before any turn has been counted, by a member or an enemy, and
// only with a first strike or in formation 1 or 3.
bool TKesBattleScene::PartyEscapePossible() const {
  const kes::TKesBattleRequest& request = Kes().battle;
  const bool turnZero = !Party() || Party()->TurnCount == 0;
  return request.escapeAllowed && turnZero && (request.firstStrike || request.formation == 1 || request.formation == 3);
}

// A single actor's escape does not depend on the turn count, unlike the party's.
bool TKesBattleScene::EscapeCommandPossible() const {
  return Kes().battle.escapeAllowed && Kes().battle.formation != 4;
}

void TKesBattleScene::SlideWindows(bool opening) {
  // slide_ counts the frames left: positive while sliding in, negative while sliding back.
  const int done = kSlideFrames - std::abs(slide_) + 1;
  // Opening goes from 8 pixels at slide_ 9 to 72 at slide_ 1; closing goes from 64 at slide_ -9 to
  // 0 at slide_ -1. The position is worked out from the home rectangle every time, so no error
  // adds up.
  const int shift = kSlideStep * (opening ? done : kSlideFrames - done);
  for (TKesWindow* window : std::initializer_list<TKesWindow*>{partyCommand_.get(), status_.get(), actorCommand_.get()}) {
    if (!window || !window->Exists()) continue;
    const TKesBattleWindowKind kind = window == partyCommand_.get() ? TKesBattleWindowKind::PartyCommand
                                      : window == status_.get()      ? TKesBattleWindowKind::Status
                                                                     : TKesBattleWindowKind::ActorCommand;
    const TRect home = BattleWindowRect(kind, Layout(), SmallWindows());
    window->MoveTo(home.left - shift, home.top);
  }
  // Moves toward 0 from either side; at 0 UpdateWindows goes back to gauges and input.
  slide_ += slide_ > 0 ? -1 : 1;
}

void TKesBattleScene::UpdatePartyCommand() {
  // Layout 0 does not use the party command window and goes straight on to the actors.
  if (Layout() == 0) {
    inputState_ = ChooseActor;
    return;
  }
  if (!partyCommand_) return;
  partyCommand_->Update();
  if (!Pressed(btnDecision)) return;
  switch (partyCommand_->Index()) {
    case 0:
    case 1:
      Play(TKesSystem::DecisionSound);
      autoMode_ = partyCommand_->Index() == 1;
      // Assigned for every member on both choices, so returning here and picking the first entry
      // turns automatic fighting off again, except for members whose own AutoBattle is set.
      for (int i = 0; i < MemberCount(); ++i)
        if (TKesgPlayerItem* m = Member(i)) m->AutoThisBattle = autoMode_ || m->AutoBattle;
      slide_ = kSlideFrames;
      inputState_ = ChooseActor;
      partyCommand_->SetCursorActive(false);
      break;
    default:
      if (!PartyEscapePossible()) {
        Play(TKesSystem::BuzzerSound);
        break;
      }
      Play(TKesSystem::EscapeSound);
      inputState_ = Escaping;
      for (int i = 0; i < MemberCount(); ++i)
        if (TKesgPlayerItem* m = Member(i); m && m->CanAct()) display_->SetPose(*m, TKesBattleDisplay::kEscape);
      break;
  }
}

// Layout 0 serves the ready members strictly in queue order. The other layouts first open any
// member who acts automatically, so that one does not wait for the player, and then let the player
// pick among the ready ones in the status window.
void TKesBattleScene::ChooseNextActor() {
  if (Layout() == 0) {
    if (actorCommand_ && actorCommand_->Exists() && activeActor_) {
      inputState_ = ActorCommand;
      return;
    }
    if (readyQueue_[0] >= 0) OpenActorCommand(readyQueue_[0]);
    return;
  }
  for (int k = 0; k < 4 && readyQueue_[k] >= 0; ++k) {
    const TKesgPlayerItem* m = Member(readyQueue_[k]);
    if (m && m->IsAlive() && ActsAutomatically(*m)) {
      OpenActorCommand(readyQueue_[k]);
      return;
    }
  }
  // A member can be picked only with a full gauge and a place in the queue; a full gauge alone is
  // not enough, since the queue may have had no room.
  const auto ready = [&](int p) {
    const TKesgPlayerItem* m = Member(p);
    return m && m->AtbGauge >= TKesgUnitItem::kFullGauge &&
           std::find(readyQueue_.begin(), readyQueue_.begin() + 4, p) != readyQueue_.begin() + 4;
  };
  if (readyQueue_[0] < 0) {
    statusCursor_ = -1;
    return;
  }
  const int before = statusCursor_;
  // The cursor stays where the player put it while that member is ready, and otherwise goes to the
  // one who has waited longest.
  if (!ready(statusCursor_)) statusCursor_ = readyQueue_[0];
  const int n = MemberCount();
  if (Pressed(btnRight) || Pressed(btnLeft)) {
    // Going left is a step of n - 1, which keeps the remainder from being negative. With four
    // members and the cursor on 1, the steps reach 0, 3 and 2 in turn, and the first ready one is
    // taken.
    const int step = Pressed(btnRight) ? 1 : n - 1;
    for (int k = 1; k < n; ++k) {
      const int p = (statusCursor_ + step * k) % n;
      if (ready(p)) {
        statusCursor_ = p;
        break;
      }
    }
  }
  // The selection pulses at once when the cursor moves and then every 30 frames.
  if (statusCursor_ != before || ++pulse_ >= 30) {
    pulse_ = 0;
    if (status_) {
      status_->SetIndex(statusCursor_);
      status_->PulseSelected();
    }
  }
  if (Pressed(btnDecision) && ready(statusCursor_)) {
    Play(TKesSystem::DecisionSound);
    OpenActorCommand(statusCursor_);
  }
}

// The member keeps its place in readyQueue_ while the window is open; only CommandGiven takes it
// out. Cancelling therefore costs no turn.
void TKesBattleScene::OpenActorCommand(int position) {
  TKesgPlayerItem* actor = Member(position);
  if (!actor) return;
  activeActor_ = actor;
  activeActorIndex_ = position;
  choosing_ = Choice::Command;
  if (actorCommand_) {
    actorCommand_->OpenCommands(Layout(), SmallWindows(), *actor, EscapeCommandPossible());
    actorCommand_->SetCursorVisible(true);
    actorCommand_->SetCursorActive(true);
  }
  inputState_ = ActorCommand;
}

// Closes everything the command input may have opened and forgets the actor. It leaves inputState_
// alone, so the caller sets the next state, and a caller that still needs the actor must copy the
// pointer first.
void TKesBattleScene::CloseActorCommand() {
  if (actorCommand_) actorCommand_->Dispose();
  if (enemyTarget_) enemyTarget_->Dispose();
  if (conditionLine_) conditionLine_->Dispose();
  if (skills_) skills_->Dispose();
  if (items_) items_->Dispose();
  choosing_ = Choice::Command;
  activeActor_ = nullptr;
  activeActorIndex_ = -1;
}

bool TKesBattleScene::RowCommandAllowed(const TKesgPlayerItem& actor) const {
  // The row nearest the enemies is the one whose row value equals the facing value.
  int nearest = 0;
  for (int i = 0; i < MemberCount(); ++i)
    if (const TKesgPlayerItem* m = Member(i); m && m->Row == m->Facing) ++nearest;
  // The nearest row may not be emptied: its only member cannot leave it, while a member of the
  // other row can always change.
  return !(nearest < 2 && actor.Row == actor.Facing);
}

void TKesBattleScene::UpdateActorCommand() {
  TKesgPlayerItem* actor = activeActor_;
  // The fight goes on while commands are chosen, so the actor may have been put out of action
  // since the last frame. The check stands before the choices below because they use activeActor_
  // without testing it.
  if (!actor || !actor->CanAct()) {
    CloseActorCommand();
    inputState_ = ChooseActor;
    return;
  }
  switch (choosing_) {
    case Choice::Enemy: UpdateEnemyChoice(); return;
    case Choice::Ally: UpdateAllyChoice(); return;
    case Choice::Skill: UpdateSkillChoice(); return;
    case Choice::Item: UpdateItemChoice(); return;
    case Choice::Command: break;
  }
  // Takes the same path as a command given by hand; CommandGiven sees the Automatic kind and has
  // the actor choose.
  if (ActsAutomatically(*actor)) {
    actor->Action.Reset();
    actor->Action.Kind = Act::Automatic;
    chosenCommand_ = 0;
    CommandGiven();
    return;
  }
  if (actorCommand_) actorCommand_->Update();
  if (Pressed(btnDecision)) {
    DecideCommand();
  } else if (Pressed(btnCancel) && Layout() != 0) {
    Play(TKesSystem::CancelSound);
    CloseActorCommand();
    inputState_ = ChooseActor;
  }
}

// Fills the actor's Action from the chosen entry. Defending, escaping and changing rows are
// complete at once and go to CommandGiven; attacks, skills and items only set choosing_, and a
// later frame completes them. Each accepted choice resets the action first, so nothing remains
// from an earlier choice that was cancelled.
void TKesBattleScene::DecideCommand() {
  TKesgPlayerItem& actor = *activeActor_;
  Act& a = actor.Action;
  if (!actorCommand_) return;
  // The row entry is dealt with before CurrentCommand is looked up, and is recorded as command 0.
  if (actorCommand_->OnRowCommand()) {
    if (!RowCommandAllowed(actor)) {
      Play(TKesSystem::BuzzerSound);
      return;
    }
    Play(TKesSystem::DecisionSound);
    a.Reset();
    a.Kind = Act::Basic;
    a.BasicType = Act::ChangeRow;
    chosenCommand_ = 0;
    CommandGiven();
    return;
  }
  chosenCommand_ = actorCommand_->CurrentCommand();
  const TKesBattleCMDItem* command = Command(chosenCommand_);
  if (!command) {
    Play(TKesSystem::BuzzerSound);
    return;
  }
  switch (command->Type) {
    case TKesBattleCMDItem::Attack:
      Play(TKesSystem::DecisionSound);
      a.Reset();
      a.Kind = Act::Basic;
      a.BasicType = Act::Attack;
      choosing_ = Choice::Enemy;
      if (enemyTarget_) {
        enemyTarget_->OpenTargets(Layout(), SmallWindows());
        enemyTarget_->SetCursorVisible(true);
        enemyTarget_->SetCursorActive(true);
      }
      // Cancelling the target comes back to the command window, not to a list left over from an
      // earlier choice.
      returnTo_ = Choice::Command;
      break;
    case TKesBattleCMDItem::Defend:
      Play(TKesSystem::DecisionSound);
      a.Reset();
      a.Kind = Act::Basic;
      a.BasicType = Act::Defend;
      CommandGiven();
      break;
    case TKesBattleCMDItem::Item:
      Play(TKesSystem::DecisionSound);
      a.Reset();
      a.Kind = Act::Item;
      choosing_ = Choice::Item;
      if (items_) {
        items_->OpenItems(actor.Id);
        items_->SetCursorVisible(true);
        items_->SetCursorActive(true);
      }
      break;
    case TKesBattleCMDItem::Escape:
      if (!EscapeCommandPossible()) {
        Play(TKesSystem::BuzzerSound);
        break;
      }
      Play(TKesSystem::DecisionSound);
      a.Reset();
      a.Kind = Act::Basic;
      a.BasicType = Act::Escape;
      display_->SetPose(actor, TKesBattleDisplay::kEscape);
      CommandGiven();
      break;
    // Every other command type opens a skill list, with the command's id passed along.
    default:
      Play(TKesSystem::DecisionSound);
      a.Reset();
      a.Kind = Act::Skill;
      a.BasicType = 7;
      choosing_ = Choice::Skill;
      if (skills_) {
        skills_->OpenSkills(actor.Id, chosenCommand_);
        skills_->SetCursorVisible(true);
        skills_->SetCursorActive(true);
      }
      break;
  }
}

void TKesBattleScene::UpdateEnemyChoice() {
  if (!enemyTarget_) return;
  enemyTarget_->Update();
  const int enemy = enemyTarget_->CurrentEnemy();
  if (conditionLine_) conditionLine_->ShowFor(Enemy(enemy), SmallWindows());
  // With no enemy under the cursor the decision key does nothing.
  if (Pressed(btnDecision) && enemy >= 0) {
    Play(TKesSystem::DecisionSound);
    activeActor_->Action.TargetKind = Act::OneEnemy;
    activeActor_->Action.TargetIndex = enemy;
    CommandGiven();
  } else if (Pressed(btnCancel)) {
    Play(TKesSystem::CancelSound);
    // Only the target windows close; a skill or item list opened before stays, and returnTo_ leads
    // back to it.
    enemyTarget_->Dispose();
    if (conditionLine_) conditionLine_->Dispose();
    choosing_ = returnTo_;
  }
}

void TKesBattleScene::UpdateAllyChoice() {
  // At least 1, so the remainders below never divide by zero. Going back adds n - 1: with three
  // members, up from 0 gives 2.
  const int n = std::max(1, MemberCount());
  const int before = allyCursor_;
  if (Pressed(btnDown) || Pressed(btnRight)) allyCursor_ = (allyCursor_ + 1) % n;
  if (Pressed(btnUp) || Pressed(btnLeft)) allyCursor_ = (allyCursor_ + n - 1) % n;
  if (allyCursor_ != before) Play(TKesSystem::CursorSound);
  if (Pressed(btnDecision)) {
    Play(TKesSystem::DecisionSound);
    activeActor_->Action.TargetKind = Act::OneMember;
    // The member's condition is not tested, so a fallen ally can be chosen as well.
    activeActor_->Action.TargetIndex = allyCursor_;
    CommandGiven();
  } else if (Pressed(btnCancel)) {
    Play(TKesSystem::CancelSound);
    choosing_ = returnTo_;
  }
}

void TKesBattleScene::UpdateSkillChoice() {
  if (!skills_) return;
  skills_->Update();
  if (Pressed(btnCancel)) {
    Play(TKesSystem::CancelSound);
    skills_->Dispose();
    choosing_ = Choice::Command;
    return;
  }
  if (!Pressed(btnDecision)) return;
  const int32_t id = skills_->CurrentSkill();
  const TKesSkillItem* skill = Kes().database ? Kes().database->Skills.Find(id) : nullptr;
  if (!skill || !activeActor_->CanUseSkill(id)) {
    Play(TKesSystem::BuzzerSound);
    return;
  }
  Play(TKesSystem::DecisionSound);
  activeActor_->Action.SkillId = id;
  // Must be set before AimSkill, which may open a target choice whose cancel returns here.
  returnTo_ = Choice::Skill;
  AimSkill(*skill);
}

void TKesBattleScene::UpdateItemChoice() {
  if (!items_) return;
  items_->Update();
  if (Pressed(btnCancel)) {
    Play(TKesSystem::CancelSound);
    items_->Dispose();
    choosing_ = Choice::Command;
    return;
  }
  if (!Pressed(btnDecision)) return;
  const int32_t id = items_->CurrentItem();
  const TKesItemItem* item = Kes().database ? Kes().database->Items.Find(id) : nullptr;
  // Both sides must agree: the actor must be able to use the item, and the party must be able to
  // use it now.
  if (!item || !activeActor_->UsableItem(id) || !Party() || !Party()->ItemUsableNow(id)) {
    Play(TKesSystem::BuzzerSound);
    return;
  }
  Play(TKesSystem::DecisionSound);
  Act& a = activeActor_->Action;
  a.ItemId = id;
  returnTo_ = Choice::Item;
  // The range test relies on the equipment types standing together in the enumeration, from Weapon
  // to Accessory.
  const bool invokesSkill = (item->Type >= TKesItemItem::Weapon && item->Type <= TKesItemItem::Accessory) ||
                            item->Type == TKesItemItem::Special;
  const TKesSkillItem* skill = invokesSkill && Kes().database ? Kes().database->Skills.Find(item->SkillId) : nullptr;
  // An item that invokes a skill is aimed like that skill, though the action's kind stays Item. If
  // the skill is not found, the item goes on to the plain cases below.
  if (skill) {
    a.SkillId = item->SkillId;
    AimSkill(*skill);
  } else if (item->Type == TKesItemItem::Medicine && !item->WholeParty) {
    allyCursor_ = std::max(0, activeActorIndex_);
    choosing_ = Choice::Ally;
  } else {
    a.TargetKind = item->Type == TKesItemItem::Medicine ? Act::AllMembers : Act::NoTarget;
    CommandGiven();
  }
}

// Shared by skills and by items that invoke one. Scope 0 and scope 3 leave the command open until
// an enemy or ally is picked; the other scopes fix the target and give the command immediately.
void TKesBattleScene::AimSkill(const TKesSkillItem& skill) {
  Act& a = activeActor_->Action;
  if (!skill.IsNormal()) {
    a.TargetKind = Act::NoTarget;
    CommandGiven();
    return;
  }
  switch (skill.Scope) {
    case 0:
      choosing_ = Choice::Enemy;
      if (enemyTarget_) {
        enemyTarget_->OpenTargets(Layout(), SmallWindows());
        enemyTarget_->SetCursorVisible(true);
        enemyTarget_->SetCursorActive(true);
      }
      return;
    case 1: a.TargetKind = Act::AllEnemies; break;
    case 2:
      a.TargetKind = Act::OneMember;
      // Scope 2 is the user itself, so there is nothing to choose.
      a.TargetIndex = activeActorIndex_;
      break;
    case 3:
      allyCursor_ = std::max(0, activeActorIndex_);
      choosing_ = Choice::Ally;
      return;
    default: a.TargetKind = Act::AllMembers; break;
  }
  CommandGiven();
}

// Every command ends here, whether chosen by hand or automatic. The actor moves from the ready
// queue to the end of the action queue and input returns to choosing an actor. activeActor_ is
// null afterwards, so callers must not use it after this call.
void TKesBattleScene::CommandGiven() {
  // Copied because CloseActorCommand clears both fields while the actor is still needed for the
  // page check.
  TKesgPlayerItem* actor = activeActor_;
  const int position = activeActorIndex_;
  if (Party()) Party()->CountTurn();
  ++actor->TurnCount;
  actor->LastCommandId = chosenCommand_;
  scripter_->LastCommandActorId = actor->Id;
  scripter_->LastTargetKind = actor->Action.TargetKind;
  scripter_->LastTargetIndex = actor->Action.TargetIndex;
  if (actor->Action.Kind == Act::Automatic) actor->ChooseAutoAction();
  actionQueue_.push_back(actor);
  RemoveFromReadyQueue(position);
  actor->AtbGauge = 0;
  // Queued together with the empty gauge keeps UpdateGauges from filling it again before the
  // action is dealt with.
  actor->ActionState = TKesgUnitItem::Queued;
  scripter_->ClearPageDone();
  CloseActorCommand();
  inputState_ = ChooseActor;
  // Comes last, once the queues, the windows and inputState_ are settled: a message shown from a
  // page runs whole battle frames, and those read this state.
  CheckPages(1, actor);
}

