// What a hero adds to the battle unit for fighting, and the party's entry into battle: the hand
// values and the weapon and armor answers, battle commands and items, the automatic action, home
// positions, facing and the animation over the party.

#include <algorithm>
#include <map>
#include <vector>

#include "data/LD_Animation2.h"
#include "data/LD_Battle.h"
#include "data/LD_CBAData.h"
#include "data/LD_Database.h"
#include "data/LD_Item.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace {

// HandAgility clamps to this limit, while HandAttack uses the wider kStatCap.
constexpr int32_t kHandAgilityCap = 999;
// What a hero starts with in formations other than 1 to 4, when neither a first strike nor a
// weapon fills the gauge.
constexpr int32_t kHalfGauge = TKesgUnitItem::kFullGauge / 2;
// A front-row hero stands this much nearer the enemies.
constexpr int32_t kRowStep = 24;
// At battle entry nobody stands nearer the left edge.
constexpr int32_t kLeftMargin = 24;
// Where the database places a hero that has no record to say.
constexpr int32_t kDefaultBattleX = 220, kDefaultBattleY = 120;
// The commands offered are the first six entries; the seventh only ends the list.
constexpr int kOfferedCommands = 6;
// A transitional pose: the next frame settles on the condition, defend or standing pose.
constexpr uint8_t kPoseSettle = 15, kPoseSettleLate = 17;
constexpr uint8_t kPoseStanding = 0, kPoseDefend = 10;

// Compared directly with a skill's Scope number, so the order must stay 0 to 4.
enum : uint8_t { ScopeEnemy, ScopeEnemies, ScopeSelf, ScopeAlly, ScopeAllies };

const TKesDatabase* Database() { return Kes().database; }

// Takes 64-bit values so that sums of bonuses and a doubled attack are cut to range before they
// are narrowed to 32 bits.
int32_t Clamp(int64_t value, int64_t low, int64_t high) {
  return static_cast<int32_t>(std::max(low, std::min(value, high)));
}

// Shield, armor, helmet or accessory.
bool IsShieldType(const TKesItemItem* item) { return item && item->IsArmor(); }

// The index in this list is the party position that targets, placement and facing use. Callers
// skip null entries instead of removing them, which keeps the later positions right.
std::vector<TKesgPlayerItem*> Members() {
  std::vector<TKesgPlayerItem*> members;
  if (const TKesgPartyInfo* party = Kes().partyInfo)
    for (int i = 0; i < party->MemberCount(); ++i) members.push_back(party->MemberAt(i));
  return members;
}

// Keeps the fallen and the absent too, so an index here is the enemy's number in the troop and can
// go straight into Action.TargetIndex.
std::vector<TKesgMonsterItem*> Enemies() {
  std::vector<TKesgMonsterItem*> enemies;
  if (const TKesgMonster* troop = Kes().monsters)
    for (int k = 0; k < troop->Size(); ++k) enemies.push_back(&troop->EnemyAt(k));
  return enemies;
}

// Mirrors each cell of a row of cells in place, so cell n is the same picture either way round.
void MirrorCells(TCobaltSheet& sheet, int cell) {
  // With 48-pixel cells a 144-pixel row is reversed in the spans 0-47, 48-95 and 96-143. Reversing
  // the whole row at once would swap the first and last cells. A remainder narrower than a cell is
  // left as it is.
  for (int y = 0; y < sheet.Height(); ++y)
    for (int left = 0; left + cell <= sheet.Width(); left += cell) std::reverse(sheet.Row(y) + left, sheet.Row(y) + left + cell);
}

// A row of three cells of a picture into a sheet and its mirrored copy; both empty without one.
void LoadCellRow(TCobaltSheet& sheet, TCobaltSheet& mirrored, const char* folder, const std::string& name, int32_t row,
                 int cell) {
  const std::string path = name.empty() ? name : kes::FindResourceFile(name, folder, kes::ImageExtensions);
  // Both sheets read the same source row: row 2 of 48-pixel cells starts at y = 96. An empty path
  // still goes through the load, so a reused sheet does not keep the picture of an earlier battle.
  for (TCobaltSheet* s : {&sheet, &mirrored}) {
    s->SetAutoSize(false);
    s->SetTransparent(true);
    s->SetSize(cell * TKesgBattlerGraphics::kCells, cell);
    s->LoadFromFile(path, {0, row * cell}, false);
  }
  MirrorCells(mirrored, cell);
}

// The hero's own battler set when one is set, else its actor record's; null when the database lacks it.
const TKesAnimation2Item* BattlerSetOf(const TKesgPlayerItem& hero) {
  const TKesDatabase* db = Database();
  const TKesPlayerItem* record = hero.Record();
  const int32_t setId = hero.BattlerSetOverride > 0 ? hero.BattlerSetOverride : record ? record->BattlerSet : 0;
  return db ? db->BattlerSets.Find(setId) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------- hands

const TKesItemItem* TKesgPlayerItem::HandWeapon() const {
  // AttackingHand must be set before this is asked, as every answer about "the hand" goes through
  // here. A shield in that hand gives null, just like an empty one.
  const TKesItemItem* item = EquippedItem(AttackingHand);
  return item && item->IsWeapon() ? item : nullptr;
}

int32_t TKesgPlayerItem::HandAttack() const {
  int64_t attack = int64_t{Curve(StatAttack)} + BattleAttackBonus + AttackBonus;
  // Slots 2 to 4 count whatever they hold, but the two hands count here only when they hold armor.
  // Weapons are left out, so that the striking hand's weapon alone is added below: with weapons of
  // 30 and 20, a blow with the second hand gains 20, not 50.
  for (int slot = 0; slot < kSlots; ++slot) {
    const TKesItemItem* item = EquippedItem(slot);
    if (item && (slot > SlotShield || IsShieldType(item))) attack += item->AttackBonus;
  }
  if (const TKesItemItem* weapon = HandWeapon()) attack += weapon->AttackBonus;

  // These are flags, not counts: two halving conditions halve once, and a halving one together
  // with a doubling one leaves the attack unchanged. An attack of 75 becomes 37 or 150.
  bool halves = false, doubles = false;
  if (const TKesDatabase* db = Database())
    for (size_t i = 0; i < db->Conditions.Count(); ++i) {
      const TKesStatusItem& c = db->Conditions[i];
      if (!c.AffectsAttack || !HoldsCondition(c.Id)) continue;
      halves |= c.StatEffect == 0;
      doubles |= c.StatEffect == 1;
    }
  if (halves && !doubles) attack /= 2;
  if (doubles && !halves) attack *= 2;
  // The clamp comes after the conditions, so an attack of 1 that was halved to 0 still ends as 1.
  return Clamp(attack, 1, kStatCap);
}

int32_t TKesgPlayerItem::HandAgility() const {
  int64_t agility = int64_t{Curve(StatAgility)} + BattleAgilityBonus + AgilityBonus;
  // The same split as in HandAttack: armor from all slots, then only the striking hand's weapon.
  for (int slot = 0; slot < kSlots; ++slot) {
    const TKesItemItem* item = EquippedItem(slot);
    if (item && (slot > SlotShield || IsShieldType(item))) agility += item->AgilityBonus;
  }
  if (const TKesItemItem* weapon = HandWeapon()) agility += weapon->AgilityBonus;
  return Clamp(agility, 1, kHandAgilityCap);
}

const TKesCBADataItem* TKesgPlayerItem::HandWeaponData() const {
  const TKesItemItem* weapon = HandWeapon();
  // The weapon's entries are looked up by the hero's id, so one weapon can show and strike
  // differently for each hero.
  return weapon ? weapon->ActorAnimations.Find(Id) : nullptr;
}

int TKesgPlayerItem::HandStrikes() const {
  const TKesCBADataItem* data = HandWeaponData();
  // A negative count from a broken record still strikes once.
  const int strikes = 1 + (data ? std::max(0, data->ExtraStrikes) : 0);
  // Two extra strikes make three blows, or six with an attacks-twice weapon.
  return AttacksTwice() ? 2 * strikes : strikes;
}

bool TKesgPlayerItem::HandWeaponHasAttribute(int attr) const {
  const TKesItemItem* weapon = HandWeapon();
  return weapon && weapon->HasAttribute(attr);
}

int32_t TKesgPlayerItem::HandWeaponConditionChance(int cond) const {
  const TKesItemItem* weapon = HandWeapon();
  return weapon && weapon->InflictsCondition(cond) ? std::max(0, weapon->ConditionChance) : 0;
}

// ---------------------------------------------------------------------------- weapons and armor

bool TKesgPlayerItem::WeaponHasAttribute(int attr) const {
  // Looks in both hands whatever AttackingHand says, unlike HandWeaponHasAttribute. The shield
  // slot counts only when it holds a weapon.
  for (int slot : {SlotWeapon, SlotShield})
    if (const TKesItemItem* item = EquippedItem(slot); item && item->IsWeapon() && item->HasAttribute(attr)) return true;
  return false;
}

int32_t TKesgPlayerItem::WeaponConditionChance(int cond) const {
  // The higher chance counts, not the sum: weapons with 30 and 50 give 50. Starting at 0 also
  // keeps a negative chance out.
  int32_t chance = 0;
  for (int slot : {SlotWeapon, SlotShield})
    if (const TKesItemItem* item = EquippedItem(slot); item && item->IsWeapon() && item->InflictsCondition(cond))
      chance = std::max(chance, item->ConditionChance);
  return chance;
}

int32_t TKesgPlayerItem::ArmorConditionResistance(int cond) const {
  // Takes the best piece instead of adding them up, so 30 and 60 resist with 60. A weapon in a
  // hand slot is passed over by the type test.
  int32_t resistance = 0;
  for (int slot = 0; slot < kSlots; ++slot)
    if (const TKesItemItem* item = EquippedItem(slot);
        IsShieldType(item) && item->ConditionMode == 0 && item->InflictsCondition(cond))
      resistance = std::max(resistance, item->ConditionChance);
  return resistance;
}

bool TKesgPlayerItem::AttacksFirst() const {
  for (int slot : {SlotWeapon, SlotShield})
    if (const TKesItemItem* item = EquippedItem(slot); item && item->IsWeapon() && item->StrikesFirst) return true;
  return false;
}

bool TKesgPlayerItem::AttacksAll() const {
  for (int slot : {SlotWeapon, SlotShield})
    if (const TKesItemItem* item = EquippedItem(slot); item && item->IsWeapon() && item->AttacksAll) return true;
  return false;
}

// This and the next two answers depend on AttackingHand, so they can change between the two blows
// of a hero with two weapons.
bool TKesgPlayerItem::AttacksTwice() const { return HandWeapon() && HandWeapon()->AttacksTwice; }
bool TKesgPlayerItem::IgnoresEvasion() const { return HandWeapon() && HandWeapon()->IgnoresEvasion; }
int32_t TKesgPlayerItem::AttackSpCost() const { return HandWeapon() ? HandWeapon()->AttackSpCost : 0; }
bool TKesgPlayerItem::PreventsCritical() const { return AnyArmorHas(&TKesItemItem::PreventsCritical); }
bool TKesgPlayerItem::RaisesEvasion() const { return AnyArmorHas(&TKesItemItem::RaisesEvasion); }

int32_t TKesgPlayerItem::AttackAnimation() const {
  // Reads the slots and not AttackingHand, so the first hand's weapon wins even while the second
  // hand strikes.
  if (const TKesItemItem* first = EquippedItem(SlotWeapon); first && first->IsWeapon()) return first->AnimationId;
  if (const TKesItemItem* second = EquippedItem(SlotShield); TwoWeapons && second && second->IsWeapon())
    return second->AnimationId;
  const TKesPlayerItem* record = Record();
  return record ? record->UnarmedAnimation : 0;
}

int32_t TKesgPlayerItem::SecondHandAnimation() const {
  // With only the second hand full, AttackAnimation already returns that weapon's animation, so
  // nothing is given here.
  if (!TwoWeapons || Equipment[SlotWeapon] == 0 || Equipment[SlotShield] == 0) return 0;
  const TKesItemItem* second = EquippedItem(SlotShield);
  return second && second->IsWeapon() ? second->AnimationId : 0;
}

// ---------------------------------------------------------------------------- commands and items

int32_t TKesgPlayerItem::BattleCommandAt(int i) const {
  if (i < 0 || i >= kOfferedCommands) return -1;
  if (BattleCommandsSet) return BattleCommands[i];
  const TKesPlayerItem* record = Record();
  return record ? record->BattleCommand(i) : -1;
}

int TKesgPlayerItem::BattleCommandCount() const {
  // A gap ends the list: entries 1, 0, 3 count as one command, and the 3 is not offered.
  int count = 0;
  while (count < kOfferedCommands && BattleCommandAt(count) >= 1) ++count;
  return count;
}

std::vector<std::pair<int32_t, int32_t>> TKesgPlayerItem::BattleItemList() const {
  // The map both merges and sorts: three of an item in the inventory and one worn become a single
  // entry of four.
  std::map<int32_t, int32_t> counts;
  if (const TKesgPartyInfo* party = Kes().partyInfo)
    for (const auto& entry : party->Inventory())
      if (entry.id != 0) counts[entry.id] += entry.count;
  // Counted per slot, so the same item worn in two slots adds two.
  for (int slot = 0; slot < kSlots; ++slot)
    if (const TKesItemItem* item = EquippedItem(slot); item && item->InvokesSkill) ++counts[Equipment[slot]];
  std::vector<std::pair<int32_t, int32_t>> list;
  // The cap is applied after merging, so 99 in the inventory and one worn still show as 99.
  for (const auto& [id, count] : counts) list.emplace_back(id, std::min(count, TKesgPartyInfo::kMaxItemCount));
  return list;
}

// ---------------------------------------------------------------------------- the automatic action

void TKesgPlayerItem::ChooseAutoAction() {
  // Comes before the CanAct test, so that a hero who cannot act does not keep the action of an
  // earlier turn.
  Action.Reset();
  if (!CanAct()) return;
  const std::vector<TKesgMonsterItem*> enemies = Enemies();
  const std::vector<TKesgPlayerItem*> members = Members();
  if (AttacksEnemiesAtRandom() || AttacksAlliesAtRandom()) {
    // When both kinds of confusion hold, the enemies are the ones struck.
    const bool atEnemies = AttacksEnemiesAtRandom();
    Action.Kind = TKesgUnitActItem::Basic;
    Action.BasicType = TKesgUnitActItem::Attack;
    Action.TargetKind = atEnemies ? TKesgUnitActItem::OneEnemy : TKesgUnitActItem::OneMember;
    Action.TargetIndex = kes::Random(static_cast<int>(atEnemies ? enemies.size() : members.size()));
    return;
  }

  const TKesDatabase* db = Database();
  // Stays -1 when no enemy lives. The first living enemy gets a higher rating below, which makes
  // the hero tend to finish one enemy before turning to the next.
  int firstLiving = -1;
  for (size_t k = 0; k < enemies.size() && firstLiving < 0; ++k)
    if (enemies[k]->IsAlive()) firstLiving = static_cast<int>(k);
  // What paying for the skill takes away from its worth, as a share of the hero's SP.
  const auto costShare = [this](const TKesSkillItem& skill) {
    // A skill costing 10 of 40 maximum SP has a share of 0.25. The test avoids dividing by zero
    // for a hero without SP.
    return MaxSp() > 0 ? static_cast<double>(SkillSpCost(skill)) / MaxSp() : 0.0;
  };
  const auto rateOnEnemy = [&](const TKesSkillItem& skill, TKesgUnitItem& target, bool first) {
    if (!target.IsAlive() || !skill.AffectsHp) return 0.0;
    // Cutting the effect to the target's HP makes any killing blow divide to exactly 1.0, which
    // the comparison below relies on.
    const int32_t effect = std::min(SkillEffect(skill, target), target.Hp);
    double rating = static_cast<double>(effect) / target.Hp;
    if (rating == 1.0) rating = 1.5;
    if (MaxSp() > 0) rating = std::max(0.0, rating - 0.25 * costShare(skill));
    // For example, 30 damage to an enemy with 60 HP rates 0.5. A cost share of 0.2 takes off 0.05,
    // leaving 0.45, and the first living enemy raises that to 0.45 * 1.5 + 0.5 = 1.175.
    return first ? rating * 1.5 + 0.5 : rating;
  };
  const auto rateOnAlly = [&](const TKesSkillItem& skill, TKesgUnitItem& target) {
    if (!target.IsAlive()) {
      // For a fallen member only a skill that removes death is worth anything. Power 200 rates
      // 1.2, and the SP cost is not taken off.
      const bool cures = skill.InflictsCondition(kDeath) && skill.Inversion == 0;
      return cures ? skill.Power / 1000.0 + 1 : 0.0;
    }
    if (!skill.AffectsHp || target.MaxHp() <= 0) return 0.0;
    // Only HP that is really missing counts: healing 50 on a hero with 90 of 100 HP rates 0.1, and
    // a hero at full HP rates 0.
    const int32_t effect = std::min(SkillEffect(skill, target), target.MaxHp() - target.Hp);
    double rating = static_cast<double>(effect) / target.MaxHp();
    // The cost weighs half as much here as against enemies: a share of 0.4 takes off 0.05.
    if (MaxSp() > 0) rating = std::max(0.0, rating - 0.125 * costShare(skill));
    return rating;
  };

  double bestSkill = 0;
  const TKesSkillItem* chosen = nullptr;
  // The ratings of the chosen skill by target, kept so that the target can be picked once the
  // skill has won.
  std::vector<double> chosenRatings;
  for (int s = 0; db && s < SkillCount(); ++s) {
    const TKesSkillItem* skill = db->Skills.Find(SkillAt(s));
    if (!skill || !skill->IsNormal() || !CanUseSkill(skill->Id)) continue;
    std::vector<double> ratings;
    switch (skill->Scope) {
      // Every enemy gets an entry, the fallen one of 0, so the position in the ratings stays the
      // enemy's number.
      case ScopeEnemy:
      case ScopeEnemies:
        for (size_t k = 0; k < enemies.size(); ++k)
          ratings.push_back(rateOnEnemy(*skill, *enemies[k], static_cast<int>(k) == firstLiving));
        break;
      case ScopeSelf: ratings.push_back(rateOnAlly(*skill, *this)); break;
      // Covers one ally and all allies. A null member still gets an entry, which keeps the
      // positions those of the party.
      default:
        for (TKesgPlayerItem* member : members) ratings.push_back(member ? rateOnAlly(*skill, *member) : 0.0);
        break;
    }
    double rating = 0;
    // A skill on everybody adds its ratings up, while one on a single target takes the best: three
    // ratings of 0.4 give 1.2 or 0.4.
    const bool all = skill->Scope == ScopeEnemies || skill->Scope == ScopeAllies;
    for (double r : ratings) rating = all ? rating + r : std::max(rating, r);
    // The random extra varies the choice between skills of similar worth. A rating of 0 gets none,
    // so a useless skill cannot win by luck.
    if (rating > 0) rating += kes::Random(100) / 100.0;
    // Being strictly greater, this keeps the earlier skill on a tie.
    if (rating > bestSkill) {
      bestSkill = rating;
      chosen = skill;
      chosenRatings = ratings;
    }
  }

  double bestAttack = 0;
  int attackTarget = 0;
  for (size_t k = 0; k < enemies.size(); ++k) {
    TKesgMonsterItem& enemy = *enemies[k];
    double rating = 0;
    if (enemy.IsAlive()) {
      // Cut to the enemy's HP for the same reason as in rateOnEnemy: a kill must come out as
      // exactly 1.0.
      rating = static_cast<double>(std::min(AttackDamage(enemy), enemy.Hp)) / enemy.Hp;
      if (rating == 1.0) rating = 1.5;
      if (static_cast<int>(k) == firstLiving) rating = rating * 1.5 + 0.5;
    }
    // The plain attack gets this factor on top, which skills do not. Damage of 20 to the first
    // living enemy with 40 HP goes from 0.5 to 1.25 and then to 1.875, before the random extra.
    if (rating > 0) rating = rating * 1.5 + kes::Random(100) / 100.0;
    if (rating > bestAttack) {
      bestAttack = rating;
      attackTarget = static_cast<int>(k);
    }
  }

  // On a tie the plain attack wins, which saves the SP.
  if (chosen && bestSkill > bestAttack) {
    Action.Kind = TKesgUnitActItem::Skill;
    Action.SkillId = chosen->Id;
    int best = 0;
    // The ratings here are without the random extra, so this finds the very target that gave a
    // single-target skill its rating. The first of equal targets is kept.
    for (size_t t = 1; t < chosenRatings.size(); ++t)
      if (chosenRatings[t] > chosenRatings[best]) best = static_cast<int>(t);
    switch (chosen->Scope) {
      case ScopeEnemy:
        Action.TargetKind = TKesgUnitActItem::OneEnemy;
        Action.TargetIndex = best;
        break;
      case ScopeEnemies: Action.TargetKind = TKesgUnitActItem::AllEnemies; break;
      case ScopeSelf:
        Action.TargetKind = TKesgUnitActItem::OneMember;
        // A hero outside the party has position -1, which becomes 0 here.
        Action.TargetIndex = std::max(0, PartyPosition());
        break;
      case ScopeAlly:
        Action.TargetKind = TKesgUnitActItem::OneMember;
        Action.TargetIndex = best;
        break;
      default: Action.TargetKind = TKesgUnitActItem::AllMembers; break;
    }
    return;
  }
  // Also reached when nothing was worth anything; the target is then enemy 0.
  Action.Kind = TKesgUnitActItem::Basic;
  Action.BasicType = TKesgUnitActItem::Attack;
  if (AttacksAll()) {
    Action.TargetKind = TKesgUnitActItem::AllEnemies;
  } else {
    Action.TargetKind = TKesgUnitActItem::OneEnemy;
    Action.TargetIndex = attackTarget;
  }
}

// ---------------------------------------------------------------------------- display state

int TKesgPlayerItem::PartyPosition() const {
  const TKesgPartyInfo* party = Kes().partyInfo;
  if (!party) return -1;
  for (int i = 0; i < party->MemberCount(); ++i)
    if (party->MemberIdAt(i) == Id) return i;
  return -1;
}

// Does not look at conditions or defending itself: the settling pose makes the next
// UpdateBattleFrame choose the right one. The dead pose is set at once.
void TKesgPlayerItem::RefreshPose() { Pose = Hp == 0 ? kPoseDead : kPoseSettle; }

void TKesgPlayerItem::InitBattleDisplay() {
  Pose = Hp == 0 ? kPoseDead : TopCondition() != 0 ? kPoseCondition : kPoseStanding;
  PoseTimer = 0;
  PoseBeforeHit = Pose;
  // Without this, a row change still pending from before would move the hero on the first frame.
  PendingRow = Row;
  Popup.Timer = 0;
  FlashRed = FlashGreen = FlashBlue = 0;
  FlashStrength = 0;
  FlashFrames = 0;
  ShakePower = ShakeSpeed = ShakeFrames = 0;
  ShakeOffset = 0;
  ShownConditionIds = ShownConditions();
  LoadBattlerGraphics();
}

void TKesgPlayerItem::LoadBattlerGraphics() {
  if (!graphics_) graphics_ = std::make_unique<TKesgBattlerGraphics>();
  TKesgBattlerGraphics& g = *graphics_;
  // The graphics are kept from battle to battle, so an animation still running from the last one
  // has to end here.
  g.animation.Stop();
  const TKesAnimation2Item* set = BattlerSetOf(*this);

  // Goes through all the poses even when the set is missing or shorter, so that rows without an
  // entry are emptied.
  for (int k = 0; k < TKesgBattlerGraphics::kPoses; ++k) {
    const TKesBattleMyCharacterItem* pose =
        set && static_cast<size_t>(k) < set->Poses.Count() ? &set->Poses[k] : nullptr;
    // A pose that shows an animation has no picture.
    const bool picture = pose && pose->UseAnimation == 0;
    LoadCellRow(g.poses[k], g.mirroredPoses[k], "BattleCharSet", picture ? pose->PictureName : std::string(),
                picture ? pose->Row : 0, TKesgBattlerGraphics::kCell);
  }
  LoadWeaponGraphics();
}

void TKesgPlayerItem::LoadWeaponGraphics() {
  if (!graphics_) graphics_ = std::make_unique<TKesgBattlerGraphics>();
  TKesgBattlerGraphics& g = *graphics_;
  const TKesAnimation2Item* set = BattlerSetOf(*this);
  // An empty hand, or one holding a shield, goes through the loads with no name, which clears the
  // pictures of a weapon taken off.
  for (int hand : {SlotWeapon, SlotShield}) {
    const TKesItemItem* weapon = EquippedItem(hand);
    const TKesCBADataItem* shown = weapon && weapon->IsWeapon() ? weapon->ActorAnimations.Find(Id) : nullptr;
    // A picture number is an index into the battler set's weapon list. One outside the list gives
    // no picture.
    const auto entry = [set](int32_t number) -> const TKesCBAWeaponItem* {
      return set && number >= 0 && static_cast<size_t>(number) < set->Weapons.Count() ? &set->Weapons[number] : nullptr;
    };
    const TKesCBAWeaponItem* picture = shown && shown->WeaponDisplay == 0 ? entry(shown->WeaponPicture) : nullptr;
    LoadCellRow(g.weapons[hand], g.mirroredWeapons[hand], "BattleWeapon", picture ? picture->PictureName : std::string(),
                picture ? picture->Row : 0, TKesgBattlerGraphics::kWeaponCell);
    // Chosen apart from the weapon picture, so a hand may show either, both or neither.
    const TKesCBAWeaponItem* missile = shown && shown->Ranged ? entry(shown->MissilePicture) : nullptr;
    LoadCellRow(g.missiles[hand], g.mirroredMissiles[hand], "BattleWeapon", missile ? missile->PictureName : std::string(),
                missile ? missile->Row : 0, TKesgBattlerGraphics::kWeaponCell);
  }
}

void TKesgPlayerItem::UpdateBattleFrame() {
  StepBattlerEffects(*this, ShakeOffset);
  PoseTimer += 2;
  if (Pose == kPoseSettle || Pose == kPoseSettleLate) {
    const bool defending = Action.Kind == TKesgUnitActItem::Basic && Action.BasicType == TKesgUnitActItem::Defend;
    // A condition's pose goes before the defend pose. The dead pose set by RefreshPose is not a
    // settling one and is left alone.
    Pose = TopCondition() != 0 ? kPoseCondition : defending ? kPoseDefend : kPoseStanding;
  }
  if (Row != PendingRow) {
    // Toward the enemies for the front row: they stand on the side the hero faces.
    const int32_t towardEnemies = Facing == 0 ? -kRowStep : kRowStep;
    // Facing 0, a hero at x 220 who goes to the front row moves to 196, and going back adds the 24
    // again. The home position shifts along with X, so the two keep their distance.
    const int32_t dx = PendingRow == 0 ? towardEnemies : -towardEnemies;
    X += dx;
    HomeX += dx;
    // Ends the change, so the shift happens on one frame only.
    Row = PendingRow;
  }
  if (graphics_) {
    // Update takes a list of unit pointers, here a list of one that lives on the stack and is
    // valid only during the call.
    TKesgUnitItem* self = this;
    graphics_->animation.Update({&self, 1});
  }
}

// ---------------------------------------------------------------------------- the party

void TKesgPlayer::PlaceMember(TKesgPlayerItem& member, int position, bool entering) {
  const TKesDatabase* db = Database();
  const kes::TKesBattleRequest& request = Kes().battle;
  const int32_t rowOffset = member.Row == 0 ? kRowStep : 0;
  int32_t x = 0, y = 0;
  // The computed placement gets the row step every time, whereas the database placement below
  // takes it only at battle entry.
  if (db && db->Battle.AutoPlacement != 0) {
    TKesBattle::Placement placement;
    placement.formation = request.formation;
    placement.style = request.placementStyle;
    placement.terrain = request.terrainId > 0 ? db->Terrain.Find(request.terrainId) : nullptr;
    placement.count = Kes().partyInfo ? Kes().partyInfo->MemberCount() : 1;
    x = TKesBattle::ActorX(placement, position, rowOffset);
    y = TKesBattle::ActorY(placement, position);
  } else {
    const TKesPlayerItem* record = member.Record();
    const int32_t battleX = record ? record->BattleX : kDefaultBattleX;
    const int32_t offset = entering ? rowOffset : 0;
    // Formation 2 mirrors the place across a width of 320: a front-row hero with battle x 220
    // enters at 320 - 24 - 220 = 76, otherwise at 220 - 24 = 196.
    x = request.formation == 2 ? 320 - offset - battleX : battleX - offset;
    y = record ? record->BattleY : kDefaultBattleY;
  }
  if (entering) x = std::max(x, kLeftMargin);
  // All three are set together, so the hero starts at home with no way left to go.
  member.X = member.HomeX = member.TargetX = x;
  member.Y = member.HomeY = member.TargetY = y;
}

void TKesgPlayer::PrepareBattle(bool automaticMode) {
  const std::vector<TKesgPlayerItem*> members = Members();
  // Decided before the loop, because the loop changes the rows this looks at.
  const bool frontCanAct = std::any_of(members.begin(), members.end(), [](const TKesgPlayerItem* m) {
    return m && m->Row == 0 && !m->IsIncapacitated();
  });
  const kes::TKesBattleRequest& request = Kes().battle;
  for (int p = 0; p < static_cast<int>(members.size()); ++p) {
    TKesgPlayerItem* member = members[p];
    if (!member) continue;
    // Must come before the next two calls: InitBattleDisplay copies the row into PendingRow, and
    // PlaceMember takes the row step from it.
    if (!frontCanAct) member->Row = 0;
    member->InitBattleDisplay();
    PlaceMember(*member, p, true);
    member->Facing = request.formation == 3 ? p % 2 : 0;
    EnterBattle(*member, automaticMode);
  }
}

void TKesgPlayer::EnterBattle(TKesgPlayerItem& member, bool automaticMode) {
  const kes::TKesBattleRequest& request = Kes().battle;
  // Whoever fled the last battle takes part in this one.
  member.Present = true;
  member.AutoThisBattle = automaticMode || member.AutoBattle;
  // A hero who cannot act waits with an empty gauge.
  if (member.IsIncapacitated()) {
    member.AtbGauge = 0;
    return;
  }
  // Formations 1 and 3 start the hero with a full gauge, 2 and 4 with an empty one. In the others
  // a first strike or a strikes-first weapon in either hand fills it, and otherwise it is half
  // full.
  switch (request.formation) {
    case 1:
    case 3: member.AtbGauge = TKesgUnitItem::kFullGauge; break;
    case 2:
    case 4: member.AtbGauge = 0; break;
    default:
      member.AtbGauge = request.firstStrike || member.AttacksFirst() ? TKesgUnitItem::kFullGauge : kHalfGauge;
      break;
  }
}

void TKesgPlayer::JoinBattle(TKesgPlayerItem& member, bool automaticMode) {
  // What a hero carries from before (an action of an earlier battle, its turns there) is not of
  // this fight.
  member.Action.Reset();
  member.ActionState = TKesgUnitItem::Idle;
  member.TurnCount = 0;
  member.Charged = false;
  EnterBattle(member, automaticMode);
}

void TKesgPlayer::Reposition() {
  const std::vector<TKesgPlayerItem*> members = Members();
  for (int p = 0; p < static_cast<int>(members.size()); ++p)
    if (members[p]) PlaceMember(*members[p], p, false);
  // The last member of the party is taken as the newest; the others keep their running poses and
  // effects.
  if (!members.empty() && members.back()) members.back()->InitBattleDisplay();
  // Comes after the placement, since the facing is worked out from the new X values.
  UpdateFacing();
}

void TKesgPlayer::UpdateFacing() {
  const std::vector<TKesgPlayerItem*> members = Members();
  const std::vector<TKesgMonsterItem*> enemies = Enemies();
  const int formation = Kes().battle.formation;
  for (int p = 0; p < static_cast<int>(members.size()); ++p) {
    TKesgPlayerItem* member = members[p];
    if (!member) continue;
    const auto anyEnemy = [&](bool (*standsThere)(int32_t enemyX, int32_t memberX)) {
      // Enemies not present are ignored. With none present, the facing is 0 in formation 2 and 1
      // in the default case.
      return std::any_of(enemies.begin(), enemies.end(),
                         [&](const TKesgMonsterItem* e) { return e->Present && standsThere(e->X, member->X); });
    };
    switch (formation) {
      // Here a hero at x 100 faces 1 as soon as one present enemy stands at 100 or beyond. The
      // default case tests the other way: one enemy at 100 or less gives 0.
      case 2: member->Facing = anyEnemy([](int32_t e, int32_t m) { return e >= m; }) ? 1 : 0; break;
      case 3:
      // Goes by party position alone, so neighbours in the party face opposite ways wherever the
      // enemies stand.
      case 4: member->Facing = p % 2; break;
      default: member->Facing = anyEnemy([](int32_t e, int32_t m) { return e <= m; }) ? 0 : 1; break;
    }
  }
}

void TKesgPlayer::PlayPartyAnimation(int32_t animationId, int32_t facing, int32_t target) {
  animation_.Play(animationId, facing, target);
}

void TKesgPlayer::UpdateBattleFrame() {
  const std::vector<TKesgPlayerItem*> members = Members();
  std::vector<TKesgUnitItem*> shownOn;
  const int32_t target = animation_.Target();
  for (int p = 0; p < static_cast<int>(members.size()); ++p) {
    if (!members[p]) continue;
    members[p]->UpdateBattleFrame();
    // A whole-screen target matches no member, so the list stays empty.
    if (target == TKesgBattleAnimation::EverySideMember || target == p) shownOn.push_back(members[p]);
  }
  // Called with an empty list too, so the animation is stepped even when it is shown on no member.
  animation_.Update(shownOn);
}
