// The village chip set and its tileset record. Every pixel comes from the shapes, textures and
// palettes below.
#include "DemoArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "DemoCanvas.h"
#include "data/LD_ChipSet.h"

namespace demo_art {
namespace {

using namespace draw;

// Stands for "no border here". It exceeds every width that distances are compared with, so such a
// pixel falls through to the plain texture or open water.
constexpr double kFar = 1e9;

// ---- Autotile cells -----------------------------------------------------------------------------
//
// Every autotile cell is drawn from what each of its quadrants shows: an edge along the quadrant's
// outer side, along its outer top or bottom, both (a rounded outer corner), or an inner corner.
// Each pixel gets a signed distance to the border line (negative outside), measured from its
// quadrant's outer corner only, so any quadrant matches any other of the same kind wherever the
// shape tables put it, and the textures repeat every 16 pixels so the cells tile seamlessly.

struct TQuadrant {
  // With all flags false the quadrant is open ground. BorderAt tests side and end first, so inner
  // only counts when both are false.
  bool side = false, end = false, inner = false;
};
using TCellShape = std::array<TQuadrant, 4>;  // top-left, top-right, bottom-left, bottom-right

// Giving all four quadrants the same flags yields a symmetric cell, as each one measures from its
// own outer corner: kClosed is bordered all round, kSides left and right, kEnds above and below,
// and kInner is notched at its four corners.
constexpr TCellShape Uniform(TQuadrant q) { return {q, q, q, q}; }
constexpr TCellShape kClosed = Uniform({true, true, false}), kSides = Uniform({true, false, false});
constexpr TCellShape kEnds = Uniform({false, true, false}), kInner = Uniform({false, false, true}), kOpen = {};

// Cell (cx, row) of the 3 x 3 frame that fills rows 1-3 of a terrain block.
TCellShape FrameCell(int cx, int row) {
  // A quadrant gets a flag only where the cell lies on the rim of the frame and the quadrant faces
  // outwards. Cell (0, 0) has a rounded corner top left, an end top right, a side bottom left and
  // open ground bottom right; the middle cell (1, 1) is open throughout.
  TCellShape s;
  for (int q = 0; q < 4; ++q) {
    const int qx = q % 2, qy = q / 2;
    s[q].side = (cx == 0 && qx == 0) || (cx == 2 && qx == 1);
    s[q].end = (row == 0 && qy == 0) || (row == 2 && qy == 1);
  }
  return s;
}

struct TBorder {
  double d;        // to the border line, negative outside
  double fromEnd;  // to the top or bottom border alone (a cliff face hangs from it)
  bool lower;      // in a bottom quadrant
};

constexpr double kRound = 3;  // radius of outer corners

// Takes x and y from 0 to 15 and moves the border margin pixels inwards from the cell's edge. With
// margin 3 on a left side, x = 2 gives 2.5 - 3 = -0.5, outside, and x = 3 gives 0.5, the first
// pixel inside.
TBorder BorderAt(const TCellShape& shape, int x, int y, double margin) {
  const TQuadrant& f = shape[(x >= 8) + 2 * (y >= 8)];
  // Mirrors the right and lower halves so that u and v count from the outer edges to the pixel's
  // centre: x = 3 and x = 12 both give 3.5.
  const double u = (x < 8 ? x : 15 - x) + 0.5, v = (y < 8 ? y : 15 - y) + 0.5;
  TBorder b{kFar, kFar, y >= 8};
  if (f.side && f.end) {
    const double c = margin + kRound;
    // Near the corner the distance is taken to an arc of radius kRound around (c, c). Pixel (3, 3)
    // with margin 3 has u = v = 3.5 and c = 6, so d = 3 - 3.54 = -0.54 and it is cut off, where
    // straight borders would have kept it at 0.5.
    b.d = u < c && v < c ? kRound - std::hypot(c - u, c - v) : std::min(u, v) - margin;
    b.fromEnd = v - margin;
  } else if (f.side) {
    // fromEnd stays at kFar, so a rock face never hangs from a left or right border.
    b.d = u - margin;
  } else if (f.end) {
    b.d = b.fromEnd = v - margin;
  } else if (f.inner) {
    // An inner corner removes a quarter disc around the cell's corner. Setting fromEnd as well
    // lets a rock face follow that arc in the lower quadrants.
    b.d = b.fromEnd = std::hypot(u, v) - margin;
  }
  return b;
}

// ---- Terrain ------------------------------------------------------------------------------------

enum class TPattern { Grass, Dirt, Sand, Snow, Plateau, Planks, Cobbles, Meadow, Field, Clay, Flowerbed, Ice };

// The table of styles is indexed by terrain block, in step with the positions and partners used in
// ChipSet, so a new block has to be added to all of them at the same place. What light and accent
// look like depends on the pattern: for the flowerbed they are the two flower colours.
struct TBlockStyle {
  TPattern pattern;
  TRgb rim, dark, base, light, accent;
  int face = 0;  // height of the rock face under the block's bottom edges; 0: a flat border
};

// Grass, dirt, sand, snow, plateau, planks, cobbles, meadow, field, clay tiles, flowerbed, ice.
const TBlockStyle kBlockStyles[kTerrainBlocks] = {
    {TPattern::Grass, {52, 104, 46}, {66, 128, 54}, {86, 154, 66}, {116, 182, 82}, {140, 198, 96}},
    {TPattern::Dirt, {96, 64, 38}, {128, 92, 58}, {162, 122, 78}, {190, 154, 106}, {142, 106, 70}},
    {TPattern::Sand, {196, 170, 112}, {210, 188, 130}, {230, 210, 152}, {244, 232, 188}, {218, 198, 142}},
    {TPattern::Snow, {150, 166, 196}, {204, 214, 234}, {236, 242, 250}, {255, 255, 255}, {218, 228, 246}},
    {TPattern::Plateau, {72, 62, 50}, {100, 130, 62}, {128, 162, 78}, {162, 192, 102}, {118, 110, 96}, 4},
    {TPattern::Planks, {72, 46, 26}, {112, 74, 42}, {152, 106, 62}, {182, 136, 86}, {132, 90, 52}},
    {TPattern::Cobbles, {74, 74, 82}, {104, 104, 112}, {152, 150, 152}, {186, 184, 182}, {130, 128, 132}},
    {TPattern::Meadow, {30, 74, 38}, {42, 98, 46}, {62, 126, 58}, {88, 152, 72}, {106, 172, 82}},
    {TPattern::Field, {82, 56, 32}, {102, 70, 42}, {134, 96, 60}, {158, 118, 76}, {98, 170, 74}},
    {TPattern::Clay, {122, 58, 42}, {152, 78, 56}, {188, 106, 76}, {212, 138, 102}, {170, 92, 66}},
    {TPattern::Flowerbed, {52, 104, 46}, {66, 128, 54}, {86, 154, 66}, {232, 96, 132}, {250, 214, 86}},
    {TPattern::Ice, {98, 152, 192}, {152, 202, 230}, {184, 228, 246}, {234, 248, 255}, {132, 186, 218}},
};

// Palette indices for one block, filled by position in BlockInks. All have the same type, so a
// changed order here must be repeated there; the compiler would not notice a mismatch.
struct TBlockInks {
  uint8_t rim, dark, base, light, accent, faceDark, face, faceLight;
};

// The ground of a block at tile position (x, y), repeating every 16 pixels.
uint8_t Texel(TPattern pattern, const TBlockInks& k, int x, int y) {
  // The seed differs for each pattern, so two grounds do not share their speckles. Callers pass
  // coordinates inside a single cell, which is what makes every cell of a pattern come out alike.
  const int n = Noise(x, y, static_cast<uint32_t>(pattern) + 1);
  switch (pattern) {
    case TPattern::Grass:
    case TPattern::Plateau:
    case TPattern::Flowerbed: {
      // Blades in little tufts: a light tip over a dark root.
      static constexpr int kTufts[][2] = {{3, 4}, {11, 2}, {7, 9}, {14, 12}, {1, 13}, {10, 14}};
      // Tufts win over the speckles below. Their roots keep x between 1 and 14 and y at least 1,
      // so both light tips stay inside the cell; a tip outside it would not appear in the
      // neighbouring cell.
      for (auto [tx, ty] : kTufts) {
        if (x == tx && y == ty) return k.dark;
        if ((x == tx - 1 || x == tx + 1) && y == ty - 1) return k.light;
      }
      // The disc test passes for offsets of up to one pixel both ways, making a 3 x 3 stone around
      // (5, 6). A single pixel at (12, 8) makes a second one.
      if (pattern == TPattern::Plateau && ((x - 5) * (x - 5) + (y - 6) * (y - 6) <= 2 || (x == 12 && y == 8)))
        return k.accent;
      // Flowers stand in every fourth column, and each column is shifted two rows from the last:
      // column 1 has them at y = 1, 5, 9, 13 and column 5 at y = 3, 7, 11, 15. The colours
      // alternate down a column.
      if (pattern == TPattern::Flowerbed && (x % 4 == 1) && ((y + x / 4 * 2) % 4 == 1))
        return (x + y) % 8 < 4 ? k.light : k.accent;
      return n < 9 ? k.dark : n < 15 ? k.light : k.base;
    }
    case TPattern::Dirt:
      if ((x == 4 && y == 5) || (x == 12 && y == 11) || (x == 9 && y == 2)) return k.light;
      if ((x == 4 && y == 6) || (x == 12 && y == 12) || (x == 9 && y == 3)) return k.dark;
      return n < 10 ? k.dark : n < 17 ? k.accent : n < 22 ? k.light : k.base;
    case TPattern::Sand:
      if ((x + 2 * y) % 11 == 0) return k.accent;
      return n < 5 ? k.dark : n < 13 ? k.light : k.base;
    case TPattern::Snow:
      // Adding 16 before subtracting keeps the left operand of % positive; 2 * y % 16 is at most
      // 14.
      if ((x + 16 - (2 * y) % 16) % 13 == 0) return k.accent;
      return n < 4 ? k.dark : n < 9 ? k.light : k.base;
    case TPattern::Planks: {
      // Boards four pixels high with staggered joints.
      const int board = y / 4;
      // The joints of the four boards fall at x = 3, 10, 1 and 8, so no two line up.
      if (y % 4 == 3 || x == (board * 7 + 3) % 16) return k.dark;
      if (y % 4 == 0) return k.light;
      return n < 12 ? k.accent : k.base;
    }
    case TPattern::Cobbles: {
      // Odd rows are shifted by half a stone. Stones are 8 wide and rows 4 high, both divisors of
      // 16, so the bond carries on into the next cell.
      const int row = y / 4, cx = (x + (row % 2) * 4) % 8;
      if (y % 4 == 3 || cx == 7) return k.dark;
      if (y % 4 == 0 || cx == 0) return k.light;
      return n < 20 ? k.accent : k.base;
    }
    case TPattern::Meadow:
      // The noise depends on the column alone: the first value decides whether a column has
      // blades, the second shifts them up or down. Three lit pixels out of five then form upright
      // strokes.
      if (Noise(x, 0, 9) < 40 && (y + Noise(x, 1, 9)) % 5 < 3) return k.light;
      if (Noise(x, 2, 9) < 30 && (y + Noise(x, 3, 9)) % 7 == 0) return k.accent;
      return n < 20 ? k.dark : k.base;
    case TPattern::Field:
      if (x % 4 == 1 && y % 4 == 1) return k.accent;
      return y % 4 == 2 ? k.dark : y % 4 == 3 ? k.light : k.base;
    case TPattern::Clay:
      if (x % 8 == 7 || y % 8 == 7) return k.dark;
      if (x % 8 == 0 || y % 8 == 0) return k.light;
      return n < 15 ? k.accent : k.base;
    case TPattern::Ice:
      if ((x + y) % 9 == 0) return k.light;
      // These streaks run across the light ones, since x - y is constant along them and x + y
      // along the others. The noise test leaves gaps in them.
      if ((x + 16 - y) % 13 == 0 && n < 60) return k.accent;
      return n < 6 ? k.dark : k.base;
  }
  // Every pattern returns from the switch; this line covers a value outside the enumeration.
  return k.base;
}

// All blocks share one rock colour, though only a style with a nonzero face shows it.
TBlockInks BlockInks(TPalette& ink, const TBlockStyle& s) {
  const TRgb rock{124, 108, 90};
  return {ink(s.rim), ink(s.dark), ink(s.base), ink(s.light), ink(s.accent),
          ink(Shade(rock, 0.7)), ink(rock), ink(Shade(rock, 1.25))};
}

// Chooses each pixel by its distance to the border, and the order of the tests matters: first the
// ground beyond it, then the rock face, then the rim and dark lines, and the texture last. The
// outside callback supplies the neighbouring ground, so the cell has no hole at its border.
void DrawTerrainCell(TCanvas& c, const TCellShape& shape, const TBlockStyle& style, const TBlockInks& k,
                     const std::function<uint8_t(int, int)>& outside) {
  constexpr double kMargin = 3;
  c.Each([&](int x, int y) -> uint8_t {
    const TBorder b = BorderAt(shape, x, y, kMargin);
    if (b.d < 0) return outside(x, y);
    // With face 4 and a straight bottom edge, rows 9 to 12 become rock and row 8 the rim above it.
    // In a lower quadrant fromEnd reaches only 7.5 - 3 = 4.5 there, so a face higher than 4 would
    // lose that rim.
    if (style.face && b.lower && b.fromEnd < style.face + 1) {
      if (b.fromEnd >= style.face) return k.rim;
      // The rock face: darker at its foot, with vertical cracks.
      if (b.fromEnd < 1 || (x * 5 + static_cast<int>(b.fromEnd)) % 7 == 0) return k.faceDark;
      return Noise(x, y, 77) < 20 ? k.faceLight : k.face;
    }
    if (b.d < 1) return k.rim;
    if (b.d < 2) return k.dark;
    return Texel(style.pattern, k, x, y);
  });
}

// ---- Water --------------------------------------------------------------------------------------

struct TWaterInks {
  uint8_t base, trough, crest, glint, shallow, marshShallow, foam, wetSand, deep, deepTrough, deepCrest, mid;
  uint8_t bank, bankDark, reed, reedTip;
};

// Open water: short crests, each over a darker trough, sliding two pixels sideways per frame.
uint8_t WaveTexel(int x, int y, int frame, uint8_t base, uint8_t trough, uint8_t crest, uint8_t glint, bool sparse) {
  // The sparse form uses only the first three crests, so the order of the table matters for deep
  // water.
  static constexpr int kCrests[][2] = {{1, 2}, {9, 4}, {4, 9}, {12, 11}, {7, 14}};
  for (int i = 0; i < (sparse ? 3 : 5); ++i) {
    const int cx = kCrests[i][0] + 2 * frame, cy = kCrests[i][1];
    // Wraps the offset into 0 to 15. C++ keeps the sign of the dividend, so x = 0 with cx = 1
    // gives -1 before 16 is added and 15 after. A crest pushed over the right edge thus comes back
    // on the left.
    const int along = ((x - cx) % 16 + 16) % 16;
    if (along < 3 && y == cy) return along == 1 ? glint : crest;
    if (along < 3 && y == (cy + 1) % 16) return trough;
  }
  return base;
}

void DrawWaterCell(TCanvas& c, const TCellShape& shape, bool marsh, int frame, const TWaterInks& k,
                   const TBlockInks& sand) {
  // The foam line breathes with the frames.
  const double foam = frame == 1 ? 1.7 : frame == 2 ? 1.3 : 1.0;
  // On straight shores the pixel centres lie at 0.5, 1.5 and 2.5, so the foam is two pixels wide
  // in frame 1 and one pixel in frames 0 and 2; the last two differ only along curves. Past
  // distance 3 the waves are those of open water, so shore and open cells join.
  c.Each([&](int x, int y) -> uint8_t {
    const TBorder b = BorderAt(shape, x, y, 3);
    if (b.d < 0) {
      if (marsh) {
        // A muddy bank with reeds.
        if (x % 3 == 1 && Noise(x, 0, 31) < 60 && b.d > -2.5) return (y + x) % 4 == 0 ? k.reedTip : k.reed;
        return Noise(x, y, 32) < 25 ? k.bankDark : k.bank;
      }
      // Wet sand is the single row next to the water. Beyond it comes the sand block's own
      // texture, so the shore blends into a field of sand.
      return b.d > -1 ? k.wetSand : Texel(TPattern::Sand, sand, x, y);
    }
    if (b.d < foam) return k.foam;
    if (b.d < 3) return marsh ? k.marshShallow : k.shallow;
    return WaveTexel(x, y, frame, k.base, k.trough, k.crest, k.glint, false);
  });
}

// ---- Pieces of the chip set ---------------------------------------------------------------------

struct TChipInks {
  TBlockInks block[kTerrainBlocks];
  TWaterInks water;
  uint8_t outline, black, white;
  uint8_t stone, stoneDark, stoneLight, mortar;
  uint8_t wood, woodDark, woodLight;
  uint8_t glass, glassLight, doorDark;
  uint8_t red, redDark, redLight, blue, blueDark, blueLight, gold;
  uint8_t leaf, leafDark, leafLight, pine, pineDark, trunk, trunkDark;
  uint8_t flame, flameHot, flameCore, petal, petalDark, straw, strawDark;
};

TChipInks ChipInks(TPalette& ink) {
  TChipInks k{};
  // Blocks are registered in table order, so k.block can be indexed with the same numbers as
  // kBlockStyles.
  for (int b = 0; b < kTerrainBlocks; ++b) k.block[b] = BlockInks(ink, kBlockStyles[b]);
  const TRgb sea{76, 146, 210}, deep{34, 74, 150};
  // The initialiser fills TWaterInks by position. Every member is a uint8_t, so colours have to be
  // inserted or moved in both places together.
  k.water = {ink(sea), ink(Shade(sea, 0.85)), ink(Shade(sea, 1.3)), ink({214, 236, 252}), ink({112, 178, 224}),
             ink({96, 156, 140}), ink({238, 246, 252}), ink({196, 172, 118}), ink(deep), ink(Shade(deep, 0.8)),
             ink(Shade(deep, 1.35)), ink(Mix(sea, deep, 0.5)), ink({104, 110, 60}), ink({80, 88, 46}),
             ink({66, 126, 52}), ink({168, 178, 86})};
  k.outline = ink({34, 30, 28});
  k.black = ink({16, 16, 20});
  k.white = ink({250, 250, 246});
  k.stone = ink({150, 146, 140}), k.stoneDark = ink({104, 100, 98}), k.stoneLight = ink({186, 182, 174});
  k.mortar = ink({84, 80, 78});
  k.wood = ink({150, 100, 58}), k.woodDark = ink({100, 64, 36}), k.woodLight = ink({186, 134, 84});
  k.glass = ink({58, 92, 140}), k.glassLight = ink({150, 196, 236}), k.doorDark = ink({70, 42, 24});
  k.red = ink({186, 64, 52}), k.redDark = ink({130, 40, 36}), k.redLight = ink({222, 104, 82});
  k.blue = ink({64, 92, 170}), k.blueDark = ink({42, 60, 120}), k.blueLight = ink({104, 136, 206});
  k.gold = ink({236, 196, 70});
  k.leaf = ink({60, 136, 60}), k.leafDark = ink({36, 96, 44}), k.leafLight = ink({104, 176, 80});
  k.pine = ink({40, 112, 72}), k.pineDark = ink({26, 78, 52});
  k.trunk = ink({118, 80, 48}), k.trunkDark = ink({82, 54, 32});
  k.flame = ink({232, 96, 36}), k.flameHot = ink({250, 176, 56}), k.flameCore = ink({255, 244, 180});
  k.petal = ink({232, 86, 120}), k.petalDark = ink({170, 52, 86});
  k.straw = ink({222, 190, 96}), k.strawDark = ink({170, 136, 62});
  return k;
}

uint8_t GrassAt(const TChipInks& k, int x, int y) { return Texel(TPattern::Grass, k.block[Grass], x, y); }

// Stone or log walls, with an optional window or door in the middle.
void DrawWall(TCanvas& c, const TChipInks& k, bool stone, int opening) {
  // The opening is painted over the finished wall: 0 leaves it plain, 1 adds a window and 2 a
  // door. Stone uses the same shifted 8 x 4 bond as the cobbles, logs are upright and four pixels
  // wide; both continue across cells.
  c.Each([&](int x, int y) -> uint8_t {
    if (stone) {
      const int row = y / 4, bx = (x + (row % 2) * 4) % 8;
      if (y % 4 == 3 || bx == 7) return k.mortar;
      return y % 4 == 0 ? k.stoneLight : Noise(x, y, 41) < 15 ? k.stoneDark : k.stone;
    }
    if (x % 4 == 3) return k.woodDark;
    return x % 4 == 0 ? k.woodLight : Noise(x, y, 42) < 12 ? k.woodDark : k.wood;
  });
  c.Fill(0, 0, 16, 1, k.outline);  // the eaves' shadow
  if (opening == 1) {
    c.Fill(4, 4, 8, 7, k.woodDark);
    c.Fill(5, 5, 6, 5, k.glass);
    c.Fill(5, 5, 2, 2, k.glassLight);
    c.Fill(7, 5, 1, 5, k.woodDark);
  } else if (opening == 2) {
    // The frame and the leaf both reach row 15, so the door stands on the ground. The dark lines
    // fall on x = 5, 7, 9 and 11, which leaves column 10 free for the knob.
    c.Fill(3, 3, 10, 13, k.outline);
    c.Fill(4, 4, 8, 12, k.wood);
    for (int x = 5; x < 12; x += 2) c.Fill(x, 5, 1, 11, k.doorDark);
    c.Put(10, 10, k.gold);
  }
}

// The four frames of an animated tile, each drawn by `frame`(canvas, frame number).
void Animated(TCobaltBitmap& sheet, int left, const std::function<void(TCanvas&, int)>& frame) {
  // The frames lie one below another at y = 64, 80, 96 and 112, in the column that starts at left.
  for (int f = 0; f < 4; ++f) {
    TCanvas c(sheet, left, 64 + 16 * f);
    frame(c, f);
  }
}

TCanvas UpperCell(TCobaltBitmap& sheet, int n) {
  // Each 96 pixel wide block of the sheet holds 6 x 16 = 96 cells, and the upper tiles begin
  // halfway down one. Tile 0 becomes m = 48 and lands at (288, 128); tile 48 becomes m = 96 and
  // starts the next block at (384, 0).
  const int m = n + 48;
  return TCanvas(sheet, 288 + 96 * (m / 96) + 16 * (n % 6), 16 * ((m % 96) / 6));
}

TCanvas LowerCell(TCobaltBitmap& sheet, int n) {
  // Tile 0 lands at (192, 0) and tile 96 at (288, 0). The lower tiles may therefore run up to 143
  // before they meet the first upper tile at (288, 128).
  return TCanvas(sheet, 192 + 96 * (n / 96) + 16 * (n % 6), 16 * ((n % 96) / 6));
}

// Upper tiles that belong together are drawn as one picture on a scratch sheet and cut into cells,
// row by row, in the order of `tiles`.
void Cut(TCobaltBitmap& sheet, int cellsWide, int cellsHigh, std::initializer_list<uint16_t> tiles,
         const std::function<void(TCanvas&)>& picture) {
  // Drawing on one scratch canvas lets ellipses and outlines cross cell borders without seams. The
  // tile list needs one entry for each cell, as the position in the list selects the piece to
  // copy.
  TCobaltBitmap scratch = NewBitmap(16 * cellsWide, 16 * cellsHigh);
  TCanvas whole(scratch, 0, 0, scratch.width, scratch.height);
  picture(whole);
  int i = 0;
  for (uint16_t t : tiles) {
    TCanvas cell = UpperCell(sheet, t - tile::Empty);
    cell.Stamp(scratch, 16 * (i % cellsWide), 16 * (i / cellsWide), 16, 16, 0, 0);
    ++i;
  }
}

// A hipped roof seen from the south: shingle rows below a light ridge, the two ends sloping away
// in shade, the eaves darkest.
void DrawRoof(TCanvas& c, uint8_t body, uint8_t dark, uint8_t light, uint8_t outline) {
  constexpr int kRidge = 4, kHipWidth = 10;
  const int eaves = c.h - 3;
  for (int y = kRidge; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      // Shingles are 6 wide and 4 high, with odd rows shifted by half. Darkening the two outer
      // pixels one row above the seam rounds their lower corners.
      const int row = (y - kRidge) / 4, sx = (x + (row % 2) * 3) % 6, ry = (y - kRidge) % 4;
      const bool seam = ry == 3 || (ry == 2 && (sx == 0 || sx == 5));
      // The sloping ends shrink from 10 pixels at the ridge to none at the eaves. On the 32 pixel
      // high roofs eaves is 29, so y = 16 gives 10 * 13 / 25 = 5. Below the eaves the integer
      // division still yields 0.
      const int hip = kHipWidth * (eaves - y) / (eaves - kRidge);
      const bool end = x < hip || x >= c.w - hip;
      // Each later test may replace the ink of the earlier ones, so their order is the order of
      // precedence: shingles, ridge, hip edges, eaves, and last the outline at both ends.
      uint8_t ink = end ? (seam ? outline : dark) : seam ? dark : body;
      if (!end && y < kRidge + 2) ink = light;
      if (x == hip || x == c.w - 1 - hip) ink = y < eaves ? light : ink;
      if (y >= eaves) ink = y == c.h - 1 ? outline : dark;
      if (x == 0 || x == c.w - 1) ink = outline;
      c.Put(x, y, ink);
    }
  c.Fill(0, kRidge - 1, c.w, 1, outline);
}

}  // namespace

// Builds the whole sheet from the palette upwards. The inks are registered first because every
// drawing step works with their indices; after that each group writes to its own region of the
// sheet.
TCobaltBitmap ChipSet() {
  TCobaltBitmap sheet = NewBitmap(kChipSetWidth, kChipSetHeight);
  TPalette ink(sheet);
  const TChipInks k = ChipInks(ink);
  const TWaterInks& w = k.water;
  const TBlockInks& sand = k.block[Sand];

  // Water: the shore cells of ordinary water and of the marsh water, open water, the edge variants
  // where ordinary and deep water meet (dithered halfway between the two), and open deep water.
  const TCellShape waterCells[] = {kClosed, kSides, kEnds, kInner, kOpen};
  for (int f = 0; f < 3; ++f) {
    for (int row = 0; row < 5; ++row) {
      TCanvas a(sheet, 16 * f, 16 * row);
      DrawWaterCell(a, waterCells[row], false, f, w, sand);
      // The marsh has no open cell of its own. A fifth one would land at y = 64 from x = 48 on,
      // where the animated tiles below have their first frames.
      if (row == 4) continue;
      TCanvas b(sheet, 48 + 16 * f, 16 * row);
      DrawWaterCell(b, waterCells[row], true, f, w, sand);
    }
    // Only plain water pixels are dithered, so the crests stay whole. This variant and the deep
    // one beneath it put the same middle colour on the same odd pixels, which makes the two match
    // where they touch.
    TCanvas(sheet, 16 * f, 80).Each([&](int x, int y) {
      const uint8_t wave = WaveTexel(x, y, f, w.base, w.trough, w.crest, w.glint, false);
      return wave == w.base && (x + y) % 2 ? w.mid : wave;
    });
    TCanvas(sheet, 16 * f, 96).Each([&](int x, int y) {
      const uint8_t wave = WaveTexel(x, y, f, w.deep, w.deepTrough, w.deepCrest, w.crest, true);
      return wave == w.deep && (x + y) % 2 ? w.mid : wave;
    });
    TCanvas(sheet, 16 * f, 112).Each(
        [&](int x, int y) { return WaveTexel(x, y, f, w.deep, w.deepTrough, w.deepCrest, w.crest, true); });
  }

  // Animated tiles: a brazier on paving, a waterfall, a flower nodding in the wind.
  Animated(sheet, 48, [&](TCanvas& c, int f) {
    c.Each([&](int x, int y) { return Texel(TPattern::Cobbles, k.block[Cobbles], x, y); });
    static constexpr int kHeight[] = {7, 9, 8, 10}, kSway[] = {0, 1, 0, -1};
    c.Ellipse(8, 12, 6, 3, k.outline);
    c.Ellipse(8, 11.5, 5, 2.2, k.stoneDark);
    // The flame's tip rises and falls between rows 4 and 1 with the frame, while its foot stays on
    // row 11.
    const double top = 11 - kHeight[f], mid = 8 + kSway[f] * 0.5;
    for (int y = static_cast<int>(top); y < 12; ++y) {
      // t runs from near 0 at the tip to 1 on row 11. The sine makes the flame widest at about t =
      // 0.6 and narrows it to roughly half of that at the foot.
      const double t = (y + 0.5 - top) / (11.5 - top), half = 3.5 * std::sin(t * 2.6);
      for (int x = 0; x < 16; ++x) {
        // The factor 1 - t bends the tip further sideways than the foot, so the flame leans
        // instead of sliding.
        const double off = std::abs(x + 0.5 - (mid + kSway[f] * (1 - t)));
        if (off >= half) continue;
        c.Put(x, y, off < half * 0.35 && t > 0.4 ? k.flameCore : off < half * 0.7 ? k.flameHot : k.flame);
      }
    }
  });
  Animated(sheet, 64, [&](TCanvas& c, int f) {
    c.Each([&](int x, int y) {
      // The pattern moves down four pixels a frame, and four frames make 16, so the loop closes
      // without a jump. Adding 64 keeps the value positive: y = 0 in frame 3 gives 52 % 16 = 4.
      const int fy = (y - 4 * f + 64) % 16;
      if ((x * 7 + fy * 3) % 11 == 0 || (Noise(x, 0, 51) < 30 && fy % 8 < 3)) return w.foam;
      return x % 5 == 0 ? w.crest : (fy + x) % 6 == 0 ? w.trough : w.shallow;
    });
  });
  Animated(sheet, 80, [&](TCanvas& c, int f) {
    c.Each([&](int x, int y) { return GrassAt(k, x, y); });
    static constexpr int kSway[] = {0, 1, 0, -1};
    // Only the head moves; the stem always starts at (8, 15), so the flower bends from its root.
    const int head = 8 + kSway[f];
    c.Line(8, 15, head, 7, k.leafDark);
    c.Put(7, 12, k.leaf), c.Put(6, 11, k.leaf), c.Put(9, 11, k.leaf);
    c.Ellipse(head + 0.5, 5.5, 3, 3, k.petal);
    c.Put(head, 5, k.gold);
    c.Put(head - 2, 3, k.petalDark), c.Put(head + 2, 7, k.petalDark);
  });

  // Terrain blocks: the picture tile and the partner tile, the inner corners, then the 3 x 3 frame.
  static constexpr int kBlockAt[kTerrainBlocks][2] = {{0, 128},  {48, 128}, {0, 192},  {48, 192},
                                                      {96, 0},   {144, 0},  {96, 64},  {144, 64},
                                                      {96, 128}, {144, 128}, {96, 192}, {144, 192}};
  for (int b = 0; b < kTerrainBlocks; ++b) {
    const TBlockStyle& style = kBlockStyles[b];
    const TBlockInks& bk = k.block[b];
    const int partner = kTerrainPartners[b];
    auto own = [&](int x, int y) { return Texel(style.pattern, bk, x, y); };
    auto under = [&](int x, int y) -> uint8_t {
      // A block without a partner gets index 0, the transparent ground, beyond its border.
      // Otherwise the partner's own texture is used at the same coordinates, so the border cell
      // continues the neighbouring block exactly.
      return partner < 0 ? 0 : Texel(kBlockStyles[partner].pattern, k.block[partner], x, y);
    };
    // A block takes 48 x 64 pixels: one row for the two full textures and the inner corners, and
    // three rows for the frame below it.
    const int bx = kBlockAt[b][0], by = kBlockAt[b][1];
    TCanvas(sheet, bx, by).Each(own);
    TCanvas(sheet, bx + 16, by).Each(under);
    TCanvas inner(sheet, bx + 32, by);
    DrawTerrainCell(inner, kInner, style, bk, under);
    for (int row = 0; row < 3; ++row)
      for (int cx = 0; cx < 3; ++cx) {
        TCanvas c(sheet, bx + 16 * cx, by + 16 + 16 * row);
        DrawTerrainCell(c, FrameCell(cx, row), style, bk, under);
      }
  }

  // Plain lower tiles.
  using DrawFn = std::function<void(TCanvas&)>;
  auto texture = [&](TerrainBlock b) -> DrawFn {
    // The block number is captured by value because the returned function outlives this call; a
    // reference to the parameter would dangle. The same holds for the colours in flowers.
    return [&, b](TCanvas& c) {
      c.Each([&](int x, int y) { return Texel(kBlockStyles[b].pattern, k.block[b], x, y); });
    };
  };
  auto flowers = [&](uint8_t petal, uint8_t heart) -> DrawFn {
    return [&, petal, heart](TCanvas& c) {
      texture(Grass)(c);
      // Only the first element names std::pair. The list's type is deduced from it, and the bare
      // braces that follow convert to it.
      for (auto [x, y] : {std::pair{3, 3}, {11, 5}, {6, 11}, {13, 13}, {1, 9}}) {
        c.Put(x - 1, y, petal), c.Put(x + 1, y, petal), c.Put(x, y - 1, petal), c.Put(x, y + 1, petal);
        c.Put(x, y, heart);
      }
    };
  };
  // The position in this list is the tile number counted from tile::GrassPlain, so the entries
  // must follow the order of the tile constants. The check after the list compares the count only.
  const std::vector<DrawFn> lower = {
      texture(Grass),
      [&](TCanvas& c) {
        texture(Grass)(c);
        for (auto [x, y] : {std::pair{4, 6}, {11, 10}, {7, 13}, {13, 3}}) {
          c.Line(x, y, x - 2, y - 3, k.block[Grass].light);
          c.Line(x, y, x, y - 4, k.block[Grass].accent);
          c.Line(x, y, x + 2, y - 3, k.block[Grass].light);
        }
      },
      flowers(k.red, k.gold),
      flowers(k.white, k.gold),
      texture(Dirt),
      texture(Sand),
      texture(Cobbles),
      [&](TCanvas& c) {  // flagstones
        c.Each([&](int x, int y) -> uint8_t {
          const int sx = (x + (y / 8) * 5) % 8;
          if (y % 8 == 7 || sx == 7) return k.mortar;
          if (y % 8 == 0 || sx == 0) return k.stoneLight;
          return Noise(x, y, 61) < 12 ? k.stoneDark : k.stone;
        });
      },
      [&](TCanvas& c) {  // stairs, going up northwards
        c.Each([&](int x, int y) -> uint8_t {
          if (x == 0 || x == 15) return k.mortar;
          return y % 4 == 0 ? k.stoneLight : y % 4 == 3 ? k.stoneDark : k.stone;
        });
      },
      texture(Planks),
      [&](TCanvas& c) {  // carpet
        c.Each([&](int x, int y) -> uint8_t {
          if (x < 2 || x > 13) return x == 1 || x == 14 ? k.gold : k.redDark;
          // Draws a hollow diamond of radius 3, repeated every 8 rows: gold at x = 5 and 11 on row
          // 4 and at x = 8 on rows 1 and 7.
          return (std::abs(x - 8) + std::abs((y % 8) - 4)) == 3 ? k.gold : k.red;
        });
      },
      texture(Field),
      [&](TCanvas& c) { DrawWall(c, k, true, 0); },
      [&](TCanvas& c) { DrawWall(c, k, true, 1); },
      [&](TCanvas& c) { DrawWall(c, k, true, 2); },
      [&](TCanvas& c) { DrawWall(c, k, false, 0); },
      [&](TCanvas& c) { DrawWall(c, k, false, 1); },
      [&](TCanvas& c) { DrawWall(c, k, false, 2); },
      [&](TCanvas&) {},  // the void: whatever is behind the map shows here
      [&](TCanvas& c) {  // land whose northern edge drops into the void
        c.Each([&](int x, int y) -> uint8_t {
          // The edge wavers between rows 4 and 6: x = 0, 1, 2 give 4, 6, 5. Index 0 above it
          // leaves the void visible.
          const int edge = 4 + (x * 5) % 3;
          if (y < edge) return 0;
          return y == edge ? k.block[Grass].light : y == edge + 1 ? k.block[Grass].rim : GrassAt(k, x, y);
        });
      },
      [&](TCanvas& c) {  // land whose southern edge hangs over the void
        c.Each([&](int x, int y) -> uint8_t {
          // The lower edge varies from row 12 to 15. Testing it first keeps the rock from filling
          // the gaps, and the rock inks are the plateau's, so ledge and cliff look alike.
          const int foot = 12 + (x * 7) % 4;
          if (y >= foot) return 0;
          if (y < 5) return GrassAt(k, x, y);
          if (y == 5) return k.block[Grass].rim;
          if (y == foot - 1 || (x * 5 + y) % 7 == 0) return k.block[Plateau].faceDark;
          return Noise(x, y, 71) < 20 ? k.block[Plateau].faceLight : k.block[Plateau].face;
        });
      },
      [&](TCanvas& c) {  // stepping stones
        texture(Grass)(c);
        for (auto [x, y] : {std::pair{4.0, 4.0}, {11.0, 7.0}, {5.0, 12.0}}) {
          c.Ellipse(x, y + 0.5, 3.5, 2.5, k.stoneDark);
          c.Ellipse(x, y, 3, 2, k.stone);
          c.Put(static_cast<int>(x) - 1, static_cast<int>(y) - 1, k.stoneLight);
        }
      },
      [&](TCanvas& c) {  // mud with puddles
        c.Each([&](int x, int y) { return Noise(x, y, 81) < 30 ? k.block[Dirt].dark : k.block[Dirt].rim; });
        c.Ellipse(5, 5, 3.5, 2, w.trough);
        c.Ellipse(11, 11, 3, 2, w.trough);
        c.Put(4, 4, w.crest), c.Put(10, 10, w.crest);
      },
  };
  if (lower.size() != tile::kLowerEnd - tile::GrassPlain) throw std::logic_error("demo art: lower tiles out of step");
  for (size_t n = 0; n < lower.size(); ++n) {
    TCanvas c = LowerCell(sheet, static_cast<int>(n));
    lower[n](c);
  }

  // Upper tiles: the empty tile 0 stays transparent; everything else stands on transparent ground.
  using namespace tile;
  Cut(sheet, 2, 2, {TreeTopLeft, TreeTopRight, TreeBottomLeft, TreeBottomRight}, [&](TCanvas& c) {
    // The trunk is drawn before the crown so that the leaves cover its upper end.
    c.Fill(13, 20, 6, 11, k.trunk);
    c.Fill(17, 20, 2, 11, k.trunkDark);
    c.Fill(11, 29, 10, 2, k.trunkDark);
    c.Ellipse(16, 12, 14, 12, k.leafDark);
    c.Ellipse(15, 11, 12, 10, k.leaf);
    c.Ellipse(12, 8, 6, 4.5, k.leafLight);
    for (int i = 0; i < 24; ++i) {
      const int x = 4 + Hash(i, 0, 91) % 24, y = 2 + Hash(i, 1, 91) % 18;
      // Speckles go only on pixels that still have the middle green. This keeps them off the
      // highlight, the shaded rim and the transparent ground.
      if (c.At(x, y) == k.leaf) c.Put(x, y, i % 2 ? k.leafLight : k.leafDark);
    }
    // The outline comes last, when the silhouette is complete, and before the picture is cut into
    // tiles.
    c.Outline(k.outline);
  });
  Cut(sheet, 1, 2, {SmallTreeTop, SmallTreeTrunk}, [&](TCanvas& c) {
    c.Fill(7, 16, 3, 14, k.trunk);
    c.Fill(9, 16, 1, 14, k.trunkDark);
    c.Ellipse(8, 11, 7, 8, k.leafDark);
    c.Ellipse(7.5, 10, 6, 6.5, k.leaf);
    c.Ellipse(6, 7, 3, 2.5, k.leafLight);
    c.Outline(k.outline);
  });
  Cut(sheet, 1, 2, {PineTop, PineTrunk}, [&](TCanvas& c) {
    c.Fill(7, 22, 3, 8, k.trunk);
    for (int tier = 0; tier < 3; ++tier) {
      // The tiers start at rows 1, 8 and 15 and are 10 high, so each overlaps the one above by
      // three rows. Their half widths grow to 4, 5 and 6, which gives the stepped shape.
      const int top = 1 + tier * 7, height = 10;
      for (int y = 0; y < height; ++y) {
        const int half = 1 + (y * (4 + tier)) / height;
        for (int x = 8 - half; x <= 8 + half - 1; ++x) c.Put(x, top + y, x < 8 ? k.pine : k.pineDark);
      }
    }
    c.Outline(k.outline);
  });
  Cut(sheet, 1, 2, {LampTop, LampPost}, [&](TCanvas& c) {
    // The lantern ends above row 16, so it falls wholly into the top tile, the one that is later
    // flagged to stand over the characters.
    c.Fill(7, 10, 2, 20, k.black);
    c.Fill(5, 29, 6, 2, k.black);
    c.Fill(4, 3, 8, 8, k.black);
    c.Fill(5, 4, 6, 6, k.flameHot);
    c.Fill(6, 5, 4, 4, k.flameCore);
    c.Fill(3, 1, 10, 2, k.black);
    c.Outline(k.outline);
  });
  Cut(sheet, 3, 2, {RedRoofTopLeft, RedRoofTop, RedRoofTopRight, RedRoofLeft, RedRoof, RedRoofRight},
      [&](TCanvas& c) { DrawRoof(c, k.red, k.redDark, k.redLight, k.outline); });
  Cut(sheet, 3, 2, {BlueRoofTopLeft, BlueRoofTop, BlueRoofTopRight, BlueRoofLeft, BlueRoof, BlueRoofRight},
      [&](TCanvas& c) { DrawRoof(c, k.blue, k.blueDark, k.blueLight, k.outline); });

  auto single = [&](uint16_t t, const std::function<void(TCanvas&)>& picture) { Cut(sheet, 1, 1, {t}, picture); };
  single(Flowers, [&](TCanvas& c) {
    for (auto [x, y, petal] : {std::tuple{4, 5, k.petal}, {11, 4, k.gold}, {7, 11, k.white}, {12, 12, k.petal}}) {
      c.Line(x, y + 1, x, y + 3, k.leafDark);
      c.Put(x - 1, y, petal), c.Put(x + 1, y, petal), c.Put(x, y - 1, petal), c.Put(x, y, k.gold);
    }
  });
  single(FenceAcross, [&](TCanvas& c) {
    // The rails run the full 16 pixels, so neighbouring fence tiles join without a gap.
    c.Fill(0, 6, 16, 2, k.woodLight), c.Fill(0, 10, 16, 2, k.wood);
    c.Fill(2, 3, 3, 11, k.wood), c.Fill(11, 3, 3, 11, k.wood);
    c.Fill(2, 3, 3, 1, k.woodLight), c.Fill(11, 3, 3, 1, k.woodLight);
    c.Outline(k.woodDark);
  });
  single(FenceDown, [&](TCanvas& c) {
    c.Fill(6, 0, 2, 16, k.woodLight), c.Fill(9, 0, 1, 16, k.wood);
    c.Fill(5, 2, 5, 4, k.wood), c.Fill(5, 10, 5, 4, k.wood);
    c.Outline(k.woodDark);
  });
  single(FencePost, [&](TCanvas& c) {
    c.Fill(6, 3, 4, 11, k.wood);
    c.Fill(6, 3, 4, 1, k.woodLight);
    c.Outline(k.woodDark);
  });
  single(Sign, [&](TCanvas& c) {
    c.Fill(7, 9, 2, 7, k.woodDark);
    c.Fill(2, 2, 12, 8, k.woodLight);
    for (int y : {4, 6}) c.Fill(4, y, 8, 1, k.woodDark);
    c.Outline(k.outline);
  });
  single(Bush, [&](TCanvas& c) {
    c.Ellipse(8, 10, 7, 5.5, k.leafDark);
    c.Ellipse(7.5, 9, 5.5, 4, k.leaf);
    c.Ellipse(6, 7.5, 2.5, 1.5, k.leafLight);
    c.Put(10, 9, k.red), c.Put(5, 11, k.red);
    c.Outline(k.outline);
  });
  single(Rock, [&](TCanvas& c) {
    c.Ellipse(8, 10, 6.5, 4.5, k.stoneDark);
    c.Ellipse(7.5, 9, 5, 3.5, k.stone);
    c.Ellipse(6, 8, 2, 1.2, k.stoneLight);
    c.Outline(k.outline);
  });
  single(Barrel, [&](TCanvas& c) {
    c.Fill(4, 4, 8, 11, k.wood);
    c.Fill(10, 4, 2, 11, k.woodDark);
    for (int y : {6, 12}) c.Fill(4, y, 8, 1, k.black);
    c.Ellipse(8, 4, 4, 1.6, k.woodLight);
    c.Outline(k.outline);
  });
  single(Crate, [&](TCanvas& c) {
    c.Fill(3, 3, 10, 11, k.woodLight);
    c.Line(3, 3, 12, 13, k.woodDark), c.Line(12, 3, 3, 13, k.woodDark);
    c.Fill(3, 3, 10, 1, k.wood), c.Fill(3, 13, 10, 1, k.wood);
    c.Outline(k.outline);
  });
  single(Pot, [&](TCanvas& c) {
    c.Ellipse(8, 10, 5, 4.5, k.block[Clay].base);
    c.Ellipse(9.5, 11, 3, 3, k.block[Clay].dark);
    c.Fill(6, 3, 4, 3, k.block[Clay].light);
    c.Outline(k.outline);
  });
  single(Well, [&](TCanvas& c) {
    // Painted from the outside in: the stone ring, the dark shaft, then the water set slightly
    // lower, so that the far wall of the shaft stays visible.
    c.Ellipse(8, 9, 7, 6, k.stone);
    c.Ellipse(8, 8.5, 4.5, 3.5, k.black);
    c.Ellipse(8, 9.5, 3.5, 2, w.deep);
    c.Put(3, 6, k.stoneLight), c.Put(12, 12, k.stoneDark);
    c.Outline(k.outline);
  });
  single(BridgeAcross, [&](TCanvas& c) {
    c.Each([&](int x, int y) -> uint8_t {
      // Index 0 along both long sides leaves the lower tile visible beside the deck. BridgeDown is
      // the same drawing with x and y exchanged.
      if (y < 2 || y > 13) return 0;
      if (y == 2 || y == 13) return k.woodDark;
      return x % 4 == 3 ? k.woodDark : x % 4 == 0 ? k.woodLight : k.wood;
    });
  });
  single(BridgeDown, [&](TCanvas& c) {
    c.Each([&](int x, int y) -> uint8_t {
      if (x < 2 || x > 13) return 0;
      if (x == 2 || x == 13) return k.woodDark;
      return y % 4 == 3 ? k.woodDark : y % 4 == 0 ? k.woodLight : k.wood;
    });
  });
  single(TallGrass, [&](TCanvas& c) {
    for (int x = 2; x < 14; x += 2) {
      // Blade tips lie between rows 3 and 7. Columns 2, 6 and 10 lean right in the middle green,
      // the ones between them lean left in the light green.
      const int top = 3 + static_cast<int>(Hash(x, 0, 93) % 5);
      c.Line(x, 14, x + (x % 4 ? 1 : -1), top, x % 4 ? k.leaf : k.leafLight);
    }
    c.Outline(k.leafDark);
  });
  single(Stump, [&](TCanvas& c) {
    c.Fill(4, 8, 8, 6, k.trunk);
    c.Ellipse(8, 8, 4, 2, k.woodLight);
    c.Ellipse(8, 8, 2, 1, k.wood);
    c.Outline(k.outline);
  });
  single(Mushrooms, [&](TCanvas& c) {
    for (auto [x, y] : {std::pair{5, 9}, {11, 12}}) {
      c.Fill(x - 1, y, 2, 3, k.white);
      c.Ellipse(x, y, 3, 2, k.red);
      c.Put(x - 1, y - 1, k.white);
    }
    c.Outline(k.outline);
  });
  single(Haystack, [&](TCanvas& c) {
    c.Ellipse(8, 10, 7, 6, k.strawDark);
    c.Ellipse(7.5, 9, 6, 5, k.straw);
    for (int x = 3; x < 13; x += 3) c.Line(x, 6, x + 1, 13, k.strawDark);
    c.Outline(k.outline);
  });
  return sheet;
}

// ---- Tileset record -----------------------------------------------------------------------------

void DescribeTileset(TKesChipSetItem& tileset, const char* graphicName) {
  using namespace tile;
  // Passage uses the low four bits and kAbove the next one, so the two can be combined with a
  // bitwise or.
  constexpr uint8_t kPass = 15, kBlock = 0, kAbove = 16;
  tileset.GraphicName = graphicName;
  // Lower table: water 0-2, animated 3-5, terrain 6-17, plain tiles from 18.
  auto lower = [&](int32_t value, uint8_t flags) { tileset.LowerFlags[TKesChipSetItem::FlagIndex(value)] = flags; };
  // FlagIndex maps a tile value to its slot in the table, so one call for a terrain or water tile
  // sets the flags of its whole group. Lower tiles not named here keep what the record already
  // had.
  for (uint16_t water : {Sea, Marsh, DeepSea, Brazier, Waterfall}) lower(water, kBlock);
  lower(Terrain(Plateau), kBlock);
  for (uint16_t wall : {StoneWall, StoneWindow, WoodWall, WoodWindow, Void, Ledge}) lower(wall, kBlock);
  // Upper table: solid things block the way; crowns and lamp tops stand over the characters and
  // leave the way to the ground below; roofs stand over them and block it.
  auto upper = [&](int32_t value, uint8_t flags) { tileset.UpperFlags[TKesChipSetItem::FlagIndex(value)] = flags; };
  // Blocks every upper tile after the empty one first; the loops below then overwrite the
  // exceptions, so they must stay behind this one. The roof loop also needs the red and blue roof
  // tiles to be numbered without a gap.
  for (uint16_t t = TreeTopLeft; t < kUpperEnd; ++t) upper(t, kBlock);
  for (uint16_t t : {TreeTopLeft, TreeTopRight, SmallTreeTop, PineTop, LampTop}) upper(t, kAbove | kPass);
  for (uint16_t t = RedRoofTopLeft; t <= BlueRoofRight; ++t) upper(t, kAbove);
  for (uint16_t t : {Flowers, BridgeAcross, BridgeDown, TallGrass, Mushrooms}) upper(t, kPass);
}

}  // namespace demo_art
