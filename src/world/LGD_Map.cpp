/*
 * Keeps the current map's changeable state on top of the loaded map file: view origin, tile
 * substitutions, tileset and panorama overrides, and the running events. Setting up loads the file
 * first, since origin, tileset and events are worked out from it; reading a save then lays the
 * stored values over that result. Scrolling moves the origin and passes the request on to
 * panorama, screen and pictures. Tile queries go through wrapping and substitution before flags or
 * terrain are looked up, and characters share one index running over events, hero and vehicles.
 */
#include "world/LGD_Map.h"

#include "base/Assertion.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"
#include "world/MapGenerator.h"

namespace {
// Lower tiles whose edge flag counts: autotile shapes with an open side, indexed by value mod 50.
constexpr std::array<bool, 50> kEdgeShapes = [] {
  // For example, tile 5071 has shape 5071 mod 50 = 21, which is listed, while 5074 has shape 24,
  // which is not.
  std::array<bool, 50> table{};
  for (int shape : {20, 21, 22, 23, 33, 34, 35, 36, 37, 42, 43, 45, 46}) table[shape] = true;
  return table;
}();

constexpr int32_t kLowerBase = 5000;
constexpr int32_t kUpperBase = 10000;
// Where the hero stands in the view: column 9, row 7.
constexpr int32_t kHeroViewX = 2304;
constexpr int32_t kHeroViewY = 1792;

const TKesChipSet& Tilesets() {
  static const TKesChipSet none;
  return Kes().database ? Kes().database->Tilesets : none;
}

// The C++ remainder takes the sign of the value, so the size is added and the remainder taken
// again: -1 with size 20 gives -1, then 19.
int32_t FloorMod(int64_t value, int64_t size) { return static_cast<int32_t>((value % size + size) % size); }

// A looping axis: (v + size) mod size, as the origin has always been stored. Only an origin more
// than one map size below 0 stays negative, and everything that reads the origin copes with that.
int32_t LoopOrigin(int32_t v, int64_t size) {
  // With size 5120, -256 becomes 4864, but -6000 becomes -880. A map without size gives 0 rather
  // than a division by zero.
  return size > 0 ? static_cast<int32_t>((int64_t{v} + size) % size) : 0;
}

// Not looping: the upper bound first, then 0, both tested against v, so 0 wins for every v < 0.
// On a map smaller than the view the upper bound is negative and every v >= 0 gives it.
int32_t ClampOrigin(int32_t v, int64_t size, int32_t view) {
  // For a size of 7680 and a view of 5120 the upper bound is 2560: 3000 becomes 2560, and -1
  // becomes 0.
  const int64_t upper = size - view;
  int32_t result = v;
  if (v > upper) result = static_cast<int32_t>(upper);
  if (v < 0) result = 0;
  return result;
}
}  // namespace

void TKesgMap::Reset() {
  ResetSavedFields();
  Events.Clear();
  ChipSet = nullptr;
}

void TKesgMap::ResetSavedFields() {
  DisplayX = DisplayY = 0;
  // -1 marks "no override", so that 0 can be a real setting; for the tileset id 0 is the mark.
  EncounterSteps = -1;
  ChipSetId = 0;
  // Each entry starts as its own index, so every tile stands for itself until it is substituted.
  for (int i = 0; i < kSubstitutions; ++i) LowerSubstitution[i] = UpperSubstitution[i] = static_cast<uint8_t>(i);
  PanoramaName.clear();
  PanoramaHScroll = PanoramaVScroll = PanoramaHAuto = PanoramaVAuto = false;
  PanoramaHSpeed = PanoramaVSpeed = 0;
}

// The defaults given here have to agree with ResetSavedFields: a field equal to its default may be
// missing from a save and is then read back as the reset value.
void TKesgMap::Describe(int id, TCatalogVarData& d, bool) {
  switch (id) {
    case 1: d.Integer("displayX", DisplayX, 0); break;
    case 2: d.Integer("displayY", DisplayY, 0); break;
    case 3: d.Integer("encounterSteps", EncounterSteps, -1); break;
    case 5: d.Integer("chipSetId", ChipSetId, 0); break;
    case 11: d.List("events", Events); break;
    case 21: d.Bytes("lowerSubstitution", LowerSubstitution.data(), kSubstitutions); break;
    case 22: d.Bytes("upperSubstitution", UpperSubstitution.data(), kSubstitutions); break;
    case 32: d.String("panoramaName", PanoramaName, true); break;
    case 33: d.Boolean("panoramaHScroll", PanoramaHScroll, false); break;
    case 34: d.Boolean("panoramaVScroll", PanoramaVScroll, false); break;
    case 35: d.Boolean("panoramaHAuto", PanoramaHAuto, false); break;
    case 36: d.Integer("panoramaHSpeed", PanoramaHSpeed, 0); break;
    case 37: d.Boolean("panoramaVAuto", PanoramaVAuto, false); break;
    case 38: d.Integer("panoramaVSpeed", PanoramaVSpeed, 0); break;
    default: break;
  }
}

// Reads id, length and payload until an id of 0. The map file must already be loaded, since
// rebinding the events and the fallback for tileset and panorama read it. With keepSetUpEvents the
// saved events are passed over and those built by Setup stay.
void TKesgMap::ReadSaved(TChunkReader& r, bool keepSetUpEvents) {
  // A field the file leaves out (the writer leaves out reset values) is at its reset value, not
  // at what setting the map up computed: a screen scrolled to the corner stays there.
  ResetSavedFields();
  for (;;) {
    const uint32_t id = r.ReadVarUint();
    if (id == 0) break;
    const uint32_t length = r.ReadVarUint();
    TChunkReader payload = r.Take(length);
    if (id == 11) {
      if (!keepSetUpEvents) {
        Events.Read(payload);
        // Events read from a save have no link to the file's pages until they are rebound.
        Events.Rebind(File().Events);
      }
      continue;
    }
    TCatalogVarData d;
    d.payloadLength = length;
    // Ids that are too large or not listed leave the descriptor empty, so no member is tied to
    // their payload.
    if (id <= 999) Describe(static_cast<int>(id), d, true);
    ReadVarField(d, payload);
  }
  // Waits for the end of the loop because the tileset id may come from the save or, if left out,
  // from the map file.
  ChipSet = &Tilesets().ById(GetChipSetId());
  if (OnChipSetChanged) OnChipSetChanged(*ChipSet);
  if (Kes().panorama) ConfigurePanorama(EffectivePanoramaName());
}

const TKesMap& TKesgMap::File() const {
  static const TKesMap none;
  return Kes().map ? *Kes().map : none;
}

// The order matters: the file must be loaded before the origin is set, as its size and looping
// bound the view, and the origin must be final before the panorama takes its offsets. Without
// reset, tileset and panorama overrides carry over, but the origin and the events are still made
// anew.
void TKesgMap::Setup(bool reset, int32_t mapId, int32_t heroX, int32_t heroY) {
  if (reset) Reset();
  if (mapId == 0) throw EKesMissingData(kes_message::kMap);
  base::Assert(Kes().map != nullptr, "LGD_Map");
  TKesMap& file = *Kes().map;
  // A file that is not there keeps its name in the game folder, so the error names it.
  const std::string name = MapFileName(mapId);
  const std::string path = kes::FindGameFile(name);
  file.LoadFromFile(path.empty() ? kes::Startup().programFolder + name : path);
  // The encounter rate lookup and each event's MapId use this id, so it has to be in place before
  // the events are set up.
  file.Id = mapId;
  file.CheckTileset(Tilesets());
  if (OnMapLoaded) OnMapLoaded(file);
  if (file.Generate) {
    mapgen::GenerateUpperLayer(file, Kes().mapTree, Kes().random);
    mapgen::GenerateLowerLayer(file, Kes().mapTree, heroX, heroY, Kes().random);
  }

  // Puts the hero at the usual view cell, then lets the setter wrap or clamp: x 30 gives 7680 -
  // 2304 = 5376, column 21. The 64-bit product avoids overflow before the subtraction.
  SetDisplayX(static_cast<int32_t>(int64_t{heroX} * 256 - kHeroViewX));
  SetDisplayY(static_cast<int32_t>(int64_t{heroY} * 256 - kHeroViewY));
  if (TKesgPanorama* panorama = Kes().panorama) {
    ConfigurePanorama(EffectivePanoramaName());
    panorama->Load();
    panorama->SetOffsetX(DisplayX);
    panorama->SetOffsetY(DisplayY);
    panorama->Recenter();
  }
  ChipSet = &Tilesets().ById(GetChipSetId());

  // The events point into the file's own event data, so loading a file has to be followed by this
  // rebuild. File order is kept, which the tile and event lookups by cell depend on.
  Events.Clear();
  for (size_t i = 0; i < file.Events.Count(); ++i) {
    const TKesEventItem& event = file.Events[i];
    Events.Append(event.Id).SetUp(event);
  }
}

// ---- The view ----------------------------------------------------------------------------------

void TKesgMap::SetDisplayX(int32_t v) {
  const int64_t size = int64_t{Width()} * 256;
  DisplayX = HorizontalLoop() ? LoopOrigin(v, size) : ClampOrigin(v, size, kViewWidth);
}

void TKesgMap::SetDisplayY(int32_t v) {
  const int64_t size = int64_t{Height()} * 256;
  DisplayY = VerticalLoop() ? LoopOrigin(v, size) : ClampOrigin(v, size, kViewHeight);
}

bool TKesgMap::ScrollDown(int32_t d) {
  const int32_t before = DisplayY;
  SetDisplayY(DisplayY + d);
  // An origin that did not change means the edge was reached; the panorama, screen and pictures
  // must then stay still too.
  if (DisplayY == before) return false;
  FollowScroll(false, d);
  return true;
}

bool TKesgMap::ScrollUp(int32_t d) {
  const int32_t before = DisplayY;
  SetDisplayY(DisplayY - d);
  if (DisplayY == before) return false;
  FollowScroll(false, -d);
  return true;
}

bool TKesgMap::ScrollRight(int32_t d) {
  const int32_t before = DisplayX;
  SetDisplayX(DisplayX + d);
  if (DisplayX == before) return false;
  FollowScroll(true, d);
  return true;
}

bool TKesgMap::ScrollLeft(int32_t d) {
  const int32_t before = DisplayX;
  SetDisplayX(DisplayX - d);
  if (DisplayX == before) return false;
  FollowScroll(true, -d);
  return true;
}

// Takes a signed distance: the panorama gets it as it is, the others get a positive amount through
// the method for that direction. ScrollLeft(64) from an origin of 32 on a map that does not loop
// stops at 0, yet ShiftX(-64) and ScrollLeft(64) are passed on.
void TKesgMap::FollowScroll(bool horizontal, int32_t d) {
  if (TKesgPanorama* panorama = Kes().panorama) {
    if (horizontal) panorama->ShiftX(d);
    else panorama->ShiftY(d);
  }
  // The requested amount, not the amount applied, as for the panorama.
  TKesgScreen* screen = Kes().screen;
  TKesgPicture* pictures = Kes().pictures;
  if (horizontal && d >= 0) {
    if (screen) screen->ScrollRight(d);
    if (pictures) pictures->ScrollRight(d);
  } else if (horizontal) {
    if (screen) screen->ScrollLeft(-d);
    if (pictures) pictures->ScrollLeft(-d);
  } else if (d >= 0) {
    if (screen) screen->ScrollDown(d);
    if (pictures) pictures->ScrollDown(d);
  } else {
    if (screen) screen->ScrollUp(-d);
    if (pictures) pictures->ScrollUp(-d);
  }
}

// ---- Overrides ---------------------------------------------------------------------------------

int32_t TKesgMap::GetEncounterSteps() const {
  // An override of 0 is returned as it stands; only -1 falls through to the rate in the map tree.
  if (EncounterSteps != -1) return EncounterSteps;
  if (!Kes().mapTree) throw EKesMissingData(kes_message::kMap);
  return Kes().mapTree->ById(File().Id).EncounterRate;
}

int32_t TKesgMap::GetChipSetId() const { return ChipSetId != 0 ? ChipSetId : File().ChipSetId; }

void TKesgMap::SetChipSetId(int32_t id) {
  // Id 0 removes the override, so the lookup below goes back to the map file's tileset.
  ChipSetId = id;
  ChipSet = &Tilesets().ById(GetChipSetId());
  if (OnChipSetChanged) OnChipSetChanged(*ChipSet);
}

bool TKesgMap::PanoramaUsed() const { return !PanoramaName.empty() || File().UsePanorama; }

std::string TKesgMap::EffectivePanoramaName() const {
  return PanoramaName.empty() ? File().PanoramaName : PanoramaName;
}

// The panorama name decides for the whole group: while it is empty, the scroll flags and speeds
// stored here are ignored in favour of the file's.
bool TKesgMap::EffectivePanoramaHScroll() const {
  return PanoramaName.empty() ? File().PanoramaLoopH : PanoramaHScroll;
}

bool TKesgMap::EffectivePanoramaVScroll() const {
  return PanoramaName.empty() ? File().PanoramaLoopV : PanoramaVScroll;
}

bool TKesgMap::EffectivePanoramaHAuto() const { return PanoramaName.empty() ? File().PanoramaScrollH : PanoramaHAuto; }

bool TKesgMap::EffectivePanoramaVAuto() const { return PanoramaName.empty() ? File().PanoramaScrollV : PanoramaVAuto; }

int32_t TKesgMap::EffectivePanoramaHSpeed() const {
  return PanoramaName.empty() ? File().PanoramaSpeedH : PanoramaHSpeed;
}

int32_t TKesgMap::EffectivePanoramaVSpeed() const {
  return PanoramaName.empty() ? File().PanoramaSpeedV : PanoramaVSpeed;
}

// Configure takes the vertical value of each pair before the horizontal one; keep that order when
// changing the call, as swapped arguments of the same type would still compile.
void TKesgMap::ConfigurePanorama(const std::string& pictureName) {
  if (TKesgPanorama* panorama = Kes().panorama)
    panorama->Configure(pictureName, PanoramaUsed(), Height(), Width(), EffectivePanoramaVSpeed(),
                        EffectivePanoramaHSpeed(), true, false, VerticalLoop(), HorizontalLoop(),
                        EffectivePanoramaVAuto(), EffectivePanoramaHAuto(), EffectivePanoramaVScroll(),
                        EffectivePanoramaHScroll());
}

// Scroll flags and speeds must be set before this call, because configuring reads them. The name
// is stored first for the same reason. The picture is loaded again only when the name differs, so
// new scroll settings alone cost no reload.
void TKesgMap::SetPanorama(const std::string& name) {
  const std::string previous = PanoramaName;
  PanoramaName = name;
  ConfigurePanorama(name);
  if (name != previous && Kes().panorama) Kes().panorama->Load();
}

// ---- Geometry ----------------------------------------------------------------------------------

bool TKesgMap::HorizontalLoop() const {
  return File().ScrollType == TKesMap::LoopHorizontal || File().ScrollType == TKesMap::LoopBoth;
}

bool TKesgMap::VerticalLoop() const {
  return File().ScrollType == TKesMap::LoopVertical || File().ScrollType == TKesMap::LoopBoth;
}

int32_t TKesgMap::Width() const { return File().Width; }
int32_t TKesgMap::Height() const { return File().Height; }

bool TKesgMap::IsValid(int32_t x, int32_t y) const {
  // A looping axis accepts every coordinate, since wrapping brings it back onto the map.
  return (HorizontalLoop() || (x >= 0 && x < Width())) && (VerticalLoop() || (y >= 0 && y < Height()));
}

// An axis that does not loop returns its coordinate unchanged, even off the map, so callers cannot
// take the result as a valid cell. The width test keeps FloorMod from dividing by zero.
int32_t TKesgMap::WrapX(int32_t x) const { return HorizontalLoop() && Width() > 0 ? FloorMod(x, Width()) : x; }
int32_t TKesgMap::WrapY(int32_t y) const { return VerticalLoop() && Height() > 0 ? FloorMod(y, Height()) : y; }

int32_t TKesgMap::LowerTileAt(int32_t x, int32_t y) const {
  // If entry 3 holds 7, tile 5003 reads as 5007. Passability and terrain go through here, so they
  // follow the substitution as well as the picture does.
  const int32_t v = File().Lower.Tile(WrapX(x), WrapY(y));
  // Values past the table (not an ordinary lower tile) are left as they are.
  if (v >= kLowerBase && v < kLowerBase + kSubstitutions) return kLowerBase + LowerSubstitution[v - kLowerBase];
  return v;
}

int32_t TKesgMap::UpperTileAt(int32_t x, int32_t y) const {
  const int32_t v = File().Upper.Tile(WrapX(x), WrapY(y));
  if (v >= kUpperBase && v < kUpperBase + kSubstitutions) return kUpperBase + UpperSubstitution[v - kUpperBase];
  return v;
}

void TKesgMap::SubstituteTile(int layer, int from, int to) {
  // Replacing 3 by 7 and then 7 by 9 leaves entries 3 and 7 both at 9. Layers other than 0 and 1
  // change nothing.
  std::array<uint8_t, kSubstitutions>* table = layer == 0 ? &LowerSubstitution : layer == 1 ? &UpperSubstitution : nullptr;
  if (!table) return;
  // By value: an entry already replaced by `from` follows it to `to`.
  for (uint8_t& entry : *table)
    if (entry == from) entry = static_cast<uint8_t>(to);
}

// Without a tileset the flags are 0, which IsPassable takes as closed on every side.
uint8_t TKesgMap::LowerFlags(int32_t tile) const { return ChipSet ? ChipSet->LowerFlagsOf(tile) : 0; }
uint8_t TKesgMap::UpperFlags(int32_t tile) const { return ChipSet ? ChipSet->UpperFlagsOf(tile) : 0; }

int32_t TKesgMap::TileEventAt(int32_t x, int32_t y, int32_t excludeId) const {
  int32_t tile = 0;
  for (size_t i = 0; i < Events.Count(); ++i) {
    const TKesgEventItem& e = Events.ItemAt(i);
    // Pageless events drop out through Through. There is no early exit, so of several tile events
    // on a cell the last in list order counts; excludeId lets a caller leave one event out.
    if (!e.Through && e.X == x && e.Y == y && e.Layer == TKesgEventItem::BelowCharacters && e.ShowsTile() &&
        e.Id != excludeId)
      tile = kUpperBase + e.SpriteIndex;
  }
  return tile;
}

bool TKesgMap::IsPassable(int32_t x, int32_t y, int32_t excludeId, int side) const {
  uint8_t sideBits;
  // The mask is tested for a common bit, so with AnySide one open side is enough; a single side
  // must itself be open.
  if (side == AnySide) sideBits = PassLower | PassLeft | PassRight | PassUpper;
  else if (side >= LowerSide && side <= UpperSide) sideBits = static_cast<uint8_t>(1 << side);
  else return false;

  const int32_t lower = LowerTileAt(x, y);
  int32_t upper = UpperTileAt(x, y);
  // A tile event stands in for the upper tile unless its own tile hands the decision down.
  const int32_t eventTile = TileEventAt(x, y, excludeId);
  // Tile 0 means no event was found. An event tile flagged AboveCharacters is ignored, and the
  // map's own upper tile is used.
  if (eventTile > 0 && !(UpperFlags(eventTile) & AboveCharacters)) upper = eventTile;
  const uint8_t lowerFlags = LowerFlags(lower);
  const uint8_t upperFlags = UpperFlags(upper);

  // The upper tile can refuse by itself. If it does not lie above characters its consent is final;
  // otherwise the lower tile must also be open, or have the edge flag together with one of the
  // edge shapes.
  if (!(upperFlags & sideBits)) return false;
  if (!(upperFlags & AboveCharacters)) return true;
  if (lowerFlags & sideBits) return true;
  // Off the map the lower value is -1, which has no shape.
  return (lowerFlags & Edge) && lower >= 0 && kEdgeShapes[lower % 50];
}

int32_t TKesgMap::EventIdAt(int32_t x, int32_t y) const {
  // Searching from the end gives the last event in the list when several share a cell. Passable
  // and pageless events count too, and 0 means none.
  for (size_t i = Events.Count(); i-- > 0;) {
    const TKesgEventItem& e = Events.ItemAt(i);
    if (e.X == x && e.Y == y) return e.Id;
  }
  return 0;
}

namespace {

// The vehicles standing on the hero's map, in vehicle order.
template <typename F>
void ForVehiclesHere(F&& f) {
  const TKesgCharacter* hero = Kes().hero;
  if (!hero) return;
  // The callback returns true to stop the walk early; empty vehicle slots are passed over.
  for (TKesgShip* vehicle : Kes().vehicles)
    if (vehicle && vehicle->MapId == hero->MapId && f(*vehicle)) return;
}

}  // namespace

size_t TKesgMap::CharacterCount() const {
  // Without a hero there is no map to compare vehicles with, so only events count. This total must
  // match the order in CharacterAt.
  if (!Kes().hero) return Events.Count();
  size_t count = Events.Count() + 1;
  ForVehiclesHere([&](TKesgShip&) {
    ++count;
    return false;
  });
  return count;
}

TKesgCharacter& TKesgMap::CharacterAt(size_t index) const {
  if (index < Events.Count()) return Events.ItemAt(index);
  base::Assert(Kes().hero != nullptr, "LGD_Map");
  if (index == Events.Count()) return *Kes().hero;
  // With 5 events, indices 0 to 4 are events, 5 the hero and 6 the first vehicle here. Index 7
  // leaves a rest of 1: the first vehicle uses it up and the second is returned.
  size_t rest = index - Events.Count() - 1;
  TKesgCharacter* found = nullptr;
  ForVehiclesHere([&](TKesgShip& vehicle) {
    if (rest-- == 0) found = &vehicle;
    return found != nullptr;
  });
  base::Assert(found != nullptr, "LGD_Map");
  return *found;
}

const TKesGroundItem& TKesgMap::TerrainAt(int32_t x, int32_t y) const {
  // A tileset naming a terrain the database lacks walks like the plain ground of a new terrain.
  static const TKesGroundItem plain(0);
  const TKesDatabase* db = Kes().database;
  // Terrain comes from the tile after substitution. Without a tileset the id is 0, and if no such
  // terrain exists the plain one is returned.
  const int32_t id = ChipSet ? ChipSet->TerrainOf(LowerTileAt(x, y)) : 0;
  const TKesGroundItem* terrain = db ? db->Terrain.Find(id) : nullptr;
  return terrain ? *terrain : plain;
}

void TKesgMap::UpdateCharacters() {
  // The count is taken once, so an update must not shorten the character list: CharacterAt asserts
  // on an index past its end.
  const size_t count = CharacterCount();
  // The flags are cleared in a pass of their own, because one character's update can update
  // another. Clearing them in the second loop would let that one run twice in a frame.
  for (size_t i = 0; i < count; ++i) CharacterAt(i).Updated = false;
  for (size_t i = 0; i < count; ++i) CharacterAt(i).Update();
}
