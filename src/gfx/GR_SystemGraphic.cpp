/*
 * Draws windows, text, numbers and icons from the loaded skin sheets. Window sheets receive
 * palette indices copied straight from skin_, so they need the skin's palette to look right, while
 * boards are drawn to from the sheets themselves. Text runs through DrawText, which puts each
 * character on the glyph board and lets Stamp use it as a mask over a colour swatch of the skin.
 * skin_ is shared by nearly all of this, so its transparency is set before pieces are taken and a
 * changed opacity is put back. Tinted digits are cached until another colour or skin comes.
 */
#include "gfx/GR_SystemGraphic.h"

#include <algorithm>
#include <cstdio>

#include "platform/TextCodec.h"

namespace {
constexpr int kSkinWidth = 160, kSkinHeight = 80;
// The number font: ten 8 x 16 digits in a row of the second sheet.
constexpr int kDigitRowY = 80, kDigitRowWidth = 80, kDigitHeight = 16;

// Full-width comma and full stop marks in CP932 ("、", "。", "，", "．"): they may end exactly at the
// text's right limit, hanging into the margin as Japanese typesetting allows.
bool IsHangingPunctuation(std::string_view ch) {
  return ch.size() == 2 && static_cast<uint8_t>(ch[0]) == 0x81 && static_cast<uint8_t>(ch[1]) >= 0x41 &&
         static_cast<uint8_t>(ch[1]) <= 0x44;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

TKesSystemGraphic::TKesSystemGraphic(platform::GlyphRasterizer* rasterizer, const platform::TextCodec* codec)
    : glyphs_(rasterizer, codec) {
  skin_.SetSize(kSkinWidth, kSkinHeight);
  glyphSheet_.SetSize(156, 48);
  second_.SetSize(80, 96);
  second_.SetTransparent(true);
  gauge_.SetSize(80, 16);
  gauge_.SetTransparent(true);
  // Opacity is set on a whole sheet, so the see-through gauge has a sheet of its own and second_
  // stays as it is.
  gauge_.SetOpacity(96);
  frame_.SetSize(320, 240);
  frame_.SetTransparent(true);
  glyphSheet_.LoadFromBitmapResource("EXFONT", true);
}

void TKesSystemGraphic::LoadSkin(const std::string& systemFile, const std::string& system2File,
                                 const std::string& frameFile) {
  // The cached digits depend on both skin_ and second_. Dropping them before the loads means a
  // load that raises cannot leave an outdated tint in use; -1 matches no colour DrawNumber asks
  // for, since it tints only above 0.
  tintedColor_ = -1;
  skin_.LoadFromFile(systemFile, true);
  second_.LoadFromFile(system2File, true);
  // gauge_ is 80 x 16, so this takes one gauge row, the one DrawGauge reaches with row 2: 16 * (2
  // + 2) = 64.
  gauge_.LoadFromFile(system2File, {0, 64}, true);
  if (!frameFile.empty()) frame_.LoadFromFile(frameFile, true);
  else frame_.Clear();
}

void TKesSystemGraphic::SetFont(bool alternative) {
  alternativeFont_ = alternative;
  glyphs_.SetFace(alternative ? "FragFon" : "Vesper");
}

TColor8 TKesSystemGraphic::BackgroundColor() const {
  const TPaletteEntry& e = skin_.Palette(skin_.Row(32)[0]);
  return {e.red, e.green, e.blue};
}

// ---- window sheets

void TKesSystemGraphic::FillWindowBackground(TCobaltSheet& sheet, int x, int y, int width, int height) {
  for (int i = 0; i < height; ++i) {
    const int ty = y + i;
    if (ty < 0 || ty >= sheet.Height()) continue;
    // Tiled wallpaper repeats every 32 pixels; otherwise the 32 rows are spread over the height.
    // At height 240, row 120 reads skin row 16 and the last row reads 31. The loop body runs only
    // for a positive height, so the division never meets zero.
    const int sy = wallpaperTiled_ ? i % 32 : i * 32 / height;
    for (int j = 0; j < width; ++j) {
      const int tx = x + j;
      if (tx < 0 || tx >= sheet.Width()) continue;
      const int sx = wallpaperTiled_ ? j % 32 : j * 32 / width;
      if (const uint8_t v = skin_.Row(sy)[sx]) sheet.Row(ty)[tx] = v;
    }
  }
}

void TKesSystemGraphic::DrawBorder(TCobaltSheet& sheet, int x, int y, int w, int h, int X) {
  skin_.SetTransparent(true);
  // Counts the 8-pixel pieces between the corners, rounded up so that no gap is left. With w = 100
  // there are 11, the last at x + 88, which runs 4 pixels under the right corner at x + 92.
  const int nx = (w + 7) / 8 - 2, ny = (h + 7) / 8 - 2;
  for (int i = 1; i <= nx; ++i) {
    const int sx = X + (i % 2 ? 16 : 8);
    sheet.CopyFromSheet(x + 8 * i, y, TRect::XYWH(sx, 0, 8, 8), skin_);
    sheet.CopyFromSheet(x + 8 * i, y + h - 8, TRect::XYWH(sx, 24, 8, 8), skin_);
  }
  for (int i = 1; i <= ny; ++i) {
    const int sy = i % 2 ? 16 : 8;
    sheet.CopyFromSheet(x, y + 8 * i, TRect::XYWH(X, sy, 8, 8), skin_);
    sheet.CopyFromSheet(x + w - 8, y + 8 * i, TRect::XYWH(X + 24, sy, 8, 8), skin_);
  }
  // Corners come last because they must lie over the edge pieces that reach into them when a side
  // is no multiple of 8.
  sheet.CopyFromSheet(x, y, TRect::XYWH(X, 0, 8, 8), skin_);
  sheet.CopyFromSheet(x + w - 8, y, TRect::XYWH(X + 24, 0, 8, 8), skin_);
  sheet.CopyFromSheet(x, y + h - 8, TRect::XYWH(X, 24, 8, 8), skin_);
  sheet.CopyFromSheet(x + w - 8, y + h - 8, TRect::XYWH(X + 24, 24, 8, 8), skin_);
}

void TKesSystemGraphic::DrawWindowFrame(TCobaltSheet& sheet, int x, int y, int w, int h) {
  if (w < 8 || h < 8) return;
  DrawBorder(sheet, x, y, w, h, 32);
}

void TKesSystemGraphic::DrawWindow(TCobaltSheet& sheet, int x, int y, int width, int height) {
  FillWindowBackground(sheet, x, y, width, height);
  if (width > 7 && height > 7) DrawWindowFrame(sheet, x, y, width, height);
}

void TKesSystemGraphic::DrawCursor(TCobaltSheet& sheet, const TRect& rect, int frame) {
  const int w = rect.Width(), h = rect.Height(), x = rect.left, y = rect.top;
  if (w < 8 || h < 8) return;
  skin_.SetTransparent(true);
  const int X = 64 + 32 * (frame & 1);
  const int nx = (w + 7) / 8 - 2, ny = (h + 7) / 8 - 2;
  // The inside goes down before the border: when the size is no multiple of 8, its last column and
  // row reach under the edge pieces.
  for (int r = 1; r <= ny; ++r)
    for (int c = 1; c <= nx; ++c)
      sheet.CopyFromSheet(x + 8 * c, y + 8 * r, TRect::XYWH(X + (c % 2 ? 16 : 8), r % 2 ? 16 : 8, 8, 8), skin_);
  DrawBorder(sheet, x, y, w, h, X);
}

void TKesSystemGraphic::Stamp(TCobaltSheet& sheet, int penX, int y, int color, uint8_t shadow) {
  // Swatches are 16 x 16, ten to a row from y = 48, and text uses the 12 x 12 part inset by (2,
  // 4). Colour 13 starts at (50, 68).
  const int sx0 = 16 * (color % 10) + 2, sy0 = 48 + 16 * ((color / 10) % 2) + 4;
  auto put = [&](int px, int py, uint8_t v) {
    if (px >= 0 && py >= 0 && px < sheet.Width() && py < sheet.Height()) sheet.Row(py)[px] = v;
  };
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      if (!glyphs_.Ink(j, i)) continue;
      // The shadow falls one pixel right of and below the ink, on a spot this scan reaches later,
      // so the glyph's own ink still covers it. Reversing the loops would let shadows overwrite
      // ink. Shadow index 0 means no shadow.
      if (shadow) put(penX + j + 1, y + i + 3, shadow);
      put(penX + j, y + i + 2, skin_.Row(sy0 + i)[sx0 + j]);
    }
}

void TKesSystemGraphic::DrawText(TCobaltSheet& sheet, int x, int y, std::string_view text, int color) {
  // Any colour is wrapped into 0-19, negative ones too: 23 becomes 3 and -1 becomes 19.
  color = ((color % 20) + 20) % 20;
  const uint8_t shadow = skin_.Row(32)[16];
  const platform::TextCodec* codec = glyphs_.Codec();
  int pen = x;
  for (size_t i = 0; i < text.size();) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    size_t bytes = 1;
    // A lead byte without a proper trail byte stands alone and is shown as a space; so is a byte
    // the code page has no character for (DrawCharacter draws nothing for it).
    bool stray = false;
    if (codec && codec->IsLeadByte(b)) {
      // A lead byte at the very end of the text gets 0 as its trail, which fails the range test
      // and makes it a stray.
      const uint8_t t = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
      if (t >= 0x40 && t != 0x7F && t <= 0xFC) bytes = 2;
      else stray = true;
    }
    const std::string_view ch = text.substr(i, bytes);
    if (b == 1 && bytes == 1) {  // a thin space: 3 pixels, nothing drawn
      pen += 3;
      ++i;
      continue;
    }
    // Stamp copies whatever ink the board holds, so without this a stray byte would show the
    // previous character again.
    glyphs_.Clear();
    if (b == '$' && i + 1 < text.size() && IsAsciiLetter(text[i + 1])) {
      const char c = text[i + 1];
      // Capitals fill glyphs 0-25 and small letters 26-51, thirteen to a row: "$b" is 27, the cell
      // at (12, 24).
      const int index = c <= 'Z' ? c - 'A' : 26 + c - 'a';
      glyphs_.DrawSheet(glyphSheet_, TRect::XYWH(12 * (index % 13), 12 * (index / 13), 12, 12));
      bytes = 2;
    } else if (b == '$' && i + 1 < text.size() && text[i + 1] == '$') {
      glyphs_.DrawCharacter("$");
      bytes = 2;
    } else if (!stray) {
      glyphs_.DrawCharacter(ch);
    }
    // Characters advance 6 pixels per source byte and must end before the limit. In a sheet 160
    // wide the limit is 154: an ordinary character may end at 153 at most, a hanging mark at 154.
    // The pen moves on even when nothing is stamped, so once a character fails to fit, none after
    // it is drawn either, however narrow.
    const int end = pen + 6 * static_cast<int>(bytes), limit = sheet.Width() - 6;
    if (end < limit || (end == limit && IsHangingPunctuation(text.substr(i, bytes)))) Stamp(sheet, pen, y, color, shadow);
    pen += 6 * static_cast<int>(bytes);
    i += bytes;
  }
}

// ---- boards

void TKesSystemGraphic::DrawSkinPiece(TCobaltBoard& board, int x, int y, const TRect& source) {
  skin_.SetTransparent(true);
  board.Draw(x, y, source, skin_);
}

void TKesSystemGraphic::DrawUpArrow(TCobaltBoard& board, int x, int y) { DrawSkinPiece(board, x, y, TRect::XYWH(40, 8, 16, 8)); }

void TKesSystemGraphic::DrawDownArrow(TCobaltBoard& board, int x, int y) {
  DrawSkinPiece(board, x, y, TRect::XYWH(40, 16, 16, 8));
}

void TKesSystemGraphic::DrawTimer(TCobaltBoard& board, int x, int y, int frames) {
  frames = std::max(frames, 0);
  char text[32];
  // Time is counted at 60 frames a second: 4530 frames give 75 seconds, "01:15".
  std::snprintf(text, sizeof text, "%.2d:%.2d", frames / 3600, (frames / 60) % 60);
  // Digits start at x = 32 in the skin, and '0' is 48, so 48 - 44 = 4 cells of 8 pixels. Position
  // 2 is left out because the colon is drawn separately, in the second half of each second.
  for (int pos : {0, 1, 3, 4}) DrawSkinPiece(board, x + 8 * pos, y, TRect::XYWH(8 * (text[pos] - 44), 32, 8, 16));
  if (frames % 60 >= 30) DrawSkinPiece(board, x + 16, y, TRect::XYWH(112, 32, 8, 16));
}

void TKesSystemGraphic::DrawIndicator(TCobaltBoard& board, int x, int y, int frame, int kind) {
  DrawSkinPiece(board, x, y, TRect::XYWH(128 + 8 * frame, 8 * kind, 8, 8));
}

void TKesSystemGraphic::DrawVehicleShadow(TCobaltBoard& board, int x, int y, int strength) {
  skin_.SetOpacity(strength / 4);
  DrawSkinPiece(board, x, y, TRect::XYWH(128, 32, 16, 16));
  DrawSkinPiece(board, x, y, TRect::XYWH(144, 32, 16, 16));
  // Other board drawing uses the same sheet and would come out faint if the opacity stayed
  // lowered.
  skin_.SetOpacity(255);
}

// x is where the bar begins, not the artwork: the left cap sits 16 pixels before it and the right
// cap after the 25-pixel middle. fill is the bar's width in pixels; 12 stretches the cell at 48 to
// 12 pixels, while 25 switches to the cell at 64 for a full bar.
void TKesSystemGraphic::DrawGaugeFrom(TCobaltBoard& board, TCobaltSheet& sheet, int sy, int x, int y, int fill) {
  board.Draw(x - 16, y, TRect::XYWH(0, sy, 16, 16), sheet);
  board.StretchDraw(TRect::XYWH(x, y, 25, 16), sheet, TRect::XYWH(16, sy, 16, 16));
  board.Draw(x + 25, y, TRect::XYWH(32, sy, 16, 16), sheet);
  if (fill > 0) board.StretchDraw(TRect::XYWH(x, y, fill, 16), sheet, TRect::XYWH(fill < 25 ? 48 : 64, sy, 16, 16));
}

void TKesSystemGraphic::DrawGauge(TCobaltBoard& board, int x, int y, int row, int fill) {
  DrawGaugeFrom(board, second_, 16 * (row + 2), x, y, fill);
}

void TKesSystemGraphic::DrawTranslucentGauge(TCobaltBoard& board, int x, int y, int fill) {
  DrawGaugeFrom(board, gauge_, 0, x, y, fill);
}

void TKesSystemGraphic::DrawIcon(TCobaltBoard& board, int x, int y, int counter, int sy) {
  static constexpr int kFrames[4] = {0, 1, 2, 1};
  // Each step lasts 20 counts and the frames swing back and forth, 80 counts a cycle: counter 65
  // is step 3, frame 1. Adding 4 keeps the index in range for a negative counter.
  const int e = kFrames[((counter / 20) % 4 + 4) % 4];
  board.Draw(x, y, TRect::XYWH(16 * e, sy, 16, 16), second_);
}

void TKesSystemGraphic::DrawBattleIcon(TCobaltBoard& board, int x, int y, int counter) { DrawIcon(board, x, y, counter, 0); }

void TKesSystemGraphic::DrawBattleIcon2(TCobaltBoard& board, int x, int y, int counter) {
  DrawIcon(board, x, y, counter, 16);
}

TCobaltSheet& TKesSystemGraphic::TintedDigits(int color) {
  if (tintedColor_ == color) return tintedDigits_;
  tintedColor_ = color;
  tintedDigits_.SetTransparent(true);
  tintedDigits_.SetSize(kDigitRowWidth, kDigitHeight);
  tintedDigits_.FillArea(tintedDigits_.BoundsRect(), 0);
  // The pixels keep their indices from second_; the tint exists only in this sheet's palette, so
  // the plain digits are unaffected.
  tintedDigits_.CopyFromSheet(0, 0, TRect::XYWH(0, kDigitRowY, kDigitRowWidth, kDigitHeight), second_);
  // The swatch's colour is the mean of the part text takes its ink from, so a swatch drawn as a
  // gradient tints with its middle tone.
  const int sx0 = 16 * (color % 10) + 2, sy0 = 48 + 16 * ((color / 10) % 2) + 4;
  int red = 0, green = 0, blue = 0;
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 12; ++j) {
      const TPaletteEntry& e = skin_.Palette(skin_.Row(sy0 + i)[sx0 + j]);
      red += e.red, green += e.green, blue += e.blue;
    }
  red /= 144, green /= 144, blue /= 144;
  for (int index = 1; index < 256; ++index) {
    const TPaletteEntry& e = second_.Palette(index);
    const int light = std::max({e.red, e.green, e.blue});
    // A light grey entry takes more of the tint than a dark one: a mean red of 200 with a
    // brightest channel of 128 gives 200 * 128 / 255 = 100.
    tintedDigits_.SetPaletteEntry(index, red * light / 255, green * light / 255, blue * light / 255);
  }
  tintedDigits_.UpdateColorTable();
  return tintedDigits_;
}

void TKesSystemGraphic::DrawNumber(TCobaltBoard& board, int x, int y, int value, int color) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1d", value);
  const bool plain = color <= 0;
  TCobaltSheet& digits = plain ? second_ : TintedDigits(color);
  const int sourceY = plain ? kDigitRowY : 0;
  // A minus sign takes up its 8 pixels but draws nothing, so -5 shows a 5 at x + 8.
  for (int pos = 0; text[pos]; ++pos)
    if (text[pos] >= '0' && text[pos] <= '9')
      board.Draw(x + 8 * pos, y, TRect::XYWH(8 * (text[pos] - '0'), sourceY, 8, kDigitHeight), digits);
}

void TKesSystemGraphic::DrawScreenFrame(TCobaltBoard& board) { board.Draw(0, 0, frame_.BoundsRect(), frame_); }
