#pragma once
// TKesgSaveData: owns every game-state object for the whole run and resets them for a new game.

#include <memory>

#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_System.h"

class TKesgSaveData {
 public:
  TKesgSaveData()
      : system_(std::make_unique<TKesgSystem>()),
        map_(std::make_unique<TKesgMap>()),
        panorama_(std::make_unique<TKesgPanorama>()) {}

  void Reset() {
    system_->Reset();
    map_->Reset();
    panorama_->Reset();
  }

  TKesgSystem& System() { return *system_; }
  TKesgMap& Map() { return *map_; }
  // The field's panorama.
  TKesgPanorama& Panorama() { return *panorama_; }

 private:
  std::unique_ptr<TKesgSystem> system_;
  std::unique_ptr<TKesgMap> map_;
  std::unique_ptr<TKesgPanorama> panorama_;
};
