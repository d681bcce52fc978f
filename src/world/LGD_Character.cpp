/*
 * Moves one map character frame by frame and answers where it stands, what blocks it and how it is
 * drawn. Update lets the subclass choose an action while no step is in progress, usually through
 * RunMoveRoute or Move, then counts the step down in Advance and ends with Animate. A step changes
 * X and Y at once and sets MoveRemaining to 256, so ScreenX and ScreenY work back from the new
 * cell to the drawn position. Standing time gathers in IdleTime, and a route's next command waits
 * until it reaches MoveWait. Map-dependent calls need the runtime object's map to exist.
 */
#include "world/LGD_Character.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/Assertion.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Database.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "gfx/GR_CharSet.h"
#include "world/FieldDraw.h"
#include "world/LGD_Map.h"
#include "world/LGD_System.h"

namespace {

// Taken from MoveRemaining each frame, by speed 1 to 6: at speed 1 a cell takes 256 / 4 = 64
// frames, at speed 6 only two.
constexpr std::array<int32_t, 6> kWalkStep = {4, 8, 16, 32, 64, 128};
constexpr std::array<int32_t, 6> kJumpStep = {8, 12, 16, 24, 32, 64};
constexpr std::array<int32_t, 6> kMovingPeriod = {12, 10, 8, 6, 5, 4};
constexpr std::array<int32_t, 6> kStandingPeriod = {16, 12, 10, 8, 7, 6};
constexpr std::array<int32_t, 6> kSpinPeriod = {24, 16, 12, 8, 6, 4};
// Standing frames between route moves, by frequency 1 to 8; at 8 the wait is 0, so steps follow
// each other without a pause.
constexpr std::array<int32_t, 8> kFrequencyWait = {256, 128, 64, 32, 16, 8, 4, 0};


template <size_t N>
int32_t ByValue(const std::array<int32_t, N>& table, int32_t value) {
  // Values count from 1, so 3 reads entry 2; 0 or less reads the first entry and anything above N
  // the last.
  return table[std::clamp<int32_t>(value, 1, static_cast<int32_t>(N)) - 1];
}

uint8_t SideBits(int side) {
  constexpr uint8_t all = TKesgMap::PassLower | TKesgMap::PassLeft | TKesgMap::PassRight | TKesgMap::PassUpper;
  // With all four bits in the mask, a tile open on at least one side passes the test; a single
  // side needs exactly its own bit.
  if (side == TKesgMap::AnySide) return all;
  return static_cast<uint8_t>(1 << side);
}

// Brings a difference of cells into -1 .. 1 across the seam of a looping map.
int32_t StepAcross(int32_t d, int32_t size) {
  // On a map 20 wide, going from column 19 to 0 gives -19, which becomes 1, a step to the right.
  if (d < -1) d += size;
  else if (d > 1) d -= size;
  return d;
}

constexpr int32_t kUpperBase = 10000;

}  // namespace

// ---- Record -------------------------------------------------------------------------------------

void TKesgCharacter::Describe(int id, TCatalogVarData& d, bool) {
  // A default that no real value equals, so these fields are never left out as unchanged; Reset
  // must therefore set them itself.
  constexpr int32_t always = 2147483647;
  switch (id) {
    case 1: d.Boolean("active", Active, true); break;
    case 11: d.Integer("mapId", MapId, always); break;
    case 12: d.Integer("x", X, always); break;
    case 13: d.Integer("y", Y, always); break;
    case 21: d.Bytes("direction", &Direction, 1); break;
    case 22: d.Bytes("facing", &Facing, 1); break;
    case 23: d.Integer("animFrame", AnimFrame, 1); break;
    case 24: d.Integer("transparency", Transparency, 0); break;
    case 31: d.Integer("moveRemaining", MoveRemaining, 0); break;
    case 32: d.Integer("moveFrequency", MoveFrequency, 2); break;
    case 33: d.Bytes("layer", &Layer, 1); break;
    case 34: d.Boolean("forbidOverlap", ForbidOverlap, false); break;
    case 35: d.Bytes("animationType", &AnimationType, 1); break;
    case 36: d.Boolean("directionFix", DirectionFix, false); break;
    case 37: d.Integer("moveSpeed", MoveSpeed, always); break;
    case 41: d.Object("forcedRoute", ForcedRoute); break;
    case 42: d.Boolean("forcedRouteActive", ForcedRouteActive, false); break;
    case 43: d.Integer("forcedRouteIndex", ForcedRouteIndex, 0); break;
    case 44: d.Boolean("forcedRouteDone", ForcedRouteDone, false); break;
    case 46: d.Boolean("hidden", Hidden, false); break;
    case 47: d.Boolean("routeThrough", RouteThrough, false); break;
    case 48: d.Boolean("animationStopped", AnimationStopped, false); break;
    case 51: d.Boolean("through", Through, false); break;
    case 52: d.Integer("idleTime", IdleTime, 0); break;
    case 53: d.Integer("animCounter", AnimCounter, 0); break;
    case 54: d.Integer("moveWait", MoveWait, 0); break;
    case 61: d.Boolean("jumping", Jumping, false); break;
    case 62: d.Integer("jumpStartX", JumpStartX, 0); break;
    case 63: d.Integer("jumpStartY", JumpStartY, 0); break;
    case 71: d.Boolean("scriptRunning", ScriptRunning, false); break;
    case 72: d.Boolean("flying", Flying, false); break;
    case 73: d.String("spriteName", SpriteName, true); break;
    case 74: d.Integer("spriteIndex", SpriteIndex, 0); break;
    case 75: d.Boolean("updated", Updated, false); break;
    case 81: d.Integer("flashRed", FlashRed, 100); break;
    case 82: d.Integer("flashGreen", FlashGreen, 100); break;
    case 83: d.Integer("flashBlue", FlashBlue, 100); break;
    case 84: d.Real("flashLevel", FlashLevel, 0.0); break;
    case 85: d.Integer("flashFrames", FlashFrames, 0); break;
  }
}

void TKesgCharacter::Reset() {
  TCatalogItem::Reset();
  // The always-written integers and the single bytes have no default in their description.
  MapId = X = Y = 0;
  Direction = Facing = Down;
  Layer = SameAsHero;
  AnimationType = StepWhenMoving;
  MoveSpeed = 3;
  // Copied after the base Reset, so it takes the frequency that call leaves behind.
  SavedFrequency = MoveFrequency;
}

int32_t TKesgCharacter::WalkStep(int32_t speed) { return ByValue(kWalkStep, speed); }
int32_t TKesgCharacter::JumpStep(int32_t speed) { return ByValue(kJumpStep, speed); }
int32_t TKesgCharacter::MovingPeriod(int32_t speed) { return ByValue(kMovingPeriod, speed); }
int32_t TKesgCharacter::StandingPeriod(int32_t speed) { return ByValue(kStandingPeriod, speed); }
int32_t TKesgCharacter::SpinPeriod(int32_t speed) { return ByValue(kSpinPeriod, speed); }
int32_t TKesgCharacter::FrequencyWait(int32_t frequency) { return ByValue(kFrequencyWait, frequency); }

TKesgMap& TKesgCharacter::Map() const {
  base::Assert(Kes().gameMap != nullptr, "LGD_Character");
  return *Kes().gameMap;
}

// ---- Simple setters -----------------------------------------------------------------------------

void TKesgCharacter::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  MapId = mapId;
  X = x;
  Y = y;
  // Drops any step in progress; otherwise the sprite would be drawn sliding into the new cell.
  MoveRemaining = 0;
}

// An empty name means the character shows a tile, so there is no character set to acquire and
// index becomes the tile's offset.
void TKesgCharacter::SetSprite(const std::string& name, int32_t index) {
  if (!name.empty())
    if (TKesCharSetGraphic* charSet = Kes().charSetGraphic) charSet->AcquireCharSet(name);
  SpriteName = name;
  SpriteIndex = index;
}

void TKesgCharacter::SetFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames) {
  FlashRed = red, FlashGreen = green, FlashBlue = blue;
  FlashLevel = level;
  FlashFrames = frames;
}

// Hiding and showing both put Through back to what route codes 36 and 37 last set, discarding any
// other value it had.
void TKesgCharacter::SetHidden(bool value) {
  Hidden = value;
  Through = RouteThrough;
}

// ---- Directions ---------------------------------------------------------------------------------

void TKesgCharacter::TurnRight() {
  // Indexed by the present direction, so up gives right and right gives down. Diagonals have no
  // entry and become down, as in TurnLeft and TurnAround.
  static constexpr uint8_t next[] = {Right, Down, Left, Up};
  Direction = Direction < 4 ? next[Direction] : uint8_t{Down};
}

void TKesgCharacter::TurnLeft() {
  static constexpr uint8_t next[] = {Left, Up, Right, Down};
  Direction = Direction < 4 ? next[Direction] : uint8_t{Down};
}

void TKesgCharacter::TurnAround() {
  static constexpr uint8_t next[] = {Down, Left, Up, Right};
  Direction = Direction < 4 ? next[Direction] : uint8_t{Down};
}

void TKesgCharacter::TurnRandom90() {
  if (kes::Random(2) != 0) TurnRight();
  else TurnLeft();
}

void TKesgCharacter::FaceRandom() {
  static constexpr uint8_t pick[] = {Up, Right, Left, Down};
  Direction = pick[kes::Random(4)];
}

void TKesgCharacter::FaceHero() {
  // Until the party stands on the map there is nobody to look at.
  if (const TKesgCharacter* hero = Kes().hero) FaceToward(hero->X, hero->Y);
}

void TKesgCharacter::FaceAwayFromHero() {
  // FaceHero does nothing without a hero, and TurnAround would then still reverse the character.
  if (!Kes().hero) return;
  FaceHero();
  TurnAround();
}

void TKesgCharacter::FaceToward(int32_t x, int32_t y) {
  const TKesgMap& map = Map();
  int64_t tx = x, ty = y;
  // On a looping axis the target is taken from whichever side of the seam lies nearer.
  auto nearer = [](int64_t own, int64_t& target, int64_t size) {
    if (std::llabs(own - (target + size)) < std::llabs(own - target)) target += size;
    if (std::llabs(own - (target - size)) < std::llabs(own - target)) target -= size;
  };
  // On a map 20 wide, a character at 1 looking for 18 gets the target -2, since distance 3 beats
  // 17, and so turns left.
  if (map.HorizontalLoop()) nearer(X, tx, map.Width());
  if (map.VerticalLoop()) nearer(Y, ty, map.Height());
  // The longer axis decides. Equal distances go to the vertical one, and a target on the
  // character's own cell gives down.
  if (std::llabs(Y - ty) < std::llabs(X - tx)) Direction = tx < X ? Left : Right;
  else Direction = ty < Y ? Up : Down;
}

void TKesgCharacter::UpdateFacing() {
  // Direction still changes under the lock, so the character can walk one way while looking
  // another.
  if (DirectionFix) return;
  if (Direction < 4) {
    Facing = Direction;
    return;
  }
  // A diagonal keeps whichever of its two components the sprite already shows.
  switch (Direction) {
    case UpRight:
      if (Facing == Down) Facing = Up;
      else if (Facing == Left) Facing = Right;
      break;
    case DownRight:
      if (Facing == Up) Facing = Down;
      else if (Facing == Left) Facing = Right;
      break;
    case DownLeft:
      if (Facing == Up) Facing = Down;
      else if (Facing == Right) Facing = Left;
      break;
    case UpLeft:
      if (Facing == Right) Facing = Left;
      else if (Facing == Down) Facing = Up;
      break;
  }
}

// ---- Geometry -----------------------------------------------------------------------------------

int TKesgCharacter::SideCode(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) const {
  // Names the side of the first cell that leads to the second. Diagonals and equal cells have no
  // single side and give AnySide.
  const TKesgMap& map = Map();
  const int32_t dx = StepAcross(toX - fromX, map.Width());
  const int32_t dy = StepAcross(toY - fromY, map.Height());
  if (dx != 0 && dy != 0) return TKesgMap::AnySide;
  if (dy > 0) return TKesgMap::LowerSide;
  if (dy < 0) return TKesgMap::UpperSide;
  if (dx > 0) return TKesgMap::RightSide;
  if (dx < 0) return TKesgMap::LeftSide;
  return TKesgMap::AnySide;
}

// X and Y already hold the destination during a step, so both characters must have arrived before
// they count as sharing a cell.
bool TKesgCharacter::SameCellAs(const TKesgCharacter& other) const {
  return X == other.X && Y == other.Y && !Moving() && !other.Moving();
}

int TKesgCharacter::ScreenX() const {
  const TKesgMap& map = Map();
  const int32_t r = MoveRemaining;
  int sx;
  if (r > 0 && Jumping) {
    // Blends start and landing by the remaining part: at 128 the sprite is halfway. Dividing by 16
    // turns 256ths of a cell into pixels, 16 to the cell.
    sx = static_cast<int>(((int64_t{256} - r) * X + int64_t{r} * JumpStartX) / 16) - map.DisplayX / 16 + 8;
  } else {
    sx = X * 16 - map.DisplayX / 16 + 8;
    if (r > 0) {
      // The cell is already the new one, so the sprite is held back by what remains. Rounding up
      // to the right and down to the left floors the position both ways: 252 left gives 16 pixels
      // or 15.
      if (Direction == Right || Direction == UpRight || Direction == DownRight) sx -= (r + 15) / 16;
      else if (Direction == Left || Direction == DownLeft || Direction == UpLeft) sx += r / 16;
    }
  }
  // Brings the centre into -8 to span + 7, so a sprite half across the seam stays at the near
  // edge. A width of 0 must be kept out, as the loops would never end.
  if (map.HorizontalLoop() && map.Width() > 0) {
    const int span = map.Width() * 16;
    while (sx < -8) sx += span;
    while (sx > span + 7) sx -= span;
  }
  return sx;
}

int TKesgCharacter::ScreenY() const {
  const TKesgMap& map = Map();
  const int32_t r = MoveRemaining;
  int sy;
  if (r > 0 && Jumping) {
    sy = static_cast<int>(((int64_t{256} - r) * Y + int64_t{r} * JumpStartY) / 16) - map.DisplayY / 16 + 16;
  } else {
    // The 16 added here reaches the bottom edge of the cell, where ScreenX adds 8 for its middle.
    sy = Y * 16 - map.DisplayY / 16 + 16;
    if (r > 0) {
      if (Direction == Up || Direction == UpRight || Direction == UpLeft) sy += r / 16;
      else if (Direction == Down || Direction == DownRight || Direction == DownLeft) sy -= (r + 15) / 16;
    }
  }
  if (map.VerticalLoop() && map.Height() > 0) {
    const int span = map.Height() * 16;
    while (sy < 0) sy += span;
    while (sy > span - 1) sy -= span;
  }
  return sy;
}

bool TKesgCharacter::IsOnScreen() const {
  const int sx = ScreenX(), sy = ScreenY();
  // The 320 x 240 view with a margin of 32 pixels, so sprites that only partly reach into it still
  // count.
  return sx >= -32 && sx <= 352 && sy >= -32 && sy <= 272;
}

int TKesgCharacter::JumpHeight() const {
  if (!Jumping) return 0;
  // A parabola over the step: 0 pixels at 256 remaining, 16 - 4 = 12 at 64, the peak of 16 at 128,
  // and 0 again on landing.
  const int a = std::abs(MoveRemaining - 128);
  return 16 - a * a / 1024;
}

int TKesgCharacter::TerrainId() const {
  const TKesgMap& map = Map();
  return map.ChipSet ? map.ChipSet->TerrainOf(map.LowerTileAt(X, Y)) : 0;
}

int TKesgCharacter::BushDepth() const {
  // Only a character on the ground and on the hero's layer sinks in; a missing database or unknown
  // terrain also gives 0.
  if (Jumping || Flying || Layer != SameAsHero) return 0;
  if (!Kes().database) return 0;
  const TKesGroundItem* terrain = Kes().database->Terrain.Find(TerrainId());
  return terrain ? terrain->BushDepth : 0;
}

// ---- Passability --------------------------------------------------------------------------------

bool TKesgCharacter::CollidesWith(const TKesgCharacter& other, bool sameLayerAsHero) const {
  if (!Active || !other.Active || Flying || other.Flying || Through || other.Through) return false;
  // Between two characters with positive ids, one ForbidOverlap is enough to collide, whatever
  // their layers.
  if (Id > 0 && other.Id > 0 && (ForbidOverlap || other.ForbidOverlap)) return true;
  return other.Layer == Layer || (sameLayerAsHero && other.Layer == SameAsHero);
}

// Not const, because it may update the characters on the target cell. Tests run from the map edge
// through the way out and the occupants to the way in, and the first refusal ends them.
bool TKesgCharacter::CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  TKesgMap& map = Map();
  // Comes before the Through test, so even a character that passes through everything stays on the
  // map.
  if (!map.IsValid(toX, toY)) return false;
  if (Through) return true;

  const bool hasSource = fromX != kNoSource;
  // A tile character below the others whose own tile closes the way out blocks like one on the
  // hero's layer.
  bool ownBlock = false;
  if (hasSource) {
    fromX = map.WrapX(fromX);
    fromY = map.WrapY(fromY);
    const int side = SideCode(fromX, fromY, toX, toY);
    if (Layer == BelowCharacters && ShowsTile())
      ownBlock = !(map.UpperFlags(SpriteIndex + kUpperBase) & SideBits(side));
    if (!map.IsPassable(fromX, fromY, Id, side)) return false;
  }

  toX = map.WrapX(toX);
  toY = map.WrapY(toY);
  for (size_t i = 0, count = map.CharacterCount(); i < count; ++i) {
    TKesgCharacter& other = map.CharacterAt(i);
    if (other.X != toX || other.Y != toY) continue;
    // It may still step away this frame.
    other.Update();
    // The position is read again because the update may have moved the other one. With ownBlock
    // set, an occupant on the hero's layer blocks even though this character lies below it.
    if (other.X == toX && other.Y == toY && CollidesWith(other, ownBlock)) return false;
  }
  // The target is entered from the opposite side: a step right out of (3, 5) needs the left side
  // of (4, 5) open. A jump has no source, so AnySide is asked.
  return map.IsPassable(toX, toY, Id, hasSource ? SideCode(toX, toY, fromX, fromY) : TKesgMap::AnySide);
}

// ---- Movement -----------------------------------------------------------------------------------

bool TKesgCharacter::DiagonalPossible(int vertical, int horizontal) {
  // A diagonal needs one free way round the corner: from (5, 5) up-right to (6, 4), either through
  // (5, 4) or through (6, 5).
  const int32_t vy = kDy[vertical], hx = kDx[horizontal];
  return (CanMove(X, Y, X, Y + vy) && CanMove(X, Y + vy, X + hx, Y + vy)) ||
         (CanMove(X, Y, X + hx, Y) && CanMove(X + hx, Y, X + hx, Y + vy));
}

void TKesgCharacter::Move(int direction) {
  if (MoveRemaining > 0) return;
  if (direction < 0 || direction > 7) {
    MoveRemaining = kCell;
    return;
  }
  // Direction and facing change before the test, so a blocked character still turns; route code
  // that must not turn restores them afterwards.
  Direction = static_cast<uint8_t>(direction);
  UpdateFacing();
  bool possible;
  if (direction < 4) {
    possible = CanMove(X, Y, X + kDx[direction], Y + kDy[direction]);
  } else {
    const int vertical = kDy[direction] < 0 ? Up : Down;
    const int horizontal = kDx[direction] > 0 ? Right : Left;
    possible = DiagonalPossible(vertical, horizontal);
  }
  if (!possible) return;
  const TKesgMap& map = Map();
  // The new cell is taken at once, so other characters find it occupied while this one is still
  // drawn on its way.
  X = map.WrapX(X + kDx[direction]);
  Y = map.WrapY(Y + kDy[direction]);
  MoveRemaining = kCell;
}

void TKesgCharacter::Jump(int32_t x, int32_t y) {
  FaceToward(x, y);
  // A jump on the spot keeps the facing and skips the landing test, so it always starts.
  if (x != X || y != Y) {
    if (!DirectionFix) Facing = Direction;
    // Only the landing cell is tested, never the cells flown over. A refusal leaves the new
    // direction in place; JumpCommand restores it for skippable routes.
    if (!CanMove(kNoSource, 0, x, y)) return;
  }
  const TKesgMap& map = Map();
  // The start is kept relative to the wrapped landing cell, so a jump across a seam flies the
  // short way.
  JumpStartX = map.WrapX(x) + X - x;
  // On a map 20 high, a jump from 19 to 21 lands on 1 and starts at 1 + 19 - 21 = -1. Both starts
  // need the old X and Y, so they come before the assignment below.
  JumpStartY = map.WrapY(y) + Y - y;
  Jumping = true;
  MoveRemaining = kCell;
  X = map.WrapX(x);
  Y = map.WrapY(y);
}

void TKesgCharacter::Advance(int32_t step) {
  MoveRemaining -= step;
  // Steps such as 12 do not divide 256 evenly, so the last one may overshoot and is cut to 0.
  if (MoveRemaining <= 0) {
    MoveRemaining = 0;
    Jumping = false;
    // A forced route whose last command was a step ends on arrival. EndForcedRoute clears
    // ForcedRouteDone again, so the flag stays set only for a repeating route.
    if (ForcedRouteActive && ForcedRouteIndex >= static_cast<int32_t>(ForcedRoute.Count())) {
      ForcedRouteDone = true;
      ForcedRouteIndex = 0;
      if (!ForcedRoute.Repeat) EndForcedRoute();
    }
  }
  // Cleared on every moving frame, so the wait before the next command counts from arrival.
  IdleTime = 0;
}

void TKesgCharacter::Animate() {
  const int32_t s = MoveSpeed;
  switch (AnimationType) {
    // At speed 3 the counter of a standing character stops at 7 on an odd frame, short of the
    // standing period of 10. Once it walks, the next count reaches 8 and the legs move at once.
    case StepWhenMoving:
    case FixedStepWhenMoving:
      // A standing character settles on a standing pose and stays there.
      if (!Jumping && !(IdleTime > 0 && (AnimFrame & 1) && AnimCounter >= MovingPeriod(s) - 1)) ++AnimCounter;
      break;
    case StepAlways:
    case FixedStepAlways:
      if (!Jumping) ++AnimCounter;
      break;
    case Spin: ++AnimCounter; break;
    default: break;
  }
  // Relies on the enum order: the four stepping types come before FixedGraphic and Spin.
  if (AnimationType <= FixedStepAlways) {
    if ((IdleTime == 0 && AnimCounter >= MovingPeriod(s)) || (IdleTime > 0 && AnimCounter >= StandingPeriod(s))) {
      AnimFrame = (AnimFrame + 1) % 4;
      AnimCounter = 0;
    }
    if (Jumping || AnimationStopped) {
      AnimFrame = 1;
      AnimCounter = 0;
    }
  } else if (AnimationType == Spin && AnimCounter >= SpinPeriod(s)) {
    // Turns only the picture, a quarter at a time through up, right, down, left; Direction keeps
    // the way of movement.
    Facing = static_cast<uint8_t>((Facing + 1) % 4);
    AnimCounter = 0;
  }
}

void TKesgCharacter::Update() {
  if (!Active || Updated) return;
  // Set before DecideMove, because CanMove updates whoever stands on the target cell, and two
  // characters facing each other would otherwise call one another without end.
  Updated = true;
  // Deciding comes before advancing, so a step begun here already moves in this frame.
  if (MoveRemaining == 0) DecideMove();

  if (FlashFrames > 0) --FlashFrames;
  // Dividing by the frames left plus one fades evenly to zero: level 30 over 3 frames goes 20, 10,
  // 0.
  FlashLevel -= FlashLevel / (FlashFrames + 1);

  if (MoveRemaining > 0) {
    Advance(Jumping ? JumpStep(MoveSpeed) : WalkStep(MoveSpeed));
  } else {
    const bool interpreterIdle = !Kes().interpreterRunning || !Kes().interpreterRunning();
    const bool moveDuringEvents = Kes().system && Kes().system->MoveDuringEvents;
    // Waits stand still while a script runs, unless the system allows movement or the route is
    // forced. The last condition still lifts 0 to 1, so Animate sees the character as standing.
    if (ForcedRouteActive || (!ScriptRunning && (interpreterIdle || moveDuringEvents)) || IdleTime == 0) ++IdleTime;
  }
  Animate();
}

// ---- Drawing ------------------------------------------------------------------------------------

void TKesgCharacter::Draw(TCobaltBoard& board, int shakeX, int shakeY) {
  if (!Active) return;
  TKesChipSetGraphic* chipSet = Kes().chipSetGraphic;
  TKesCharSetGraphic* charSet = Kes().charSetGraphic;
  if (!chipSet || !charSet) return;
  const int frameCounter = Kes().system ? Kes().system->FrameCount : 0;
  kes::DrawSprite(board, Map(), *chipSet, *charSet, kes::CharacterSprite(*this), frameCounter, shakeX, shakeY);
}

// ---- Forced routes and the route machine ----------------------------------------------------------

void TKesgCharacter::SetForcedRoute(const std::vector<TKesMoveRouteItem>& commands, int32_t frequency, bool repeat,
                                    bool skip) {
  // A forced route replacing another must not save the first one's frequency as the character's
  // own.
  if (!ForcedRouteActive) SavedFrequency = MoveFrequency;
  ScriptRunning = false;
  ForcedRouteIndex = 0;
  ForcedRouteActive = true;
  ForcedRouteDone = false;
  // The first command runs at once, whatever the wait.
  IdleTime = 65535;
  MoveFrequency = frequency;
  if (frequency != SavedFrequency) MoveWait = FrequencyWait(frequency);
  ForcedRoute.Commands = commands;
  ForcedRoute.Encode();
  ForcedRoute.Repeat = repeat;
  ForcedRoute.Skippable = skip;
  // RunMoveRoute leaves an empty route without ending it, so it is ended here and the old
  // frequency comes back.
  if (commands.empty()) EndForcedRoute();
}

void TKesgCharacter::EndForcedRoute() {
  // Without an active route, frequency and wait stay as they are.
  if (ForcedRouteActive) {
    MoveFrequency = SavedFrequency;
    MoveWait = FrequencyWait(SavedFrequency);
  }
  ForcedRouteActive = false;
  ForcedRouteDone = false;
}

void TKesgCharacter::RunMoveRoute(const TKesMoveRoute& route, int32_t& index, bool forced) {
  const int32_t start = index;
  if ((forced && !ForcedRouteActive) || route.Count() == 0) return;
  const int32_t length = static_cast<int32_t>(route.Count());
  for (;;) {
    // Tested before each command, so commands that take no time run on in one frame until a step
    // or a wait begins.
    if (MoveRemaining >= 1 || IdleTime < MoveWait) return;
    if (index >= length) {
      if (forced) ForcedRouteDone = true;
      if (!route.Repeat) {
        if (forced) EndForcedRoute();
        return;
      }
      index = 0;
      // Back at the start after a full lap; a repeating route made only of instant commands would
      // otherwise loop forever.
      if (index == start) return;
    }
    const int32_t cur = index;
    if (!RunRouteCommand(route, index)) return;
    // An unchanged index means a blocked command, which is tried again at the next decision.
    if (index == cur || index == start) return;
  }
}

void TKesgCharacter::ApplyDirectionCode(int code) {
  if (code < 8) Direction = static_cast<uint8_t>(code);
  else if (code == 8) FaceRandom();
  else if (code == 9) FaceHero();
  else if (code == 10) FaceAwayFromHero();
  else if (code >= 12 && code <= 22) {
    // Turns start from the way the sprite looks, not from the last move's direction.
    Direction = Facing;
    switch (code) {
      case 12: case 13: case 14: case 15: Direction = static_cast<uint8_t>(code - 12); break;
      case 16: TurnRight(); break;
      case 17: TurnLeft(); break;
      case 18: TurnAround(); break;
      case 19: TurnRandom90(); break;
      case 20: FaceRandom(); break;
      case 21: FaceHero(); break;
      case 22: FaceAwayFromHero(); break;
    }
    // Written directly instead of through UpdateFacing, so turn commands show even while
    // DirectionFix is on.
    Facing = Direction;
  }
}

void TKesgCharacter::MoveTail(const TKesMoveRoute& route, int32_t& index, uint8_t direction, uint8_t facing) {
  Move(Direction);
  const bool moved = Moving();
  // A blocked move in a route that may not skip keeps its index and so holds up the route. A
  // skippable one goes on and gets its old direction and facing back.
  if (moved || route.Skippable) ++index;
  if (!moved && route.Skippable) {
    Direction = direction;
    Facing = facing;
  }
  MoveWait = FrequencyWait(MoveFrequency);
}

void TKesgCharacter::JumpCommand(const TKesMoveRoute& route, int32_t& index, uint8_t direction, uint8_t facing) {
  const int32_t begin = index;
  const int32_t length = static_cast<int32_t>(route.Count());
  ++index;
  int32_t x = X, y = Y;
  for (;; ++index) {
    // Without the closing code 25 the rest of the route is used up and no jump takes place.
    if (index >= length) return;
    const int code = route.Commands[index].Code;
    if (code == 25) break;
    if (code <= 22 && code != 11) ApplyDirectionCode(code);
    // Moves add up to one landing cell, while turns only change the direction for a later code 11.
    // From (5, 5), right, right, up gives (7, 4).
    if (code < 12 && Direction < 8) {
      x += kDx[Direction];
      y += kDy[Direction];
    }
  }
  ++index;
  MoveWait = FrequencyWait(MoveFrequency);
  Jump(x, y);
  if (Moving()) return;
  if (route.Skippable) {
    Direction = direction;
    Facing = facing;
  } else {
    // Goes back to the opening code 24, so the whole jump is gathered and tried again.
    index = begin;
  }
}

bool TKesgCharacter::RunRouteCommand(const TKesMoveRoute& route, int32_t& index) {
  const TKesMoveRouteItem& command = route.Commands[index];
  const int code = command.Code;
  // Taken before anything changes, so a blocked skippable move can be undone.
  const uint8_t direction = Direction, facing = Facing;
  const int32_t wait = FrequencyWait(MoveFrequency);

  if (code <= 10) {
    ApplyDirectionCode(code);
    MoveTail(route, index, direction, facing);
    return true;
  }
  if (code == 11) {
    Move(Direction);
    const bool moved = Moving();
    if (moved || route.Skippable) ++index;
    if (!moved && route.Skippable) Direction = direction;
    // Restored whether or not the move worked: code 11 goes on in the current direction without
    // turning the sprite.
    Facing = facing;
    MoveWait = wait;
    return true;
  }
  if (code <= 22) {
    ApplyDirectionCode(code);
    ++index;
    // A turn costs half a move's wait, 32 frames at frequency 3; clearing IdleTime makes the wait
    // start now.
    MoveWait = wait / 2;
    IdleTime = 0;
    return true;
  }
  switch (code) {
    case 23:
      ++index;
      // At frequency 3 this pause lasts 64 / 2 + 20 = 52 frames.
      MoveWait = wait / 2 + 20;
      IdleTime = 0;
      return true;
    case 24: JumpCommand(route, index, direction, facing); return true;
    case 26: DirectionFix = true; break;
    case 27:
      // The fixed animation types keep their facing locked, so the unlock command has no effect on
      // them.
      if (AnimationType != FixedStepWhenMoving && AnimationType != FixedStepAlways && AnimationType != FixedGraphic)
        DirectionFix = false;
      break;
    case 28: MoveSpeed = std::min(MoveSpeed + 1, 6); break;
    case 29: MoveSpeed = std::max(MoveSpeed - 1, 1); break;
    // The current MoveWait stays; the new frequency counts from the next move or turn, and in a
    // forced route only until EndForcedRoute restores the saved one.
    case 30: MoveFrequency = std::min(MoveFrequency + 1, 8); break;
    case 31: MoveFrequency = std::max(MoveFrequency - 1, 1); break;
    case TKesMoveRouteItem::SwitchOn:
    case TKesMoveRouteItem::SwitchOff: {
      if (Kes().system) Kes().system->SetSwitch(command.Args[0], code == TKesMoveRouteItem::SwitchOn);
      // Advanced before the callback, which may reset the index to 0; advancing afterwards would
      // skip the fresh route's first command. As it is at least 1 here, 0 can only mean such a
      // reset.
      ++index;
      TKesgMap& map = Map();
      if (map.OnSwitchesChanged) map.OnSwitchesChanged();
      // The refresh may have given the event another page, and with it a fresh route.
      return index != 0;
    }
    case TKesMoveRouteItem::ChangeGraphic: SetSprite(command.Text, command.Args[0]); break;
    case TKesMoveRouteItem::PlaySound:
      if (Kes().system) {
        TKesSound sound;
        sound.Name = command.Text;
        sound.Volume = command.Args[0];
        sound.Tempo = command.Args[1];
        sound.Balance = command.Args[2];
        Kes().system->PlaySound(sound);
      }
      break;
    case 36:
    // RouteThrough keeps the route's choice, so SetHidden can return Through to it.
    case 37: RouteThrough = Through = code == 36; break;
    case 38:
    case 39: AnimationStopped = code == 38; break;
    case 40: Transparency = std::min(Transparency + 1, 7); break;
    case 41: Transparency = std::max(Transparency - 1, 0); break;
    default: break;  // 25 outside a jump and unknown codes
  }
  // Commands that reach this point leave IdleTime and MoveWait alone, so the next one can run in
  // the same frame.
  ++index;
  return true;
}
