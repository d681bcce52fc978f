/*
 * Runs one frame of the map scene and the larger actions that interrupt or leave it. Update
 * advances events, characters, message, timers and pictures in a fixed order and then carries out
 * a teleport that was asked for on the way; Draw paints the result from back to front. Teleport,
 * inn, game over and battle start run their own transitions inside one call, and the last two hand
 * over to another scene by setting SceneId in the shared system record.
 */
#include "world/LS_Field.h"

#include <vector>

#include "audio/Harmony.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltDraw.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "party/LGD_Timer.h"
#include "platform/Host.h"
#include "world/FieldDraw.h"
#include "world/KesMessageWindow.h"
#include "world/LGD_CommonEvent.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Party.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"

namespace {

TKesgParty* Hero() { return dynamic_cast<TKesgParty*>(Kes().hero); }

// The teleport erase transition that leaves the screen as it is.
constexpr int kNoTransition = 20;

bool HostKeyHeld(platform::HostKey key) {
  return Kes().host && Kes().host->ReadInput().keys[static_cast<int>(key)];
}

}  // namespace

void TKesFieldScene::Reset() {
  TKesScene::Reset();
  Prepared = false;
  TeleportRequested = false;
  TeleportMapId = TeleportX = TeleportY = 0;
  TeleportDirection = 0;
  ForceDraw = false;
}

void TKesFieldScene::ZoomCentre(int& cx, int& cy) const {
  if (const TKesgCharacter* hero = Kes().hero; hero && Kes().gameMap) {
    cx = hero->ScreenX();
    cy = hero->ScreenY() - 8;
    return;
  }
  TKesScene::ZoomCentre(cx, cy);
}

void TKesFieldScene::Update() {
  TKesgSystem& system = *Kes().system;
  TKesgMap& map = *Kes().gameMap;
  TKesMessageWindow* message = Kes().messageWindow;
  if (!Prepared) {
    FadeIn(10);
    Prepared = true;
  }
  // A message that is closing lets the next one open with its own opening animation.
  if (message && message->ClosingState() != 0) message->SetAlreadyOpen(false);

  const size_t count = map.CharacterCount();
  // All flags are cleared before any event code runs, so none is left over from the last frame.
  for (size_t i = 0; i < count; ++i) map.CharacterAt(i).Updated = false;
  if (TKesgCommonEvent* common = Kes().commonEvents)
    for (size_t i = 0; i < common->Count(); ++i) TKesgCommonEvent::RunParallel(common->ItemAt(i));
  for (size_t i = 0; i < map.CharacterCount(); ++i) map.CharacterAt(i).Update();
  if (message) message->Update();
  if (TKesgTimers* timers = Kes().timers) timers->UpdateTimers();
  if (TKesgScreen* screen = Kes().screen) screen->Update();
  if (TKesgPicture* pictures = Kes().pictures) pictures->UpdateAll();
  if (TKesgScripter* interpreter = Kes().interpreter) interpreter->RunFrame();
  if (TKesgPanorama* panorama = Kes().panorama) panorama->Update();
  // Events only leave a request; moving here, after the loops above, keeps the map from changing
  // under them.
  if (TeleportRequested) ExecuteTeleport();
  if (message && message->ClosingState() == 7) ForceDraw = true;

  if (system.SceneId != sceneField) {
    FadeOut(10);
    // Makes the next Update fade in again when the field comes back.
    Prepared = false;
  } else if (kes::Startup().testPlayMode && HostKeyHeld(platform::HostKey::F9)) {
    system.SceneId = sceneDebug;
  }
}

void TKesFieldScene::Draw() {
  ForceDraw = false;
  TKesgMap& map = *Kes().gameMap;
  TCobaltBoard& board = Kes().draw->Board();
  std::vector<kes::TFieldSprite> sprites = kes::EventSprites(map);
  const TKesgParty* hero = Hero();
  // Aboard a vehicle the hero is not drawn; the vehicle's sprite below takes the place.
  if (hero && !hero->InVehicle && !hero->Hidden && !hero->SpriteName.empty()) {
    kes::TFieldSprite s = kes::CharacterSprite(*hero);
    s.hero = true;
    sprites.push_back(s);
  }
  const TKesgShip* flyingAirship = nullptr;
  for (const TKesgShip* vehicle : Kes().vehicles) {
    if (!vehicle || !vehicle->Active || !vehicle->IsOnScreen()) continue;
    if (vehicle->IsAirship() && vehicle->Flying) {
      // A flying airship is kept out of the sprite list and drawn after the whole field, so it
      // covers the map and its characters. One on the ground joins the other vehicles on the
      // hero's layer.
      flyingAirship = vehicle;
      continue;
    }
    kes::TFieldSprite s = kes::CharacterSprite(*vehicle);
    s.layer = TKesgCharacter::SameAsHero;
    sprites.push_back(s);
  }
  TKesgScreen* screen = Kes().screen;
  const int shakeX = screen ? screen->ShakeX : 0, shakeY = screen ? screen->ShakeY : 0;
  kes::DrawField(board, map, {*Kes().chipSetGraphic, *Kes().charSetGraphic, *Kes().panorama}, sprites,
                 Kes().system->FrameCount, shakeX, shakeY);
  if (flyingAirship) const_cast<TKesgShip*>(flyingAirship)->Draw(board, shakeX, shakeY);
  if (screen) screen->DrawWeather(board);
  if (TKesgPicture* pictures = Kes().pictures; pictures && screen) pictures->DrawAll(board, *screen);
  if (screen) screen->DrawAnimation(board);
  if (TKesMessageWindow* message = Kes().messageWindow) message->Draw(board);
  if (const TKesgTimers* timers = Kes().timers) {
    const TKesMessageWindow* message = Kes().messageWindow;
    const bool messageAtTop = message && message->Exists() && message->Position() == 0;
    timers->Draw(board, Kes().system->Graphic(), messageAtTop);
  }
  const TKesDatabase* db = Kes().database;
  // Comes last so that the frame lies over pictures, messages and timers.
  if (db && db->System.ShowFrame) Kes().system->Graphic().DrawScreenFrame(board);
}

void TKesFieldScene::RequestTeleport(int32_t mapId, int32_t x, int32_t y, int direction) {
  TeleportMapId = mapId;
  TeleportX = x;
  TeleportY = y;
  TeleportDirection = direction;
  TeleportRequested = true;
}

void TKesFieldScene::ExecuteTeleport() {
  TKesgParty* hero = Hero();
  // While the hero is still leaving a vehicle the request stays set, so a later frame tries again.
  if (!TeleportRequested || !hero || hero->Unboarding) return;
  TKesgSystem& system = *Kes().system;
  if (TKesMessageWindow* message = Kes().messageWindow) message->Close();
  TCobaltBoard& board = Kes().draw->Board();
  const bool wasBlack = board.Brightness() <= 0;
  const int erase = system.GetTransition(TKesSystem::TeleportErase);
  // An already black screen is neither erased here nor shown at the end, so a blackout made before
  // the teleport lasts.
  if (!wasBlack && erase != kNoTransition) {
    hero->StandStill();
    EraseScreen(erase);
  }
  while (TeleportRequested) {
    // The flag is cleared before the move because events updated on the new map can ask for
    // another teleport. The loop then moves on from there, and the screen is erased and shown at
    // most once for the whole chain.
    TeleportRequested = false;
    const int32_t mapBefore = hero->MapId;
    hero->SetPosition(TeleportMapId, TeleportX, TeleportY);
    // Flash, animation and pictures end with the map being left; a teleport within one map keeps
    // them.
    if (hero->MapId != mapBefore) {
      if (TKesgScreen* screen = Kes().screen) {
        screen->ClearFlash();
        screen->EndAnimation();
      }
      if (TKesgPicture* pictures = Kes().pictures) pictures->EraseAll();
    }
    if (board.Brightness() == 0) hero->StandStill();
    switch (TeleportDirection) {
      case 1: hero->Direction = TKesgCharacter::Up; break;
      case 2: hero->Direction = TKesgCharacter::Right; break;
      case 3: hero->Direction = TKesgCharacter::Down; break;
      case 4: hero->Direction = TKesgCharacter::Left; break;
      default: break;
    }
    hero->UpdateFacing();
    RefreshAfterTeleport();
    Kes().draw->PumpMessages();
  }
  if (!wasBlack) ShowScreen(system.GetTransition(TKesSystem::TeleportShow));
}

void TKesFieldScene::InnRest() {
  TKesgSystem& system = *Kes().system;
  // A copy is needed, as PlayMusic overwrites CurrentMusic with the inn tune.
  TKesMusic remembered;
  remembered.CopyFrom(system.CurrentMusic);
  system.FadeOutMusic(800);
  if (TKesMessageWindow* message = Kes().messageWindow) message->Close();
  if (TKesgParty* hero = Hero()) hero->StandStill();
  FadeOut(3);
  system.PlayMusic(system.GetMusic(TKesSystem::InnMusic));
  if (const TKesgPartyInfo* party = Kes().partyInfo)
    for (int i = 0; i < party->MemberCount(); ++i)
      if (TKesgPlayerItem* member = party->MemberAt(i)) member->FullRecovery();
  // The inn tune plays once through; a tune that never ends (or no tune at all) gives up after ten
  // seconds.
  for (int frame = 0; frame < 600 && HarmonyIsMusicPlaying() && !HarmonyHasMusicLooped(); ++frame) TransitionFrame();
  system.PlayMusic(remembered);
  FadeIn(3);
}

// Lets the events of the new map update once before the screen is shown. The flags are cleared in
// a pass of their own first, so no event starts with its flag still set.
void TKesFieldScene::RefreshAfterTeleport() {
  TKesgMap& map = *Kes().gameMap;
  for (size_t i = 0; i < map.Events.Count(); ++i) map.Events.ItemAt(i).Updated = false;
  // Common events have nothing to prepare before their first frame on the new map.
  for (size_t i = 0; i < map.Events.Count(); ++i) map.Events.ItemAt(i).Update();
}

// A party with no members is not a defeat, and an empty member slot counts as someone alive.
void TKesFieldScene::CheckGameOver() {
  const TKesgPartyInfo* party = Kes().partyInfo;
  if (!party || party->MemberCount() == 0) return;
  for (int i = 0; i < party->MemberCount(); ++i)
    if (const TKesgPlayerItem* member = party->MemberAt(i); !member || member->IsAlive()) return;
  TKesgSystem& system = *Kes().system;
  if (system.SceneId == sceneField) {
    if (TKesMessageWindow* message = Kes().messageWindow) {
      message->Close();
      // The window finishes closing through Update, so frames are run until it no longer exists.
      // SceneId changes only after this loop; if it changed earlier, Update would take the field
      // as left and fade out by itself.
      while (message->Exists()) {
        Update();
        TransitionFrame();
      }
    }
  }
  system.PlayMusic(system.GetMusic(TKesSystem::GameOverMusic));
  system.SceneId = sceneGameOver;
  FadeOut(3);
}

void TKesFieldScene::StartBattle() {
  TKesgSystem& system = *Kes().system;
  kes::TKesBattleRequest& battle = Kes().battle;
  if (TKesMessageWindow* message = Kes().messageWindow) message->Close();
  TKesgParty* hero = Hero();
  if (hero && system.GetTransition(TKesSystem::TeleportErase) != kNoTransition) hero->StandStill();
  TransitionFrame();
  // Saved before the battle tune starts, because PlayMusic replaces CurrentMusic.
  system.BattleReturnMusic.CopyFrom(system.CurrentMusic);
  HarmonyStopSounds();
  system.PlaySound(system.GetSound(TKesSystem::BattleStartSound));
  system.PlayMusic(system.GetMusic(TKesSystem::BattleMusic));
  system.FaceName.clear();
  system.RefreshFace();
  if (Kes().draw->Board().Brightness() != 0) {
    Flash();
    battle.screenWasBlack = false;
  } else {
    battle.screenWasBlack = true;
  }
  EraseScreen(system.GetTransition(TKesSystem::BattleStartErase));
  system.SceneId = sceneBattle;

  const TKesDatabase* db = Kes().database;
  const TKesGroundItem* terrain = db ? db->Terrain.Find(battle.terrainId) : nullptr;
  // A formation already chosen is kept, and without a known terrain there are no chances to roll,
  // so it stays 0.
  if (battle.formation != 0 || battle.terrainId < 1 || !terrain) return;
  // A special formation, each by its enabled chance, the first that comes up wins.
  const struct {
    int bit, chance, formation;
  } rolls[] = {{1, terrain->InitiativeChance, 1},
               {2, terrain->BackAttackChance, 2},
               {4, terrain->SurroundChance, 3},
               {8, terrain->PincerChance, 4}};
  // Later rolls happen only after earlier ones fail. With OpeningConditions 5, bits 1 and 4 are
  // on: formation 1 is rolled first, and formation 3 gets its chance only if that misses, so with
  // two chances of 50 it comes up about 25 times in 100.
  for (const auto& roll : rolls)
    if ((terrain->OpeningConditions & roll.bit) && kes::Random(100) < roll.chance) {
      battle.formation = roll.formation;
      return;
    }
}
