/*
 * Drives the hero on the map: steps chosen by key or by a route, the events those steps touch, the
 * view that follows, vehicles and random battles. DecideMove picks the next action, Move starts
 * the step, and Advance scrolls the map with it and touches events at its end. Update completes
 * boarding and leaving, pans the view and notes a menu request, which a later DecideMove carries
 * out. VehicleKind is set as soon as boarding starts, InVehicle once the hero is inside, so the
 * two differ during the boarding step. Positions are in tiles; view offsets are in 1/16 pixel, 256
 * to a tile.
 */
#include "world/LGD_Party.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_MapTree.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "world/LGD_CommonEvent.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"

namespace {

// Distance the view pans per PanCamera call, in 1/16 pixel, for speed indexes 1 to 6. Index 4
// gives 32, which is 2 pixels, so a tile takes 8 calls.
constexpr std::array<int32_t, 6> kPanSpeed = {4, 8, 16, 32, 64, 128};
// The upper-tile flag that lets the decision key reach across a counter.
constexpr uint8_t kCounterFlag = 64;
// The four passage bits without the other flags of the byte; CanLand asks for at least one of them
// on each layer.
constexpr uint8_t kSideBits = TKesgMap::PassLower | TKesgMap::PassLeft | TKesgMap::PassRight | TKesgMap::PassUpper;

bool InterpreterRunning() { return Kes().interpreterRunning && Kes().interpreterRunning(); }
bool MessageShowing() { return Kes().messageShowing && Kes().messageShowing(); }

// The side of a cell that a step in `direction` leaves through, and the side of the next cell it
// enters through.
int LeavingSide(int direction) {
  // Indexed by direction in the order up, right, down, left. The Side enum is numbered
  // differently, so a direction cannot be used as a side directly. The mask keeps the index inside
  // the table.
  static constexpr int sides[] = {TKesgMap::UpperSide, TKesgMap::RightSide, TKesgMap::LowerSide, TKesgMap::LeftSide};
  return sides[direction & 3];
}
int EnteringSide(int direction) {
  // The opposite sides: a step to the right (1) enters the next cell through its left side.
  static constexpr int sides[] = {TKesgMap::LowerSide, TKesgMap::LeftSide, TKesgMap::UpperSide, TKesgMap::RightSide};
  return sides[direction & 3];
}

// Brings a view offset into [-size × 128, size × 128) on a looping axis.
int32_t AcrossSeam(int32_t d, int32_t size) {
  // On a looping map 20 tiles wide the span is 5120. A hero stepping from column 19 to column 0
  // gives -4864, which becomes 256: one tile to the right instead of 19 to the left.
  const int32_t span = size * 256;
  // A span of zero would keep the loops below from ever ending.
  if (span <= 0) return d;
  while (d < -span / 2) d += span;
  while (d >= span / 2) d -= span;
  return d;
}

int32_t RoundToCell(int32_t v) {
  // Integer division rounds towards zero, so negative values need their own form to round down.
  // For v = -100 the floor is -1 and the rest 156, giving cell 0; for v = -200 the rest is 56,
  // giving -256.
  const int32_t floor = v >= 0 ? v / 256 : -((-v + 255) / 256);
  const int32_t rest = v - floor * 256;
  return (floor + (rest >= 128 ? 1 : 0)) * 256;
}

// The red flash of a member hurt on the map, by the ground or by a condition's step.
void FlashHurt() {
  if (Kes().screen) Kes().screen->FlashScreen(31, 10, 0, 6, 20, TKesgScreen::FlashOnce);
}

}  // namespace

// ---- Record -------------------------------------------------------------------------------------

void TKesgParty::Describe(int id, TCatalogVarData& d, bool reading) {
  switch (id) {
    case 101: d.Boolean("boarding", Boarding, false); break;
    case 102: d.Boolean("inVehicle", InVehicle, false); break;
    case 103: d.Integer("vehicleKind", VehicleKind, 0); break;
    case 104: d.Boolean("unboarding", Unboarding, false); break;
    case 105: d.Integer("savedSpeed", SavedSpeed, 4); break;
    case 108: d.Boolean("menuRequested", MenuRequested, false); break;
    case 111: d.Boolean("cameraFollow", CameraFollow, true); break;
    case 112: d.Integer("screenOffsetX", ScreenOffsetX, kHomeOffsetX); break;
    case 113: d.Integer("screenOffsetY", ScreenOffsetY, kHomeOffsetY); break;
    case 114: d.Integer("targetOffsetX", TargetOffsetX, kHomeOffsetX); break;
    case 115: d.Integer("targetOffsetY", TargetOffsetY, kHomeOffsetY); break;
    case 121: d.Integer("panSpeed", PanSpeed, 16); break;
    case 124: d.Integer("encounterCounter", EncounterCounter, 0); break;
    case 125: d.Boolean("encounterPending", EncounterPending, false); break;
    case 131: d.Integer("mapSaveCount", MapSaveCount, 0); break;
    case 132: d.Integer("databaseSaveCount", DatabaseSaveCount, 0); break;
    // Ids not listed here belong to the base character's fields.
    default: TKesgCharacter::Describe(id, d, reading);
  }
}

void TKesgParty::Reset() {
  TKesgCharacter::Reset();
  // Set after the base reset so that the hero's own walking speed is the one that stands.
  MoveSpeed = 4;
}

TKesgShip* TKesgParty::Vehicle() const {
  // Kinds count from 1 and the array from 0; kind 0 means on foot. The range test also keeps a bad
  // value from a save out of the index.
  if (VehicleKind < 1 || VehicleKind > 3) return nullptr;
  return Kes().vehicles[VehicleKind - 1];
}

// ---- Look ---------------------------------------------------------------------------------------

void TKesgParty::RefreshSprite() {
  const TKesgPlayerItem* leader = Kes().partyInfo ? Kes().partyInfo->MemberAt(0) : nullptr;
  if (!leader) {
    SpriteName.clear();
    SpriteIndex = 0;
    Transparency = 0;
    return;
  }
  // Calls the base directly: the override below would hand the leader's picture to the vehicle
  // while VehicleKind is set.
  TKesgCharacter::SetSprite(leader->CharSetName(), leader->CharSetIndex());
  Transparency = leader->CharSetTransparency();
}

void TKesgParty::StandStill() {
  AnimFrame = 1;
  AnimCounter = 0;
}

void TKesgParty::SetSprite(const std::string& name, int32_t index) {
  // From the moment boarding starts, a change of picture goes to the vehicle and the hero's own
  // picture stays as it is.
  if (TKesgShip* vehicle = Vehicle()) vehicle->SetSprite(name, index);
  else TKesgCharacter::SetSprite(name, index);
}

void TKesgParty::Draw(TCobaltBoard& board, int shakeX, int shakeY) {
  // Without a party there is nobody to show.
  if (InVehicle || Hidden || SpriteName.empty()) return;
  TKesgCharacter::Draw(board, shakeX, shakeY);
}

// ---- Position and map change --------------------------------------------------------------------

void TKesgParty::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  // Read before the base call, which is given the new map, so that a move within the map can be
  // told from a change of map.
  const int32_t oldMap = MapId;
  TKesgCharacter::SetPosition(mapId, x, y);
  EncounterCounter = 0;
  MenuRequested = false;
  // The vehicle in use travels with the hero. Callers that want it left behind must clear
  // VehicleKind first, as ApplyDestination does through ForceLeaveVehicle.
  if (TKesgShip* vehicle = Vehicle()) vehicle->SetPosition(mapId, x, y);
  TKesgMap& map = Map();
  if (mapId == oldMap) {
    // Puts the origin where the hero appears at the current screen offset, so a panned view stays
    // panned on the same map.
    map.SetDisplayX(X * 256 - ScreenOffsetX);
    map.SetDisplayY(Y * 256 - ScreenOffsetY);
    if (TKesgPanorama* panorama = Kes().panorama) {
      // The same number counts 1/16 pixel for the map and 1/32 pixel for the panorama, which gives
      // half-speed scrolling: an origin of 512 is 32 map pixels but 16 panorama pixels. Recenter
      // then replaces the value on axes that neither scroll nor loop.
      panorama->SetOffsetX(map.DisplayX);
      panorama->SetOffsetY(map.DisplayY);
      panorama->Recenter();
    }
  } else {
    StandStill();
    // A view a script panned away follows the hero again on the new map.
    SetScreenOffsetX(kHomeOffsetX);
    SetScreenOffsetY(kHomeOffsetY);
    // Builds the map from X and Y, so the base position must already be set.
    map.Setup(true, mapId, X, Y);
    ApplyMapSettings();
  }
  RefreshSprite();
}

void TKesgParty::ApplyMapSettings() {
  const TKesMapTree* tree = Kes().mapTree;
  TKesgSystem* system = Kes().system;
  if (!tree || !system) return;
  // Each setting comes from the nearest entry up the tree that does not defer to its parent. A
  // damaged tree whose parents run in a circle stops after as many steps as it has entries.
  const auto decided = [&](auto setting) -> const TKesMapTreeItem* {
    const TKesMapTreeItem* entry = tree->Find(MapId);
    for (size_t steps = 0; entry && steps <= tree->Count(); ++steps) {
      if (setting(*entry) != TKesMapTreeItem::SameAsParent) return entry;
      // An entry that is its own parent ends the climb; the setting then counts as undecided.
      entry = entry->ParentId != entry->Id ? tree->Find(entry->ParentId) : nullptr;
    }
    return nullptr;
  };

  if (const TKesMapTreeItem* e = decided([](const TKesMapTreeItem& i) { return i.MusicSetting; })) {
    if (e->MusicSetting == TKesMapTreeItem::PlayMusic) {
      // During a ride the vehicle's music keeps playing. The map's music is stored instead and
      // starts when PlayResumeMusic runs on leaving.
      if (VehicleKind > 0) system->VehicleReturnMusic.CopyFrom(e->Music);
      else system->PlayMusic(e->Music);
    }
  }
  const auto permission = [&](bool& allowed, auto setting) {
    // When no entry decides, the present permission is left as it was.
    if (const TKesMapTreeItem* e = decided(setting)) allowed = setting(*e) == TKesMapTreeItem::Allowed;
  };
  permission(system->TeleportAllowed, [](const TKesMapTreeItem& i) { return i.Teleport; });
  permission(system->EscapeAllowed, [](const TKesMapTreeItem& i) { return i.Escape; });
  permission(system->SaveAllowed, [](const TKesMapTreeItem& i) { return i.Save; });

  // Cleared first, so that without a named backdrop StartEncounter falls back to the terrain under
  // the hero.
  system->BattleBackName.clear();
  system->BattleBackTerrain = 0;
  if (const TKesMapTreeItem* e = decided([](const TKesMapTreeItem& i) { return i.BackdropSetting; })) {
    if (e->BackdropSetting == TKesMapTreeItem::BackdropNamed) system->BattleBackName = e->BackdropName;
  }
}

void TKesgParty::ApplyDestination(const TKesgTeleportItem& item) {
  // Must come before SetPosition, which would otherwise take the vehicle along. The resumed music
  // also starts before the new map's settings can choose another.
  ForceLeaveVehicle();
  int32_t mapId = item.MapId;
  // An area is not a map of its own, so the destination becomes the map it lies on.
  if (const TKesMapTree* tree = Kes().mapTree)
    if (const TKesMapTreeItem* entry = tree->Find(mapId); entry && entry->Type == TKesMapTreeItem::AreaEntry)
      mapId = entry->ParentId;
  SetPosition(mapId, item.X, item.Y);
  Direction = Facing = Down;
  if (item.SwitchOn)
    if (TKesgSystem* system = Kes().system) system->SetSwitch(item.SwitchId, 1);
  // Runs after the switch is set, so that the events choose their pages with its new value.
  Map().Events.RefreshAll();
}

// ---- Deciding, walking, touching ----------------------------------------------------------------

bool TKesgParty::ThroughKeyHeld() const {
  return kes::Startup().testPlayMode && Kes().input && Kes().input->IsHeld(btnCtrl);
}

void TKesgParty::DecideMove() {
  // While the airship rises or descends, the whole call is spent on that, so neither routes nor
  // keys can move the hero.
  if (AirshipStep()) return;
  // A forced route runs before the interpreter test, so a script can move the hero while it is
  // running.
  RunMoveRoute(ForcedRoute, ForcedRouteIndex, true);
  if (InterpreterRunning()) {
    MenuRequested = false;
    return;
  }
  if (ScriptRunning || ForcedRouteActive || MessageShowing()) return;
  TKesgSystem* system = Kes().system;
  if (EncounterPending) {
    MenuRequested = false;
    StartEncounter();
    // Ends the call once the scene is the battle. If no troop fitted, the hero goes on to the
    // menu, events and keys as usual.
    if (system && system->SceneId == sceneBattle) return;
  }
  if (MenuRequested) {
    MenuRequested = false;
    if (system) {
      system->SceneId = sceneMenu;
      system->PlaySound(system->GetSound(TKesSystem::DecisionSound));
    }
    StandStill();
    return;
  }
  TouchHere(2, false);
  if (Kes().commonEvents && Kes().commonEvents->AnyAutoStartReady()) return;
  const TKesgMap& map = Map();
  // An event already waiting to start holds back the keys, so the hero does not walk off before it
  // runs.
  for (size_t i = 0; i < map.Events.Count(); ++i)
    if (map.Events.ItemAt(i).StartRequested) return;

  const TMultiInput* input = Kes().input;
  const int held = input ? input->Direction() : 0;
  // The test-play key opens the way for this one step; the route's own setting is put back right
  // after the move.
  Through = RouteThrough || ThroughKeyHeld();
  switch (held) {
    case 2: Move(Down); break;
    case 4: Move(Left); break;
    case 6: Move(Right); break;
    case 8: Move(Up); break;
    default: break;
  }
  Through = RouteThrough;
  // Movement at this point means the step was accepted. It is counted and rolled for a battle now,
  // and a battle won by the roll waits in EncounterPending for a later call.
  if (Moving()) {
    CountStep();
    RollEncounter();
    return;
  }
  // The key is held but the hero did not move, so whatever stands in front counts as touched.
  if (held != 0) {
    TouchAhead(1, false);
    TouchAhead(2, false);
  }
  // Boarding or leaving uses up the key press; events get it only when neither happened.
  if (input && input->IsPressed(btnDecision) && !BoardOrLeave()) {
    TouchAhead(1, true);
    TouchAhead(2, true);
    TouchHere(0, true);
    TouchAhead(0, true);
  }
}

bool TKesgParty::TouchHere(int trigger, bool byKey) {
  if (VehicleKind == TKesgShip::Airship) return false;
  bool started = false;
  const TKesgMap& map = Map();
  for (size_t i = 0; i < map.Events.Count(); ++i) {
    TKesgEventItem& event = map.Events.ItemAt(i);
    // Takes events above or below the hero; those on the hero's own layer are left to TouchAhead.
    if (!event.Active || !event.Page || event.X != X || event.Y != Y || event.Layer == SameAsHero ||
        event.Trigger() != trigger)
      continue;
    event.Start();
    event.StartedByKey = byKey;
    // Start may leave the request unset, so the flag is read back rather than assumed.
    started = started || event.StartRequested;
  }
  // A started event takes precedence over a battle rolled for the same step.
  if (started) EncounterPending = false;
  return started;
}

bool TKesgParty::TouchAhead(int trigger, bool byKey) {
  if (VehicleKind == TKesgShip::Airship) return false;
  const TKesgMap& map = Map();
  const int direction = Direction & 7;
  int32_t x = X, y = Y;
  // Looks at up to four cells in a row, but goes past one only for trigger 0 and a counter tile.
  // With a counter in front and a clerk behind it, the first pass finds nothing and the second
  // starts the clerk.
  for (int cells = 0; cells < 4; ++cells) {
    x = map.WrapX(x + kDx[direction]);
    y = map.WrapY(y + kDy[direction]);
    bool started = false;
    for (size_t i = 0; i < map.Events.Count(); ++i) {
      TKesgEventItem& event = map.Events.ItemAt(i);
      if (!event.Active || !event.Page || event.X != x || event.Y != y || event.Layer != SameAsHero ||
          event.Trigger() != trigger)
        continue;
      event.Start();
      event.StartedByKey = byKey;
      started = started || event.StartRequested;
    }
    if (started) {
      EncounterPending = false;
      return true;
    }
    // Across a shop counter the decision key reaches the clerk behind it.
    if (trigger != 0 || !(map.UpperFlags(map.UpperTileAt(x, y)) & kCounterFlag)) return false;
  }
  return false;
}

void TKesgParty::Move(int direction) {
  if (Moving()) return;
  TKesgCharacter::Move(direction);
  // Terrain acts on the hero on foot, in the boat and in the ship; kind 3, the airship, passes
  // over it.
  if (Moving() && VehicleKind < TKesgShip::Airship) StepOnTerrain();
}

void TKesgParty::StepOnTerrain() {
  const TKesGroundItem& terrain = Map().TerrainAt(X, Y);
  bool hurt = false;
  if (TKesgPartyInfo* party = Kes().partyInfo; party && terrain.Damage != 0) {
    for (int i = 0; i < party->MemberCount(); ++i) {
      TKesgPlayerItem* member = party->MemberAt(i);
      // The dead stay down: a floor of 1 HP would otherwise raise them.
      if (!member || member->Hp <= 0) continue;
      // Computed in 64 bits so that an extreme damage value cannot overflow. Positive damage stops
      // at 1 HP: 5 HP less 10 gives 1. Negative damage heals up to the maximum: 95 HP with -10
      // gives 100 when MaxHp is 100.
      const int64_t hp = int64_t{member->Hp} - terrain.Damage;
      if (terrain.Damage > 0 && !member->NoTerrainDamage()) {
        member->Hp = static_cast<int32_t>(std::max<int64_t>(1, hp));
        hurt = true;
      } else if (terrain.Damage < 0) {
        member->Hp = static_cast<int32_t>(std::min<int64_t>(member->MaxHp(), hp));
      }
    }
    if (hurt) FlashHurt();
  }
  if (terrain.Footstep.Name == TKesMusic::kOff) return;
  // A terrain marked for damage only is silent when every member was spared.
  if (!terrain.FootstepOnlyOnDamage || hurt)
    if (TKesgSystem* system = Kes().system) system->PlaySound(terrain.Footstep);
}

void TKesgParty::CountStep() {
  TKesgPartyInfo* party = Kes().partyInfo;
  if (!party) return;
  party->CountStep();
  if (party->ApplyStepEffects()) FlashHurt();
}

bool TKesgParty::CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  // Tests InVehicle and not VehicleKind, so the steps into and out of a boat are judged as the
  // hero's own.
  if (InVehicle)
    if (TKesgShip* vehicle = Vehicle()) return vehicle->CanMove(fromX, fromY, toX, toY);
  return TKesgCharacter::CanMove(fromX, fromY, toX, toY);
}

bool TKesgParty::CollidesWith(const TKesgCharacter& other, bool sameLayerAsHero) const {
  // The hero may walk onto the parked airship's cell, which is where BoardOrLeave expects him to
  // stand.
  if (&other == Kes().vehicles[TKesgShip::Airship - 1]) return false;
  return TKesgCharacter::CollidesWith(other, sameLayerAsHero);
}

// ---- Frame --------------------------------------------------------------------------------------

void TKesgParty::Update() {
  if (!Active || Updated) return;
  TKesgCharacter::Update();
  TKesgShip* vehicle = Vehicle();
  // The step onto the boat or ship has ended: from here its movement rules and speed apply.
  // SavedSpeed was already stored by BoardOrLeave.
  if (Boarding && !Moving()) {
    Boarding = false;
    InVehicle = true;
    Facing = Left;
    if (vehicle) MoveSpeed = vehicle->MoveSpeed;
  }
  if (Unboarding && !Moving()) Unboarding = false;
  // Comes after the base update so that the vehicle takes over the position reached in this frame.
  if (InVehicle && vehicle) vehicle->FollowHero();
  PanCamera();
  const TMultiInput* input = Kes().input;
  const TKesgSystem* system = Kes().system;
  if (input && input->IsPressed(btnCancel) && system && system->MenuAllowed && !MessageShowing() &&
      !InterpreterRunning())
    MenuRequested = true;
}

void TKesgParty::Advance(int32_t step) {
  // Read before the base call, since the jump may end inside it and its last stretch must still
  // scroll as a jump.
  const bool wasJumping = Jumping;
  TKesgCharacter::Advance(step);
  if (CameraFollow) {
    TKesgMap& map = Map();
    // How far the hero's cell lies from his place on the screen. With an origin of 0,
    // ScreenOffsetX 2304 and X = 4, h is -1280: walking right near the left edge does not scroll
    // until the hero passes his screen place.
    int32_t h = X * 256 - map.DisplayX - ScreenOffsetX;
    int32_t v = Y * 256 - map.DisplayY - ScreenOffsetY;
    if (map.HorizontalLoop()) h = AcrossSeam(h, map.Width());
    if (map.VerticalLoop()) v = AcrossSeam(v, map.Height());
    if (wasJumping) {
      // A jump covers several tiles in the time of one, so each axis scrolls by step times its
      // tiles: 3 right and 1 up scrolls 3 × step and 1 × step.
      if (v > 0 && JumpStartY < Y) map.ScrollDown(step * (Y - JumpStartY));
      if (h < 0 && X < JumpStartX) map.ScrollLeft(step * (JumpStartX - X));
      if (h > 0 && JumpStartX < X) map.ScrollRight(step * (X - JumpStartX));
      if (v < 0 && Y < JumpStartY) map.ScrollUp(step * (JumpStartY - Y));
      if (!Jumping) {
        // On landing the origin is rounded to a whole tile, which removes any remainder left by
        // the scaled scrolling.
        map.SetDisplayX(RoundToCell(map.DisplayX));
        map.SetDisplayY(RoundToCell(map.DisplayY));
      }
    } else {
      const int d = Direction & 7;
      if (kDx[d] > 0 && h > 0) map.ScrollRight(step);
      if (kDx[d] < 0 && h < 0) map.ScrollLeft(step);
      if (kDy[d] < 0 && v < 0) map.ScrollUp(step);
      if (kDy[d] > 0 && v > 0) map.ScrollDown(step);
    }
  }
  // The step is over. During a forced route, events on the cell are passed without being touched
  // here.
  if (!ForcedRouteActive && !Moving()) {
    TouchHere(1, false);
    TouchHere(2, false);
  }
}

// ---- Camera -------------------------------------------------------------------------------------

int32_t TKesgParty::PanSpeedOf(int speedIndex) { return kPanSpeed[std::clamp(speedIndex, 1, 6) - 1]; }

void TKesgParty::PanCamera() {
  TKesgMap& map = Map();
  // A smaller offset puts the hero further left on the screen, so the view moves right. The offset
  // changes only when the map really scrolled; at a map edge it stays in step with the origin. The
  // max keeps the last move from overshooting the target.
  if (TargetOffsetX < ScreenOffsetX) {
    const int32_t next = std::max(ScreenOffsetX - PanSpeed, TargetOffsetX);
    if (map.ScrollRight(ScreenOffsetX - next)) ScreenOffsetX = next;
  } else if (TargetOffsetX > ScreenOffsetX) {
    const int32_t next = std::min(ScreenOffsetX + PanSpeed, TargetOffsetX);
    if (map.ScrollLeft(next - ScreenOffsetX)) ScreenOffsetX = next;
  }
  if (TargetOffsetY < ScreenOffsetY) {
    const int32_t next = std::max(ScreenOffsetY - PanSpeed, TargetOffsetY);
    if (map.ScrollDown(ScreenOffsetY - next)) ScreenOffsetY = next;
  } else if (TargetOffsetY > ScreenOffsetY) {
    const int32_t next = std::min(ScreenOffsetY + PanSpeed, TargetOffsetY);
    if (map.ScrollUp(next - ScreenOffsetY)) ScreenOffsetY = next;
  }
}

void TKesgParty::ScrollView(int direction, int32_t distance, int speedIndex) {
  const int32_t d = distance * 256;
  switch (direction) {
    // Looking up pushes the hero down on the screen, so the offset grows. Distances are added to
    // the target, so a second call during a pan extends it.
    case 0: TargetOffsetY += d; break;
    case 1: TargetOffsetX -= d; break;
    case 2: TargetOffsetY -= d; break;
    case 3: TargetOffsetX += d; break;
    default: break;
  }
  PanSpeed = PanSpeedOf(speedIndex);
}

void TKesgParty::ReturnView(int speedIndex) {
  TargetOffsetX = kHomeOffsetX;
  TargetOffsetY = kHomeOffsetY;
  PanSpeed = PanSpeedOf(speedIndex);
}

int32_t TKesgParty::PanFramesLeft() const {
  if (PanSpeed <= 0) return 0;
  const auto frames = [&](int32_t target, int32_t current) {
    const int32_t d = std::abs(target - current);
    // Rounded up, since a last partial move takes a whole frame: 100 units at speed 16 take 7. The
    // longer axis decides.
    return (d + PanSpeed - 1) / PanSpeed;
  };
  return std::max(frames(TargetOffsetX, ScreenOffsetX), frames(TargetOffsetY, ScreenOffsetY));
}

// Sets the target as well, which ends a pan in progress on this axis.
void TKesgParty::SetScreenOffsetX(int32_t v) { ScreenOffsetX = TargetOffsetX = v; }
void TKesgParty::SetScreenOffsetY(int32_t v) { ScreenOffsetY = TargetOffsetY = v; }

// ---- Vehicles -----------------------------------------------------------------------------------

void TKesgParty::CellAhead(int& direction, int32_t& x, int32_t& y) const {
  // Directions from 4 up are diagonal; the facing then gives a straight one.
  direction = Direction < 4 ? Direction : Facing & 3;
  const TKesgMap& map = Map();
  x = map.WrapX(X + kDx[direction]);
  y = map.WrapY(Y + kDy[direction]);
}

bool TKesgParty::EventBlocksCell(int32_t x, int32_t y) const {
  const TKesgMap& map = Map();
  for (size_t i = 0; i < map.Events.Count(); ++i) {
    const TKesgEventItem& event = map.Events.ItemAt(i);
    if (event.Active && event.Page && event.Layer == SameAsHero && event.X == x && event.Y == y) return true;
  }
  return false;
}

void TKesgParty::PlayResumeMusic() {
  TKesgSystem* system = Kes().system;
  if (!system) return;
  TKesMusic music;
  music.CopyFrom(system->VehicleReturnMusic);
  // Changed on a copy, so the stored return music keeps its own fade.
  music.FadeIn = 0;
  system->PlayMusic(music);
}

bool TKesgParty::BoardOrLeave() {
  int direction;
  int32_t x, y;
  CellAhead(direction, x, y);
  TKesgMap& map = Map();
  TKesgSystem* system = Kes().system;
  TKesgShip* riding = InVehicle ? Vehicle() : nullptr;

  if (riding && riding->IsAirship()) {
    // Mid-lift the key is refused, so a rise and a descent cannot overlap.
    if (riding->Rising != 0 || riding->Descending != 0) return false;
    Facing = Left;
    // Only starts the descent; AirshipStep counts it down and decides at the bottom whether the
    // hero gets out.
    riding->Descending = TKesgShip::kLift;
    return true;
  }
  if (riding) {
    if (!map.IsPassable(x, y, Id, EnteringSide(direction)) || EventBlocksCell(x, y)) return false;
    riding->ResetDirection();
    // Cleared before Move so that CanMove no longer asks the boat. Through is set for this single
    // step, as the passage was already tested above.
    InVehicle = false;
    Unboarding = true;
    MoveSpeed = SavedSpeed;
    Through = true;
    Move(direction);
    Through = RouteThrough;
    VehicleKind = 0;
    PlayResumeMusic();
    return true;
  }

  TKesgShip* airship = Kes().vehicles[TKesgShip::Airship - 1];
  if (airship && airship->MapId == MapId && airship->X == X && airship->Y == Y && !airship->Moving() && !Moving()) {
    VehicleKind = TKesgShip::Airship;
    InVehicle = true;
    Facing = Left;
    airship->Rising = TKesgShip::kLift;
    Flying = airship->Flying = true;
    // The walking speed must be saved before the airship's replaces it, as must the music below
    // before the vehicle's starts.
    SavedSpeed = MoveSpeed;
    MoveSpeed = airship->MoveSpeed;
    if (system) {
      system->VehicleReturnMusic.CopyFrom(system->CurrentMusic);
      system->PlayMusic(system->GetMusic(TKesSystem::Vehicle3Music));
    }
    return true;
  }

  // A boat or ship is boarded from the cell beside it, so the hero must be able to leave his own
  // cell on that side.
  if (!map.IsPassable(X, Y, Id, LeavingSide(direction))) return false;
  int kind = 0;
  for (int k : {TKesgShip::Boat, TKesgShip::Ship}) {
    const TKesgShip* vehicle = Kes().vehicles[k - 1];
    if (vehicle && vehicle->MapId == MapId && vehicle->X == x && vehicle->Y == y) {
      kind = k;
      break;
    }
  }
  if (kind == 0) return false;
  VehicleKind = kind;
  Through = true;
  Move(direction);
  Through = Hidden || RouteThrough;
  // Update finishes the boarding when the step ends, so the hero still walks aboard at his own
  // speed.
  Boarding = true;
  SavedSpeed = MoveSpeed;
  if (system) {
    system->VehicleReturnMusic.CopyFrom(system->CurrentMusic);
    const auto slot = kind == TKesgShip::Boat ? TKesSystem::Vehicle1Music : TKesSystem::Vehicle2Music;
    system->PlayMusic(system->GetMusic(slot));
  }
  return true;
}

bool TKesgParty::AirshipStep() {
  if (!Flying) return false;
  TKesgShip* airship = Kes().vehicles[TKesgShip::Airship - 1];
  if (!airship) return false;
  // One stage of the lift per call; true tells DecideMove that the call is used up. In level
  // flight both counters are below 1 and the result is false, so keys steer the airship.
  if (airship->Rising >= 1) {
    airship->Rising -= TKesgShip::kLiftStep;
    return true;
  }
  if (airship->Descending < 1) return false;
  airship->Descending -= TKesgShip::kLiftStep;
  if (airship->Descending > 0) return true;
  airship->Descending = 0;
  if (CanLand()) {
    InVehicle = false;
    Facing = Down;
    VehicleKind = 0;
    MoveSpeed = SavedSpeed;
    Flying = airship->Flying = false;
    airship->ResetDirection();
    PlayResumeMusic();
  } else {
    // Nowhere to set down: up again.
    airship->Rising = TKesgShip::kLift;
  }
  return true;
}

bool TKesgParty::CanLand() const {
  const TKesgMap& map = Map();
  if (!map.TerrainAt(X, Y).AirshipLand) return false;
  for (size_t i = 0; i < map.Events.Count(); ++i) {
    const TKesgEventItem& event = map.Events.ItemAt(i);
    // An active event on the cell prevents landing whatever its layer.
    if (event.Active && event.Page && event.X == X && event.Y == Y) return false;
  }
  for (int k : {TKesgShip::Boat, TKesgShip::Ship}) {
    const TKesgShip* vehicle = Kes().vehicles[k - 1];
    if (vehicle && vehicle->MapId == MapId && vehicle->X == X && vehicle->Y == Y) return false;
  }
  // Both layers need at least one side open; a tile closed on all four sides would leave the hero
  // stuck.
  return (map.LowerFlags(map.LowerTileAt(X, Y)) & kSideBits) != 0 &&
         (map.UpperFlags(map.UpperTileAt(X, Y)) & kSideBits) != 0;
}

void TKesgParty::ForceLeaveVehicle() {
  if (!InVehicle) return;
  if (TKesgShip* vehicle = Vehicle()) {
    // Drops an unfinished descent, which would otherwise still be counted on the next flight.
    if (vehicle->IsAirship()) vehicle->Descending = 0;
    vehicle->ResetDirection();
    vehicle->Flying = false;
  }
  InVehicle = false;
  VehicleKind = 0;
  MoveSpeed = SavedSpeed;
  Flying = false;
  PlayResumeMusic();
}

// ---- Encounters ---------------------------------------------------------------------------------

double TKesgParty::EncounterChance(int32_t counter, int32_t rate, int32_t steps) {
  // The longer since the last battle, the likelier the next; there is no step where it is even.
  static constexpr struct {
    int below;
    double factor;
  } kBands[] = {{20, 1.0 / 16}, {40, 1.0 / 8}, {60, 1.0 / 4}, {100, 1.0 / 2}, {140, 2}, {160, 4}, {180, 8}};
  // Used from 180 × steps upward. With steps 25 and rate 100, a counter of 100 is below 500 and
  // gives 1/16 / 25 = 0.0025; a counter of 2500 is in the band below 3500 and gives 2 / 25 = 0.08.
  double m = 16;
  for (const auto& band : kBands)
    if (int64_t{counter} < int64_t{band.below} * steps) {
      m = band.factor;
      break;
    }
  return rate / 100.0 * m / steps;
}

void TKesgParty::RollEncounter() {
  if (ThroughKeyHeld() || Flying) return;
  const int32_t steps = Map().GetEncounterSteps();
  // Zero or less turns random battles off and keeps the division in EncounterChance defined.
  if (steps <= 0) return;
  const int32_t rate = Map().TerrainAt(X, Y).EncounterRate;
  // The counter grows by the terrain's rate, not by one, so rough ground brings the likelier bands
  // sooner.
  EncounterCounter += rate;
  const double p = EncounterChance(EncounterCounter, rate, steps);
  // A chance of 0.0025 becomes 163.84, so rolls 0 to 163 out of 65536 start a battle. A rate of 0
  // gives 0, which no roll is below.
  if (p * 65536 > kes::Random(65536)) {
    EncounterCounter = 0;
    EncounterPending = true;
  }
}

void TKesgParty::StartEncounter() {
  // Cleared before the early returns, so an encounter without a fitting troop is spent and not
  // tried again.
  EncounterPending = false;
  const TKesMapTree* tree = Kes().mapTree;
  const TKesDatabase* db = Kes().database;
  if (!tree || !db) return;
  const int terrainId = TerrainId();
  std::vector<int32_t> troops;
  for (size_t i = 0; i < tree->Count(); ++i) {
    const TKesMapTreeItem& entry = (*tree)[i];
    // The map's own list and those of all its areas containing the hero's cell are pooled.
    const bool here = entry.Id == MapId ||
                      (entry.Type == TKesMapTreeItem::AreaEntry && entry.ParentId == MapId && entry.AreaContains(X, Y));
    if (!here) continue;
    for (size_t k = 0; k < entry.Encounters.Count(); ++k) {
      const int32_t troopId = entry.Encounters[k].TroopId;
      // A troop the database lacks cannot appear anywhere.
      const TKesMonGroupItem* troop = db->Troops.Find(troopId);
      // Repeats are kept: a troop listed both for the map and for an area is twice as likely to be
      // drawn.
      if (troop && troop->MayAppearOn(terrainId)) troops.push_back(troopId);
    }
  }
  if (troops.empty()) return;
  kes::TKesBattleRequest& battle = Kes().battle;
  // Starts from a fresh request so that nothing from an earlier battle carries over.
  battle = kes::TKesBattleRequest();
  battle.troopId = troops[kes::Random(static_cast<int>(troops.size()))];
  const TKesgSystem* system = Kes().system;
  if (system && !system->BattleBackName.empty()) {
    battle.backdropName = system->BattleBackName;
    battle.terrainId = system->BattleBackTerrain;
  } else {
    battle.backdropName = Map().TerrainAt(X, Y).Backdrop;
    battle.terrainId = terrainId;
  }
  // One battle in 32 begins with a first strike.
  battle.firstStrike = kes::Random(32) == 0;
  if (Kes().startBattle) Kes().startBattle();
  else if (Kes().system) Kes().system->SceneId = sceneBattle;
}
