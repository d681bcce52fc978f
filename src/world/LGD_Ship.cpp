/*
 * Gives the boat, ship and airship their behaviour as map characters: starting place, graphic,
 * passable ground, animation and drawing. Kind, counted from 1, selects the start slot, the
 * database graphic and the terrain flag, so it is restored from kind_ after a load or reset before
 * anything indexes with it. A vehicle moves itself by forced routes, while FollowHero copies the
 * hero's position and movement onto it instead. An airship in flight is drawn here with a shadow
 * and lift; otherwise the base character draws it.
 */
#include "world/LGD_Ship.h"

#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "data/LD_MapTree.h"
#include "game/KesRuntime.h"
#include "gfx/GR_CharSet.h"
#include "gfx/GR_ChipSet.h"
#include "world/FieldDraw.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

// The ids listed are the vehicle's own saved fields; others go to the base class, so a new field
// needs an id the base does not use.
void TKesgShip::Describe(int id, TCatalogVarData& d, bool reading) {
  switch (id) {
    case 101: d.Integer("kind", Kind, 0); break;
    case 106: d.Integer("rising", Rising, 0); break;
    case 107: d.Integer("descending", Descending, 0); break;
    case 111: d.String("spriteOverrideName", SpriteOverrideName, true); break;
    case 112: d.Integer("spriteOverrideIndex", SpriteOverrideIndex, 0); break;
    default: TKesgCharacter::Describe(id, d, reading);
  }
}

void TKesgShip::Read(TChunkReader& r) {
  TKesgCharacter::Read(r);
  // The object's own kind wins over the loaded number, so data without a kind, which reads as 0,
  // cannot lead to index -1 in the graphic tables.
  Kind = kind_;
}

void TKesgShip::Reset() {
  TKesgCharacter::Reset();
  // Kind comes before the start slot and ApplyGraphic, which both compute with Kind - 1: kind 1
  // uses slot Vehicle1, kind 3 the one two further on. Without a map tree the place stays as the
  // base reset left it.
  Kind = kind_;
  if (const TKesMapTree* tree = Kes().mapTree) {
    const TKesMapStartPosition& start = tree->Start;
    const int slot = TKesMapStartPosition::Vehicle1 + Kind - 1;
    MapId = start.MapId(slot);
    X = start.X(slot);
    Y = start.Y(slot);
  }
  MoveSpeed = IsAirship() ? 5 : 4;
  ResetDirection();
  ApplyGraphic();
}

void TKesgShip::ApplyGraphic() {
  // An empty override name means there is no override, and the database graphic for this kind is
  // used.
  if (!SpriteOverrideName.empty()) {
    SetSprite(SpriteOverrideName, SpriteOverrideIndex);
  } else if (const TKesDatabase* db = Kes().database) {
    SetSprite(db->System.VehicleGraphic[Kind - 1], db->System.VehicleIndex[Kind - 1]);
  }
}

void TKesgShip::SetGraphic(const std::string& name, int32_t index) {
  const TKesDatabase* db = Kes().database;
  // Keeping only real changes lets a later change of the database's graphic still show.
  if (db && name == db->System.VehicleGraphic[Kind - 1] && index == db->System.VehicleIndex[Kind - 1]) {
    SpriteOverrideName.clear();
    SpriteOverrideIndex = 0;
  } else {
    SpriteOverrideName = name;
    SpriteOverrideIndex = index;
  }
  ApplyGraphic();
}

void TKesgShip::ResetDirection() { Direction = Facing = Left; }

// The hero never blocks a vehicle, so both can stand on the same cell.
bool TKesgShip::CollidesWith(const TKesgCharacter& other, bool sameLayerAsHero) const {
  if (&other == Kes().hero) return false;
  return TKesgCharacter::CollidesWith(other, sameLayerAsHero);
}

// Only the target cell decides; the cell being left is ignored. The checks run from map bounds
// through characters and terrain to the tiles lying above the water.
bool TKesgShip::CanMove(int32_t, int32_t, int32_t toX, int32_t toY) {
  TKesgMap& map = Map();
  if (!map.IsValid(toX, toY)) return false;
  if (Through) return true;
  // On a looping map the target may lie past the edge, so it is wrapped before it is compared with
  // the characters' positions.
  toX = map.WrapX(toX);
  toY = map.WrapY(toY);
  // An airship skips this search, so characters on the ground do not stop it.
  if (!IsAirship()) {
    for (size_t i = 0, count = map.CharacterCount(); i < count; ++i) {
      TKesgCharacter& other = map.CharacterAt(i);
      if (&other == this || &other == Kes().hero || other.X != toX || other.Y != toY) continue;
      // The other character takes its own update first and is then tested again, so one that
      // leaves the cell in this update does not block the vehicle.
      other.Update();
      if (other.X == toX && other.Y == toY && CollidesWith(other, false)) return false;
    }
  }
  const TKesGroundItem& terrain = map.TerrainAt(toX, toY);
  switch (Kind) {
    case Boat:
      if (!terrain.BoatPass) return false;
      break;
    case Ship:
      if (!terrain.ShipPass) return false;
      break;
    // For the airship the terrain flag is the whole answer; the upper tiles are not looked at.
    default: return terrain.AirshipPass;
  }
  // Water a boat may cross is drawn under an upper tile that lets characters pass beneath; a tile
  // event lying on the water must do the same.
  const int32_t tileEvent = map.TileEventAt(toX, toY, Id);
  if (tileEvent != 0 && !(map.UpperFlags(tileEvent) & TKesgMap::AboveCharacters)) return false;
  return (map.UpperFlags(map.UpperTileAt(toX, toY)) & TKesgMap::AboveCharacters) != 0;
}

// A vehicle can be on a different map from the hero, where its coordinates would mean nothing for
// the view, so the maps are compared first.
bool TKesgShip::IsOnScreen() const {
  const TKesgCharacter* hero = Kes().hero;
  return hero && hero->MapId == MapId && TKesgCharacter::IsOnScreen();
}

void TKesgShip::DecideMove() { RunMoveRoute(ForcedRoute, ForcedRouteIndex, true); }

void TKesgShip::Animate() {
  if (!Landed()) {
    ++AnimCounter;
    // The counter is raised before the test, so the frame changes on every 12th call while moving
    // and every 16th while standing, and a full cycle of four takes 48 or 64 calls.
    if (AnimCounter > (Moving() ? 11 : 15)) {
      AnimFrame = (AnimFrame + 1) % 4;
      AnimCounter = 0;
    }
  }
  if (Jumping || Landed()) AnimFrame = 1;
}

void TKesgShip::FollowHero() {
  const TKesgCharacter* hero = Kes().hero;
  if (!hero) return;
  MapId = hero->MapId;
  X = hero->X;
  Y = hero->Y;
  Direction = hero->Direction;
  Facing = hero->Facing;
  MoveRemaining = hero->MoveRemaining;
  Jumping = hero->Jumping;
  JumpStartX = hero->JumpStartX;
  JumpStartY = hero->JumpStartY;
  // The vehicle counts as updated, since its state for this frame is already the hero's; its own
  // forced route is dropped below so it cannot pull the two apart.
  Updated = true;
  Animate();
  EndForcedRoute();
}

void TKesgShip::Draw(TCobaltBoard& board, int shakeX, int shakeY) {
  if (!IsAirship() || !Flying) {
    TKesgCharacter::Draw(board, shakeX, shakeY);
    return;
  }
  TKesChipSetGraphic* chipSet = Kes().chipSetGraphic;
  TKesCharSetGraphic* charSet = Kes().charSetGraphic;
  if (!Active || !chipSet || !charSet) return;
  kes::TFieldSprite sprite = kes::CharacterSprite(*this);
  // The height runs from 0, when Rising equals kLift, to kLift, when Rising is 0. While Descending
  // is above zero, that number is the height itself.
  const int strength = Descending > 0 ? Descending : kLift - Rising;
  // High in the air the sprite shakes with nothing and flashes with nothing; its shadow stays on
  // the ground.
  if (TKesgSystem* system = Kes().system) {
    // The shadow is drawn before the sprite, so the airship covers it where they overlap, and
    // before the lift is added, so it does not rise with it.
    system->Graphic().DrawVehicleShadow(board, sprite.screenX - 8, sprite.screenY - sprite.jumpHeight - 16, strength);
  }
  // Whole division lifts the sprite in steps: a strength of 15 adds nothing, 40 adds 2.
  sprite.jumpHeight += strength / 16;
  sprite.flashLevel = 0;
  sprite.bushDepth = 0;
  const int frameCounter = Kes().system ? Kes().system->FrameCount : 0;
  kes::DrawSprite(board, Map(), *chipSet, *charSet, sprite, frameCounter);
}
