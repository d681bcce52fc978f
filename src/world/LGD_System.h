#pragma once
// TKesgSystem: the game-wide state that belongs to neither the map, the party nor a battle: the
// scene id the main loop dispatches on, the frame counter, switches and variables, message options,
// permissions and the save counter. It is one record of the save file.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/CobaltSheet.h"
#include "gfx/GR_SystemGraphic.h"

#include "data/Catalog.h"
#include "data/LD_System.h"

class TKesgSystem : public TCatalogBaseItem {
 public:
  TKesgSystem();
  ~TKesgSystem() override;

  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  // A new game: the values of a new game, then the skin is loaded, the menu sounds are locked and
  // the face sheet is refreshed.
  void Reset() override;
  // Reading only restores the fields: the skin, the menu sounds and the face follow in AfterLoad,
  // once the rest of the game is back.
  void Read(TChunkReader& r) override;
  void Write(TChunkWriter& w) override;
  // After a save has been loaded: the skin and the face follow the loaded values.
  void AfterLoad();
  // The fields alone, without touching the audio front end.
  void ResetFields();

  // Switches and variables are 1-based. Reading outside the stored range gives 0; writing beyond it
  // grows the store; ids below 1 are ignored, and so are ids above kMaxDataId: a script may name
  // any 32-bit id, and growing the store to one far past any game's lists would exhaust memory.
  static constexpr int kMaxDataId = 1000000;
  int GetSwitch(int id) const;
  void SetSwitch(int id, int value);
  int32_t GetVariable(int id) const;
  void SetVariable(int id, int32_t value);
  // Effective settings: the override when one is set, else the database's. Setting a value equal
  // to the database's clears the override, so a save keeps only real changes and a later change of
  // the database still shows.
  const TKesMusic& GetMusic(TKesSystem::MusicSlot slot) const;
  void SetMusic(TKesSystem::MusicSlot slot, const TKesMusic& music);
  const TKesSound& GetSound(TKesSystem::SoundSlot slot) const;
  void SetSound(TKesSystem::SoundSlot slot, const TKesSound& sound);
  int GetTransition(TKesSystem::TransitionSlot slot) const;
  void SetTransition(TKesSystem::TransitionSlot slot, int type);
  // The window skin: name (empty = the database's), wallpaper mode and font choice.
  std::string EffectiveSystemGraphicName() const;
  int EffectiveWallpaperMode() const;
  int EffectiveFontChoice() const;
  // Stores the skin override (cleared when it equals the database's settings), then reloads it.
  void SetSystemGraphic(const std::string& name, int wallpaper, int font);
  // The effective skin, the database's second system graphic and, when enabled, its screen frame.
  void LoadSkin();
  // The face sheet from FaceSet (or cleared without a face name).
  void RefreshFace();
  TKesSystemGraphic& Graphic() { return *graphic_; }
  TCobaltSheet& FaceSheet() { return faceSheet_; }

  // Music and sound through the audio front end. PlayMusic restarts the piece only when forced,
  // after a stop, or when the name differs from the current music; volume, tempo and balance are
  // applied in every case.
  void PlayMusic(const TKesMusic& music, bool force = false);
  void FadeOutMusic(int ms);
  void StopMusic();
  void PlaySound(const TKesSound& sound);
  // The cursor, decision, cancel and buzzer sounds stay locked in the front end's slots.
  void LockMenuSounds();

  // A face is shown only with a message that comes from an event command.
  bool HasFace() const { return !FaceName.empty() && EventMessage; }
  int SwitchCount() const { return static_cast<int>(Switches.size()); }
  int VariableCount() const { return static_cast<int>(Variables.size()); }

  uint8_t SceneId = 0;
  int32_t FrameCount = 0;
  std::string SystemGraphicName;
  int WallpaperMode = 0;
  int FontChoice = 0;
  std::vector<uint8_t> Switches;
  std::vector<int32_t> Variables;
  int MessageTransparent = 0;
  int MessagePosition = 2;
  bool MessageAutoPosition = true;
  bool MoveDuringEvents = false;
  std::string FaceName;
  int FaceIndex = 0;
  int FaceRight = 0;
  bool FaceFlipped = false;
  bool EventMessage = false;
  // Kept for the script engine; nothing here reads it.
  bool ScriptFlag = false;
  bool MusicStopped = false;
  TKesMusic CurrentMusic;
  TKesMusic VehicleReturnMusic;
  TKesMusic BattleReturnMusic;
  TKesMusic MemorizedMusic;
  std::array<TKesMusic, 8> MusicOverride;  // an empty name: the database's
  std::array<TKesSound, 12> SoundOverride;
  static constexpr uint8_t kDatabaseTransition = 255;
  std::array<uint8_t, 6> TransitionOverride = {255, 255, 255, 255, 255, 255};
  bool TeleportAllowed = true;
  bool EscapeAllowed = true;
  bool SaveAllowed = true;
  bool MenuAllowed = true;
  std::string BattleBackName;
  int BattleBackTerrain = 0;
  int SaveCount = 0;
  int LastSaveSlot = 1;
  bool BattleWaitOption = false;

 private:
  // The save's shapes of the switches and variables: counts, and the variables as 32-bit
  // little-endian bytes. Only meaningful while the record is being read or written.
  int32_t switchCount_ = 0;
  int32_t variableCount_ = 0;
  std::vector<uint8_t> variableBytes_;

  std::unique_ptr<TKesSystemGraphic> graphic_;
  TCobaltSheet faceSheet_;
};
