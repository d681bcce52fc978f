#pragma once
// TKesgBattleAnimation: one battle animation played over a side of the battle (the party's or the
// troop's), with its frame counter and the effects its frames have on the units it is shown on and
// on the whole screen. Each animation frame lasts two game frames.
//
// StepBattlerEffects: one frame of a battler's own flash and shake, shared by actors and enemies.

#include <cstdint>
#include <span>

#include "gfx/GR_Animation.h"

class TKesgUnitItem;

class TKesgBattleAnimation {
 public:
  // Targets besides a position on the side.
  enum : int32_t { EverySideMember = -1, WholeScreen = -2 };
  // An animation without a picture (the troop's plain attack) lasts this many frames.
  static constexpr int32_t kBlankFrames = 20;

  TKesgBattleAnimation();

  // Raises "Event script referenced a battle animation that does not exist." for a missing id.
  void Play(int32_t animationId, int32_t facing, int32_t target);
  // No picture: the system's enemy-attack sound on the first frame, then kBlankFrames of waiting.
  void PlayBlank(int32_t target);
  void Stop();
  // Advances the counter and applies the shown frame's flash, shake and sounds to `targets` (the
  // units the animation is shown on now) and to the screen.
  void Update(std::span<TKesgUnitItem* const> targets);

  bool Playing() const { return playing_; }
  int32_t AnimationId() const { return animationId_; }
  int32_t Target() const { return target_; }
  int32_t Counter() const { return counter_; }
  // The animation frame to draw.
  int Frame() const { return counter_ / 2; }
  bool Blank() const { return blank_; }
  TKesAnimationGraphic& Renderer() { return renderer_; }

 private:
  TKesAnimationGraphic renderer_;
  int32_t animationId_ = 0;
  int32_t target_ = 0;
  int32_t counter_ = 0;
  bool playing_ = false;
  bool blank_ = false;
};

// The flash frames fall by one and the strength fades with them; the shake offset swings toward
// the shake's sine, a limited step each frame, and is 0 once the shake's frames are spent.
void StepBattlerEffects(TKesgUnitItem& unit, int32_t& shakeOffset);
