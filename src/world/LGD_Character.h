#pragma once
// TKesgCharacter: what stands and moves on the map (events, the hero, the vehicles). It owns the
// cell and the step in progress, direction and facing, speed and frequency, the walking animation,
// jumps, the passability and collision tests, the move-route machine shared by an event's own
// route and a route forced on it by a script, the sprite flash and the drawing. Subclasses decide
// what to do while standing (DecideMove).
//
// Units: a step is 256 long; a frame takes off the step of the speed. Directions: 0 up, 1 right,
// 2 down, 3 left, 4 up-right, 5 down-right, 6 down-left, 7 up-left.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_EventScript.h"

class TCobaltBoard;
class TKesgMap;

class TKesgCharacter : public TCatalogItem {
 public:
  enum : uint8_t { Up, Right, Down, Left, UpRight, DownRight, DownLeft, UpLeft };
  enum : uint8_t { BelowCharacters, SameAsHero, AboveCharacters };
  enum : uint8_t { StepWhenMoving, StepAlways, FixedStepWhenMoving, FixedStepAlways, FixedGraphic, Spin };
  // CanMove's source x when there is no source cell (a jump's landing).
  static constexpr int32_t kNoSource = 2147483647;
  static constexpr int32_t kCell = 256;
  // Cell offsets of the eight directions.
  static constexpr int32_t kDx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
  static constexpr int32_t kDy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};

  explicit TKesgCharacter(int32_t id) : TCatalogItem(id) {}
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  void Reset() override;

  // Steps per frame, animation periods and route waits; out-of-range values are clamped into the
  // tables so a damaged save cannot index past them.
  static int32_t WalkStep(int32_t speed);
  static int32_t JumpStep(int32_t speed);
  static int32_t MovingPeriod(int32_t speed);
  static int32_t StandingPeriod(int32_t speed);
  static int32_t SpinPeriod(int32_t speed);
  static int32_t FrequencyWait(int32_t frequency);

  // No sprite: the character shows upper-layer tile 10000 + SpriteIndex.
  bool ShowsTile() const { return SpriteName.empty(); }
  bool Moving() const { return MoveRemaining > 0; }

  virtual bool IsOnScreen() const;
  virtual bool CollidesWith(const TKesgCharacter& other, bool sameLayerAsHero) const;
  virtual bool CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
  virtual void Move(int direction);
  virtual void Advance(int32_t step);
  virtual void Animate();
  virtual void DecideMove() = 0;
  virtual void UpdateFacing();
  virtual void SetSprite(const std::string& name, int32_t index);
  virtual void SetPosition(int32_t mapId, int32_t x, int32_t y);
  virtual void Update();
  // Draws onto the board through the renderers of the runtime object, displaced by the screen's
  // shake.
  virtual void Draw(TCobaltBoard& board, int shakeX = 0, int shakeY = 0);

  void Jump(int32_t x, int32_t y);
  void SetFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames);
  void SetHidden(bool value);
  // A script's route: its first command runs at the next decision whatever the wait, and it owns
  // the character's movement until it ends (with repeat, until EndForcedRoute). ForcedRouteDone
  // tells a waiting script that it came round once.
  void SetForcedRoute(const std::vector<TKesMoveRouteItem>& commands, int32_t frequency, bool repeat, bool skip);
  void EndForcedRoute();
  // Runs commands of `route` from `index` (ForcedRouteIndex for the forced route, or the event's
  // own index) until one takes time or the index comes round to where it started.
  void RunMoveRoute(const TKesMoveRoute& route, int32_t& index, bool forced);

  // These change Direction only.
  void FaceToward(int32_t x, int32_t y);
  void TurnLeft();
  void TurnRight();
  void TurnAround();
  void TurnRandom90();
  void FaceRandom();
  void FaceHero();
  void FaceAwayFromHero();

  // The bottom centre of the sprite in view pixels, with the step in progress.
  int ScreenX() const;
  int ScreenY() const;
  int JumpHeight() const;
  int BushDepth() const;
  int TerrainId() const;
  int SideCode(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) const;
  bool SameCellAs(const TKesgCharacter& other) const;

  bool Active = true;
  int32_t MapId = 0;
  int32_t X = 0, Y = 0;
  uint8_t Direction = Down;
  uint8_t Facing = Down;
  int32_t AnimFrame = 1;
  int32_t Transparency = 0;
  int32_t MoveRemaining = 0;
  int32_t MoveFrequency = 2;
  int32_t SavedFrequency = 2;  // not saved
  uint8_t Layer = SameAsHero;
  bool ForbidOverlap = false;
  uint8_t AnimationType = StepWhenMoving;
  bool DirectionFix = false;
  int32_t MoveSpeed = 3;
  TKesMoveRoute ForcedRoute;
  bool ForcedRouteActive = false;
  int32_t ForcedRouteIndex = 0;
  bool ForcedRouteDone = false;
  bool Hidden = false;
  bool RouteThrough = false;
  bool AnimationStopped = false;
  bool Through = false;
  int32_t IdleTime = 0;
  int32_t AnimCounter = 0;
  int32_t MoveWait = 0;
  bool Jumping = false;
  int32_t JumpStartX = 0, JumpStartY = 0;
  bool ScriptRunning = false;
  bool Flying = false;
  std::string SpriteName;
  int32_t SpriteIndex = 0;
  bool Updated = false;
  int32_t FlashRed = 100, FlashGreen = 100, FlashBlue = 100;
  double FlashLevel = 0.0;
  int32_t FlashFrames = 0;

 protected:
  // The map the character stands on: the runtime object's.
  TKesgMap& Map() const;

 private:
  // One command of a route; the index moves as the command says. False when the route must stop
  // for this frame (a switch refresh reset the index).
  bool RunRouteCommand(const TKesMoveRoute& route, int32_t& index);
  // A move command after its direction change: `direction` and `facing` are the values before it.
  void MoveTail(const TKesMoveRoute& route, int32_t& index, uint8_t direction, uint8_t facing);
  void JumpCommand(const TKesMoveRoute& route, int32_t& index, uint8_t direction, uint8_t facing);
  // Direction changes of route codes 0-10 and 12-22, without moving.
  void ApplyDirectionCode(int code);
  bool DiagonalPossible(int vertical, int horizontal);
};
