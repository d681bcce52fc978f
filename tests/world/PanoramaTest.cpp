#include <gtest/gtest.h>

#include <filesystem>

#include "data/LD_Map.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltBoard.h"
#include "gfx/ImageTestSupport.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"

namespace {
namespace fs = std::filesystem;

struct Panorama : ::testing::Test {
  TKesRuntimeScope runtime;
  TKesMap file;
  TKesgMap map;
  TKesgPanorama p;
  fs::path folder = image_test::ScratchDir("panorama");
  TCobaltBitmap picture = image_test::PatternBitmap(40, 24, 251);

  void SetUp() override {
    kes::Startup().programFolder = folder.string() + "/";
    Kes().map = &file;
    Kes().gameMap = &map;
  }
  void TearDown() override { fs::remove_all(folder); }

  void Write(const char* sub, const std::string& name, const TCobaltBitmap& bitmap) {
    fs::create_directories(folder / sub);
    cobalt_image::WriteFileBytes((folder / sub / (name + ".png")).string(), cobalt_image::WritePng(bitmap));
  }
  // Neither scrolling nor looping, picture `name`, on a map of the given size.
  void Still(const std::string& name, int32_t mapWidth, int32_t mapHeight) {
    p.Configure(name, true, mapHeight, mapWidth, 0, 0, true, false, false, false, false, false, false, false);
  }
  // The board shows the picture from (left, top) on, wrapping at its edges, in the 16 × 16 cell at (x, y).
  void ExpectCell(const TCobaltBoard& board, int x, int y, int left, int top) {
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 16; ++j) {
        const uint8_t index = picture.Row((top + i) % picture.height)[(left + j) % picture.width];
        ASSERT_EQ(board.Row(y + i)[x + j], p.Sheet.ColorTable()[index])
            << "cell (" << x << ", " << y << ") pixel (" << j << ", " << i << ")";
      }
  }
};

TEST_F(Panorama, AutoScrollMovesByPowersOfTwoAndWraps) {
  struct Case {
    bool scroll, automatic;
    int32_t speed, start, frames, expected;
  };
  const int32_t size = 64 * 32;
  const Case cases[] = {
      {true, true, -3, 0, 3, 24},             // a quarter pixel a frame
      {true, true, -3, size - 8, 1, 0},       // wraps at the picture's width
      {true, true, 2, 0, 3, size - 12},       // positive speeds go the other way
      {true, true, 8, 100, 1, size + 100 - 256},
      {true, true, 0, 100, 5, 100},
      {false, true, -3, 100, 5, 100},         // auto-scroll needs the scrolling axis
      {true, false, -3, 100, 5, 100},
  };
  for (const Case& c : cases) {
    p.Width = 64, p.Height = 48;
    p.HScroll = c.scroll, p.HAuto = c.automatic, p.HSpeed = c.speed;
    p.OffsetX = c.start;
    for (int i = 0; i < c.frames; ++i) p.Update();
    EXPECT_EQ(p.OffsetX, c.expected) << "speed " << c.speed << " scroll " << c.scroll << " auto " << c.automatic;
    EXPECT_EQ(p.OffsetY, 0);
  }
  p.HScroll = false;
  p.VScroll = p.VAuto = true;
  p.VSpeed = 1;
  p.OffsetY = 10;
  p.Update(), p.Update();
  EXPECT_EQ(p.OffsetY, 6);
}

TEST_F(Panorama, OffsetsWrapIntoThePicture) {
  p.Width = 64, p.Height = 16;
  p.SetOffsetX(-1);
  EXPECT_EQ(p.OffsetX, 2047);
  p.SetOffsetX(2048);
  EXPECT_EQ(p.OffsetX, 0);
  p.SetOffsetX(-2049);  // more than one picture below 0
  EXPECT_EQ(p.OffsetX, 2047);
  p.SetOffsetY(600);
  EXPECT_EQ(p.OffsetY, 88);
  p.Width = 0;
  p.SetOffsetX(300);
  EXPECT_EQ(p.OffsetX, 0);

  // Shifting: the scrolling axis moves through the setter, the other one recentres.
  p.Width = 64;
  p.HScroll = true;
  p.ShiftX(-10);
  EXPECT_EQ(p.OffsetX, 2038);
  p.OffsetY = 500;
  p.ShiftY(7);  // not scrolling: follows the view instead, which is at the top
  EXPECT_EQ(p.OffsetY, 0);
}

TEST_F(Panorama, ProportionalFollowingCrossesThePictureWhileTheViewCrossesTheMap) {
  file.SetSize(60, 45);
  Still("", 60, 45);
  p.Width = 640, p.Height = 480;
  // range = 640 pixels of view travel, c = min(640, 640 - 320) = 320 pixels of picture travel.
  map.DisplayX = 10240;  // the far right
  map.DisplayY = 7680;   // the bottom: range 480, c = 240
  p.Recenter();
  EXPECT_EQ(p.OffsetX, 10240);
  EXPECT_EQ(p.OffsetY, 7680);
  map.DisplayX = 5120;
  p.ShiftX(256);
  EXPECT_EQ(p.OffsetX, 5120);

  // Without proportional following the picture stays at its edge.
  p.Proportional = false;
  p.Recenter();
  EXPECT_EQ(p.OffsetX, 0);
  EXPECT_EQ(p.OffsetY, 0);

  // A scrolling or looping axis is left alone.
  p.Proportional = true;
  p.OffsetX = 33, p.OffsetY = 44;
  p.HScroll = true, p.MapVLoop = true;
  p.Recenter();
  EXPECT_EQ(p.OffsetX, 33);
  EXPECT_EQ(p.OffsetY, 44);
}

TEST_F(Panorama, AMapSmallerThanTheViewRecentresBelowZeroHorizontallyOnly) {
  file.SetSize(16, 12);
  Still("", 16, 12);
  p.Width = 640, p.Height = 240;
  map.SetDisplayX(0), map.SetDisplayY(0);
  ASSERT_EQ(map.DisplayX, -1024);
  ASSERT_EQ(map.DisplayY, -768);
  p.Recenter();
  // range = c = -64: the offset is twice the origin, stored as it is.
  EXPECT_EQ(p.OffsetX, -2048);
  // range = c = -48: -1536, wrapped by the setter.
  EXPECT_EQ(p.OffsetY, 240 * 32 - 1536);
}

TEST_F(Panorama, LoadAddsTheSeamMarginAndBlankOrNoPicture) {
  Write("Panorama", "Hills", picture);
  Still("Hills", 20, 15);
  p.Load();
  ASSERT_EQ(p.Width, 40);
  ASSERT_EQ(p.Height, 24);
  ASSERT_EQ(p.Sheet.Width(), 56);
  ASSERT_EQ(p.Sheet.Height(), 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 56; ++x)
      ASSERT_EQ(p.Sheet.Row(y)[x], picture.Row(y % 24)[x % 40]) << x << ", " << y;

  // Enabled without a name: a blank 16 × 16 picture.
  Still("", 20, 15);
  p.Load();
  EXPECT_EQ(p.Width, 16);
  EXPECT_EQ(p.Height, 16);
  EXPECT_EQ(p.Sheet.Width(), 32);
  EXPECT_TRUE(p.Sheet.IsAreaClear(p.Sheet.BoundsRect()));

  // Off: nothing at all.
  p.Configure("Hills", false, 15, 20, 0, 0, true, false, false, false, false, false, false, false);
  p.Load();
  EXPECT_EQ(p.Width, 0);
  EXPECT_EQ(p.Height, 0);
  EXPECT_EQ(p.Sheet.Width(), 0);
  EXPECT_EQ(p.Sheet.Height(), 0);
}

TEST_F(Panorama, FramesComeFromTheirOwnFolderAndMissingPicturesRaise) {
  Write("Frame", "Border", image_test::PatternBitmap(24, 20));
  p.LoadFrame("Border");
  EXPECT_EQ(p.Name, "Border");
  EXPECT_EQ(p.Width, 24);
  EXPECT_EQ(p.Sheet.Height(), 36);
  p.LoadFrame("");
  EXPECT_EQ(p.Width, 16);
  EXPECT_EQ(p.Sheet.Width(), 32);

  // "Border" is a frame, not a panorama.
  Still("Border", 20, 15);
  try {
    p.Load();
    ADD_FAILURE() << "a missing panorama loaded";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Border"), std::string::npos) << e.what();
  }
  EXPECT_THROW(p.LoadFrame("Nowhere"), std::exception);
}

TEST_F(Panorama, DrawCellTakesThePiecesAcrossTheSeams) {
  Write("Panorama", "Hills", picture);
  Still("Hills", 20, 15);
  p.Load();
  TCobaltBoard board;
  board.SetSize(320, 240);

  // The right and bottom edges: the piece runs on into the picture's left and top.
  p.DrawCell(board, 32, 16, 0, 0);
  ExpectCell(board, 32, 16, 32, 16);
  p.DrawCell(board, 288, 224, 0, 0);
  ExpectCell(board, 288, 224, 288 % 40, 224 % 24);

  // The offset counts in 1/32 pixel; shakes are taken back out.
  p.SetOffsetX(10 * 32 + 31);
  p.SetOffsetY(23 * 32);
  p.DrawCell(board, 0, 0, 3, 5);
  ExpectCell(board, 0, 0, 5, 20);

  // An offset below 0 (a narrow map) or a shake wider than the picture still takes pixels from
  // the picture, wrapped.
  p.OffsetX = -2048;
  p.SetOffsetY(0);
  p.DrawCell(board, 0, 32, 0, 0);
  ExpectCell(board, 0, 32, 16, 8);
  p.OffsetX = 0;
  p.DrawCell(board, 16, 48, 0, 100);
  ExpectCell(board, 16, 48, 36, 0);
}

TEST_F(Panorama, DrawCellDrawsNothingWithoutAPicture) {
  TCobaltBoard board;
  board.SetSize(320, 240);
  board.FillRect({0, 0, 320, 240}, {255, 255, 255});
  Write("Panorama", "Hills", picture);
  Still("Hills", 20, 15);
  p.Load();
  p.Enabled = false;
  p.DrawCell(board, 0, 0, 0, 0);
  p.Enabled = true;
  p.Width = 0;
  p.DrawCell(board, 16, 0, 0, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(board.Row(y)[x], 0xFFFF);
}

TEST_F(Panorama, ResetTurnsEverythingOff) {
  Write("Panorama", "Hills", picture);
  p.Configure("Hills", true, 30, 40, 2, -3, false, true, true, true, true, true, true, true);
  p.Load();
  p.OffsetX = 100, p.OffsetY = 200;
  p.Reset();
  EXPECT_EQ(p.OffsetX, 0);
  EXPECT_EQ(p.OffsetY, 0);
  EXPECT_EQ(p.Width, 0);
  EXPECT_EQ(p.Height, 0);
  EXPECT_EQ(p.Sheet.Width(), 0);
  EXPECT_FALSE(p.Sheet.Transparent());
  EXPECT_TRUE(p.Name.empty());
  EXPECT_FALSE(p.Enabled || p.HScroll || p.VScroll || p.HAuto || p.VAuto || p.MapHLoop || p.MapVLoop);
  EXPECT_EQ(p.HSpeed, 0);
  EXPECT_EQ(p.VSpeed, 0);
  EXPECT_EQ(p.MapWidth, 0);
  EXPECT_EQ(p.MapHeight, 0);
  EXPECT_TRUE(p.Proportional);
}

}  // namespace
