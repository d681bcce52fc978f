#pragma once
// The map viewer (`player --view-map N`): map N as the field draws it — panorama, both tile
// layers, every event's first page at its start cell — with the arrow keys scrolling the view. A
// tool for game authors; it draws through the field's own drawing, so it shows what the game will.

#include "game/KesScene.h"

class TKesMapViewScene : public TKesScene {
 public:
  // Pixels the view moves per frame while an arrow key is held.
  static constexpr int kScrollPixels = 4;

  explicit TKesMapViewScene(int mapId) : mapId_(mapId) {}
  void Reset() override;
  void Update() override;
  void Draw() override;

 private:
  int mapId_;
  bool shown_ = false;
};
