#pragma once
// TKesSystemGraphic: the game's user-interface artwork and the drawing done with it. The window
// skin ("System": background, frame, cursor, arrows, text colours, timer digits, icons), the second
// system graphic ("System2": gauges, battle icons, digits), the optional screen frame ("Frame") and
// the built-in special glyphs ("EXFONT"); and text, drawn one character at a time through the
// glyph board and stamped into 8-bit window sheets in the skin's colours.

#include <memory>
#include <string>
#include <string_view>

#include "gfx/CobaltBoard.h"
#include "gfx/CobaltSheet.h"
#include "gfx/GlyphBoard.h"

class TKesSystemGraphic {
 public:
  // The rasteriser and codec belong to the program and outlive this object; either may be null
  // (no text is drawn without a rasteriser). Loads "EXFONT", raising on failure.
  TKesSystemGraphic(platform::GlyphRasterizer* rasterizer, const platform::TextCodec* codec);

  // Paths already resolved by the resource lookup; an empty frame path means no screen frame.
  // Every load raises on a missing or broken file.
  void LoadSkin(const std::string& systemFile, const std::string& system2File, const std::string& frameFile);
  // "FragFon" when true, else "Vesper".
  void SetFont(bool alternative);
  const std::string& FontFace() const { return glyphs_.Face(); }
  bool WallpaperTiled() const { return wallpaperTiled_; }
  void SetWallpaperTiled(bool tiled) { wallpaperTiled_ = tiled; }

  // The colour of the skin's palette entry at pixel (0, 32): the backdrop of menu-like scenes.
  TColor8 BackgroundColor() const;
  // Windows copy the skin's palette into their sheets.
  const TCobaltSheet& Skin() const { return skin_; }

  // ---- into 8-bit window sheets (palette indices are copied; index 0 of the skin never is)
  void FillWindowBackground(TCobaltSheet& sheet, int x, int y, int width, int height);
  void DrawWindowFrame(TCobaltSheet& sheet, int x, int y, int width, int height);
  void DrawWindow(TCobaltSheet& sheet, int x, int y, int width, int height);
  void DrawCursor(TCobaltSheet& sheet, const TRect& rect, int frame);
  // Game text in the game's code page, colour 0-19. "$A".."$Z", "$a".."$z" are special glyphs.
  void DrawText(TCobaltSheet& sheet, int x, int y, std::string_view text, int color);

  // ---- onto a board
  void DrawUpArrow(TCobaltBoard& board, int x, int y);
  void DrawDownArrow(TCobaltBoard& board, int x, int y);
  // Minutes and seconds of a value in frames; the colon blinks once a second.
  void DrawTimer(TCobaltBoard& board, int x, int y, int frames);
  void DrawIndicator(TCobaltBoard& board, int x, int y, int frame, int kind);
  void DrawVehicleShadow(TCobaltBoard& board, int x, int y, int strength);
  void DrawGauge(TCobaltBoard& board, int x, int y, int row, int fill);
  void DrawTranslucentGauge(TCobaltBoard& board, int x, int y, int fill);
  void DrawBattleIcon(TCobaltBoard& board, int x, int y, int counter);
  void DrawBattleIcon2(TCobaltBoard& board, int x, int y, int counter);
  // The number font has digits of one colour: colour 0 shows them as drawn, any other text colour
  // tints them with that colour's swatch of the skin (each pixel's brightest channel scales it).
  void DrawNumber(TCobaltBoard& board, int x, int y, int value, int color = 0);
  void DrawScreenFrame(TCobaltBoard& board);

 private:
  // Edges (pieces alternating between +8 and +16 of the area) and corners of a 32 x 32 skin area
  // whose left edge is at X: the window frame and the cursor share the layout.
  void DrawBorder(TCobaltSheet& sheet, int x, int y, int w, int h, int X);
  void DrawSkinPiece(TCobaltBoard& board, int x, int y, const TRect& source);
  void DrawGaugeFrom(TCobaltBoard& board, TCobaltSheet& sheet, int sourceY, int x, int y, int fill);
  void DrawIcon(TCobaltBoard& board, int x, int y, int counter, int sourceY);
  // Stamps the glyph board into the sheet at the pen position.
  void Stamp(TCobaltSheet& sheet, int penX, int y, int color, uint8_t shadow);
  // The digit row of the second sheet tinted with text colour `color`, made again when the colour
  // or the skin changes.
  TCobaltSheet& TintedDigits(int color);

  TCobaltSheet skin_, glyphSheet_, second_, gauge_, frame_;
  TCobaltSheet tintedDigits_;
  int tintedColor_ = -1;
  TKesGlyphBoard glyphs_;
  bool wallpaperTiled_ = true;
  bool alternativeFont_ = false;
};
