#include "world/MapGenerator.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "data/Autotile.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/KesRandom.h"

namespace mapgen {
namespace {

struct TCell {
  int32_t x, y;
};

// The cells the joining may touch: the whole map, or inside the border ring when it is closed.
struct TBounds {
  int32_t left, top, right, bottom;
  TCell Clamp(TCell c) const { return {std::clamp(c.x, left, right), std::clamp(c.y, top, bottom)}; }
};

// Open (walkable) and closed cells of the plan. Carving has a budget of cell writes in proportion
// to the map's size, so that even a map a few cells wide and millions long, whose many anchors lie
// far apart, is planned in bounded time; ordinary maps never come near it.
class TPlan {
 public:
  TPlan(int32_t width, int32_t height, bool open)
      : width_(width), height_(height), cells_(static_cast<size_t>(width) * height, open),
        budget_(4 * static_cast<int64_t>(width) * height + 65536) {}

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  bool IsOpen(int32_t x, int32_t y) const { return Inside(x, y) && cells_[Index(x, y)]; }
  bool Working() const { return budget_ > 0; }
  // Cells outside the map are left alone. Set counts against the budget; Force, for the border
  // and the anchors' openings, always happens.
  void Set(int32_t x, int32_t y, bool open) {
    if (!Working()) return;
    --budget_;
    Force(x, y, open);
  }
  void Force(int32_t x, int32_t y, bool open) {
    if (Inside(x, y)) cells_[Index(x, y)] = open;
  }
  // The square of `size` cells whose top-left cell is (x, y), kept within the bounds.
  void OpenSquare(int32_t x, int32_t y, int32_t size, const TBounds& b) {
    for (int32_t dy = 0; dy < size; ++dy)
      for (int32_t dx = 0; dx < size; ++dx)
        if (x + dx <= b.right && y + dy <= b.bottom) Set(x + dx, y + dy, true);
  }
  void OpenRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const TBounds& b) {
    for (int32_t y = std::max(top, b.top); y <= std::min(bottom, b.bottom) && Working(); ++y)
      for (int32_t x = std::max(left, b.left); x <= std::min(right, b.right) && Working(); ++x) Set(x, y, true);
  }

 private:
  size_t Index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * width_ + x; }

  int32_t width_, height_;
  std::vector<bool> cells_;
  int64_t budget_;
};

// Every event's cell, the vehicles starting on this map, the reference cell, then the random
// cells, shuffled. Cells outside the map (a damaged file) are not anchors.
std::vector<TCell> Anchors(const TKesMap& map, const TKesMapTree* tree, int32_t refX, int32_t refY,
                           kes::TKesRandom& random) {
  const int32_t w = map.Width, h = map.Height;
  std::vector<TCell> anchors;
  const auto add = [&](int32_t x, int32_t y) {
    if (x >= 0 && y >= 0 && x < w && y < h) anchors.push_back({x, y});
  };
  for (size_t i = 0; i < map.Events.Count(); ++i) add(map.Events[i].X, map.Events[i].Y);
  if (tree)
    for (int kind : {TKesMapStartPosition::Vehicle1, TKesMapStartPosition::Vehicle2, TKesMapStartPosition::Vehicle3})
      if (tree->Start.MapId(kind) == map.Id) add(tree->Start.X(kind), tree->Start.Y(kind));
  if (refX != -1 || refY != -1) add(refX, refY);
  // x in 1 .. w - 2 and y in 2 .. h - 2; on a map too small for that, the nearest cell inside.
  const int32_t randomCells = (w + h) / 100 + 5;
  for (int32_t i = 0; i < randomCells; ++i) {
    const int32_t x = 1 + random.Below(w - 2);
    const int32_t y = 2 + random.Below(h - 3);
    add(std::min(x, w - 1), std::min(y, h - 1));
  }
  for (size_t i = anchors.size(); i > 1; --i) std::swap(anchors[i - 1], anchors[random.Below(static_cast<int>(i))]);
  return anchors;
}

// An L-shaped passage from a to b, along a row first or along a column first.
void CarvePath(TPlan& plan, TCell a, TCell b, bool rowFirst, int32_t width, const TBounds& bounds) {
  a = bounds.Clamp(a), b = bounds.Clamp(b);
  const TCell corner = rowFirst ? TCell{b.x, a.y} : TCell{a.x, b.y};
  for (const auto& [from, to] : {std::pair{a, corner}, std::pair{corner, b}}) {
    const int32_t dx = (to.x > from.x) - (to.x < from.x), dy = (to.y > from.y) - (to.y < from.y);
    for (TCell c = from; plan.Working(); c.x += dx, c.y += dy) {
      plan.OpenSquare(c.x, c.y, width, bounds);
      if (c.x == to.x && c.y == to.y) break;
    }
  }
}

// Walls drawn by walkers that start anywhere and turn now and then.
void WalkWalls(TPlan& plan, size_t walkers, const TBounds& b, kes::TKesRandom& random) {
  static constexpr int32_t kDx[4] = {0, 1, 0, -1}, kDy[4] = {-1, 0, 1, 0};
  const int32_t steps = std::min((plan.Width() + plan.Height()) / 2, 64);
  for (size_t i = 0; i < walkers; ++i) {
    TCell c{b.left + random.Below(b.right - b.left + 1), b.top + random.Below(b.bottom - b.top + 1)};
    int direction = random.Below(4);
    for (int32_t s = 0; s < steps; ++s) {
      plan.Set(c.x, c.y, false);
      if (random.Below(4) == 0) direction = random.Below(4);
      const TCell next{c.x + kDx[direction], c.y + kDy[direction]};
      if (next.x >= b.left && next.x <= b.right && next.y >= b.top && next.y <= b.bottom) c = next;
    }
  }
}

bool OnBorder(const TKesMap& map, int32_t x, int32_t y) {
  return x == 0 || y == 0 || x == map.Width - 1 || y == map.Height - 1;
}

// The plan of the map: the mode's joining, the border ring, the anchors' openings.
TPlan MakePlan(const TKesMap& map, const std::vector<TCell>& anchors, kes::TKesRandom& random) {
  const int32_t w = map.Width, h = map.Height;
  const int32_t mode = map.GeneratorMode;
  const bool closedBorder = map.GeneratorOptions[0];
  TPlan plan(w, h, mode != Paths && mode != Rooms);
  const TBounds all{0, 0, w - 1, h - 1};
  const TBounds inner = closedBorder && w >= 3 && h >= 3 ? TBounds{1, 1, w - 2, h - 2} : all;

  if (mode == WallWalks) WalkWalls(plan, anchors.size(), inner, random);
  if (closedBorder)
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; x += (y == 0 || y == h - 1) ? 1 : std::max(w - 1, 1)) plan.Force(x, y, false);
  if (mode == Paths || mode == Rooms || mode == WallWalks) {
    const int32_t width = 1 + std::clamp(map.Generator48, 0, 2);
    if (mode == Rooms) {
      const int32_t rx = std::clamp(map.Generator49, 0, 32), ry = std::clamp(map.Generator50, 0, 32);
      for (const TCell& a : anchors) plan.OpenRect(a.x - rx, a.y - ry, a.x + rx, a.y + ry, inner);
    }
    for (size_t i = 1; i < anchors.size(); ++i)
      CarvePath(plan, anchors[i - 1], anchors[i], random.Below(2) == 0, width, inner);
  }
  for (const TCell& a : anchors)
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx) plan.Force(a.x + dx, a.y + dy, true);
  return plan;
}

bool IsLowerTile(int32_t v) {
  return (v >= 0 && v < 3150) || (v >= 4000 && v < 4600) || (v >= 5000 && v < 5144);
}

}  // namespace

void GenerateLowerLayer(TKesMap& map, const TKesMapTree* tree, int32_t refX, int32_t refY, kes::TKesRandom& random) {
  TKesMapLayer& layer = map.Lower;
  const std::vector<TCell> anchors = Anchors(map, tree, refX, refY, random);
  const TPlan plan = MakePlan(map, anchors, random);
  const bool faces = map.GeneratorOptions[1], variantA = map.GeneratorOptions[2], variantB = map.GeneratorOptions[3];
  const bool closedBorder = map.GeneratorOptions[0];
  // An entry that holds no lower tile gives way to the entry it varies, then to the empty value.
  static constexpr int kStandIn[6] = {-1, -1, Rock, Floor, Floor, Rock};
  const auto value = [&](int entry) {
    for (; entry >= 0; entry = kStandIn[entry])
      if (const int32_t v = map.GeneratorTile(entry); IsLowerTile(v)) return static_cast<uint16_t>(v);
    return layer.EmptyValue;
  };
  for (int32_t y = 0; y < map.Height; ++y)
    for (int32_t x = 0; x < map.Width; ++x) {
      int entry;
      if (plan.IsOpen(x, y)) {
        const int roll = random.Below(32);
        entry = roll == 0 && variantA ? FloorVariantA : roll == 1 && variantB ? FloorVariantB : Floor;
      } else if (closedBorder && OnBorder(map, x, y)) {
        entry = BorderRock;
      } else {
        entry = faces && plan.IsOpen(x, y + 1) ? WallFace : Rock;
      }
      layer.SetTile(x, y, value(entry));
    }
  autotile::Resolve(layer);
}

void GenerateUpperLayer(TKesMap& map, const TKesMapTree* tree, kes::TKesRandom& random) {
  TKesMapLayer& layer = map.Upper;
  layer.Fill();
  if (map.GeneratorMode < OpenArea && map.GeneratorMode >= Paths) return;
  const std::vector<TCell> anchors = Anchors(map, tree, -1, -1, random);
  const int32_t w = map.Width, h = map.Height;
  // Decorations keep off the anchors' openings and off each other.
  std::vector<bool> taken(static_cast<size_t>(w) * h, false);
  const auto index = [w](int32_t x, int32_t y) { return static_cast<size_t>(y) * w + x; };
  for (const TCell& a : anchors)
    for (int32_t y = std::max(a.y - 1, 0); y <= std::min(a.y + 1, h - 1); ++y)
      for (int32_t x = std::max(a.x - 1, 0); x <= std::min(a.x + 1, w - 1); ++x) taken[index(x, y)] = true;
  const bool second = map.GeneratorOptions[4], third = map.GeneratorOptions[5];
  for (int32_t y = 0; y + 1 < h; ++y)
    for (int32_t x = 0; x + 1 < w; ++x) {
      if (taken[index(x, y)] || taken[index(x + 1, y)] || taken[index(x, y + 1)] || taken[index(x + 1, y + 1)])
        continue;
      // One draw of 128: four give decoration 1, two decoration 2, one decoration 3.
      const int roll = random.Below(128);
      const int decoration = roll < 4 ? 0 : roll < 6 && second ? 1 : roll == 6 && third ? 2 : -1;
      if (decoration < 0) continue;
      for (int part = 0; part < 4; ++part) {
        const int32_t px = x + (part & 1), py = y + (part >> 1);
        taken[index(px, py)] = true;
        const int32_t v = map.GeneratorTile(6 + 4 * decoration + part);
        if (v >= 10000 && v < 10144) layer.SetTile(px, py, static_cast<uint16_t>(v));
      }
    }
}

}  // namespace mapgen
