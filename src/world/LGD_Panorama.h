#pragma once
// TKesgPanorama: the background picture shown wherever the lower tiles let it through. It scrolls
// with the map at half speed, scrolls by itself, or follows the view proportionally across the
// map. The field has one; the battle scene loads two more from the "Frame" folder.

#include <cstdint>
#include <string>

#include "gfx/CobaltSheet.h"

class TCobaltBoard;

class TKesgPanorama {
 public:
  // Extra columns and rows on the sheet repeating the picture's left and top edges, so a 16 × 16
  // piece that starts anywhere inside the picture is one rectangle.
  static constexpr int kSeam = 16;

  TKesgPanorama() { Reset(); }
  TKesgPanorama(const TKesgPanorama&) = delete;
  TKesgPanorama& operator=(const TKesgPanorama&) = delete;

  // No picture, all settings off, proportional following on.
  void Reset();
  void Configure(const std::string& name, bool enabled, int32_t mapHeight, int32_t mapWidth, int32_t vSpeed,
                 int32_t hSpeed, bool proportional, bool transparent, bool mapVLoop, bool mapHLoop, bool vAuto,
                 bool hAuto, bool vScroll, bool hScroll);
  // `Name` from "Panorama"; a missing picture raises. Disabled: no picture. An empty name: a blank
  // 16 × 16 picture.
  void Load();
  // The battle's background frame: `name` from "Frame", the same way.
  void LoadFrame(const std::string& name);

  // One frame of auto-scroll.
  void Update();
  // Offsets wrap into 0 … size × 32 − 1 (0 without a picture).
  void SetOffsetX(int32_t v);
  void SetOffsetY(int32_t v);
  // The map scrolled by d (1/16 pixel): a scrolling axis moves by d/32 pixel, the others recentre.
  void ShiftX(int32_t d);
  void ShiftY(int32_t d);
  // Proportional following of the axes that neither scroll nor loop with the map, from the game
  // map's display origin.
  void Recenter();
  // One 16 × 16 piece of the picture at screen position (x, y) of the display board, or of `board`.
  // The shake offsets are taken back out so the background stays still while the tiles shake.
  void DrawCell(int x, int y, int shakeY, int shakeX);
  void DrawCell(TCobaltBoard& board, int x, int y, int shakeY, int shakeX);

  int32_t OffsetX = 0, OffsetY = 0;  // 1/32 pixel
  int32_t Width = 0, Height = 0;     // of the picture, pixels
  TCobaltSheet Sheet;
  std::string Name;
  bool Enabled = false;
  bool HScroll = false, VScroll = false, HAuto = false, VAuto = false;
  int32_t HSpeed = 0, VSpeed = 0;
  bool MapHLoop = false, MapVLoop = false;
  int32_t MapWidth = 0, MapHeight = 0;
  bool Proportional = true;

 private:
  void LoadPicture(const char* folder);
};
