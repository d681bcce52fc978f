/*
 * Owns the music slot and the sound slots, and runs a 50 ms engine timer that advances their fades
 * and then has the mixer collect its garbage.
 */
#include "audio/WavePlayer.h"

#include <algorithm>

#include "audio/AudioEngine.h"

namespace audio {

TWavePlayer::TWavePlayer(AudioEngine& engine)
    : engine_(engine), music_(std::make_unique<TWaveBuffer>(engine)) {
  timer_ = engine_.StartTimer(50, false, [this] { Update(); });
}

TWavePlayer::~TWavePlayer() {
  // The timer goes first because its callback uses the slots released below.
  engine_.StopTimer(timer_);
  slots_.clear();
  music_.reset();
  engine_.Mixer().CollectGarbage();
}

void TWavePlayer::SetSlotCount(int count) {
  count = std::max(count, 0);
  while (static_cast<int>(slots_.size()) > count) slots_.pop_back();
  while (static_cast<int>(slots_.size()) < count) slots_.push_back(std::make_unique<TWaveBuffer>(engine_));
}

void TWavePlayer::Update() {
  music_->UpdateWave();
  for (auto& slot : slots_) slot->UpdateWave();
  engine_.Mixer().CollectGarbage();
}

}  // namespace audio
