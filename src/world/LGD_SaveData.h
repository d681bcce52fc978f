#pragma once
// TKesgSaveData: owns every game-state object for the whole run and resets them for a new game.

#include <memory>

#include "world/LGD_System.h"

class TKesgSaveData {
 public:
  TKesgSaveData() : system_(std::make_unique<TKesgSystem>()) {}

  void Reset() { system_->Reset(); }

  TKesgSystem& System() { return *system_; }

 private:
  std::unique_ptr<TKesgSystem> system_;
};
