/*
 * Builds the enemy side of a battle, chooses what each enemy does and steps its effects frame by
 * frame. SetUpTroop creates the enemies from the database, settles the formation and then places
 * them; ChooseAutoAction later filters an enemy's patterns by condition and rating and hands the
 * drawn one to FillAction. Stats are not stored but read from the record of the current EnemyId,
 * so changing that id changes them all at once. The formation kept in the shared battle request is
 * used again by UpdateFacing.
 */
#include "party/LGD_Monster.h"

#include <algorithm>
#include <vector>

#include "base/Assertion.h"
#include "data/LD_Battle.h"
#include "data/LD_Database.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Skill.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace {

constexpr const char* kUnit = "LGD_Monster";
constexpr int32_t kHalfGauge = TKesgUnitItem::kFullGauge / 2;
// Enemy pictures are kept this far above the bottom of the screen.
constexpr int32_t kGroundLimit = 230;
// Tries at finding an ally a one-ally skill helps.
constexpr int kAllyDraws = 100;
// A transformation flashes white this strongly and this long.
constexpr int32_t kTransformFlash = 31, kTransformFlashFrames = 20;

// These three lists are compared with numbers stored in the database records, so their order must
// not change.
enum : uint8_t { PatternBasic, PatternSkill, PatternTransform };
enum : uint8_t { Always, SwitchOn, Turns, LivingEnemies, HpPercent, SpPercent, PartyLevel, PartyExhaustion };
// Scopes are seen from the caster: when an enemy casts, ScopeEnemy means a party member and
// ScopeAlly one of the troop.
enum : uint8_t { ScopeEnemy, ScopeEnemies, ScopeSelf, ScopeAlly, ScopeAllies };

const TKesDatabase* Database() { return Kes().database; }
TKesgPartyInfo* Party() { return Kes().partyInfo; }
TKesgMonster* Troop() { return Kes().monsters; }

bool Within(int32_t a, int32_t value, int32_t b) { return a <= value && value <= b; }

// Rounds down, so 1 HP of 300 counts as 0 percent. An enemy without any SP maximum is also at 0.
int32_t Percent(int32_t value, int32_t max) { return max > 0 ? value * 100 / max : 0; }

// Positions are drawn until one hits a living member; a party with nobody alive gives position 0.
int32_t RandomLivingMember() {
  const TKesgPartyInfo* party = Party();
  if (!party) return 0;
  // This scan must come first: the drawing loop below ends only on a living member and would run
  // forever without one. Redrawing after a miss gives the living members equal chances.
  bool anyAlive = false;
  for (int i = 0; i < party->MemberCount(); ++i)
    if (const TKesgPlayerItem* member = party->MemberAt(i); member && member->IsAlive()) anyAlive = true;
  if (!anyAlive) return 0;
  for (;;) {
    const int i = kes::Random(party->MemberCount());
    if (const TKesgPlayerItem* member = party->MemberAt(i); member && member->IsAlive()) return i;
  }
}

// Goes by Present and not by IsAlive, so a member who has fallen but is still present counts. The
// test is a plain function pointer, which is why the enemy's X is passed along instead of
// captured.
bool AnyPresentMember(bool (*standsThere)(int32_t memberX, int32_t enemyX), int32_t enemyX) {
  const TKesgPartyInfo* party = Party();
  if (!party) return false;
  for (int i = 0; i < party->MemberCount(); ++i)
    if (const TKesgPlayerItem* member = party->MemberAt(i); member && member->Present && standsThere(member->X, enemyX))
      return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------- one enemy

TKesgMonsterItem::TKesgMonsterItem(int32_t id) : TKesgUnitItem(id) {
  picture_.SetAutoSize(true);
  picture_.SetTransparent(true);
  mirroredPicture_.SetAutoSize(true);
  mirroredPicture_.SetTransparent(true);
}

// Searches again on each call and therefore follows EnemyId. Null, for no database or an unknown
// id, makes the getters below fall back to neutral values: 0 for stats, rank 2, a hit rate of 90.
const TKesMonsterItem* TKesgMonsterItem::Record() const {
  const TKesDatabase* db = Database();
  return db ? db->Enemies.Find(EnemyId) : nullptr;
}

void TKesgMonsterItem::LoadEnemy(int32_t enemyId) {
  // Looked up first so a missing enemy raises before anything changes.
  if (const TKesDatabase* db = Database()) static_cast<void>(db->Enemies.ById(enemyId));
  // The reset goes before the assignments so that it cannot wipe them, and EnemyId before Hp and
  // Sp because the maxima are read through it.
  ResetUnit();
  EnemyId = enemyId;
  Hp = MaxHp();
  Sp = MaxSp();
  LoadPictures();
}

// Changes the enemy in place, without the ResetUnit of LoadEnemy. The lookup is there only to
// raise for a missing id while the old enemy is still whole.
void TKesgMonsterItem::Transform(int32_t enemyId) {
  if (const TKesDatabase* db = Database()) static_cast<void>(db->Enemies.ById(enemyId));
  EnemyId = enemyId;
  // The new maximum only caps the hit points: 80 HP become 50 under a maximum of 50 and stay 80
  // under one of 200.
  Hp = std::min(Hp, MaxHp());
  Sp = std::max(Sp, MaxSp());
  LoadPictures();
  FlashRed = FlashGreen = FlashBlue = kTransformFlash;
  FlashStrength = kTransformFlash;
  FlashFrames = kTransformFlashFrames;
}

// Fills both sheets from the same file with the same hue, so the two differ only in direction. It
// has to run again whenever EnemyId changes, as LoadEnemy and Transform do.
void TKesgMonsterItem::LoadPictures() {
  const TKesMonsterItem* record = Record();
  const std::string name = record ? record->PictureName : std::string();
  const std::string path = name.empty() ? name : kes::FindResourceFile(name, "Monster", kes::ImageExtensions);
  for (TCobaltSheet* sheet : {&picture_, &mirroredPicture_}) {
    sheet->LoadFromFile(path, false);
    if (record && record->Hue != 0) sheet->RotateHue(record->Hue);
  }
  // The flip comes after loading, since a load replaces what the sheet held.
  mirroredPicture_.MirrorHorizontal();
}

std::string TKesgMonsterItem::GetName() const {
  const TKesMonsterItem* record = Record();
  return record ? record->Name : std::string();
}

int32_t TKesgMonsterItem::MaxHp() const { return Record() ? Record()->MaxHp : 0; }
int32_t TKesgMonsterItem::MaxSp() const { return Record() ? Record()->MaxSp : 0; }
int32_t TKesgMonsterItem::Attack() const { return Record() ? Record()->Attack : 0; }
int32_t TKesgMonsterItem::Defense() const { return Record() ? Record()->Defense : 0; }
int32_t TKesgMonsterItem::Spirit() const { return Record() ? Record()->Spirit : 0; }
int32_t TKesgMonsterItem::Agility() const { return Record() ? Record()->Agility : 0; }
int TKesgMonsterItem::AttributeRank(int attr) const { return Record() ? Record()->AttributeRank(attr) : 2; }
int TKesgMonsterItem::ConditionRank(int cond) const { return Record() ? Record()->ConditionRank(cond) : 2; }

double TKesgMonsterItem::CriticalChance() const {
  const TKesMonsterItem* record = Record();
  // The record stores one chance in so many: 30 gives 100 / 30, about 3.3 percent. The check for
  // more than 0 also guards the division.
  return record && record->CanCritical && record->CriticalChance > 0 ? 100.0 / record->CriticalChance : 0;
}

int32_t TKesgMonsterItem::HitRate() const { return Record() && Record()->OftenMisses ? 70 : 90; }

int32_t TKesgMonsterItem::Experience() const { return Record() ? Record()->Experience : 0; }
int32_t TKesgMonsterItem::Gold() const { return Record() ? Record()->Gold : 0; }
int32_t TKesgMonsterItem::DropItem() const { return Record() ? Record()->DropItem : 0; }
int32_t TKesgMonsterItem::DropChance() const { return Record() ? Record()->DropChance : 0; }
bool TKesgMonsterItem::Flying() const { return Record() && Record()->Flying; }
bool TKesgMonsterItem::Transparent() const { return Record() && Record()->Transparent; }

// ---------------------------------------------------------------------------- the action choice

bool TKesgMonsterItem::PatternConditionHolds(const TKesMonsterActItem& pattern) const {
  // The bounds a and b both belong to the range: 25 to 50 holds at 25 and at 50. A condition whose
  // source is absent, such as the party or the troop, does not hold.
  const int32_t a = pattern.ConditionA, b = pattern.ConditionB;
  const TKesgPartyInfo* party = Party();
  switch (pattern.ConditionType) {
    case Always: return true;
    case SwitchOn: return Kes().switchIsOn && Kes().switchIsOn(pattern.ConditionSwitch);
    case Turns: return party && party->TurnsMatch(a, b);
    case LivingEnemies: return Troop() && Within(a, Troop()->AliveCount(), b);
    case HpPercent: return Within(a, Percent(Hp, MaxHp()), b);
    case SpPercent: return Within(a, Percent(Sp, MaxSp()), b);
    case PartyLevel: return party && Within(a, party->AverageLevel(), b);
    // The exhaustion of nobody means nothing.
    case PartyExhaustion: return party && party->MemberCount() > 0 && Within(a, party->ExhaustionPercent(), b);
    default: return false;
  }
}

// Decides the action in stages: forced attacks first, then the patterns that are possible now,
// then those close to the best rating, then those that would help somebody, and last a weighted
// draw. A return before an action is filled in leaves the one just reset.
void TKesgMonsterItem::ChooseAutoAction() {
  Action.Reset();
  if (!CanAct()) return;

  // Charged is tested here so that an enemy that has charged attacks next instead of drawing a
  // pattern.
  if (AttacksEnemiesAtRandom() || Charged) {
    Action.Kind = TKesgUnitActItem::Basic;
    Action.BasicType = TKesgUnitActItem::Attack;
    Action.TargetKind = TKesgUnitActItem::OneMember;
    Action.TargetIndex = RandomLivingMember();
    return;
  }
  if (AttacksAlliesAtRandom()) {
    Action.Kind = TKesgUnitActItem::Basic;
    Action.BasicType = TKesgUnitActItem::Attack;
    Action.TargetKind = TKesgUnitActItem::OneEnemy;
    // The draw covers the positions of the whole troop, the enemy's own included.
    Action.TargetIndex = kes::Random(Troop() ? Troop()->Size() : 0);
    return;
  }

  const TKesMonsterItem* record = Record();
  const TKesDatabase* db = Database();
  if (!record || !db) return;
  const TKesMonsterAct& patterns = record->Actions;
  // Weights run parallel to the patterns and 0 means out of the draw. Entries are zeroed rather
  // than removed so that the indexes keep matching.
  std::vector<int32_t> weights(patterns.Count(), 0);
  for (size_t i = 0; i < patterns.Count(); ++i) {
    const TKesMonsterActItem& p = patterns[i];
    if (!PatternConditionHolds(p)) continue;
    // Checked before the best rating is taken, so a skill that cannot be used now does not push
    // lower patterns out.
    if (p.Kind == PatternSkill && !CanUseSkill(p.SkillId)) continue;
    weights[i] = p.Rating;
  }
  // Ratings of 50, 45 and 40 become weights of 10, 5 and 0. With no pattern left the action stays
  // empty.
  const int32_t best = weights.empty() ? 0 : *std::max_element(weights.begin(), weights.end());
  if (best <= 0) return;
  // Only patterns rated within 9 of the best remain; the best weighs 10.
  for (int32_t& w : weights)
    if (w > 0) w = std::max(0, w + 10 - best);

  // A helping skill nobody on the troop's side could feel is not worth choosing.
  for (size_t i = 0; i < patterns.Count(); ++i) {
    const TKesMonsterActItem& p = patterns[i];
    const TKesSkillItem* skill = p.Kind == PatternSkill ? db->Skills.Find(p.SkillId) : nullptr;
    // Only normal skills are tested for effect; other kinds keep their weight.
    if (!skill || !skill->IsNormal()) continue;
    if (skill->Scope == ScopeSelf && !HasEffectOn(*skill)) weights[i] = 0;
    if (skill->Scope == ScopeAlly || skill->Scope == ScopeAllies) {
      bool any = false;
      for (int k = 0; Troop() && k < Troop()->Size() && !any; ++k) any = Troop()->EnemyAt(k).HasEffectOn(*skill);
      // The best rating was taken with this pattern still in, so dropping it does not bring back
      // patterns already cut for a low rating. If nothing else remains, the total is 0 and no
      // action is chosen.
      if (!any) weights[i] = 0;
    }
  }

  int32_t total = 0;
  for (int32_t w : weights) total += w;
  if (total <= 0) return;
  // With weights 10, 5 and 0 the total is 15: r from 0 to 9 takes the first pattern and 10 to 14
  // the second. For r = 12, the first step leaves 2, which is below 5.
  int32_t r = kes::Random(total);
  for (size_t i = 0; i < patterns.Count(); ++i) {
    if (r < weights[i]) {
      FillAction(patterns[i]);
      return;
    }
    r -= weights[i];
  }
  // Not reached while r is below the total, because the weights then use it up within the loop.
  base::AssertionFailure(kUnit);
}

// Writes only the fields the pattern needs and relies on ChooseAutoAction having reset the rest. A
// basic action that is no attack and no self-destruction therefore keeps the reset target.
void TKesgMonsterItem::FillAction(const TKesMonsterActItem& pattern) {
  switch (pattern.Kind) {
    case PatternBasic:
      Action.Kind = TKesgUnitActItem::Basic;
      Action.BasicType = pattern.BasicAction;
      if (pattern.BasicAction == TKesgUnitActItem::Attack || pattern.BasicAction == TKesgUnitActItem::DoubleAttack) {
        Action.TargetKind = TKesgUnitActItem::OneMember;
        Action.TargetIndex = RandomLivingMember();
      } else if (pattern.BasicAction == TKesgUnitActItem::SelfDestruct) {
        Action.TargetKind = TKesgUnitActItem::AllMembers;
      }
      break;
    case PatternSkill: {
      Action.Kind = TKesgUnitActItem::Skill;
      Action.SkillId = pattern.SkillId;
      const TKesDatabase* db = Database();
      const TKesSkillItem* skill = db ? db->Skills.Find(pattern.SkillId) : nullptr;
      // This break leaves the outer switch, so a skill that is not normal carries just its id, and
      // the switch settings at the end still apply.
      if (!skill || !skill->IsNormal()) break;
      switch (skill->Scope) {
        case ScopeEnemy:
          Action.TargetKind = TKesgUnitActItem::OneMember;
          Action.TargetIndex = RandomLivingMember();
          break;
        case ScopeEnemies: Action.TargetKind = TKesgUnitActItem::AllMembers; break;
        case ScopeSelf:
          Action.TargetKind = TKesgUnitActItem::OneEnemy;
          Action.TargetIndex = TroopPosition();
          break;
        case ScopeAlly:
          Action.TargetKind = TKesgUnitActItem::OneEnemy;
          // Redrawing picks evenly among the allies the skill helps, and the limit ends the loop
          // should none be hit. ChooseAutoAction has already found at least one; if all draws
          // miss, TargetIndex keeps its reset value.
          for (int draw = 0; Troop() && Troop()->Size() > 0 && draw < kAllyDraws; ++draw) {
            const int k = kes::Random(Troop()->Size());
            if (Troop()->EnemyAt(k).HasEffectOn(*skill)) {
              Action.TargetIndex = k;
              break;
            }
          }
          break;
        case ScopeAllies: Action.TargetKind = TKesgUnitActItem::AllEnemies; break;
        default: break;
      }
      break;
    }
    case PatternTransform:
      Action.Kind = TKesgUnitActItem::Transform;
      Action.TransformTo = pattern.TransformInto;
      break;
    default: break;
  }
  // Recorded for every kind of action; the switches themselves are not changed here.
  if (pattern.SwitchOnAfter) Action.SwitchOn = pattern.SwitchOnId;
  if (pattern.SwitchOffAfter) Action.SwitchOff = pattern.SwitchOffId;
}

// ---------------------------------------------------------------------------- the troop

TKesgMonster::TKesgMonster() : TKesList(kes_message::kMonster) {}

// The animation is stopped too, since its target may be a position in the list that has just been
// emptied.
void TKesgMonster::ClearTroop() {
  Clear();
  animation_.Stop();
}

// Works in passes, because placing an enemy needs the number present, which is known only after
// the random appearance of all members. The party and the battle request must be ready beforehand.
// A missing troop id raises after the old troop is gone.
void TKesgMonster::SetUpTroop(int32_t troopId) {
  ClearTroop();
  const TKesDatabase* db = Database();
  if (!db) return;
  const TKesMonGroupItem& troop = db->Troops.ById(troopId);
  const int size = static_cast<int>(troop.Members.Count());

  bool firstVisibleSeen = false;
  for (int k = 0; k < size; ++k) {
    const TKesMonGroupMonsterItem& member = troop.Members[k];
    // Ids in the list start at 1 while positions start at 0, so the enemy at position 0 has id 1.
    TKesgMonsterItem& enemy = GetOrCreate(k + 1);
    enemy.BobPhase = kes::Random(64);
    enemy.LoadEnemy(member.MonsterId);
    enemy.Present = !member.Hidden;
    if (!enemy.Present || !troop.RandomAppearance) continue;
    // The first visible member is left out of the draw, so a random troop with a visible member
    // keeps at least one. Later ones stay with 9 chances in 15, or 60 percent; hidden members are
    // not drawn at all.
    if (firstVisibleSeen) enemy.Present = kes::Random(15) < 9;
    firstVisibleSeen = true;
  }

  kes::TKesBattleRequest& request = Kes().battle;
  const bool layoutPlaces = db->Battle.AutoPlacement != 0;
  const int partySize = Party() ? Party()->MemberCount() : 0;
  int present = 0;
  for (int k = 0; k < size; ++k) present += EnemyAt(k).Present ? 1 : 0;
  // Formation 3 needs two party members and formation 4 two present enemies, and both need a
  // layout that places by itself. The fallback is written into the shared request so that
  // UpdateFacing sees the same formation.
  if (request.formation == 3 && (!layoutPlaces || partySize < 2)) request.formation = 1;
  if (request.formation == 4 && (!layoutPlaces || present < 2)) request.formation = 2;
  const int formation = request.formation;

  TKesBattle::Placement placement;
  placement.formation = formation;
  placement.style = request.placementStyle;
  placement.terrain = request.terrainId > 0 ? db->Terrain.Find(request.terrainId) : nullptr;
  const bool placeAutomatically = troop.AutoPlacement != 0 || formation > 2;
  int presentBefore = 0;
  for (int k = 0; k < size; ++k) {
    TKesgMonsterItem& enemy = EnemyAt(k);
    const TKesMonGroupMonsterItem& member = troop.Members[k];
    const int32_t height = enemy.Picture().Height();
    if (placeAutomatically) {
      // A hidden enemy is placed as if the whole troop were there. Its slot is the number of
      // present enemies before it, and it takes none from those that follow.
      placement.count = enemy.Present ? present : size;
      enemy.X = TKesBattle::EnemyX(placement, presentBefore, enemy.Picture().Width() / 2);
      enemy.Y = TKesBattle::EnemyY(placement, presentBefore, height);
    } else {
      // Formation 2 mirrors the stored place across the 320 pixel screen: 80 becomes 240.
      enemy.X = formation == 2 ? 320 - member.X : member.X;
      enemy.Y = member.Y;
    }
    // Keeps the picture between the top edge and the ground limit: a height of 60 allows 30 to
    // 200. For a picture taller than the limit the outer max wins, so 240 gives 120 and the top
    // stays in view.
    enemy.Y = std::max(height / 2, std::min(enemy.Y, kGroundLimit - height / 2));
    // Home and target start at the same place, so the enemy has no distance to cover yet.
    enemy.HomeX = enemy.TargetX = enemy.X;
    enemy.HomeY = enemy.TargetY = enemy.Y;
    enemy.Facing = TKesBattle::EnemyFacing(formation, presentBefore);

    // Hidden enemies start with an empty gauge whatever the formation. For present ones formations
    // 1 and 3 also give empty and 2 and 4 full; otherwise it is half, or empty on a first strike.
    if (!enemy.Present) {
      enemy.AtbGauge = 0;
    } else if (formation == 1 || formation == 3) {
      enemy.AtbGauge = 0;
    } else if (formation == 2 || formation == 4) {
      enemy.AtbGauge = TKesgUnitItem::kFullGauge;
    } else {
      enemy.AtbGauge = request.firstStrike ? 0 : kHalfGauge;
    }
    if (enemy.Present) ++presentBefore;
  }
}

int TKesgMonster::AliveCount() const {
  int alive = 0;
  for (int k = 0; k < Size(); ++k) alive += EnemyAt(k).IsAlive() ? 1 : 0;
  return alive;
}

// The result is at least 1 even for an empty troop, so it can serve as a divisor. Agilities of 10
// and 15 give 12, and the wide sum cannot overflow on the way.
int32_t TKesgMonster::AverageAgility() const {
  if (Size() == 0) return 1;
  int64_t sum = 0;
  for (int k = 0; k < Size(); ++k) sum += EnemyAt(k).BattleAgility();
  return std::max<int32_t>(1, static_cast<int32_t>(sum / Size()));
}

// Works the facing out again from the current X positions, so it should be called after members or
// enemies have moved or changed presence.
void TKesgMonster::UpdateFacing() {
  const int formation = Kes().battle.formation;
  int presentBefore = 0;
  for (int k = 0; k < Size(); ++k) {
    TKesgMonsterItem& enemy = EnemyAt(k);
    switch (formation) {
      case 2:
        // A member at the same X counts as being on the side looked for, both here and in the
        // default case: it gives 1 here and 0 there.
        enemy.Facing = AnyPresentMember([](int32_t m, int32_t e) { return m <= e; }, enemy.X) ? 1 : 0;
        break;
      case 3:
      // Present enemies alternate 1, 0, 1 and so on. A hidden one does not advance the count, so
      // the order has no gap.
      case 4: enemy.Facing = (presentBefore + 1) % 2; break;
      default: enemy.Facing = AnyPresentMember([](int32_t m, int32_t e) { return m >= e; }, enemy.X) ? 0 : 1; break;
    }
    if (enemy.Present) ++presentBefore;
  }
}

void TKesgMonster::PlayEnemyAnimation(int32_t animationId, int32_t facing, int32_t target) {
  // Play would treat 0 as a stop, so the attack without a picture has to be sent to PlayBlank.
  if (animationId == 0)
    animation_.PlayBlank(target);
  else
    animation_.Play(animationId, facing, target);
}

void TKesgMonster::ResetTurnCounts() {
  for (int k = 0; k < Size(); ++k) EnemyAt(k).TurnCount = 0;
}

void TKesgMonster::UpdateFrame() {
  for (int k = 0; k < Size(); ++k) {
    TKesgMonsterItem& enemy = EnemyAt(k);
    // Effects are stepped before the animation updates: a flash it sets has 0 frames left, and
    // stepping afterwards would remove it within the same frame.
    StepBattlerEffects(enemy, enemy.ShakeOffset);
    for (int32_t* timer : {&enemy.BlinkTimer, &enemy.CollapseTimer, &enemy.FadeTimer})
      if (*timer > 0) --*timer;
    enemy.BobPhase = (enemy.BobPhase + 1) % 256;
  }
  // A target of WholeScreen matches no position and leaves this list empty, yet Update still runs,
  // so the counter, sounds and screen effects go on.
  std::vector<TKesgUnitItem*> shownOn;
  const int32_t target = animation_.Target();
  for (int k = 0; k < Size(); ++k)
    if (target == TKesgBattleAnimation::EverySideMember || target == k) shownOn.push_back(&EnemyAt(k));
  animation_.Update(shownOn);
}
