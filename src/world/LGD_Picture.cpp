/*
 * Keeps a fixed set of numbered pictures and animates, scrolls and draws them. A picture holds
 * current values next to target values: showing one makes the two equal, moving one changes the
 * targets and sets a frame count, and the update closes the gap frame by frame. Drawing reads only
 * the current values and goes through two sheets loaded from the same image, so the upper and
 * lower half can fade separately. The list passes its calls on to the pictures in ascending id
 * order and relies on every id in its range being present.
 */
#include "world/LGD_Picture.h"

#include <cmath>

#include "base/Assertion.h"
#include "game/Startup.h"
#include "gfx/CobaltBoard.h"
#include "world/LGD_Screen.h"

namespace {

constexpr const char* kUnit = "LGD_Picture";
constexpr const char* kMissingPicture = "Assertion failure (LGD_Picture)";

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

TKesgPictureItem::TKesgPictureItem(int32_t id) : TCatalogItem(id) {
  topSheet_.SetAutoSize(true);
  bottomSheet_.SetAutoSize(true);
  Reset();
}

// The ids tie saved values to fields, so an id in use has to keep its field. Targets and remaining
// frames are listed beside the current values, which lets a half-finished move carry on after
// loading. The sheets are not listed; Read loads them again from the name.
void TKesgPictureItem::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.String("name", Name, true); break;
    case 2: d.Real("originX", OriginX, 0); break;
    case 3: d.Real("originY", OriginY, 0); break;
    case 4: d.Real("currentX", CurrentX, 0); break;
    case 5: d.Real("currentY", CurrentY, 0); break;
    case 6: d.Boolean("movesWithMap", MovesWithMap, false); break;
    case 7: d.Real("magnification", Magnification, 100); break;
    case 8: d.Real("topTransparency", TopTransparency, 0); break;
    case 9: d.Boolean("transparentColor", TransparentColor, false); break;
    case 11: d.Real("red", Red, 100); break;
    case 12: d.Real("green", Green, 100); break;
    case 13: d.Real("blue", Blue, 100); break;
    case 14: d.Real("saturation", Saturation, 100); break;
    case 15: d.Integer("effect", Effect, NoEffect); break;
    case 16: d.Real("effectStrength", EffectStrength, 0); break;
    case 18: d.Real("bottomTransparency", BottomTransparency, 0); break;
    case 31: d.Real("targetX", TargetX, 0); break;
    case 32: d.Real("targetY", TargetY, 0); break;
    case 33: d.Integer("targetMagnification", TargetMagnification, 100); break;
    case 34: d.Integer("targetTopTransparency", TargetTopTransparency, 0); break;
    case 35: d.Integer("targetBottomTransparency", TargetBottomTransparency, 0); break;
    case 41: d.Integer("targetRed", TargetRed, 100); break;
    case 42: d.Integer("targetGreen", TargetGreen, 100); break;
    case 43: d.Integer("targetBlue", TargetBlue, 100); break;
    case 44: d.Integer("targetSaturation", TargetSaturation, 100); break;
    case 46: d.Integer("targetEffectStrength", TargetEffectStrength, 0); break;
    case 51: d.Integer("moveFrames", MoveFrames, 0); break;
    case 52: d.Real("angle", Angle, 0); break;
    case 53: d.Integer("wavePhase", WavePhase, 0); break;
    default: break;
  }
}

void TKesgPictureItem::ShowPicture(const std::string& name, double x, double y, bool movesWithMap,
                                   int32_t magnification, int32_t topTransparency, int32_t bottomTransparency,
                                   bool transparentColor, int32_t red, int32_t green, int32_t blue,
                                   int32_t saturation, int32_t effect, int32_t strength) {
  Name = name;
  OriginX = CurrentX = x;
  OriginY = CurrentY = y;
  MovesWithMap = movesWithMap;
  Magnification = magnification;
  TopTransparency = topTransparency;
  BottomTransparency = bottomTransparency;
  TransparentColor = transparentColor;
  Red = red, Green = green, Blue = blue, Saturation = saturation;
  Effect = effect;
  // A leftover strength with no effect would look to Update like a rotation that still has to
  // finish its turn.
  EffectStrength = effect == NoEffect ? 0 : strength;
  // With no frames left, Update copies the targets into the current values at once, so old targets
  // would pull the new picture away on the next frame.
  TargetX = CurrentX;
  TargetY = CurrentY;
  TargetMagnification = Round(Magnification);
  TargetTopTransparency = Round(TopTransparency);
  TargetBottomTransparency = Round(BottomTransparency);
  TargetRed = Round(Red), TargetGreen = Round(Green), TargetBlue = Round(Blue), TargetSaturation = Round(Saturation);
  TargetEffectStrength = Round(EffectStrength);
  MoveFrames = 0;
  Angle = 0;
  WavePhase = 0;
  // Comes last because it reads the name and the transparent-colour flag set above.
  Load();
}

void TKesgPictureItem::MovePicture(double x, double y, int32_t magnification, int32_t topTransparency,
                                   int32_t bottomTransparency, int32_t red, int32_t green, int32_t blue,
                                   int32_t saturation, int32_t effect, int32_t strength, int32_t frames) {
  if (MovesWithMap) {
    // The target keeps whatever map scrolling has added to it since the picture came to rest.
    OriginX = CurrentX;
    OriginY = CurrentY;
    TargetX = x + (TargetX - CurrentX);
    TargetY = y + (TargetY - CurrentY);
  } else {
    TargetX = x;
    TargetY = y;
  }
  TargetMagnification = magnification;
  TargetTopTransparency = topTransparency;
  TargetBottomTransparency = bottomTransparency;
  TargetRed = red, TargetGreen = green, TargetBlue = blue, TargetSaturation = saturation;
  // The same effect eases from its present strength to the new one. A different effect takes over
  // at full strength immediately, because current and target strength are set together.
  if (effect == Effect && effect != NoEffect) {
    TargetEffectStrength = strength;
  } else if (Effect == Wave && effect == NoEffect) {
    // The wave calms down over the move and stays a (flat) wave.
    TargetEffectStrength = 0;
  } else if (Effect == Rotation && effect == NoEffect) {
    // The rotation runs on until the picture is upright (Update).
    Effect = NoEffect;
  } else if (effect != NoEffect) {
    Effect = effect;
    EffectStrength = TargetEffectStrength = strength;
  }
  // 0 and 1 both reach the targets on the next Update.
  MoveFrames = frames;
}

// Only the name and the images go. Draw skips the picture because its sheet has no width, while
// its other fields stay and are still updated.
void TKesgPictureItem::ErasePicture() {
  Name.clear();
  topSheet_.SetSize(0, 0);
  bottomSheet_.SetSize(0, 0);
}

void TKesgPictureItem::Load() {
  if (!Name.empty()) {
    const std::string path = kes::FindResourceFile(Name, "Picture", kes::ImageExtensions);
    topSheet_.LoadFromFile(path, true);
    bottomSheet_.LoadFromFile(path, true);
  }
  topSheet_.SetTransparent(TransparentColor);
  bottomSheet_.SetTransparent(TransparentColor);
  // Without a transparent colour both sheets keep the whole image and Draw uses just the top one,
  // so the bottom transparency has no visible effect.
  if (!TransparentColor) return;
  // Each sheet keeps one half, so the halves can be drawn with their own transparency.
  const int h = topSheet_.Height(), half = h / 2;
  // An odd middle row belongs to the lower half: at height 101 half is 50, so the bottom sheet is
  // blanked above row 50 and the top sheet from row 50 down.
  bottomSheet_.FillArea({0, 0, bottomSheet_.Width(), half}, 0);
  topSheet_.FillArea({0, half, topSheet_.Width(), h}, 0);
}

void TKesgPictureItem::Update() {
  if (MoveFrames > 0) --MoveFrames;
  // Dividing the remaining distance by the remaining frames gives even steps. From 0 to 100 with
  // MoveFrames 4, the divisors are 4, 3, 2 and 1 and the values 25, 50, 75 and 100. The last
  // divisor of 1 lands exactly on the target, without rounding drift.
  const double n = MoveFrames + 1.0;
  CurrentX += (TargetX - CurrentX) / n;
  CurrentY += (TargetY - CurrentY) / n;
  Magnification += (TargetMagnification - Magnification) / n;
  TopTransparency += (TargetTopTransparency - TopTransparency) / n;
  BottomTransparency += (TargetBottomTransparency - BottomTransparency) / n;
  Red += (TargetRed - Red) / n;
  Green += (TargetGreen - Green) / n;
  Blue += (TargetBlue - Blue) / n;
  Saturation += (TargetSaturation - Saturation) / n;

  const int32_t speed = static_cast<int32_t>(EffectStrength);
  // The test for at least 1 also keeps the division below from dividing by zero.
  if (Effect == NoEffect && speed >= 1) {
    // A rotation switched off finishes its turn and stops upright.
    const int32_t turn = 256 / speed;
    // Angles count 256 to a full turn. At strength 8 a turn takes 32 frames: while more than 32
    // frames of the move remain the picture keeps spinning, and after that the first crossing of
    // 256 ends it. From 250 the next step gives 258, which is set to 0, and an angle of 0 then no
    // longer advances.
    if (turn < MoveFrames || Angle > 0) Angle = (Angle - 256 * std::trunc(Angle / 256)) + EffectStrength;
    if (turn >= MoveFrames && Angle >= 256) Angle = 0;
  } else if (Effect == Rotation) {
    EffectStrength += (TargetEffectStrength - EffectStrength) / n;
    Angle += EffectStrength;
  } else if (Effect == Wave) {
    EffectStrength += (TargetEffectStrength - EffectStrength) / n;
    WavePhase += 8;
  }
}

void TKesgPictureItem::Draw(TCobaltBoard& board, const TKesgScreen& screen) {
  // Both sheets are loaded and erased together, so the width of one tells whether there is
  // anything to draw.
  if (bottomSheet_.Width() == 0) return;
  // Shake is added only here, so it never builds up in the stored position.
  const int x = Round(CurrentX) + screen.ShakeX, y = Round(CurrentY) + screen.ShakeY;
  const double zoom = Magnification / 100;
  // Reduced first, so an angle that has turned for hours still rounds within range.
  const int angle = (Round(std::fmod(Angle, 256)) % 256 + 256) % 256;
  const auto drawSheet = [&](TCobaltSheet& sheet, double transparency) {
    // The screen's tone leaves pictures alone; its flash does not.
    sheet.ScreenColor().SetColor(Round(Red), Round(Green), Round(Blue), Round(Saturation), screen.FlashRed,
                                 screen.FlashGreen, screen.FlashBlue, screen.RoundedFlashLevel(), true);
    // Transparency is a percentage: 0 gives opacity 255, 25 gives 191 and 100 gives 0.
    sheet.SetOpacity(Round(255 - transparency * 255 / 100));
    const int halfHeight = sheet.Height() / 2, halfWidth = sheet.Width() / 2;
    const TRect source = sheet.BoundsRect();
    // A rotation that has been switched off still has an angle until Update brings it to 0, so it
    // goes on to the rotating branch until then.
    if (Effect == NoEffect && angle == 0) board.ZoomDraw(x, y, zoom, halfHeight, halfWidth, source, sheet);
    else if (Effect == NoEffect || Effect == Rotation)
      board.RotateDraw(x, y, zoom, angle, halfHeight, halfWidth, source, sheet);
    else if (Effect == Wave)
      board.WaveDraw(x, y, zoom, WavePhase, 32, Round(EffectStrength * 4), halfHeight, halfWidth, source, sheet);
  };
  drawSheet(topSheet_, TopTransparency);
  if (TransparentColor) drawSheet(bottomSheet_, BottomTransparency);
}

// The distance is in 1/16 pixel and the fraction is kept, so 8 moves the picture half a pixel
// left. Origin, current and target shift together; otherwise scrolling during a move would change
// the distance still to go.
void TKesgPictureItem::ShiftX(int32_t d) {
  if (!MovesWithMap) return;
  const double pixels = d / 16.0;
  OriginX -= pixels;
  CurrentX -= pixels;
  TargetX -= pixels;
}

void TKesgPictureItem::ShiftY(int32_t d) {
  if (!MovesWithMap) return;
  const double pixels = d / 16.0;
  OriginY -= pixels;
  CurrentY -= pixels;
  TargetY -= pixels;
}

// ---- The list -----------------------------------------------------------------------------------

TKesgPicture::TKesgPicture() : TKesList(kMissingPicture) { Reset(); }

// Clearing first makes each picture a new item, so no image or running move survives.
void TKesgPicture::Reset() {
  Clear();
  for (int32_t id = 1; id <= kCount; ++id) GetOrCreate(id);
}

void TKesgPicture::Read(TChunkReader& r) {
  TCatalog::Read(r);
  // Stray ids are removed before the gaps are filled, which leaves exactly the ids that the loops
  // here look up.
  std::erase_if(items_, [](const auto& item) { return item->Id < 1 || item->Id > kCount; });
  for (int32_t id = 1; id <= kCount; ++id) GetOrCreate(id);
  // A picture without a name has nothing to load; showing one later loads it then.
  for (int32_t id = 1; id <= kCount; ++id)
    if (TKesgPictureItem& picture = PictureById(id); !picture.Name.empty()) picture.Load();
}

// An id within the range but absent from the list fails the same way as one outside it.
TKesgPictureItem& TKesgPicture::PictureById(int32_t id) const {
  TKesgPictureItem* item = id >= 1 && id <= kCount ? Find(id) : nullptr;
  if (!item) base::AssertionFailure(kUnit);
  return *item;
}

// Erased pictures are updated too, so their frame counts keep running down.
void TKesgPicture::UpdateAll() {
  for (int32_t id = 1; id <= kCount; ++id) PictureById(id).Update();
}

void TKesgPicture::DrawAll(TCobaltBoard& board, const TKesgScreen& screen) {
  for (int32_t id = 1; id <= kCount; ++id) PictureById(id).Draw(board, screen);
}

// Unlike Reset, this keeps the items and their settings.
void TKesgPicture::EraseAll() {
  for (int32_t id = 1; id <= kCount; ++id) PictureById(id).ErasePicture();
}

// The view moves down, so the pictures tied to the map move up; the opposite direction passes the
// negated distance.
void TKesgPicture::ScrollDown(int32_t d) {
  for (int32_t id = 1; id <= kCount; ++id) PictureById(id).ShiftY(d);
}
void TKesgPicture::ScrollUp(int32_t d) {
  for (int32_t id = 1; id <= kCount; ++id) PictureById(id).ShiftY(-d);
}
void TKesgPicture::ScrollRight(int32_t d) {
  for (int32_t id = 1; id <= kCount; ++id) PictureById(id).ShiftX(d);
}
void TKesgPicture::ScrollLeft(int32_t d) {
  for (int32_t id = 1; id <= kCount; ++id) PictureById(id).ShiftX(-d);
}
