#pragma once
// A window host over plain values, a list window that draws "Item N", the skins the window tests
// use (the index-coded test skin, and a good-looking one for the golden pictures), and the
// screenshot conversion of a board (5-6-5 widened by bit replication, as the headless host does)
// and its comparison with a stored screenshot.

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "gfx/CobaltImage.h"
#include "gfx/GR_SystemGraphic.h"
#include "gfx/ImageTestSupport.h"
#include "gfx/TestSkin.h"
#include "platform/GlyphRasterizer.h"
#include "platform/TextCodec.h"
#include "ui/KesWindow.h"

namespace window_test {

// A skin drawn to look like a game's: a blue gradient, a light rounded frame, a soft cursor and
// white, blue, orange and green text.
inline TCobaltBitmap DemoSkin() {
  TCobaltBitmap b;
  b.SetFormat(8, 160, 80);
  for (int i = 0; i < 32; ++i) b.palette[1 + i] = {static_cast<uint8_t>(16 + i), static_cast<uint8_t>(24 + i * 2), static_cast<uint8_t>(96 + i * 3), 0};
  b.palette[33] = {232, 232, 240, 0};
  b.palette[34] = {150, 160, 190, 0};
  b.palette[35] = {40, 40, 70, 0};
  b.palette[36] = {120, 170, 240, 0};
  b.palette[37] = {170, 210, 255, 0};
  b.palette[38] = {70, 110, 200, 0};
  b.palette[39] = {100, 150, 230, 0};
  b.palette[40] = {10, 10, 20, 0};
  for (int i = 0; i < 12; ++i) b.palette[41 + i] = {static_cast<uint8_t>(255 - i * 5), static_cast<uint8_t>(255 - i * 5), static_cast<uint8_t>(255 - i * 3), 0};
  const TPaletteEntry solid[] = {{140, 200, 255, 0}, {255, 180, 80, 0}, {140, 240, 140, 0}, {255, 110, 110, 0}};
  for (int i = 0; i < 4; ++i) b.palette[60 + i] = solid[i];
  b.palette[70] = {8, 12, 40, 0};
  auto px = [&](int x, int y, int v) { b.Row(y)[x] = static_cast<uint8_t>(v); };
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) px(x, y, 1 + y * 31 / 31 - (x + y) % 3 / 2);
  // Frame: a two-pixel ring round the 32 x 32 area, corners rounded.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int d = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
      if (d < 2) px(32 + x, y, d == 0 ? 34 : 33);
    }
  for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) px(32 + x, y, 0);
  // Scroll arrows.
  for (int y = 0; y < 4; ++y)
    for (int x = 8 - 2 * y - 1; x <= 8 + 2 * y; ++x) px(40 + x, 10 + y, 33), px(40 + x, 21 - y, 33);
  // Cursor frames: a rounded outline over a lighter fill; frame 1 brighter.
  for (int f = 0; f < 2; ++f)
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const int d = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
        px(64 + 32 * f + x, y, d == 0 ? (f ? 37 : 36) : (f ? 39 : 38));
      }
  for (int f = 0; f < 2; ++f)
    for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) px(64 + 32 * f + x, y, 0);
  for (int y = 32; y < 48; ++y)
    for (int x = 0; x < 16; ++x) px(x, y, 70), px(16 + x, y, 40);
  for (int c = 0; c < 20; ++c)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) px(16 * (c % 10) + x, 48 + 16 * (c / 10) + y, c == 0 ? 41 + std::clamp(y - 4, 0, 11) : 60 + (c - 1) % 4);
  return b;
}

class Host : public TKesWindowHost {
 public:
  explicit Host(bool demoSkin = false) {
    const auto sys = dir / "System.png", sys2 = dir / "System2.png";
    cobalt_image::WriteFileBytes(sys.string(), cobalt_image::WritePng(demoSkin ? DemoSkin() : test_skin::SystemBitmap()));
    cobalt_image::WriteFileBytes(sys2.string(), cobalt_image::WritePng(test_skin::System2Bitmap()));
    graphic.LoadSkin(sys.string(), sys2.string(), "");
    graphic.SetFont(false);
  }
  ~Host() override { std::filesystem::remove_all(dir); }

  TKesSystemGraphic& SystemGraphic() override { return graphic; }
  bool Repeated(TKesWindowKey key) override { return keys.count(key) > 0; }
  void PlayCursorSound() override { ++cursorSounds; }
  bool MessageTransparent() override { return transparent; }
  int SceneId() override { return scene; }
  bool SmallWindowLayout() override { return smallWindows; }
  bool TranslucentWindowLayout() override { return translucentWindows; }
  int PartyGold() override { return gold; }
  std::string CurrencyWord() override { return currency; }
  bool IsLeadByte(uint8_t byte) override { return codec->IsLeadByte(byte); }

  std::filesystem::path dir = image_test::ScratchDir("window-host");
  std::unique_ptr<platform::GlyphRasterizer> rasterizer = platform::CreateGlyphRasterizer();
  std::unique_ptr<platform::TextCodec> codec = platform::CreateTextCodec("CP932");
  TKesSystemGraphic graphic{rasterizer.get(), codec.get()};
  std::set<TKesWindowKey> keys;
  int cursorSounds = 0;
  bool transparent = false, smallWindows = false, translucentWindows = false;
  int scene = 1;
  int gold = 0;
  std::string currency = "G";
};

// A list of `count` items drawn as "Item N" (or the given texts).
class ListWindow : public TKesWindow {
 public:
  ListWindow(TKesWindowHost& host, int count) : TKesWindow(host), count_(count) {}
  std::vector<std::string> texts;
  void Refresh() override {
    SetItemCount(count_);
    TKesWindow::Refresh();
  }
  void DrawItem(int x, int y, int index) override {
    const std::string text = index < static_cast<int>(texts.size()) ? texts[index] : "Item " + std::to_string(index);
    DrawItemText(x, y, text, index % 4, false);
  }

 private:
  int count_;
};

// The board as the headless host writes its screenshots.
inline TCobaltBitmap Screenshot(const TCobaltBoard& board) {
  TCobaltBitmap b;
  b.SetFormat(24, board.Width(), board.Height());
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < board.Width(); ++x) {
      const uint16_t c = board.Row(y)[x];
      uint8_t* p = b.Row(y) + 3 * x;
      p[0] = Widen5(Blue5(c)), p[1] = Widen6(Green6(c)), p[2] = Widen5(Red5(c));
    }
  return b;
}

// Compares the board with the stored screenshot `folder`/`name`.png (folder relative to the
// source tree); with REGENERATE_GOLDEN=1 in the environment it writes the screenshot instead.
// On a difference the picture drawn is left in the current folder as `name`.actual.png.
inline void CompareWithGolden(const TCobaltBoard& board, const std::string& folder, const std::string& name) {
  const std::filesystem::path golden = std::filesystem::path(PLAYER_SOURCE_DIR) / folder / (name + ".png");
  const TCobaltBitmap shot = Screenshot(board);
  if (const char* r = std::getenv("REGENERATE_GOLDEN"); r && std::string(r) == "1") {
    std::filesystem::create_directories(golden.parent_path());
    cobalt_image::WriteFileBytes(golden.string(), cobalt_image::WritePng(shot));
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing; run the test with REGENERATE_GOLDEN=1";
  const TCobaltBitmap want = cobalt_image::LoadImageFile(golden.string());
  if (want.pixels != shot.pixels) {
    const std::string actual = (std::filesystem::current_path() / (name + ".actual.png")).string();
    cobalt_image::WriteFileBytes(actual, cobalt_image::WritePng(shot));
    FAIL() << name << " differs from " << golden << "; the picture drawn is in " << actual;
  }
}

}  // namespace window_test
