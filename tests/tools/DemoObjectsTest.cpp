// The demo's things and animals keep the character-set layout the sprite renderer reads, and each
// slot moves the way the events that use it expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "make-demo/DemoArt.h"

namespace {

using namespace demo_art;

enum Slot { Cat = 0, Boat, Chest, Crystal, Dog, Hen, Signpost, Barrel };
enum Row { Up = 0, Right, Down, Left };

const TCobaltBitmap& Sheet() {
  static const TCobaltBitmap sheet = ObjectSet();
  return sheet;
}

int CellX(int slot, int frame) { return 72 * (slot % 4) + 24 * frame; }
int CellY(int slot, int row) { return 128 * (slot / 4) + 32 * row; }

// The 24 x 32 pixels of one frame, row by row.
std::vector<uint8_t> Cell(int slot, int row, int frame) {
  std::vector<uint8_t> out;
  for (int y = 0; y < 32; ++y) {
    const uint8_t* line = Sheet().Row(CellY(slot, row) + y) + CellX(slot, frame);
    out.insert(out.end(), line, line + 24);
  }
  return out;
}

std::vector<uint8_t> Mirrored(const std::vector<uint8_t>& cell) {
  std::vector<uint8_t> out(cell);
  for (int y = 0; y < 32; ++y) std::reverse(out.begin() + 24 * y, out.begin() + 24 * y + 24);
  return out;
}

int Opaque(const std::vector<uint8_t>& cell) {
  return static_cast<int>(std::count_if(cell.begin(), cell.end(), [](uint8_t p) { return p != 0; }));
}

// The first row of the cell with a drawn pixel (32 when there is none).
int TopOf(const std::vector<uint8_t>& cell) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 24; ++x)
      if (cell[24 * y + x]) return y;
  return 32;
}

TEST(DemoObjects, EveryCellHoldsAFigureOnTransparentGround) {
  ASSERT_EQ(Sheet().bitsPerPixel, 8);
  ASSERT_EQ(Sheet().width, 288);
  ASSERT_EQ(Sheet().height, 256);
  for (int slot = 0; slot < 8; ++slot)
    for (int row = 0; row < 4; ++row)
      for (int frame = 0; frame < 3; ++frame) {
        const auto cell = Cell(slot, row, frame);
        EXPECT_GE(Opaque(cell), 40) << slot << "," << row << "," << frame;
        for (int y : {0, 1, 30, 31})
          for (int x : {0, 1, 22, 23}) EXPECT_EQ(cell[24 * y + x], 0) << slot << "," << row << "," << frame;
      }
}

// Walkers and the boat move in every direction: both stepping frames differ from the resting one
// and from each other. Those drawn from the side face left as the mirror of facing right.
TEST(DemoObjects, MoversStepInEveryDirectionAndFaceLeftAsTheMirrorOfRight) {
  struct Case {
    Slot slot;
    bool mirrored;
  } cases[] = {{Cat, true}, {Boat, true}, {Dog, true}, {Hen, true}, {Crystal, false}};
  for (const auto& c : cases) {
    for (int row = 0; row < 4; ++row) {
      const auto f0 = Cell(c.slot, row, 0), f1 = Cell(c.slot, row, 1), f2 = Cell(c.slot, row, 2);
      EXPECT_NE(f0, f1) << c.slot << "," << row;
      EXPECT_NE(f2, f1) << c.slot << "," << row;
      EXPECT_NE(f0, f2) << c.slot << "," << row;
    }
    if (c.mirrored) {
      for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(Cell(c.slot, Left, frame), Mirrored(Cell(c.slot, Right, frame))) << c.slot << "," << frame;
    }
  }
}

// The cat keeps to the lower part of its cell, so it reads as small beside a person; the dog is a
// bigger animal in every pose.
TEST(DemoObjects, TheCatIsSmallAndTheDogBigger) {
  for (int row = 0; row < 4; ++row)
    for (int frame = 0; frame < 3; ++frame) {
      const auto cat = Cell(Cat, row, frame), dog = Cell(Dog, row, frame);
      EXPECT_GE(TopOf(cat), 12) << row << "," << frame;
      EXPECT_LT(TopOf(dog), TopOf(cat)) << row << "," << frame;
      EXPECT_GT(Opaque(dog), Opaque(cat)) << row << "," << frame;
    }
}

// An event plays the opening by facing right; facing down or left it stays shut, facing up it
// stands open with a glint that moves.
TEST(DemoObjects, TheChestOpensAlongTheRightRow) {
  const auto closed = Cell(Chest, Down, 1);
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(Cell(Chest, Down, frame), closed) << frame;
    EXPECT_EQ(Cell(Chest, Left, frame), closed) << frame;
  }
  const auto opening = Cell(Chest, Right, 1), open = Cell(Chest, Right, 2);
  EXPECT_EQ(Cell(Chest, Right, 0), closed);
  EXPECT_NE(opening, closed);
  EXPECT_NE(open, closed);
  EXPECT_NE(open, opening);
  for (int frame = 0; frame < 3; ++frame) {
    const auto glinting = Cell(Chest, Up, frame);
    EXPECT_NE(glinting, closed) << frame;
    EXPECT_NE(glinting, open) << frame;  // open, and something sparkles on top
    EXPECT_NE(glinting, Cell(Chest, Up, (frame + 1) % 3)) << frame;
  }
}

TEST(DemoObjects, TheCrystalIsTheSameInEveryDirection) {
  for (int frame = 0; frame < 3; ++frame)
    for (int row : {Up, Right, Left}) EXPECT_EQ(Cell(Crystal, row, frame), Cell(Crystal, Down, frame)) << row;
}

}  // namespace
