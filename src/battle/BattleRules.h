#pragma once
// TKesBattleRules: what happens when a queued action is carried out — the condition update before
// it, the target fallback, attacks with their hit, evasion, critical and damage rules, skills with
// their success rolls and reflection, items, self-destruct, escape and transformation — drawn from
// the run's one random generator in a fixed order, so a seed replays a battle exactly.
//
// TKesBattleStage is what the battle shows meanwhile: messages, animations, poses, blinks and
// collapses. The battle scene shows them and waits for them frame by frame; the default stage
// shows nothing and never waits, so the rules run alone in tests and benchmarks.

#include <cstdint>
#include <string>
#include <vector>

class TKesgUnitItem;
class TKesgPlayerItem;
class TKesSkillItem;
class TKesItemItem;

class TKesBattleStage {
 public:
  enum class Side { Party, Troop, Screen };
  virtual ~TKesBattleStage() = default;
  // An animation plays or a unit is still on its way: the next action waits.
  virtual bool Busy() const { return false; }
  // A line on the battle message window for minFrames to maxFrames frames.
  virtual void Message(const std::string&, int /*minFrames*/, int /*maxFrames*/) {}
  // Plays an animation on one unit (index >= 0) or the whole side (-1) or the screen (-2), and
  // waits for it to end.
  virtual void Animation(int /*animationId*/, Side, int /*index*/) {}
  // An actor's motion: stepping out before it strikes or casts, and coming back.
  virtual void StepOut(TKesgPlayerItem&) {}
  // One blow of an attack aimed at `targets`: the hand's motion runs, and a ranged weapon's missile
  // flies, until the blow lands.
  virtual void Strike(TKesgPlayerItem&, const std::vector<TKesgUnitItem*>& /*targets*/) {}
  virtual void StepBack(TKesgPlayerItem&) {}
  enum class Pose { Defend, Escape, Item, Idle, ChangeRow, Damage };
  virtual void ActorPose(TKesgPlayerItem&, Pose) {}
  // An enemy's hit blink, its collapse at 0 HP, and its fade when it leaves.
  virtual void Blink(TKesgUnitItem&, int /*frames*/) {}
  virtual void Collapse(TKesgUnitItem&) {}
  virtual void FadeAway(TKesgUnitItem&, int /*frames*/) {}
  virtual void FlashScreen(int /*r*/, int /*g*/, int /*b*/, int /*strength*/, int /*frames*/) {}
  // The troop's event pages for a check point (1 before an action, 2 after one).
  virtual void CheckTroopPages(int /*phase*/) {}
  // The battle is over (1 the party escaped). The scene leaves the battle from here.
  virtual void EndBattle(int /*outcome*/) {}
  // The actor's motion has run its course.
  virtual void FinishActing(TKesgUnitItem& unit);
};

// One carried-out action, for tests and the state dump.
struct TKesBattleLogEntry {
  struct Hit {
    bool enemy = false;
    int32_t id = 0;
    int32_t hpBefore = 0, hpAfter = 0, spBefore = 0, spAfter = 0;
    bool missed = false, critical = false;
  };
  bool enemy = false;
  int32_t id = 0;
  uint8_t kind = 0, basicType = 0;
  int32_t skillId = 0, itemId = 0;
  std::vector<Hit> hits;
};

class TKesBattleRules {
 public:
  enum class Result { Done, Wait };

  explicit TKesBattleRules(TKesBattleStage& stage) : stage_(stage) {}

  // The two sides by position: party members, then the troop (hidden enemies included).
  void SetSides(std::vector<TKesgUnitItem*> party, std::vector<TKesgUnitItem*> troop);
  const std::vector<TKesgUnitItem*>& Party() const { return party_; }
  const std::vector<TKesgUnitItem*>& Troop() const { return troop_; }

  int formation = 0;
  bool firstStrike = false;
  int escapeChance = 0;
  // The outcome a rule ended the battle with (1 escaped); -1 while it goes on.
  int outcome = -1;

  // Battle start: clamp(150 - round(100 x average enemy agility / average party agility), 0, 100).
  void ComputeEscapeChance();

  // The unit at the head of the action queue acts, or must wait.
  Result CarryOut(TKesgUnitItem& unit);

  // ---- the rules the actions are built from
  // The chance in percent that an attack with hit rate `hitRate` misses; rowBonus adds the
  // evasion actors have from their row in the formation.
  double MissChance(const TKesgUnitItem& a, const TKesgUnitItem& t, int32_t hitRate, bool rowBonus) const;
  void AttackResolution(TKesgUnitItem& attacker, TKesgUnitItem& target);
  bool DealDamage(TKesgUnitItem& target, int32_t d, int32_t popupTimer, int recoveryRoll, int chance);
  void SkillEffectOn(TKesgUnitItem& user, TKesgUnitItem& target, const TKesSkillItem& skill);
  void MedicineOn(TKesgPlayerItem& member, const TKesItemItem& item);

  bool HealEffect(TKesgUnitItem& t, int32_t n, int chance);
  // stat: 1 SP, or the unit's StatAttack..StatAgility.
  bool RaiseEffect(TKesgUnitItem& t, int stat, int chance, int32_t n);
  bool LowerEffect(TKesgUnitItem& t, int stat, int chance, int32_t n);
  bool AbsorbHp(TKesgUnitItem& u, TKesgUnitItem& t, int chance, int32_t n);
  bool AbsorbSp(TKesgUnitItem& u, TKesgUnitItem& t, int chance, int32_t n);
  bool InflictCondition(TKesgUnitItem& t, int cond, int chance);
  bool CureCondition(TKesgUnitItem& t, int cond, int chance);
  bool WeakenEffect(TKesgUnitItem& t, int attr, int chance);
  bool StrengthenEffect(TKesgUnitItem& t, int attr, int chance);

  // The actions carried out so far, oldest first.
  const std::vector<TKesBattleLogEntry>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }

  static constexpr int kSpStat = 1;

 private:
  bool Check(TKesgUnitItem& unit);
  void Basic(TKesgUnitItem& unit);
  void EnemyAttack(TKesgUnitItem& enemy);
  void ActorAttack(TKesgPlayerItem& actor);
  void UseSkill(TKesgUnitItem& unit, const TKesSkillItem& skill, bool fromItem, bool withMotion);
  void UseItem(TKesgUnitItem& unit);
  void SelfDestruct(TKesgUnitItem& unit);
  void PartyEscape(TKesgPlayerItem& actor);
  void Transform(TKesgUnitItem& enemy);
  // The action's targets: one unit or a whole side, with the fallback to the first living unit of
  // that side for a single target that has fallen.
  std::vector<TKesgUnitItem*> Targets(const TKesgUnitItem& unit, bool fallback);
  std::vector<TKesgUnitItem*>& SideOf(bool enemies) { return enemies ? troop_ : party_; }
  void Miss(TKesgUnitItem& target);
  // An enemy brought to 0 HP collapses with its sound.
  void CollapseIfDown(TKesgUnitItem& t);
  void Record(const TKesgUnitItem& target, int32_t hpBefore, int32_t spBefore, bool missed, bool critical);

  TKesBattleStage& stage_;
  std::vector<TKesgUnitItem*> party_, troop_;
  std::vector<TKesBattleLogEntry> log_;
  TKesBattleLogEntry* current_ = nullptr;
};
