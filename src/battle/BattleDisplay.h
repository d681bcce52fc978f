#pragma once
// TKesBattleDisplay: how a battle looks below its windows — the backdrop (a picture, or a
// terrain's two panoramas), the actors with their poses, motions and weapon pictures, the enemies
// with their blink, collapse and fade, both sides' animations, the damage numbers, and the screen
// flash, drawn in depth order.
//
// The battle scene starts an actor's motions and waits, frame by frame, until the display reports
// them done; the display never decides anything about the fight.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TCobaltBoard;
class TKesgMonsterItem;
class TKesgPlayerItem;
class TKesgUnitItem;

class TKesBattleDisplay {
 public:
  TKesBattleDisplay();
  ~TKesBattleDisplay();
  TKesBattleDisplay(const TKesBattleDisplay&) = delete;
  TKesBattleDisplay& operator=(const TKesBattleDisplay&) = delete;

  // The backdrop of the battle: terrain `terrainId`'s panoramas when its backdrop is of that kind,
  // else the picture `name` from the "Backdrop" folder. A missing picture leaves the backdrop black.
  void LoadBackdrop(const std::string& name, int32_t terrainId);
  // Nothing loaded: between battles.
  void Clear();

  // One frame: the actors' motions (skipped while a battle event runs), the damage-number timers
  // of every unit, and the backdrop's scroll. The enemies' own timers, the units' flashes and
  // shakes, the pose timers and the animations advance in TKesgMonster/TKesgPlayer's per-frame
  // updates, which the scene calls first.
  void UpdateFrame(bool eventRunning);
  // The backdrop, the units in depth order, the troop's then the party's animation, the damage
  // numbers and the screen flash; the battle windows come after, drawn by the scene.
  void Draw(TCobaltBoard& board);

  // ---- an actor's motions
  // Steps out toward `target` (null: straight ahead) as its weapon's movement says, then takes
  // the pose of the action: an attack with the hand that strikes, a skill, an item. Without a
  // movement (no weapon, a skill, an item) the actor takes the pose where it stands.
  void StepOut(TKesgPlayerItem& actor, const TKesgUnitItem* target);
  // The attack pose of the hand that strikes now (actor.AttackingHand), aimed at `targets`;
  // StrikeReached turns true when its cells have run and the blow lands. A ranged weapon first
  // sends its missile from the hero at the targets its weapon chooses among them and their side,
  // and the blow lands when the last missile arrives.
  void BeginStrike(TKesgPlayerItem& actor, const std::vector<TKesgUnitItem*>& targets = {});
  bool StrikeReached(const TKesgPlayerItem& actor) const;
  // Back home (after a skill: the returning pose), ending in the transitional stand.
  void StepBack(TKesgPlayerItem& actor);
  // A still pose: defend, escape, item, idle, row change, hit, victory, dead (the pose numbers of
  // the battler set's motions).
  void SetPose(TKesgPlayerItem& actor, uint8_t pose);
  // Not stepping out, not striking, not on the way back, not showing an item.
  bool MotionDone(const TKesgPlayerItem& actor) const;

  // ---- what a frame shows, for the scene's checks and for tests
  // The units drawn this frame, back to front: party members present and enemies alive,
  // collapsing or fading.
  std::vector<TKesgUnitItem*> DrawingOrder() const;
  // The enemy picture's opacity from its collapse, fade and transparency.
  static int EnemyOpacity(const TKesgMonsterItem& enemy);
  // Whether the unit's damage number is on screen, and how far it is lifted.
  static bool DamageNumberShown(const TKesgUnitItem& unit);
  static int DamageNumberLift(const TKesgUnitItem& unit);
  // Where the actor's missiles in flight are now (their centres); empty when none flies.
  std::vector<std::pair<int, int>> MissilePoints(const TKesgPlayerItem& actor) const;
  // The battler-set pose (0-31) and cell (0-2) the actor shows now.
  static int BattlerPose(const TKesgPlayerItem& actor);
  static int BattlerCell(const TKesgPlayerItem& actor);

  // The pose numbers.
  enum : uint8_t {
    kStand = 0, kRightHand = 1, kLeftHand = 2, kAttack = 3, kStepBack = 4, kSkill = 5, kItem = 6, kDead = 7,
    kHit = 8, kCondition = 9, kDefend = 10, kRowChange = 11, kStepOut = 12, kReturn = 13, kVictory = 14,
    kSettle = 15, kEscape = 16, kSettleLate = 17,
  };

 private:
  struct State;
  State* state_;
};
