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
class TKesgCharacter;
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
  int jumpHeight = 0;  // drawn this many pixels above screenY
  int flashRed = 100, flashGreen = 100, flashBlue = 100, flashLevel = 0;
};

struct TFieldRenderers {
  TKesChipSetGraphic& chipSet;
  TKesCharSetGraphic& charSet;
  TKesgPanorama& panorama;
};

// How a character looks this frame, at its screen position with the step in progress.
TFieldSprite CharacterSprite(const TKesgCharacter& character);
// The map's run-time events that are active and on screen.
std::vector<TFieldSprite> EventSprites(const TKesgMap& map);

// One sprite (or tile character), repeated where a small looping map shows it twice.
void DrawSprite(TCobaltBoard& board, const TKesgMap& map, TKesChipSetGraphic& chipSet, TKesCharSetGraphic& charSet,
                const TFieldSprite& sprite, int frameCounter, int shakeX = 0, int shakeY = 0);

// Clears the board and draws the map, the panorama and the characters for the current origin.
// `sprites` are reordered into drawing order.
void DrawField(TCobaltBoard& board, const TKesgMap& map, const TFieldRenderers& renderers,
               std::vector<TFieldSprite>& sprites, int frameCounter, int shakeX = 0, int shakeY = 0);

// Binds the renderers to the map: a loaded map sets the tileset, preloads its events' sprites and
// makes both renderers transparent; a changed tileset reaches the tileset renderer.
void BindMapRenderers(TKesgMap& map, TKesChipSetGraphic& chipSet, TKesCharSetGraphic& charSet);

}  // namespace kes
