#pragma once
// TKesgSaveData: owns every game-state object for the whole run and resets them for a new game.

#include <array>
#include <memory>

#include "world/LGD_CommonEvent.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Party.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"
#include "world/LGD_Timer.h"

class TKesgSaveData {
 public:
  TKesgSaveData()
      : system_(std::make_unique<TKesgSystem>()),
        map_(std::make_unique<TKesgMap>()),
        panorama_(std::make_unique<TKesgPanorama>()),
        teleport_(std::make_unique<TKesgTeleport>()),
        party_(std::make_unique<TKesgParty>()),
        vehicles_{std::make_unique<TKesgShip>(TKesgShip::Boat), std::make_unique<TKesgShip>(TKesgShip::Ship),
                  std::make_unique<TKesgShip>(TKesgShip::Airship)},
        commonEvents_(std::make_unique<TKesgCommonEvent>()),
        interpreter_(std::make_unique<TKesgScripter>()),
        timers_(std::make_unique<TKesgTimers>()) {}

  void Reset() {
    system_->Reset();
    map_->Reset();
    panorama_->Reset();
    teleport_->Reset();
    party_->Reset();
    for (auto& vehicle : vehicles_) vehicle->Reset();
    commonEvents_->Reset();
    interpreter_->Reset();
    timers_->Reset();
  }

  TKesgSystem& System() { return *system_; }
  TKesgMap& Map() { return *map_; }
  // The field's panorama.
  TKesgPanorama& Panorama() { return *panorama_; }
  TKesgTeleport& Teleport() { return *teleport_; }
  TKesgParty& Party() { return *party_; }
  // 1 boat, 2 ship, 3 airship.
  TKesgShip& Vehicle(int kind) { return *vehicles_.at(kind - 1); }
  TKesgCommonEvent& CommonEvents() { return *commonEvents_; }
  // The map's main interpreter.
  TKesgScripter& Interpreter() { return *interpreter_; }
  TKesgTimers& Timers() { return *timers_; }

 private:
  std::unique_ptr<TKesgSystem> system_;
  std::unique_ptr<TKesgMap> map_;
  std::unique_ptr<TKesgPanorama> panorama_;
  std::unique_ptr<TKesgTeleport> teleport_;
  std::unique_ptr<TKesgParty> party_;
  std::array<std::unique_ptr<TKesgShip>, 3> vehicles_;
  std::unique_ptr<TKesgCommonEvent> commonEvents_;
  std::unique_ptr<TKesgScripter> interpreter_;
  std::unique_ptr<TKesgTimers> timers_;
};
