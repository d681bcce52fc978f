// The demo's things and animals, laid out like the walking figures so that an event or a vehicle can
// use them: three frames by four directions per character. Animals walk; the boat sways and rows;
// the chest opens along the "right" row, so an event turns it to play the opening; the crystal
// floats and pulses in every row alike.
#include <array>
#include <cmath>

#include "DemoArt.h"
#include "DemoCanvas.h"

namespace demo_art {

using namespace draw;

namespace {

// Paints eight things as palette-index pixels into one character sheet. ObjectSet gives each a
// block of three frames by four rows, opens a canvas on every cell and calls the thing's draw
// function through a table, or mirrors the finished right-facing cell into the left one. The draw
// functions share one palette and paint from back to front, since a later pixel replaces an
// earlier one. Their outline goes round the finished figure; foam, glints and sparks come after it
// so that they get no dark edge.
constexpr int kCellWidth = 24, kCellHeight = 32;
constexpr int kGround = 30;  // the lowest row a foot or a hull reaches; the outline takes the one below
// The values are the row numbers within a character block: ObjectSet multiplies them by the cell
// height.
enum TRow { kUp = 0, kRight = 1, kDown = 2, kLeft = 3 };

const TRgb kOutline{36, 28, 34}, kEye{30, 24, 30};

// Frames 0 and 2 are the two halves of a cycle around the resting frame 1.
int Step(int frame) { return frame == 0 ? -1 : frame == 2 ? 1 : 0; }

// `ink` is called with the pixel's own coordinates, so a fill can carry a pattern such as the
// cat's stripes. Both radii must be above zero, as they are divisors.
template <class F>
void Blob(TCanvas& c, double cx, double cy, double rx, double ry, F ink) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      // Distances are measured from pixel centres. A centre of 12 therefore lies between columns
      // 11 and 12, and a radius of 2.4 reaches columns 10 to 13, an even and symmetric width.
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1) c.Put(x, y, ink(x, y));
    }
}

// The ring just outside an ellipse, where something is already drawn: a shadow line that parts two
// shapes of the same colour.
void Rim(TCanvas& c, double cx, double cy, double rx, double ry, uint8_t ink) {
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      // The outer ellipse is one pixel larger in both radii; a pixel belongs to the ring when it
      // is inside that one but outside the original. Testing for a nonzero index keeps the line
      // off the empty background, so Rim has to run after the shape it darkens.
      const double dx = (x + 0.5 - cx) / (rx + 1), dy = (y + 0.5 - cy) / (ry + 1);
      const double ix = (x + 0.5 - cx) / rx, iy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1 && ix * ix + iy * iy > 1 && c.At(x, y) != 0) c.Put(x, y, ink);
    }
}

// Corners may be given in either direction, which lets callers mirror an ear or a sail without
// reordering them.
void Triangle(TCanvas& c, double ax, double ay, double bx, double by, double cx, double cy, uint8_t ink) {
  // The sign tells on which side of the edge a point lies, and zero means on it.
  auto side = [](double x0, double y0, double x1, double y1, double px, double py) {
    return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
  };
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double e0 = side(ax, ay, bx, by, px, py), e1 = side(bx, by, cx, cy, px, py),
                   e2 = side(cx, cy, ax, ay, px, py);
      // Inside means the same side of the three edges. For corners (0,0), (4,0), (0,4), the pixel
      // at (0,0) gives 2, 12 and 2 and is painted; the one at (3,3) gives -12 for the slanted edge
      // and is not.
      if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) c.Put(x, y, ink);
    }
}

// A round-ended stroke along a quadratic curve: tails and necks.
void Stroke(TCanvas& c, double x0, double y0, double x1, double y1, double x2, double y2, double r, uint8_t ink) {
  // Seventeen overlapping discs make the stroke. The curve starts and ends on the outer points,
  // while the middle one only pulls it: halfway along, the weights are 1/4, 1/2, 1/4. A stroke
  // much longer than a cell would break into dots.
  for (int i = 0; i <= 16; ++i) {
    const double t = i / 16.0, u = 1 - t;
    const double px = u * u * x0 + 2 * u * t * x1 + t * t * x2, py = u * u * y0 + 2 * u * t * y1 + t * t * y2;
    for (int y = static_cast<int>(py - r) - 1; y <= py + r + 1; ++y)
      for (int x = static_cast<int>(px - r) - 1; x <= px + r + 1; ++x) {
        const double dx = x + 0.5 - px, dy = y + 0.5 - py;
        // A radius of at least 0.71 is needed for an unbroken line, because a point can be that
        // far from the nearest pixel centre. The tails use 0.9.
        if (dx * dx + dy * dy <= r * r) c.Put(x, y, ink);
      }
  }
}

// ---- Four-legged animals -------------------------------------------------------------------------

struct TBeast {
  // Sizes in pixels. The body radii describe the side view, and the other views derive their trunk
  // from them; legHeight counts up from the bottom edge of the ground row, tailRise from the top
  // of the body.
  double bodyRx, bodyRy, legHeight, headR, tailRise;
  int legWidth;
  // The stripe colour reaches the coat only when `tabby` is set.
  TRgb fur, stripe, light, nose;
  // `floppyEars` also chooses a longer muzzle and, from the front, a taller nose.
  bool tabby, floppyEars;
};

// Handles the right, up and down rows. A left row would fall into the front view, so beasts rely
// on ObjectSet mirroring the right one.
void DrawBeast(TCanvas& c, TPalette& ink, const TBeast& b, int row, int frame) {
  const uint8_t fur = ink(b.fur), dark = ink(Shade(b.fur, 0.72)), stripe = ink(b.stripe), light = ink(b.light),
                nose = ink(b.nose), eye = ink(kEye);
  const int step = Step(frame), lift = b.legHeight > 5 ? 2 : 1, lw = b.legWidth;
  const double rx = b.bodyRx, ry = b.bodyRy, r = b.headR;
  // The body's centre sits half a radius above the leg tops, so it overlaps them and leaves no
  // gap. For the cat: leg top 26.5, centre 25.1, belly edge 27.9.
  const double legTop = kGround + 1 - b.legHeight, cy = legTop - ry * 0.5;
  // Seen from the side the stripes run across the back; from the front or behind, across the flanks.
  auto coat = [&](bool across) {
    // Two pixels of stripe, then two of fur. `across` is captured by value because the returned
    // function outlives this call's parameter; a reference to it would dangle.
    return [&, across](int x, int y) { return b.tabby && (across ? y : x) % 4 < 2 ? stripe : fur; };
  };
  auto leg = [&](double x, bool lifted, uint8_t k) {
    // The top stays put and a raised foot only shortens the leg. The cat's legs fill rows 25 to 30
    // when standing and 25 to 29 when lifted.
    const int top = static_cast<int>(legTop) - 1;
    c.Fill(static_cast<int>(std::lround(x)), top, lw, kGround + 1 - (lifted ? lift : 0) - top, k);
  };
  auto pointedEars = [&](double hx, double hy, bool side) {
    for (int s : {-1, 1}) {
      // From the side just one ear is drawn here; the second follows below, darker and lower.
      if (side && s < 0) continue;
      const double ex = side ? hx - r * 0.3 : hx + s * r * 0.55;
      // The base lies inside the head's outline, so ears must be drawn before the head, which then
      // covers the join.
      Triangle(c, ex - r * 0.5, hy - r * 0.5, ex + r * 0.5, hy - r * 0.5, ex + s * r * 0.15, hy - r - 2.2, fur);
    }
    if (side) Triangle(c, hx + r * 0.05, hy - r * 0.6, hx + r * 0.8, hy - r * 0.4, hx + r * 0.35, hy - r - 1.4, dark);
  };

  if (row == kRight) {
    // The body moves left to leave room for the head and muzzle: the dog's muzzle ends at about x
    // = 21.4 of 24.
    const double bx = 12 - r * 0.7;
    const double front = bx + rx - 2.5, back = bx - rx + 1.5;
    // The far legs move against the near ones: a trot, near front with far back.
    leg(front + 1 - 1.5 * step, step < 0, dark);
    // In both pairs the lifted leg is the one swinging forward, and at step 0 none is lifted. Far
    // legs come before the body and near legs after it, which gives the depth.
    leg(back + 1 + 1.5 * step, step > 0, dark);
    // The tail's root starts inside the body, which is painted next and hides it; only the tip
    // swings with the step.
    Stroke(c, bx - rx + 1.5, cy - 0.5, bx - rx - 2, cy - 1, bx - rx - 1 + 0.7 * step, cy - ry - b.tailRise, 0.9,
           b.tabby ? stripe : fur);
    Blob(c, bx, cy, rx, ry, coat(false));
    Blob(c, bx + 0.5, cy + ry * 0.6, rx * 0.7, ry * 0.45, [&](int, int) { return light; });
    leg(front + 1.5 * step, step > 0, fur);
    leg(back - 1.5 * step, step < 0, fur);
    const double hx = bx + rx - 0.5, hy = cy - ry - r * 0.3 + 1;
    if (!b.floppyEars) pointedEars(hx, hy, true);
    Blob(c, hx, hy, r, r, [&](int, int) { return fur; });
    const double mx = hx + r * (b.floppyEars ? 0.9 : 0.55), my = hy + r * 0.4;
    Blob(c, mx, my, r * (b.floppyEars ? 0.7 : 0.45), r * 0.42, [&](int, int) { return light; });
    c.Put(static_cast<int>(mx + r * (b.floppyEars ? 0.6 : 0.35)), static_cast<int>(my - 0.5), nose);
    c.Put(static_cast<int>(hx + r * 0.35), static_cast<int>(hy - 0.6), eye);
    // Hanging ears lie over the cheek and so come after the head, unlike the pointed ones.
    if (b.floppyEars) Blob(c, hx - r * 0.45, hy + 0.3, 1.3, r * 0.8, [&](int, int) { return dark; });
  } else {
    // Facing us or away the body is foreshortened to a narrow trunk; the head is wider than it and
    // a dark rim keeps the two apart where one lies over the other.
    const bool back = row == kUp;
    const double tx = rx * 0.6, ty = ry * 1.2, ty0 = kGround + 1 - b.legHeight - ry * 0.2;
    // Seen from behind the head sits higher, because the trunk will cover its lower part; from the
    // front it drops over the chest.
    const double hx = 12, hy = ty0 - ty - r * (back ? 0.45 : 0.15);
    const double hrx = r * 1.1, hry = r * 0.95;
    // Shared by both views; where it is called decides whether the head lies behind the trunk or
    // in front of it.
    auto head = [&] {
      if (!b.floppyEars) pointedEars(hx, hy, false);
      Rim(c, hx, hy, hrx, hry, dark);
      // Only the forehead takes the coat pattern, with stripes that run up and down there.
      Blob(c, hx, hy, hrx, hry, [&](int x, int y) { return y + 0.5 < hy - r * 0.3 ? coat(false)(x, y) : fur; });
      if (b.floppyEars)
        for (int s : {-1, 1}) Blob(c, hx + s * r * 1.05, hy + 0.8, 1.3, r * 0.8, [&](int, int) { return dark; });
    };
    if (back) {
      head();
      leg(12 - tx * 0.55 - lw / 2.0, step < 0, dark);
      leg(12 + tx * 0.55 - lw / 2.0, step > 0, dark);
      // Darkens what is already drawn around the coming trunk, the head above all, and so has to
      // precede the trunk itself.
      Rim(c, 12, ty0, tx, ty, dark);
      Blob(c, 12, ty0, tx, ty, coat(true));
      // From behind the tail is nearest to the viewer and is painted last. A plain coat needs the
      // dark shade here, or the tail would vanish against the fur.
      Stroke(c, 12, ty0 + ty * 0.6, 12 + 2 * step, ty0 - ty * 0.2, 12 + 2.5 * step + 1, ty0 - ty - b.tailRise * 0.5,
             0.9, b.tabby ? stripe : dark);
    } else {
      Stroke(c, 13, ty0 - 1, 12 + rx * 0.75, ty0 - ty, 12 + rx * 0.6 + 1.5 * step, ty0 - ty - b.tailRise, 0.9,
             b.tabby ? stripe : fur);
      // The hind legs stand wider and lift opposite to the front leg on the same side, keeping the
      // diagonal gait of the side view.
      leg(12 - tx * 0.75 - lw / 2.0, step > 0, dark);
      leg(12 + tx * 0.75 - lw / 2.0, step < 0, dark);
      Blob(c, 12, ty0, tx, ty, coat(true));
      Blob(c, 12, ty0 + ty * 0.2, tx * 0.45, ty * 0.6, [&](int, int) { return light; });
      // Halves round up: the dog's 8.5 and 12.5 become columns 9 and 13, so its two three-wide
      // legs leave column 12 open between them.
      leg(12 - lw - 0.5, step < 0, fur);
      leg(12 + 0.5, step > 0, fur);
      head();
      Blob(c, hx, hy + r * 0.45, r * 0.6, r * 0.42, [&](int, int) { return light; });
      c.Fill(static_cast<int>(hx) - 1, static_cast<int>(hy + r * 0.2), 2, b.floppyEars ? 2 : 1, nose);
      for (int s : {-1, 1})
        c.Fill(static_cast<int>(std::floor(hx + s * r * 0.5)) - (s < 0), static_cast<int>(hy - 0.9), 1, 2, eye);
    }
  }
  c.Outline(ink(kOutline));
}

// The values follow TBeast's field order, so a field inserted there shifts them. A leg height of
// 4.5 gives a one-row lift.
const TBeast kCat{5.5, 2.8, 4.5, 3.3, 3.5, 2, {150, 148, 152}, {222, 140, 70}, {238, 228, 212}, {222, 120, 130}, true, false};
// A leg height of 6 is above the threshold of 5, so the dog lifts its feet two rows.
const TBeast kDog{6.5, 3.6, 6, 3.8, 3, 3, {150, 96, 56}, {110, 68, 38}, {224, 194, 156}, {34, 26, 26}, false, true};

// ---- The hen ------------------------------------------------------------------------------------

void DrawHen(TCanvas& c, TPalette& ink, int row, int frame) {
  const uint8_t body = ink({242, 238, 226}), shade = ink({200, 194, 180}), comb = ink({214, 50, 44}),
                beak = ink({236, 178, 50}), eye = ink(kEye);
  const int step = Step(frame);
  // `dx` pushes the three-pixel foot forward of the shank: 1 from the side, 0 from the front and
  // behind.
  auto leg = [&](int x, int dx, bool lifted) {
    const int foot = kGround - (lifted ? 1 : 0);
    c.Fill(x, 26, 1, foot - 26, beak);
    c.Fill(x + dx - 1, foot, 3, 1, beak);
  };
  if (row == kRight) {
    // The head bobs forward with each step, the way hens walk.
    const double hx = 15.5 + (step != 0 ? 1 : 0), hy = 17.5;
    // The columns of the two legs are 9 and 13 in frame 0, 10 and 12 at rest, and both 11 in frame
    // 2, where one foot is raised as it passes the other.
    leg(10 + step, 1, step > 0);
    leg(12 - step, 1, step < 0);
    Blob(c, 6.5, 20, 2.2, 3.8, [&](int, int) { return shade; });
    Blob(c, 11, 23, 5.5, 3.8, [&](int, int) { return body; });
    Blob(c, 10, 22.5, 3, 2, [&](int, int) { return shade; });
    // The neck begins at a fixed point in the body and ends at the head, so it stretches with the
    // bob.
    Stroke(c, 14, 21, 14.5, 19, hx - 0.5, hy + 0.5, 1.6, body);
    Blob(c, hx, hy, 2.3, 2.3, [&](int, int) { return body; });
    c.Fill(static_cast<int>(hx) - 1, static_cast<int>(hy) - 3, 3, 1, comb);
    c.Put(static_cast<int>(hx), static_cast<int>(hy) - 4, comb);
    c.Fill(static_cast<int>(hx) + 2, static_cast<int>(hy), 2, 1, beak);
    c.Put(static_cast<int>(hx) + 1, static_cast<int>(hy) + 2, comb);
    c.Put(static_cast<int>(hx) + 1, static_cast<int>(hy) - 1, eye);
  } else {
    const bool back = row == kUp;
    leg(10, 0, step < 0);
    leg(13, 0, step > 0);
    // The two views use the reverse order: from behind the body covers the head, from the front
    // the head covers the body.
    if (back) {
      Blob(c, 12, 17, 2.4, 2.4, [&](int, int) { return body; });
      c.Fill(11, 14, 3, 1, comb);
      Blob(c, 12, 23, 5, 4.2, [&](int, int) { return body; });
      Blob(c, 12, 21.5, 3, 4, [&](int, int) { return shade; });
    } else {
      Blob(c, 12, 23, 5, 4.2, [&](int, int) { return body; });
      for (int s : {-1, 1}) Blob(c, 12 + s * 4, 23.5, 1.5, 2.5, [&](int, int) { return shade; });
      Blob(c, 12, 17.5, 2.4, 2.4, [&](int, int) { return body; });
      c.Fill(11, 14, 3, 1, comb);
      c.Put(12, 13, comb);
      c.Put(10, 17, eye);
      c.Put(13, 17, eye);
      c.Fill(11, 18, 2, 1, beak);
      c.Fill(11, 19, 2, 1, comb);
    }
  }
  c.Outline(ink(kOutline));
}

// ---- The boat -----------------------------------------------------------------------------------

void DrawBoat(TCanvas& c, TPalette& ink, int row, int frame) {
  const uint8_t hull = ink({140, 92, 52}), hullDark = ink({100, 64, 36}), hullLight = ink({182, 128, 78}),
                inside = ink({84, 54, 32}), sail = ink({244, 240, 226}), sailShade = ink({212, 204, 186}),
                mast = ink({110, 74, 44}), foam = ink({214, 236, 246});
  // It rolls one way, stands, rolls the other; the oars pull through the same three frames.
  const int tilt = Step(frame), bob = frame == 1 ? 0 : 1;
  if (row == kRight) {
    // Rows count downwards, so the rolling frames sit one row lower than the resting one.
    const int g = 19 + bob;  // the gunwale
    for (int x = 2; x < 22; ++x) {
      const double t = (x + 0.5 - 11.5) / 10.5;
      // The last four columns climb by one to four rows to form the bow. The keel is half an
      // ellipse: six rows below the gunwale at column 11, but three at column 2.
      const int top = g - (x >= 18 ? x - 17 : 0), bottom = g + static_cast<int>(6 * std::sqrt(std::max(0.0, 1 - t * t)));
      c.Fill(x, top, 1, bottom - top + 1, hull);
      c.Put(x, top, hullLight);
      c.Put(x, bottom, hullDark);
      // The plank seam is skipped where the hull is too shallow to hold it.
      if (g + 3 < bottom) c.Put(x, g + 3, hullDark);
    }
    c.Line(8, g + 1, 6 + 2 * tilt, g + 6, hullLight);  // the oar
    c.Line(11, g, 11 + tilt, g - 15, mast);
    Triangle(c, 11 + tilt, g - 14, 10.5, g - 1.5, 3 + tilt, g - 1.5, sail);
    Triangle(c, 10.5 + tilt * 0.5, g - 7, 10.5, g - 1.5, 3 + tilt, g - 1.5, sailShade);
    c.Outline(ink(kOutline));
    // Dashes two wide repeat every six columns and move two to the left per frame, so three frames
    // complete the pattern and it loops. They fill only pixels left empty by the outlined hull.
    for (int x = 0; x < kCellWidth; ++x)  // ripples running past the waterline
      if ((x + 2 * frame) % 6 < 2 && c.At(x, g + 5) == 0 && c.At(x, g + 4) == 0) c.Put(x, g + 5, foam);
    return;
  }
  // Facing down the bow points at the viewer; facing up, away.
  const int y0 = 12 + bob, length = 18;
  const bool bowDown = row == kDown;
  auto halfWidth = [&](int y) {
    const double t = (y - y0 + 0.5) / length, u = bowDown ? t : 1 - t;  // 0 at the stern, 1 at the bow
    // The two halves meet at 6.8 amidships: the stern half widens from 6.0 in a straight line, and
    // the bow half closes along an ellipse.
    return u < 0.5 ? 6.0 + 1.6 * u : 6.8 * std::sqrt(std::max(0.0, 1 - (u - 0.5) * (u - 0.5) / 0.25));
  };
  for (int y = y0; y < y0 + length; ++y) {
    const double hw = halfWidth(y);
    for (int x = 0; x < kCellWidth; ++x) {
      const double d = std::abs(x + 0.5 - 12);
      if (d > hw) continue;
      const bool rim = d > hw - 1.6 || y == y0 || y == y0 + length - 1;
      c.Put(x, y, rim ? (x < 12 ? hullLight : hull) : inside);
    }
  }
  for (double u : {0.3, 0.68}) {  // thwarts
    // Measuring from the stern in both views puts the seats at y0 + 5 and y0 + 12 either way.
    const int y = y0 + static_cast<int>((bowDown ? u : 1 - u) * length);
    // One pixel less on each side keeps the seat off the outermost edge of the hull.
    const int hw = static_cast<int>(halfWidth(y)) - 1;
    c.Fill(12 - hw, y, 2 * hw, 1, hullDark);
  }
  const int oarY = y0 + length / 2;
  for (int s : {-1, 1}) {
    // The half width is 6 here, so the oars start at columns 6 and 18 and end at 2 and 22, leaving
    // a column on each side for the outline.
    const int x = 12 + s * static_cast<int>(halfWidth(oarY));
    c.Line(x, oarY, x + s * 4, oarY + 2 * tilt, hullLight);
  }
  const int foot = y0 + static_cast<int>(0.45 * length);
  c.Line(12, foot, 12 + tilt, foot - 14, mast);
  // The sail changes sides on screen with the heading, which keeps it on the same side of the
  // boat.
  const int side = bowDown ? 1 : -1;
  Triangle(c, 12.5 + tilt, foot - 13, 12.5, foot - 2, 12.5 + side * 7, foot - 2, bowDown ? sail : sailShade);
  c.Outline(ink(kOutline));
}

// ---- The chest ----------------------------------------------------------------------------------

enum class TLid { Closed, Ajar, Open };

// `glint` is 0 to 2 for a twinkle position, or negative for none; a larger value would read past
// the table.
void DrawChest(TCanvas& c, TPalette& ink, TLid lid, int glint) {
  const uint8_t wood = ink({156, 96, 48}), woodDark = ink({108, 64, 32}), woodLight = ink({198, 134, 74}),
                band = ink({228, 184, 64}), bandDark = ink({166, 124, 36}), hollow = ink({52, 32, 24}),
                gold = ink({250, 212, 80}), goldLight = ink({255, 244, 172}), shine = ink({255, 255, 240});
  // The box.
  c.Fill(4, 20, 16, 10, wood);
  c.Fill(4, 24, 16, 1, woodDark);
  c.Fill(4, 29, 16, 1, woodDark);
  for (int x : {6, 16}) c.Fill(x, 20, 2, 10, band), c.Fill(x + 1, 20, 1, 10, bandDark);
  // The lid, and whatever its lifting shows.
  if (lid == TLid::Closed) {
    for (int y = 13; y < 20; ++y) {
      // The top two rows are inset to round the lid: row 13 spans columns 6 to 17, row 14 columns
      // 5 to 18, the rest 4 to 19.
      const int in = y == 13 ? 2 : y == 14 ? 1 : 0;
      c.Fill(4 + in, y, 16 - 2 * in, 1, y < 16 ? woodLight : wood);
    }
    c.Fill(4, 19, 16, 1, woodDark);
    for (int x : {6, 16}) c.Fill(x, 13, 2, 6, band);
    // The clasp crosses the seam, two rows on the lid and two on the box. With the lid ajar it
    // splits: the upper half rises and the lower stays.
    c.Fill(11, 18, 2, 4, band);
    c.Put(11, 20, hollow);
  } else if (lid == TLid::Ajar) {
    c.Fill(5, 16, 14, 4, hollow);
    c.Fill(6, 18, 12, 2, bandDark);  // a gleam of the coins under the lid
    for (int y = 10; y < 16; ++y) {
      const int in = y == 10 ? 2 : y == 11 ? 1 : 0;
      c.Fill(4 + in, y, 16 - 2 * in, 1, y < 12 ? woodLight : wood);
    }
    c.Fill(4, 15, 16, 1, woodDark);
    for (int x : {6, 16}) c.Fill(x, 10, 2, 5, band);
    c.Fill(11, 14, 2, 2, band);
    c.Fill(11, 20, 2, 2, bandDark);
  } else {
    c.Fill(4, 7, 16, 7, woodDark);  // the lid's inside, standing at the back
    c.Fill(4, 7, 16, 1, band);
    c.Fill(5, 14, 14, 6, hollow);
    // The heap reaches down to row 22, over the front edge of the box. One pixel in five is
    // bright, shifted by two columns from row to row.
    Blob(c, 12, 19.5, 6.5, 3.2, [&](int x, int y) { return (x + 2 * y) % 5 == 0 ? goldLight : gold; });
    c.Fill(11, 20, 2, 2, bandDark);
  }
  c.Outline(ink(kOutline));
  if (glint < 0) return;
  // A twinkle that wanders over the coins and grows and shrinks.
  static constexpr int kAt[3][3] = {{9, 17, 1}, {15, 16, 2}, {12, 18, 1}};
  const auto [gx, gy, arm] = kAt[glint];
  // An arm of 1 makes a cross three pixels long, an arm of 2 one of five.
  for (int i = -arm; i <= arm; ++i) c.Put(gx + i, gy, shine), c.Put(gx, gy + i, shine);
  c.Put(18 - glint * 2, 5 + glint, shine);
}

// The down and left rows both show the closed chest. That is why the table does not mirror it: a
// mirrored left row would play the opening.
void DrawChestCell(TCanvas& c, TPalette& ink, int row, int frame) {
  if (row == kRight) DrawChest(c, ink, frame == 0 ? TLid::Closed : frame == 1 ? TLid::Ajar : TLid::Open, -1);
  else if (row == kUp) DrawChest(c, ink, TLid::Open, frame);
  else DrawChest(c, ink, TLid::Closed, -1);
}

// ---- The save crystal ---------------------------------------------------------------------------

void DrawCrystal(TCanvas& c, TPalette& ink, int, int frame) {
  // It rises through the frames and brightens as it rises; played 0-1-2-1 it breathes.
  const int lift = frame;
  const double glow = 0.85 + 0.15 * frame;
  const TRgb blue{70, 130, 230};
  // Order: upper left, upper right, lower left, lower right, as the index below expects. The light
  // falls from the upper left; in frame 0 the factors are 1.25, 0.95, 0.75 and 0.5.
  const uint8_t facets[4] = {ink(Shade(blue, glow + 0.4)), ink(Shade(blue, glow + 0.1)), ink(Shade(blue, glow - 0.1)),
                             ink(Shade(blue, glow - 0.35))};
  const uint8_t core = ink(Shade({150, 220, 255}, 1 + 0.15 * frame)), halo = ink(Shade({120, 200, 255}, 1 + 0.2 * frame)),
                shadow = ink({40, 52, 70});
  const int top = 6 - lift, equator = 14 - lift, bottom = 25 - lift;
  for (int y = top; y <= bottom; ++y) {
    // The width grows over eight rows and shrinks over eleven, giving a longer lower point. At the
    // very tips it is below 0.5, less than the distance to the nearest pixel centre, so those two
    // rows stay empty.
    const double hw = y < equator ? 5.5 * (y - top + 0.5) / (equator - top) : 5.5 * (bottom - y + 0.5) / (bottom - equator);
    for (int x = 0; x < kCellWidth; ++x) {
      const double d = x + 0.5 - 12;
      if (std::abs(d) > hw) continue;
      c.Put(x, y, facets[(y >= equator ? 2 : 0) + (d >= 0 ? 1 : 0)]);
    }
  }
  const double coreR = 1 + 0.7 * frame;
  Blob(c, 11.5, equator - 1, coreR * 0.8, coreR * 1.3, [&](int, int) { return core; });
  c.Outline(ink(kOutline));
  // The glow: sparks on a ring that widens and turns with the pulse, and a shadow that shrinks as
  // the crystal rises.
  const double pi = std::acos(-1.0);
  for (int i = 0; i < 6; ++i) {
    const double a = 2 * pi * i / 6 + 0.35 * frame;
    const int x = static_cast<int>(std::lround(12 + (8 + frame) * std::cos(a))),
              y = static_cast<int>(std::lround(equator + (9 + frame) * std::sin(a)));
    // A spark is dropped where the crystal already is, so the ring appears to pass behind it.
    if (c.At(x, y) == 0) c.Put(x, y, halo);
  }
  Blob(c, 12, 29.5, 4.5 - 0.7 * frame, 1.3, [&](int, int) { return shadow; });
}

// ---- Signpost and barrel ------------------------------------------------------------------------

void DrawSignpost(TCanvas& c, TPalette& ink, int row, int) {
  const uint8_t wood = ink({150, 104, 60}), woodDark = ink({106, 70, 40}), board = ink({204, 164, 108}),
                letters = ink({70, 48, 30});
  c.Fill(11, 12, 2, kGround + 1 - 12, woodDark);
  if (row == kRight) {
    // Seen edge on, the board leans into the picture.
    for (int x = 0; x < 5; ++x) c.Fill(12 + x, 9 - x / 2, 1, 8, x == 0 ? wood : woodDark);
  } else {
    const bool front = row == kDown;
    c.Fill(3, 9, 15, 8, front ? board : wood);
    Triangle(c, 17.5, 8.5, 21.5, 13, 17.5, 17.5, front ? board : wood);
    // Lettering appears only on the face towards the viewer. The frame is not among the hash's
    // arguments, so the marks stay still through the animation.
    if (front)
      for (int y : {11, 14})
        for (int x = 5; x < 17; ++x)
          if (Hash(x, y, 7) % 4 != 0) c.Put(x, y, letters);
    c.Fill(11, 17, 2, 2, woodDark);
  }
  c.Outline(ink(kOutline));
}

// Ignores row and frame, so the shaded edge stays on the right in the four directions; mirroring
// would move it to the left.
void DrawBarrel(TCanvas& c, TPalette& ink, int, int) {
  const uint8_t stave = ink({164, 108, 58}), staveDark = ink({120, 76, 40}), hoop = ink({120, 124, 134}),
                lid = ink({190, 136, 82});
  for (int y = 13; y <= kGround; ++y) {
    const double t = (y - 21.5) / 9.5;
    // Truncation makes a simple bulge: half width 7 in rows 17 to 26 and 6 above and below.
    const int hw = static_cast<int>(7.5 - 1.5 * t * t);
    for (int x = 12 - hw; x < 12 + hw; ++x) c.Put(x, y, (x - 12 + hw) % 4 == 3 || x >= 12 + hw - 2 ? staveDark : stave);
  }
  for (int y : {16, 26}) {
    // The staves' formula again, so that each hoop ends flush with them: 6 at row 16, 7 at row 26.
    // Change both together.
    const int hw = static_cast<int>(7.5 - 1.5 * ((y - 21.5) / 9.5) * ((y - 21.5) / 9.5));
    c.Fill(12 - hw, y, 2 * hw, 1, hoop);
  }
  Blob(c, 12, 13, 6, 2.2, [&](int, int) { return lid; });
  c.Fill(9, 13, 6, 1, staveDark);
  c.Outline(ink(kOutline));
}

using TDraw = void (*)(TCanvas&, TPalette&, int row, int frame);

struct TThing {
  TDraw draw;
  // When set, `draw` is not called for the left row, so it need not handle that row.
  bool leftMirrorsRight;
};

}  // namespace

TCobaltBitmap ObjectSet() {
  TCobaltBitmap sheet = NewBitmap(kCharSetWidth, kCharSetHeight);
  TPalette ink(sheet);
  sheet.palette[0] = {0, 160, 160, 0};  // never shown: index 0 is transparent
  // The position in this list fixes the block on the sheet, so reordering it changes which
  // character a map or event shows. The lambdas capture nothing, which lets them convert to plain
  // function pointers.
  const std::array<TThing, 8> things = {{
      {[](TCanvas& c, TPalette& k, int row, int frame) { DrawBeast(c, k, kCat, row, frame); }, true},
      {DrawBoat, true},
      {DrawChestCell, false},
      {DrawCrystal, false},
      {[](TCanvas& c, TPalette& k, int row, int frame) { DrawBeast(c, k, kDog, row, frame); }, true},
      {DrawHen, true},
      {DrawSignpost, true},
      {DrawBarrel, false},
  }};
  for (int n = 0; n < 8; ++n) {
    // Four blocks of 72 by 128 pixels per line, two lines: the hen, number 5, starts at (72, 128).
    const int left = 72 * (n % 4), top = 128 * (n / 4);
    for (int frame = 0; frame < 3; ++frame)
      for (int row : {kUp, kRight, kDown, kLeft}) {
        // The right row must be painted before the left one of the same frame, because the
        // mirrored copy is read back from the sheet.
        TCanvas c(sheet, left + kCellWidth * frame, top + kCellHeight * row, kCellWidth, kCellHeight);
        if (row == kLeft && things[n].leftMirrorsRight)
          c.Stamp(sheet, left + kCellWidth * frame, top + kCellHeight * kRight, kCellWidth, kCellHeight, 0, 0, true);
        else
          things[n].draw(c, ink, row, frame);
      }
  }
  return sheet;
}

}  // namespace demo_art
