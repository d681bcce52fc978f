// Automatic placement of battlers: positions from formation, placement style, terrain and the
// tables, worked out by hand.
#include <gtest/gtest.h>

#include "data/LD_Battle.h"
#include "data/LD_Ground.h"

namespace {
using P = TKesBattle::Placement;
}  // namespace

TEST(Placement, FourFrontRowActorsWithoutATerrain) {
  const P p{0, 1, nullptr, 4};
  // The 16 pixels from 256 to 272 do not divide evenly by three, so the steps of 6, 5 and 5 also
  // fix how the division rounds; the y steps are an even 15.
  const int xs[] = {256, 262, 267, 272}, ys[] = {88, 103, 118, 133};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(TKesBattle::ActorX(p, i, 24), xs[i]) << i;
    EXPECT_EQ(TKesBattle::ActorY(p, i), ys[i]) << i;
  }
  // A single 64 x 64 enemy under the same conditions is centred at (40, 102).
  const P one{0, 1, nullptr, 1};
  // EnemyX takes half the picture width, EnemyY the full height, hence 32 and 64 for the same
  // square picture.
  EXPECT_EQ(TKesBattle::EnemyX(one, 0, 32), 40);
  EXPECT_EQ(TKesBattle::EnemyY(one, 0, 64), 102);
}

TEST(Placement, FormationsStylesAndTerrains) {
  TKesGroundItem flat(1);
  // The cases below keep pointers to these terrains, so both must exist until the loop is done.
  flat.PlacementBase = 100, flat.PlacementAngle = 0, flat.PlacementSpread = 0;
  TKesGroundItem plain(2);  // the terrain defaults
  struct Case {
    const char* name;
    P p;
    int i;
    bool enemy;
    int offset;  // the row offset, or the enemy's half width
    int height;  // the enemy's picture height
    int x, y;
  };
  // In a surround the parity of the index picks the side: actor 0 stands at x 256, actor 1 at x
  // 48, both at y 110. Enemies without a terrain are spread over 45 pixels from 112 and raised by
  // half their height: the first of two is at 112 - 20 = 92, the second at 112 + 45 - 20 = 137.
  const Case cases[] = {
      {"back attack, back row", {2, 0, nullptr, 1}, 0, false, 0, 0, 56, 110},
      {"surround, even index", {3, 0, nullptr, 2}, 0, false, 24, 0, 256, 110},
      {"surround, odd index", {3, 0, nullptr, 2}, 1, false, 24, 0, 48, 110},
      {"pincer", {4, 0, nullptr, 1}, 0, false, 24, 0, 148, 110},
      {"placement style 2", {0, 2, nullptr, 1}, 0, false, 24, 0, 260, 119},
      {"a flat terrain", {0, 0, &flat, 1}, 0, false, 24, 0, 272, 76},
      {"enemy in a back attack", {2, 0, nullptr, 2}, 0, true, 16, 40, 264, 92},
      {"enemy in a surround", {3, 0, nullptr, 2}, 1, true, 16, 40, 176, 137},
      {"enemy in a pincer, even index, on a terrain", {4, 0, &plain, 2}, 0, true, 16, 40, 272, 122},
      {"enemy in a pincer, odd index, without a terrain", {4, 0, nullptr, 2}, 1, true, 16, 40, 32, 112 + 45 - 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.enemy) {
      EXPECT_EQ(TKesBattle::EnemyX(c.p, c.i, c.offset), c.x);
      EXPECT_EQ(TKesBattle::EnemyY(c.p, c.i, c.height), c.y);
    } else {
      EXPECT_EQ(TKesBattle::ActorX(c.p, c.i, c.offset), c.x);
      EXPECT_EQ(TKesBattle::ActorY(c.p, c.i), c.y);
    }
  }
  // Rows are formations 0 to 4, columns an even and an odd index. The index matters only in the
  // pincer, formation 4, where the enemies stand on opposite sides.
  const int facing[5][2] = {{0, 0}, {1, 1}, {1, 1}, {1, 1}, {1, 0}};
  for (int f = 0; f < 5; ++f)
    for (int i = 0; i < 2; ++i) EXPECT_EQ(TKesBattle::EnemyFacing(f, i), facing[f][i]) << f << " " << i;
}
