#include "world/LGD_SaveData.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "base/AtomicFile.h"
#include "data/DataFile.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "world/LS_Field.h"

namespace {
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
  monsters_->ClearTroop();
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

std::vector<TKesgSaveData::Section> TKesgSaveData::Sections() {
  return {
      {100, "header", nullptr, header_.get()},
      {101, "system", nullptr, system_.get()},
      {102, "screen", nullptr, screen_.get()},
      {103, "pictures", pictures_.get(), nullptr},
      {104, "hero", nullptr, party_.get()},
      {105, "boat", nullptr, vehicles_[0].get()},
      {106, "ship", nullptr, vehicles_[1].get()},
      {107, "airship", nullptr, vehicles_[2].get()},
      {108, "actors", player_.get(), nullptr},
      {109, "partyInfo", nullptr, partyInfo_.get()},
      {110, "teleports", teleport_.get(), nullptr},
      {111, "map", nullptr, map_.get()},
      {112, "panorama", nullptr, &panoramaSection_},
      {113, "interpreter", nullptr, interpreter_.get()},
      {114, "commonEvents", commonEvents_.get(), nullptr},
  };
}

std::vector<uint8_t> TKesgSaveData::Serialize(double saveTime) {
  header_->Fill(saveTime);
  party_->MapSaveCount = Kes().map ? Kes().map->SaveCounter : 0;
  party_->DatabaseSaveCount = Kes().database ? Kes().database->System.SaveCounter : 0;
  std::vector<uint8_t> out;
  TChunkWriter w(out, Kes().database);
  w.WriteString(kSaveFileHeader);
  std::vector<uint8_t> scratch;
  for (const Section& section : Sections()) {
    scratch.clear();
    TChunkWriter body(scratch, Kes().database);
    if (section.list)
      section.list->Write(body);
    else
      section.object->Write(body);
    w.WriteVarUint(static_cast<uint32_t>(section.id));
    w.WriteVarUint(static_cast<uint32_t>(scratch.size()));
    w.WriteBlock(scratch);
  }
  return out;
}

std::string TKesgSaveData::Save(int slot) {
  const std::vector<uint8_t> bytes = Serialize(SaveClock());
  const base::AtomicWriteResult result = base::WriteFileAtomically(SlotPath(slot), bytes);
  if (result) return {};
  std::string folder = kes::SaveFolder();
  if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return "The game could not be saved in the folder \"" + folder + "\": " + result.Reason() + ".";
}

bool TKesgSaveData::Load(int slot) {
  const std::string path = SlotPath(slot);
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const std::vector<uint8_t> bytes = ReadDataFile(path);
  LoadBytes(bytes);
  return true;
}

void TKesgSaveData::CheckFraming(std::span<const uint8_t> bytes) {
  TChunkReader r(bytes);
  CheckHeader(r, kSaveFileHeader);
  while (!r.AtEnd()) {
    r.ReadVarUint();
    r.Take(r.ReadVarUint());
  }
}

void TKesgSaveData::LoadBytes(std::span<const uint8_t> bytes) {
  // A file that is not a save at all, or is cut short, is turned away before anything changes.
  CheckFraming(bytes);
  // A fault deeper inside (a damaged record, a picture or map the game no longer has) shows only
  // while reading, after the game has been reset: the game as it stood is then read back from
  // its own image, so a bad file never leaves a half-loaded game behind.
  const std::vector<uint8_t> before = Serialize(header_->SaveTime);
  try {
    ReadAll(bytes);
  } catch (...) {
    const std::exception_ptr fault = std::current_exception();
    try {
      ReadAll(before);
    } catch (...) {
      // Something the game was showing has gone from the disk since; the file's fault is still
      // the one to report.
    }
    std::rethrow_exception(fault);
  }
}

void TKesgSaveData::ReadAll(std::span<const uint8_t> bytes) {
  Reset();
  // No map file but the one the hero's section sets up: whether the saved events and interpreter
  // fit is then decided by this file alone (a damaged file may have no hero on a map, its sections
  // out of order or twice), never by the map the game was on before.
  if (Kes().map) Kes().map->Reset();
  TChunkReader r(bytes);
  CheckHeader(r, kSaveFileHeader);
  bool panoramaRead = false;
  while (!r.AtEnd()) {
    const uint32_t id = r.ReadVarUint();
    TChunkReader body = r.Take(r.ReadVarUint());
    ReadSection(id, body);
    panoramaRead = panoramaRead || id == 112;
  }
  // A file without the panorama's section still shows the picture its map asks for.
  if (!panoramaRead && party_->MapId != 0) panorama_->Load();
  // A save made with fewer common events or heroes than the database now has gets fresh ones.
  commonEvents_->EnsureItems();
  player_->AddMissingActors();
  screen_->RebindAnimation();
  partyInfo_->LoadAllFaces();
  party_->RefreshSprite();
  system_->AfterLoad();
}

void TKesgSaveData::ReadSection(uint32_t id, TChunkReader& body) {
  const auto mapUnchanged = [&] { return party_->MapSaveCount == (Kes().map ? Kes().map->SaveCounter : 0); };
  switch (id) {
    case 100: header_->Read(body); break;
    case 101: system_->Read(body); break;
    case 102: screen_->Read(body); break;
    case 103:
      pictures_->Read(body);
      screen_->ApplyWeatherPalette();
      break;
    case 104:
      party_->Read(body);
      // The hero's map is built afresh; the map's own record, later in the file, goes over it.
      // A hero on no map has no map file and no map either, even after an earlier hero section
      // set one up.
      if (party_->MapId != 0) {
        map_->Setup(true, party_->MapId, party_->X, party_->Y);
      } else {
        if (Kes().map) Kes().map->Reset();
        map_->Reset();
      }
      break;
    case 105:
    case 106:
    case 107: vehicles_[id - 105]->Read(body); break;
    case 108: player_->Read(body); break;
    case 109: partyInfo_->Read(body); break;
    case 110: teleport_->Read(body); break;
    case 111:
      // Events saved with another version of the map file would not fit it: the set-up ones stay.
      map_->ReadSaved(body, !mapUnchanged());
      break;
    case 112:
      panoramaSection_.Read(body);
      if (party_->MapId != 0) panorama_->Load();
      break;
    case 113:
      interpreter_->Reset();
      if (mapUnchanged()) interpreter_->Read(body);
      break;
    case 114:
      if (party_->DatabaseSaveCount == (Kes().database ? Kes().database->System.SaveCounter : 0))
        commonEvents_->Read(body);
      break;
    default: break;  // a section this runtime does not know
  }
}
