/*
 * Draws animation frames from generated sheets onto a board and reads single pixels back to check
 * place, mirroring and zoom. The fixture writes the sheets to disk and gives the graphic two
 * callbacks, one that counts path lookups and one that collects sound names. Tests fill the
 * animation, then call SetAnimation, which loads the picture and takes in the timings, before they
 * draw or query. Frames count from 0 in the queries but from 1 in the timings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/LD_Animation.h"
#include "gfx/CobaltBoard.h"
#include "gfx/CobaltImage.h"
#include "gfx/GR_Animation.h"
#include "gfx/ImageTestSupport.h"

namespace {
namespace fs = std::filesystem;

// A sheet where each cell is its own colour (index cell + 1), with a one-pixel marker of index 30
// in the top-left corner of every cell so mirroring shows.
TCobaltBitmap CellSheet(int cellSize) {
  TCobaltBitmap b;
  b.SetFormat(8, 5 * cellSize, 5 * cellSize);
  // The sheet uses indices 1 to 25 and 30, for which i * 8 stays within a byte, so their colours
  // differ.
  for (int i = 0; i < 256; ++i)
    b.palette[i] = {static_cast<uint8_t>(i * 8), static_cast<uint8_t>(255 - i * 8), static_cast<uint8_t>(i * 3), 0};
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      // For 96-pixel cells, x = 200 and y = 100 give 1 * 5 + 2 = cell 7, stored as index 8.
      const int cell = y / cellSize * 5 + x / cellSize;
      b.Row(y)[x] = static_cast<uint8_t>(x % cellSize == 0 && y % cellSize == 0 ? 30 : cell + 1);
    }
  return b;
}

struct AnimationGraphic : ::testing::Test {
  fs::path folder = image_test::ScratchDir("animation");
  int loads = 0;
  std::vector<std::string> sounds;
  // The path is returned whether or not the file exists, so a wrong name fails at loading.
  TKesAnimationGraphic graphic{[this](std::string_view sub, std::string_view name) {
                                 ++loads;
                                 return (folder / sub / (std::string(name) + ".png")).string();
                               },
                               [this](const TKesSound& sound) { sounds.push_back(sound.Name); }};
  TKesAnimationItem animation{1};
  TCobaltBoard board;

  void SetUp() override {
    // Both folders hold a file of the same name but with different cell sizes, so the sheet width
    // tells which one was loaded.
    for (const auto& [sub, size] : {std::pair{"Battle", 96}, std::pair{"Battle2", 128}}) {
      fs::create_directories(folder / sub);
      cobalt_image::WriteFileBytes((folder / sub / "cells.png").string(), cobalt_image::WritePng(CellSheet(size)));
    }
    animation.GraphicName = "cells";
    animation.Frames.SetCount(3);
    board.SetSize(320, 240);
  }
  void TearDown() override { fs::remove_all(folder); }

  TKesAnimationCellItem& AddCell(int frame, int32_t cell, int32_t x, int32_t y) {
    TKesAnimationCellItem& c = animation.Frames[frame].Cells.Append();
    c.Cell = cell, c.X = x, c.Y = y;
    return c;
  }
  TKesAnimationTimingItem& AddTiming(int32_t frame, uint8_t scope, int32_t strength) {
    TKesAnimationTimingItem& t = animation.Timings.Append();
    t.Frame = frame, t.FlashScope = scope, t.FlashStrength = strength;
    t.FlashRed = 31, t.FlashGreen = 0, t.FlashBlue = 0;
    t.Sound.Name = "(OFF)";
    return t;
  }
  uint16_t ColorOf(int index) { return graphic.Sheet().ColorTable()[index]; }
};

TEST_F(AnimationGraphic, CellsComeFromTheirPlaceOnTheSheetCentredOnThePoint) {
  for (const bool large : {false, true}) {
    animation.Large = large;
    animation.Frames.Clear();
    animation.Frames.SetCount(1);
    AddCell(0, 7, 0, 0);
    // The graphic name stays the same in both rounds, so the sheet of the first is dropped before
    // the other size is set.
    graphic.ClearAnimation();
    graphic.SetAnimation(&animation, false, false);
    const int size = large ? 128 : 96, half = size / 2;
    ASSERT_EQ(graphic.Sheet().Width(), 5 * size);
    board.Clear();
    graphic.DrawAnimationFrame(board, 160, 120, large, 0);
    // Cell 7 is the third cell of the second row, so index 8; its marker sits at its top-left.
    EXPECT_EQ(board.Row(120)[160], ColorOf(8)) << "large " << large;
    EXPECT_EQ(board.Row(120 - half)[160 - half], ColorOf(30)) << "large " << large;
    EXPECT_EQ(board.Row(120 - half)[160 - half - 1], 0) << "large " << large;
  }
}

TEST_F(AnimationGraphic, MirroredCellsFlipInPlaceAndTheirOffsetsGoTheOtherWay) {
  AddCell(0, 3, 10, 5);
  graphic.SetAnimation(&animation, true, false);
  graphic.DrawAnimationFrame(board, 160, 120, false, 0);
  // Centre 10 pixels left of the point; the marker moved to the cell's top-right corner.
  EXPECT_EQ(board.Row(125)[150], ColorOf(4));
  // The cell spans x 102 to 197 around 150, so the marker is at 197. The vertical offset keeps its
  // sign: 120 + 5 = 125.
  EXPECT_EQ(board.Row(125 - 48)[150 + 47], ColorOf(30));
  EXPECT_EQ(board.Row(125 - 48)[150 - 48], ColorOf(4));
}

TEST_F(AnimationGraphic, TransparencyAndZoomOfACell) {
  TKesAnimationCellItem& cell = AddCell(0, 0, 0, 0);
  graphic.SetAnimation(&animation, false, false);
  // Changed after SetAnimation and seen by the next draw: the graphic reads the caller's cells at
  // drawing time.
  cell.Transparency = 100;
  graphic.DrawAnimationFrame(board, 160, 120, false, 0);
  EXPECT_EQ(board.Row(120)[160], 0);
  EXPECT_EQ(graphic.Sheet().Opacity(), 0);
  cell.Transparency = 50;
  graphic.DrawAnimationFrame(board, 160, 120, false, 0);
  // 255 * 50 / 100 is 127.5, cut to 127.
  EXPECT_EQ(graphic.Sheet().Opacity(), 127);

  board.Clear();
  cell.Transparency = 0;
  cell.Zoom = 50;
  graphic.DrawAnimationFrame(board, 160, 120, false, 0);
  // Half of 96 is 48, so the cell reaches 24 pixels left of and above the point.
  EXPECT_EQ(board.Row(120 - 24)[160 - 24], ColorOf(30));
  EXPECT_EQ(board.Row(120 - 25)[160 - 25], 0);
}

TEST_F(AnimationGraphic, TimingsFadeTheirFlashOverSixFramesAndLaterOnesWin) {
  AddTiming(1, 2, 24);
  AddTiming(3, 1, 31).Shake = 5;
  graphic.SetAnimation(&animation, false, false);
  // The numbers follow strength * (7 - k) / 6 for k frames after the start: 24 * 7 / 6 = 28 first,
  // 24 * 2 / 6 = 8 last. For strength 31 the last is 62 / 6, cut to 10.
  const int expected[] = {28, 24, 20, 16, 12, 8};
  for (int f = 0; f < 6; ++f) EXPECT_EQ(graphic.ScreenFlash(f).strength, expected[f]) << "frame " << f;
  EXPECT_EQ(graphic.ScreenFlash(6).strength, 0);
  // Target flashes are capped at 31; the shake is written for the timing's frames whatever its scope.
  EXPECT_EQ((graphic.TargetFlash(2)), (TKesAnimationGraphic::TFlash{31, 0, 0, 31}));
  EXPECT_EQ(graphic.TargetFlash(7).strength, 10);
  EXPECT_EQ(graphic.Shake(1), 0);
  // Frame 3 is index 2, and its six frames 2 to 7 replace those of the first timing where the two
  // overlap.
  EXPECT_EQ(graphic.Shake(2), 5);
  EXPECT_EQ(graphic.Shake(7), 5);
  EXPECT_EQ(graphic.Shake(8), 0);
  // Outside the tables: neutral.
  EXPECT_EQ(graphic.ScreenFlash(-1).strength, 0);
  EXPECT_EQ(graphic.Shake(1000), 0);
  EXPECT_EQ(graphic.TimingSpan(), 3);

  graphic.SetAnimation(&animation, false, true);
  EXPECT_EQ(graphic.ScreenFlash(0).strength, 0);
}

TEST_F(AnimationGraphic, SoundsPlayOnTheirFrameAndOffIsSilent) {
  AddTiming(2, 0, 0).Sound.Name = "Bang";
  AddTiming(2, 0, 0);
  AddTiming(30, 0, 0).Sound.Name = "Late";
  graphic.SetAnimation(&animation, false, false);
  graphic.PlayTimingSounds(0);
  EXPECT_TRUE(sounds.empty());
  graphic.PlayTimingSounds(1);
  EXPECT_EQ(sounds, std::vector<std::string>{"Bang"});
  // The timing at frame 30 does not stretch the span past 20.
  EXPECT_EQ(graphic.TimingSpan(), 20);
}

TEST_F(AnimationGraphic, TheSameGraphicIsLoadedOnceAndAMissingOneRaises) {
  graphic.SetAnimation(&animation, false, false);
  graphic.SetAnimation(&animation, true, false);
  EXPECT_EQ(loads, 1);
  animation.GraphicName = "missing";
  // Without a cell the board would stay black whatever sheet was left.
  AddCell(0, 0, 0, 0);
  EXPECT_ANY_THROW(graphic.SetAnimation(&animation, false, false));
  graphic.DrawAnimationFrame(board, 160, 120, false, 0);
  EXPECT_EQ(board.Row(120)[160], 0) << "the old picture is gone";
  // An animation without a picture draws nothing and raises nothing.
  animation.GraphicName.clear();
  graphic.ClearAnimation();
  graphic.SetAnimation(&animation, false, false);
  graphic.DrawAnimationFrame(board, 160, 120, false, 0);
  EXPECT_EQ(board.Row(120)[160], 0);
}

}  // namespace
