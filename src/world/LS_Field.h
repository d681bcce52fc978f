#pragma once
// TKesFieldScene: the map with its characters (scene 0). Each frame runs the world in a fixed
// order — characters, the message window, timers, screen effects, pictures, the main interpreter,
// the panorama, a pending teleport — and draws it in a fixed layer order. It also carries out
// teleports and the start of a battle, which block the main loop with their own transitions.

#include <cstdint>

#include "game/KesScene.h"

class TKesFieldScene : public TKesScene {
 public:
  void Reset() override;
  void Update() override;
  void Draw() override;
  bool ForceDrawRequested() const override { return ForceDraw; }

  // Direction: 0 keep, 1 up, 2 right, 3 down, 4 left.
  void RequestTeleport(int32_t mapId, int32_t x, int32_t y, int direction);
  void ExecuteTeleport();
  // The battle request is filled: close the message, remember the music, erase the screen into
  // the battle.
  void StartBattle();
  // A night at the inn: the music fades, the screen goes dark, the inn tune plays while the party
  // is healed, then the old music and the map come back.
  void InnRest();
  // The battle scene has faded the map back in already.
  void BattleEnded() { Prepared = true; }
  // After a move: every map event and common event gets one update pass.
  void RefreshAfterTeleport();
  // With members, all of them dead: lets the message window close, then plays the game-over
  // music and fades out into the game-over scene.
  void CheckGameOver();

  bool Prepared = false;
  bool TeleportRequested = false;
  int32_t TeleportMapId = 0, TeleportX = 0, TeleportY = 0;
  int TeleportDirection = 0;
  bool ForceDraw = false;

 protected:
  // Zooms centre on the hero.
  void ZoomCentre(int& cx, int& cy) const override;
};
