#pragma once
// Drawing the map as the field shows it: the panorama behind see-through lower tiles, the tiles
// below characters, the characters by layer and screen row, the tiles above characters. The field
// scene and the map viewer both draw through here, so what an author previews is what plays.

#include <cstdint>
#include <string>
#include <vector>

class TCobaltBoard;
class TKesChipSetGraphic;
class TKesCharSetGraphic;
class TKesgMap;
class TKesgPanorama;

namespace kes {

// One character as the field draws it: its bottom centre in view pixels, its layer, and what it
// shows (a sprite frame, or upper-layer tile 10000 + spriteIndex when it has no sprite name).
struct TFieldSprite {
  int screenX = 0, screenY = 0;
  int layer = 1;  // 0 below characters, 1 same as the hero, 2 above
  bool hero = false;
  std::string spriteName;
  int spriteIndex = 0;
  int facing = 2;
  int frame = 1;
  int transparency = 0;
  int bushDepth = 0;
};

struct TFieldRenderers {
  TKesChipSetGraphic& chipSet;
  TKesCharSetGraphic& charSet;
  TKesgPanorama& panorama;
};

// The screen position of a character standing on cell (x, y): its bottom centre in view pixels,
// brought into the map's width or height on a looping axis.
int CharacterScreenX(const TKesgMap& map, int32_t x);
int CharacterScreenY(const TKesgMap& map, int32_t y);
bool IsOnScreen(int screenX, int screenY);

// The map's run-time events that are visible, standing still on their cells.
std::vector<TFieldSprite> EventSprites(const TKesgMap& map);

// Clears the board and draws the map, the panorama and the characters for the current origin.
// `sprites` are reordered into drawing order.
void DrawField(TCobaltBoard& board, const TKesgMap& map, const TFieldRenderers& renderers,
               std::vector<TFieldSprite>& sprites, int frameCounter, int shakeX = 0, int shakeY = 0);

// Binds the renderers to the map: a loaded map sets the tileset, preloads its events' sprites and
// makes both renderers transparent; a changed tileset reaches the tileset renderer.
void BindMapRenderers(TKesgMap& map, TKesChipSetGraphic& chipSet, TKesCharSetGraphic& charSet);

}  // namespace kes
