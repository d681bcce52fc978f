#include "world/LGD_SaveData.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "data/DataFile.h"
#include "data/LD_MapTree.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "world/LS_Field.h"

namespace {
constexpr const char* kSaveFileHeader = "KesSaveData";
constexpr uint32_t kHeaderSection = 100;
}  // namespace

void TKesgSaveData::Reset() {
  header_->Reset();
  system_->Reset();
  screen_->Reset();
  pictures_->Reset();
  party_->Reset();
  for (auto& vehicle : vehicles_) vehicle->Reset();
  player_->Reset();
  partyInfo_->Reset();
  teleport_->Reset();
  map_->Reset();
  panorama_->Reset();
  interpreter_->Reset();
  commonEvents_->Reset();
}

void TKesgSaveData::StartNewGame() {
  Reset();
  const TKesMapTree* tree = Kes().mapTree;
  const int32_t mapId = tree ? tree->Start.MapId(TKesMapStartPosition::Party) : 0;
  if (mapId == 0) throw std::runtime_error("You must set a starting party position.");
  const int32_t x = tree->Start.X(TKesMapStartPosition::Party), y = tree->Start.Y(TKesMapStartPosition::Party);
  // Through the field's teleport, so the map's events and common events get their first update
  // as after any move; without a field (a tool, a test) the hero is simply put there.
  auto* field = dynamic_cast<TKesFieldScene*>(Kes().scenes[sceneField]);
  if (field && Kes().draw) {
    field->RequestTeleport(mapId, x, y, 0);
    field->ExecuteTeleport();
  } else {
    party_->SetPosition(mapId, x, y);
  }
  // The game starts on a black screen: the hero stands still in its reset direction.
  party_->StandStill();
  party_->RefreshSprite();
}

std::string TKesgSaveData::SlotPath(int slot) {
  char name[16];
  std::snprintf(name, sizeof name, "Save%.2d.lsd", slot);
  return kes::SaveFolder() + name;
}

bool TKesgSaveData::ReadHeader(int slot) {
  header_->Reset();
  const std::string path = SlotPath(slot);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  try {
    const std::vector<uint8_t> bytes = ReadDataFile(path);
    TChunkReader r(bytes);
    CheckHeader(r, kSaveFileHeader);
    // Sections come in ascending order with the header first; any other section met on the way
    // is stepped over, so reading a header never changes the game.
    while (!r.AtEnd()) {
      const uint32_t section = r.ReadVarUint();
      TChunkReader body = r.Take(r.ReadVarUint());
      if (section == kHeaderSection) {
        header_->Read(body);
        return true;
      }
    }
    return true;
  } catch (const std::exception&) {
    header_->Reset();
    return false;
  }
}
