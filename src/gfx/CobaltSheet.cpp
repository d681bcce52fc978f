/*
 * Keeps pictures as palette indices and bakes palette and colour settings into a 5-6-5 lookup
 * table. Loaders clear the sheet, decode a file or built-in picture and end in CopyFromBitmap,
 * which takes over indices and palette and calls UpdateColorTable. Colour setters asked to redraw,
 * a changed brightness and a hue rotation reach the same rebuild, while SetPaletteEntry leaves it
 * to the caller. Copies, fills and comparisons work on indices alone, so they need no rebuild.
 */
#include "gfx/CobaltSheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/CobaltBitmap.h"
#include "gfx/CobaltError.h"
#include "gfx/CobaltImage.h"
#include "gfx/CobaltResources.h"

// ---- TCobaltColorControl

void TCobaltColorControl::Reset(bool redraw) { SetColor(100, 100, 100, 100, 0, 0, 0, 0, redraw); }

void TCobaltColorControl::SetTone(int red, int green, int blue, int saturation, bool redraw) {
  SetColor(red, green, blue, saturation, flashRed_, flashGreen_, flashBlue_, flashLevel_, redraw);
}

void TCobaltColorControl::SetFlash(int red, int green, int blue, int level, bool redraw) {
  SetColor(red_, green_, blue_, saturation_, red, green, blue, level, redraw);
}

void TCobaltColorControl::SetColor(int red, int green, int blue, int saturation, int flashRed, int flashGreen,
                                   int flashBlue, int flashLevel, bool redraw) {
  // Equal values return before redraw is looked at. After a change stored with redraw false,
  // repeating it with redraw true rebuilds nothing; call UpdateColorTable instead.
  if (red == red_ && green == green_ && blue == blue_ && saturation == saturation_ && flashRed == flashRed_ &&
      flashGreen == flashGreen_ && flashBlue == flashBlue_ && flashLevel == flashLevel_)
    return;
  red_ = red, green_ = green, blue_ = blue, saturation_ = saturation;
  flashRed_ = flashRed, flashGreen_ = flashGreen, flashBlue_ = flashBlue, flashLevel_ = flashLevel;
  if (redraw && owner_) owner_->UpdateColorTable();
}

// ---- TCobaltSheet

TCobaltSheet::TCobaltSheet() {
  // Every new sheet starts with the same palette and colours, hence the same table: a game
  // creates sheets by the hundred (a picture has two), so the table is worked out once.
  static const std::array<uint16_t, 256> initial = TCobaltSheet(TComputeTable{}).colorTable_;
  // The static is built through the private TComputeTable constructor, so making it does not
  // re-enter this one.
  colorTable_ = initial;
}

void TCobaltSheet::SetSize(int width, int height) {
  // An unchanged size keeps the old pixels too; callers wanting a blank sheet must call Clear.
  if (width == width_ && height == height_) return;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
}

// Size, colour settings and cached brightness survive. The table is zeroed directly, so it stays
// black until the next rebuild.
void TCobaltSheet::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  palette_.fill({});
  colorTable_.fill(0);
}

void TCobaltSheet::FreePixels() {
  pixels_.clear();
  pixels_.shrink_to_fit();
  // The size must drop to 0 with the buffer, because the bounds checks trust it; a later SetSize
  // then allocates afresh.
  width_ = height_ = 0;
}

void TCobaltSheet::SetPaletteEntry(int index, int red, int green, int blue) {
  // The index wraps, so 256 writes entry 0, and each component keeps only its low 8 bits.
  palette_[index & 255] = {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue), 0};
}

namespace {

// Tone above 100 moves a channel towards its maximum, below 100 towards 0.
int ApplyTone(int c, int tone, int max) {
  // With c 10 and max 31, tone 150 gives 10 + 50 * 21 / 100 = 20 and tone 50 gives 5. Tones from 0
  // to 200 keep the result within 0 to max.
  if (tone > 100) return c + (tone - 100) * (max - c) / 100;
  if (tone < 100) return tone * c / 100;
  return c;
}

void ApplyFlash(const TCobaltColorControl& cc, int& r, int& g, int& b) {
  const int l = cc.FlashLevel();
  if (l <= 0) return;
  // A weighted mean in 32nds: level 16 with flash red 31 over r 10 gives (496 + 160) / 32 = 20,
  // and level 32 replaces the colour. Green is doubled because its channel has 6 bits.
  r = (l * cc.FlashRed() + (32 - l) * r) / 32;
  g = (l * 2 * cc.FlashGreen() + (32 - l) * g) / 32;
  b = (l * cc.FlashBlue() + (32 - l) * b) / 32;
}

}  // namespace

void TCobaltSheet::UpdateColorTable() {
  // Both settings are offsets from 100 and add up: own 150 with screen 80 gives 130. The clamp
  // keeps ApplyTone within its range.
  const int R = std::clamp(ownColor_.Red() + screenColor_.Red() - 100, 0, 200);
  const int G = std::clamp(ownColor_.Green() + screenColor_.Green() - 100, 0, 200);
  const int B = std::clamp(ownColor_.Blue() + screenColor_.Blue() - 100, 0, 200);
  const int S = std::clamp(ownColor_.Saturation() + screenColor_.Saturation() - 100, 0, 200);
  const int bright = cachedBrightness_;
  for (int i = 0; i < 256; ++i) {
    int r = palette_[i].red / 8, g = palette_[i].green / 4, b = palette_[i].blue / 8;
    if (S < 100) {
      // Green runs to 63, so its weight of 3 counts like 6 on the 0-31 scale. White gives (93 +
      // 189 + 31) / 10 = 31, and green below uses 2 * y to return to its own scale.
      const int y = (3 * r + 3 * g + b) / 10;
      r = (y * (100 - S) + S * r) / 100;
      g = ((100 - S) * 2 * y + S * g) / 100;
      b = (y * (100 - S) + S * b) / 100;
    } else if (S > 100) {
      const int y = (3 * r + 3 * g + b) / 10;
      const int h = 200 - S, l = S - 100;
      // Blends the colour with one pushed away from its grey, fully so at S 200. The push can
      // leave the channel's range, hence the clamps.
      r = std::clamp((h * r + l * (3 * r - 2 * y)) / 100, 0, 31);
      g = std::clamp((h * g + l * (3 * g - 4 * y)) / 100, 0, 63);
      b = std::clamp((h * b + l * (3 * b - 2 * y)) / 100, 0, 31);
    }
    r = ApplyTone(r, R, 31);
    g = ApplyTone(g, G, 63);
    b = ApplyTone(b, B, 31);
    // The order matters: flashes cover the toned colour, the screen's over the sheet's own, and
    // brightness comes last so that it dims the flashes too.
    ApplyFlash(ownColor_, r, g, b);
    ApplyFlash(screenColor_, r, g, b);
    r = ApplyTone(r, bright, 31);
    g = ApplyTone(g, bright, 63);
    b = ApplyTone(b, bright, 31);
    // Plain addition packs the channels, so one out of range would spill into its neighbour.
    colorTable_[i] = static_cast<uint16_t>(r * 2048 + g * 32 + b);
  }
}

void TCobaltSheet::SyncBrightness(int boardBrightness) {
  if (boardBrightness == cachedBrightness_) return;
  cachedBrightness_ = boardBrightness;
  UpdateColorTable();
}

void TCobaltSheet::RotateHue(int degrees) {
  // Whole turns skip the lossy round trip through hue but still rebuild the table.
  if (degrees % 360 != 0) {
    for (int i = 1; i < 256; ++i) {
      TPaletteEntry& e = palette_[i];
      const double r = e.red / 255.0, g = e.green / 255.0, b = e.blue / 255.0;
      const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
      if (d <= 0) continue;  // greys have no hue
      // The hue is counted in sixths of a turn from red. Pure red turned by 120 degrees lands in
      // sector 2 with x 0, which is pure green.
      double h = mx == r ? std::fmod((g - b) / d, 6.0) : mx == g ? (b - r) / d + 2 : (r - g) / d + 4;
      h = std::fmod(h * 60 + degrees, 360.0);
      if (h < 0) h += 360;
      // Back from hue, value and chroma.
      const double x = d * (1 - std::fabs(std::fmod(h / 60, 2.0) - 1));
      double rr = 0, gg = 0, bb = 0;
      // Adding 360 to a tiny negative hue can round to exactly 360; the % 6 sends that back to
      // sector 0.
      switch (static_cast<int>(h / 60) % 6) {
        case 0: rr = d, gg = x; break;
        case 1: rr = x, gg = d; break;
        case 2: gg = d, bb = x; break;
        case 3: gg = x, bb = d; break;
        case 4: rr = x, bb = d; break;
        default: rr = d, bb = x; break;
      }
      e.red = static_cast<uint8_t>(std::lround((rr + mn) * 255));
      e.green = static_cast<uint8_t>(std::lround((gg + mn) * 255));
      e.blue = static_cast<uint8_t>(std::lround((bb + mn) * 255));
    }
  }
  UpdateColorTable();
}

void TCobaltSheet::MirrorHorizontal() {
  for (int y = 0; y < height_; ++y) std::reverse(Row(y), Row(y) + width_);
}

uint8_t TCobaltSheet::PixelOrZero(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

// Compares indices, not colours; two empty areas of equal size match.
bool TCobaltSheet::SameArea(const TRect& a, const TRect& b) const {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int i = 0; i < a.Height(); ++i)
    for (int j = 0; j < a.Width(); ++j)
      if (PixelOrZero(a.left + j, a.top + i) != PixelOrZero(b.left + j, b.top + i)) return false;
  return true;
}

bool TCobaltSheet::IsAreaClear(const TRect& rect) const {
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x)
      if (PixelOrZero(x, y) != 0) return false;
  return true;
}

bool TCobaltSheet::IsAreaSolid(const TRect& rect) const {
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x)
      if (PixelOrZero(x, y) == 0) return false;
  return true;
}

void TCobaltSheet::FillArea(const TRect& rect, uint8_t index) {
  const int l = std::max(rect.left, 0), t = std::max(rect.top, 0);
  const int r = std::min(rect.right, width_), b = std::min(rect.bottom, height_);
  // For a rectangle wholly outside, r can be less than l; the max turns that into an empty range
  // instead of a reversed one.
  for (int y = t; y < b; ++y) std::fill(Row(y) + l, Row(y) + std::max(l, r), index);
}

void TCobaltSheet::CopyFromSheet(int x, int y, const TRect& sourceRect, const TCobaltSheet& source) {
  TRect src = sourceRect;
  // Cutting the source's left edge moves the target equally: left -3 with x 5 becomes left 0 with
  // x 8. A negative target below trims the source in turn.
  if (src.left < 0) x -= src.left, src.left = 0;
  if (src.top < 0) y -= src.top, src.top = 0;
  src.right = std::min(src.right, source.width_);
  src.bottom = std::min(src.bottom, source.height_);
  if (x < 0) src.left -= x, x = 0;
  if (y < 0) src.top -= y, y = 0;
  const int w = std::min(src.Width(), width_ - x), h = std::min(src.Height(), height_ - y);
  if (w <= 0 || h <= 0) return;
  for (int i = 0; i < h; ++i) {
    const uint8_t* s = source.Row(src.top + i) + src.left;
    uint8_t* d = Row(y + i) + x;
    if (source.transparent_) {
      for (int j = 0; j < w; ++j)
        if (s[j]) d[j] = s[j];
    } else {
      // Unlike memcpy, memmove allows the two spans of a row to overlap when a sheet is copied
      // onto itself.
      std::memmove(d, s, static_cast<size_t>(w));
    }
  }
}

// ---- Loaders

template <class Load>
void TCobaltSheet::Guarded(bool raiseErrors, Load&& load) {
  if (raiseErrors) {
    load();
    return;
  }
  try {
    load();
  } catch (const std::exception&) {
    // Optional pictures: a missing or broken file leaves the sheet as far as it got.
  }
}

void TCobaltSheet::LoadFromFile(const std::string& path, TPoint origin, bool raiseErrors) {
  // Clearing comes first, so the old picture is gone even if the load fails.
  Clear();
  if (path.empty()) return;
  Guarded(raiseErrors, [&] { CopyFromBitmap(cobalt_image::LoadImageFile(path), origin); });
}

void TCobaltSheet::LoadFromBitmapResource(const std::string& name, bool raiseErrors) {
  Clear();
  Guarded(raiseErrors,
          [&] { CopyFromBitmap(cobalt_image::ReadBmp(cobalt_resources::Find("BITMAP", name)), {}); });
}

void TCobaltSheet::LoadFromXyzResource(const std::string& name, bool raiseErrors) {
  Clear();
  Guarded(raiseErrors, [&] { CopyFromBitmap(cobalt_image::ReadXyz(cobalt_resources::Find("XYZ", name)), {}); });
}

void TCobaltSheet::CopyFromBitmap(const TCobaltBitmap& bitmap, TPoint origin) {
  if (bitmap.bitsPerPixel != 8) throw ECobaltInvalidGraphic("Inavlid image format");
  // The sheet takes the whole bitmap's size, whatever the origin. Without autoSize_ the bitmap is
  // cropped to the existing sheet.
  if (autoSize_) SetSize(bitmap.width, bitmap.height);
  // A negative origin would read before the bitmap; start the copy further in instead.
  const int dx = std::max(0, -origin.x), dy = std::max(0, -origin.y);
  // These are end positions in the sheet, not counts. A bitmap 100 wide with origin.x 30 fills
  // columns 0-69; with origin.x -10 it fills 10-109, if the sheet is wide enough.
  const int w = std::min(bitmap.width - origin.x, width_), h = std::min(bitmap.height - origin.y, height_);
  for (int i = dy; i < h; ++i)
    if (w > dx) std::memcpy(Row(i) + dx, bitmap.Row(origin.y + i) + origin.x + dx, static_cast<size_t>(w - dx));
  palette_ = bitmap.palette;
  // The flags take part in TPaletteEntry's ==, so clearing them lets equal colours compare equal.
  for (TPaletteEntry& e : palette_) e.flags = 0;
  UpdateColorTable();
}
