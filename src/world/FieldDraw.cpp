#include "world/FieldDraw.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "game/KesRuntime.h"
#include "gfx/CobaltBoard.h"
#include "gfx/GR_CharSet.h"
#include "gfx/GR_ChipSet.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Screen.h"

namespace kes {
namespace {

// The view reaches one cell beyond each edge: columns -1 .. 20, rows -1 .. 15.
constexpr int kColumns = 22, kRows = 17;
// Lower-layer values from here on are no tile of the lower layer (only a damaged or hand-edited map
// holds one): such a cell shows no tile of its own.
constexpr int32_t kLowerTileEnd = 5144;

int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

void DrawSprite(TCobaltBoard& board, const TKesgMap& map, TKesChipSetGraphic& chipSet, TKesCharSetGraphic& charSet,
                const TFieldSprite& s, int frameCounter, int shakeX, int shakeY) {
  // A character of a small looping map can stand on both sides of the view at once.
  const auto repeated = [&](auto&& drawAt) {
    const int x = s.screenX + shakeX, y = s.screenY + shakeY - s.jumpHeight;
    drawAt(x, y);
    const bool hRepeat = map.HorizontalLoop() && map.Width() <= 21;
    const bool vRepeat = map.VerticalLoop() && map.Height() <= 16;
    if (hRepeat) {
      drawAt(x + map.Width() * 16, y);
      if (vRepeat) drawAt(x + map.Width() * 16, y + map.Height() * 16);
    }
    if (vRepeat) drawAt(x, y + map.Height() * 16);
  };

  if (s.spriteName.empty()) {
    chipSet.SetTranslucency(s.transparency);
    repeated([&](int x, int y) { chipSet.DrawTile(board, x - 8, y - 16, 16, s.spriteIndex + 10000, frameCounter); });
    chipSet.SetTranslucency(0);
    return;
  }
  int set = charSet.IndexOfCharSet(s.spriteName);
  if (set < 0) set = charSet.AcquireCharSet(s.spriteName);
  // Characters share a sheet by name, so each one brings its own flash; a sheet without any is left
  // alone rather than rebuilt every frame.
  TCobaltColorControl& own = charSet.CharSetSheet(set).OwnColor();
  if (s.flashLevel != 0 || own.FlashLevel() != 0)
    own.SetFlash(s.flashRed, s.flashGreen, s.flashBlue, s.flashLevel, true);
  if (const TKesgScreen* screen = Kes().screen) screen->ApplyScreenColor(charSet.CharSetSheet(set));
  charSet.SetTranslucency(s.transparency);
  repeated([&](int x, int y) {
    charSet.DrawCharacter(board, x, y, set, s.spriteIndex, s.facing, s.frame, s.bushDepth);
  });
}

TFieldSprite CharacterSprite(const TKesgCharacter& c) {
  TFieldSprite s;
  s.screenX = c.ScreenX();
  s.screenY = c.ScreenY();
  s.layer = c.Layer;
  s.spriteName = c.SpriteName;
  s.spriteIndex = c.SpriteIndex;
  s.facing = c.Facing;
  s.frame = c.AnimFrame;
  s.transparency = c.Transparency;
  s.bushDepth = c.BushDepth();
  s.jumpHeight = c.JumpHeight();
  s.flashRed = c.FlashRed, s.flashGreen = c.FlashGreen, s.flashBlue = c.FlashBlue;
  s.flashLevel = static_cast<int>(std::nearbyint(c.FlashLevel));
  return s;
}

std::vector<TFieldSprite> EventSprites(const TKesgMap& map) {
  std::vector<TFieldSprite> sprites;
  for (size_t i = 0; i < map.Events.Count(); ++i) {
    const TKesgEventItem& e = map.Events.ItemAt(i);
    if (!e.Active || !e.Page || !e.IsOnScreen()) continue;
    sprites.push_back(CharacterSprite(e));
  }
  return sprites;
}

void DrawField(TCobaltBoard& board, const TKesgMap& map, const TFieldRenderers& r, std::vector<TFieldSprite>& sprites,
               int frameCounter, int shakeX, int shakeY) {
  // Draw lists: layer, then screen row, then the hero after the others, then screen column.
  std::sort(sprites.begin(), sprites.end(), [](const TFieldSprite& a, const TFieldSprite& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.screenY != b.screenY) return a.screenY < b.screenY;
    if (a.hero != b.hero) return b.hero;
    return a.screenX < b.screenX;
  });

  board.Clear();
  const int ox = map.DisplayX - 16 * shakeX;
  const int oy = map.DisplayY - 16 * shakeY;
  const int cx = FloorDiv(ox, 256), cy = FloorDiv(oy, 256);
  // The pixel offset inside the top-left cell, taken towards minus infinity like the cell itself so
  // that the two agree when the origin is negative (a shake at the map's left or top edge).
  const int px = ox / 16 - FloorDiv(ox / 16, 16) * 16;
  const int py = oy / 16 - FloorDiv(oy / 16, 16) * 16;

  struct Cell {
    int32_t lower, upper;
    bool lowerShown, lowerAbove, upperAbove;
  };
  std::array<Cell, kColumns * kRows> cells;
  for (int row = -1; row < kRows - 1; ++row)
    for (int col = -1; col < kColumns - 1; ++col) {
      Cell& cell = cells[(row + 1) * kColumns + col + 1];
      cell.lower = map.LowerTileAt(col + cx, row + cy);
      cell.upper = -1;
      cell.lowerShown = cell.lowerAbove = cell.upperAbove = false;
      if (cell.lower < 0) continue;
      cell.lowerShown = cell.lower < kLowerTileEnd;
      cell.lowerAbove = (map.LowerFlags(cell.lower) & TKesgMap::AboveCharacters) != 0;
      cell.upper = map.UpperTileAt(col + cx, row + cy);
      if (cell.upper >= 0) cell.upperAbove = (map.UpperFlags(cell.upper) & TKesgMap::AboveCharacters) != 0;
    }

  if (const TKesgScreen* screen = Kes().screen) {
    screen->ApplyScreenColor(r.chipSet.Sheet());
    screen->ApplyScreenColor(r.panorama.Sheet);
  }

  // Pass 1: the panorama where the lower tile lets it through, and the tiles below characters.
  for (int row = -1; row < kRows - 1; ++row)
    for (int col = -1; col < kColumns - 1; ++col) {
      const Cell& cell = cells[(row + 1) * kColumns + col + 1];
      if (cell.lower < 0) continue;
      const int x = 16 * col - px, y = 16 * row - py;
      if (!r.chipSet.IsTileOpaque(cell.lower)) r.panorama.DrawCell(board, x, y, shakeY, shakeX);
      if (cell.lowerShown && !cell.lowerAbove) r.chipSet.DrawTile(board, x, y, 16, cell.lower, frameCounter);
      if (cell.upper >= 0 && !cell.upperAbove) r.chipSet.DrawTile(board, x, y, 16, cell.upper, frameCounter);
    }

  for (const TFieldSprite& s : sprites)
    if (s.layer == 0) DrawSprite(board, map, r.chipSet, r.charSet, s, frameCounter, shakeX, shakeY);
  // Same layer as the hero: row by row, so a character lower on the screen covers one above it.
  for (int line = -1; line <= 16; ++line)
    for (const TFieldSprite& s : sprites)
      if (s.layer == 1 && s.screenY > 16 * line - py && s.screenY <= 16 * line - py + 16)
        DrawSprite(board, map, r.chipSet, r.charSet, s, frameCounter, shakeX, shakeY);

  // Pass 2: the tiles above characters.
  for (int row = -1; row < kRows - 1; ++row)
    for (int col = -1; col < kColumns - 1; ++col) {
      const Cell& cell = cells[(row + 1) * kColumns + col + 1];
      if (cell.lower < 0) continue;
      const int x = 16 * col - px, y = 16 * row - py;
      if (cell.lowerShown && cell.lowerAbove) r.chipSet.DrawTile(board, x, y, 16, cell.lower, frameCounter);
      if (cell.upper >= 0 && cell.upperAbove) r.chipSet.DrawTile(board, x, y, 16, cell.upper, frameCounter);
    }

  for (const TFieldSprite& s : sprites)
    if (s.layer == 2) DrawSprite(board, map, r.chipSet, r.charSet, s, frameCounter, shakeX, shakeY);
}

void BindMapRenderers(TKesgMap& map, TKesChipSetGraphic& chipSet, TKesCharSetGraphic& charSet) {
  map.OnMapLoaded = [&map, &chipSet, &charSet](TKesMap& file) {
    charSet.UnmarkAll();
    try {
      for (size_t i = 0; i < file.Events.Count(); ++i)
        for (size_t p = 0; p < file.Events[i].Pages.Count(); ++p) {
          const std::string& name = file.Events[i].Pages[p].CharacterName;
          if (!name.empty()) charSet.AcquireCharSet(name);
        }
    } catch (...) {
      charSet.PurgeUnused();
      throw;
    }
    charSet.PurgeUnused();
    charSet.SetTransparent(true);
    chipSet.SetTransparent(true);
    chipSet.SetChipSet(&Kes().database->Tilesets.ById(map.GetChipSetId()));
  };
  map.OnChipSetChanged = [&chipSet](const TKesChipSetItem& item) { chipSet.SetChipSet(&item); };
}

}  // namespace kes
