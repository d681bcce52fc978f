// The demo's battle pictures. The battlers are the two heroes of the hero set drawn large and side
// on, posed by a small rig (lean, crouch, stride, arm and weapon angles) so that every motion row
// is one table entry; the rest are shapes, gradients and noise.
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "make-demo/DemoBattle.h"
#include "make-demo/DemoCanvas.h"

namespace demo_battle {

using namespace demo_art::draw;

namespace {

constexpr double kPi = std::numbers::pi;

// Serves as both a position and a direction, in canvas pixels with y growing downwards. Pixel x
// spans x to x + 1, so the fill loops below add 0.5 to test its centre.
struct TPoint {
  double x, y;
  TPoint operator+(TPoint o) const { return {x + o.x, y + o.y}; }
  TPoint operator-(TPoint o) const { return {x - o.x, y - o.y}; }
  TPoint operator*(double f) const { return {x * f, y * f}; }
};

// Angles of limbs and weapons run from straight down (0) through forward (pi / 2) to straight up
// (pi); the battlers face left, so forward is -x.
TPoint Dir(double angle) { return {-std::sin(angle), std::cos(angle)}; }

// A pixel is painted when its centre is at most r from p, so the place of p within a pixel matters
// for small radii. With r 1.1 and p on a pixel corner, the four nearest centres are 0.71 away and
// make a 2 x 2 block, while the next ones, 1.58 away, stay out.
void Disc(TCanvas& c, TPoint p, double r, uint8_t ink) {
  // floor and ceil widen the box to whole pixels and stay right for negative coordinates, where a
  // bare cast would round towards zero and cut off a row.
  for (int y = static_cast<int>(std::floor(p.y - r)); y <= static_cast<int>(std::ceil(p.y + r)); ++y)
    for (int x = static_cast<int>(std::floor(p.x - r)); x <= static_cast<int>(std::ceil(p.x + r)); ++x) {
      const double dx = x + 0.5 - p.x, dy = y + 0.5 - p.y;
      if (dx * dx + dy * dy <= r * r) c.Put(x, y, ink);
    }
}

// A line r pixels thick with round ends.
void Stroke(TCanvas& c, TPoint a, TPoint b, double r, uint8_t ink) {
  // r acts as a radius around the segment from a to b, so r 2 gives a stroke about four pixels
  // wide. The box in the next lines is the segment's own box grown by r on all sides.
  const TPoint v = b - a;
  const double len2 = v.x * v.x + v.y * v.y;
  const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - r)), x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + r));
  const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - r)), y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + r));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const TPoint p{x + 0.5 - a.x, y + 0.5 - a.y};
      // t is where the pixel projects onto the segment, 0 at a and 1 at b. The clamp makes the
      // round ends: beyond b the distance is measured to b itself. When a equals b, len2 is 0 and
      // t stays 0, which avoids the division and leaves a disc.
      const double t = len2 > 0 ? std::clamp((p.x * v.x + p.y * v.y) / len2, 0.0, 1.0) : 0;
      const double dx = p.x - t * v.x, dy = p.y - t * v.y;
      if (dx * dx + dy * dy <= r * r) c.Put(x, y, ink);
    }
}

// Every pixel whose centre lies inside the polygon (even-odd rule).
void Polygon(TCanvas& c, std::initializer_list<TPoint> points, uint8_t ink) {
  // Copied to a vector because the edge loop needs each point by index along with the one before
  // it; j starts at the last point, which closes the outline.
  const std::vector<TPoint> p(points);
  double top = 1e9, bottom = -1e9, left = 1e9, right = -1e9;
  // With no points the bounds stay crossed, top above bottom, and neither loop runs.
  for (const TPoint& q : p) top = std::min(top, q.y), bottom = std::max(bottom, q.y), left = std::min(left, q.x), right = std::max(right, q.x);
  for (int y = static_cast<int>(std::floor(top)); y <= static_cast<int>(std::ceil(bottom)); ++y)
    for (int x = static_cast<int>(std::floor(left)); x <= static_cast<int>(std::ceil(right)); ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // A ray to the right of the pixel centre flips this at each edge it crosses. The two > tests
      // on y count a shared corner once and skip level edges, so the division never meets a zero
      // height.
      bool inside = false;
      for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].y > py) != (p[j].y > py) && px < (p[j].x - p[i].x) * (py - p[i].y) / (p[j].y - p[i].y) + p[i].x)
          inside = !inside;
      if (inside) c.Put(x, y, ink);
    }
}

// Level 0..steps-1 of a value in 0..1, so gradients use a few palette entries.
double Step(double t, int steps) { return std::round(std::clamp(t, 0.0, 1.0) * (steps - 1)) / (steps - 1); }

// ---- battlers -----------------------------------------------------------------------------------

struct TLook {
  // Four base colours; Inks derives the dark shades from them. bottom colours the trousers, or the
  // whole skirt when robe is set.
  TRgb skin, hair, top, bottom;
  bool longHair, robe, staff;
  // cloak is drawn just for looks without a robe, which is why the second entry of kLooks can
  // leave it black. gem tips the staff; glow colours the casting light and the dim dizzy stars.
  TRgb cloak, gem, glow;
};

// The colours of sprites 0 and 1 of the hero set, so the battlers are the heroes of the field.
const TLook kLooks[2] = {
    {{244, 204, 170}, {110, 70, 40}, {60, 96, 184}, {70, 60, 54}, false, false, false,
     {150, 62, 48}, {200, 210, 224}, {255, 224, 120}},
    {{250, 222, 196}, {196, 70, 48}, {112, 70, 150}, {90, 56, 120}, true, true, true,
     {0, 0, 0}, {120, 200, 255}, {255, 150, 60}},
};

// Palette indexes rather than colours, looked up once per sheet so that the drawing code passes
// plain bytes. Inks fills the struct by position, so a field added or moved here needs the same
// change there.
struct TInks {
  uint8_t skin, skinDark, hair, hairDark, top, topDark, bottom, bottomDark, shoes, eye;
  uint8_t metal, metalLight, hilt, wood, gem, glow, glowLight, glass, potion, cloak, cloakDark, spark, outline;
};

// The values must follow the field order of TInks exactly: all are uint8_t, so a swapped pair
// would still compile and just paint the wrong colours. Braces evaluate from left to right, which
// keeps the order of palette requests fixed.
TInks Inks(TPalette& ink, const TLook& l) {
  return {ink(l.skin), ink(Shade(l.skin, 0.8)), ink(l.hair), ink(Shade(l.hair, 0.75)), ink(l.top),
          ink(Shade(l.top, 0.72)), ink(l.bottom), ink(Shade(l.bottom, 0.72)), ink({70, 48, 34}), ink({30, 24, 30}),
          ink({196, 204, 218}), ink({250, 252, 255}), ink({200, 160, 60}), ink({128, 88, 52}), ink(l.gem),
          ink(l.glow), ink(Shade(l.glow, 1.6)), ink({220, 236, 240}), ink({220, 60, 70}), ink(l.cloak),
          ink(Shade(l.cloak, 0.7)), ink({255, 250, 200}), ink({36, 28, 34})};
}

// One moment of a motion. Angles as Dir takes them; bends turn the forearm further forward.
struct TRig {
  // Positive lean and dx move the figure backwards, to the right, since it faces left. crouch and
  // headDrop push downwards, while a negative dy lifts the whole figure, feet included.
  double lean = 0, crouch = 0, stride = 0, dx = 0, dy = 0, headDrop = 0;
  // An arm angle is that of the upper arm, and the forearm points along arm + bend.
  double frontArm = 0.5, frontBend = 0.9, backArm = -0.1, backBend = 0.3;
  // An absolute angle, not relative to the forearm, so a pose can swing the arm and keep the
  // weapon level.
  double tool = 2.3;
  bool toolShown = true, eyesShut = false, flask = false, dizzy = false;
  // Radius in pixels of the light at the weapon; 0 draws none.
  double glow = 0;
  // Read just by the dizzy stars, which expect 0 to 2.
  int frame = 0;
};

// hand is the grip, and distances are measured from it along the weapon: the staff reaches 8
// pixels behind it and 13 ahead, with the gem centred at 15. DrawBattler uses the same 15 to put
// its glow on the gem.
void DrawTool(TCanvas& c, const TLook& look, const TInks& k, TPoint hand, double angle) {
  const TPoint d = Dir(angle);
  if (look.staff) {
    Stroke(c, hand - d * 8, hand + d * 13, 0.9, k.wood);
    Disc(c, hand + d * 15, 2.4, k.gem);
    // A single light pixel up and to the left of the gem's centre gives it a glint.
    c.Put(static_cast<int>(hand.x + d.x * 15 - 1), static_cast<int>(hand.y + d.y * 15 - 1), k.glowLight);
    return;
  }
  // d turned by a right angle, still of length 1. It sets the light streak beside the blade's
  // middle line and spreads the crossguard 2.6 pixels to both sides.
  const TPoint across{-d.y, d.x};
  Stroke(c, hand + d * 2, hand + d * 16, 1.1, k.metal);
  Stroke(c, hand + d * 3 + across * 0.6, hand + d * 14 + across * 0.6, 0.4, k.metalLight);
  Stroke(c, hand + d * 1.6 - across * 2.6, hand + d * 1.6 + across * 2.6, 0.8, k.hilt);
  Disc(c, hand - d * 2.2, 1.1, k.hilt);
}

// Paints from back to front, each part covering those before it: cloak, far arm, legs, robe, body,
// head, then weapon and near arm. Moving a block changes what overlaps what. The figure is laid
// out for a 48 x 48 cell.
void DrawBattler(TCanvas& c, const TLook& look, const TInks& k, const TRig& r) {
  // crouch lowers the hip but not the ground, so the feet stay put and the legs shorten. dy is in
  // both, so it lifts everything: the cheering hop with dy -2 has the hip at 29 and the feet at 42
  // instead of 31 and 44.
  const double hipX = 25 + r.dx, hipY = 31 + r.crouch + r.dy, ground = 44 + r.dy;
  const TPoint shoulder{hipX + r.lean, hipY - 12};
  const TPoint head{shoulder.x - 1, shoulder.y - 7 + r.headDrop};

  if (!look.robe) {
    // A travelling cloak hangs behind the shoulders.
    Polygon(c, {{shoulder.x + 1, shoulder.y - 1}, {shoulder.x + 5, shoulder.y}, {hipX + 8 + r.lean * 0.3, hipY + 5},
                {hipX + 2, hipY + 5}}, k.cloakDark);
  }
  // Draws upper arm, forearm and hand, and returns the hand's centre. The far arm holds nothing,
  // so its result is dropped; the near arm's hand is worked out separately before this is called
  // for it.
  auto arm = [&](TPoint from, double angle, double bend, uint8_t sleeve, uint8_t skin) {
    const TPoint elbow = from + Dir(angle) * 5.5, hand = elbow + Dir(angle + bend) * 5;
    Stroke(c, from, elbow, 1.8, sleeve);
    Stroke(c, elbow, hand, 1.5, sleeve);
    Disc(c, hand, 1.7, skin);
    return hand;
  };
  // Set 2 pixels behind the shoulder and in the dark inks, so it reads as the far arm once the
  // body covers its upper end.
  arm(shoulder + TPoint{2, 1.5}, r.backArm, r.backBend, k.topDark, k.skinDark);

  // Legs: the far one darker; the knees bend forward as the body sinks.
  for (int leg = 0; leg < 2; ++leg) {
    const bool front = leg == 1;
    const TPoint hip{hipX + (front ? -1.5 : 1.5), hipY};
    // At stride 0 the feet stand 2 pixels either side of the hip. A stride of 3 sets them at -5
    // and +5, and -3 puts the front foot at +1 and the back one at -1, which crosses the legs.
    const TPoint foot{hipX + (front ? -r.stride - 2 : r.stride + 2), ground};
    // Halfway between hip and foot, then pushed forward by 1 pixel plus 0.7 per pixel of crouch: a
    // crouch of 2 moves it 2.4.
    const TPoint knee = (hip + foot) * 0.5 + TPoint{-1 - 0.7 * r.crouch, 0};
    // Under a robe just the shoes are drawn; the skirt painted after the loop stands in for the
    // legs.
    if (!look.robe) {
      Stroke(c, hip, knee, 2.2, front ? k.bottom : k.bottomDark);
      Stroke(c, knee, foot - TPoint{0, 1}, 2.0, front ? k.bottom : k.bottomDark);
    }
    c.Ellipse(foot.x - 1.5, foot.y, 3, 1.6, k.shoes);
  }
  if (look.robe) {
    // The hem widens with the stride in either direction, from 8 pixels each side at rest to 9.8
    // at stride 3, so it keeps covering the spread feet.
    const double flare = 8 + 0.6 * std::abs(r.stride);
    Polygon(c, {{hipX - 4.5 + r.lean * 0.3, hipY - 3}, {hipX + 4.5 + r.lean * 0.3, hipY - 3}, {hipX + flare, ground - 1},
                {hipX - flare, ground - 1}}, k.bottom);
    Stroke(c, {hipX + 3.5, hipY - 2}, {hipX + flare - 1, ground - 1.5}, 0.9, k.bottomDark);
  }

  // Body, neck, head.
  Polygon(c, {{shoulder.x - 4.5, shoulder.y - 1}, {shoulder.x + 4.5, shoulder.y - 1}, {hipX + 4, hipY}, {hipX - 4, hipY}}, k.top);
  Stroke(c, shoulder + TPoint{3.5, 0}, {hipX + 3, hipY - 1}, 1.0, k.topDark);
  if (!look.robe) Stroke(c, {hipX - 4, hipY - 0.5}, {hipX + 4, hipY - 0.5}, 0.8, k.bottomDark);
  Stroke(c, shoulder, head + TPoint{0, 4}, 1.6, k.skin);
  Disc(c, head, 5.5, k.skin);
  for (int y = static_cast<int>(head.y - 7); y <= head.y + 7; ++y)
    for (int x = static_cast<int>(head.x - 7); x <= head.x + 7; ++x) {
      const double dx = x + 0.5 - head.x, dy = y + 0.5 - head.y;
      // The hair circle, 5.9, is slightly larger than the head's 5.5, so hair stands out past the
      // skin.
      if (dx * dx + dy * dy > 5.9 * 5.9) continue;
      // Hair takes the top and the back of the circle; what is left, low and to the left, is the
      // face. Every fifth diagonal gets the darker ink as strands.
      if (dy < -1.2 || dx > 1.5) c.Put(x, y, (x + y) % 5 == 0 ? k.hairDark : k.hair);
    }
  if (look.longHair)
    Polygon(c, {{head.x + 1, head.y - 2}, {head.x + 6, head.y - 1}, {head.x + 6.5, head.y + 10}, {head.x + 1.5, head.y + 9}}, k.hair);
  const int ex = static_cast<int>(std::floor(head.x - 3.5)), ey = static_cast<int>(std::floor(head.y + 0.5));
  // A shut eye is a flat dash two pixels wide, an open one an upright mark two pixels high.
  if (r.eyesShut) c.Fill(ex - 1, ey + 1, 2, 1, k.eye);
  else c.Fill(ex, ey, 1, 2, k.eye);
  if (r.dizzy) {
    // Three stars circle the head; the bright one moves on each frame.
    for (int i = 0; i < 3; ++i) {
      // Three stars a third of a turn apart, all turned on by 0.7 radians per frame, on an ellipse
      // flattened to look like a ring seen from the side.
      const double a = 2 * kPi * i / 3 + r.frame * 0.7;
      const TPoint p{head.x + 6 * std::cos(a), head.y - 8 + 2 * std::sin(a)};
      c.Put(static_cast<int>(p.x), static_cast<int>(p.y), i == r.frame ? k.spark : k.glow);
    }
  }

  // The near arm with what it holds, in front of everything else.
  const TPoint from = shoulder + TPoint{-1, 1.5};
  // Repeats the reach inside the arm lambda, because the weapon has to be painted before the hand
  // that closes over it. The lengths 5.5 and 5 must stay equal in both places, or the weapon
  // drifts out of the hand.
  const TPoint hand = from + Dir(r.frontArm) * 5.5 + Dir(r.frontArm + r.frontBend) * 5;
  if (r.toolShown) DrawTool(c, look, k, hand, r.tool);
  arm(from, r.frontArm, r.frontBend, k.top, k.skin);
  if (r.flask) {
    // The red disc is smaller and sits half a pixel lower than the glass one, which leaves a rim
    // of glass around the potion; the small block above is the neck.
    Disc(c, hand + TPoint{0, -3}, 2.3, k.glass);
    Disc(c, hand + TPoint{0, -2.5}, 1.6, k.potion);
    c.Fill(static_cast<int>(hand.x) - 1, static_cast<int>(hand.y) - 7, 2, 2, k.glass);
  }
  if (r.glow > 0) {
    // Follows the tool angle even when no tool is drawn. UsingItem relies on this: it hides the
    // weapon but sets an angle of 3.0, so its light appears almost straight above the hand.
    const TPoint at = hand + Dir(r.tool) * (look.staff ? 15 : 8);
    Disc(c, at, r.glow, k.glow);
    Disc(c, at, r.glow * 0.55, k.glowLight);
  }
  // Comes last, when all parts are in place, so the outline goes round the whole figure and not
  // round single limbs.
  c.Outline(k.outline);
}

// Walking in place: feet apart, together, crossed, arms swinging against the legs.
TRig Walk(int f) {
  TRig r;
  // One number drives the whole step. Frame 0 has stride 3 with the front arm back at -0.15 and
  // the far arm forward at 0.35; frame 2 mirrors that, and frame 1 brings the feet level and lifts
  // the body by a pixel.
  const double s = 1 - f;  // 1, 0, -1
  r.stride = 3 * s;
  r.dy = f == 1 ? -1 : 0;
  r.frontArm = 0.3 - 0.45 * s, r.frontBend = 0.5;
  r.backArm = -0.1 + 0.45 * s;
  r.tool = 2.0;
  return r;
}

// Returns the rig for one frame; f must be 0 to 2, as it indexes the three-entry tables. Fields a
// case doesn't set keep the TRig defaults. Fallen and SteppingBack have no case because
// BattlerSheet builds those rows itself.
TRig Pose(int row, int f, const TLook& look) {
  TRig r;
  r.frame = f;
  // Set before the switch so that Standing keeps it; the other cases choose their own tool angle.
  if (look.staff) r.tool = 2.95;  // the staff stands upright at rest
  switch (row) {
    case Standing:
      r.crouch = 0.5 * f;
      break;
    case RightStrike: {  // an overhead swing
      // A tool angle above pi tips past upright to behind the head: 3.9 points up and back, 2.5 up
      // and forward, and 1.0 forward and down, which completes the arc of the swing.
      static constexpr double lean[] = {2, -1, -3}, arm[] = {2.9, 2.3, 1.2}, tool[] = {3.9, 2.5, 1.0};
      r.lean = lean[f], r.frontArm = arm[f], r.frontBend = f == 0 ? 0.4 : 0.15, r.tool = tool[f];
      r.stride = 1.5 * f, r.crouch = f == 2 ? 2 : 0, r.backArm = -0.4 - 0.15 * f;
      break;
    }
    case LeftStrike: {  // a lunge and thrust
      // arm + bend comes to 1.6, 1.6 and 1.55, so the forearm stays nearly level while the upper
      // arm straightens out. With the weapon held at pi / 2, the point travels straight ahead.
      static constexpr double lean[] = {1.5, -1, -4}, arm[] = {0.4, 0.9, 1.45}, bend[] = {1.2, 0.7, 0.1};
      r.lean = lean[f], r.frontArm = arm[f], r.frontBend = bend[f], r.tool = kPi / 2;
      r.stride = 2 * f, r.crouch = f == 2 ? 2 : 0, r.backArm = 0.6 - 0.7 * f;
      break;
    }
    case Casting:
      // Both arms rise together by 0.4 per frame while the light grows from radius 2 to 3.6 and
      // 5.2.
      r.lean = -1, r.frontArm = 1.5 + 0.4 * f, r.frontBend = 0.2, r.backArm = 1.2 + 0.4 * f, r.backBend = 0.2;
      r.tool = 2.6 + 0.2 * f, r.glow = 2 + 1.6 * f;
      break;
    case Hurt: {
      // The recoil is strongest in the middle frame, and both tables push to the right, away from
      // the enemies.
      static constexpr double lean[] = {3, 4, 2.5}, dx[] = {1, 2, 1};
      r.lean = lean[f], r.dx = dx[f], r.frontArm = -0.5, r.frontBend = 0.3, r.backArm = -0.8, r.tool = -0.4;
      r.eyesShut = true;
      break;
    }
    case Weakened:
      // The comparison counts as 0 or 1, so the body sinks half a pixel in the middle frame, like
      // laboured breathing.
      r.crouch = 4 + 0.5 * (f == 1), r.lean = -3, r.headDrop = 1.5, r.frontArm = 0.15, r.frontBend = 0.2;
      r.backArm = 0.05, r.tool = look.staff ? 2.7 : 0.5, r.dizzy = true;
      break;
    case Guarding:
      r.crouch = 1.5 * f, r.lean = -1 - 0.5 * f, r.stride = 2, r.frontArm = 1.2 + 0.2 * f, r.frontBend = 1.2;
      r.backArm = 1.0, r.backBend = 1.0, r.tool = look.staff ? 2.4 : 2.9;
      break;
    case SteppingOut:
      // Replaces the whole rig, including the staff angle chosen above the switch, so that angle
      // has to be set again afterwards.
      r = Walk(f);
      if (look.staff) r.tool = 2.95;
      break;
    case Cheering:
      // The weapon stays overhead in all three frames; the hop comes from dy in the middle one.
      r.frontArm = f == 2 ? 2.7 : 3.0, r.frontBend = 0.1, r.tool = 3.1, r.backArm = -0.5, r.backBend = 1.8;
      r.dy = f == 1 ? -2 : 0;
      break;
    case UsingItem:
      // The flask takes the weapon's place, and the light shows just in the last frame.
      r.frontArm = 1.6 + 0.3 * f, r.frontBend = 0.5, r.flask = true, r.toolShown = false, r.glow = f == 2 ? 2 : 0;
      r.tool = 3.0;
      break;
    default:
      break;
  }
  return r;
}

}  // namespace

// Builds one 144 x 576 sheet, three frames across and twelve motions down. Any hero but 0 or 1
// throws before the look table is read.
TCobaltBitmap BattlerSheet(int hero) {
  if (hero < 0 || hero > 1) throw std::invalid_argument("demo battler: no such hero");
  const TLook& look = kLooks[hero];
  constexpr int kCell = kBattlerCell;
  TCobaltBitmap sheet = NewBitmap(3 * kCell, kBattlerRows * kCell);
  sheet.palette[0] = {0, 160, 160, 0};  // never shown: index 0 is transparent
  TPalette pal(sheet);
  // One set of inks serves all 36 cells, since they share the sheet's palette.
  const TInks k = Inks(pal, look);
  for (int row = 0; row < kBattlerRows; ++row)
    for (int f = 0; f < 3; ++f) {
      TCanvas c(sheet, kCell * f, kCell * row, kCell, kCell);
      // Copies finished pixels from the SteppingOut row, so that row has to be drawn first. The
      // loop follows the enum, where SteppingOut comes just before; reordering the two would copy
      // an empty row.
      if (row == SteppingBack) {
        // Going home: the walk turned round.
        c.Stamp(sheet, kCell * f, kCell * SteppingOut, kCell, kCell, 0, 0, true);
      } else if (row == Fallen) {
        // Drawn standing with the eyes shut, then laid on its back, head away from the enemies.
        TCobaltBitmap upright = NewBitmap(kCell, kCell);
        // The scratch bitmap receives the sheet's ink indexes. Its own palette plays no part,
        // because just the indexes are copied over below.
        TCanvas u(upright, 0, 0, kCell, kCell);
        TRig r;
        // f isn't used here, so all three frames of the fallen row are the same picture.
        r.toolShown = false, r.eyesShut = true, r.frontArm = 0.1, r.backArm = -0.1, r.frontBend = r.backBend = 0;
        DrawBattler(u, look, k, r);
        // A quarter turn: pixel (x, y) goes to (47 - y, x + 11). The head, near y 12, lands at x
        // 35 and the feet, at y 44, at x 3, with the face upwards. The 11 lowers the body towards
        // the bottom of the cell, taking the hip from x 25 to row 36. Index 0 is skipped as
        // background.
        for (int y = 0; y < kCell; ++y)
          for (int x = 0; x < kCell; ++x)
            if (const uint8_t p = upright.Row(y)[x]) c.Put(kCell - 1 - y, x + 11, p);
        // The weapon is laid on the ground after the turn, so its coordinates are those of the
        // final cell.
        if (look.staff) Stroke(c, {4, 46}, {26, 45}, 0.9, k.wood), Disc(c, {4, 45.5}, 2, k.gem);
        else Stroke(c, {6, 46}, {20, 46}, 1.0, k.metal), Stroke(c, {21, 44}, {21, 47}, 0.7, k.hilt);
        c.Outline(k.outline);
      } else {
        DrawBattler(c, look, k, Pose(row, f, look));
      }
    }
  return sheet;
}

// ---- enemies -------------------------------------------------------------------------------------

TCobaltBitmap SlimePicture() {
  TCobaltBitmap b = NewBitmap(48, 40);
  b.palette[0] = {0, 160, 160, 0};
  TPalette pal(b);
  TCanvas c(b, 0, 0, 48, 40);
  const TRgb deep{30, 92, 70}, light{190, 246, 196}, moss{60, 120, 50};
  // The slime's lowest and highest extent in pixels; t in the loop runs from 0 at kBase to 1 at
  // kTop.
  constexpr double kBase = 37.5, kTop = 6;
  c.Each([&](int x, int y) -> uint8_t {
    const double py = y + 0.5, px = x + 0.5;
    if (py < kTop || py > kBase) return 0;
    // A dome with a drooping tip, leaning towards the heroes.
    const double t = (kBase - py) / (kBase - kTop);
    // The cube keeps the sides nearly upright low down and closes them quickly near the top: half
    // the width is 22.2 at the base and 1.2 at the tip. That 1.2 also keeps the division by half
    // away from zero.
    const double half = 21 * std::sqrt(std::max(0.0, 1 - t * t * t)) + 1.2;
    // The centre line bends right by 6 pixels at the tip but by less than 1 at half height, so
    // just the top droops.
    const double cx = 23 + 6 * t * t * t;
    const double nx = (px - cx) / half;
    if (std::abs(nx) > 1) return 0;
    // Halving the coordinates gives 2 x 2 blocks one noise value, so moss grows in patches; the
    // test on t keeps it to the upper part.
    if (t > 0.55 && Noise(x / 2, y / 2, 31) < 10) return pal(moss);
    // Brighter to the left and towards the top, with a dark band in the lowest 3 pixels and a
    // little grain. Step then reduces it to six tones: 0.55 times 5 rounds to 3, giving 0.6.
    const double lit = 0.55 - 0.45 * nx + 0.35 * t - (py > kBase - 3 ? 0.3 : 0) + (Noise(x, y, 32) - 50) / 600.0;
    return pal(Mix(deep, light, Step(lit, 6)));
  });
  c.Ellipse(15, 17, 2.5, 4, pal({240, 255, 240}));
  c.Put(13, 24, pal({240, 255, 240}));
  const uint8_t eye = pal({20, 36, 30}), glint = pal({255, 255, 255});
  for (const int ex : {28, 36}) {
    c.Ellipse(ex, 23, 2, 3, eye);
    c.Put(ex - 1, 21, glint);
  }
  c.Line(30, 30, 34, 30, eye);
  c.Put(29, 29, eye), c.Put(35, 29, eye);
  c.Outline(pal({16, 44, 32}));
  return b;
}

// Built from back to front, like the battlers: the legs and tail start inside the body's ellipse,
// which then hides their upper ends, and the head covers the front of the body.
TCobaltBitmap BeastPicture() {
  TCobaltBitmap b = NewBitmap(96, 80);
  b.palette[0] = {0, 160, 160, 0};
  TPalette pal(b);
  TCanvas c(b, 0, 0, 96, 80);
  const TRgb furDark{46, 30, 40}, furLight{150, 104, 92}, bone{232, 222, 192}, hoof{40, 34, 34};
  // Shared by body and head so both use the same six fur tones. The noise shifts a pixel's
  // brightness slightly before rounding, which roughens the borders between tones.
  const auto fur = [&](double lit, int x, int y) {
    // Streaks along the body: the noise is stretched sideways.
    return pal(Mix(furDark, furLight, Step(lit + (Noise(x / 3, y, 41) - 50) / 400.0, 6)));
  };
  // The far legs first, darker, then the near ones.
  for (const auto& [x, near] : {std::pair{32.0, false}, std::pair{72.0, false}, std::pair{24.0, true}, std::pair{64.0, true}}) {
    const uint8_t ink = pal(Mix(furDark, furLight, near ? 0.4 : 0.15));
    Stroke(c, {x, 50}, {x + 1.5, 64}, 4, ink);
    Stroke(c, {x + 1.5, 64}, {x, 73}, 3, ink);
    c.Fill(static_cast<int>(x) - 3, 73, 7, 4, pal(hoof));
  }
  // Tail.
  Stroke(c, {12, 40}, {6, 49}, 1.5, pal(furDark));
  Disc(c, {5.5, 50}, 2.6, pal(furDark));
  // Body, lit from the upper left.
  for (int y = 20; y < 66; ++y)
    for (int x = 8; x < 80; ++x) {
      // Scales the body's ellipse to a unit circle around (44, 44); nx and ny then serve both as
      // the inside test and as the direction for the light.
      const double nx = (x + 0.5 - 44) / 34, ny = (y + 0.5 - 44) / 20;
      if (nx * nx + ny * ny > 1) continue;
      c.Put(x, y, fur(0.55 - 0.3 * nx - 0.5 * ny, x, y));
    }
  // Spines along the back, pointing up and back.
  for (int i = 0; i < 7; ++i) {
    const double x = 20 + 8 * i, nx = (x - 44) / 34;
    // The height of the body's upper edge at this x, so the spines follow its curve. The middle
    // one, at x 44, starts from y 24 and rises 11 to a tip at (41, 13); the end ones rise 6.8.
    const double y = 44 - 20 * std::sqrt(std::max(0.0, 1 - nx * nx));
    const double height = 11 - 1.4 * std::abs(i - 3);
    // The base reaches 3 pixels below the edge, so no gap shows between spine and fur.
    Polygon(c, {{x - 3, y + 3}, {x + 3, y + 3}, {x - 3, y - height}}, pal(Shade(bone, 0.8)));
    Stroke(c, {x - 1.5, y + 1}, {x - 2.7, y - height + 2}, 0.5, pal(bone));
  }
  // Head with a shaggy mane, snout, tusk, ear and a burning eye.
  for (int y = 28; y < 60; ++y)
    for (int x = 60; x < 92; ++x) {
      const double nx = (x + 0.5 - 76) / 13, ny = (y + 0.5 - 45) / 12;
      if (nx * nx + ny * ny <= 1) c.Put(x, y, fur(0.6 - 0.2 * nx - 0.5 * ny, x, y));
    }
  // Bristles over the neck where the head meets the body.
  for (int i = 0; i < 5; ++i)
    Stroke(c, {61.0 + 3 * i, 30.5 + 0.6 * i}, {57.0 + 3 * i, 38.0 + i}, 0.7, pal(Mix(furDark, furLight, 0.2)));
  c.Ellipse(87, 50, 7, 6, pal({176, 120, 110}));
  c.Ellipse(88, 48, 4, 2, pal({196, 140, 128}));
  c.Put(92, 49, pal({40, 20, 24}));
  const uint8_t tusk = pal(bone);
  Stroke(c, {85, 56}, {89.5, 53}, 1.3, tusk);
  Stroke(c, {89.5, 53}, {91.5, 46}, 1.0, tusk);
  Polygon(c, {{69, 35}, {75, 33.5}, {68, 24}}, pal(Shade(furDark, 0.9)));
  Disc(c, {80, 41}, 2.1, pal({255, 70, 40}));
  c.Put(79, 40, pal({255, 230, 120}));
  c.Outline(pal({22, 14, 20}));
  return b;
}

// ---- backdrop ------------------------------------------------------------------------------------

TCobaltBitmap BackdropPicture() {
  TCobaltBitmap b = NewBitmap(320, 240);
  TPalette pal(b);
  TCanvas c(b, 0, 0, 320, 240);
  const TRgb skyTop{88, 136, 212}, skyLow{198, 222, 240};
  const TRgb hillFar{150, 178, 184}, hillNear{104, 146, 136};
  const TRgb meadowFar{156, 186, 92}, meadowNear{74, 136, 56};
  // First row of the meadow; the sky gradient, tree shade, trunks and flowers are measured from it
  // too.
  constexpr int kMeadow = 104;
  struct TCloud {
    double x, y, rx, ry;
  };
  constexpr TCloud kClouds[] = {{60, 30, 34, 9}, {88, 24, 20, 8}, {232, 42, 40, 8}, {262, 35, 22, 7}, {168, 16, 16, 5}};
  // Lies between rows 60 and 88, above the meadow's edge at 104, so hills fill the space down to
  // the grass in all columns.
  const auto ridge = [](int x) { return 74 - 9 * std::sin(x / 53.0 + 1) - 5 * std::sin(x / 23.0); };
  // The tests run from near to far and the first match wins: meadow, hills, clouds, sky. Nearer
  // things hide farther ones without being painted over them.
  c.Each([&](int x, int y) -> uint8_t {
    if (y >= kMeadow) {
      const double t = (y - kMeadow) / double(240 - kMeadow);
      // The power makes the tone change faster near the horizon, as distance would: a tenth of the
      // way down, the mix is already about 0.2 before rounding to twelve tones.
      TRgb ground = Mix(meadowFar, meadowNear, Step(std::pow(t, 0.7), 12));
      // Blades of grass: short upright streaks, more and taller near the viewer.
      const int blade = Noise(x, y / (1 + static_cast<int>(3 * t)), 51);
      if (blade < 10 + 10 * t) ground = Shade(ground, 1.18);
      else if (blade > 92 - 6 * t) ground = Shade(ground, 0.82);
      // Starts at 0.8 in the first row and eases to 0.975 in the eighth, so the shade fades out
      // without an edge.
      if (y < kMeadow + 8) ground = Shade(ground, 0.8 + 0.025 * (y - kMeadow));  // the trees' shade
      return pal(ground);
    }
    if (y >= ridge(x)) return pal(Mix(hillFar, hillNear, Step((y - ridge(x)) / 24.0, 4)));
    for (const TCloud& k : kClouds) {
      const double dx = (x + 0.5 - k.x) / k.rx, dy = (y + 0.5 - k.y) / k.ry;
      // 1 is the ellipse's rim, and noise shifts it a little to fray the cloud. The lower part of
      // each cloud gets the bluer white.
      const double d = dx * dx + dy * dy + (Noise(x / 3, y / 2, 52) - 50) / 250.0;
      if (d <= 1) return pal(y > k.y + 2 ? TRgb{222, 230, 242} : TRgb{252, 252, 255});
    }
    return pal(Mix(skyTop, skyLow, Step(y / double(kMeadow), 16)));
  });
  // The forest edge: a row of crowns, the far ones bluer, each lit from the upper left.
  for (int layer = 0; layer < 2; ++layer) {
    // Layer 0 is the far row and is painted first; the near row has larger crowns that hang lower.
    const TRgb dark = layer ? TRgb{26, 70, 40} : TRgb{52, 88, 72}, lit = layer ? TRgb{84, 140, 70} : TRgb{98, 132, 108};
    const uint8_t trunk = pal(layer ? TRgb{70, 50, 36} : TRgb{84, 74, 70});
    for (int i = 0; i < 26; ++i) {
      // The hash depends on tree and layer alone, so the forest comes out the same on each run.
      // Its digits vary place, radius and height.
      const uint32_t h = Hash(i, layer, 53);
      const double x = i * 13 + 6 * layer + h % 7, r = 9 + h % 6 + 2 * layer;
      const double cy = (layer ? 84 : 76) + (h >> 8) % 6;
      // Runs from the crown's centre to 2 rows into the meadow, so the tree stands on the grass.
      // It precedes the crown, which hides the upper part.
      c.Fill(static_cast<int>(x) - 1, static_cast<int>(cy), 3, kMeadow + 2 - static_cast<int>(cy), trunk);
      for (int y = static_cast<int>(cy - r); y <= cy + r; ++y)
        for (int px = static_cast<int>(x - r); px <= x + r; ++px) {
          const double dx = (px + 0.5 - x) / r, dy = (y + 0.5 - cy) / r;
          // Lowering the limit to 0.88 at some pixels nibbles the rim into leaves.
          if (dx * dx + dy * dy > 1 - (Noise(px, y, 54 + layer) < 25 ? 0.12 : 0)) continue;
          c.Put(px, y, pal(Mix(dark, lit, Step(0.55 - 0.4 * dx - 0.5 * dy, 5))));
        }
    }
  }
  // Flowers scattered over the meadow, thicker near the viewer.
  const uint8_t petals[] = {pal({250, 250, 240}), pal({250, 220, 90}), pal({236, 140, 170})};
  for (int i = 0; i < 140; ++i) {
    const uint32_t h = Hash(i, 7, 55);
    // The square root crowds flowers towards the bottom: 0.25 becomes 0.5, so about a quarter of
    // them fall in the upper half. Rows run from 114 to 237, inside the picture.
    const int y = kMeadow + 10 + static_cast<int>(std::sqrt((h % 10000) / 10000.0) * (240 - kMeadow - 12));
    const int x = static_cast<int>((h >> 14) % 320);
    c.Put(x, y, petals[(h >> 24) % 3]);
    if (y > 170) c.Put(x + 1, y, petals[(h >> 24) % 3]);
  }
  return b;
}

// ---- effects -------------------------------------------------------------------------------------

TCobaltBitmap EffectSheet() {
  TCobaltBitmap b = NewBitmap(5 * kEffectCell, 2 * kEffectCell);
  b.palette[0] = {0, 0, 0, 0};
  TPalette pal(b);
  const uint8_t white = pal({255, 255, 255}), pale = pal({200, 240, 255}), blue = pal({110, 170, 255});
  // The slash: a crescent sweeping from the upper right round to the left, its tail fading.
  for (int k = 0; k < 5; ++k) {
    // Turns a cell number into column and row, five cells to a row, so the cell constants decide
    // where an effect lies.
    TCanvas c(b, kEffectCell * ((kSlashCell + k) % 5), kEffectCell * ((kSlashCell + k) / 5), kEffectCell, kEffectCell);
    // Fractions of the sweep that are lit in each frame. First the head runs ahead, then the tail
    // catches up until just the last tenth remains. head stays above tail, as the division for u
    // needs.
    static constexpr double head[] = {0.25, 0.6, 1.0, 1.0, 1.0}, tail[] = {0, 0, 0.15, 0.55, 0.9};
    static constexpr double strength[] = {0.7, 1, 1, 0.7, 0.35};
    const TPoint centre{46, 32};
    // With y downwards, angles grow clockwise on screen. The sweep starts at -0.6, right and
    // slightly up, passes the bottom and ends at about 3.44, just beyond straight left.
    constexpr double kRadius = 30, kFrom = -0.6, kSweep = kPi + 0.9;
    c.Each([&](int x, int y) -> uint8_t {
      const double dx = x + 0.5 - centre.x, dy = y + 0.5 - centre.y;
      double a = std::atan2(dy, dx);
      // atan2 jumps from pi to -pi at the left, inside the sweep. Adding a full turn joins the two
      // parts: -2.98 becomes 3.3. Angles just before the start are left alone, so they give a
      // negative s and are dropped.
      if (a < kFrom - 0.3) a += 2 * kPi;
      const double s = (a - kFrom) / kSweep;
      if (s < tail[k] || s > head[k]) return 0;
      const double u = (s - tail[k]) / (head[k] - tail[k]);
      // Zero at both ends of the lit arc and widest in its middle, at 5.5 times the frame's
      // strength, which gives the crescent shape.
      const double width = 5.5 * std::pow(std::sin(kPi * u), 0.7) * strength[k];
      const double d = std::abs(std::hypot(dx, dy) - kRadius);
      if (d > width) return 0;
      return d < 0.35 * width ? white : d < 0.7 * width ? pale : blue;
    });
    // Sparks thrown off where the blade has passed.
    for (int i = 0; k >= 2 && i < 5; ++i) {
      // Sparks sit from 0.3 to 0.9 of the sweep, outside the blade's circle. They fly 4 pixels
      // further per frame, and odd ones start 3 further out.
      const double a = kFrom + kSweep * (0.3 + 0.15 * i), r = kRadius + 5 + 4 * (k - 2) + 3 * (i % 2);
      const int sx = static_cast<int>(centre.x + r * std::cos(a)), sy = static_cast<int>(centre.y + r * std::sin(a));
      c.Put(sx, sy, white);
      // Frames 2 and 3 draw small crosses; the last keeps bare points as the sparks go out.
      if (k < 4) c.Put(sx - 1, sy, pale), c.Put(sx + 1, sy, pale), c.Put(sx, sy - 1, pale), c.Put(sx, sy + 1, pale);
    }
  }
  // The fire burst: an ember, a growing ball with flickering tongues, a ring, then dying embers.
  const uint8_t flame[] = {pal({255, 250, 214}), pal({255, 222, 92}), pal({250, 142, 40}), pal({200, 62, 30})};
  const uint8_t smoke[] = {pal({120, 110, 110}), pal({80, 72, 74})};
  for (int k = 0; k < 5; ++k) {
    TCanvas c(b, kEffectCell * ((kBurstCell + k) % 5), kEffectCell * ((kBurstCell + k) / 5), kEffectCell, kEffectCell);
    // The last entry is never used as a radius: frame 4 returns smoke or nothing before edge is
    // computed, so t isn't divided by 0.
    static constexpr double radius[] = {7, 16, 28, 36, 0};
    c.Each([&](int x, int y) -> uint8_t {
      const double dx = x + 0.5 - 48, dy = y + 0.5 - 48, r = std::hypot(dx, dy), a = std::atan2(dy, dx);
      if (k == 4) {
        // Smoke puffs drifting up from where the fire was.
        for (int i = 0; i < 4; ++i) {
          const double px = 48 + 14 * std::cos(1.7 * i), py = 40 - 6 * i;
          // The checkerboard test leaves half the pixels clear, which makes the smoke look thin
          // without real transparency. Puffs shrink from radius 7 to 4 as they rise.
          if (std::hypot(x + 0.5 - px, y + 0.5 - py) < 7 - i && (x + y) % 2 == 0) return smoke[i % 2];
        }
        return 0;
      }
      // Five broad tongues and eleven fine ones bend the rim between 0.66 and 1.34 times the
      // radius. k shifts both waves, so the tongues move from frame to frame.
      const double edge = radius[k] * (1 + 0.22 * std::sin(5 * a + 1.3 * k) + 0.12 * std::sin(11 * a - k));
      const double t = r / edge;
      if (t > 1) return 0;
      if (k == 3) {
        // The burst hollows out into a ragged ring.
        if (t < 0.55 || Noise(x / 2, y / 2, 60) < 30) return 0;
        return t < 0.75 ? flame[2] : flame[3];
      }
      return flame[t < 0.3 ? 0 : t < 0.55 ? 1 : t < 0.8 ? 2 : 3];
    });
    for (int i = 0; k >= 2 && i < 14; ++i) {
      const uint32_t h = Hash(i, k, 61);
      // Measured from radius[2] in all three frames, because the entry for frame 4 is 0. The base
      // distance grows from 29.4 to 37.8, and the hash adds up to 7.
      const double a = (h % 628) / 100.0, r = radius[2] * (1.05 + 0.15 * (k - 2)) + (h >> 10) % 8;
      Disc(c, {48 + r * std::cos(a), 48 + r * std::sin(a) - 2 * (k - 2)}, k == 4 ? 0.8 : 1.2, flame[1 + (h >> 20) % 2]);
    }
  }
  return b;
}

// ---- system graphic and game over ----------------------------------------------------------------

namespace {

// Digits 6 x 10, two-pixel strokes, for damage numbers that stay legible over any backdrop.
constexpr std::array<std::array<std::string_view, 10>, 10> kDigits = {{
    {".####.", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."},
    {"..##..", ".###..", "####..", "..##..", "..##..", "..##..", "..##..", "..##..", "..##..", "######"},
    {".####.", "##..##", "....##", "....##", "...##.", "..##..", ".##...", "##....", "##....", "######"},
    {".####.", "##..##", "....##", "....##", "..###.", "....##", "....##", "....##", "##..##", ".####."},
    {"...##.", "..###.", ".####.", "##.##.", "##.##.", "######", "...##.", "...##.", "...##.", "...##."},
    {"######", "##....", "##....", "#####.", "....##", "....##", "....##", "....##", "##..##", ".####."},
    {".####.", "##..##", "##....", "##....", "#####.", "##..##", "##..##", "##..##", "##..##", ".####."},
    {"######", "....##", "....##", "...##.", "...##.", "..##..", "..##..", "..##..", "..##..", "..##.."},
    {".####.", "##..##", "##..##", "##..##", ".####.", "##..##", "##..##", "##..##", "##..##", ".####."},
    {".####.", "##..##", "##..##", "##..##", "##..##", ".#####", "....##", "....##", "##..##", ".####."},
}};

// Letters 5 x 7 for the game-over line, drawn as round dots.
std::array<std::string_view, 7> Letter(char ch) {
  // Holds just the letters of kGameOverText. A new letter there needs a glyph here, seven rows of
  // five characters, or GameOverPicture throws.
  switch (ch) {
    case 'A': return {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
    case 'E': return {"#####", "#....", "#....", "####.", "#....", "#....", "#####"};
    case 'G': return {".###.", "#....", "#....", "#.###", "#...#", "#...#", ".###."};
    case 'M': return {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"};
    case 'O': return {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."};
    case 'R': return {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"};
    case 'V': return {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."};
    case ' ': return {".....", ".....", ".....", ".....", ".....", ".....", "....."};
    default: throw std::invalid_argument(std::string("demo dot font: no letter '") + ch + "'");
  }
}

constexpr std::string_view kGameOverText = "GAME OVER";

}  // namespace

// The places in this picture are fixed: 16 x 16 cells for arrow, star and gauges, and 8 x 16 cells
// for the digits. Each small part gets its own TCanvas, so its coordinates start at its cell's
// corner.
TCobaltBitmap BattleSkin() {
  TCobaltBitmap b = NewBitmap(80, 96);
  b.palette[0] = {0, 0, 0, 0};
  TPalette pal(b);
  TCanvas c(b, 0, 0, 80, 96);
  const uint8_t rim = pal({28, 22, 30});
  // Row 0: the arrow over the chosen unit, bobbing and brightening; row 16: a twinkling star.
  for (int e = 0; e < 3; ++e) {
    TCanvas arrow(b, 16 * e, 0, 16, 16);
    const uint8_t gold = pal(Mix(TRgb{230, 170, 50}, TRgb{255, 240, 150}, e / 2.0));
    // e moves the triangle down a pixel per frame, which makes the bob.
    Polygon(arrow, {{3, 3.0 + e}, {13, 3.0 + e}, {8, 10.0 + e}}, gold);
    arrow.Outline(rim);
    TCanvas star(b, 16 * e, 16, 16, 16);
    const double arm = 3 + 2 * e;
    // Two thin diamonds crossed at (8, 8), with arms of 3, 5 and 7 pixels; the longest still
    // leaves a pixel free at the cell's edge for the rim.
    Polygon(star, {{8 - arm, 8}, {8, 7}, {8 + arm, 8}, {8, 9}}, pal({250, 250, 220}));
    Polygon(star, {{8, 8 - arm}, {9, 8}, {8, 8 + arm}, {7, 8}}, pal({250, 250, 220}));
    star.Put(7, 7, pal({255, 255, 255}));
    star.Outline(rim);
  }
  // Gauge rows: caps, a dark trough, then the part and the whole of the fill. Bodies and fills are
  // the same in every column because the gauge stretches them.
  const TRgb fills[3][2] = {{{90, 220, 110}, {40, 140, 60}}, {{100, 170, 255}, {40, 90, 200}}, {{255, 214, 90}, {200, 130, 30}}};
  const uint8_t trough = pal({34, 34, 48}), troughLow = pal({52, 52, 70});
  for (int g = 0; g < 3; ++g) {
    const int top = 32 + 16 * g;
    for (int x = 0; x < 48; ++x) {
      // Three cells side by side: left cap, body, right cap. The caps use just the 5 columns next
      // to the body, 11 to 15 and 32 to 36.
      const bool left = x < 16, right = x >= 32;
      if ((left && x < 11) || (right && x > 36)) continue;
      const bool edge = x == 11 || x == 36;
      for (int y = 5; y <= 10; ++y) {
        // Leaving out the four corner pixels rounds the frame.
        if (edge && (y == 5 || y == 10)) continue;
        const bool border = edge || y == 5 || y == 10;
        c.Put(x, top + y, border ? rim : y < 8 ? trough : troughLow);
      }
    }
    for (int piece = 0; piece < 2; ++piece)
      for (int y = 6; y <= 9; ++y) {
        // Light at the top and darker below, over rows 6 to 9, the same four rows as the inside of
        // the trough. The second piece, for the whole fill, starts brighter.
        const TRgb rgb = Mix(Shade(fills[g][0], piece ? 1.25 : 1), fills[g][1], (y - 6) / 3.0);
        c.Fill(48 + 16 * piece, top + y, 16, 1, pal(rgb));
      }
  }
  // Digits at y 80, each in an 8 x 16 cell with a dark rim.
  for (int d = 0; d < 10; ++d) {
    // Ten cells of 8 fill the width of 80. A 6 x 10 digit placed at (1, 3) leaves a free pixel on
    // both sides for the rim.
    TCanvas cell(b, 8 * d, 80, 8, 16);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 6; ++x)
        if (kDigits[d][y][x] == '#') cell.Put(1 + x, 3 + y, pal(Mix(TRgb{255, 255, 255}, TRgb{255, 214, 120}, Step(y / 9.0, 4))));
    cell.Outline(rim);
  }
  return b;
}

TCobaltBitmap GameOverPicture() {
  TCobaltBitmap b = NewBitmap(320, 240);
  TPalette pal(b);
  TCanvas c(b, 0, 0, 320, 240);
  // Night over the hills, a few stars, and the hero's sword left standing in the ground.
  const TRgb top{6, 6, 18}, low{40, 22, 44}, hill{10, 8, 14};
  c.Each([&](int x, int y) -> uint8_t {
    // The hills' edge, between rows 159 and 197. It also scales the sky gradient, so the lightest
    // tone follows the hills.
    const double ridge = 178 - 12 * std::sin(x / 41.0) - 7 * std::sin(x / 17.0 + 2);
    if (y >= ridge) return pal(hill);
    // About two pixels in a thousand become stars, kept above row 150, clear of the hills.
    if (Hash(x, y, 71) % 1000 < 2 && y < 150) return pal({200, 200, 230});
    return pal(Mix(top, low, Step(y / ridge, 12)));
  });
  const uint8_t steel = pal({70, 64, 84}), glow = pal({120, 50, 60});
  // Two discs of light go down first, so the sword painted over them stands out dark.
  Disc(c, {160, 182}, 14, glow);
  Disc(c, {160, 182}, 9, pal({150, 70, 70}));
  Stroke(c, {160, 150}, {160, 206}, 2.2, steel);
  Stroke(c, {150, 158}, {170, 158}, 2, steel);
  Disc(c, {160, 146}, 3, steel);
  // The words in large round dots, with a shadow below and to the right.
  constexpr int kScale = 5, kPitch = 6 * kScale;
  // The last letter needs no gap after it: 9 * 30 - 5 = 265, which puts the left edge at 27.
  const int width = static_cast<int>(kGameOverText.size()) * kPitch - kScale;
  const int left = (320 - width) / 2, top0 = 70;
  // All shadows are painted before any letter, so no shadow falls on a neighbouring dot.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < kGameOverText.size(); ++i) {
      const auto glyph = Letter(kGameOverText[i]);
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 5; ++x) {
          if (glyph[y][x] != '#') continue;
          // The middle of the dot's 5 x 5 square, so the first one is centred at (29.5, 72.5) for
          // a left edge of 27.
          const TPoint at{left + static_cast<double>(i) * kPitch + x * kScale + kScale / 2.0, top0 + y * kScale + kScale / 2.0};
          if (pass == 0) Disc(c, at + TPoint{1.5, 1.5}, 2.4, pal({0, 0, 0}));
          else Disc(c, at, 2.4, pal(Mix(TRgb{250, 120, 110}, TRgb{150, 20, 30}, Step(y / 6.0, 4))));
        }
    }
  return b;
}

}  // namespace demo_battle
