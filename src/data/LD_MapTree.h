#pragma once
// The map tree file: every map and area with the settings children inherit, the display order,
// and the start positions of the party and the vehicles.

#include <array>
#include <filesystem>

#include "data/LD_Music.h"

class TKesEncountItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool) override {
    // Written against its reset value 1, so a troop id of 0 survives a round trip.
    if (id == 1) d.Integer("troop", TroopId, 1);
  }
  KES_CHUNK_IDS()
  int32_t TroopId = 1;
};

class TKesEncount : public TKesList<TKesEncountItem> {
 public:
  TKesEncount() : TKesList(kes_message::kMonGroup) {}
};

class TKesMapTreeItem : public TCatalogItem {
 public:
  enum : uint8_t { RootEntry, MapEntry, AreaEntry };
  // Music, backdrop and permission settings.
  enum : uint8_t { SameAsParent = 0 };
  enum : uint8_t { KeepMusic = 1, PlayMusic = 2 };
  enum : uint8_t { BackdropByTerrain = 1, BackdropNamed = 2 };
  enum : uint8_t { Allowed = 1, Forbidden = 2 };

  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  // Left and top inclusive, right and bottom exclusive.
  bool AreaContains(int x, int y) const { return x >= Area[0] && y >= Area[1] && x < Area[2] && y < Area[3]; }

  int32_t ParentId = 0;
  int32_t Depth = 0;
  uint8_t Type = 0;
  int32_t ViewX = 0, ViewY = 0;
  bool Expanded = false;
  uint8_t MusicSetting = 0;
  TKesMusic Music;
  uint8_t BackdropSetting = 0;
  std::string BackdropName;
  uint8_t Teleport = 0, Escape = 0, Save = 0;
  TKesEncount Encounters;
  int32_t EncounterRate = 25;
  std::array<int32_t, 4> Area{};  // left, top, right, bottom in tiles of the parent map
};

class TKesMapStartPosition : public TCatalogBaseItem {
 public:
  enum Kind { Party, Vehicle1, Vehicle2, Vehicle3 };
  TKesMapStartPosition() { Reset(); }
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  // Kinds 0..3; 0 for any other kind.
  int32_t MapId(int kind) const { return kind >= 0 && kind < 4 ? Positions[kind][0] : 0; }
  int32_t X(int kind) const { return kind >= 0 && kind < 4 ? Positions[kind][1] : 0; }
  int32_t Y(int kind) const { return kind >= 0 && kind < 4 ? Positions[kind][2] : 0; }
  void Set(int kind, int32_t mapId, int32_t x, int32_t y) {
    if (kind >= 0 && kind < 4) Positions[kind] = {mapId, x, y};
  }

  std::array<std::array<int32_t, 3>, 4> Positions{};
};

class TKesMapTree : public TKesList<TKesMapTreeItem> {
 public:
  static constexpr const char* kHeader = "DIZERIVAGP";
  static constexpr const char* kFileName = "Velmar.lmt";
  TKesMapTree() : TKesList(kes_message::kMap) {}

  void LoadFromFile(const std::filesystem::path& path);
  void LoadFromBuffer(std::span<const uint8_t> bytes);
  std::vector<uint8_t> WriteToBuffer();
  void SaveToFile(const std::filesystem::path& path);

  // The entries in display order; a missing one raises the map message.
  size_t OrderCount() const { return Order.size(); }
  TKesMapTreeItem& OrderEntry(size_t i) const { return ById(i < Order.size() ? Order[i] : -1); }

  std::vector<int32_t> Order;
  int32_t SelectedId = 0;
  TKesMapStartPosition Start;
};
