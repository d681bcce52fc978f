#pragma once
// TKesgMap: the run-time state of the map the party stands on. It lies over the map file (Kes().map)
// and adds what play changes: the display origin, tile substitutions, the tileset, encounter and
// panorama overrides, and the run-time events. It answers the geometric questions of movement:
// is a cell on the map, where does it wrap to, which tile lies there, may a side be crossed.
//
// Units: a tile is 256 (1/16 pixel); the view is 20 × 15 tiles.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "world/LGD_Event.h"

class TKesMap;
class TKesChipSetItem;
class TKesGroundItem;

class TKesgMap : public TCatalogBaseItem {
 public:
  // Sides of the passability test (not character directions).
  enum Side : int { LowerSide, LeftSide, RightSide, UpperSide, AnySide };
  // Passage flag bits of the tileset's tables.
  enum : uint8_t { PassLower = 1, PassLeft = 2, PassRight = 4, PassUpper = 8, AboveCharacters = 16, Edge = 32 };
  static constexpr int32_t kViewWidth = 20 * 256;
  static constexpr int32_t kViewHeight = 15 * 256;
  static constexpr int kSubstitutions = 144;

  // The map's own events choose their pages again when a move route changes a switch.
  TKesgMap() {
    Reset();
    OnSwitchesChanged = [this] { Events.RefreshAll(); };
  }
  TKesgMap(const TKesgMap&) = delete;
  TKesgMap& operator=(const TKesgMap&) = delete;

  void Reset() override;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  // Reads the saved fields over the map the hero's record has just set up (no reset). The saved
  // events replace the set-up ones only when `keepSetUpEvents` is false (the map file is the one
  // the save was made with); the tileset and the panorama then follow the saved overrides.
  void ReadSaved(TChunkReader& r, bool keepSetUpEvents);
  // Every saved field but the events to its reset value.
  void ResetSavedFields();
  // Builds the map `mapId` for the hero standing on (heroX, heroY): loads its file from the game
  // folder (generating its layers when the file asks for it, with the run's random generator),
  // places the view around the hero, sets up the field panorama, the tileset and the run-time
  // events. The hero's graphic and screen offsets are the caller's.
  void Setup(bool reset, int32_t mapId, int32_t heroX, int32_t heroY);

  void SetDisplayX(int32_t v);
  void SetDisplayY(int32_t v);
  // Move the origin by d (1/16 pixel); true when it moved. The panorama is shifted by the amount
  // asked for, not the amount applied.
  bool ScrollDown(int32_t d);
  bool ScrollUp(int32_t d);
  bool ScrollLeft(int32_t d);
  bool ScrollRight(int32_t d);

  // The override, or the map tree's rate for the current map when it is -1.
  int32_t GetEncounterSteps() const;
  void SetEncounterSteps(int32_t n) { EncounterSteps = n; }
  // The override, or the map file's tileset when it is 0.
  int32_t GetChipSetId() const;
  // Stores the override and makes its tileset current; an unknown tileset raises.
  void SetChipSetId(int32_t id);

  // Effective panorama settings: all from the override while PanoramaName is set, else the map
  // file's.
  bool PanoramaUsed() const;
  std::string EffectivePanoramaName() const;
  bool EffectivePanoramaHScroll() const;
  bool EffectivePanoramaVScroll() const;
  bool EffectivePanoramaHAuto() const;
  bool EffectivePanoramaVAuto() const;
  int32_t EffectivePanoramaHSpeed() const;
  int32_t EffectivePanoramaVSpeed() const;
  // Stores the override name and configures the field panorama with the effective settings and
  // that name; the picture is reloaded only when the name changed.
  void SetPanorama(const std::string& name);
  // Each stores one override value; SetPanorama applies them.
  void SetPanoramaHScroll(bool v) { PanoramaHScroll = v; }
  void SetPanoramaVScroll(bool v) { PanoramaVScroll = v; }
  void SetPanoramaHAuto(bool v) { PanoramaHAuto = v; }
  void SetPanoramaHSpeed(int32_t v) { PanoramaHSpeed = v; }
  void SetPanoramaVAuto(bool v) { PanoramaVAuto = v; }
  void SetPanoramaVSpeed(int32_t v) { PanoramaVSpeed = v; }
  // Configures the field panorama with the effective settings (picture name given separately).
  void ConfigurePanorama(const std::string& pictureName);

  bool HorizontalLoop() const;
  bool VerticalLoop() const;
  int32_t Width() const;
  int32_t Height() const;

  // The layer cell after wrapping and substitution; -1 off a non-looping axis.
  int32_t LowerTileAt(int32_t x, int32_t y) const;
  int32_t UpperTileAt(int32_t x, int32_t y) const;
  bool IsValid(int32_t x, int32_t y) const;
  int32_t WrapX(int32_t x) const;
  int32_t WrapY(int32_t y) const;
  // The upper tile shown by the last tile event on the cell (below characters, not in through
  // mode, other than excludeId), or 0.
  int32_t TileEventAt(int32_t x, int32_t y, int32_t excludeId) const;
  bool IsPassable(int32_t x, int32_t y, int32_t excludeId, int side) const;
  // The event with the highest list index on the cell, whatever its state; 0 when none.
  int32_t EventIdAt(int32_t x, int32_t y) const;
  // The characters of the map in a fixed order: the events in list order, then the hero, then the
  // boat, the ship and the airship when they stand on the hero's map.
  size_t CharacterCount() const;
  TKesgCharacter& CharacterAt(size_t index) const;
  // One frame of every character of the map, each updated once.
  void UpdateCharacters();
  // The terrain under the cell's lower tile.
  const TKesGroundItem& TerrainAt(int32_t x, int32_t y) const;
  // Layer 0 lower, 1 upper: every entry now equal to `from` becomes `to`.
  void SubstituteTile(int layer, int from, int to);

  // The current tileset's flags of a tile value; 0 without a tileset.
  uint8_t LowerFlags(int32_t tile) const;
  uint8_t UpperFlags(int32_t tile) const;

  int32_t DisplayX = 0;
  int32_t DisplayY = 0;
  int32_t EncounterSteps = -1;
  int32_t ChipSetId = 0;
  TKesgEvent Events;
  std::array<uint8_t, kSubstitutions> LowerSubstitution{};
  std::array<uint8_t, kSubstitutions> UpperSubstitution{};
  std::string PanoramaName;
  bool PanoramaHScroll = false;
  bool PanoramaVScroll = false;
  bool PanoramaHAuto = false;
  int32_t PanoramaHSpeed = 0;
  bool PanoramaVAuto = false;
  int32_t PanoramaVSpeed = 0;
  // The current tileset record; rebuilt by Setup and SetChipSetId, not saved.
  const TKesChipSetItem* ChipSet = nullptr;

  // Where the renderers are bound. OnMapLoaded runs once the map file is read: bind the tileset
  // renderer to the file's tileset, preload the events' sprites, and make both renderers
  // transparent. OnChipSetChanged runs when a script changes the tileset.
  std::function<void(TKesMap& file)> OnMapLoaded;
  std::function<void(const TKesChipSetItem& chipSet)> OnChipSetChanged;
  // A move route changed a switch: the events choose their pages again.
  std::function<void()> OnSwitchesChanged;

 private:
  const TKesMap& File() const;
  // The origin moved by d along one axis: whatever follows the view moves by the amount asked.
  void FollowScroll(bool horizontal, int32_t d);
};
