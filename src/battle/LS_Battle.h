#pragma once
// TKesBattleScene: the side-view battle (scene 2). It reads the battle request that a random
// encounter, an event's battle command or the battle test filled, and when the battle is over it
// reports the outcome, restores the field and leaves by raising EKesBattleEnd, which its own
// Update catches, so any wait or message loop running inside the battle unwinds at once.
//
// The fight itself is not played yet: until it is, every battle ends the moment it begins, as an
// abort (no winner; the calling script takes none of its outcome branches and goes on after them).

#include "game/KesScene.h"

// Leaves the battle from wherever inside it the end was reached.
struct EKesBattleEnd {};

class TKesBattleScene : public TKesScene {
 public:
  enum Outcome : int { Victory = 0, Escape = 1, Defeat = 2, Abort = 3 };

  void Reset() override;
  void Update() override;
  void Draw() override;

  // Reports `outcome` to whoever waits for it, fades out, and hands the game to the field (or to
  // the game over, or ends a battle test). Always raises EKesBattleEnd.
  [[noreturn]] void EndBattle(Outcome outcome);
};
