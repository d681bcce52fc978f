#pragma once
// The wave player: the looping music slot and the sound-effect slots, all updated every 50 ms on
// the main thread.

#include <memory>
#include <vector>

#include "audio/WaveBuffer.h"

namespace audio {

class AudioEngine;

class TWavePlayer {
 public:
  explicit TWavePlayer(AudioEngine& engine);
  ~TWavePlayer();
  TWavePlayer(const TWavePlayer&) = delete;
  TWavePlayer& operator=(const TWavePlayer&) = delete;

  void SetSlotCount(int count);
  int SlotCount() const { return static_cast<int>(slots_.size()); }
  TWaveBuffer& Slot(int index) { return *slots_.at(static_cast<size_t>(index)); }
  TWaveBuffer& MusicSlot() { return *music_; }
  void Update();

 private:
  AudioEngine& engine_;
  std::unique_ptr<TWaveBuffer> music_;
  std::vector<std::unique_ptr<TWaveBuffer>> slots_;
  int timer_ = 0;
};

}  // namespace audio
