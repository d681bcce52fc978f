#pragma once
// TKesgSaveData: owns every game-state object for the whole run, resets them for a new game,
// starts a new game at the party's start position and reads the headers of the save slots.

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "party/LGD_Timer.h"
#include "world/LGD_CommonEvent.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Party.h"
#include "world/LGD_Picture.h"
#include "world/LGD_SaveHeader.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"

// The panorama's section of a save: nothing of its own (the map's record holds the settings);
// reading it reloads the picture.
class TKesgPanoramaSection : public TCatalogBaseItem {
 public:
  void Describe(int, TCatalogVarData&, bool) override {}
  KES_CHUNK_IDS()
};

class TKesgSaveData {
 public:
  static constexpr int kFirstSlot = 1;
  static constexpr int kLastSlot = 15;

  // The objects are made in save-file order: header, system, screen effects, pictures, hero,
  // vehicles, the heroes, the party information and its timers, teleport destinations, map, panorama, main
  // interpreter, common events.
  TKesgSaveData()
      : header_(std::make_unique<TKesgSaveHeader>()),
        system_(std::make_unique<TKesgSystem>()),
        screen_(std::make_unique<TKesgScreen>()),
        pictures_(std::make_unique<TKesgPicture>()),
        party_(std::make_unique<TKesgParty>()),
        vehicles_{std::make_unique<TKesgShip>(TKesgShip::Boat), std::make_unique<TKesgShip>(TKesgShip::Ship),
                  std::make_unique<TKesgShip>(TKesgShip::Airship)},
        player_(std::make_unique<TKesgPlayer>()),
        partyInfo_(std::make_unique<TKesgPartyInfo>()),
        teleport_(std::make_unique<TKesgTeleport>()),
        map_(std::make_unique<TKesgMap>()),
        panorama_(std::make_unique<TKesgPanorama>()),
        interpreter_(std::make_unique<TKesgScripter>()),
        commonEvents_(std::make_unique<TKesgCommonEvent>()),
        monsters_(std::make_unique<TKesgMonster>()) {}

  // The state of a new game, in the same order.
  void Reset();
  // Reset, then the hero on the map tree's party start; raises "You must set a starting party
  // position." when the tree has none.
  void StartNewGame();

  // The slot's file in the save folder ("Save01.lsd" for slot 1).
  static std::string SlotPath(int slot);
  // Resets the header and reads just that section of the slot's file; false when there is no file
  // or it cannot be read. Nothing else of the game state is touched.
  bool ReadHeader(int slot);

  // The whole game as the bytes of a save file, the header filled for `saveTime` (days since
  // 30 December 1899) and the hero holding the current map's and the database's save counters.
  std::vector<uint8_t> Serialize(double saveTime);
  // Writes the slot's file through a temporary file renamed into place, so the old save survives
  // any failure. Empty on success, else the message to show, naming the save folder.
  std::string Save(int slot);
  // When a save is made, in days since 30 December 1899: the local time unless replaced.
  std::function<double()> SaveClock = TKesgSaveHeader::Now;
  // 1 January 2000, noon.
  static constexpr double kHeadlessSaveTime = 36526.5;
  // False when the slot has no file. A file that cannot be read raises its error and leaves the
  // game exactly as it was.
  bool Load(int slot);
  // Loads a save file's bytes the same way: all of it, or raises and changes nothing.
  void LoadBytes(std::span<const uint8_t> bytes);

  // The sections of the file with their objects, in file order, for tools that show a save.
  struct Section {
    int id;
    const char* name;
    TCatalog* list;
    TCatalogBaseItem* object;
  };
  std::vector<Section> Sections();

  TKesgSaveHeader& Header() { return *header_; }
  TKesgSystem& System() { return *system_; }
  TKesgScreen& Screen() { return *screen_; }
  TKesgPicture& Pictures() { return *pictures_; }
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
  TKesgTimers& Timers() { return partyInfo_->Timers; }
  TKesgPartyInfo& PartyInfo() { return *partyInfo_; }
  TKesgPlayer& Player() { return *player_; }
  // The enemies of the battle being fought; never saved.
  TKesgMonster& Monsters() { return *monsters_; }

 private:
  // Resets the game and reads the file's sections in order; raises on the first fault.
  void ReadAll(std::span<const uint8_t> bytes);
  void ReadSection(uint32_t id, TChunkReader& body);
  // The file's header string and section framing, checked before anything is touched.
  static void CheckFraming(std::span<const uint8_t> bytes);

  std::unique_ptr<TKesgSaveHeader> header_;
  std::unique_ptr<TKesgSystem> system_;
  std::unique_ptr<TKesgScreen> screen_;
  std::unique_ptr<TKesgPicture> pictures_;
  std::unique_ptr<TKesgParty> party_;
  std::array<std::unique_ptr<TKesgShip>, 3> vehicles_;
  std::unique_ptr<TKesgPlayer> player_;
  std::unique_ptr<TKesgPartyInfo> partyInfo_;
  std::unique_ptr<TKesgTeleport> teleport_;
  std::unique_ptr<TKesgMap> map_;
  std::unique_ptr<TKesgPanorama> panorama_;
  TKesgPanoramaSection panoramaSection_;
  std::unique_ptr<TKesgScripter> interpreter_;
  std::unique_ptr<TKesgCommonEvent> commonEvents_;
  std::unique_ptr<TKesgMonster> monsters_;
};
