/*
 * Plays one animation by counting game frames and turning its current frame into flashes, shakes
 * and sounds. Play and PlayBlank start the count at 0, and Update advances it before using it and
 * stops at the end. StepBattlerEffects separately wears down the flash and shake that Update
 * writes into the units.
 */
#include "party/LGD_BattleAnimation.h"

#include <algorithm>

#include "data/LD_Animation.h"
#include "data/LD_Database.h"
#include "data/LD_System.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltTrig.h"
#include "party/LGD_Unit.h"

namespace {

// A frame's shake setting: 1 shakes the units shown, 2 the screen, each this hard and this long.
constexpr int32_t kShakeTargets = 1, kShakeScreen = 2;
constexpr int32_t kShakePower = 3, kShakeSpeed = 4, kShakeFrames = 30;

}  // namespace

TKesgBattleAnimation::TKesgBattleAnimation()
    : renderer_([](std::string_view folder,
                   std::string_view name) { return kes::FindResourceFile(name, folder, kes::ImageExtensions); },
                [](const TKesSound& sound) {
                  // The callback is looked up when a sound is due, so it may be set after this
                  // object is made.
                  if (Kes().playSound) Kes().playSound(sound);
                }) {}

void TKesgBattleAnimation::Play(int32_t animationId, int32_t facing, int32_t target) {
  if (animationId == 0) {
    Stop();
    return;
  }
  const TKesDatabase* db = Kes().database;
  if (!db) return;
  renderer_.SetAnimation(&db->Animations.ById(animationId), facing == 1, false);
  animationId_ = animationId;
  target_ = target;
  counter_ = 0;
  blank_ = false;
  playing_ = true;
}

void TKesgBattleAnimation::PlayBlank(int32_t target) {
  animationId_ = 0;
  target_ = target;
  counter_ = 0;
  blank_ = true;
  playing_ = true;
}

void TKesgBattleAnimation::Stop() {
  playing_ = false;
  blank_ = false;
  animationId_ = 0;
  counter_ = 0;
}

void TKesgBattleAnimation::Update(std::span<TKesgUnitItem* const> targets) {
  if (!playing_) return;
  ++counter_;
  if (blank_) {
    if (counter_ == 1 && Kes().playSystemSound) Kes().playSystemSound(TKesSystem::EnemyAttackSound);
    if (counter_ >= kBlankFrames) Stop();
    return;
  }
  // With 5 frames the counts 1 to 9 are shown and the tenth update stops; an animation without
  // frames stops on its first update.
  if (counter_ >= 2 * renderer_.FrameCount()) {
    Stop();
    return;
  }
  const int frame = Frame();
  // A frame without a flash leaves alone whatever flash is running, the screen's and the units'.
  const TKesAnimationGraphic::TFlash screen = renderer_.ScreenFlash(frame);
  if (screen.strength > 0 && Kes().flashScreen) Kes().flashScreen(screen.red, screen.green, screen.blue, screen.strength, 0);
  const TKesAnimationGraphic::TFlash own = renderer_.TargetFlash(frame);
  const int32_t shake = renderer_.Shake(frame);
  for (TKesgUnitItem* unit : targets) {
    if (own.strength > 0) {
      unit->FlashRed = own.red;
      unit->FlashGreen = own.green;
      unit->FlashBlue = own.blue;
      unit->FlashStrength = own.strength;
      // With 0 frames left the next StepBattlerEffects takes the whole flash away, so it lasts
      // only while updates keep setting it.
      unit->FlashFrames = 0;
    }
    if (shake == kShakeTargets) {
      unit->ShakePower = kShakePower;
      unit->ShakeSpeed = kShakeSpeed;
      unit->ShakeFrames = kShakeFrames;
    }
  }
  if (shake == kShakeScreen && Kes().shakeScreen) Kes().shakeScreen(kShakePower, kShakeSpeed, kShakeFrames);
  // Frame 1 is current at counts 2 and 3; acting on odd counts alone plays its sounds once.
  if (counter_ % 2 == 1) renderer_.PlayTimingSounds(frame);
}

void StepBattlerEffects(TKesgUnitItem& unit, int32_t& shakeOffset) {
  if (unit.FlashFrames > 0) --unit.FlashFrames;
  // A strength of 30 with 2 frames left goes to 15 and then to 0. The added 1 avoids dividing by
  // zero.
  unit.FlashStrength -= unit.FlashStrength / (unit.FlashFrames + 1.0);

  if (unit.ShakeFrames <= 0) {
    shakeOffset = 0;
    return;
  }
  // The phase falls with ShakeFrames: speed 4 and 30 frames give 6 * 4 * 30 = 720, which wraps to
  // index 208.
  const int64_t phase = int64_t{unit.ShakeSpeed + 2} * 4 * unit.ShakeFrames;
  const auto goal =
      static_cast<int32_t>(cobalt::Sine256()[((phase % 256) + 256) % 256] * (2.0 * unit.ShakePower + 1));
  const auto step = static_cast<int32_t>(int64_t{unit.ShakePower} * unit.ShakeSpeed / 4 + 1);
  // At power 3 and speed 4 the offset moves by at most 4 a frame toward the goal.
  shakeOffset = std::clamp(goal, std::min(shakeOffset - step, shakeOffset + step), std::max(shakeOffset - step, shakeOffset + step));
  --unit.ShakeFrames;
}
