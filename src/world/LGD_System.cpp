/*
 * Keeps the game-wide state and turns it into what the player sees and hears. Settings come in two
 * layers: an override stored here wins, and without one the database's value is used. A new game
 * goes through Reset, which sets the fields and then loads what depends on them; a loaded game
 * goes through Read and later AfterLoad. Describe ties the saved fields to their chunk ids. Music
 * and sounds go to the audio front end together with the lookups that find their files.
 */
#include "world/LGD_System.h"

#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "audio/SystemAudio.h"
#include "data/LD_Database.h"
#include "gfx/CobaltDraw.h"
#include "gfx/GR_FaceSheet.h"

namespace {
const TKesSystem& DatabaseSystem() {
  static const TKesSystem defaults;
  return Kes().database ? Kes().database->System : defaults;
}
// A picture not found keeps its bare name, so the loader's missing-file error names it as the game
// wrote it; the run's read guard refuses to open it (see GameFolders.h).
std::string FindImageFile(const char* folder, const std::string& name) {
  return kes::FindResourceFile(name, folder, kes::ImageExtensions);
}

// A name the lookup leaves as it is was not found inside the game or the package; it is never
// handed on, or the player would open it relative to the current folder, or as the absolute path
// it may be. The players take the empty name as a missing file.
std::string FindMusicFile(const std::string& name) {
  std::string found = kes::FindResourceFile(name, "Music", kes::MusicExtensions);
  return found == name ? std::string() : found;
}

// Sounds are looked up without raising: a missing file plays nothing.
std::string FindSoundFile(const std::string& name) {
  std::string found = kes::FindResourceFile(name, "Sound", kes::SoundExtensions);
  return found == name ? std::string() : found;
}

audio::SoundRequest SoundRequestOf(const TKesSound& sound) {
  return {sound.Name, sound.Volume, sound.Tempo, sound.Balance};
}

// These must be the same four slots that LockMenuSounds locks, because SetSound unlocks and
// relocks a slot only when this says so.
bool IsMenuSound(TKesSystem::SoundSlot slot) {
  return slot == TKesSystem::CursorSound || slot == TKesSystem::DecisionSound || slot == TKesSystem::CancelSound ||
         slot == TKesSystem::BuzzerSound;
}
}  // namespace

TKesgSystem::TKesgSystem() : graphic_(std::make_unique<TKesSystemGraphic>(Kes().glyphs, Kes().codec)) {
  ResetFields();
}

TKesgSystem::~TKesgSystem() = default;

void TKesgSystem::Reset() {
  // The fields go first: the three calls below read the overrides and the face name, and would
  // otherwise pick up the previous game's.
  ResetFields();
  LoadSkin();
  LockMenuSounds();
  RefreshFace();
}

// The ids and defaults are part of the save format, so changing one changes how existing saves are
// read. Id 92 is sound slot 1, id 113 transition slot 2.
void TKesgSystem::Describe(int id, TCatalogVarData& d, bool) {
  static const char* musicNames[] = {"titleMusic",    "battleMusic",   "victoryMusic",  "innMusic",
                                     "vehicle1Music", "vehicle2Music", "vehicle3Music", "gameOverMusic"};
  static const char* soundNames[] = {"cursorSound",      "decisionSound",     "cancelSound",  "buzzerSound",
                                     "battleStartSound", "escapeSound",       "enemyAttackSound",
                                     "enemyDamagedSound", "allyDamagedSound", "evasionSound",
                                     "enemyDefeatedSound", "itemUsedSound"};
  static const char* transitionNames[] = {"teleportErase",   "teleportShow",   "battleStartErase",
                                          "battleStartShow", "battleEndErase", "battleEndShow"};
  // The title, battle, victory and inn overrides come first, the vehicles' and the game-over
  // music after the four remembered pieces.
  if (id >= 71 && id <= 74) return d.Object(musicNames[id - 71], MusicOverride[id - 71]);
  // Slots go on where id 74 stopped: 79 - 75 is slot 4 and 82 - 75 is slot 7. Ids 75 to 78 reach
  // the switch below.
  if (id >= 79 && id <= 82) return d.Object(musicNames[id - 75], MusicOverride[id - 75]);
  if (id >= 91 && id <= 102) return d.Object(soundNames[id - 91], SoundOverride[id - 91]);
  if (id >= 111 && id <= 116) return d.Bytes(transitionNames[id - 111], &TransitionOverride[id - 111], 1);
  switch (id) {
    case 1: d.Bytes("sceneId", &SceneId, 1); break;
    case 11: d.Integer("frameCount", FrameCount, 0); break;
    case 21: d.String("systemGraphicName", SystemGraphicName, true); break;
    case 22: d.Integer("wallpaperMode", WallpaperMode, 0); break;
    case 23: d.Integer("fontChoice", FontChoice, 0); break;
    case 31: d.Integer("switchCount", switchCount_, 0); break;
    case 32: d.Array("switches", Switches); break;
    case 33: d.Integer("variableCount", variableCount_, 0); break;
    case 34: d.Array("variables", variableBytes_); break;
    case 41: d.Integer("messageTransparent", MessageTransparent, 0); break;
    case 42: d.Integer("messagePosition", MessagePosition, 2); break;
    case 43: d.Boolean("messageAutoPosition", MessageAutoPosition, true); break;
    case 44: d.Boolean("moveDuringEvents", MoveDuringEvents, false); break;
    case 51: d.String("faceName", FaceName, true); break;
    case 52: d.Integer("faceIndex", FaceIndex, 0); break;
    case 53: d.Integer("faceRight", FaceRight, 0); break;
    case 54: d.Boolean("faceFlipped", FaceFlipped, false); break;
    case 55: d.Boolean("eventMessage", EventMessage, false); break;
    case 61: d.Boolean("scriptFlag", ScriptFlag, false); break;
    case 75: d.Object("currentMusic", CurrentMusic); break;
    case 76: d.Object("vehicleReturnMusic", VehicleReturnMusic); break;
    case 77: d.Object("battleReturnMusic", BattleReturnMusic); break;
    case 78: d.Object("memorizedMusic", MemorizedMusic); break;
    case 121: d.Boolean("teleportAllowed", TeleportAllowed, true); break;
    case 122: d.Boolean("escapeAllowed", EscapeAllowed, true); break;
    case 123: d.Boolean("saveAllowed", SaveAllowed, true); break;
    case 124: d.Boolean("menuAllowed", MenuAllowed, true); break;
    case 125: d.String("battleBackName", BattleBackName, true); break;
    case 131: d.Integer("saveCount", SaveCount, 0); break;
    case 132: d.Integer("lastSaveSlot", LastSaveSlot, 1); break;
    case 140: d.Boolean("battleWaitOption", BattleWaitOption, false); break;
    default: break;
  }
}

// Starts from new-game values, so a field the save leaves out does not keep its value from the
// game played before. The skin and the face are still the old ones until AfterLoad runs.
void TKesgSystem::Read(TChunkReader& r) {
  ResetFields();
  ReadChunks(r);
  // A partial last variable (a damaged save) is dropped rather than guessed.
  Variables.assign(variableBytes_.size() / 4, 0);
  for (size_t i = 0; i < Variables.size(); ++i) {
    const uint8_t* b = &variableBytes_[4 * i];
    // Lowest byte first: 44, 1, 0, 0 gives 44 + 256 = 300. The bytes are widened to unsigned
    // because shifting a high byte by 24 as a signed int could overflow.
    Variables[i] = static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
  }
  variableBytes_.clear();
}

void TKesgSystem::Write(TChunkWriter& w) {
  // The counts come from the stores, so an array never falls short of its count.
  switchCount_ = SwitchCount();
  variableCount_ = VariableCount();
  variableBytes_.resize(Variables.size() * 4);
  for (size_t i = 0; i < Variables.size(); ++i) {
    // As unsigned, a negative value splits into well-defined bytes: -2 becomes 254, 255, 255, 255.
    const auto v = static_cast<uint32_t>(Variables[i]);
    for (int k = 0; k < 4; ++k) variableBytes_[4 * i + k] = static_cast<uint8_t>(v >> (8 * k));
  }
  TCatalogBaseItem::Write(w);
  variableBytes_.clear();
}

void TKesgSystem::AfterLoad() {
  LoadSkin();
  RefreshFace();
}

void TKesgSystem::LoadSkin() {
  const TKesSystem& db = DatabaseSystem();
  // Only the main skin can be overridden; the second graphic and the frame come straight from the
  // database, and the frame's name is looked up only when ShowFrame is on.
  graphic_->LoadSkin(FindImageFile("System", EffectiveSystemGraphicName()), FindImageFile("System2", db.System2Graphic),
                     db.ShowFrame ? FindImageFile("Frame", db.FramePicture) : std::string());
  graphic_->SetWallpaperTiled(EffectiveWallpaperMode() != 0);
  graphic_->SetFont(EffectiveFontChoice() != 0);
}

// Has to be called after a change to FaceName, FaceIndex or FaceFlipped, because the sheet holds
// the face as it was at the last call.
void TKesgSystem::RefreshFace() {
  LoadFaceSheet(faceSheet_, FaceName.empty() ? std::string() : FindImageFile("FaceSet", FaceName), FaceIndex,
                FaceFlipped != 0, true);
}

// Leaves graphic_ and faceSheet_ alone, so they show the old settings until LoadSkin and
// RefreshFace run.
void TKesgSystem::ResetFields() {
  SceneId = 0;
  FrameCount = 0;
  SystemGraphicName.clear();
  WallpaperMode = 0;
  FontChoice = 0;
  Switches.clear();
  Variables.clear();
  MessageTransparent = 0;
  MessagePosition = 2;
  MessageAutoPosition = true;
  MoveDuringEvents = false;
  FaceName.clear();
  FaceIndex = 0;
  FaceRight = 0;
  FaceFlipped = false;
  EventMessage = false;
  ScriptFlag = false;
  MusicStopped = false;
  for (TKesMusic* m : {&CurrentMusic, &VehicleReturnMusic, &BattleReturnMusic, &MemorizedMusic}) m->Reset();
  // Clearing the name is enough, since the getters look at nothing else to decide whether an
  // override is set; old volumes and tempos may stay behind unused.
  for (TKesMusic& m : MusicOverride) m.Name.clear();
  for (TKesSound& m : SoundOverride) m.Name.clear();
  // Transitions are plain numbers with no name to leave empty, so 255 marks the missing override,
  // while 0 counts as an override.
  TransitionOverride.fill(kDatabaseTransition);
  TeleportAllowed = EscapeAllowed = SaveAllowed = MenuAllowed = true;
  BattleBackName.clear();
  BattleBackTerrain = 0;
  SaveCount = 0;
  LastSaveSlot = 1;
  BattleWaitOption = false;
  switchCount_ = variableCount_ = 0;
  variableBytes_.clear();
}

int TKesgSystem::GetSwitch(int id) const {
  return id >= 1 && id <= SwitchCount() ? Switches[id - 1] : 0;
}

void TKesgSystem::SetSwitch(int id, int value) {
  if (id < 1 || id > kMaxDataId) return;
  // Grows to exactly id entries and fills the gap with 0: with 3 switches stored, setting switch
  // 10 makes 10 entries, and 4 to 9 are off.
  if (id > SwitchCount()) Switches.resize(id, 0);
  Switches[id - 1] = static_cast<uint8_t>(value);
}

int32_t TKesgSystem::GetVariable(int id) const {
  return id >= 1 && id <= VariableCount() ? Variables[id - 1] : 0;
}

void TKesgSystem::SetVariable(int id, int32_t value) {
  if (id < 1 || id > kMaxDataId) return;
  if (id > VariableCount()) Variables.resize(id, 0);
  Variables[id - 1] = value;
}

const TKesMusic& TKesgSystem::GetMusic(TKesSystem::MusicSlot slot) const {
  return MusicOverride[slot].Name.empty() ? DatabaseSystem().Music[slot] : MusicOverride[slot];
}

void TKesgSystem::SetMusic(TKesSystem::MusicSlot slot, const TKesMusic& music) {
  if (music == DatabaseSystem().Music[slot]) MusicOverride[slot].Name.clear();
  else MusicOverride[slot].CopyFrom(music);
}

const TKesSound& TKesgSystem::GetSound(TKesSystem::SoundSlot slot) const {
  return SoundOverride[slot].Name.empty() ? DatabaseSystem().Sound[slot] : SoundOverride[slot];
}

void TKesgSystem::SetSound(TKesSystem::SoundSlot slot, const TKesSound& sound) {
  const bool menu = IsMenuSound(slot);
  // The unlock must come before the override changes, because GetSound still has to name the sound
  // locked until now. The lock further down runs after the change and takes the new one.
  if (menu) audio::SystemUnlockMenuSound(SoundRequestOf(GetSound(slot)), FindSoundFile);
  if (sound == DatabaseSystem().Sound[slot]) SoundOverride[slot].Name.clear();
  else SoundOverride[slot].CopyFrom(sound);
  if (menu) audio::SystemLockMenuSound(SoundRequestOf(GetSound(slot)), FindSoundFile);
}

void TKesgSystem::LockMenuSounds() {
  for (auto slot : {TKesSystem::CursorSound, TKesSystem::DecisionSound, TKesSystem::CancelSound, TKesSystem::BuzzerSound})
    audio::SystemLockMenuSound(SoundRequestOf(GetSound(slot)), FindSoundFile);
}

void TKesgSystem::PlayMusic(const TKesMusic& music, bool force) {
  // CurrentMusic still names the previous piece here, which lets the front end tell a new piece
  // from the one playing. So the record is overwritten and the stop flag cleared only after this
  // call.
  audio::SystemPlayMusic({music.Name, music.FadeIn, music.Volume, music.Tempo, music.Balance}, force, CurrentMusic.Name,
                         MusicStopped, FindMusicFile);
  if (&music != &CurrentMusic) CurrentMusic.CopyFrom(music);
  MusicStopped = false;
  if (Kes().draw) Kes().draw->Resync();
}

void TKesgSystem::FadeOutMusic(int ms) { audio::SystemFadeOutMusic(ms, MusicStopped); }

void TKesgSystem::StopMusic() { audio::SystemStopMusic(MusicStopped); }

void TKesgSystem::PlaySound(const TKesSound& sound) { audio::SystemPlaySound(SoundRequestOf(sound), FindSoundFile); }

int TKesgSystem::GetTransition(TKesSystem::TransitionSlot slot) const {
  return TransitionOverride[slot] == kDatabaseTransition ? DatabaseSystem().Transition[slot] : TransitionOverride[slot];
}

// With 4 in the database, setting 4 stores 255 and setting 6 stores 6. Since 255 is the marker, it
// cannot stand for a transition of its own.
void TKesgSystem::SetTransition(TKesSystem::TransitionSlot slot, int type) {
  TransitionOverride[slot] =
      type == DatabaseSystem().Transition[slot] ? kDatabaseTransition : static_cast<uint8_t>(type);
}

std::string TKesgSystem::EffectiveSystemGraphicName() const {
  return SystemGraphicName.empty() ? DatabaseSystem().SystemGraphic : SystemGraphicName;
}

// The name decides for the whole set: without an override name, WallpaperMode and FontChoice are
// ignored even when they are not 0.
int TKesgSystem::EffectiveWallpaperMode() const {
  return SystemGraphicName.empty() ? DatabaseSystem().WindowTiled : WallpaperMode;
}

int TKesgSystem::EffectiveFontChoice() const {
  return SystemGraphicName.empty() ? DatabaseSystem().MessageFont : FontChoice;
}

void TKesgSystem::SetSystemGraphic(const std::string& name, int wallpaper, int font) {
  const TKesSystem& db = DatabaseSystem();
  // All three must match before the override is dropped. The same name with another font is stored
  // in full, name included, because the font counts only while a name is set.
  if (name == db.SystemGraphic && wallpaper == db.WindowTiled && font == db.MessageFont) {
    SystemGraphicName.clear();
    WallpaperMode = 0;
    FontChoice = 0;
  } else {
    SystemGraphicName = name;
    WallpaperMode = wallpaper;
    FontChoice = font;
  }
  LoadSkin();
}
