#pragma once
// TKesgSaveData: owns every game-state object for the whole run and resets them for a new game.

#include <memory>

#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"

class TKesgSaveData {
 public:
  TKesgSaveData()
      : system_(std::make_unique<TKesgSystem>()),
        map_(std::make_unique<TKesgMap>()),
        panorama_(std::make_unique<TKesgPanorama>()),
        teleport_(std::make_unique<TKesgTeleport>()) {}

  void Reset() {
    system_->Reset();
    map_->Reset();
    panorama_->Reset();
    teleport_->Reset();
  }

  TKesgSystem& System() { return *system_; }
  TKesgMap& Map() { return *map_; }
  // The field's panorama.
  TKesgPanorama& Panorama() { return *panorama_; }
  TKesgTeleport& Teleport() { return *teleport_; }

 private:
  std::unique_ptr<TKesgSystem> system_;
  std::unique_ptr<TKesgMap> map_;
  std::unique_ptr<TKesgPanorama> panorama_;
  std::unique_ptr<TKesgTeleport> teleport_;
};
