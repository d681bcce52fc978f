/*
 * Ties the battle layout to its chunk ids and computes where battlers stand when placed
 * automatically. The placement functions are static and keep no state: each takes a base line,
 * angle and spread from the terrain or the style, looks up a fraction for the unit in a table by
 * unit count and index, and turns it into pixels. Left and right are mirrored about a width of
 * 320.
 */
#include "data/LD_Battle.h"

#include <algorithm>
#include <cmath>

void TKesBattle::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 2: d.Integer("autoPlacement", AutoPlacement, 0); break;
    case 4: d.Integer("defeatHandling", DefeatHandling, 0); break;
    case 6: d.Integer("unused6", Unused6, 0); break;
    case 7: d.Integer("windowLayout", WindowLayout, 0); break;
    case 9: d.Boolean("unused9", Unused9, true); break;
    case 10: d.List("commands", Commands); break;
    // Shares its field with chunk 4, so a record holding both ends up with the value read last.
    case 15: d.Integer("defeatHandling", DefeatHandling, 0); break;
    case 16: d.Integer("defeatCommonEvent", DefeatCommonEvent, 1); break;
    case 20: d.Integer("smallWindows", SmallWindows, 0); break;
    case 24: d.Boolean("translucentWindows", TranslucentWindows, false); break;
    case 25: d.Boolean("moveAfterDefeat", MoveAfterDefeat, false); break;
    case 26: d.Integer("defeatMap", DefeatMap, 1); break;
    case 27: d.Integer("defeatX", DefeatX, 0); break;
    case 28: d.Integer("defeatY", DefeatY, 0); break;
    case 29: d.Integer("defeatDirection", DefeatDirection, 0); break;
  }
}

void TKesBattle::Reset() {
  TCatalogBaseItem::Reset();
  Commands.SetCount(1);
}

// Counts only the subset commands in list order. With Attack (id 1), SkillSubset (id 2), Skill (id
// 3) and SkillSubset (id 4), command 4 is the second subset and gives 1 + 4 = 5, while command 3
// gives -1.
int32_t TKesBattle::SubsetSkillType(int32_t commandId) const {
  int k = 0;
  for (size_t i = 0; i < Commands.Count(); ++i) {
    const auto& c = Commands[i];
    if (c.Type != TKesBattleCMDItem::SkillSubset) continue;
    if (c.Id == commandId) return k + 4;
    ++k;
  }
  return -1;
}

// ---- automatic placement ------------------------------------------------------------------------

namespace {

// One row per number of units (1-8), one value per index. 0.33 and 0.66 are those decimals.
constexpr double kDepth[8][8] = {
    {0.5}, {0, 1}, {0, 0.5, 1}, {0, 0.33, 0.66, 1}, {0, 0.25, 0.5, 0.75, 1}, {0, 0, 0.5, 0.5, 1, 1},
    {0, 0.25, 0.33, 0.5, 0.66, 0.75, 1}, {0, 0, 0.33, 0.33, 0.66, 0.66, 1, 1}};
constexpr double kHeight[8][8] = {
    {0.5}, {0, 1}, {0, 1, 0.5}, {0, 0.75, 0.25, 1}, {0, 0.5, 1, 0.25, 0.75}, {0, 0.4, 0.8, 0.2, 0.6, 1},
    {0, 0.33, 0.66, 1, 0.25, 0.5, 1}, {0, 0.28, 0.56, 0.84, 0.14, 0.42, 0.7, 0.98}};
constexpr double kSurround[8][8] = {
    {0.5}, {0.5, 0.5}, {0, 0.5, 1}, {0, 0, 1, 1}, {0, 0.33, 0.5, 0.66, 1}, {0, 0, 0.5, 0.5, 1, 1},
    {0, 0.25, 0.33, 0.5, 0.66, 0.75, 1}, {0, 0, 0.33, 0.33, 0.66, 0.66, 1, 1}};
// Pixels, not fractions: an extra sideways offset that splits enemies into columns. Unlisted cells
// in a row are 0, but Cell never reads them.
constexpr int32_t kColumn[8][8] = {
    {0}, {24, 0}, {48, 48, 0}, {48, 48, 0, 0}, {56, 56, 56, 8, 8}, {56, 56, 56, 8, 8, 0},
    {64, 64, 64, 64, 16, 16, 16}, {64, 64, 64, 64, 16, 16, 16, 16}};

struct Geometry {
  int32_t base, angle, spread;
};

// A terrain overrides the style altogether; the style counts only when there is none.
Geometry GeometryOf(const TKesBattle::Placement& p) {
  if (p.terrain) return {p.terrain->PlacementBase, p.terrain->PlacementAngle, p.terrain->PlacementSpread};
  return p.style == 2 ? Geometry{132, 196, 24000} : Geometry{112, 392, 16000};
}

// The table cell for unit i of the n laid out; an index past the row reads the row's last value.
template <typename T>
T Cell(const T (&table)[8][8], const TKesBattle::Placement& p, int i) {
  const int n = std::clamp(p.count, 1, 8);
  return table[n - 1][std::clamp(i, 0, n - 1)];
}

// The spread is in thousandths of a pixel and shrinks as t grows: 16000 gives 16 at t = 0, 8 at
// 0.5 and 0 at 1. The cast drops the fraction.
int32_t Dx(const Geometry& g, double t) { return static_cast<int32_t>((1 - t) * g.spread / 1000); }
// The angle is in thousandths of a radian: 392 gives sin(0.392) * 120, about 45.9, so 45 at t = 1
// and 22 at t = 0.5.
int32_t Dy(const Geometry& g, double t) { return static_cast<int32_t>(std::sin(g.angle / 1000.0) * 120 * t); }

}  // namespace

// One actor without terrain, style 0, has t = 0.5 and dx = 8. In formation 0 the front row stands
// at 320 - (8 + 24 + 24) = 264 and the back row at 288. Formation 3 puts odd indexes on the left
// and even ones on the right.
int32_t TKesBattle::ActorX(const Placement& p, int i, int rowOffset) {
  const int32_t dx = Dx(GeometryOf(p), Cell(kDepth, p, i));
  switch (p.formation) {
    case 2: return dx + 48 - rowOffset;
    case 3: return i % 2 ? dx + 24 + rowOffset : 320 - (dx + 24 + rowOffset);
    case 4: return 172 - rowOffset;
    default: return 320 - (dx + 24 + rowOffset);
  }
}

int32_t TKesBattle::ActorY(const Placement& p, int i) {
  const Geometry g = GeometryOf(p);
  const double t = p.formation == 3 ? Cell(kSurround, p, i) : Cell(kDepth, p, i);
  // For that same single actor: 112 + 22 - 24 = 110.
  return g.base + Dy(g, t) - 24;
}

// Two enemies of half width 20, no terrain, style 0, formation 0: the first is at 16 + 24 + 20 =
// 60, the second at 0 + 0 + 20 = 20. Formation 2 mirrors them to 260 and 300. Formation 3 ignores
// spread and width and keeps them 16 pixels either side of 160.
int32_t TKesBattle::EnemyX(const Placement& p, int i, int halfWidth) {
  const int32_t dx = Dx(GeometryOf(p), Cell(kDepth, p, i));
  switch (p.formation) {
    case 2: return 320 - (dx + Cell(kColumn, p, i) + halfWidth);
    case 3: return i % 2 ? 176 : 144;
    case 4: return i % 2 ? dx + 16 + halfWidth : 320 - (dx + 16 + halfWidth);
    default: return dx + Cell(kColumn, p, i) + halfWidth;
  }
}

int32_t TKesBattle::EnemyY(const Placement& p, int i, int height) {
  const Geometry g = GeometryOf(p);
  // The surround table needs both formation 4 and a terrain; formation 4 without one uses the
  // height table like the rest.
  const double t = p.formation == 4 && p.terrain ? Cell(kSurround, p, i) : Cell(kHeight, p, i);
  return g.base + Dy(g, t) - height / 2;
}

int32_t TKesBattle::EnemyFacing(int formation, int i) {
  if (formation >= 1 && formation <= 3) return 1;
  // In formation 4 this follows the side EnemyX picks: even indexes, on the right, give 1 and odd
  // ones, on the left, give 0.
  return formation == 4 ? (i + 1) % 2 : 0;
}
