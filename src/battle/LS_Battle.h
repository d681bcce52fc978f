#pragma once
// TKesBattleScene: the side-view battle (scene 2). It reads the battle request that a random
// encounter, an event's battle command or the battle test filled, fills the active-time gauges,
// takes the party's commands, lets the enemies choose, and carries out the one action queue
// through the rules. When the battle is over it reports the outcome, restores the field and leaves
// by raising EKesBattleEnd, which its own Update catches, so any wait or message loop running
// inside the battle unwinds at once.
//
// Everything the fight shows runs frame by frame inside the scene: a message, an animation or an
// actor's step out is a nested loop of whole battle frames (gauges keep filling, commands can be
// given), and the main loop's pass is one more such frame.

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleEventHost.h"
#include "battle/BattleRules.h"
#include "game/KesScene.h"

// Leaves the battle from wherever inside it the end was reached.
struct EKesBattleEnd {};

class TKesBattleDisplay;
class TKesBattleStatusWindow;
class TKesPartyCommandWindow;
class TKesActorCommandWindow;
class TKesEnemyTargetWindow;
class TKesBattleMessageWindow;
class TKesConditionLineWindow;
class TKesSkillWindow;
class TKesItemWindow;
class TKesMenuStatusWindow2;
class TKesgBattleScripter;
class TKesgMonsterItem;
class TKesMonGroupItem;

class TKesBattleScene : public TKesScene, private TKesBattleStage, private TKesBattleEventHost {
 public:
  enum Outcome : int { Victory = 0, Escape = 1, Defeat = 2, Abort = 3 };
  // inputState: the party command window, waiting for a ready actor, an actor's command window
  // open, the party running away.
  enum InputState : int { PartyCommand = 0, ChooseActor = 1, ActorCommand = 2, Escaping = 4 };
  // phase: fighting, the defeat shown, the victory shown, over.
  enum Phase : int { Running = 0, DefeatShown = 1, VictoryShown = 2, Ended = 3 };
  // What the actor command input waits for after the command itself.
  enum class Choice { Command, Enemy, Ally, Skill, Item };

  TKesBattleScene();
  ~TKesBattleScene() override;

  void Reset() override;
  void Update() override;
  void Draw() override;

  // Reports `outcome` to whoever waits for it, fades out, and hands the game to the field (or to
  // the game over, or ends a battle test). Always raises EKesBattleEnd.
  [[noreturn]] void EndBattle(Outcome outcome);

  // ---- for the state dump and tests
  bool Started() const { return started_; }
  int InputStateValue() const { return inputState_; }
  int PhaseValue() const { return phase_; }
  Choice Choosing() const { return choosing_; }
  // The window that takes the cursor now ("party", "actor", "status", "enemy", "ally", "skill",
  // "item", "" for none) and its cursor.
  std::string ActiveWindow() const;
  int ActiveCursor() const;
  int ActiveActorId() const;
  // The last outcome a battle of this scene ended with; -1 before the first.
  int LastOutcome() const { return lastOutcome_; }
  const std::array<int, 5>& ReadyQueue() const { return readyQueue_; }
  bool AutoMode() const { return autoMode_; }

 private:
  // ---- the battle's course
  void Begin();
  void Frame();
  // One whole battle frame inside a wait: input, the update, the picture.
  void NextFrame();
  void Wait(int frames, int decisionAfter);
  void EndCheck();
  void ShowVictory();
  void ShowDefeat();
  void CarryOutNext();
  bool AnimationPlays() const;
  bool EventRuns() const;
  void UpdateTimers();
  void OpenDebugScene();

  // ---- gauges and commands
  void UpdateWindows();
  void UpdateGauges();
  int32_t GaugeStep(int32_t agility, int64_t sum) const;
  void UpdatePartyCommand();
  void ChooseNextActor();
  void OpenActorCommand(int position);
  void CloseActorCommand();
  void UpdateActorCommand();
  void DecideCommand();
  void UpdateEnemyChoice();
  void UpdateAllyChoice();
  void UpdateSkillChoice();
  void UpdateItemChoice();
  // The skill's target, by its scope; the command is given unless a target must be chosen.
  void AimSkill(const TKesSkillItem& skill);
  void CommandGiven();
  void SlideWindows(bool opening);
  bool PartyEscapePossible() const;
  bool EscapeCommandPossible() const;
  bool RowCommandAllowed(const TKesgPlayerItem& actor) const;
  void RemoveFromReadyQueue(int position);

  // ---- troop pages
  void CheckPages(int phase, const TKesgUnitItem* acting);
  const TKesMonGroupItem* Troop() const;

  // ---- messages
  void ShowLine(const std::string& text, int minFrames, int maxFrames);
  // Shows the message pool through the message window, one line per page, until it is empty.
  void ShowPool();

  // ---- what the rules show (TKesBattleStage)
  bool Busy() const override;
  void Message(const std::string& text, int minFrames, int maxFrames) override;
  void Animation(int animationId, Side side, int index) override;
  void StepOut(TKesgPlayerItem& actor) override;
  void Strike(TKesgPlayerItem& actor, const std::vector<TKesgUnitItem*>& targets) override;
  void StepBack(TKesgPlayerItem& actor) override;
  void ActorPose(TKesgPlayerItem& actor, Pose pose) override;
  void Blink(TKesgUnitItem& unit, int frames) override;
  void Collapse(TKesgUnitItem& unit) override;
  void FadeAway(TKesgUnitItem& unit, int frames) override;
  void FlashScreen(int r, int g, int b, int strength, int frames) override;
  void CheckTroopPages(int phase) override;
  void EndBattle(int outcome) override;
  void FinishActing(TKesgUnitItem& unit) override;

  // ---- what the troop's pages ask (TKesBattleEventHost)
  void PartyFlees() override;
  void EnemyFlees(TKesgMonsterItem& enemy) override;
  void EnemyDefeated(TKesgMonsterItem& enemy) override;
  void BackdropChanged() override;
  void PartyChanged(TKesgPlayerItem* joined) override;
  void EquipmentChanged(TKesgPlayerItem& hero) override;
  void InterpreterStopped() override;

  // The rules take the party and the troop as they stand now, and the positions they had are
  // remembered for the next change.
  void LinkSides();

  void CreateWindows();
  void CloseWindows();
  int Layout() const;
  bool SmallWindows() const;

  bool started_ = false;
  // The opening is over: the windows take input and the gauges fill.
  bool opened_ = false;
  int inputState_ = PartyCommand;
  int phase_ = Running;
  std::array<int, 5> readyQueue_{-1, -1, -1, -1, -1};
  std::deque<TKesgUnitItem*> actionQueue_;
  TKesgPlayerItem* activeActor_ = nullptr;
  int activeActorIndex_ = -1;
  bool victoryPending_ = false, defeatPending_ = false;
  int endCountdown_ = 0;
  bool eventCheckPending_ = false;
  bool autoMode_ = false;
  bool gaugesRun_ = true;
  bool cancelHeld_ = false;
  bool checkingPages_ = false;
  Choice choosing_ = Choice::Command;
  // Where cancelling a target choice goes back to: the command, the skill list or the item list.
  Choice returnTo_ = Choice::Command;
  int32_t chosenCommand_ = 0;
  int statusCursor_ = -1;
  int pulse_ = 0;
  int slide_ = 0;
  int lastOutcome_ = -1;
  const TKesgUnitItem* actingUnit_ = nullptr;
  // The members by position when the sides were last linked.
  std::vector<TKesgPlayerItem*> linked_;

  std::unique_ptr<TKesBattleRules> rules_;
  std::unique_ptr<TKesgBattleScripter> scripter_;
  std::unique_ptr<TKesBattleDisplay> display_;
  std::unique_ptr<TKesBattleStatusWindow> status_;
  std::unique_ptr<TKesPartyCommandWindow> partyCommand_;
  std::unique_ptr<TKesActorCommandWindow> actorCommand_;
  std::unique_ptr<TKesEnemyTargetWindow> enemyTarget_;
  std::unique_ptr<TKesBattleMessageWindow> messages_;
  std::unique_ptr<TKesConditionLineWindow> conditionLine_;
  std::unique_ptr<TKesSkillWindow> skills_;
  std::unique_ptr<TKesItemWindow> items_;
  // Where one ally is chosen for a skill or medicine.
  int allyCursor_ = 0;
};
