#pragma once
// The map generator: a map file flagged for generation gets new layers each time the map is set up,
// first the upper layer, then the lower one. Both start from the same plan. Anchor cells are
// gathered: every event's cell, the start cells of the vehicles on this map, the hero's cell (lower
// layer only) and (width + height) / 100 + 5 random cells. They are shuffled and joined as the
// map's generation mode says. The eight cells around every anchor stay open, so nobody starts
// walled in. Every choice draws from the generator it is given (the run's one generator), so a seed
// replays the same layers, and the work is bounded by the size of the map.
//
// What the map file's settings mean here:
//   mode (chunk 41)      0 paths between consecutive anchors; 1 rooms around the anchors joined by
//                        corridors; 2 an open area crossed by random walls, the anchors joined
//                        through them; 3 and any other value one open area
//   chunk 48             passages are 1 + chunk 48 cells wide (1 to 3)
//   chunks 49, 50        a room reaches this many cells left and right, up and down, of its anchor
//   chunk 51             a ring of border rock closes the map's edge (anchors on it keep their
//                        opening)
//   chunk 52             rock with open ground below it shows a wall face
//   chunks 53, 54        open ground now and then shows floor variant A or B
//   chunks 55, 56        on the upper layer of mode 3, decorations 2 and 3 may appear as well
// Lower-layer tile table entries: 0 floor, 1 rock, 2 wall face, 3 floor variant A, 4 floor
// variant B, 5 border rock. Upper-layer entries 6-9, 10-13 and 14-17: decorations 1, 2 and 3, each
// two by two cells (top left, top right, bottom left, bottom right), placed on the open ground of
// mode 3 with chances 1 in 32, 1 in 64 and 1 in 128. A lower entry that holds no lower tile takes
// the value of the entry it varies (a floor variant the floor's, a wall face or the border rock the
// rock's), else the layer's empty value; an upper entry that holds no upper tile leaves the layer's
// empty value. Water and terrain blocks get the autotile shapes their neighbours call for.

#include <cstdint>

class TKesMap;
class TKesMapTree;

namespace kes {
class TKesRandom;
}

namespace mapgen {

enum Mode : int32_t { Paths = 0, Rooms = 1, WallWalks = 2, OpenArea = 3 };
enum LowerEntry : int { Floor = 0, Rock = 1, WallFace = 2, FloorVariantA = 3, FloorVariantB = 4, BorderRock = 5 };

// The map file's id must be set: it finds the vehicles that start on the map. `tree` may be null
// (no vehicle anchors).
void GenerateUpperLayer(TKesMap& map, const TKesMapTree* tree, kes::TKesRandom& random);
// (refX, refY) is the hero's cell; (-1, -1) for none.
void GenerateLowerLayer(TKesMap& map, const TKesMapTree* tree, int32_t refX, int32_t refY, kes::TKesRandom& random);

}  // namespace mapgen
