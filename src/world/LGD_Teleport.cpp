/*
 * Keeps the teleport destinations as catalog items whose id is the map id, so each map has at most
 * one. Entry 0 is the escape destination; Reset and Read make sure it exists, and the two skill
 * checks at the end rely on that.
 */
#include "world/LGD_Teleport.h"

#include "base/Assertion.h"
#include "game/KesRuntime.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"

namespace {
constexpr const char* kUnit = "LGD_Teleport";

// With no hero, or one that is not a TKesgParty, the answer is false.
bool AboardAirship() {
  const auto* party = dynamic_cast<const TKesgParty*>(Kes().hero);
  return party && party->VehicleKind == TKesgShip::Airship;
}
}  // namespace

void TKesgTeleportItem::Describe(int id, TCatalogVarData& d, bool /*reading*/) {
  switch (id) {
    case 1: d.Integer("mapId", MapId, 0); break;
    case 2: d.Integer("x", X, 0); break;
    case 3: d.Integer("y", Y, 0); break;
    case 4: d.Boolean("switchOn", SwitchOn, false); break;
    case 5: d.Integer("switchId", SwitchId, 0); break;
  }
}

void TKesgTeleport::Reset() {
  Clear();
  GetOrCreateItem(0).Reset();
}

void TKesgTeleport::Read(TChunkReader& r) {
  TCatalog::Read(r);
  if (!FindItem(0)) GetOrCreateItem(0).Reset();
}

TKesgTeleportItem& TKesgTeleport::ItemAt(size_t index) const {
  TCatalogItem* item = TCatalog::ItemAt(index);
  base::Assert(item != nullptr, kUnit);
  return static_cast<TKesgTeleportItem&>(*item);
}

TKesgTeleportItem& TKesgTeleport::ItemFor(int32_t mapId) const {
  TCatalogItem* item = FindItem(mapId);
  base::Assert(item != nullptr, kUnit);
  return static_cast<TKesgTeleportItem&>(*item);
}

void TKesgTeleport::AddDestination(int32_t mapId, int32_t x, int32_t y, bool switchOn, int32_t switchId) {
  auto& item = static_cast<TKesgTeleportItem&>(GetOrCreateItem(mapId));
  item.Reset();
  item.MapId = mapId;
  item.X = x;
  item.Y = y;
  item.SwitchOn = switchOn;
  item.SwitchId = switchId;
}

void TKesgTeleport::RemoveDestination(int32_t mapId) {
  // Called only for its assertion that the map is registered.
  ItemFor(mapId);
  // The escape destination is never removed, only cleared.
  if (mapId == 0) return EscapeDestination().Reset();
  // Not the catalog's Delete: that renumbers the items after it, and these ids are map ids.
  std::erase_if(items_, [mapId](const auto& item) { return item->Id == mapId; });
}

bool TeleportSkillPossible() {
  // Entry 0 is counted too, so a count of 1 means the escape destination alone.
  return Kes().system && Kes().teleport && Kes().system->TeleportAllowed && Kes().teleport->Count() > 1 &&
         !AboardAirship();
}

bool EscapeSkillPossible() {
  // A cleared escape destination has map 0, so only a map above 0 counts as set.
  return Kes().system && Kes().teleport && Kes().system->EscapeAllowed &&
         Kes().teleport->EscapeDestination().MapId > 0 && !AboardAirship();
}
