// The two character sets: walking figures built from a few parts (head, hair, headgear, clothes,
// what they carry), each pose drawn once facing down, up and right, and mirrored for facing left.
#include <array>
#include <cmath>

#include "DemoArt.h"
#include "DemoCanvas.h"

namespace demo_art {

using namespace draw;

namespace {

// The hair pass runs first and the headgear switch paints over it, so a hat hides only the hair it
// covers. A new THead value needs its own case in DrawFigure, or the figure stays bareheaded.
enum class THead { Bare, Hood, Helmet, WizardHat, StrawHat, Cap, Bandana, Crown };
enum class THair { Short, Long, Bald, Bun };

// HeroSet and PeopleSet fill these fields by position and stop at the last one they need, so the
// order matters. The flags come last and are set by name afterwards.
struct TFigure {
  TRgb skin, hair, top, bottom;
  THair hairStyle = THair::Short;
  THead head = THead::Bare;
  TRgb headColor{0, 0, 0};
  bool robe = false, beard = false, staff = false, spear = false, small = false;
};

// Palette indices rather than colours. FigureInks fills them by position, so both lists must keep
// the same order.
struct TFigureInks {
  uint8_t skin, hair, hairDark, top, topDark, bottom, bottomDark, shoes, head, headDark, headLight, eye;
  uint8_t wood, metal, outline;
};

// Draws one pose facing down (row 2), up (row 0) or right (row 1); facing left is the right pose
// mirrored. Frame 1 stands; frames 0 and 2 step with opposite feet and swing the arms.
void DrawFigure(TCanvas& c, const TFigure& f, const TFigureInks& k, int row, int frame) {
  const int drop = f.small ? 5 : 0;  // children are shorter: everything above the feet moves down
  const double hx = 12, hy = 9.5 + drop;
  // A small figure keeps its feet at row 29 but has 5 rows of torso (19 to 23) instead of 8, and 5
  // rows of leg instead of 7.
  const int torsoTop = 14 + drop, legsTop = f.small ? 24 : 22, feet = 29;
  const int step = frame == 0 ? -1 : frame == 2 ? 1 : 0;
  const bool side = row == 1, back = row == 0;

  // Legs and feet (or the hem of a robe with the feet peeping out).
  if (side) {
    // From the side the legs part by twice the spread: in frame 2 they stand at x 9 and 13, in
    // frame 0 they swap. In frame 1 both are at 11, and the lighter leg, drawn second, hides the
    // darker one.
    const int spread = 2 * step;
    for (int leg = 0; leg < 2; ++leg) {
      const int x = 11 + (leg ? spread : -spread);
      const uint8_t ink = leg ? k.bottom : k.bottomDark;
      if (!f.robe) c.Fill(x, legsTop, 3, feet - legsTop, ink);
      c.Fill(x, feet, 4, 2, k.shoes);
    }
  } else {
    for (int leg = 0; leg < 2; ++leg) {
      // Seen from the front or back, a step is a foot raised by two rows: frame 2 lifts the left
      // one of the picture, frame 0 the right one.
      const int lift = (leg == 0 && step > 0) || (leg == 1 && step < 0) ? 2 : 0;
      const int x = leg ? 13 : 8;
      if (!f.robe) c.Fill(x, legsTop, 3, feet - legsTop - lift, leg ? k.bottomDark : k.bottom);
      c.Fill(x, feet - lift, 3, 2, k.shoes);
    }
  }
  if (f.robe) {
    for (int y = legsTop - 2; y < feet; ++y) {
      // The robe widens by one pixel on each side every three rows, from 8 pixels at row 20 to 12
      // at row 28 for a full-size figure. It is painted after the shoes, so a lifted foot
      // disappears under the hem.
      const int half = 4 + (y - legsTop + 2) / 3;
      c.Fill(12 - half, y, 2 * half, 1, k.bottom);
      c.Put(12 + half - 1, y, k.bottomDark);
    }
  }

  // Torso and arms.
  c.Fill(7, torsoTop, 10, legsTop - torsoTop, k.top);
  c.Fill(15, torsoTop, 2, legsTop - torsoTop, k.topDark);
  c.Fill(7, legsTop - 1, 10, 1, k.topDark);  // a belt
  const int armLength = legsTop - torsoTop;
  if (side) {
    // The arm moves against the lighter leg: in frame 2 that leg is at x 13 and the arm at 9.
    const int ax = 11 - 2 * step;
    c.Fill(ax, torsoTop + 1, 3, armLength, k.topDark);
    c.Fill(ax, torsoTop + armLength, 3, 2, k.skin);
  } else {
    for (int arm = 0; arm < 2; ++arm) {
      // The arms move one row in opposite directions, and the arm on the side of the lifted foot
      // hangs lower.
      const int swing = (arm == 0 ? step : -step);
      const int x = arm ? 17 : 5;
      c.Fill(x, torsoTop + 1 + swing, 2, armLength - 1, arm ? k.topDark : k.top);
      c.Fill(x, torsoTop + armLength + swing, 2, 2, k.skin);
    }
  }

  // Head, hair, face.
  c.Ellipse(hx, hy, 5.5, 5, k.skin);
  c.Ellipse(hx + 1.5, hy + 1, 4, 4, k.skin);
  if (f.hairStyle != THair::Bald || back) {
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        // The hair ellipse is slightly larger than the head's 5.5 by 5, so no rim of skin shows
        // around it. From the front, hair covers the rows above hy - 1.5 (up to row 7 when hy is
        // 9.5); from the side it also covers the back of the head, left of x 11.
        const double dx = (x + 0.5 - hx) / 5.7, dy = (y + 0.5 - hy) / 5.2;
        if (dx * dx + dy * dy > 1) continue;
        bool covered = back || y + 0.5 < hy - 1.5;
        if (side) covered = covered || x + 0.5 < hx - 1;
        if (f.hairStyle == THair::Long && !back && !side) covered = covered || std::abs(x + 0.5 - hx) > 4;
        if (f.hairStyle == THair::Bald) covered = back && y + 0.5 < hy - 3;
        if (covered) c.Put(x, y, (x + y) % 5 == 0 ? k.hairDark : k.hair);
      }
    if (f.hairStyle == THair::Long) {
      // Long hair hangs 7 rows from the middle of the head. The torso is already painted, so the
      // ends fall over the shoulders.
      const int y = static_cast<int>(hy);
      if (back) c.Fill(6, y, 12, 7, k.hair);
      else if (side) c.Fill(6, y, 4, 7, k.hair);
      else c.Fill(6, y, 2, 7, k.hair), c.Fill(16, y, 2, 7, k.hair);
    }
    if (f.hairStyle == THair::Bun) c.Ellipse(hx - (side ? 4 : 0), hy - 5.5, 2.5, 2, k.hairDark);
  }
  if (!back) {
    // The eyes take two rows from here, and the beard starts right below them at ey + 2.
    const int ey = static_cast<int>(hy) + 1;
    if (side) {
      c.Fill(14, ey, 1, 2, k.eye);
    } else {
      c.Fill(9, ey, 1, 2, k.eye);
      c.Fill(14, ey, 1, 2, k.eye);
    }
    if (f.beard) {
      if (side) c.Fill(12, ey + 2, 5, 4, k.hair);
      else c.Fill(9, ey + 2, 7, 4, k.hair), c.Fill(11, ey + 6, 3, 1, k.hair);
    }
  }

  // Headgear.
  const int top = static_cast<int>(hy - 5);
  switch (f.head) {
    case THead::Bare: break;
    case THead::Hood:
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
          const double dx = (x + 0.5 - hx) / 6.5, dy = (y + 0.5 - hy) / 6;
          if (dx * dx + dy * dy > 1) continue;
          const bool below = y + 0.5 > hy - 2;
          // The opening leaves the face painted earlier untouched: from the front columns 8 to 15,
          // from the side column 13 onwards, both starting at row 8 for a full-size figure. From
          // behind there is no opening.
          const bool face = !back && below && (side ? x + 0.5 > hx + 1 : std::abs(x + 0.5 - hx) < 4);
          if (!face) c.Put(x, y, y > hy + 2 ? k.headDark : k.head);
        }
      break;
    case THead::Helmet:
      for (int y = top - 1; y < hy - 1; ++y) c.Fill(6, y, 12, 1, y == top ? k.headLight : k.head);
      c.Fill(6, static_cast<int>(hy) - 2, 12, 1, k.headDark);
      if (f.spear) c.Fill(11, top - 3, 2, 2, k.headDark);
      break;
    case THead::WizardHat:
      for (int i = 0; i < 7; ++i) {
        // The cone grows from 2 to 8 pixels wide over seven rows. With top at 4 its first row is
        // -1, which the canvas drops, and the brim covers its last row.
        const int half = 1 + i / 2;
        c.Fill(12 - half + (side ? -1 : 0), top - 5 + i, 2 * half, 1, k.head);
      }
      c.Fill(5, top + 1, 14, 2, k.headDark);
      c.Put(11, top - 4, k.headLight);
      break;
    case THead::StrawHat:
      c.Ellipse(hx, top + 2, 9, 2, k.headDark);
      c.Ellipse(hx, top + 0.5, 5, 2.5, k.head);
      break;
    case THead::Cap:
      c.Fill(7, top - 1, 10, 3, k.head);
      if (row == 2) c.Fill(8, top + 2, 8, 1, k.headDark);
      if (side) c.Fill(15, top + 1, 4, 1, k.headDark);
      break;
    case THead::Bandana:
      c.Fill(6, top + 1, 12, 2, k.head);
      // The loose ends hang at the back of the head, so they show from behind and from the side
      // but not from the front.
      if (back || side) c.Fill(side ? 4 : 11, top + 3, 2, 3, k.headDark);
      break;
    case THead::Crown:
      c.Fill(8, top - 1, 8, 2, k.head);
      for (int x = 8; x < 16; x += 3) c.Put(x, top - 2, k.headLight);
      break;
  }

  // What they carry: a staff or a spear in the hand nearer the viewer.
  if (f.staff || f.spear) {
    // Front and back use opposite edges, 19 and 4, because the same hand changes sides in the
    // picture when the figure turns round.
    const int x = side ? 15 : back ? 4 : 19;
    c.Fill(x, f.spear ? 2 : 6, 1, 25, k.wood);
    if (f.spear) c.Fill(x - 1, 1, 3, 3, k.metal), c.Put(x, 0, k.metal);
    else c.Fill(x - 1, 5, 3, 2, k.wood);
  }
  // This has to come last, because the outline grows only around pixels already drawn. It stays
  // inside the canvas, so it cannot spill into the neighbouring pose.
  c.Outline(k.outline);
}

// Shade at 0.75 turns a top of 60, 96, 184 into 45, 72, 138, while 1.35 moves a colour 35% of the
// way to white. Five of the inks are the same for everyone, so eight figures need at most 8 * 10 +
// 5 = 85 palette entries.
TFigureInks FigureInks(TPalette& ink, const TFigure& f) {
  return {ink(f.skin), ink(f.hair), ink(Shade(f.hair, 0.75)), ink(f.top),
          ink(Shade(f.top, 0.75)), ink(f.bottom), ink(Shade(f.bottom, 0.75)), ink({70, 48, 34}), ink(f.headColor),
          ink(Shade(f.headColor, 0.72)), ink(Shade(f.headColor, 1.35)), ink({30, 24, 30}), ink({128, 88, 52}),
          ink({206, 210, 220}), ink({36, 28, 34})};
}

TCobaltBitmap CharSet(const std::array<TFigure, 8>& figures) {
  TCobaltBitmap sheet = NewBitmap(kCharSetWidth, kCharSetHeight);
  TPalette ink(sheet);
  sheet.palette[0] = {0, 160, 160, 0};  // never shown: index 0 is transparent
  for (int n = 0; n < 8; ++n) {
    const TFigureInks k = FigureInks(ink, figures[n]);
    // Each figure owns a block of 72 by 128 pixels, four blocks to a row: figure 5 starts at 72,
    // 128. A canvas clips to its own window and not to the sheet, so the sheet must hold 288 by
    // 256.
    const int left = 72 * (n % 4), top = 128 * (n / 4);
    for (int frame = 0; frame < 3; ++frame) {
      for (int row : {0, 1, 2}) {
        TCanvas c(sheet, left + 24 * frame, top + 32 * row, 24, 32);
        DrawFigure(c, figures[n], k, row, frame);
      }
      TCanvas left3(sheet, left + 24 * frame, top + 96, 24, 32);
      // The pose facing right must be finished, outline included, before it is mirrored into the
      // fourth row. Stamp skips transparent pixels, so the target cell has to be blank.
      left3.Stamp(sheet, left + 24 * frame, top + 32, 24, 32, 0, 0, true);
    }
  }
  return sheet;
}

const TRgb kFair{244, 204, 170}, kTan{214, 160, 116}, kBrown{150, 100, 70}, kPale{250, 222, 196};

}  // namespace

TCobaltBitmap HeroSet() {
  std::array<TFigure, 8> f{};
  // The first two heroes repeat the skin, hair and clothes colours of the last two faces in
  // FaceSet, so sprite and portrait agree. Change them together.
  f[0] = {kFair, {110, 70, 40}, {60, 96, 184}, {70, 60, 54}};
  f[1] = {kPale, {196, 70, 48}, {112, 70, 150}, {90, 56, 120}, THair::Long};
  f[1].robe = true;
  f[2] = {kTan, {60, 50, 40}, {180, 186, 196}, {90, 96, 110}, THair::Short, THead::Helmet, {190, 196, 206}};
  f[3] = {kFair, {150, 110, 50}, {70, 120, 60}, {96, 80, 50}, THair::Short, THead::Hood, {60, 110, 56}};
  f[4] = {kPale, {200, 200, 210}, {50, 70, 150}, {40, 56, 120}, THair::Long, THead::WizardHat, {56, 76, 160}};
  f[4].robe = f[4].staff = true;
  f[5] = {kBrown, {30, 24, 20}, {226, 130, 46}, {196, 104, 36}, THair::Bald};
  f[5].robe = true;
  f[6] = {kTan, {40, 36, 36}, {76, 76, 84}, {50, 50, 58}, THair::Short, THead::Bandana, {170, 40, 40}};
  f[7] = {kPale, {244, 210, 96}, {236, 140, 176}, {226, 120, 160}, THair::Long, THead::Crown, {240, 200, 60}};
  f[7].robe = true;
  return CharSet(f);
}

// The first four villagers share their numbers with the first four faces, and a speaker uses one
// number for both, so reordering them gives people the wrong portrait.
TCobaltBitmap PeopleSet() {
  std::array<TFigure, 8> f{};
  f[0] = {kFair, {214, 214, 220}, {130, 92, 60}, {110, 76, 50}, THair::Short};
  f[0].robe = f[0].beard = f[0].staff = true;
  f[1] = {kTan, {70, 50, 36}, {176, 50, 44}, {70, 66, 80}, THair::Short, THead::Helmet, {170, 176, 190}};
  f[1].spear = true;
  f[2] = {kPale, {130, 84, 44}, {240, 200, 60}, {70, 100, 170}, THair::Short};
  f[2].small = true;
  f[3] = {kTan, {60, 44, 30}, {70, 130, 190}, {60, 70, 90}, THair::Short, THead::StrawHat, {226, 196, 110}};
  f[4] = {kFair, {90, 60, 40}, {60, 140, 80}, {120, 90, 60}, THair::Short, THead::Cap, {140, 40, 60}};
  f[5] = {kBrown, {40, 30, 24}, {230, 226, 210}, {60, 90, 150}, THair::Short, THead::Bandana, {200, 150, 60}};
  f[6] = {kPale, {120, 60, 40}, {150, 70, 130}, {130, 56, 112}, THair::Bun};
  f[6].robe = true;
  f[7] = {kFair, {200, 200, 200}, {110, 110, 130}, {90, 90, 106}, THair::Short, THead::Hood, {140, 120, 150}};
  f[7].robe = true;
  return CharSet(f);
}

}  // namespace demo_art
