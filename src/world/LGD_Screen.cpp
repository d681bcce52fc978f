/*
 * Holds the state of the screen-wide effects, steps it and draws it. The command methods mostly
 * record targets and counters, Update moves the current values once per call, and the draw methods
 * read the result. Tone and flash reach the weather through ApplyScreenColor, which sets them on a
 * sheet before it is drawn. The fog sheet also depends on ApplyWeatherPalette, which has to run
 * after the weather type or strength changes, including after a load. Weather and whole-screen
 * animations share the scroll offsets.
 */
#include "world/LGD_Screen.h"

#include <algorithm>
#include <cmath>

#include "data/LD_Animation.h"
#include "data/LD_Database.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltBoard.h"
#include "gfx/CobaltTrig.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"

namespace {

// Under the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }
// Adding size before the second remainder brings negatives into 0..size-1: -5 with size 5120 gives
// 5115. The 64-bit argument lets callers add two 32-bit values without overflow.
int32_t Wrap(int64_t v, int32_t size) { return static_cast<int32_t>(((v % size) + size) % size); }
int SineIndex(int64_t v) { return static_cast<int>(((v % 256) + 256) % 256); }

// The weather pattern repeats every 320 x 160 pixels; scroll offsets are in 1/16 pixel.
constexpr int32_t kPatternWidth = 320, kPatternHeight = 160;
// 5120 by 2560 units, the range the scroll offsets are wrapped into.
constexpr int32_t kScrollWidth = kPatternWidth * 16, kScrollHeight = kPatternHeight * 16;
constexpr TRect kRainStreak{0, 0, 6, 24};
constexpr TRect kSnowFlake{0, 24, 2, 26};
constexpr TRect kFogTexture{0, 0, 16, 16};
// Rain and snow use particles 1-100, sand 3-255.
constexpr int kRainParticles = 100;
constexpr int kFirstGrain = 3;

// The strength as an index into the three-step tables; values a script sets outside 0-2 take the
// nearest step.
int StrengthStep(int32_t strength) { return std::clamp<int32_t>(strength, 0, 2); }

}  // namespace

TKesgScreen::TKesgScreen()
    : renderer_([](std::string_view folder, std::string_view name) {
                  return kes::FindResourceFile(name, folder, kes::ImageExtensions);
                },
                [](const TKesSound& sound) {
                  // The system is looked up when a sound is due, not at construction, and the
                  // sound is dropped if there is none.
                  if (TKesgSystem* system = Kes().system) system->PlaySound(sound);
                }) {
  BuildWeatherSheets();
  Reset();
}

// The fog opacities need no id, since ApplyWeatherPalette derives them from the weather type and
// strength.
void TKesgScreen::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.Integer("targetToneRed", TargetToneRed, 100); break;
    case 2: d.Integer("targetToneGreen", TargetToneGreen, 100); break;
    case 3: d.Integer("targetToneBlue", TargetToneBlue, 100); break;
    case 4: d.Integer("targetToneSaturation", TargetToneSaturation, 100); break;
    case 11: d.Real("toneRed", ToneRed, 100); break;
    case 12: d.Real("toneGreen", ToneGreen, 100); break;
    case 13: d.Real("toneBlue", ToneBlue, 100); break;
    case 14: d.Real("toneSaturation", ToneSaturation, 100); break;
    case 15: d.Integer("toneFrames", ToneFrames, 0); break;
    case 20: d.Integer("flashMode", FlashMode, FlashOnce); break;
    case 21: d.Integer("flashRed", FlashRed, 0); break;
    case 22: d.Integer("flashGreen", FlashGreen, 0); break;
    case 23: d.Integer("flashBlue", FlashBlue, 0); break;
    case 24: d.Real("flashLevel", FlashLevel, 0); break;
    case 25: d.Integer("flashFrames", FlashFrames, 0); break;
    case 30: d.Integer("shakeMode", ShakeMode, 0); break;
    case 31: d.Integer("shakePower", ShakePower, 0); break;
    case 32: d.Integer("shakeSpeed", ShakeSpeed, 0); break;
    case 33: d.Integer("shakeX", ShakeX, 0); break;
    case 34: d.Integer("shakeY", ShakeY, 0); break;
    case 35: d.Integer("shakeFrames", ShakeFrames, 0); break;
    case 41: d.Integer("weatherScrollX", WeatherScrollX, 0); break;
    case 42: d.Integer("weatherScrollY", WeatherScrollY, 0); break;
    case 43: d.Integer("animationId", AnimationId, 0); break;
    case 44: d.Integer("animationTarget", AnimationTarget, 0); break;
    case 45: d.Integer("animationCounter", AnimationCounter, 0); break;
    case 46: d.Boolean("animationPlaying", AnimationPlaying, false); break;
    case 47: d.Boolean("animationWholeScreen", AnimationWholeScreen, false); break;
    case 48: d.Integer("weatherType", WeatherType, NoWeather); break;
    case 49: d.Integer("weatherStrength", WeatherStrength, 0); break;
    default: break;
  }
}

void TKesgScreen::Reset() {
  TCatalogBaseItem::Reset();
  // These fields have no id in Describe, so they are cleared by hand.
  FlashStartLevel = 0;
  FlashStartFrames = 0;
  FogOpacity1 = FogOpacity2 = 0;
  fogCounter1_ = kes::Random(kPatternWidth);
  fogCounter2_ = kes::Random(kPatternWidth);
  ResetParticles();
  renderer_.ClearAnimation();
  renderer_.SetAnimation(nullptr, false, true);
}

void TKesgScreen::ResetParticles() {
  particles_[0] = TParticle{};
  for (int n = 1; n <= kParticles; ++n) {
    TParticle& p = particles_[n];
    p = TParticle{};
    // Random lives keep the particles from expiring and reappearing in step.
    p.life = kes::Random(40);
    p.x = kes::Random(kPatternWidth);
    p.y = kes::Random(kPatternHeight);
  }
}

// The rain sheet holds a slanted streak (6 x 24) above a 2 x 2 snow flake; the fog sheet a 16 x 16
// noise texture above four one-pixel sand grains, two rows high.
void TKesgScreen::BuildWeatherSheets() {
  rainSheet_.SetSize(6, 26);
  rainSheet_.SetTransparent(true);
  rainSheet_.SetPaletteEntry(1, 255, 255, 255);
  // The streak runs from column 5 at the top to column 0 in rows 20-23, one pixel left per four
  // down, the same slope as the rain's movement in UpdateWeather.
  for (int row = 0; row < 24; ++row) rainSheet_.Row(row)[5 - row / 4] = 1;
  for (int row = 24; row < 26; ++row) rainSheet_.Row(row)[0] = rainSheet_.Row(row)[1] = 1;
  rainSheet_.UpdateColorTable();

  fogSheet_.SetSize(16, 18);
  fogSheet_.SetTransparent(false);
  // The noise stores palette indexes 1 to 3, so fog and sandstorm share one texture and differ
  // just in the colours ApplyWeatherPalette assigns.
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 16; ++col) fogSheet_.Row(row)[col] = static_cast<uint8_t>(1 + kes::Random(3));
  // Each column is one grain with its own palette entry, 4 to 7; DrawWeather picks the column by
  // particle number.
  for (int row = 16; row < 18; ++row)
    for (int col = 0; col < 4; ++col) fogSheet_.Row(row)[col] = static_cast<uint8_t>(4 + col);
  fogSheet_.UpdateColorTable();
}

// ---- Commands -----------------------------------------------------------------------------------

void TKesgScreen::TintScreen(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames) {
  TargetToneRed = red;
  TargetToneGreen = green;
  TargetToneBlue = blue;
  TargetToneSaturation = saturation;
  ToneFrames = frames;
  // For a longer change the current tone is left where it stands, so a new tint can take over
  // halfway through an old one without a jump.
  if (frames == 0) {
    ToneRed = red;
    ToneGreen = green;
    ToneBlue = blue;
    ToneSaturation = saturation;
  }
}

void TKesgScreen::FlashScreen(int32_t red, int32_t green, int32_t blue, double level, int32_t frames, int32_t mode) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  // The start values are kept so that Update can rearm a repeating flash. With 0 frames the level
  // lasts until the next Update, which removes all of it.
  FlashLevel = FlashStartLevel = level;
  FlashFrames = FlashStartFrames = frames;
  FlashMode = mode;
}

void TKesgScreen::StopFlash() {
  // Leaving FlashRepeat is what prevents rearming; the zero frame count makes the next Update
  // subtract the whole remaining level.
  FlashMode = FlashStopped;
  FlashFrames = 0;
}

void TKesgScreen::ClearFlash() {
  // Unlike StopFlash this takes effect without waiting for an Update.
  FlashMode = FlashOnce;
  FlashRed = FlashGreen = FlashBlue = 0;
  FlashLevel = FlashStartLevel = 0;
  FlashFrames = FlashStartFrames = 0;
}

void TKesgScreen::ShakeScreen(int32_t power, int32_t speed, int32_t frames, int32_t mode) {
  ShakePower = power;
  ShakeSpeed = speed;
  ShakeFrames = frames;
  ShakeMode = mode;
}

void TKesgScreen::SetWeather(int32_t type, int32_t strength) {
  WeatherType = type;
  WeatherStrength = strength;
  ApplyWeatherPalette();
}

void TKesgScreen::StartAnimation(int32_t animationId, bool mirrored, int32_t target, bool wholeScreen) {
  AnimationId = animationId;
  AnimationTarget = target;
  AnimationCounter = 0;
  const TKesAnimationItem& animation = Kes().database->Animations.ById(animationId);
  renderer_.SetAnimation(&animation, mirrored, false);
  // The lookup reads AnimationTarget, so that must be set first. The check applies to whole-screen
  // animations too, although they are drawn without a target.
  if (!AnimationTargetCharacter()) throw EKesMissingData(kes_message::kEvent);
  AnimationPlaying = true;
  AnimationWholeScreen = wholeScreen;
}

TKesgCharacter* TKesgScreen::AnimationTargetCharacter() const {
  if (AnimationTarget == kHeroId) return Kes().hero;
  // Ids 10002 to 10004 become vehicle indexes 0 to 2; other ids are looked up among the map's
  // events.
  if (AnimationTarget >= kBoatId && AnimationTarget <= kAirshipId) return Kes().vehicles[AnimationTarget - kBoatId];
  TKesgMap* map = Kes().gameMap;
  return map ? map->Events.FindById(AnimationTarget) : nullptr;
}

void TKesgScreen::RebindAnimation() {
  // AnimationCounter is left alone, so playback goes on from the saved frame.
  if (!AnimationPlaying || AnimationId <= 0) return;
  renderer_.SetAnimation(&Kes().database->Animations.ById(AnimationId), false, false);
  if (!AnimationTargetCharacter()) throw EKesMissingData(kes_message::kEvent);
}

// ---- Colour -------------------------------------------------------------------------------------

int TKesgScreen::RoundedRed() const { return Round(ToneRed); }
int TKesgScreen::RoundedGreen() const { return Round(ToneGreen); }
int TKesgScreen::RoundedBlue() const { return Round(ToneBlue); }
int TKesgScreen::RoundedSaturation() const { return Round(ToneSaturation); }
int TKesgScreen::RoundedFlashLevel() const { return Round(FlashLevel); }

void TKesgScreen::ApplyScreenColor(TCobaltSheet& sheet) const {
  sheet.ScreenColor().SetColor(RoundedRed(), RoundedGreen(), RoundedBlue(), RoundedSaturation(), FlashRed, FlashGreen,
                               FlashBlue, RoundedFlashLevel(), true);
}

void TKesgScreen::ApplyWeatherPalette() {
  // Rain and snow use the other sheet, whose white never changes.
  if (WeatherType != Fog && WeatherType != Sandstorm) return;
  if (WeatherType == Fog) {
    fogSheet_.SetPaletteEntry(1, 255, 255, 255);
    fogSheet_.SetPaletteEntry(2, 240, 240, 240);
    fogSheet_.SetPaletteEntry(3, 230, 230, 230);
  } else {
    fogSheet_.SetPaletteEntry(1, 240, 240, 180);
    fogSheet_.SetPaletteEntry(2, 230, 230, 170);
    fogSheet_.SetPaletteEntry(3, 220, 220, 160);
    // Grain colours, needed just here because fog draws no grains.
    fogSheet_.SetPaletteEntry(4, 255, 255, 240);
    fogSheet_.SetPaletteEntry(5, 255, 255, 32);
    fogSheet_.SetPaletteEntry(6, 255, 180, 32);
    fogSheet_.SetPaletteEntry(7, 255, 32, 32);
  }
  static constexpr int32_t kOpacity1[3] = {32, 64, 96};
  static constexpr int32_t kOpacity2[3] = {64, 80, 160};
  // A strength of 7 is taken as step 2, giving opacities 96 and 160.
  FogOpacity1 = kOpacity1[StrengthStep(WeatherStrength)];
  FogOpacity2 = kOpacity2[StrengthStep(WeatherStrength)];
  fogSheet_.UpdateColorTable();
}

// ---- Update -------------------------------------------------------------------------------------

void TKesgScreen::Update() {
  if (ToneFrames > 0) --ToneFrames;
  if (FlashFrames > 0) --FlashFrames;
  if (ShakeFrames > 0) --ShakeFrames;

  // The counter has already dropped, so the divisor is the number of steps left including this
  // one, which makes the change linear. From 100 to 40 in 3 frames: 60 / 3 gives 80, 40 / 2 gives
  // 60, 20 / 1 gives 40. At 0 frames the tone simply equals the target.
  const double toneSteps = ToneFrames + 1.0;
  ToneRed += (TargetToneRed - ToneRed) / toneSteps;
  ToneGreen += (TargetToneGreen - ToneGreen) / toneSteps;
  ToneBlue += (TargetToneBlue - ToneBlue) / toneSteps;
  ToneSaturation += (TargetToneSaturation - ToneSaturation) / toneSteps;

  // The same division, toward 0. A repeating flash is rearmed in the very update that ends it, so
  // its level returns to the start value before anything is drawn.
  FlashLevel -= FlashLevel / (FlashFrames + 1.0);
  if (FlashFrames <= 0 && FlashMode == FlashRepeat) {
    FlashLevel = FlashStartLevel;
    FlashFrames = FlashStartFrames;
  }

  if (ShakeFrames > 0) {
    // The remaining frames drive the table index. At speed 6 it moves 32 places per frame and
    // comes back to the same entry after 8 frames.
    const int64_t phase = int64_t{ShakeFrames} * (int64_t{ShakeSpeed} + 2) * 4;
    const int32_t goal = static_cast<int32_t>(cobalt::Sine256()[SineIndex(phase)] * (2.0 * ShakePower + 1));
    // Limits how far the picture may jump in one frame: power 4 and speed 4 allow 16 / 4 + 1 = 5
    // pixels.
    const int32_t step = static_cast<int32_t>(int64_t{ShakePower} * ShakeSpeed / 4 + 1);
    // Negative power or speed can make the step negative; min and max keep the lower bound first,
    // as std::clamp requires.
    ShakeX = std::clamp(goal, std::min(ShakeX - step, ShakeX + step), std::max(ShakeX - step, ShakeX + step));
    ShakeY = 0;
  } else {
    ShakeX = ShakeY = 0;
  }

  if (AnimationPlaying) {
    ++AnimationCounter;
    // An animation frame spans two counter values: with 10 frames, counter 19 still shows frame 9
    // and 20 ends playback.
    if (AnimationCounter < 2 * renderer_.FrameCount()) {
      const int frame = AnimationCounter / 2;
      const TKesAnimationGraphic::TFlash screen = renderer_.ScreenFlash(frame);
      // This comes after the flash decay above, so the level stands until the next Update. It
      // replaces whatever flash a script had set.
      FlashScreen(screen.red, screen.green, screen.blue, screen.strength, 0, FlashOnce);
      if (TKesgCharacter* target = AnimationTargetCharacter()) {
        const TKesAnimationGraphic::TFlash flash = renderer_.TargetFlash(frame);
        target->SetFlash(flash.red, flash.green, flash.blue, flash.strength, 0);
      }
      // Plays a frame's sounds once. The first update brings the counter to 1, so testing for even
      // values would miss frame 0.
      if (AnimationCounter % 2 == 1) renderer_.PlayTimingSounds(frame);
    } else {
      AnimationPlaying = false;
    }
  }

  UpdateWeather();
}

void TKesgScreen::UpdateWeather() {
  switch (WeatherType) {
    case Rain:
      // All 100 particles move whatever the strength, which decides just how many DrawWeather
      // shows. A drop lives 12 updates, moving 12 pixels left and 48 down.
      for (int n = 1; n <= kRainParticles; ++n) {
        TParticle& p = particles_[n];
        if (p.life > 0) {
          --p.life;
          p.x -= 1;
          p.y += 4;
        } else if (kes::Random(10) == 0) {
          p.life = 12;
          p.x = kes::Random(kPatternWidth);
          p.y = kes::Random(kPatternHeight);
        }
      }
      break;
    case Snow:
      for (int n = 1; n <= kRainParticles; ++n) {
        TParticle& p = particles_[n];
        if (p.life > 0) {
          --p.life;
          // The random part of each step makes the flakes flutter instead of falling in straight
          // lines.
          p.x -= kes::Random(2);
          p.y += 2 + kes::Random(2);
        } else if (kes::Random(20) == 0) {
          p.life = 30;
          p.x = kes::Random(kPatternWidth);
          p.y = kes::Random(kPatternHeight);
        }
      }
      break;
    case Sandstorm:
      for (int n = kFirstGrain; n <= kParticles; ++n) {
        TParticle& p = particles_[n];
        if (p.life > 0) {
          --p.life;
          // The growing drift is itself added to the position, so a grain accelerates: with
          // velocityX 1.5 the drift is 1.5, 3, 4.5 and x moves by 1, 3, 4.
          p.driftX += p.velocityX;
          p.driftY += p.velocityY;
          p.x += static_cast<int32_t>(p.driftX);
          p.y += static_cast<int32_t>(p.driftY);
          // From 180 this climbs to 340 over 80 updates; DrawWeather caps it at 255.
          p.opacity += 2;
        } else if (kes::Random(10) == 0) {
          const double c = cobalt::Cosine256()[1 + kes::Random(127)];
          const double s = cobalt::Sine256()[1 + kes::Random(127)];
          const int d = 16 + kes::Random(80);
          p.life = 80;
          // A grain starts away from x 160 at the top and flies on in the same direction: d = 40
          // with c = s = 0.5 gives position (200, 20) and velocity (1, 1).
          p.x = static_cast<int32_t>(2 * d * c) + 160;
          p.y = static_cast<int32_t>(d * s);
          p.opacity = 180;
          p.driftX = p.driftY = 0;
          p.velocityX = 2 * c;
          p.velocityY = 2 * s;
        }
      }
      break;
    default: break;
  }
}

// ---- Scrolling ----------------------------------------------------------------------------------

void TKesgScreen::ScrollDown(int32_t d) { WeatherScrollY = Wrap(int64_t{WeatherScrollY} - d, kScrollHeight); }
void TKesgScreen::ScrollUp(int32_t d) { WeatherScrollY = Wrap(int64_t{WeatherScrollY} + d, kScrollHeight); }
void TKesgScreen::ScrollRight(int32_t d) { WeatherScrollX = Wrap(int64_t{WeatherScrollX} - d, kScrollWidth); }
void TKesgScreen::ScrollLeft(int32_t d) { WeatherScrollX = Wrap(int64_t{WeatherScrollX} + d, kScrollWidth); }

// ---- Drawing ------------------------------------------------------------------------------------

void TKesgScreen::DrawWeather(TCobaltBoard& board) {
  const int baseX = WeatherScrollX / 16 + ShakeX, baseY = WeatherScrollY / 16 + ShakeY;
  // The 320 x 160 pattern tiles the screen, so each particle shows up to twelve times.
  const auto drawTiled = [&](const TParticle& p, const TRect& source) {
    // The extra copies cover the edges: with a base of 0, a drop that drifted to x = -5 appears at
    // 315 through the copy at k = 1.
    for (int j = -1; j <= 2; ++j)
      for (int k = -1; k <= 1; ++k)
        board.Draw(baseX + kPatternWidth * k + p.x, baseY + kPatternHeight * j + p.y, source, rainSheet_);
  };
  switch (WeatherType) {
    case Rain:
    case Snow: {
      const bool rain = WeatherType == Rain;
      const int maxLife = rain ? 12 : 30;
      // Strength steps 0, 1 and 2 show 20, 60 and 100 particles.
      const int count = std::min(kRainParticles, 20 + 40 * StrengthStep(WeatherStrength));
      ApplyScreenColor(rainSheet_);
      for (int n = 1; n <= count; ++n) {
        const TParticle& p = particles_[n];
        // Longer lives are left over from ResetParticles or a sandstorm; such particles stay
        // hidden until they have counted down.
        if (p.life < 1 || p.life > maxLife) continue;
        // Opacity falls with life: rain at strength 2 goes from 12 * 7 = 84 down to 7. Snow at
        // that strength starts at 30 * 9 = 270, hence the clamp.
        rainSheet_.SetOpacity(std::clamp(p.life * (WeatherStrength + (rain ? 5 : 7)), 0, 255));
        drawTiled(p, rain ? kRainStreak : kSnowFlake);
      }
      break;
    }
    case Fog:
      DrawFog(board);
      break;
    case Sandstorm: {
      // Has to come first: the grains lie over the fog and rely on the screen colour DrawFog sets
      // on the shared sheet.
      DrawFog(board);
      // 127, 191 or 255 as the last particle number.
      const int count = std::min(kParticles, 127 + 64 * StrengthStep(WeatherStrength));
      for (int n = kFirstGrain; n <= count; ++n) {
        const TParticle& p = particles_[n];
        fogSheet_.SetOpacity(std::clamp(p.opacity, 0, 255));
        // Grains ignore the scroll offsets, unlike rain and snow. Particle 6 takes column 2, which
        // is palette entry 6.
        board.Draw(p.x + ShakeX, p.y + ShakeY, TRect::XYWH(n % 4, 16, 1, 2), fogSheet_);
      }
      break;
    }
    default: break;
  }
}

void TKesgScreen::DrawFog(TCobaltBoard& board) {
  // The counters advance per draw, not in Update, so the fog drifts at the rate it is drawn.
  ++fogCounter1_;
  ++fogCounter2_;
  ApplyScreenColor(fogSheet_);
  const int bob = static_cast<int>(cobalt::Sine256()[SineIndex(fogCounter1_ / 32)] * 8);
  fogSheet_.SetOpacity(FogOpacity1);
  // One pixel right every 4 draws. The texture is 16 wide, so going from 15 back to 0 leaves no
  // visible seam.
  const int shift1 = (fogCounter1_ / 4) % 16;
  for (int i = 0; i <= 14; ++i)
    for (int j = -16; j <= 19; ++j) board.Draw(16 * j + shift1 + ShakeX, 16 * i + ShakeY, kFogTexture, fogSheet_);
  fogSheet_.SetOpacity(FogOpacity2);
  const int shift2 = (fogCounter2_ / 8) % 16;
  // This layer drifts left at half the speed and bobs vertically. Column 20 is needed at the
  // largest shift: it starts at 320 - 15 = 305 and fills the right edge.
  for (int i = -16; i <= 15; ++i)
    for (int j = 0; j <= 20; ++j)
      board.Draw(16 * j - shift2 + ShakeX, 16 * i + bob - 4 + ShakeY, kFogTexture, fogSheet_);
}

void TKesgScreen::DrawAnimation(TCobaltBoard& board) {
  if (!AnimationPlaying) return;
  const TKesAnimationItem* animation = renderer_.Animation();
  if (!animation) return;
  // The same halving as in Update, so picture, flash and sound belong to one frame.
  const int frame = AnimationCounter / 2;
  const bool large = animation->Large;
  if (AnimationWholeScreen) {
    // Using the weather's scroll offsets makes the tiled copies move along with the map.
    const int baseX = WeatherScrollX / 16 + ShakeX, baseY = WeatherScrollY / 16 + ShakeY;
    for (int i = -1; i <= 2; ++i)
      for (int j = -1; j <= 1; ++j)
        renderer_.DrawAnimationFrame(board, baseX + kPatternWidth * j, baseY + kPatternHeight * i, large, frame);
  } else if (animation->Scope == 1) {
    renderer_.DrawAnimationFrame(board, 160 + ShakeX, 120 + ShakeY, large, frame);
  } else if (const TKesgCharacter* target = AnimationTargetCharacter()) {
    // Raises the picture above the target's screen position by 24 or 12 pixels, or not at all. If
    // the target has gone, nothing is drawn.
    const int lift = animation->Position == 0 ? 24 : animation->Position == 1 ? 12 : 0;
    renderer_.DrawAnimationFrame(board, target->ScreenX() + ShakeX, target->ScreenY() + ShakeY - lift, large, frame);
  }
}
