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
  ResetFields();
  LoadSkin();
  LockMenuSounds();
  RefreshFace();
}

void TKesgSystem::AfterLoad() {
  LoadSkin();
  RefreshFace();
}

void TKesgSystem::LoadSkin() {
  const TKesSystem& db = DatabaseSystem();
  graphic_->LoadSkin(FindImageFile("System", EffectiveSystemGraphicName()), FindImageFile("System2", db.System2Graphic),
                     db.ShowFrame ? FindImageFile("Frame", db.FramePicture) : std::string());
  graphic_->SetWallpaperTiled(EffectiveWallpaperMode() != 0);
  graphic_->SetFont(EffectiveFontChoice() != 0);
}

void TKesgSystem::RefreshFace() {
  LoadFaceSheet(faceSheet_, FaceName.empty() ? std::string() : FindImageFile("FaceSet", FaceName), FaceIndex,
                FaceFlipped != 0, true);
}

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
  MessageAutoPosition = 1;
  MoveDuringEvents = 0;
  FaceName.clear();
  FaceIndex = 0;
  FaceRight = 0;
  FaceFlipped = 0;
  EventMessage = false;
  MusicStopped = false;
  for (TKesMusic* m : {&CurrentMusic, &VehicleReturnMusic, &BattleReturnMusic, &MemorizedMusic}) m->Reset();
  for (TKesMusic& m : MusicOverride) m.Name.clear();
  for (TKesSound& m : SoundOverride) m.Name.clear();
  TransitionOverride.fill(kDatabaseTransition);
  TeleportAllowed = EscapeAllowed = SaveAllowed = MenuAllowed = true;
  BattleBackName.clear();
  BattleBackTerrain = 0;
  SaveCount = 0;
  LastSaveSlot = 1;
  BattleWaitOption = 0;
}

int TKesgSystem::GetSwitch(int id) const {
  return id >= 1 && id <= SwitchCount() ? Switches[id - 1] : 0;
}

void TKesgSystem::SetSwitch(int id, int value) {
  if (id < 1 || id > kMaxDataId) return;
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

void TKesgSystem::SetTransition(TKesSystem::TransitionSlot slot, int type) {
  TransitionOverride[slot] =
      type == DatabaseSystem().Transition[slot] ? kDatabaseTransition : static_cast<uint8_t>(type);
}

std::string TKesgSystem::EffectiveSystemGraphicName() const {
  return SystemGraphicName.empty() ? DatabaseSystem().SystemGraphic : SystemGraphicName;
}

int TKesgSystem::EffectiveWallpaperMode() const {
  return SystemGraphicName.empty() ? DatabaseSystem().WindowTiled : WallpaperMode;
}

int TKesgSystem::EffectiveFontChoice() const {
  return SystemGraphicName.empty() ? DatabaseSystem().MessageFont : FontChoice;
}

void TKesgSystem::SetSystemGraphic(const std::string& name, int wallpaper, int font) {
  const TKesSystem& db = DatabaseSystem();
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
