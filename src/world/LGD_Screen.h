#pragma once
// TKesgScreen: what scripts lay over the whole screen — the tone moving toward a target, the flash
// (once or repeating), the sideways shake, the weather with its particles, and one battle animation
// shown on the map over a character or tiled over the screen. The field updates and draws it every
// frame; the battle scene updates it and draws its weather.

#include <array>
#include <cstdint>

#include "data/Catalog.h"
#include "gfx/CobaltSheet.h"
#include "gfx/GR_Animation.h"

class TCobaltBoard;
class TKesgCharacter;

class TKesgScreen : public TCatalogBaseItem {
 public:
  enum : int32_t { FlashOnce, FlashRepeat, FlashStopped };
  enum : int32_t { NoWeather, Rain, Snow, Fog, Sandstorm };
  // Character ids of the animation's target besides the map events.
  static constexpr int32_t kHeroId = 10001;
  static constexpr int32_t kBoatId = 10002;
  static constexpr int32_t kAirshipId = 10004;
  // A continuous shake is a shake of this many frames.
  static constexpr int32_t kEndlessShake = 65535;

  struct TParticle {
    int32_t life = 0, x = 0, y = 0, opacity = 0;
    double driftX = 0, driftY = 0, velocityX = 0, velocityY = 0;
  };
  // Numbered 1-255; entry 0 is unused.
  static constexpr int kParticles = 255;

  TKesgScreen();
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  // The reset values, the particles drawn anew and the animation renderer cleared.
  void Reset() override;

  // With 0 frames the tone is at the target at once.
  void TintScreen(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames);
  void FlashScreen(int32_t red, int32_t green, int32_t blue, double level, int32_t frames, int32_t mode);
  // The level drops to 0 at the next update.
  void StopFlash();
  // All flash values 0: a teleport to another map.
  void ClearFlash();
  void ShakeScreen(int32_t power, int32_t speed, int32_t frames, int32_t mode);
  void StopShake() { ShakeFrames = 0; }
  void SetWeather(int32_t type, int32_t strength);
  // Raises "Event script referenced an event that does not exist." for a missing map event.
  void StartAnimation(int32_t animationId, bool mirrored, int32_t target, bool wholeScreen);
  void EndAnimation() { AnimationPlaying = false; }

  // The tone and flash rounded to whole numbers (ties to even), as sheets take them.
  int RoundedRed() const;
  int RoundedGreen() const;
  int RoundedBlue() const;
  int RoundedSaturation() const;
  int RoundedFlashLevel() const;
  // Gives a sheet the screen's tone and flash on its ScreenColor control.
  void ApplyScreenColor(TCobaltSheet& sheet) const;

  // One frame: tone, flash, shake, the map animation's frame and its effects, the weather.
  void Update();
  void UpdateWeather();
  void DrawWeather(TCobaltBoard& board);
  void DrawAnimation(TCobaltBoard& board);

  // The map scrolled by d (1/16 pixel); the weather pattern moves the other way.
  void ScrollDown(int32_t d);
  void ScrollUp(int32_t d);
  void ScrollRight(int32_t d);
  void ScrollLeft(int32_t d);

  // After a save has been read.
  void RebindAnimation();
  void ApplyWeatherPalette();

  TKesAnimationGraphic& Renderer() { return renderer_; }
  const TParticle& Particle(int n) const { return particles_[n]; }
  TCobaltSheet& RainSheet() { return rainSheet_; }
  TCobaltSheet& FogSheet() { return fogSheet_; }

  int32_t TargetToneRed = 100, TargetToneGreen = 100, TargetToneBlue = 100, TargetToneSaturation = 100;
  double ToneRed = 100, ToneGreen = 100, ToneBlue = 100, ToneSaturation = 100;
  int32_t ToneFrames = 0;
  int32_t FlashMode = FlashOnce;
  int32_t FlashRed = 0, FlashGreen = 0, FlashBlue = 0;
  double FlashLevel = 0;
  int32_t FlashFrames = 0;
  double FlashStartLevel = 0;  // not saved
  int32_t FlashStartFrames = 0;  // not saved
  int32_t ShakeMode = 0;
  int32_t ShakePower = 0, ShakeSpeed = 0;
  int32_t ShakeX = 0, ShakeY = 0;
  int32_t ShakeFrames = 0;
  int32_t WeatherScrollX = 0, WeatherScrollY = 0;
  int32_t AnimationId = 0;
  int32_t AnimationTarget = 0;
  int32_t AnimationCounter = 0;
  bool AnimationPlaying = false;
  bool AnimationWholeScreen = false;
  int32_t WeatherType = NoWeather;
  int32_t WeatherStrength = 0;
  int32_t FogOpacity1 = 0, FogOpacity2 = 0;  // not saved

 private:
  void BuildWeatherSheets();
  void ResetParticles();
  // The character the animation is shown on, looked up by its id; null when it is gone.
  TKesgCharacter* AnimationTargetCharacter() const;
  void DrawFog(TCobaltBoard& board);

  std::array<TParticle, kParticles + 1> particles_{};
  TCobaltSheet rainSheet_;
  TCobaltSheet fogSheet_;
  TKesAnimationGraphic renderer_;
  // The two fog layers' frame counters (not saved).
  int32_t fogCounter1_ = 0, fogCounter2_ = 0;
};
