#pragma once
// TKesgTeleport: the places the teleport skills can take the party, one per map, and the escape
// destination (entry 0, always there). Events register and remove them; the skills read them.

#include <cstdint>

#include "data/Catalog.h"

class TKesgTeleportItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()

  int32_t MapId = 0;
  int32_t X = 0;
  int32_t Y = 0;
  // Arriving turns switch SwitchId on.
  bool SwitchOn = false;
  int32_t SwitchId = 0;
};

class TKesgTeleport : public TCatalog {
 public:
  TKesgTeleport() { Reset(); }
  std::unique_ptr<TCatalogItem> NewItem(int32_t id) const override { return std::make_unique<TKesgTeleportItem>(id); }

  // Only the escape destination, cleared.
  void Reset();
  // A loaded list may lack the escape destination; it is put back.
  void Read(TChunkReader& r) override;

  TKesgTeleportItem& EscapeDestination() { return ItemFor(0); }
  // Both are internal consistency checks: an index or a map that is not there fails.
  TKesgTeleportItem& ItemAt(size_t index) const;
  TKesgTeleportItem& ItemFor(int32_t mapId) const;
  // Creates or replaces the destination of the map.
  void AddDestination(int32_t mapId, int32_t x, int32_t y, bool switchOn, int32_t switchId);
  // Map 0 is the escape destination: it is cleared, not removed.
  void RemoveDestination(int32_t mapId);
};

// Whether a teleport skill could take the party anywhere now: teleporting is allowed, there is a
// destination besides the escape one and the party is not aboard the airship. The escape skill
// likewise needs escaping allowed and an escape destination set.
bool TeleportSkillPossible();
bool EscapeSkillPossible();
