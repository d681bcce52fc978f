#pragma once
// TKesgBattleScripter: runs the troop's battle event pages. It shares the command set of the map's
// interpreter and adds what only a battle has: the choice of the next page at the battle scene's
// check points (each page at most once between two queued actions), its own frame loop that shows
// pooled battle texts one line at a time, and the commands on enemies, the backdrop, battle
// animations, forced flight and the end of the battle. Nothing of it is saved.

#include <array>
#include <cstdint>

#include "world/LGD_Scripter.h"

class TKesBattleEventHost;
class TKesMonGroupItem;
class TKesgUnitItem;
class TKesgMonsterItem;

class TKesgBattleScripter : public TKesgBaseScripter {
 public:
  // Pages beyond this many are never run: they have no done flag to stop them repeating.
  static constexpr int kMaxPages = 100;

  // The check points of the battle scene.
  enum Phase : int { BeforeAction = 1, AfterAction = 2, BattleStart = 3 };

  // The base reset, then every page may run again and no command counts as given.
  void Reset() override;
  // Called whenever a unit's action is queued.
  void ClearPageDone() { PageDone.fill(false); }
  // Pushes the first page of `troop` not yet run whose conditions hold at `phase`; `actingUnit`
  // is the unit whose action is about to be or has just been carried out (none at battle start).
  // False when no page qualifies.
  bool StartNextPage(const TKesMonGroupItem& troop, int phase, const TKesgUnitItem* actingUnit);
  void RunFrame() override;
  // The base operation, then the keys held through the page are forgotten.
  void EndScript() override;
  // The battle being fought; the commands that need it do nothing without one.
  void SetHost(TKesBattleEventHost* host) { host_ = host; }

  // Pages 1..100 of the current troop, index 0 for page 1.
  std::array<bool, kMaxPages> PageDone{};
  // Set by the battle scene whenever an actor is given a command (the command id itself is the
  // actor's LastCommandId): who gave it, and the target kind and index of its action.
  int32_t LastCommandActorId = 0;
  int32_t LastTargetKind = 0;
  int32_t LastTargetIndex = 0;

 protected:
  void RunBattleCommand(TKesgScriptData& frame, const TKesEventScriptLine& line) override;
  void PartyChanged(TKesgPlayerItem* joined) override;
  void EquipmentChanged(TKesgPlayerItem& hero) override;

 private:
  bool PageQualifies(const TKesMonGroupItem& troop, size_t index, int phase, const TKesgUnitItem* actingUnit) const;
  // One pooled text page moved into the one-line window; false when the pool holds nothing.
  bool ShowPooledMessage();
  void ForceFlight(const TKesEventScriptLine& line);
  void SetRepeatedCommand(const TKesEventScriptLine& line);
  void ChangeEnemyHp(const TKesEventScriptLine& line);
  void ChangeEnemySp(const TKesEventScriptLine& line);
  void ChangeEnemyCondition(const TKesEventScriptLine& line);
  void ShowHiddenEnemy(const TKesEventScriptLine& line);
  void ChangeBackdrop(const TKesEventScriptLine& line);
  void ShowBattleAnimation(const TKesEventScriptLine& line);
  void BattleBranch(TKesgScriptData& frame, const TKesEventScriptLine& line);
  void BattleElse(TKesgScriptData& frame, const TKesEventScriptLine& line);
  bool BattleCondition(const TKesEventScriptLine& line) const;
  void EndBattle();

  TKesBattleEventHost* host_ = nullptr;
};
