#include "world/LS_MapView.h"

#include "game/KesRuntime.h"
#include "gfx/CobaltDraw.h"
#include "input/MultiInput.h"
#include "world/FieldDraw.h"
#include "world/LGD_Event.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_System.h"

void TKesMapViewScene::Reset() {
  TKesScene::Reset();
  shown_ = false;
}

void TKesMapViewScene::Update() {
  TKesgMap& map = *Kes().gameMap;
  if (!shown_) {
    // The cell the field keeps the hero on (column 9, row 7 of the view) puts the map's top-left
    // corner at the view's.
    map.Setup(true, mapId_, 9, 7);
    shown_ = true;
    ShowScreen(TKesTransition::Instant);
    return;
  }
  const TMultiInput& input = *Kes().input;
  const int step = kScrollPixels * 16;
  if (input.IsHeld(btnDown)) map.ScrollDown(step);
  if (input.IsHeld(btnUp)) map.ScrollUp(step);
  if (input.IsHeld(btnRight)) map.ScrollRight(step);
  if (input.IsHeld(btnLeft)) map.ScrollLeft(step);
  // The events walk their pages' moves, so the viewer shows the map alive as the field would.
  map.UpdateCharacters();
  Kes().panorama->Update();
}

void TKesMapViewScene::Draw() {
  if (!shown_) {
    Kes().draw->Board().Clear();
    return;
  }
  TKesgMap& map = *Kes().gameMap;
  std::vector<kes::TFieldSprite> sprites = kes::EventSprites(map);
  kes::DrawField(Kes().draw->Board(), map, {*Kes().chipSetGraphic, *Kes().charSetGraphic, *Kes().panorama}, sprites,
                 Kes().system->FrameCount);
}
