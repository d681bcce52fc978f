/*
 * Draws a battle frame and moves the party's actors through their blows. StepOut, BeginStrike and
 * StepBack fill a motion record per actor; UpdateFrame turns that record and the actor's PoseTimer
 * into a position and a pose, while StrikeReached and MotionDone tell the caller when to go on.
 * PoseTimer is set and compared here but not counted up, so a motion progresses only as it is
 * advanced between frames. Draw then layers backdrop, units, missiles, animations, damage numbers
 * and the screen flash. Units, screen and database are reached through Kes() on each call; State
 * keeps only backdrop, motions and rendered number texts.
 */
#include "battle/BattleDisplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "data/LD_Animation.h"
#include "data/LD_Animation2.h"
#include "data/LD_Database.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltBoard.h"
#include "gfx/CobaltSheet.h"
#include "gfx/CobaltTrig.h"
#include "gfx/GR_SystemGraphic.h"
#include "party/LGD_BattleAnimation.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Screen.h"
#include "world/LGD_System.h"

namespace {

using Display = TKesBattleDisplay;

// Stepping out runs the pose timer to this; stepping back runs it on to twice this.
constexpr int32_t kStepSpan = 25;
// Cells of the non-attack poses last this many timer units; an item is shown this long.
constexpr int32_t kCellSpan = 20;
constexpr int32_t kItemSpan = 60;
constexpr int32_t kDefaultSpeed = 20;
// How far a step or jump takes the actor, and how high a jump lifts it.
constexpr int32_t kStepDistance = 24;
constexpr int32_t kJumpHeight = 16;
constexpr int kHalfCell = TKesgBattlerGraphics::kCell / 2;
constexpr int kHalfWeaponCell = TKesgBattlerGraphics::kWeaponCell / 2;
// The battler-set poses the display picks by number.
enum : int {
  SetStand = 0, SetRightHand = 1, SetLeftHand = 2, SetDead = 4, SetHit = 5, SetCondition = 6, SetDefend = 7,
  SetStepping = 8, SetReturning = 9, SetVictory = 10, SetItem = 11,
};
// Fills the gap between SetLeftHand and SetDead in the list above.
constexpr int32_t kDefaultSkillPose = 3;
// Compared with the Movement of the weapon's data; StepOut takes values outside this list as
// MoveNone.
enum : int32_t { MoveNone, MoveStep, MoveJump, MoveToTarget };
// Afterimages trail this many positions, oldest first at the lowest opacity.
constexpr std::array<int, 3> kAfterimageOpacity{64, 128, 192};
// Damage numbers: the part of the sheet shown, its place left of the unit, the lift, and the
// timer window in which it shows.
constexpr int kNumberWidth = 48, kNumberHeight = 16, kNumberSheetWidth = 64;
constexpr int kNumberLeft = 18, kNumberLift = 8, kNumberTimerEnd = 128;
constexpr int32_t kPopupStep = 4;
// A missile's flight lasts this many timer units per step of the weapon's speed (0 to 2).
constexpr int32_t kFlightStep = 40;
constexpr int32_t kFastestMissile = 0, kSlowestMissile = 2;
// What a ranged weapon's missiles fly at.
enum : int32_t { MissileAtTarget, MissileAtCentre, MissilesAtOnce, MissilesInTurn };
// Half a turn of the 256-step tables: an arc runs from one end of its diameter to the other.
constexpr int kHalfTurn = 128;
// Screen-centred animations stand here.
constexpr int kScreenAnimationX = 160, kScreenAnimationY = 80;
// The panorama backdrop is laid in 16-pixel cells over 21 x 16 of them.
constexpr int kBackdropColumns = 21, kBackdropRows = 16, kBackdropCell = 16;
// Fading after self-destruction puts an enemy in front of everything.
constexpr int kFadeDepth = 1000;
constexpr int kCollapseOpacityStep = 7, kFadeOpacityStep = 12, kFadeFrames = 20;
constexpr int kTransparentOpacity = 160;
constexpr int kBlinkPeriod = 10, kBlinkShown = 4;
constexpr int kBobHeight = 4;

const TKesDatabase* Database() { return Kes().database; }
// Wraps any index, negative ones too, into the table: -1 % 256 is -1, and adding 256 before the
// second remainder gives 255.
double Sine(int64_t index) { return cobalt::Sine256()[static_cast<size_t>(((index % 256) + 256) % 256)]; }

// Positions in this list count only the members that exist, and it is empty without a party.
// DrawSideAnimation compares an animation's target with these positions.
std::vector<TKesgPlayerItem*> Members() {
  std::vector<TKesgPlayerItem*> members;
  if (const TKesgPartyInfo* party = Kes().partyInfo)
    for (int i = 0; i < party->MemberCount(); ++i)
      if (TKesgPlayerItem* member = party->MemberAt(i)) members.push_back(member);
  return members;
}

// Lists the whole troop, the dead included, so callers filter by IsAlive or by the collapse and
// fade timers. The pointers lead to the troop's own entries.
std::vector<TKesgMonsterItem*> Enemies() {
  std::vector<TKesgMonsterItem*> enemies;
  if (TKesgMonster* troop = Kes().monsters)
    for (int k = 0; k < troop->Size(); ++k) enemies.push_back(&troop->EnemyAt(k));
  return enemies;
}

// An override above 0 wins over the set in the actor's database record; with neither, id 0 is
// looked up. Callers have to expect null.
const TKesAnimation2Item* BattlerSet(const TKesgPlayerItem& actor) {
  const TKesDatabase* db = Database();
  if (!db) return nullptr;
  const TKesPlayerItem* record = actor.Record();
  const int32_t setId = actor.BattlerSetOverride > 0 ? actor.BattlerSetOverride : record ? record->BattlerSet : 0;
  return db->BattlerSets.Find(setId);
}

// Timer units for which each attack cell is shown, because BattlerCell divides PoseTimer by it: a
// larger value makes a slower strike.
int32_t MotionSpeed(const TKesgPlayerItem& actor) {
  const TKesAnimation2Item* set = BattlerSet(actor);
  // A speed of 0 would never finish a strike.
  return std::max<int32_t>(1, set ? set->Speed : kDefaultSpeed);
}

// Null when there is no set or the set has no pose of that number; UpdateFrame then treats the
// pose as a plain picture.
const TKesBattleMyCharacterItem* SetPoseEntry(const TKesgPlayerItem& actor, int pose) {
  const TKesAnimation2Item* set = BattlerSet(actor);
  return set && pose >= 0 && static_cast<size_t>(pose) < set->Poses.Count() ? &set->Poses[pose] : nullptr;
}

// These poses share their cell timing, the drawn weapon, the missiles and the wait in
// StrikeReached, so another attack pose needs to be added here to get them.
bool IsAttackPose(uint8_t pose) { return pose == Display::kRightHand || pose == Display::kLeftHand || pose == Display::kAttack; }

// The number is passed on as the database holds it; BattlerPose clamps it to the poses the
// graphics have.
int ConditionPose(const TKesgPlayerItem& actor) {
  const TKesDatabase* db = Database();
  const TKesStatusItem* condition = db ? db->Conditions.Find(actor.TopCondition()) : nullptr;
  return condition ? condition->Pose : SetCondition;
}

// A skill's pose is stored per actor, under the actor's id. If the database, the skill or that
// entry is missing, the default pose is used.
int SkillPose(const TKesgPlayerItem& actor) {
  const TKesDatabase* db = Database();
  const TKesSkillItem* skill = db ? db->Skills.Find(actor.Action.SkillId) : nullptr;
  const TKesCBADataItem* data = skill ? skill->ActorAnimations.Find(actor.Id) : nullptr;
  return data ? data->Pose : kDefaultSkillPose;
}

// The screen's tone without its flash: the flash is laid over the finished picture once.
void ApplyTone(TCobaltSheet& sheet) {
  const TKesgScreen* screen = Kes().screen;
  if (!screen) {
    sheet.ScreenColor().Reset(true);
    return;
  }
  sheet.ScreenColor().SetColor(screen->RoundedRed(), screen->RoundedGreen(), screen->RoundedBlue(),
                               screen->RoundedSaturation(), 0, 0, 0, 0, true);
}

// The second half of the test matters on the frame where the level drops to 0 while the sheet
// still holds a flash: the colour is set once more to take it off.
void ApplyUnitFlash(TCobaltSheet& sheet, const TKesgUnitItem& unit) {
  const int level = static_cast<int>(std::nearbyint(unit.FlashStrength));
  // Left alone while nothing flashes, so an idle frame rebuilds no colour table.
  if (level != 0 || sheet.OwnColor().FlashLevel() != 0)
    sheet.OwnColor().SetFlash(unit.FlashRed, unit.FlashGreen, unit.FlashBlue, level, true);
}

int ScreenShakeX() { return Kes().screen ? Kes().screen->ShakeX : 0; }
int ScreenShakeY() { return Kes().screen ? Kes().screen->ShakeY : 0; }

// An enemy's Y is the middle of its picture, so Y plus this is its lower edge, by which it is
// sorted in depth.
int EnemyHalfHeight(TKesgMonsterItem& enemy) { return enemy.Picture().Height() / 2; }

// Timer units until the attack's cells have run. From then on the missiles fly or, if there are
// none, the strike counts as reached.
int32_t CellsSpan(const TKesgPlayerItem& actor) { return TKesgBattlerGraphics::kCells * MotionSpeed(actor); }

using Point = std::pair<int, int>;

// The ends of a ranged blow's flights, flight by flight (the ends of one flight are flown at
// together). `targets` are the units the blow is aimed at; the weapon picks among them and the
// living units of their side.
std::vector<std::vector<Point>> MissileFlights(const TKesItemItem& weapon, const std::vector<TKesgUnitItem*>& targets) {
  std::vector<const TKesgUnitItem*> aimed;
  for (const TKesgUnitItem* unit : targets)
    if (unit && unit->IsAlive()) aimed.push_back(unit);
  // When every target is dead or null there are no flights, and StrikeReached waits for the cells
  // alone.
  if (aimed.empty()) return {};
  std::vector<const TKesgUnitItem*> side;
  // The first living target decides the side for the whole blow.
  if (aimed.front()->IsEnemy()) {
    for (const TKesgMonsterItem* enemy : Enemies())
      if (enemy->IsAlive()) side.push_back(enemy);
  } else {
    for (const TKesgPlayerItem* member : Members())
      if (member->IsAlive()) side.push_back(member);
  }
  // Units the scene does not list (none in a battle) stand for their side alone.
  if (side.empty()) side = aimed;
  const auto at = [](const TKesgUnitItem* unit) { return Point{unit->X, unit->Y}; };
  int32_t mode = weapon.MissileTargets;
  // The centre and every unit at once belong to a weapon that strikes them all.
  if ((mode == MissileAtCentre || mode == MissilesAtOnce) && !weapon.AttacksAll) mode = MissileAtTarget;
  switch (mode) {
    case MissileAtCentre: {
      // Summed first and divided once, so rounding happens only at the end: x positions 100, 150
      // and 201 give 451 / 3 = 150.
      int64_t x = 0, y = 0;
      for (const TKesgUnitItem* unit : side) x += unit->X, y += unit->Y;
      const auto n = static_cast<int64_t>(side.size());
      return {{Point{static_cast<int>(x / n), static_cast<int>(y / n)}}};
    }
    // One flight with many ends: all missiles are in the air during the same span.
    case MissilesAtOnce: {
      std::vector<Point> ends;
      for (const TKesgUnitItem* unit : side) ends.push_back(at(unit));
      return {ends};
    }
    // One flight per living unit, so the strike grows with the side: three units at a span of 80
    // add 240 timer units.
    case MissilesInTurn: {
      std::vector<std::vector<Point>> flights;
      for (const TKesgUnitItem* unit : side) flights.push_back({at(unit)});
      return flights;
    }
    // MissileAtTarget and any unlisted value fly at the first living target alone, even if the
    // blow is aimed at several.
    default: return {{at(aimed.front())}};
  }
}

// A missile `elapsed` timer units into a flight of `span` from `from` to `to`: along the straight
// line, or round the half circle over the line whose diameter it is.
Point MissileAt(Point from, Point to, int32_t elapsed, int32_t span, bool arc) {
  const int dx = to.first - from.first, dy = to.second - from.second;
  if (!arc)
    return {from.first + static_cast<int>(int64_t{dx} * elapsed / span),
            from.second + static_cast<int>(int64_t{dy} * elapsed / span)};
  // MissilePoints passes an elapsed time from 0 to below the span, so the angle stays under 128.
  // Half the span gives 64, a quarter turn, where the cosine is 0 and the sine 1.
  const auto angle = static_cast<size_t>(int64_t{kHalfTurn} * elapsed / span);
  const double cosine = cobalt::Cosine256()[angle], sine = cobalt::Sine256()[angle];
  const double radius = std::hypot(dx, dy) / 2;
  const double midX = from.first + dx / 2.0, midY = from.second + dy / 2.0;
  // The cosine carries the missile from one end to the other, and the sine lifts it, as y grows
  // downward. From (200, 100) to (100, 100) the radius is 50, and halfway the missile is at (150,
  // 50).
  return {static_cast<int>(midX - cosine * dx / 2), static_cast<int>(midY - cosine * dy / 2 - sine * radius)};
}

// Blends every pixel toward the flash colour the way a sheet's colour table applies a flash.
void DrawFlashOverlay(TCobaltBoard& board) {
  const TKesgScreen* screen = Kes().screen;
  if (!screen || !board.HasBitmap()) return;
  const int level = std::clamp(screen->RoundedFlashLevel(), 0, 32);
  if (level == 0) return;
  // Pixels hold six bits of green but five of red and blue, so the green flash value, which has
  // the same 0 to 31 range as the others, is doubled.
  const int fr = level * std::clamp(screen->FlashRed, 0, 31), fg = level * 2 * std::clamp(screen->FlashGreen, 0, 31),
            fb = level * std::clamp(screen->FlashBlue, 0, 31);
  // The weights of flash and picture add up to 32, so a channel cannot outgrow its bits. At level
  // 8, flash red 31 over pixel red 10 gives (248 + 240) / 32 = 15; at level 32 nothing of the
  // picture is left.
  const int keep = 32 - level;
  for (int y = 0; y < board.Height(); ++y) {
    uint16_t* row = board.Row(y);
    for (int x = 0; x < board.Width(); ++x) {
      const int r = row[x] >> 11, g = (row[x] >> 5) & 63, b = row[x] & 31;
      // Division binds tighter than the shift and the shift tighter than the or, so each channel
      // is finished before it is moved into place.
      row[x] = static_cast<uint16_t>((fr + keep * r) / 32 << 11 | (fg + keep * g) / 32 << 5 | (fb + keep * b) / 32);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------- state

struct TKesBattleDisplay::State {
  // UpdateFrame turns Out into Acting when the step is over and Back into Idle when the actor is
  // home. Acting has no time limit: it lasts until StepBack or a new StepOut.
  enum class Phase { Idle, Out, Acting, Back };
  struct Motion {
    Phase phase = Phase::Idle;
    int32_t movement = MoveNone;
    // from is home and to is the place of action in both directions; the way back runs the same
    // path in reverse.
    int32_t fromX = 0, fromY = 0, toX = 0, toY = 0;
    // The facing before StepOut may turn the actor toward an enemy, put back on arriving home.
    int32_t homeFacing = 0;
    // Taken on when the step out has finished.
    uint8_t actionPose = kStand;
    uint8_t backPose = kStepBack;
    bool afterimages = false;
    std::deque<std::pair<int32_t, int32_t>> trail;
    // The battler-set pose whose animation is shown in place of a picture; -1 none.
    int animatedPose = -1;
    // The missiles of the blow under way, launched from (missileX, missileY) when the attack's
    // cells have run: each flight lasts flightSpan timer units, one after the other.
    std::vector<std::vector<Point>> flights;
    int32_t flightSpan = kFlightStep;
    int missileX = 0, missileY = 0;
    int missileHand = 0;
    bool arc = false;
    // Flights follow one another, so their spans add up. It is 0 for a blow without missiles.
    int32_t FlightsSpan() const { return static_cast<int32_t>(flights.size()) * flightSpan; }
  };
  // A popup text as rendered, with the text and colour it was made from, so that Draw renders it
  // again only when one of them changes.
  struct NumberSheet {
    std::unique_ptr<TCobaltSheet> sheet = std::make_unique<TCobaltSheet>();
    std::string text;
    int32_t color = -1;
  };

  // Adds an idle record for an actor seen for the first time. FindMotion adds nothing and returns
  // null instead, which lets the const queries use it.
  Motion& MotionOf(const TKesgPlayerItem& actor) { return motions[actor.Id]; }
  const Motion* FindMotion(const TKesgPlayerItem& actor) const {
    const auto it = motions.find(actor.Id);
    return it == motions.end() ? nullptr : &it->second;
  }

  // Set when the terrain supplies layers; the single picture is then neither loaded nor drawn.
  bool panoramas = false;
  TCobaltSheet picture;
  std::array<TKesgPanorama, 2> layers;
  std::map<int32_t, Motion> motions;
  // By (is an actor, id).
  std::map<std::pair<bool, int32_t>, NumberSheet> numbers;
};

TKesBattleDisplay::TKesBattleDisplay() : state_(new State) { Clear(); }
TKesBattleDisplay::~TKesBattleDisplay() { delete state_; }

// Only what is kept between frames is dropped. The actors' own X, Y and Pose are not touched, so
// one caught in mid-step stays where it is.
void TKesBattleDisplay::Clear() {
  State& s = *state_;
  s.panoramas = false;
  s.picture.SetAutoSize(true);
  s.picture.Clear();
  s.picture.SetSize(0, 0);
  for (TKesgPanorama& layer : s.layers) layer.Reset();
  s.motions.clear();
  s.numbers.clear();
}

// ---------------------------------------------------------------------------- backdrop

void TKesBattleDisplay::LoadBackdrop(const std::string& name, int32_t terrainId) {
  State& s = *state_;
  // The old backdrop goes first, so nothing of it remains if the new one cannot be loaded.
  s.panoramas = false;
  s.picture.SetSize(0, 0);
  for (TKesgPanorama& layer : s.layers) layer.Reset();
  const TKesDatabase* db = Database();
  const TKesGroundItem* terrain = db && terrainId > 0 ? db->Terrain.Find(terrainId) : nullptr;
  // A terrain of this kind brings its own layers, and `name` is then ignored.
  if (terrain && terrain->BackdropKind == 1) {
    s.panoramas = true;
    struct Layer {
      const std::string& name;
      bool used, scrollH, scrollV;
      int32_t speedH, speedV;
    };
    // The first layer is used whenever the terrain has layers, the second only if the terrain says
    // so.
    const Layer layers[2] = {
        {terrain->Layer1Picture, true, terrain->Layer1ScrollH, terrain->Layer1ScrollV, terrain->Layer1SpeedH,
         terrain->Layer1SpeedV},
        {terrain->Layer2Picture, terrain->Layer2Used, terrain->Layer2ScrollH, terrain->Layer2ScrollV,
         terrain->Layer2SpeedH, terrain->Layer2SpeedV},
    };
    for (int k = 0; k < 2; ++k) {
      const Layer& l = layers[k];
      if (!l.used) continue;
      TKesgPanorama& layer = s.layers[k];
      // No map to follow: the layers stand still unless they scroll by themselves.
      layer.Configure(l.name, true, 0, 0, l.speedV, l.speedH, false, k == 1, false, false, l.speedV != 0,
                      l.speedH != 0, l.scrollV, l.scrollH);
      try {
        layer.LoadFrame(l.name);
      } catch (const std::exception&) {
        // A missing layer leaves its part of the backdrop black.
        layer.Reset();
      }
    }
    return;
  }
  // An empty name skips the search and is passed on as it is. Any exception from this path, unlike
  // one from loading a layer, goes on to the caller.
  const std::string path = name.empty() ? name : kes::FindResourceFile(name, "Backdrop", kes::ImageExtensions);
  s.picture.SetAutoSize(true);
  s.picture.LoadFromFile(path, false);
}

// ---------------------------------------------------------------------------- per frame

void TKesBattleDisplay::UpdateFrame(bool eventRunning) {
  State& s = *state_;
  const std::vector<TKesgPlayerItem*> members = Members();
  // Popups run down during events too. The lower bound catches timers that are not multiples of
  // the step: 3 goes to 0, not to -1.
  for (TKesgUnitItem* unit : members) unit->Popup.Timer = std::max(0, unit->Popup.Timer - kPopupStep);
  for (TKesgUnitItem* unit : Enemies()) unit->Popup.Timer = std::max(0, unit->Popup.Timer - kPopupStep);
  if (s.panoramas)
    for (TKesgPanorama& layer : s.layers) layer.Update();

  for (TKesgPlayerItem* actor : members) {
    State::Motion& m = s.MotionOf(*actor);
    // An event holds the steps and their phases still, while the pose animations further down are
    // still started and stopped.
    if (!eventRunning) {
      const int32_t t = std::max(0, actor->PoseTimer);
      const bool moving = m.phase == State::Phase::Out || m.phase == State::Phase::Back;
      if (moving && m.afterimages) {
        // Recorded before the actor is placed for this frame, so the trail holds positions already
        // left behind and not the current one.
        m.trail.emplace_back(actor->X, actor->Y);
        if (m.trail.size() > kAfterimageOpacity.size()) m.trail.pop_front();
      } else {
        m.trail.clear();
      }
      // The path from home to the move target as a share of kStepSpan, and the jump over it.
      const auto place = [&](int32_t share) {
        // The share runs from 0 at home to 25 at the target. For a step of 24 pixels to the left,
        // share 10 gives -240 / 25 = -9, cut toward zero.
        actor->X = m.fromX + (m.toX - m.fromX) * share / kStepSpan;
        actor->Y = m.fromY + (m.toY - m.fromY) * share / kStepSpan;
        // The sine covers half a turn, so the lift is 0 at both ends. Share 12 gives index 61 and
        // a lift of 15 pixels, close to the full height.
        if (m.movement == MoveJump)
          actor->Y -= static_cast<int32_t>(Sine(int64_t{share} * 128 / kStepSpan) * kJumpHeight);
      };
      switch (m.phase) {
        case State::Phase::Out:
          if (t >= kStepSpan) {
            // Placed at the full share rather than at t, because the timer may have passed 25 and
            // the actor would overshoot.
            place(kStepSpan);
            m.phase = State::Phase::Acting;
            actor->Pose = m.actionPose;
            // Starts the action pose at its first cell; the time spent stepping must not count
            // toward the strike.
            actor->PoseTimer = 0;
          } else {
            // Written on each frame of the step, so a pose set from outside in the meantime is
            // replaced.
            actor->Pose = kStepOut;
            place(t);
          }
          break;
        case State::Phase::Back:
          if (t >= 2 * kStepSpan) {
            actor->X = m.fromX;
            actor->Y = m.fromY;
            actor->Facing = m.homeFacing;
            // Leaves the choice to BattlerPose, which shows a condition, defending or standing.
            actor->Pose = kSettle;
            actor->PoseTimer = 0;
            m.phase = State::Phase::Idle;
          } else {
            actor->Pose = m.backPose;
            // StepBack starts the timer at 25, so this phase runs from 25 to 50 and the share
            // falls from 25 to 0: at 35 it is 50 - 35 = 15.
            place(2 * kStepSpan - std::max(t, kStepSpan));
          }
          break;
        default: break;
      }
      // The time limit of the item pose; if the pose is shown by an animation, the end of that
      // animation can finish it earlier.
      if (actor->Pose == kItem && t >= kItemSpan) actor->Pose = kSettle;
    }

    // A pose that names a battle animation shows it, again and again while the pose lasts.
    TKesgBattlerGraphics* g = actor->Graphics();
    if (!g) continue;
    const int pose = BattlerPose(*actor);
    const TKesBattleMyCharacterItem* entry = SetPoseEntry(*actor, pose);
    const TKesDatabase* db = Database();
    // An entry whose animation is not in the database counts as a plain picture, so the actor does
    // not vanish.
    const bool animated = entry && entry->UseAnimation != 0 && db && db->Animations.Find(entry->AnimationId);
    if (animated) {
      if (m.animatedPose != pose || !g->animation.Playing()) {
        // An item shown as an animation ends when the animation has run once.
        if (m.animatedPose == pose && actor->Pose == kItem) {
          actor->Pose = kSettle;
          m.animatedPose = -1;
          continue;
        }
        g->animation.Play(entry->AnimationId, actor->Facing, 0);
        m.animatedPose = pose;
      }
    } else if (m.animatedPose >= 0) {
      // The pose no longer names an animation, so it is stopped and Draw goes back to the body
      // picture.
      g->animation.Stop();
      m.animatedPose = -1;
    }
  }
}

// ---------------------------------------------------------------------------- motions

void TKesBattleDisplay::StepOut(TKesgPlayerItem& actor, const TKesgUnitItem* target) {
  State::Motion& m = state_->MotionOf(actor);
  m.trail.clear();
  m.fromX = actor.HomeX;
  m.fromY = actor.HomeY;
  // Has to be read before the facing is changed for a run to the target.
  m.homeFacing = actor.Facing;
  m.backPose = kStepBack;
  m.movement = MoveNone;
  m.afterimages = false;
  // Flights left from an earlier blow would still count in StrikeReached and be drawn by
  // MissilePoints.
  m.flights.clear();
  switch (actor.Action.Kind) {
    case TKesgUnitActItem::Skill: m.actionPose = kSkill; break;
    case TKesgUnitActItem::Item: m.actionPose = kItem; break;
    default: {
      // Any action other than a skill or an item is shown as an attack with the hand in use. Only
      // this branch reads a movement, so skills and items are done on the spot.
      m.actionPose = actor.AttackingHand == TKesgPlayerItem::SlotShield ? kLeftHand : kRightHand;
      if (const TKesCBADataItem* data = actor.HandWeaponData()) {
        m.movement = data->Movement;
        m.afterimages = data->Afterimages != 0;
      }
      break;
    }
  }
  m.toX = m.fromX;
  m.toY = m.fromY;
  const auto* enemy = target && target->IsEnemy() ? static_cast<const TKesgMonsterItem*>(target) : nullptr;
  // Only an enemy can be run up to; with any other target, or none, the run becomes a plain step
  // in the next branch.
  if (m.movement == MoveToTarget && enemy) {
    const int halfWidth = enemy->Picture().Width() / 2;
    const bool enemyOnLeft = enemy->X <= actor.HomeX;
    // The actor stops beside the picture with the edges touching. For an enemy at x 100 with a
    // picture 60 wide, approached from the right, the actor's centre comes to 130 + kHalfCell.
    m.toX = enemyOnLeft ? enemy->X + halfWidth + kHalfCell : enemy->X - halfWidth - kHalfCell;
    // Standing on the enemy's ground line.
    m.toY = enemy->Y + enemy->Picture().Height() / 2 - kHalfCell;
    // Facing 0 looks left and 1 looks right, which is also the direction a plain step takes.
    actor.Facing = enemyOnLeft ? 0 : 1;
  } else if (m.movement == MoveStep || m.movement == MoveJump || m.movement == MoveToTarget) {
    if (m.movement == MoveToTarget) m.movement = MoveStep;
    m.toX = m.fromX + (actor.Facing == 0 ? -kStepDistance : kStepDistance);
  } else {
    // Unknown movement values end up here and count as none.
    m.movement = MoveNone;
  }
  actor.PoseTimer = 0;
  // With no way to go the step is skipped and the action pose shows at once; otherwise UpdateFrame
  // switches to it on arrival.
  if (m.movement == MoveNone) {
    actor.Pose = m.actionPose;
    m.phase = State::Phase::Acting;
  } else {
    actor.Pose = kStepOut;
    m.phase = State::Phase::Out;
  }
}

void TKesBattleDisplay::BeginStrike(TKesgPlayerItem& actor, const std::vector<TKesgUnitItem*>& targets) {
  // The hand is read again here, so a further blow after the same StepOut can use the other hand
  // and starts its cells from 0.
  actor.Pose = actor.AttackingHand == TKesgPlayerItem::SlotShield ? kLeftHand : kRightHand;
  actor.PoseTimer = 0;
  State::Motion& m = state_->MotionOf(actor);
  if (m.phase == State::Phase::Idle) m.phase = State::Phase::Acting;
  // Cleared ahead of the early return, so a blow without missiles does not inherit those of the
  // blow before it.
  m.flights.clear();
  const TKesItemItem* weapon = actor.HandWeapon();
  const TKesCBADataItem* data = actor.HandWeaponData();
  if (!weapon || !data || !data->Ranged) return;
  m.flights = MissileFlights(*weapon, targets);
  // The higher the setting, the longer the flight: 0, 1 and 2 give 40, 80 and 120 timer units.
  // Clamping also keeps the span above 0, and MissilePoints divides by it.
  m.flightSpan = kFlightStep * (std::clamp(data->MissileSpeed, kFastestMissile, kSlowestMissile) + 1);
  m.arc = weapon->MissilePath != 0;
  // The launch point is fixed now, so a later change of the actor's position does not bend the
  // flights.
  m.missileX = actor.X;
  m.missileY = actor.Y;
  m.missileHand = actor.AttackingHand == TKesgPlayerItem::SlotShield ? 1 : 0;
}

bool TKesBattleDisplay::StrikeReached(const TKesgPlayerItem& actor) const {
  const State::Motion* m = state_->FindMotion(actor);
  // On the way out the pose is kStepOut, which is no attack pose, so without this test the strike
  // would be reported as reached before it began.
  if (m && m->phase == State::Phase::Out) return false;
  // A pose that is no strike (the scene changed it) has nothing left to wait for.
  return !IsAttackPose(actor.Pose) || actor.PoseTimer >= CellsSpan(actor) + (m ? m->FlightsSpan() : 0);
}

std::vector<std::pair<int, int>> TKesBattleDisplay::MissilePoints(const TKesgPlayerItem& actor) const {
  const State::Motion* m = state_->FindMotion(actor);
  if (!m || m->phase == State::Phase::Out || m->flights.empty() || !IsAttackPose(actor.Pose)) return {};
  const int32_t t = actor.PoseTimer - CellsSpan(actor);
  // Below 0 the actor is still swinging and nothing flies yet. The upper bound keeps the flight
  // index valid: with two flights of 80, t = 159 is in the second and 160 is past the end.
  if (t < 0 || t >= m->FlightsSpan()) return {};
  std::vector<Point> points;
  // The quotient picks the flight and the remainder is the time spent in it: t = 100 at a span of
  // 80 is 20 units into the second flight.
  for (const Point& end : m->flights[static_cast<size_t>(t / m->flightSpan)])
    points.push_back(MissileAt({m->missileX, m->missileY}, end, t % m->flightSpan, m->flightSpan, m->arc));
  return points;
}

void TKesBattleDisplay::StepBack(TKesgPlayerItem& actor) {
  State::Motion& m = state_->MotionOf(actor);
  if (m.phase == State::Phase::Idle) {
    // Not out: the way back starts and ends at home.
    m.fromX = m.toX = actor.HomeX;
    m.fromY = m.toY = actor.HomeY;
    m.homeFacing = actor.Facing;
    m.movement = MoveNone;
    m.afterimages = false;
  }
  // Reads the pose before it is replaced below. After a skill the actor comes back in kReturn,
  // which is drawn as SetReturning instead of SetStepping.
  m.backPose = actor.Pose == kSkill ? kReturn : kStepBack;
  m.phase = State::Phase::Back;
  actor.Pose = m.backPose;
  // The back phase counts from 25 to 50. An actor that never left its place still spends these 25
  // units, stepping on the spot.
  actor.PoseTimer = kStepSpan;
}

void TKesBattleDisplay::SetPose(TKesgPlayerItem& actor, uint8_t pose) {
  // The motion record is not changed, so during a step out or back UpdateFrame replaces this pose
  // on its next run.
  actor.Pose = pose;
  actor.PoseTimer = 0;
}

bool TKesBattleDisplay::MotionDone(const TKesgPlayerItem& actor) const {
  const State::Motion* m = state_->FindMotion(actor);
  // A step has to end first. The Acting phase alone holds nobody up: there only an unfinished
  // strike or an item still on show does, and a pose such as kSkill counts as done at once.
  if (m && (m->phase == State::Phase::Out || m->phase == State::Phase::Back)) return false;
  if (IsAttackPose(actor.Pose)) return StrikeReached(actor);
  return !(actor.Pose == kItem && actor.PoseTimer < kItemSpan);
}

// ---------------------------------------------------------------------------- what a frame shows

std::vector<TKesgUnitItem*> TKesBattleDisplay::DrawingOrder() const {
  // The key is the y of a unit's lower edge, so units further down the screen are drawn later and
  // cover those behind them.
  std::vector<std::pair<int, TKesgUnitItem*>> keyed;
  for (TKesgPlayerItem* actor : Members())
    if (actor->Present) keyed.emplace_back(actor->Y + kHalfCell, actor);
  // Dead enemies stay in the list as long as their collapse or fade runs.
  for (TKesgMonsterItem* enemy : Enemies())
    if (enemy->IsAlive() || enemy->CollapseTimer > 0 || enemy->FadeTimer > 0)
      keyed.emplace_back(EnemyHalfHeight(*enemy) + enemy->Y + (enemy->FadeTimer > 0 ? kFadeDepth : 0), enemy);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    // At equal depth the higher id is drawn first, which leaves the lower id in front. If the ids
    // are equal too, the stable sort keeps actors before enemies.
    return a.second->Id > b.second->Id;
  });
  std::vector<TKesgUnitItem*> order;
  for (const auto& entry : keyed) order.push_back(entry.second);
  return order;
}

int TKesBattleDisplay::EnemyOpacity(const TKesgMonsterItem& enemy) {
  int opacity = 255;
  // The enemy grows fainter as the timer falls: 30 gives 210, while 37 and above exceed 255 and
  // are cut by the clamp at the end. A collapse takes precedence over a fade.
  if (enemy.CollapseTimer > 0) opacity = enemy.CollapseTimer * kCollapseOpacityStep;
  else if (enemy.FadeTimer > 0) opacity = enemy.FadeTimer * kFadeOpacityStep;
  // Scales whatever the timers gave, so a transparent enemy fades as well: 210 becomes 210 * 160 /
  // 255 = 131.
  if (enemy.Transparent()) opacity = opacity * kTransparentOpacity / 255;
  return std::clamp(opacity, 0, 255);
}

bool TKesBattleDisplay::DamageNumberShown(const TKesgUnitItem& unit) {
  // A timer set to 128 or more acts as a delay: the number appears once the timer has dropped
  // below 128.
  return unit.Popup.Timer > 0 && unit.Popup.Timer < kNumberTimerEnd;
}

int TKesBattleDisplay::DamageNumberLift(const TKesgUnitItem& unit) {
  // The shown part of the timer covers half a turn of the sine, so the number rises to its 8
  // pixels around timer 64 and sinks back.
  return static_cast<int>(Sine(unit.Popup.Timer) * kNumberLift);
}

int TKesBattleDisplay::BattlerPose(const TKesgPlayerItem& actor) {
  const bool right = actor.Facing == 1;
  switch (actor.Pose) {
    // An actor facing right is drawn from mirrored pictures, which swap the hands, so the other
    // hand's pose is taken.
    case kRightHand: return right ? SetLeftHand : SetRightHand;
    case kLeftHand: return right ? SetRightHand : SetLeftHand;
    case kAttack: return SetRightHand;
    case kStepBack:
    case kStepOut: return SetStepping;
    // This number and that of a condition come from the database and index the pose sheets in
    // Draw, hence the clamp.
    case kSkill: return std::clamp(SkillPose(actor), 0, TKesgBattlerGraphics::kPoses - 1);
    case kItem: return SetItem;
    case kDead: return SetDead;
    case kHit: return SetHit;
    case kCondition: return std::clamp(ConditionPose(actor), 0, TKesgBattlerGraphics::kPoses - 1);
    case kDefend: return SetDefend;
    case kReturn:
    case kEscape: return SetReturning;
    case kVictory: return SetVictory;
    case kSettle:
    case kSettleLate: {
      // Shown as what the next frame settles on.
      if (actor.TopCondition() != 0) return std::clamp(ConditionPose(actor), 0, TKesgBattlerGraphics::kPoses - 1);
      // Reached only without a condition, so an actor who defends and has a condition shows the
      // condition.
      const bool defending =
          actor.Action.Kind == TKesgUnitActItem::Basic && actor.Action.BasicType == TKesgUnitActItem::Defend;
      return defending ? SetDefend : SetStand;
    }
    default: return SetStand;
  }
}

int TKesBattleDisplay::BattlerCell(const TKesgPlayerItem& actor) {
  // Most poses swing back and forth instead of jumping from the last cell to the first: at 20
  // units per cell, timer 70 is step 3 and shows cell 1, and 80 starts over at cell 0.
  static constexpr std::array<int, 4> kCycle{0, 1, 2, 1};
  // A negative timer would give a negative index into the cycle.
  const int32_t t = std::max(0, actor.PoseTimer);
  // An attack runs through once and holds its last cell, which is what shows while the missiles
  // fly.
  if (IsAttackPose(actor.Pose)) return static_cast<int>(std::min(t / MotionSpeed(actor), 2));
  // Defending holds its last cell too, but at the fixed cell time, whatever the speed of the
  // battler set.
  if (actor.Pose == kDefend) return static_cast<int>(std::min(t / kCellSpan, 2));
  return kCycle[static_cast<size_t>(t / kCellSpan % 4)];
}

// ---------------------------------------------------------------------------- drawing

namespace {

void DrawBackdrop(TCobaltBoard& board, TCobaltSheet& picture, std::array<TKesgPanorama, 2>& layers, bool panoramas) {
  const int sx = ScreenShakeX(), sy = ScreenShakeY();
  if (!panoramas) {
    ApplyTone(picture);
    board.Draw(sx, sy, picture.BoundsRect(), picture);
    return;
  }
  for (TKesgPanorama& layer : layers) {
    if (!layer.Enabled) continue;
    ApplyTone(layer.Sheet);
    // The shake passed in is taken back out of the picture offset, so the whole layer moves.
    for (int row = 0; row < kBackdropRows; ++row)
      for (int col = 0; col < kBackdropColumns; ++col)
        layer.DrawCell(board, kBackdropCell * col + sx, kBackdropCell * row + sy, sy, sx);
  }
}

// Where an animation on a unit stands, by its vertical position setting.
std::pair<int, int> AnimationPointOn(TKesgUnitItem& unit, const TKesAnimationItem& animation) {
  int half = kHalfCell;
  int shake = ScreenShakeX();
  if (unit.IsEnemy()) {
    auto& enemy = static_cast<TKesgMonsterItem&>(unit);
    half = EnemyHalfHeight(enemy);
    shake += enemy.ShakeOffset;
  } else {
    shake += static_cast<TKesgPlayerItem&>(unit).ShakeOffset;
  }
  // 0 puts the animation at the upper edge, 2 at the lower and anything else in the middle. An
  // enemy at y 80 with a picture 60 high gives 50, 110 or 80 before the shake.
  const int lift = animation.Position == 0 ? -half : animation.Position == 2 ? half : 0;
  return {unit.X + shake, unit.Y + lift + ScreenShakeY()};
}

// Draws an animation once at a fixed place if it covers the screen, otherwise on the targeted unit
// or on the whole side. It walks `order` and not the side, so units that are not on show get none
// and overlapping copies keep the depth order.
void DrawSideAnimation(TCobaltBoard& board, TKesgBattleAnimation& animation, const std::vector<TKesgUnitItem*>& order,
                       bool enemies) {
  if (!animation.Playing() || animation.Blank()) return;
  TKesAnimationGraphic& renderer = animation.Renderer();
  const TKesAnimationItem* record = renderer.Animation();
  if (!record) return;
  if (record->Scope == 1 || animation.Target() == TKesgBattleAnimation::WholeScreen) {
    renderer.DrawAnimationFrame(board, kScreenAnimationX + ScreenShakeX(), kScreenAnimationY + ScreenShakeY(),
                                record->Large, animation.Frame());
    return;
  }
  // Lists the side with its dead, because the target is a position in this list and would shift if
  // units were left out.
  std::vector<TKesgUnitItem*> side;
  if (enemies) {
    for (TKesgMonsterItem* e : Enemies()) side.push_back(e);
  } else {
    for (TKesgPlayerItem* a : Members()) side.push_back(a);
  }
  const int32_t target = animation.Target();
  for (TKesgUnitItem* unit : order) {
    const auto at = std::find(side.begin(), side.end(), unit);
    if (at == side.end()) continue;
    if (target != TKesgBattleAnimation::EverySideMember && at - side.begin() != target) continue;
    const auto [x, y] = AnimationPointOn(*unit, *record);
    renderer.DrawAnimationFrame(board, x, y, record->Large, animation.Frame());
  }
}

}  // namespace

// Each step paints over the ones before it, so their order is the layering. `order` is built once
// and serves the units, the side animations and the damage numbers, which therefore agree on who
// is shown and who is in front.
void TKesBattleDisplay::Draw(TCobaltBoard& board) {
  State& s = *state_;
  board.Clear();
  DrawBackdrop(board, s.picture, s.layers, s.panoramas);
  const std::vector<TKesgUnitItem*> order = DrawingOrder();
  const int sx = ScreenShakeX(), sy = ScreenShakeY();

  for (TKesgUnitItem* unit : order) {
    if (unit->IsEnemy()) {
      auto& enemy = static_cast<TKesgMonsterItem&>(*unit);
      // Within each ten timer units the enemy is hidden at remainders 5 to 9 and shown at 0 to 4.
      if (enemy.BlinkTimer > 0 && enemy.BlinkTimer % kBlinkPeriod > kBlinkShown) continue;
      TCobaltSheet& sheet = enemy.Facing == 1 ? enemy.MirroredPicture() : enemy.Picture();
      if (sheet.Width() <= 0) continue;
      // The fading enemy grows as its timer falls: 20 gives a zoom of 1, 5 gives 15 / 20 + 1 =
      // 1.75, and the end comes close to 2.
      const double zoom = enemy.FadeTimer > 0 ? static_cast<double>(kFadeFrames - enemy.FadeTimer) / kFadeFrames + 1 : 1.0;
      const int bob = enemy.Flying() ? static_cast<int>(Sine(enemy.BobPhase) * kBobHeight) : 0;
      ApplyUnitFlash(sheet, enemy);
      ApplyTone(sheet);
      sheet.SetOpacity(EnemyOpacity(enemy));
      board.ZoomDraw(enemy.X + enemy.ShakeOffset + sx, enemy.Y + bob + sy, zoom, sheet.Height() / 2, sheet.Width() / 2,
                     sheet.BoundsRect(), sheet);
      // The opacity stays on the sheet, which outlives this frame, so it is put back after use.
      sheet.SetOpacity(255);
      continue;
    }

    auto& actor = static_cast<TKesgPlayerItem&>(*unit);
    TKesgBattlerGraphics* g = actor.Graphics();
    if (!g) continue;
    const int x = actor.X + actor.ShakeOffset + sx, y = actor.Y + sy;
    const State::Motion* m = s.FindMotion(actor);
    if (m && m->animatedPose >= 0 && g->animation.Playing()) {
      if (const TKesAnimationItem* record = g->animation.Renderer().Animation())
        g->animation.Renderer().DrawAnimationFrameFlashed(board, x, y, record->Large, g->animation.Frame(),
                                                          actor.FlashRed, actor.FlashGreen, actor.FlashBlue,
                                                          actor.FlashStrength);
      // The animation stands in for the whole actor: body, weapon and afterimages are all skipped.
      continue;
    }
    const bool right = actor.Facing == 1;
    const int pose = BattlerPose(actor);
    const int cell = BattlerCell(actor);
    TCobaltSheet& body = right ? g->mirroredPoses[pose] : g->poses[pose];
    ApplyUnitFlash(body, actor);
    ApplyTone(body);
    const TRect bodyCell = TRect::XYWH(cell * TKesgBattlerGraphics::kCell, 0, TKesgBattlerGraphics::kCell,
                                       TKesgBattlerGraphics::kCell);

    if (m && !m->trail.empty()) {
      // A trail that is still short takes the higher opacities: one position gets 192, two get 128
      // and 192, so the newest is the strongest.
      const size_t skip = kAfterimageOpacity.size() - m->trail.size();
      for (size_t k = 0; k < m->trail.size(); ++k) {
        body.SetOpacity(kAfterimageOpacity[skip + k]);
        board.Draw(m->trail[k].first + actor.ShakeOffset + sx - kHalfCell, m->trail[k].second + sy - kHalfCell,
                   bodyCell, body);
      }
      body.SetOpacity(255);
    }

    TCobaltSheet* weapon = nullptr;
    bool weaponBehind = false;
    if (IsAttackPose(actor.Pose)) {
      // kAttack names no hand, so AttackingHand decides there; hand 1 is the left.
      const int hand = actor.Pose == kRightHand ? 0 : actor.Pose == kLeftHand ? 1 : actor.AttackingHand == 1 ? 1 : 0;
      weapon = right ? &g->mirroredWeapons[hand] : &g->weapons[hand];
      // The right hand's weapon goes behind the body when the actor faces left, the left hand's
      // when it faces right. The other two cases go in front.
      weaponBehind = (hand == 0) == !right;
      ApplyUnitFlash(*weapon, actor);
      ApplyTone(*weapon);
    }
    // Uses the cell number of the body, which keeps the weapon in step with the swing.
    const TRect weaponCell = TRect::XYWH(cell * TKesgBattlerGraphics::kWeaponCell, 0, TKesgBattlerGraphics::kWeaponCell,
                                         TKesgBattlerGraphics::kWeaponCell);
    if (weapon && weaponBehind) board.Draw(x - kHalfWeaponCell, y - kHalfWeaponCell, weaponCell, *weapon);
    board.Draw(x - kHalfCell, y - kHalfCell, bodyCell, body);
    if (weapon && !weaponBehind) board.Draw(x - kHalfWeaponCell, y - kHalfWeaponCell, weaponCell, *weapon);
  }

  // Missiles fly in front of every unit, each showing its three cells in turn over its flight.
  for (TKesgPlayerItem* actor : Members()) {
    const std::vector<Point> points = MissilePoints(*actor);
    const State::Motion* m = s.FindMotion(*actor);
    TKesgBattlerGraphics* g = actor->Graphics();
    if (points.empty() || !m || !g) continue;
    TCobaltSheet& missile = actor->Facing == 1 ? g->mirroredMissiles[m->missileHand] : g->missiles[m->missileHand];
    ApplyTone(missile);
    // Points exist only once the cells have run, so this is not negative, and it matches the time
    // into the flight that MissilePoints used.
    const int32_t elapsed = (actor->PoseTimer - CellsSpan(*actor)) % m->flightSpan;
    // Splits the flight evenly among the cells: with three cells, 50 of 80 units gives 150 / 80,
    // which is cell 1.
    const int cell = static_cast<int>(elapsed * TKesgBattlerGraphics::kCells / m->flightSpan);
    const TRect source = TRect::XYWH(cell * TKesgBattlerGraphics::kWeaponCell, 0, TKesgBattlerGraphics::kWeaponCell,
                                     TKesgBattlerGraphics::kWeaponCell);
    // The points are free of the screen shake, so it is added here.
    for (const Point& p : points) board.Draw(p.first - kHalfWeaponCell + sx, p.second - kHalfWeaponCell + sy, source, missile);
  }

  if (TKesgMonster* troop = Kes().monsters) DrawSideAnimation(board, troop->Animation(), order, true);
  if (TKesgPlayer* party = Kes().player) DrawSideAnimation(board, party->PartyAnimation(), order, false);

  TKesSystemGraphic* graphic = Kes().system ? &Kes().system->Graphic() : nullptr;
  for (TKesgUnitItem* unit : order) {
    if (!graphic || !DamageNumberShown(*unit)) continue;
    // The shake is left out, so numbers hold their place while the units tremble.
    const int x = unit->X - kNumberLeft, y = unit->Y - DamageNumberLift(*unit);
    const TKesgDamagePopup& popup = unit->Popup;
    if (!popup.ShowsText) {
      // Only as many digits as the shown part of the number sheet holds.
      const std::string digits = std::to_string(std::max(0, popup.Value));
      // At 8 pixels a digit, 48 pixels hold six, so 1234567 shows as 123456. A negative value has
      // already become 0.
      for (size_t pos = 0; pos < digits.size() && pos * 8 < static_cast<size_t>(kNumberWidth); ++pos)
        graphic->DrawNumber(board, x + 8 * static_cast<int>(pos), y, digits[pos] - '0', popup.Color);
      continue;
    }
    // The side belongs to the key because an actor and an enemy may have the same id.
    State::NumberSheet& number = s.numbers[{unit->IsActor(), unit->Id}];
    TCobaltSheet& sheet = *number.sheet;
    // A width of 0 marks a sheet that has not been rendered yet.
    if (number.text != popup.Text || number.color != popup.Color || sheet.Width() == 0) {
      sheet.SetTransparent(true);
      sheet.SetSize(kNumberSheetWidth, kNumberHeight);
      // Wiped before each rendering, or the end of a longer earlier text would remain visible.
      sheet.FillArea(sheet.BoundsRect(), 0);
      sheet.SetPalette(graphic->Skin().PaletteEntries());
      sheet.UpdateColorTable();
      graphic->DrawText(sheet, 0, 0, popup.Text, popup.Color);
      number.text = popup.Text;
      number.color = popup.Color;
    }
    board.Draw(x, y, TRect::XYWH(0, 0, kNumberWidth, kNumberHeight), sheet);
  }

  // Comes last so that the flash also covers the animations and the numbers.
  DrawFlashOverlay(board);
}
