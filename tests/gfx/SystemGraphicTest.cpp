#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>

#include "gfx/CobaltImage.h"
#include "gfx/GR_SystemGraphic.h"
#include "gfx/ImageTestSupport.h"
#include "gfx/TestSkin.h"
#include "platform/GlyphRasterizer.h"
#include "platform/TextCodec.h"

namespace {

class SystemGraphicTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto sys = dir / "System.png", sys2 = dir / "System2.xyz";
    cobalt_image::WriteFileBytes(sys.string(), cobalt_image::WritePng(test_skin::SystemBitmap()));
    cobalt_image::WriteFileBytes(sys2.string(), cobalt_image::WriteXyz(test_skin::System2Bitmap()));
    graphic.LoadSkin(sys.string(), sys2.string(), "");
    graphic.SetFont(false);
    sheet.SetSize(120, 20);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The mask the rasteriser gives for one character of the current code page.
  std::array<uint8_t, 144> Mask(std::string_view ch) {
    std::array<uint8_t, 144> m{};
    rasterizer->Render("Vesper", codec->Decode(ch), static_cast<int>(6 * ch.size()), m);
    return m;
  }
  // What DrawText must leave for the given characters at the given pens (colour 0, shadow on).
  std::string Expected(const std::vector<std::pair<int, std::array<uint8_t, 144>>>& glyphs) {
    TCobaltSheet e;
    e.SetSize(sheet.Width(), sheet.Height());
    for (const auto& [pen, m] : glyphs)
      for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
          if (m[i * 12 + j]) {
            if (pen + j + 1 < e.Width()) e.Row(i + 3)[pen + j + 1] = test_skin::kShadow;
            e.Row(i + 2)[pen + j] = static_cast<uint8_t>(196 + j + i);
          }
    return Dump(e);
  }
  std::string Text(int x, std::string_view text) {
    sheet.FillArea(sheet.BoundsRect(), 0);
    graphic.DrawText(sheet, x, 0, text, 0);
    std::string dump;
    for (int y = 0; y < sheet.Height(); ++y) dump.append(reinterpret_cast<const char*>(sheet.Row(y)), sheet.Width());
    return dump;
  }
  static std::string Dump(const TCobaltSheet& s) {
    std::string dump;
    for (int y = 0; y < s.Height(); ++y) dump.append(reinterpret_cast<const char*>(s.Row(y)), s.Width());
    return dump;
  }
  int InkIn(int x0, int x1) {
    int n = 0;
    for (int y = 0; y < sheet.Height(); ++y)
      for (int x = x0; x < x1; ++x) n += sheet.Row(y)[x] >= 196 && sheet.Row(y)[x] <= 218;
    return n;
  }

  std::filesystem::path dir = image_test::ScratchDir("skin");
  std::unique_ptr<platform::GlyphRasterizer> rasterizer = platform::CreateGlyphRasterizer();
  std::unique_ptr<platform::TextCodec> codec = platform::CreateTextCodec("CP932");
  TKesSystemGraphic graphic{rasterizer.get(), codec.get()};
  TCobaltSheet sheet;
};

TEST_F(SystemGraphicTest, SkinLoadsWithItsBackdropColourAndTheFontsSwitchFaces) {
  EXPECT_EQ(graphic.BackgroundColor().r, 12);
  EXPECT_EQ(graphic.BackgroundColor().g, 34);
  EXPECT_EQ(graphic.BackgroundColor().b, 56);
  EXPECT_EQ(graphic.FontFace(), "Vesper");
  graphic.SetFont(true);
  EXPECT_EQ(graphic.FontFace(), "FragFon");
  EXPECT_THROW(graphic.LoadSkin((dir / "nope.png").string(), "", ""), std::exception);
}

TEST_F(SystemGraphicTest, AsciiLineStampsEachGlyphWithItsShadowInTheSwatchColours) {
  const std::string dump = Text(0, "Hi!");
  for (char c : std::string("Hi!")) {
    const auto m = Mask(std::string(1, c));
    int ink = 0;
    for (int i = 0; i < 12; ++i)
      for (int j = 0; j < 12; ++j) {
        ink += m[i * 12 + j];
        EXPECT_FALSE(m[i * 12 + j] && j >= 6) << c << " spills out of its half-width cell";
      }
    EXPECT_GT(ink, 3) << c;
  }
  EXPECT_EQ(dump, (Expected({{0, Mask("H")}, {6, Mask("i")}, {12, Mask("!")}})));
}

TEST_F(SystemGraphicTest, ShadowFollowsTheSkinAndIsOffWithIndexZero) {
  Text(0, "H");
  int shadows = 0;
  for (int y = 0; y < sheet.Height(); ++y)
    for (int x = 0; x < sheet.Width(); ++x) shadows += sheet.Row(y)[x] == test_skin::kShadow;
  EXPECT_GT(shadows, 0);
  cobalt_image::WriteFileBytes((dir / "NoShadow.png").string(), cobalt_image::WritePng(test_skin::SystemBitmap(false)));
  graphic.LoadSkin((dir / "NoShadow.png").string(), (dir / "System2.xyz").string(), "");
  Text(0, "H");
  for (int y = 0; y < sheet.Height(); ++y)
    for (int x = 0; x < sheet.Width(); ++x) EXPECT_NE(sheet.Row(y)[x], test_skin::kShadow);
}

TEST_F(SystemGraphicTest, ShiftJisLineKeepsFullWidthMarksAtTheEdge) {
  sheet.SetSize(60, 20);  // the text may end at 54
  EXPECT_EQ(Text(0, "A\x82\xa0" "B"), (Expected({{0, Mask("A")}, {6, Mask("\x82\xa0")}, {18, Mask("B")}})));
  int wide = 0;
  for (int i = 0; i < 144; ++i) wide += Mask("\x82\xa0")[i] && i % 12 >= 6;
  EXPECT_GT(wide, 0) << "a full-width glyph uses its whole cell";
  struct Case {
    int x;
    const char* text;
    bool stamped;
  } cases[] = {
      {42, "\x81\x42", true},    // "。" ending exactly at the limit
      {42, "\x81\x41", true},    // "、"
      {42, "\x81\x43", true},    // "，"
      {42, "\x81\x44", true},    // "．"
      {42, "\x82\xa0", false},   // any other character must end before it
      {41, "\x82\xa0", true},
      {43, "\x81\x42", false},   // and the marks may not run past it
      {48, "A", false},
      {47, "A", true},
  };
  for (const Case& c : cases) {
    Text(c.x, c.text);
    EXPECT_EQ(InkIn(0, 60) > 0, c.stamped) << c.x << " " << c.text;
  }
  // A long line keeps advancing but stamps nothing past the limit.
  Text(0, "ABCDEFGHIJKLMNOP");
  EXPECT_GT(InkIn(42, 48), 0);
  EXPECT_EQ(InkIn(48, 60), 0);
}

TEST_F(SystemGraphicTest, StrayBytesAreSpaces) {
  EXPECT_EQ(Text(0, "A\x82"), Text(0, "A "));        // lead byte at the end
  EXPECT_EQ(Text(0, "\x82 B"), Text(0, "  B"));      // lead byte before a non-trail byte
  EXPECT_EQ(Text(0, "\xa0" "B"), Text(0, " B"));     // a byte the code page has no character for
  EXPECT_EQ(Text(0, "\x01" "B"), Text(3, "B"));      // the thin space
}

TEST_F(SystemGraphicTest, DollarCodesDrawSpecialGlyphs) {
  Text(0, "$A");
  // The first special glyph (a heart) has a full row of ink at its row 3, none at row 0.
  for (int j = 0; j < 12; ++j) EXPECT_EQ(sheet.Row(5)[j], 196 + j + 3) << j;
  for (int j = 0; j < 12; ++j) EXPECT_EQ(sheet.Row(2)[j], 0) << j;
  // The glyph counts as two bytes: the next character starts at 12.
  const std::string heartThenB = Text(0, "$AB"), bAlone = Text(12, "B");
  for (int y = 0; y < sheet.Height(); ++y)
    for (int x = 13; x < sheet.Width(); ++x)
      EXPECT_EQ(heartThenB[y * sheet.Width() + x], bAlone[y * sheet.Width() + x]) << x << "," << y;
  EXPECT_NE(heartThenB, Text(0, "$BA"));
  EXPECT_EQ(Text(0, "$1"), (Expected({{0, Mask("$")}, {6, Mask("1")}})));
  EXPECT_EQ(Text(0, "$"), (Expected({{0, Mask("$")}})));
  EXPECT_EQ(Text(0, "$$x"), (Expected({{0, Mask("$")}, {12, Mask("x")}})));
  EXPECT_NE(Text(0, "$z"), Text(0, "$y"));
}

TEST_F(SystemGraphicTest, Windows1252TextIsSingleByte) {
  codec->SetCodePage("WINDOWS-1252");
  EXPECT_EQ(Text(0, "\x82\xa0" "e\xe9"), (Expected({{0, Mask("\x82")}, {6, Mask("\xa0")}, {12, Mask("e")}, {18, Mask("\xe9")}})));
  EXPECT_NE(Mask("\xe9"), Mask("e"));
}

// ---- window pieces

TEST_F(SystemGraphicTest, WindowFrameAndBackground) {
  TCobaltSheet w;
  w.SetSize(24, 20);
  graphic.DrawWindow(w, 0, 0, 20, 16);
  EXPECT_EQ(w.Row(0)[0], 30);    // top-left corner
  EXPECT_EQ(w.Row(3)[3], 10);    // its hole shows the background
  EXPECT_EQ(w.Row(0)[8], 32);    // top edge piece 1 (odd) from (48, 0)
  EXPECT_EQ(w.Row(0)[12], 33);   // the top-right corner covers the rest of it
  EXPECT_EQ(w.Row(8)[0], 42);    // bottom-left corner from (32, 24)
  EXPECT_EQ(w.Row(10)[9], 44);   // bottom edge piece from (48, 24)
  EXPECT_EQ(w.Row(15)[19], 45);  // bottom-right corner
  EXPECT_EQ(w.Row(16)[0], 0);    // outside the window
  EXPECT_EQ(w.Row(0)[20], 0);

  TCobaltSheet tall;
  tall.SetSize(16, 40);
  graphic.DrawWindowFrame(tall, 0, 0, 16, 40);
  EXPECT_EQ(tall.Row(8)[0], 38);   // left edge piece 1 (odd) from (32, 16)
  EXPECT_EQ(tall.Row(16)[0], 34);  // piece 2 (even) from (32, 8)
  EXPECT_EQ(tall.Row(24)[8], 41);  // right edge piece 3 (odd) from (56, 16)

  TCobaltSheet narrow;
  narrow.SetSize(10, 10);
  graphic.DrawWindow(narrow, 0, 0, 7, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_TRUE(narrow.Row(y)[x] < 30) << x << "," << y;
  EXPECT_EQ(narrow.Row(9)[6], 10 + 0 + 4 * 1);
}

TEST_F(SystemGraphicTest, WallpaperTilesOrStretches) {
  TCobaltSheet w;
  w.SetSize(64, 64);
  graphic.FillWindowBackground(w, 0, 0, 40, 20);
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 8; ++j) EXPECT_EQ(w.Row(i)[32 + j], w.Row(i)[j]) << j << "," << i;
  EXPECT_EQ(w.Row(0)[31], 13);
  graphic.SetWallpaperTiled(false);
  graphic.FillWindowBackground(w, 0, 0, 64, 64);
  for (int i = 0; i < 64; i += 5)
    for (int j = 0; j < 64; j += 3) EXPECT_EQ(w.Row(i)[j], 10 + (j / 2) / 8 + 4 * ((i / 2) / 8)) << j << "," << i;
}

TEST_F(SystemGraphicTest, CursorPieces) {
  TCobaltSheet w;
  w.SetSize(32, 32);
  graphic.DrawCursor(w, {0, 0, 24, 24}, 1);
  EXPECT_EQ(w.Row(0)[0], 80);
  EXPECT_EQ(w.Row(0)[8], 82);    // top edge, odd piece
  EXPECT_EQ(w.Row(0)[16], 83);   // top-right corner
  EXPECT_EQ(w.Row(8)[8], 90);    // interior: odd column, odd row
  EXPECT_EQ(w.Row(8)[0], 88);    // left edge, odd
  EXPECT_EQ(w.Row(8)[16], 91);   // right edge
  EXPECT_EQ(w.Row(16)[16], 95);  // bottom-right corner
  graphic.DrawCursor(w, {0, 0, 24, 24}, 0);
  EXPECT_EQ(w.Row(8)[8], 70);
  TCobaltSheet small;
  small.SetSize(8, 8);
  graphic.DrawCursor(small, {0, 0, 7, 8}, 0);
  EXPECT_TRUE(small.IsAreaClear(small.BoundsRect()));
}

// ---- board pieces

class SystemGraphicBoardTest : public SystemGraphicTest {
 protected:
  TCobaltBoard board;
  void SetUp() override {
    SystemGraphicTest::SetUp();
    board.SetSize(80, 20);
  }
  uint16_t SkinColor(int index) {
    TCobaltSheet s;
    s.SetPalette(test_skin::SystemBitmap().palette);
    s.UpdateColorTable();
    return s.ColorTable()[index];
  }
  uint16_t Skin2Color(int index) {
    TCobaltSheet s;
    s.SetPalette(test_skin::System2Bitmap().palette);
    s.UpdateColorTable();
    return s.ColorTable()[index];
  }
};

TEST_F(SystemGraphicBoardTest, TimerBlinksItsColonOncePerSecond) {
  graphic.DrawTimer(board, 0, 0, 3599);  // 00:59, colon shown
  EXPECT_EQ(board.Row(0)[0], SkinColor(130));
  EXPECT_EQ(board.Row(0)[8], SkinColor(130));
  EXPECT_EQ(board.Row(15)[16], SkinColor(140));
  EXPECT_EQ(board.Row(0)[24], SkinColor(135));
  EXPECT_EQ(board.Row(0)[32], SkinColor(139));
  board.Clear();
  graphic.DrawTimer(board, 0, 0, 3600);  // 01:00, colon hidden
  EXPECT_EQ(board.Row(0)[8], SkinColor(131));
  EXPECT_EQ(board.Row(0)[16], 0);
  EXPECT_EQ(board.Row(0)[32], SkinColor(130));
}

TEST_F(SystemGraphicBoardTest, GaugesIconsAndNumbers) {
  graphic.DrawGauge(board, 20, 0, 1, 0);
  EXPECT_EQ(board.Row(0)[4], Skin2Color(15));   // left cap
  EXPECT_EQ(board.Row(0)[44], Skin2Color(16));  // body stretched to 25
  EXPECT_EQ(board.Row(0)[45], Skin2Color(17));  // right cap
  graphic.DrawGauge(board, 20, 0, 1, 10);
  EXPECT_EQ(board.Row(0)[29], Skin2Color(18));  // partial fill
  EXPECT_EQ(board.Row(0)[30], Skin2Color(16));
  graphic.DrawGauge(board, 20, 0, 1, 25);
  EXPECT_EQ(board.Row(0)[44], Skin2Color(19));  // full

  const int frames[] = {1, 2, 3, 2, 1};
  for (int k = 0; k < 5; ++k) {
    graphic.DrawBattleIcon(board, 0, 0, 20 * k + 19);
    EXPECT_EQ(board.Row(0)[0], Skin2Color(frames[k])) << k;
    graphic.DrawBattleIcon2(board, 0, 0, 20 * k);
    EXPECT_EQ(board.Row(0)[0], Skin2Color(frames[k] + 3)) << k;
  }
  graphic.DrawNumber(board, 0, 0, 305);
  EXPECT_EQ(board.Row(0)[0], Skin2Color(43));
  EXPECT_EQ(board.Row(0)[8], Skin2Color(40));
  EXPECT_EQ(board.Row(0)[16], Skin2Color(45));

  // The translucent gauge (the last gauge row, opacity 96: a = 97, a' = 160) blends the body over
  // the board and the full fill over the body.
  board.Clear();
  graphic.DrawTranslucentGauge(board, 20, 0, 25);
  const int body = 97 * Red5(Skin2Color(22)) / 256;
  EXPECT_EQ(Red5(board.Row(0)[30]), (97 * Red5(Skin2Color(24)) + 160 * body) / 256);
}

// A number in a text colour other than 0 is the font's digits tinted with the skin's swatch: each
// pixel's brightest channel scales the swatch's colour. Colour 13 sits on the swatches' second row.
TEST_F(SystemGraphicBoardTest, NumbersInATextColourAreTheDigitsTintedWithItsSwatch) {
  const auto tinted = [](int digit, int colour) {
    const TPaletteEntry swatch = test_skin::SystemBitmap().palette[150 + colour];
    const TPaletteEntry ink = test_skin::System2Bitmap().palette[40 + digit];
    const int light = std::max({ink.red, ink.green, ink.blue});
    TCobaltSheet s;
    s.SetPaletteEntry(1, swatch.red * light / 255, swatch.green * light / 255, swatch.blue * light / 255);
    s.UpdateColorTable();
    return s.ColorTable()[1];
  };
  graphic.DrawNumber(board, 0, 0, 29, 13);
  EXPECT_EQ(board.Row(0)[0], tinted(2, 13));
  EXPECT_EQ(board.Row(15)[15], tinted(9, 13));
  graphic.DrawNumber(board, 0, 0, 29, 9);
  EXPECT_EQ(board.Row(0)[8], tinted(9, 9));
  graphic.DrawNumber(board, 0, 0, 29, 0);
  EXPECT_EQ(board.Row(0)[0], Skin2Color(42)) << "colour 0 keeps the font's own digits";
  EXPECT_EQ(board.Row(0)[8], Skin2Color(49));
}

TEST_F(SystemGraphicBoardTest, ArrowsIndicatorsAndVehicleShadow) {
  graphic.DrawUpArrow(board, 0, 0);
  graphic.DrawDownArrow(board, 16, 0);
  graphic.DrawIndicator(board, 32, 0, 3, 2);
  EXPECT_EQ(board.Row(7)[15], SkinColor(50));
  EXPECT_EQ(board.Row(0)[16], SkinColor(51));
  EXPECT_EQ(board.Row(0)[32], SkinColor(100 + 3 + 8));
  board.Clear();
  graphic.DrawVehicleShadow(board, 0, 0, 400);  // opacity 100 over black: both parts blend in
  auto blend = [](uint16_t s, uint16_t d) {  // opacity 100: a = 101, a' = 156
    return Pack565((101 * Red5(s) + 156 * Red5(d)) / 256, (101 * Green6(s) + 156 * Green6(d)) / 256,
                   (101 * Blue5(s) + 156 * Blue5(d)) / 256);
  };
  EXPECT_EQ(board.Row(0)[0], blend(SkinColor(142), blend(SkinColor(141), 0)));
  graphic.DrawUpArrow(board, 0, 0);  // opacity is back to opaque
  EXPECT_EQ(board.Row(0)[0], SkinColor(50));
}

TEST(BuiltinPictures, GlyphSheetAndLogoLoadThroughTheSheetLoaders) {
  TCobaltSheet glyphs;
  glyphs.SetAutoSize(true);
  glyphs.LoadFromBitmapResource("EXFONT", true);
  EXPECT_EQ(glyphs.Width(), 156);
  EXPECT_EQ(glyphs.Height(), 48);
  // Every one of the 52 cells holds a symbol, and no two are alike.
  for (int i = 0; i < 52; ++i) {
    const TRect cell = TRect::XYWH(12 * (i % 13), 12 * (i / 13), 12, 12);
    EXPECT_FALSE(glyphs.IsAreaClear(cell)) << i;
    for (int k = 0; k < i; ++k) EXPECT_FALSE(glyphs.SameArea(cell, TRect::XYWH(12 * (k % 13), 12 * (k / 13), 12, 12))) << i << " " << k;
  }
  TCobaltSheet logo;
  logo.SetAutoSize(true);
  logo.LoadFromXyzResource("LOGO1", true);
  EXPECT_EQ(logo.Width(), 320);
  EXPECT_EQ(logo.Height(), 240);
  EXPECT_FALSE(logo.IsAreaClear(logo.BoundsRect()));
  TCobaltSheet none;
  EXPECT_THROW(none.LoadFromXyzResource("LOGO2", true), std::exception);
  none.LoadFromBitmapResource("NOPE", false);
}

}  // namespace
