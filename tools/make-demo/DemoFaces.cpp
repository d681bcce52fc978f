// The demo's face set, 48 × 48 each in four rows of four: four villagers (the elder, the guard, the
// child and the asker by the well), then the two heroes (Aldo and Brina).
#include "make-demo/DemoArt.h"
#include "make-demo/DemoCanvas.h"

namespace demo_art {

using namespace draw;

namespace {

struct TFaceLook {
  TRgb skin, hair, clothes;
  bool beard, helmet, longHair;
};

void Face(TCanvas& c, TPalette& pal, const TFaceLook& f) {
  const uint8_t skin = pal(f.skin), shadow = pal(Shade(f.skin, 0.8)), hair = pal(f.hair), ink = pal({40, 28, 24});
  const uint8_t clothes = pal(f.clothes), white = pal({250, 250, 245}), cheek = pal(Mix(f.skin, {230, 110, 110}, 0.35));
  // Long hair first, so that the shoulders and the neck cover it below the chin (else it reads as a
  // beard); then shoulders, neck, head.
  if (f.longHair) c.Ellipse(24, 26, 16, 19, hair);
  c.Ellipse(24, 50, 21, 12, clothes);
  c.Fill(20, 33, 8, 6, shadow);
  c.Ellipse(24, 22, 13, 15, skin);
  // Hair or helmet over the brow.
  if (f.helmet) {
    const uint8_t steel = pal({150, 158, 170}), dark = pal({92, 98, 110});
    c.Ellipse(24, 14, 15, 10, steel);
    c.Fill(9, 14, 30, 3, dark);
  } else {
    c.Ellipse(24, 11, 14, 7, hair);
    c.Fill(11, 10, 4, 10, hair);
    c.Fill(33, 10, 4, 10, hair);
  }
  // Eyes looking a little to the right, brows, cheeks, mouth.
  for (int ex : {18, 28}) {
    c.Fill(ex, 21, 4, 3, white);
    c.Fill(ex + 2, 21, 2, 3, ink);
    c.Fill(ex - 1, 18, 5, 1, f.helmet ? ink : hair);
  }
  c.Fill(15, 26, 3, 2, cheek);
  c.Fill(31, 26, 3, 2, cheek);
  c.Fill(21, 30, 7, 1, ink);
  if (f.beard) {
    c.Ellipse(24, 33, 10, 6, hair);
    c.Fill(21, 29, 7, 1, hair);
  }
  c.Outline(ink);
}

}  // namespace

TCobaltBitmap FaceSet() {
  TCobaltBitmap b = NewBitmap(4 * 48, 4 * 48);
  TPalette pal(b);
  const TFaceLook looks[] = {
      {{236, 196, 160}, {220, 220, 214}, {112, 84, 140}, true, false, false},   // the elder
      {{222, 178, 140}, {70, 48, 30}, {70, 90, 130}, false, true, false},       // the guard
      {{244, 206, 172}, {196, 120, 50}, {90, 160, 90}, false, false, false},    // the child
      {{240, 200, 168}, {120, 60, 40}, {200, 110, 120}, false, false, true},    // the asker
      {{244, 204, 170}, {110, 70, 40}, {60, 96, 184}, false, false, false},     // Aldo
      {{250, 222, 196}, {196, 70, 48}, {112, 70, 150}, false, false, true},     // Brina
  };
  for (int i = 0; i < 6; ++i) {
    TCanvas c(b, i % 4 * 48, i / 4 * 48, 48, 48);
    Face(c, pal, looks[i]);
  }
  return b;
}

}  // namespace demo_art
