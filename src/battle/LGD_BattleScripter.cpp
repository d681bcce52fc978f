/*
 * Chooses and runs the troop's event pages during a battle. StartNextPage walks the pages in order
 * and pushes the first one that PageQualifies accepts onto the call stack; RunFrame then carries
 * out its commands, a limited number per frame, and RunBattleCommand hands the battle-only ones to
 * their handlers. The handlers reach monsters, heroes, switches and the battle request through the
 * shared Kes() runtime, whose pointers are tested before use, and tell host_ what has to be shown
 * or ended. PageDone keeps a page from starting twice until ClearPageDone or Reset clears it.
 */
#include "battle/LGD_BattleScripter.h"

#include <algorithm>

#include "battle/BattleEventHost.h"
#include "battle/BattleRules.h"
#include "data/LD_Animation.h"
#include "data/LD_Database.h"
#include "data/LD_MonGroup.h"
#include "game/KesRuntime.h"
#include "input/MultiInput.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "party/LGD_Unit.h"
#include "world/KesMessageWindow.h"
#include "world/LGD_System.h"

namespace {

using Trigger = TKesBattleEventTrigger;

enum : int32_t {
  kForceFlight = 1006,
  kRepeatedCommand = 1007,
  kEnemyHp = 13110,
  kEnemySp = 13120,
  kEnemyCondition = 13130,
  kShowEnemy = 13150,
  kBackdrop = 13210,
  kAnimation = 13260,
  kBranch = 13310,
  kElse = 23310,
  kEndBattle = 13410,
};

// Formations of the battle request in which one side stands around the other.
constexpr int32_t kPartySurrounds = 3;
constexpr int32_t kTroopSurrounds = 4;

// PageQualifies sorts pages by these two sets. A page with one of these bits can start before an
// action or at battle start; a page with state bits alone can start after an action or at battle
// start.
constexpr uint16_t kTurnAndCommandBits = Trigger::PartyTurn | Trigger::EnemyTurn | Trigger::ActorTurn | Trigger::ActorCommand;
constexpr uint16_t kStateBits = Trigger::SwitchA | Trigger::SwitchB | Trigger::Variable | Trigger::Exhaustion |
                                Trigger::EnemyHp | Trigger::ActorHp;

// The party's turn rule applied to a unit's own count.
bool TurnsMatch(int32_t count, int32_t a, int32_t b) {
  // With a = 0 the turn must be exactly b. Otherwise b is the first match and a the step: a = 3, b
  // = 2 holds for 2, 5 and 8, since each leaves 2 when divided by 3. The test count >= b keeps
  // earlier turns with the same remainder out.
  if (a == 0) return count == b;
  return count >= b && count % a == b % a;
}

bool HpPercentWithin(const TKesgUnitItem& unit, int32_t low, int32_t high) {
  const int32_t maxHp = unit.MaxHp();
  // The product is taken in 64 bits so that large HP cannot overflow. The division rounds down: 1
  // HP of 300 gives 0 percent and so satisfies a range of 0 to 0. A maximum of 0 counts as 0
  // percent instead of dividing by zero.
  const int64_t percent = maxHp > 0 ? int64_t{unit.Hp} * 100 / maxHp : 0;
  return percent >= low && percent <= high;
}

// Positions and ids from game data may lie outside the lists; such a command or condition then
// finds nobody.
TKesgMonsterItem* EnemyAt(int32_t position) {
  TKesgMonster* troop = Kes().monsters;
  if (!troop || position < 0 || position >= troop->Size()) return nullptr;
  return &troop->EnemyAt(position);
}

TKesgPlayerItem* ActorWithId(int32_t id) { return Kes().player ? Kes().player->Find(id) : nullptr; }

// Without a troop the answer is false, which makes RunFrame hold back the commands just as it does
// for a beaten one.
bool AnyEnemyAlive() {
  const TKesgMonster* troop = Kes().monsters;
  if (!troop) return false;
  for (int i = 0; i < troop->Size(); ++i)
    if (troop->EnemyAt(i).IsAlive()) return true;
  return false;
}

bool SwitchOn(int32_t id) { return Kes().system && Kes().system->GetSwitch(id) != 0; }
int32_t Variable(int32_t id) { return Kes().system ? Kes().system->GetVariable(id) : 0; }

bool Compare(int32_t a, int32_t b, int32_t op) {
  switch (op) {
    case 0: return a == b;
    case 1: return a >= b;
    case 2: return a <= b;
    case 3: return a > b;
    case 4: return a < b;
    case 5: return a != b;
    // An unknown operator compares as false, so the branch that asked goes on to its else part.
    default: return false;
  }
}

void RaiseEscapeChance() {
  // The rules object is reached through the runtime pointer, which the battle scene sets in Begin
  // and clears in Reset; outside a battle nothing is changed.
  if (TKesBattleRules* rules = Kes().battleRules) rules->escapeChance = 100;
}

}  // namespace

// ---- Pages --------------------------------------------------------------------------------------

void TKesgBattleScripter::Reset() {
  TKesgBaseScripter::Reset();
  ClearPageDone();
  LastCommandActorId = LastTargetKind = LastTargetIndex = 0;
}

bool TKesgBattleScripter::PageQualifies(const TKesMonGroupItem& troop, size_t index, int phase,
                                        const TKesgUnitItem* actingUnit) const {
  // The index must be below kMaxPages, the size of PageDone; StartNextPage limits its loop to
  // that. The conditions below are joined by "and": each bit set in the flags must hold, and a
  // page without any bit does not start at all.
  if (PageDone[index]) return false;
  const Trigger& t = troop.Pages[index].Trigger;
  const uint16_t flags = t.Flags;
  if (flags == 0) return false;
  switch (phase) {
    case BeforeAction:
      // State bits may come along, but they are not enough here: a page on a switch alone is left
      // for the check after the action.
      if ((flags & kTurnAndCommandBits) == 0) return false;
      break;
    case AfterAction:
      // A page that counts turns or commands belongs before the action: run again after it, it
      // would fire twice in one turn.
      if ((flags & kStateBits) == 0 || (flags & kTurnAndCommandBits) != 0) return false;
      break;
    // Any page with a condition may start now, but no unit is acting yet. Both HP conditions and
    // the command condition therefore fail below, while switches, variables and turn counts can
    // still hold.
    case BattleStart: break;
    default: return false;
  }
  const auto has = [flags](uint16_t bit) { return (flags & bit) != 0; };
  if (has(Trigger::SwitchA) && !SwitchOn(t.SwitchAId)) return false;
  if (has(Trigger::SwitchB) && !SwitchOn(t.SwitchBId)) return false;
  if (has(Trigger::Variable) && Variable(t.VariableId) < t.VariableValue) return false;
  const TKesgPartyInfo* party = Kes().partyInfo;
  if (has(Trigger::PartyTurn) && !(party && party->TurnsMatch(t.TurnA, t.TurnB))) return false;
  if (has(Trigger::Exhaustion)) {
    if (!party || party->MemberCount() == 0) return false;
    const int32_t spent = party->ExhaustionPercent();
    if (spent < t.ExhaustionMin || spent > t.ExhaustionMax) return false;
  }
  if (has(Trigger::EnemyHp)) {
    const TKesgMonsterItem* enemy = EnemyAt(t.EnemyIndex);
    // The acting unit only has to exist, it need not be this enemy: anybody's action can bring the
    // enemy's HP into the range.
    if (!actingUnit || !enemy || !HpPercentWithin(*enemy, t.EnemyHpMin, t.EnemyHpMax)) return false;
  }
  if (has(Trigger::ActorHp)) {
    const TKesgPlayerItem* actor = ActorWithId(t.ActorId);
    if (!actingUnit || !actor || !party || !party->HasMember(t.ActorId) ||
        !HpPercentWithin(*actor, t.ActorHpMin, t.ActorHpMax))
      return false;
  }
  if (has(Trigger::EnemyTurn)) {
    const TKesgMonsterItem* enemy = EnemyAt(t.EnemyTurnIndex);
    // During an action the page belongs to this enemy's own action, so other units' actions do not
    // start it. With no acting unit the count alone decides; the battle starts at count 0, so a =
    // 0, b = 0 matches then.
    if (!enemy || (actingUnit && actingUnit != enemy) || !TurnsMatch(enemy->TurnCount, t.EnemyTurnA, t.EnemyTurnB))
      return false;
  }
  if (has(Trigger::ActorTurn)) {
    const TKesgPlayerItem* actor = ActorWithId(t.ActorTurnId);
    if (!actor || (actingUnit && actingUnit != actor) || !TurnsMatch(actor->TurnCount, t.ActorTurnA, t.ActorTurnB))
      return false;
  }
  if (has(Trigger::ActorCommand)) {
    const TKesgPlayerItem* actor = ActorWithId(t.CommandActorId);
    // Stricter than the turn conditions: a null acting unit differs from the actor too, so the
    // condition holds only around the actor's own action.
    if (!actor || actingUnit != actor || actor->LastCommandId != t.CommandId) return false;
  }
  return true;
}

bool TKesgBattleScripter::StartNextPage(const TKesMonGroupItem& troop, int phase, const TKesgUnitItem* actingUnit) {
  // The search starts again at page 1 on every call. A page that sets a switch can thus let an
  // earlier page, refused a moment ago, run next. The caller repeats the call until it returns
  // false, and that ends because each success uses up one done flag.
  const size_t count = std::min(troop.Pages.Count(), static_cast<size_t>(kMaxPages));
  for (size_t i = 0; i < count; ++i) {
    if (!PageQualifies(troop, i, phase, actingUnit)) continue;
    CallStack.Push(0, troop.Pages[i].Script);
    PageDone[i] = true;
    return true;
  }
  return false;
}

// ---- The frame loop -----------------------------------------------------------------------------

bool TKesgBattleScripter::ShowPooledMessage() {
  // A true result tells RunFrame that the message took this frame, so no command runs in it.
  TKesMessagePool* pool = Kes().messagePool;
  TKesMessageWindow* window = Kes().messageWindow;
  if (!pool || !window || pool->Count() == 0) return false;
  // The texts stay in the pool until the window is gone or reports closing state 1; preparing it
  // earlier would wipe the line being read.
  if (window->Exists() && window->ClosingState() != 1) return true;
  if (TKesgSystem* system = Kes().system) system->EventMessage = false;
  window->PrepareOneLine();
  // Empty texts separate pages; a page shows only its first line in battle.
  while (pool->Count() > 0 && window->LineCount() == 0) {
    // One text with content fills the window and ends the loop. From "", "A", "B" the empty text
    // is dropped, "A" is shown and "B" waits in the pool for a later call.
    const std::string text = pool->TakeFirst();
    if (!text.empty()) window->AddLine(text);
  }
  if (window->LineCount() > 0) WaitingForMessage = true;
  else window->Close();
  return true;
}

void TKesgBattleScripter::RunFrame() {
  // The limit on commands keeps a page that loops without a wait from holding the frame for ever;
  // it goes on in the next frame. The order of the tests matters: a running wait comes first, then
  // messages, and only then a command.
  for (int n = 0; n < kCommandsPerFrame; ++n) {
    if (!IsRunning()) return;
    if (WaitFrames > 0) {
      // Returning at once makes this count frames: a wait of 30 takes 30 calls of RunFrame, not 30
      // passes of the loop.
      --WaitFrames;
      return;
    }
    if (ShowPooledMessage()) return;
    if (WaitingForMessage && Kes().messageWindow && Kes().messageWindow->Exists()) return;
    WaitingForMessage = false;
    if (TimingEnabled) ++TimingCounter;
    // With the troop beaten the victory ends the battle; the page must not run on meanwhile.
    if (!AnyEnemyAlive()) continue;
    // A false result ends the work for this frame; the page keeps its place unless the command
    // itself ended it.
    if (!ExecuteCommand()) {
      if (host_) host_->InterpreterStopped();
      return;
    }
  }
}

void TKesgBattleScripter::EndScript() {
  TKesgBaseScripter::EndScript();
  if (Kes().input) Kes().input->Flush();
}

// ---- Battle-only commands -----------------------------------------------------------------------

void TKesgBattleScripter::RunBattleCommand(TKesgScriptData& frame, const TKesEventScriptLine& line) {
  // Only the branch commands need the frame, because the result of a condition is remembered there
  // for the matching else. Codes not listed do nothing.
  switch (line.Code) {
    case kForceFlight: ForceFlight(line); break;
    case kRepeatedCommand: SetRepeatedCommand(line); break;
    case kEnemyHp: ChangeEnemyHp(line); break;
    case kEnemySp: ChangeEnemySp(line); break;
    case kEnemyCondition: ChangeEnemyCondition(line); break;
    case kShowEnemy: ShowHiddenEnemy(line); break;
    case kBackdrop: ChangeBackdrop(line); break;
    case kAnimation: ShowBattleAnimation(line); break;
    case kBranch: BattleBranch(frame, line); break;
    case kElse: BattleElse(frame, line); break;
    case kEndBattle: EndBattle(); break;
    default: break;
  }
}

void TKesgBattleScripter::PartyChanged(TKesgPlayerItem* joined) {
  if (host_) host_->PartyChanged(joined);
}

void TKesgBattleScripter::EquipmentChanged(TKesgPlayerItem& hero) {
  if (host_) host_->EquipmentChanged(hero);
}

void TKesgBattleScripter::ForceFlight(const TKesEventScriptLine& line) {
  const kes::TKesBattleRequest& battle = Kes().battle;
  if (!battle.escapeAllowed) return;
  // Shorter lines lack the third argument and count as not asking for this restriction.
  const bool notWhenSurrounded = line.ArgCount() >= 3 && line.Arg(2) != 0;
  // Argument 0 says who runs: 0 the party, 1 every living enemy, 2 the one at the position in
  // argument 1. Each is held back only by the formation in which the other side stands around it.
  // The host marks the runners as not present; with no party member present the scene's EndCheck
  // ends the battle as an escape.
  switch (line.Arg(0)) {
    case 0:
      if (battle.formation == kTroopSurrounds && notWhenSurrounded) return;
      RaiseEscapeChance();
      if (host_) host_->PartyFlees();
      break;
    case 1: {
      if (battle.formation == kPartySurrounds && notWhenSurrounded) return;
      RaiseEscapeChance();
      const TKesgMonster* troop = Kes().monsters;
      if (!troop || !host_) return;
      for (int i = 0; i < troop->Size(); ++i)
        if (troop->EnemyAt(i).IsAlive()) host_->EnemyFlees(troop->EnemyAt(i));
      break;
    }
    case 2: {
      // A single enemy cannot slip out of the party's ring, whatever the line asks.
      if (battle.formation == kPartySurrounds) return;
      RaiseEscapeChance();
      TKesgMonsterItem* enemy = EnemyAt(line.Arg(1));
      if (enemy && enemy->IsAlive() && host_) host_->EnemyFlees(*enemy);
      break;
    }
    default: break;
  }
}

void TKesgBattleScripter::SetRepeatedCommand(const TKesEventScriptLine& line) {
  const TKesDatabase* db = Kes().database;
  if (!db || line.Arg(0) > static_cast<int64_t>(db->Actors.Count())) return;
  if (TKesgPlayerItem* actor = ActorWithId(line.Arg(0))) {
    // The command and its count are stored on the actor; nothing is carried out here.
    actor->RepeatCommandId = line.Arg(1);
    actor->RepeatCount = line.Arg(2);
  }
}

void TKesgBattleScripter::ChangeEnemyHp(const TKesEventScriptLine& line) {
  TKesgMonsterItem* enemy = EnemyAt(line.Arg(0));
  if (!enemy) return;
  const int32_t before = enemy->Hp;
  int32_t amount = 0;
  switch (line.Arg(2)) {
    case 0: amount = line.Arg(3); break;
    case 1: amount = Variable(line.Arg(3)); break;
    // The percentage is of the current HP, not of the maximum, and at least 1: 10 percent of 250
    // is 25, while 10 percent of 5 would round down to 0 and becomes 1. The 64-bit product cannot
    // overflow.
    case 2: amount = static_cast<int32_t>(std::max<int64_t>(1, int64_t{line.Arg(3)} * enemy->Hp / 100)); break;
    default: break;
  }
  switch (line.Arg(1)) {
    case 0: enemy->Heal(amount); break;
    case 1: enemy->Damage(amount, line.Arg(4) != 0); break;
    default: break;
  }
  // Only the step from living to 0 HP counts as a defeat. Hitting an enemy already at 0 neither
  // plays the sound nor starts its collapse again.
  if (before >= 1 && enemy->Hp == 0) {
    if (TKesgSystem* system = Kes().system) system->PlaySound(system->GetSound(TKesSystem::EnemyDefeatedSound));
    if (host_) host_->EnemyDefeated(*enemy);
  }
}

void TKesgBattleScripter::ChangeEnemySp(const TKesEventScriptLine& line) {
  TKesgMonsterItem* enemy = EnemyAt(line.Arg(0));
  if (!enemy) return;
  int32_t amount = 0;
  switch (line.Arg(2)) {
    case 0: amount = line.Arg(3); break;
    case 1: amount = Variable(line.Arg(3)); break;
    // There is no percentage for SP; any other kind leaves the amount at 0.
    default: break;
  }
  switch (line.Arg(1)) {
    case 0: enemy->GainSp(amount); break;
    case 1: enemy->LoseSp(amount); break;
    default: break;
  }
}

void TKesgBattleScripter::ChangeEnemyCondition(const TKesEventScriptLine& line) {
  TKesgMonsterItem* enemy = EnemyAt(line.Arg(0));
  if (!enemy) return;
  switch (line.Arg(1)) {
    case 0: enemy->AddCondition(line.Arg(2)); break;
    case 1: enemy->RemoveCondition(line.Arg(2)); break;
    default: break;
  }
}

void TKesgBattleScripter::ShowHiddenEnemy(const TKesEventScriptLine& line) {
  if (TKesgMonsterItem* enemy = EnemyAt(line.Arg(0))) enemy->Present = true;
}

void TKesgBattleScripter::ChangeBackdrop(const TKesEventScriptLine& line) {
  Kes().battle.backdropName = std::string(line.Text);
  // The host loads the backdrop from both the name and the terrain, so the old terrain has to be
  // cleared, and both fields set, before it is called.
  Kes().battle.terrainId = 0;
  if (host_) host_->BackdropChanged();
}

void TKesgBattleScripter::ShowBattleAnimation(const TKesEventScriptLine& line) {
  const int32_t animationId = line.Arg(0);
  int32_t target = line.Arg(1);
  const bool partySide = line.ArgCount() >= 5 && line.Arg(3) != 0;
  if (partySide) {
    TKesgPlayer* heroes = Kes().player;
    const TKesgPartyInfo* party = Kes().partyInfo;
    if (!heroes || !party) return;
    if (target >= 0) {
      const auto& members = party->Members();
      // For the party the argument is an actor id and has to become a position: with members 4, 7,
      // 2 the id 7 gives position 1. An actor who is not in the party gets no animation and no
      // wait. A negative target skips this and is passed on as it is, as on the enemy side.
      const auto at = std::find(members.begin(), members.end(), target);
      if (at == members.end()) return;
      target = static_cast<int32_t>(at - members.begin());
    }
    heroes->PlayPartyAnimation(animationId, 0, target);
  } else {
    TKesgMonster* troop = Kes().monsters;
    if (!troop || target >= troop->Size()) return;
    troop->PlayEnemyAnimation(animationId, 0, target);
  }
  if (line.Arg(2) != 0) {
    const TKesAnimationItem* animation = Kes().database ? Kes().database->Animations.Find(animationId) : nullptr;
    // Two game frames are counted for each frame of the animation: 15 frames make a wait of 30.
    // RunFrame counts it down before it runs the next command.
    WaitFrames = animation ? 2 * static_cast<int32_t>(animation->Frames.Count()) : 0;
  }
}

bool TKesgBattleScripter::BattleCondition(const TKesEventScriptLine& line) const {
  switch (line.Arg(0)) {
    // Argument 2 is the wanted state, 0 for on. Comparing both truth values covers the two
    // questions in one line: a switch that is off with argument 1 gives false == false, which is
    // true.
    case 0: return SwitchOn(line.Arg(1)) == (line.Arg(2) == 0);
    case 1: {
      // The right side is the number itself or the variable with that number.
      const int32_t other = line.Arg(2) == 0 ? line.Arg(3) : Variable(line.Arg(3));
      return Compare(Variable(line.Arg(1)), other, line.Arg(4));
    }
    case 2: {
      const TKesgPlayerItem* actor = ActorWithId(line.Arg(1));
      return actor && actor->ActsFreely();
    }
    case 3: {
      const TKesgMonsterItem* enemy = EnemyAt(line.Arg(1));
      return enemy && enemy->ActsFreely();
    }
    case 4:
      return (LastTargetKind == TKesgUnitActItem::OneEnemy || LastTargetKind == TKesgUnitActItem::AllEnemies) &&
             LastTargetIndex == line.Arg(1);
    case 5: {
      // The actor must be the last one who was given a command. Its LastCommandId alone would
      // still match after somebody else has chosen.
      if (LastCommandActorId != line.Arg(1)) return false;
      const TKesgPlayerItem* actor = ActorWithId(line.Arg(1));
      return actor && actor->LastCommandId == line.Arg(2);
    }
    default: return false;
  }
}

void TKesgBattleScripter::BattleBranch(TKesgScriptData& frame, const TKesEventScriptLine& line) {
  uint8_t& memory = Memory(frame, line.Indent);
  // The byte kept for this indent links the branch to its else: 1 means the condition failed and
  // the else part is still due, 255 that the matter is settled. A true condition ends at 255, so
  // BattleElse skips its lines; a false one leaves 1, so BattleElse runs them and then sets 255.
  memory = BattleCondition(line) ? 0 : 1;
  if (memory == 1) SkipBranch(line);
  else memory = 255;
}

void TKesgBattleScripter::BattleElse(TKesgScriptData& frame, const TKesEventScriptLine& line) {
  uint8_t& memory = Memory(frame, line.Indent);
  if (memory != 1) SkipBranch(line);
  else memory = 255;
}

void TKesgBattleScripter::EndBattle() {
  // In the battle scene this call does not return: it resets the scene, this scripter included,
  // and throws EKesBattleEnd. The exception carries control out of RunFrame, so nothing here goes
  // on with the cleared call stack.
  if (host_) host_->EndBattle(3);
}
