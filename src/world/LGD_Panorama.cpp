#include "world/LGD_Panorama.h"

#include <algorithm>
#include <cstdlib>

#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltBoard.h"
#include "gfx/CobaltDraw.h"
#include "gfx/CobaltImage.h"
#include "world/LGD_Map.h"

namespace {
// A remainder in 0 … size − 1 whatever the sign of the value.
int64_t Wrap(int64_t value, int64_t size) { return (value % size + size) % size; }

// 2^|speed| in 1/32 pixel per frame. Speeds the editor cannot produce are capped so the shift
// stays defined; the offset wraps anyway.
int32_t AutoStep(int32_t speed) { return int32_t{1} << std::min<int64_t>(std::abs(int64_t{speed}), 30); }

// The origin the panorama follows: the game map's view.
int32_t MapDisplayX() { return Kes().gameMap ? Kes().gameMap->DisplayX : 0; }
int32_t MapDisplayY() { return Kes().gameMap ? Kes().gameMap->DisplayY : 0; }
}  // namespace

void TKesgPanorama::Reset() {
  OffsetX = OffsetY = 0;
  Width = Height = 0;
  Sheet.SetSize(0, 0);
  Sheet.SetTransparent(false);
  Name.clear();
  Enabled = false;
  HScroll = VScroll = HAuto = VAuto = false;
  HSpeed = VSpeed = 0;
  MapHLoop = MapVLoop = false;
  MapWidth = MapHeight = 0;
  Proportional = true;
}

void TKesgPanorama::Configure(const std::string& name, bool enabled, int32_t mapHeight, int32_t mapWidth,
                              int32_t vSpeed, int32_t hSpeed, bool proportional, bool transparent, bool mapVLoop,
                              bool mapHLoop, bool vAuto, bool hAuto, bool vScroll, bool hScroll) {
  Name = name;
  Enabled = enabled;
  MapHeight = mapHeight, MapWidth = mapWidth;
  VSpeed = vSpeed, HSpeed = hSpeed;
  Proportional = proportional;
  Sheet.SetTransparent(transparent);
  MapVLoop = mapVLoop, MapHLoop = mapHLoop;
  VAuto = vAuto, HAuto = hAuto;
  VScroll = vScroll, HScroll = hScroll;
}

void TKesgPanorama::LoadPicture(const char* folder) {
  if (Name.empty()) {
    Width = Height = 16;
    Sheet.SetSize(32, 32);
    Sheet.Clear();
    return;
  }
  const TCobaltBitmap picture =
      cobalt_image::LoadImageFile(kes::FindResourceFile(Name, folder, kes::ImageExtensions));
  Width = picture.width, Height = picture.height;
  Sheet.SetAutoSize(false);
  Sheet.SetSize(Width + kSeam, Height + kSeam);
  Sheet.Clear();
  Sheet.CopyFromBitmap(picture, {});
  Sheet.CopyFromSheet(Width, 0, {0, 0, kSeam, Height}, Sheet);
  Sheet.CopyFromSheet(0, Height, {0, 0, Width + kSeam, kSeam}, Sheet);
}

void TKesgPanorama::Load() {
  if (Enabled) {
    LoadPicture("Panorama");
  } else {
    Width = Height = 0;
    Sheet.SetSize(0, 0);
  }
  Recenter();
}

void TKesgPanorama::LoadFrame(const std::string& name) {
  Width = Height = 0;
  Sheet.SetSize(0, 0);
  Name = name;
  LoadPicture("Frame");
  Recenter();
}

void TKesgPanorama::Update() {
  // A positive speed moves the picture right or down on the screen.
  if (HScroll && HAuto && HSpeed != 0) SetOffsetX(OffsetX + (HSpeed < 0 ? AutoStep(HSpeed) : -AutoStep(HSpeed)));
  if (VScroll && VAuto && VSpeed != 0) SetOffsetY(OffsetY + (VSpeed < 0 ? AutoStep(VSpeed) : -AutoStep(VSpeed)));
}

void TKesgPanorama::SetOffsetX(int32_t v) {
  const int64_t size = int64_t{Width} * 32;
  OffsetX = size > 0 ? static_cast<int32_t>(Wrap(v, size)) : 0;
}

void TKesgPanorama::SetOffsetY(int32_t v) {
  const int64_t size = int64_t{Height} * 32;
  OffsetY = size > 0 ? static_cast<int32_t>(Wrap(v, size)) : 0;
}

void TKesgPanorama::ShiftX(int32_t d) {
  if (HScroll) SetOffsetX(OffsetX + d);
  else Recenter();
}

void TKesgPanorama::ShiftY(int32_t d) {
  if (VScroll) SetOffsetY(OffsetY + d);
  else Recenter();
}

void TKesgPanorama::Recenter() {
  // While the view crosses the map (range pixels), the picture moves from its edge by c pixels at
  // most. On a map smaller than the view the range is negative and so is c.
  if (!HScroll && !MapHLoop) {
    const int64_t range = (int64_t{MapWidth} - 20) * 16;
    const int64_t c = std::min<int64_t>(range, std::max(0, Width - 320));
    // Stored as computed, unlike the vertical offset.
    OffsetX = range != 0 && Proportional ? static_cast<int32_t>(c * MapDisplayX() * 2 / range) : 0;
  }
  if (!VScroll && !MapVLoop) {
    const int64_t range = (int64_t{MapHeight} - 15) * 16;
    const int64_t c = std::min<int64_t>(range, std::max(0, Height - 240));
    SetOffsetY(range != 0 && Proportional ? static_cast<int32_t>(c * MapDisplayY() * 2 / range) : 0);
  }
}

void TKesgPanorama::DrawCell(int x, int y, int shakeY, int shakeX) { DrawCell(Kes().draw->Board(), x, y, shakeY, shakeX); }

void TKesgPanorama::DrawCell(TCobaltBoard& board, int x, int y, int shakeY, int shakeX) {
  if (!Enabled || Width <= 0 || Height <= 0) return;
  // The horizontal offset can be negative (a narrow map recentres below 0 and it is not wrapped),
  // as can a shake wider than the picture: the remainder is taken towards minus infinity so the
  // piece always starts inside the picture.
  const int left = static_cast<int>(Wrap(int64_t{OffsetX / 32} + Width + x - shakeX, Width));
  const int top = static_cast<int>(Wrap(int64_t{OffsetY / 32} + Height + y - shakeY, Height));
  board.Draw(x, y, TRect::XYWH(left, top, 16, 16), Sheet);
}
