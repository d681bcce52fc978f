#pragma once
// What the troop's event pages ask of the battle being fought. The battle scene implements it; the
// battle interpreter reaches the rules (escape chance, the two sides) through Kes().battleRules and
// the request (formation, escape allowed) through Kes().battle.

#include <cstdint>

class TKesgPlayerItem;
class TKesgMonsterItem;

class TKesBattleEventHost {
 public:
  virtual ~TKesBattleEventHost() = default;
  // Forced flight of the party: the gauges stop for the rest of the battle and every member able to
  // act takes the escape pose; the battle then ends as an escape.
  virtual void PartyFlees() = 0;
  // An enemy leaves the battle: the escape sound, then it fades away.
  virtual void EnemyFlees(TKesgMonsterItem& enemy) = 0;
  // An enemy a page brought to 0 HP: its sound has played; it collapses.
  virtual void EnemyDefeated(TKesgMonsterItem& enemy) = 0;
  // The request's backdrop changed: load it again.
  virtual void BackdropChanged() = 0;
  // A script changed the party: `joined` (null when nobody joined) is readied for the fight, and
  // the battle takes the members as they stand now for its places, queues, targets and windows.
  virtual void PartyChanged(TKesgPlayerItem* joined) = 0;
  // A script changed what `hero` wears: its weapon pictures are loaded again.
  virtual void EquipmentChanged(TKesgPlayerItem& hero) = 0;
  // The script ran out of lines this frame: the scene stops running the interpreter.
  virtual void InterpreterStopped() = 0;
  // Leaves the battle at once (0 victory, 1 escape, 2 defeat, 3 abort).
  [[noreturn]] virtual void EndBattle(int outcome) = 0;
};
