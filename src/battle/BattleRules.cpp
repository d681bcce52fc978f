/*
 * Resolves one unit's battle action at a time and applies its results to both sides. CarryOut
 * decides whether the unit may act now, ages the conditions, then dispatches to a basic command, a
 * skill, a transformation or an item. Those routes pick units through Targets and end in small
 * effect methods that roll a chance, change HP, SP, bonuses or conditions and report whether they
 * took effect. Sounds, poses, messages and animations go out through stage_ along the way.
 * SetSides has to come first, because target indexes are positions in its two lists, and Record
 * writes into the log entry CarryOut holds open in current_.
 */
#include "battle/BattleRules.h"

#include <algorithm>
#include <cmath>

#include "battle/LS_BattleShared.h"
#include "data/LD_Battle.h"
#include "data/LD_Database.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Vocabulary.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "party/LGD_Unit.h"
#include "world/LGD_System.h"

namespace {

using Act = TKesgUnitActItem;
using Unit = TKesgUnitItem;

constexpr int32_t kPopupDamage = 128;
// Applied after a defender's reduction: 30000 halved by Defend is 15000 and still lands as 9999.
// Healing shares the cap.
constexpr int kMaxDamage = 9999;
// Caps a single change of SP as well as of the four battle stats.
constexpr int kMaxStatChange = 999;

const TKesDatabase* Db() { return Kes().database; }

using kes_battle::Play;
using kes_battle::Term;

const TKesSkillItem* SkillRecord(int32_t id) { return Db() ? Db()->Skills.Find(id) : nullptr; }
const TKesItemItem* ItemRecord(int32_t id) { return Db() ? Db()->Items.Find(id) : nullptr; }
const TKesStatusItem* ConditionRecord(int id) { return Db() ? Db()->Conditions.Find(id) : nullptr; }

// Null for an enemy; callers use that to tell the sides apart as well as to reach the actor's own
// methods.
TKesgPlayerItem* AsActor(Unit& unit) { return dynamic_cast<TKesgPlayerItem*>(&unit); }

// Reads the unit's current action, so the guard holds for as long as that action stays Basic with
// Defend and ends when another one replaces it.
bool Defending(const Unit& unit) { return unit.Action.Kind == Act::Basic && unit.Action.BasicType == Act::Defend; }

// Skill scopes: 0 one enemy, 1 all enemies, 2 the user, 3 one ally, 4 all allies.
bool AimsAtOtherSide(const TKesSkillItem& skill) { return skill.Scope <= 1; }

int ConditionCount() { return Db() ? static_cast<int>(Db()->Conditions.Count()) : 0; }
int AttributeCount() { return Db() ? static_cast<int>(Db()->Attributes.Count()) : 0; }

// A blow's spread: up to 40 % around the amount, drawn only for an amount of at least 1.
int32_t Varied(int32_t d) {
  // Zero and negative amounts pass through untouched, so an amount that heals its target keeps its
  // sign for DealDamage. For 100, n is 40 and a roll of r gives 100 + r - 20; for 1, n is raised
  // to 1 and n / 2 is 0, so the amount cannot drop below 1.
  if (d < 1) return d;
  const int32_t n = std::max(1, d * 4 / 10);
  return d + kes::RandomRange(0, n) - n / 2;
}

// A command an event may repeat: the attack and the two skill kinds.
bool RepeatableCommand(int32_t commandId) {
  const TKesBattleCMDItem* command = Db() ? Db()->Battle.Commands.Find(commandId) : nullptr;
  return command && command->Type <= TKesBattleCMDItem::SkillSubset;
}

// Ids start at 1 while the vector starts at 0. A set shorter than the id simply does not contain
// it.
bool InSet(const std::vector<uint8_t>& set, int id) { return id >= 1 && id <= static_cast<int>(set.size()) && set[id - 1]; }

}  // namespace

// Leaving the Acting state is what lets CarryOut stop holding back the other units that wait for
// this one.
void TKesBattleStage::FinishActing(TKesgUnitItem& unit) { unit.ActionState = TKesgUnitItem::Idle; }

// The lists hold plain pointers, so the units must outlive their use here. Order matters too: an
// action's TargetIndex and the index given to an animation are positions in these lists.
void TKesBattleRules::SetSides(std::vector<TKesgUnitItem*> party, std::vector<TKesgUnitItem*> troop) {
  party_ = std::move(party);
  troop_ = std::move(troop);
}

void TKesBattleRules::ComputeEscapeChance() {
  // Integer average, at least 1, with an empty side also counting as 1, so the division below is
  // defined.
  const auto average = [](const std::vector<Unit*>& side) {
    int64_t sum = 0;
    for (const Unit* u : side) sum += u->BattleAgility();
    return side.empty() ? 1 : std::max<int64_t>(1, sum / static_cast<int64_t>(side.size()));
  };
  // Rounded to the nearest integer, halves to even.
  const double ratio = 100.0 * static_cast<double>(average(troop_)) / static_cast<double>(average(party_));
  // Equal agility gives 150 - 100 = 50. A troop averaging 60 against a party averaging 80 gives a
  // ratio of 75 and a chance of 75; a troop at one and a half times the party's agility or more
  // gives 0.
  escapeChance = std::clamp(150 - static_cast<int>(std::nearbyint(ratio)), 0, 100);
}

// ---- carrying out an action -----------------------------------------------------------------

TKesBattleRules::Result TKesBattleRules::CarryOut(TKesgUnitItem& unit) {
  // Wait returns before anything has changed, so the same unit can be offered again later.
  if (stage_.Busy()) return Result::Wait;
  const bool actor = unit.IsActor();
  const auto acting = [](const std::vector<Unit*>& side, const Unit* except) {
    for (Unit* u : side)
      if (u != except && u->ActionState == Unit::Acting) return u;
    return static_cast<Unit*>(nullptr);
  };
  // A member who has left the party or cannot act loses the action with Done. Otherwise one member
  // acts at a time, and if the one marked Acting has become incapacitated it is set back to Idle
  // here, since it would otherwise block the others for good.
  if (actor) {
    if (std::find(party_.begin(), party_.end(), &unit) == party_.end() || unit.IsIncapacitated()) return Result::Done;
    if (Unit* other = acting(party_, &unit)) {
      if (other->IsIncapacitated()) {
        other->ActionState = Unit::Idle;
        stage_.CheckTroopPages(1);
      }
      return Result::Wait;
    }
  } else {
    // An enemy waits for both sides to be free. During a first strike its action is dropped, not
    // delayed; the flag falls once some action has been carried out below.
    if (acting(troop_, &unit) || acting(party_, nullptr)) return Result::Wait;
    if (firstStrike) return Result::Done;
  }

  // Tested before conditions age or anything is spent, so a refused action costs nothing.
  if (!Check(unit)) {
    unit.ActionState = Unit::Idle;
    stage_.CheckTroopPages(1);
    // An actor keeps its place at the head of the queue until it is given a new command.
    return actor ? Result::Wait : Result::Done;
  }
  // Target kinds are named from the party's view, so OneEnemy here is a fellow troop member. An
  // enemy's supporting skill that would do nothing for it is dropped before SP is spent.
  if (!actor && unit.Action.Kind == Act::Skill && unit.Action.TargetKind == Act::OneEnemy) {
    const TKesSkillItem* skill = SkillRecord(unit.Action.SkillId);
    const int i = unit.Action.TargetIndex;
    if (skill && !AimsAtOtherSide(*skill) && i >= 0 && i < static_cast<int>(troop_.size()) &&
        !troop_[i]->HasEffectOn(*skill))
      return Result::Done;
  }
  // This may replace the whole action, so the code below reads unit.Action afresh and relies on
  // nothing read from it earlier.
  if (unit.Action.Kind == Act::Automatic || unit.AttacksEnemiesAtRandom() || unit.AttacksAlliesAtRandom())
    unit.ChooseAutoAction();
  if (!actor) {
    unit.FlashRed = unit.FlashGreen = unit.FlashBlue = 31;
    unit.FlashStrength = 10;
    unit.FlashFrames = 10;
  }
  // The acting unit is left out of both loops and updated last, so its conditions advance once per
  // action like those of the others.
  for (Unit* u : party_)
    if (u != &unit) u->UpdateConditionsForAction();
  for (Unit* u : troop_)
    if (u != &unit) u->UpdateConditionsForAction();
  unit.UpdateConditionsForAction();

  // An enemy with nothing to do has its flash cancelled and is finished. An actor still Queued
  // goes on: it is logged, matches no case in the switch and is released through FinishActing.
  if (unit.Action.Kind == Act::Nothing) {
    if (actor && unit.ActionState != Unit::Queued) return Result::Done;
    if (!actor) {
      unit.FlashFrames = 0;
      return Result::Done;
    }
  }
  if (actor) unit.ActionState = Unit::Acting;

  // current_ points at the new entry just while the action runs, and Record adds its hits there.
  // Outside that span Record does nothing.
  log_.push_back({});
  current_ = &log_.back();
  current_->enemy = !actor;
  current_->id = unit.Id;
  current_->kind = unit.Action.Kind;
  current_->basicType = unit.Action.BasicType;
  current_->skillId = unit.Action.SkillId;
  current_->itemId = unit.Action.ItemId;
  switch (unit.Action.Kind) {
    case Act::Basic: Basic(unit); break;
    case Act::Skill:
      if (const TKesSkillItem* skill = SkillRecord(unit.Action.SkillId)) UseSkill(unit, *skill, false, true);
      break;
    case Act::Transform: Transform(unit); break;
    case Act::Item: UseItem(unit); break;
    default: break;
  }
  current_ = nullptr;
  firstStrike = false;
  // Switches change after the action has taken effect. If both name the same switch it ends up
  // off, because the off step comes second.
  if (TKesgSystem* system = Kes().system) {
    if (unit.Action.SwitchOn > 0) system->SetSwitch(unit.Action.SwitchOn, 1);
    if (unit.Action.SwitchOff > 0) system->SetSwitch(unit.Action.SwitchOff, 0);
  }
  if (actor) stage_.FinishActing(unit);
  return Result::Done;
}

bool TKesBattleRules::Check(TKesgUnitItem& unit) {
  const Act& a = unit.Action;
  if (a.Kind == Act::Skill && !unit.CanUseSkill(a.SkillId)) return false;
  if (a.Kind == Act::Item) {
    const TKesgPartyInfo* party = Kes().partyInfo;
    if (!party || !party->HasItem(a.ItemId)) return false;
  }
  // Just the member index is tested here; an enemy index out of range is handled in Targets, which
  // treats it as no target.
  if (a.TargetKind == Act::OneMember && a.TargetIndex >= static_cast<int>(party_.size())) return false;
  return true;
}

std::vector<TKesgUnitItem*> TKesBattleRules::Targets(const TKesgUnitItem& unit, bool fallback) {
  // Target kinds name sides as the party sees them: members and enemies.
  std::vector<Unit*> result;
  const Act& a = unit.Action;
  const bool enemies = a.TargetKind == Act::OneEnemy || a.TargetKind == Act::AllEnemies;
  std::vector<Unit*>& side = SideOf(enemies);
  if (a.TargetKind == Act::AllMembers || a.TargetKind == Act::AllEnemies) {
    // Fallen units that are still present are included, so a group skill can revive them.
    // Attackers therefore test IsAlive themselves.
    for (Unit* u : side)
      if (u->Present) result.push_back(u);
    return result;
  }
  if (a.TargetKind == Act::NoTarget) return result;
  Unit* target = a.TargetIndex >= 0 && a.TargetIndex < static_cast<int>(side.size()) ? side[a.TargetIndex] : nullptr;
  // With fallback, a dead or missing target is replaced by the first living unit of the same side:
  // aiming at index 2 when 0 and 2 are down and 1 lives gives 1. Without it the fallen target is
  // kept, which reviving needs. The result is empty if nobody qualifies.
  if (fallback && (!target || !target->IsAlive())) {
    target = nullptr;
    for (Unit* u : side)
      if (u->IsAlive()) {
        target = u;
        break;
      }
  }
  if (target) result.push_back(target);
  return result;
}

// The earlier HP and SP come from the caller, the later ones are read from the target now, so this
// must be called after the effects are applied.
void TKesBattleRules::Record(const TKesgUnitItem& target, int32_t hpBefore, int32_t spBefore, bool missed, bool critical) {
  if (!current_) return;
  TKesBattleLogEntry::Hit hit;
  hit.enemy = target.IsEnemy();
  hit.id = target.Id;
  hit.hpBefore = hpBefore, hit.hpAfter = target.Hp;
  hit.spBefore = spBefore, hit.spAfter = target.Sp;
  hit.missed = missed, hit.critical = critical;
  current_->hits.push_back(hit);
}

// ---- basic commands ---------------------------------------------------------------------------

void TKesBattleRules::Basic(TKesgUnitItem& unit) {
  TKesgPlayerItem* actor = AsActor(unit);
  const auto say = [&](const char* text) {
    if (!actor) stage_.Message(text, 10, 40);
  };
  switch (unit.Action.BasicType) {
    case Act::Attack:
      if (actor) ActorAttack(*actor);
      else EnemyAttack(unit);
      break;
    case Act::DoubleAttack:
      if (actor) break;
      say("Double Attack");
      EnemyAttack(unit);
      break;
    case Act::Defend:
      if (actor) stage_.ActorPose(*actor, TKesBattleStage::Pose::Defend);
      say("Defend");
      break;
    case Act::Observe: say("Observe Battle"); break;
    case Act::ChargeUp:
      say("Charge Up");
      // The charge is spent by the next attack that gets past the miss roll in AttackResolution; a
      // miss leaves it in place.
      unit.Charged = true;
      break;
    case Act::SelfDestruct:
      say("Self-Destruct");
      SelfDestruct(unit);
      break;
    case Act::Escape:
      if (actor) {
        PartyEscape(*actor);
        break;
      }
      say("Escape");
      if (formation == 3) {
        // A surrounded enemy has nowhere to go.
        unit.Action.BasicType = Act::NoMotion;
        break;
      }
      Play(TKesSystem::EscapeSound);
      unit.Present = false;
      stage_.FadeAway(unit, 20);
      break;
    case Act::NoMotion:
      if (actor) stage_.ActorPose(*actor, TKesBattleStage::Pose::Idle);
      break;
    case Act::ChangeRow:
      if (!actor) break;
      stage_.ActorPose(*actor, TKesBattleStage::Pose::ChangeRow);
      // Row 0 becomes 1 and any other row becomes 0. Both fields are set so that they agree at
      // once.
      actor->PendingRow = actor->Row == 0 ? 1 : 0;
      actor->Row = actor->PendingRow;
      break;
    default: break;
  }
}

void TKesBattleRules::EnemyAttack(TKesgUnitItem& enemy) {
  // The targets are chosen once and serve both rounds, so a second round does not move on to a new
  // victim when the first has fallen.
  const std::vector<Unit*> targets = Targets(enemy, true);
  const Act& a = enemy.Action;
  const bool onTroop = a.TargetKind == Act::OneEnemy || a.TargetKind == Act::AllEnemies;
  const auto animate = [&] {
    if (onTroop) stage_.Animation(1, TKesBattleStage::Side::Screen, -2);
    else if (a.TargetKind == Act::AllMembers) stage_.Animation(1, TKesBattleStage::Side::Party, -1);
    else if (!targets.empty()) stage_.Animation(1, TKesBattleStage::Side::Party, a.TargetIndex);
  };
  animate();
  for (Unit* t : targets)
    if (t->IsAlive()) AttackResolution(enemy, *t);
  // The trait and the Double Attack command do not add up: either or both give two rounds. The
  // second round, with its animation, is skipped when no target is left alive.
  if (!enemy.AttacksTwice() && a.BasicType != Act::DoubleAttack) return;
  bool anyAlive = false;
  for (Unit* t : targets) anyAlive = anyAlive || t->IsAlive();
  if (!anyAlive) return;
  animate();
  for (Unit* t : targets)
    if (t->IsAlive()) AttackResolution(enemy, *t);
}

void TKesBattleRules::ActorAttack(TKesgPlayerItem& actor) {
  stage_.StepOut(actor);
  // The weapon slot strikes first. The second hand joins for a two-weapon actor with both slots
  // filled; with one slot empty there is a single pass.
  std::vector<int> hands{TKesgPlayerItem::SlotWeapon};
  if (actor.TwoWeapons && actor.Equipment[0] != 0 && actor.Equipment[1] != 0) hands.push_back(TKesgPlayerItem::SlotShield);
  for (const int hand : hands) {
    actor.AttackingHand = hand;
    int strikes = actor.HandStrikes();
    // An event can multiply the strikes of the command just used: 2 strikes with a repeat count of
    // 3 make 6. A count of 0 or less counts as 1.
    if (actor.RepeatCommandId > 0 && actor.RepeatCommandId == actor.LastCommandId && RepeatableCommand(actor.LastCommandId))
      strikes *= std::max(1, actor.RepeatCount);
    for (int s = 0; s < strikes; ++s) {
      // Targets is asked again for each strike, and once more after the strike is shown, so blows
      // pass to the next living unit when the chosen one falls. SP is paid per strike, and halving
      // rounds up: 5 becomes 3.
      stage_.Strike(actor, Targets(actor, true));
      int32_t cost = actor.AttackSpCost();
      if (actor.HalvesSpCost()) cost = (cost + 1) / 2;
      actor.LoseSp(cost);
      for (Unit* t : Targets(actor, true))
        if (t->IsAlive()) AttackResolution(actor, *t);
    }
  }
  // The hand methods depend on this field, so it is put back to the weapon slot once the strikes
  // are over.
  actor.AttackingHand = TKesgPlayerItem::SlotWeapon;
  stage_.StepBack(actor);
}

// Returns a percentage that is not clamped. Hit rate 90 at ratio 100 gives 10; agility 120 against
// 80 scales it by 1.25 to 12.5; a covered row adds 25 for 37.5. An attacker that ignores evasion
// skips all but the first step.
double TKesBattleRules::MissChance(const TKesgUnitItem& a, const TKesgUnitItem& t, int32_t hitRate, bool rowBonus) const {
  double m = 100 - (hitRate * a.HitRatio()) / 100;
  if (!a.IgnoresEvasion()) {
    m = m * (1 + (static_cast<double>(t.BattleAgility()) / a.BattleAgility() - 1) * 0.5);
    if (t.RaisesEvasion()) m += 25;
    if (rowBonus && t.IsActor()) {
      const bool back = t.Row == 1;
      // Formations 0 and 1 cover the back row, 2 covers the front row, and 3 covers both.
      const bool covered = ((formation == 0 || formation == 1) && back) || (formation == 2 && !back) || formation == 3;
      if (covered) m += 25;
    }
  }
  // Comes last because it overrides everything above: a target unable to act is hit whatever the
  // hit rate.
  if (!t.CanAct()) m = 0;
  return m;
}

void TKesBattleRules::Miss(TKesgUnitItem& target) {
  Play(TKesSystem::EvasionSound);
  target.ShowText(Term(TKesVocabulary::Miss));
}

void TKesBattleRules::AttackResolution(TKesgUnitItem& a, TKesgUnitItem& t) {
  const int32_t hp = t.Hp, sp = t.Sp;
  if (t.AvoidsAttacks()) {
    Miss(t);
    Record(t, hp, sp, true, false);
    return;
  }
  const double m = MissChance(a, t, a.HitRate(), true);
  // Rolling out of 10000 keeps two decimals of the percentage: 12.5 becomes a threshold of 1250.
  if (kes::Random(10000) < m * 100) {
    Miss(t);
    Record(t, hp, sp, true, false);
    return;
  }
  double c = a.CriticalChance();
  if (t.PreventsCritical() || a.IsSameSide(t)) c = 0;
  const bool critical = kes::Random(10000) < c * 100;
  if (critical) stage_.FlashScreen(28, 28, 28, 20, 8);

  TKesgPlayerItem* actor = AsActor(a);
  int32_t d = actor ? actor->AttackDamageWith(actor->HandAttack(),
                                              [actor](int attr) { return actor->HandWeaponHasAttribute(attr); }, t)
                    : a.AttackDamage(t);
  // A critical hit replaces the charge bonus instead of multiplying it: 50 becomes 150 when
  // critical, 100 when charged, and 150 when both. The charge is used up in each case.
  if (critical) d *= 3;
  else if (a.Charged) d *= 2;
  a.Charged = false;
  DealDamage(t, Varied(d), kPopupDamage, 10, 100);
  Record(t, hp, sp, false, critical);

  const TKesItemItem* weapon = actor ? actor->HandWeapon() : nullptr;
  if (!weapon || t.Hp <= 0) return;
  // Reached by a target that survived an actor's armed blow. Mode 1 makes the weapon cure its
  // conditions; otherwise it inflicts those the target does not yet hold.
  for (int cond = 1; cond <= ConditionCount(); ++cond) {
    if (!weapon->InflictsCondition(cond) || weapon->ConditionChance <= 0) continue;
    if (weapon->ConditionMode == 1) {
      if (t.HoldsCondition(cond)) CureCondition(t, cond, weapon->ConditionChance);
    } else if (!t.HoldsCondition(cond)) {
      InflictCondition(t, cond, weapon->ConditionChance);
    }
  }
}

// Returns false, with nothing changed, when the chance roll fails, and true otherwise, even for 0
// damage. recoveryRoll counts in tenths: at 3, with a condition whose RecoveryOnHit is 50, a
// surviving target loses that condition in about 15 % of blows.
bool TKesBattleRules::DealDamage(TKesgUnitItem& t, int32_t d, int32_t popupTimer, int recoveryRoll, int chance) {
  if (kes::Random(100) >= chance) return false;
  if (Defending(t)) d = t.HasStrongDefense() ? d / 4 : d / 2;
  d = std::min(d, kMaxDamage);
  if (t.IsEnemy()) {
    Play(TKesSystem::EnemyDamagedSound);
    stage_.Blink(t, 20);
  } else {
    if (d > 0)
      if (TKesgPlayerItem* actor = AsActor(t)) stage_.ActorPose(*actor, TKesBattleStage::Pose::Damage);
    Play(TKesSystem::AllyDamagedSound);
  }
  // A negative amount (an attribute the target drinks) heals once, through the heal alone.
  if (d >= 0) {
    t.Damage(d, true);
    t.Popup.Timer = popupTimer;
  } else {
    HealEffect(t, -d, chance);
  }
  CollapseIfDown(t);
  if (t.Hp > 0 && kes::Random(10) < recoveryRoll)
    for (int cond = 1; cond <= ConditionCount(); ++cond) {
      if (!t.HoldsCondition(cond)) continue;
      const TKesStatusItem* c = ConditionRecord(cond);
      if (c && kes::Random(100) < c->RecoveryOnHit) t.RemoveCondition(cond);
    }
  return true;
}

// Called after each step here that can bring a target's HP to 0: damage, HP drain and an inflicted
// condition. Fallen party members are left alone.
void TKesBattleRules::CollapseIfDown(TKesgUnitItem& t) {
  if (t.Hp != 0 || !t.IsEnemy()) return;
  Play(TKesSystem::EnemyDefeatedSound);
  stage_.Collapse(t);
}

void TKesBattleRules::SelfDestruct(TKesgUnitItem& unit) {
  unit.Present = false;
  Play(TKesSystem::EnemyDefeatedSound);
  stage_.FadeAway(unit, 20);
  // The blast reaches the other side: the party for an enemy.
  for (Unit* member : SideOf(unit.IsActor())) {
    if (!member->IsAlive()) continue;
    const int32_t hp = member->Hp, sp = member->Sp;
    // There is no miss or critical roll. Attack 100 against defense 60 gives 70 before the spread,
    // never less than 0, and Defend still reduces it in DealDamage.
    DealDamage(*member, Varied(std::max(0, unit.BattleAttack() - member->BattleDefense() / 2)), kPopupDamage, 10, 100);
    Record(*member, hp, sp, false, false);
  }
}

void TKesBattleRules::PartyEscape(TKesgPlayerItem& actor) {
  // A first strike makes escape certain. Setting the members' actions to Nothing cancels whatever
  // they had chosen.
  if (kes::Random(100) < escapeChance || firstStrike) {
    for (Unit* member : party_) member->Action.Kind = Act::Nothing;
    Play(TKesSystem::EscapeSound);
    for (Unit* member : party_)
      if (member->CanAct())
        if (TKesgPlayerItem* m = AsActor(*member)) stage_.ActorPose(*m, TKesBattleStage::Pose::Escape);
    // Stored before EndBattle takes over, so the result is already in place when the battle
    // closes.
    outcome = 1;
    stage_.EndBattle(1);
    return;
  }
  stage_.Message(Term(TKesVocabulary::EscapeFailed), 10, 30);
  // The bonus stays for later attempts: 50 becomes 60 after one failure. Values above 100 just
  // mean certain success.
  escapeChance += 10;
  actor.Action.BasicType = Act::NoMotion;
}

void TKesBattleRules::Transform(TKesgUnitItem& unit) {
  if (auto* enemy = dynamic_cast<TKesgMonsterItem*>(&unit)) enemy->Transform(unit.Action.TransformTo);
}

// ---- skills -------------------------------------------------------------------------------------

void TKesBattleRules::UseSkill(TKesgUnitItem& unit, const TKesSkillItem& skill, bool fromItem, bool withMotion) {
  TKesgPlayerItem* actor = AsActor(unit);
  if (withMotion) {
    stage_.Message(skill.Name, 20, 30);
    if (actor) stage_.StepOut(*actor);
  }
  if (!fromItem) unit.LoseSp(unit.SkillSpCost(skill));

  if (skill.IsNormal()) {
    Act& a = unit.Action;
    // For a skill that lifts the death condition, the fallback in Targets is turned off; otherwise
    // a fallen ally would be swapped for a living one.
    const bool curesDeath = !AimsAtOtherSide(skill) && InSet(skill.Conditions, TKesgUnitItem::kDeath) && !skill.Inversion;
    std::vector<Unit*> targets = Targets(unit, !curesDeath);
    const bool againstOther = AimsAtOtherSide(skill);
    // The side the targets stand on, as the party sees it.
    const bool onTroop = a.TargetKind == Act::OneEnemy || a.TargetKind == Act::AllEnemies;
    bool reflected = false;
    // One reflecting target is enough to turn the whole skill back. The new targets are not tested
    // again, so it bounces at most once.
    if (againstOther)
      for (const Unit* t : targets) reflected = reflected || t->ReflectsMagic();
    if (reflected) {
      const bool single = a.TargetKind == Act::OneMember || a.TargetKind == Act::OneEnemy;
      // The side opposite the targets. A group skill turned back hits its present units; a
      // single-target one hits the user, whose index is -1 if it does not stand on that side.
      std::vector<Unit*>& own = SideOf(onTroop ? false : true);
      targets.clear();
      if (single) targets.push_back(&unit);
      else
        for (Unit* u : own)
          if (u->Present) targets.push_back(u);
      const auto at = std::find(own.begin(), own.end(), &unit);
      const int userIndex = at == own.end() ? -1 : static_cast<int>(at - own.begin());
      stage_.Animation(skill.AnimationId, onTroop ? TKesBattleStage::Side::Party : TKesBattleStage::Side::Troop,
                       single ? userIndex : -1);
    } else {
      const bool all = a.TargetKind == Act::AllMembers || a.TargetKind == Act::AllEnemies;
      stage_.Animation(skill.AnimationId, onTroop ? TKesBattleStage::Side::Troop : TKesBattleStage::Side::Party,
                       all ? -1 : a.TargetIndex);
    }
    for (Unit* t : targets) SkillEffectOn(unit, *t, skill);
  } else if (skill.Type == TKesSkillItem::Switch) {
    if (TKesgSystem* system = Kes().system) {
      system->SetSwitch(skill.SwitchId, 1);
      system->PlaySound(skill.Sound);
    }
    // Runs after the switch is set, so the troop's pages see its new value.
    stage_.CheckTroopPages(2);
  }
  if (actor && withMotion) stage_.StepBack(*actor);
}

void TKesBattleRules::SkillEffectOn(TKesgUnitItem& u, TKesgUnitItem& t, const TKesSkillItem& skill) {
  if (!t.Present) return;
  const int32_t hpBefore = t.Hp, spBefore = t.Sp;
  const bool wasDead = t.Hp <= 0;
  // One amount is computed and reused for HP, SP and each stat the skill touches.
  const int32_t a = u.SkillEffect(skill, t);
  int hit = skill.HitRate;
  const bool againstOther = AimsAtOtherSide(skill);
  // Skills with failure message 3 can be dodged like attacks, though without the row bonus: a miss
  // chance of 12.5 is cut to 12 and leaves a hit chance of 88.
  if (skill.FailureMessage == 3 && againstOther) hit = 100 - static_cast<int>(std::trunc(MissChance(u, t, skill.HitRate, false)));
  bool effect = false;
  const int attrs = AttributeCount();
  const bool curesDeath = InSet(skill.Conditions, TKesgUnitItem::kDeath);

  if (!againstOther) {
    if (wasDead && !(curesDeath && !skill.Inversion)) {
      Record(t, hpBefore, spBefore, true, false);
      return;
    }
    // In these chains the call stands to the left of the || so that it runs even when an earlier
    // part has already succeeded.
    if (skill.AffectsHp) effect = HealEffect(t, a, hit) || effect;
    if (skill.AffectsSp) effect = RaiseEffect(t, kSpStat, hit, a) || effect;
    if (skill.AffectsAttack) effect = RaiseEffect(t, Unit::StatAttack, hit, a) || effect;
    if (skill.AffectsDefense) effect = RaiseEffect(t, Unit::StatDefense, hit, a) || effect;
    if (skill.AffectsSpirit) effect = RaiseEffect(t, Unit::StatSpirit, hit, a) || effect;
    if (skill.AffectsAgility) effect = RaiseEffect(t, Unit::StatAgility, hit, a) || effect;
    if (skill.ShiftsAttributeRanks)
      for (int attr = 1; attr <= attrs; ++attr)
        if (skill.HasAttribute(attr)) effect = StrengthenEffect(t, attr, hit) || effect;
  } else {
    if (wasDead) {
      Record(t, hpBefore, spBefore, true, false);
      return;
    }
    // took notes whether the HP or SP part worked, stop whether the target fell. A fallen target
    // gets neither the stat changes nor the conditions.
    bool took = false;
    bool stop = false;
    if (skill.Absorbs && skill.AffectsHp) {
      took = AbsorbHp(u, t, hit, a) || took;
      stop = t.Hp <= 0;
    }
    if (!stop && skill.Absorbs && skill.AffectsSp) took = AbsorbSp(u, t, hit, a) || took;
    if (!stop && !skill.Absorbs && skill.AffectsHp) {
      took = DealDamage(t, a, kPopupDamage, skill.PhysicalRate, hit) || took;
      stop = t.Hp <= 0;
    }
    if (!stop && !skill.Absorbs && skill.AffectsSp) took = LowerEffect(t, kSpStat, hit, a) || took;
    effect = took;
    // A skill that also aims at HP or SP must succeed there before it can lower stats. One that
    // touches neither goes straight to them.
    if (!stop && (took || (!skill.AffectsHp && !skill.AffectsSp))) {
      if (skill.AffectsAttack) effect = LowerEffect(t, Unit::StatAttack, hit, a) || effect;
      if (skill.AffectsDefense) effect = LowerEffect(t, Unit::StatDefense, hit, a) || effect;
      if (skill.AffectsSpirit) effect = LowerEffect(t, Unit::StatSpirit, hit, a) || effect;
      if (skill.AffectsAgility) effect = LowerEffect(t, Unit::StatAgility, hit, a) || effect;
      if (t.Hp > 0 && skill.ShiftsAttributeRanks)
        for (int attr = 1; attr <= attrs; ++attr)
          if (skill.HasAttribute(attr)) effect = WeakenEffect(t, attr, hit) || effect;
    }
    if (stop) {
      Record(t, hpBefore, spBefore, false, false);
      return;
    }
  }

  // Skills for one's own side cure and those against the other side inflict; Inversion swaps the
  // two.
  const bool cures = !againstOther != (skill.Inversion != 0);
  for (int cond = 1; cond <= ConditionCount(); ++cond) {
    if (!skill.InflictsCondition(cond)) continue;
    if (cures) effect = CureCondition(t, cond, hit) || effect;
    else effect = InflictCondition(t, cond, hit) || effect;
  }
  // HP is restored here because HealEffect refused the target while it was down. Without an HP
  // effect the amount is read as a percentage: 30 with 200 MaxHp heals 59.
  if (cures && wasDead && t.Hp > 0) t.Heal(skill.AffectsHp ? a - 1 : a * t.MaxHp() / 100 - 1);
  if (!effect) {
    t.ShowText(Term(TKesVocabulary::Miss));
    if (skill.FailureMessage == 3) Play(TKesSystem::EvasionSound);
  }
  Record(t, hpBefore, spBefore, !effect, false);
}

// ---- effect primitives --------------------------------------------------------------------------

bool TKesBattleRules::HealEffect(TKesgUnitItem& t, int32_t n, int chance) {
  if (kes::Random(100) >= chance) return false;
  n = std::min(n, kMaxDamage);
  // The fallen cannot be healed, so a revival has to remove the death condition first and add its
  // HP afterwards.
  if (t.Hp <= 0 || n == 0) return false;
  t.Heal(n);
  return true;
}

bool TKesBattleRules::RaiseEffect(TKesgUnitItem& t, int stat, int chance, int32_t n) {
  if (kes::Random(100) >= chance) return false;
  n = std::min(n, kMaxStatChange);
  // Restoring SP counts as a success once the roll passes, whatever the SP was before, while a
  // stat bonus counts just when it really changed.
  if (stat == kSpStat) {
    t.GainSp(n);
    return true;
  }
  return t.ChangeBattleBonus(stat, n) != 0;
}

bool TKesBattleRules::LowerEffect(TKesgUnitItem& t, int stat, int chance, int32_t n) {
  if (kes::Random(100) >= chance) return false;
  n = std::min(n, kMaxStatChange);
  if (stat == kSpStat) return t.LoseSp(n) != 0;
  return t.LowerBattleBonus(stat, n) != 0;
}

bool TKesBattleRules::AbsorbHp(TKesgUnitItem& u, TKesgUnitItem& t, int chance, int32_t n) {
  if (kes::Random(100) >= chance) return false;
  if (Defending(t)) n = t.HasStrongDefense() ? n / 4 : n / 2;
  // Limited to what the target has left, so the user gains no more than is taken: 300 against 120
  // HP moves 120. A zero or negative amount counts as no effect.
  n = std::min({n, kMaxDamage, t.Hp});
  if (n <= 0) return false;
  t.Damage(n, true);
  u.Heal(n);
  CollapseIfDown(t);
  return true;
}

bool TKesBattleRules::AbsorbSp(TKesgUnitItem& u, TKesgUnitItem& t, int chance, int32_t n) {
  if (kes::Random(100) >= chance) return false;
  n = std::min({n, kMaxStatChange, t.Sp});
  if (n <= 0) return false;
  t.LoseSp(n);
  u.GainSp(n);
  return true;
}

bool TKesBattleRules::InflictCondition(TKesgUnitItem& t, int cond, int chance) {
  // The one roll is the one scaled by the rank and the armor.
  if (t.HoldsCondition(cond)) return true;
  const TKesStatusItem* c = ConditionRecord(cond);
  // Example: chance 80 at an infliction rate of 50 gives 40, and armor resistance of 25 lowers
  // that to 30. An unknown condition scales to 0.
  const int scaled = c ? chance * c->InflictionRate(t.ConditionRank(cond)) / 100 : 0;
  if (kes::Random(100) >= scaled * (100 - t.ArmorConditionResistance(cond)) / 100) return false;
  t.AddCondition(cond);
  // Asked again after AddCondition, so the result tells whether the condition really took hold.
  const bool held = t.HoldsCondition(cond);
  CollapseIfDown(t);
  return held;
}

bool TKesBattleRules::CureCondition(TKesgUnitItem& t, int cond, int chance) {
  if (kes::Random(100) >= chance) return false;
  if (!t.HoldsCondition(cond)) return false;
  t.RemoveCondition(cond);
  return true;
}

bool TKesBattleRules::WeakenEffect(TKesgUnitItem& t, int attr, int chance) {
  if (kes::Random(100) >= chance) return false;
  return t.WeakenAttribute(attr);
}

bool TKesBattleRules::StrengthenEffect(TKesgUnitItem& t, int attr, int chance) {
  if (kes::Random(100) >= chance) return false;
  return t.StrengthenAttribute(attr);
}

// ---- items --------------------------------------------------------------------------------------

void TKesBattleRules::UseItem(TKesgUnitItem& unit) {
  const TKesItemItem* item = ItemRecord(unit.Action.ItemId);
  if (!item) return;
  TKesgPlayerItem* actor = AsActor(unit);
  if (actor) stage_.ActorPose(*actor, TKesBattleStage::Pose::Item);
  // The item is used up before its effect is worked out, so it is spent even if it achieves
  // nothing.
  if (TKesgPartyInfo* party = Kes().partyInfo) party->UseItemOnce(item->Id);
  const bool quiet = item->Type == TKesItemItem::Special && item->ShowSkillUse;
  if (!quiet) stage_.Message(item->Name, 10, 40);

  if ((item->Type >= TKesItemItem::Weapon && item->Type <= TKesItemItem::Accessory) || item->Type == TKesItemItem::Special) {
    unit.Action.SkillId = item->SkillId;
    // Passing true for fromItem spares the user the SP cost. ShowSkillUse decides whether the
    // skill shows its own name and motion.
    if (const TKesSkillItem* skill = SkillRecord(item->SkillId)) UseSkill(unit, *skill, true, item->ShowSkillUse != 0);
  } else if (item->Type == TKesItemItem::Medicine) {
    Play(TKesSystem::ItemUsedSound);
    // No fallback here, so a fallen member stays the target and can be revived.
    for (Unit* t : Targets(unit, false))
      if (TKesgPlayerItem* member = AsActor(*t)) {
        const int32_t hp = member->Hp, sp = member->Sp;
        MedicineOn(*member, *item);
        Record(*member, hp, sp, false, false);
      }
  } else if (item->Type == TKesItemItem::Switch) {
    Play(TKesSystem::ItemUsedSound);
    if (TKesgSystem* system = Kes().system) system->SetSwitch(item->SwitchId, 1);
    stage_.CheckTroopPages(2);
  }
}

void TKesBattleRules::MedicineOn(TKesgPlayerItem& member, const TKesItemItem& item) {
  const bool wasDead = member.Hp <= 0;
  if (item.OnlyRevives && !wasDead) return;
  const TKesDatabase* db = Db();
  if (db && db->System.ClassBasedUsability == 0 && !member.MayUse(item)) return;
  // 25 percent of 200 MaxHp plus 30 gives 80. A living member receives it through HealEffect at
  // once.
  const int32_t hp = member.MaxHp() * item.HpPercent / 100 + item.HpAmount;
  if (item.HpPercent > 0 || item.HpAmount > 0) HealEffect(member, hp, 100);
  if (item.SpPercent > 0 || item.SpAmount > 0) RaiseEffect(member, kSpStat, 100, member.MaxSp() * item.SpPercent / 100 + item.SpAmount);
  for (int cond = 1; cond <= ConditionCount(); ++cond)
    if (item.InflictsCondition(cond)) CureCondition(member, cond, 100);
  // A fallen member got nothing from HealEffect above; once the cures have brought it back it
  // receives the amount less 1, so 79 of 80, and nothing when the item restores no HP.
  if (wasDead && member.Hp > 0) member.Heal(std::max(0, hp - 1));
}
