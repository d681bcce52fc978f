/*
 * Changes one unit's HP, SP, conditions, battle bonuses and attribute shifts, and turns them into
 * damage and skill effects. Conditions are the hub: HeldConditions matches the stored turn counts
 * with database records, and the battle stats, restriction tests, hit ratio and skill checks read
 * its result. HP and the death condition move together, since lethal damage goes through
 * AddCondition and lifting death gives HP back. Database, scene and formation are read from Kes()
 * when needed, so adding or removing a condition also changes pose and action during battle.
 */
#include "party/LGD_Unit.h"

#include <algorithm>

#include "data/LD_Database.h"
#include "game/KesRandom.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"

namespace {

// The lower bound wins when the bounds cross (a stat or maximum of 0).
int32_t Clamp(int32_t value, int32_t low, int32_t high) { return std::max(low, std::min(value, high)); }

const TKesDatabase* Database() { return Kes().database; }

// With no scene callback set, the field is assumed, so the battle branches stay off.
int CurrentScene() { return Kes().sceneId ? Kes().sceneId() : sceneField; }
bool InBattle() { return CurrentScene() == sceneBattle; }

const TKesStatusItem* ConditionRecord(int cond) {
  const TKesDatabase* db = Database();
  return db ? db->Conditions.Find(cond) : nullptr;
}

// Never falls below 1: 9 becomes 4, and 1 stays 1.
int32_t Halved(int32_t value) { return std::max(value / 2, 1); }

// Sets are indexed by id less one; an id past the end counts as absent, so a short set is valid.
bool InSet(std::span<const uint8_t> set, int id) {
  return id >= 1 && static_cast<size_t>(id) <= set.size() && set[id - 1] != 0;
}

constexpr int32_t kPopupNumber = 131;
constexpr int32_t kPopupNumberDown = 127;
constexpr int32_t kPopupText = 223;
constexpr int32_t kDamageColour = 0;
constexpr int32_t kHealColour = 9;

}  // namespace

void TKesgWordArray::Grow(int n, uint16_t fill) {
  // Words already there are kept and the list never shrinks. Each new word is stored low byte
  // first.
  for (int i = Count(); i < n; ++i) {
    Bytes.push_back(static_cast<uint8_t>(fill));
    Bytes.push_back(static_cast<uint8_t>(fill >> 8));
  }
}

void TKesgWordArray::Fill(uint16_t value) {
  for (int i = 0; i < Count(); ++i) Put(i, value);
}

TKesgUnitItem::TKesgUnitItem(int32_t id) : TCatalogItem(id) {}

void TKesgUnitItem::Reset() {
  TCatalogItem::Reset();
  ResetUnit();
}

// ---------------------------------------------------------------------------- HP and SP

void TKesgUnitItem::SetHpPopup(int32_t value, int32_t colour, int32_t timer) {
  Popup.ShowsText = false;
  Popup.Text.clear();
  Popup.Value = value;
  Popup.Color = colour;
  Popup.Timer = timer;
}

int32_t TKesgUnitItem::Heal(int32_t n) {
  // A unit at 0 HP can't be healed; it comes back by having its death condition removed.
  if (Hp == 0) return 0;
  const int32_t before = Hp;
  // The lower bound of 1 keeps a negative amount from killing.
  Hp = Clamp(Hp + n, 1, MaxHp());
  // The popup shows the amount asked for, while the result is the real gain: healing 30 at 90 of
  // 100 HP shows 30 and returns 10.
  SetHpPopup(n, kHealColour, kPopupNumber);
  return Hp - before;
}

void TKesgUnitItem::LowerHp(int32_t n, bool allowDeath) {
  Hp = Clamp(Hp - n, 0, MaxHp());
  if (Hp > 0) return;
  // Death goes through AddCondition, so that the condition, pose and action follow the HP. Without
  // allowDeath the unit is left at 1 HP.
  if (allowDeath)
    AddCondition(kDeath);
  else
    Hp = 1;
}

int32_t TKesgUnitItem::Damage(int32_t n, bool allowDeath) {
  if (Hp == 0) return 0;
  const int32_t before = Hp;
  LowerHp(n, allowDeath);
  // Shows the full hit even beyond the HP left: 50 damage at 20 HP shows 50 and returns 20. The
  // timer is chosen by the HP after the hit, so this has to follow LowerHp.
  SetHpPopup(n, kDamageColour, Hp > 0 ? kPopupNumber : kPopupNumberDown);
  return before - Hp;
}

int32_t TKesgUnitItem::DamageNoKill(int32_t n) {
  if (Hp == 0) return 0;
  const int32_t before = Hp;
  Hp = std::max(Clamp(Hp - n, 0, MaxHp()), 1);
  // Here the popup shows the real loss, and nothing appears if no HP was lost: 20 damage at 5 HP
  // leaves 1 and shows 4.
  if (Hp < before) SetHpPopup(before - Hp, kDamageColour, kPopupNumberDown);
  return before - Hp;
}

int32_t TKesgUnitItem::DamageQuiet(int32_t n, bool allowDeath) {
  if (Hp == 0) return 0;
  const int32_t before = Hp;
  LowerHp(n, allowDeath);
  // Unlike Damage, this shows nothing when HP did not fall, and it shows the real loss when death
  // is not allowed.
  if (Hp < before) SetHpPopup(allowDeath ? n : before - Hp, kDamageColour, kPopupNumberDown);
  return before - Hp;
}

int32_t TKesgUnitItem::GainSp(int32_t n) {
  const int32_t before = Sp;
  Sp = Clamp(Sp + n, 0, MaxSp());
  // The change after clamping, so a full unit returns 0.
  return Sp - before;
}

int32_t TKesgUnitItem::LoseSp(int32_t n) {
  const int32_t before = Sp;
  Sp = Clamp(Sp - n, 0, MaxSp());
  return before - Sp;
}

void TKesgUnitItem::ShowText(const std::string& text) {
  Popup.ShowsText = true;
  Popup.Text = text;
  Popup.Timer = kPopupText;
}

// ---------------------------------------------------------------------------- battle values

int32_t TKesgUnitItem::ChangeBattleBonus(int stat, int32_t n) {
  int32_t* bonus = nullptr;
  int32_t base = 0;
  switch (stat) {
    case StatAttack: bonus = &BattleAttackBonus, base = Attack(); break;
    case StatDefense: bonus = &BattleDefenseBonus, base = Defense(); break;
    case StatSpirit: bonus = &BattleSpiritBonus, base = Spirit(); break;
    case StatAgility: bonus = &BattleAgilityBonus, base = Agility(); break;
    default: return 0;
  }
  // The bonus stays between minus half the base and the whole base, so the stat runs from about
  // half to double. With a base of 101 the range is -50 to 101; adding 30 to a bonus of 90 gives
  // 101 and returns 11.
  const int32_t before = *bonus;
  *bonus = Clamp(before + n, -(base / 2), base);
  return *bonus - before;
}

// Records come in ascending id order, and ids without a record are skipped. The result is a
// separate list, so a caller may remove conditions while walking it.
std::vector<const TKesStatusItem*> TKesgUnitItem::HeldConditions() const {
  std::vector<const TKesStatusItem*> held;
  GrowConditions();
  for (int cond = 1; cond <= Conditions.Count(); ++cond)
    if (Conditions.At(cond - 1) > 0)
      if (const TKesStatusItem* record = ConditionRecord(cond)) held.push_back(record);
  return held;
}

// Attack and defense: a halving and a doubling condition cancel out.
int32_t TKesgUnitItem::PairedEffect(int32_t value, bool TKesStatusItem::*affects) const {
  bool halves = false, doubles = false;
  for (const TKesStatusItem* c : HeldConditions()) {
    if (!(c->*affects)) continue;
    // An effect other than 0 or 1 counts as neither, so it doesn't cancel a halving or doubling
    // from another condition.
    halves |= c->StatEffect == 0;
    doubles |= c->StatEffect == 1;
  }
  if (halves && !doubles) return Halved(value);
  if (doubles && !halves) return value * 2;
  return value;
}

// Spirit and agility: the lowest condition id with the flag decides alone.
int32_t TKesgUnitItem::FirstEffect(int32_t value, bool TKesStatusItem::*affects) const {
  for (const TKesStatusItem* c : HeldConditions()) {
    if (!(c->*affects)) continue;
    if (c->StatEffect == 0) return Halved(value);
    if (c->StatEffect == 1) return value * 2;
    // A flagged condition with another effect still ends the search, so later ones are not
    // consulted.
    return value;
  }
  return value;
}

// The cap is applied before the conditions, so a doubled value can exceed kStatCap. The other
// three battle stats work in the same order.
int32_t TKesgUnitItem::BattleAttack() const {
  return PairedEffect(Clamp(Attack() + BattleAttackBonus, 1, kStatCap), &TKesStatusItem::AffectsAttack);
}

int32_t TKesgUnitItem::BattleDefense() const {
  return PairedEffect(Clamp(Defense() + BattleDefenseBonus, 1, kStatCap), &TKesStatusItem::AffectsDefense);
}

int32_t TKesgUnitItem::BattleSpirit() const {
  return FirstEffect(Clamp(Spirit() + BattleSpiritBonus, 1, kStatCap), &TKesStatusItem::AffectsSpirit);
}

int32_t TKesgUnitItem::BattleAgility() const {
  return FirstEffect(Clamp(Agility() + BattleAgilityBonus, 1, kStatCap), &TKesStatusItem::AffectsAgility);
}

// ---------------------------------------------------------------------------- conditions

namespace {

// The lists are kept sorted by id, so the last one holds the highest.
int HighestId(const TCatalog& list) { return list.Count() > 0 ? list.ItemAt(list.Count() - 1)->Id : 0; }

}  // namespace

// Makes room up to the highest id, since ids index the list directly. New words are 0, which means
// not held; without a database the list keeps its size.
void TKesgUnitItem::GrowConditions() const {
  if (const TKesDatabase* db = Database()) Conditions.Grow(HighestId(db->Conditions), 0);
}

// Shifts are stored plus one, so the unsigned words 0, 1 and 2 stand for -1, 0 and 1; new entries
// start at 1, no shift.
void TKesgUnitItem::GrowAttributeShifts() const {
  if (const TKesDatabase* db = Database()) AttributeShifts.Grow(HighestId(db->Attributes), 1);
}

// 0 means not held, and is also the answer for an id outside the list.
int TKesgUnitItem::ConditionTurns(int cond) const {
  GrowConditions();
  return cond >= 1 && cond <= Conditions.Count() ? Conditions.At(cond - 1) : 0;
}

void TKesgUnitItem::SetConditionTurns(int cond, int n) {
  GrowConditions();
  // An id outside the list is ignored. Storing 0 takes the condition away, and any other count
  // makes it held.
  if (cond >= 1 && cond <= Conditions.Count()) Conditions.Put(cond - 1, static_cast<uint16_t>(n));
}

void TKesgUnitItem::AddCondition(int cond) {
  // The count starts at 1 because 0 would mean not held; adding a held condition again restarts
  // its count.
  SetConditionTurns(cond, 1);
  if (cond == kDeath) Hp = 0;

  // A condition far above the others pushes them out.
  const std::vector<const TKesStatusItem*> held = HeldConditions();
  // With a top priority of 100, conditions at 90 or below go and one at 91 stays. The newly added
  // condition is in the list too, so it can be pushed out at once. RemoveCondition may still keep
  // one that armor holds.
  int32_t top = 0;
  for (const TKesStatusItem* c : held) top = std::max(top, c->Priority);
  for (const TKesStatusItem* c : held)
    if (c->Priority <= top - 10) RemoveCondition(c->Id);

  // Outside battle only the counts and HP change; pose, action, charge and gauge are battle state.
  if (!InBattle()) return;
  Pose = kPoseCondition;
  // A forced random attack replaces the chosen action unless it is already automatic. An enemy
  // picks its new action right away, so the checks below also apply to that one.
  if ((AttacksEnemiesAtRandom() || AttacksAlliesAtRandom()) && Action.Kind != TKesgUnitActItem::Automatic) {
    Charged = false;
    if (IsEnemy()) ChooseAutoAction();
  }
  if (!CanAct()) {
    Charged = false;
    Action.Kind = TKesgUnitActItem::Nothing;
  }
  // The new condition may restrict the level of a skill chosen earlier, so the pending choice is
  // tested again.
  if (Action.Kind == TKesgUnitActItem::Skill && !CanUseSkill(Action.SkillId)) {
    Charged = false;
    Action.Kind = TKesgUnitActItem::Nothing;
  }
  // Comes last so that the dead pose replaces the condition pose set above.
  if (Hp == 0) {
    Pose = kPoseDead;
    ClearBattleChanges();
    Charged = false;
    AtbGauge = 0;
  }
}

void TKesgUnitItem::RemoveCondition(int cond) {
  // A condition held by armor stays if it is of type 1, in any scene; other types stay only during
  // battle.
  if (ArmorHoldsCondition(cond)) {
    const TKesStatusItem* record = ConditionRecord(cond);
    if ((record && record->Type == 1) || InBattle()) return;
  }
  // Taken before the count is cleared, so that the end of random attacking can be noticed. If
  // another held condition still forces it, the action is left alone.
  const bool randomBefore = AttacksEnemiesAtRandom() || AttacksAlliesAtRandom();
  SetConditionTurns(cond, 0);
  // Without this the unit would have no death condition but still stand at 0 HP, where healing
  // does nothing.
  if (cond == kDeath) Hp = std::max(Hp, 1);
  if (!InBattle()) return;
  if (randomBefore && !AttacksEnemiesAtRandom() && !AttacksAlliesAtRandom()) Action.Kind = TKesgUnitActItem::Nothing;
  if (IsActor()) RefreshPose();
}

std::array<int, 5> TKesgUnitItem::ShownConditions() const {
  std::vector<const TKesStatusItem*> held = HeldConditions();
  // Highest priority first, and the higher id first on a tie. Fewer than five held conditions
  // leave zeros at the end, so TopCondition gives 0 for none.
  std::sort(held.begin(), held.end(), [](const TKesStatusItem* a, const TKesStatusItem* b) {
    return a->Priority != b->Priority ? a->Priority > b->Priority : a->Id > b->Id;
  });
  std::array<int, 5> shown{};
  for (size_t i = 0; i < shown.size() && i < held.size(); ++i) shown[i] = held[i]->Id;
  return shown;
}

int TKesgUnitItem::TopCondition() const { return ShownConditions()[0]; }

std::string TKesgUnitItem::TopConditionName() const {
  if (const TKesStatusItem* record = ConditionRecord(TopCondition())) return record->Name;
  const TKesDatabase* db = Database();
  return db ? db->Vocabulary.Get(TKesVocabulary::Normal) : std::string();
}

int32_t TKesgUnitItem::TopConditionColour() const {
  const TKesStatusItem* record = ConditionRecord(TopCondition());
  return record ? record->Color : 0;
}

int32_t TKesgUnitItem::HitRatio() const {
  int32_t ratio = 100;
  // The lowest ratio decides and ratios are not multiplied: 80 and 50 give 50. Starting at 100
  // means a condition can't raise it.
  for (const TKesStatusItem* c : HeldConditions()) ratio = std::min(ratio, c->HitRatio);
  return ratio;
}

// The test is a plain function pointer, so the lambdas passed in can't capture anything.
bool TKesgUnitItem::AnyHeld(bool (*test)(const TKesStatusItem&)) const {
  for (const TKesStatusItem* c : HeldConditions())
    if (test(*c)) return true;
  return false;
}

bool TKesgUnitItem::AvoidsAttacks() const {
  return AnyHeld([](const TKesStatusItem& c) { return c.EvadesPhysical; });
}
bool TKesgUnitItem::ReflectsMagic() const {
  return AnyHeld([](const TKesStatusItem& c) { return c.ReflectsMagic; });
}
bool TKesgUnitItem::EquipmentLocked() const {
  return AnyHeld([](const TKesStatusItem& c) { return c.LocksEquipment; });
}
bool TKesgUnitItem::CanAct() const {
  return !AnyHeld([](const TKesStatusItem& c) { return c.Restriction == 1; });
}
bool TKesgUnitItem::AttacksEnemiesAtRandom() const {
  return AnyHeld([](const TKesStatusItem& c) { return c.Restriction == 2; });
}
bool TKesgUnitItem::AttacksAlliesAtRandom() const {
  return AnyHeld([](const TKesStatusItem& c) { return c.Restriction == 3; });
}
bool TKesgUnitItem::IsIncapacitated() const {
  // Both parts must hold for the same condition: it prevents acting and has no chance to wear off
  // by itself.
  return AnyHeld([](const TKesStatusItem& c) { return c.Restriction == 1 && c.RecoveryChance == 0; });
}

void TKesgUnitItem::UpdateConditionsForAction() {
  GrowConditions();
  for (int cond = 1; cond <= Conditions.Count(); ++cond) {
    const int turns = ConditionTurns(cond);
    const TKesStatusItem* c = ConditionRecord(cond);
    if (turns == 0 || !c) continue;
    // The count starts at 1 and rises by one per call, so with HoldTurns 3 the first recovery roll
    // comes on the fourth call. A recovery chance of 0 never passes.
    if (turns > c->HoldTurns && kes::RandomRange(0, 99) < c->RecoveryChance) {
      RemoveCondition(cond);
      // A condition that recovers causes no HP or SP change on this call.
      continue;
    }
    SetConditionTurns(cond, turns + 1);
    // A condition without an HP or SP change shows no number.
    const int32_t hp = c->BattleHpAmount + MaxHp() * c->BattleHpPercent / 100;
    // An amount of 5 plus 10 percent of 200 maximum HP makes 25. Direction 0 takes and 1 gives;
    // the loss stops at 1 HP, so a condition can't kill here.
    if (hp != 0 && c->HpDirection == 0) DamageNoKill(hp);
    if (hp != 0 && c->HpDirection == 1) Heal(hp);
    const int32_t sp = c->BattleSpAmount + MaxSp() * c->BattleSpPercent / 100;
    if (sp != 0 && c->SpDirection == 0) LoseSp(sp);
    if (sp != 0 && c->SpDirection == 1) GainSp(sp);
  }
}

// ---------------------------------------------------------------------------- attributes

int TKesgUnitItem::AttributeShift(int attr) const {
  GrowAttributeShifts();
  // Turns the stored word back into -1, 0 or 1; an unknown attribute has no shift.
  return attr >= 1 && attr <= AttributeShifts.Count() ? AttributeShifts.At(attr - 1) - 1 : 0;
}

bool TKesgUnitItem::WeakenAttribute(int attr) {
  const int shift = AttributeShift(attr);
  // AttributeShift has already grown the list, so the bounds test sees its full size. A shift of
  // -1 can't go lower, and a rank of 0 or less can't be weakened.
  if (attr < 1 || attr > AttributeShifts.Count() || AttributeRank(attr) <= 0 || shift < 0) return false;
  // The trailing + 1 returns to the stored form: a shift of 0 is written as 0, meaning -1, and a
  // shift of 1 as 1, meaning none.
  AttributeShifts.Put(attr - 1, static_cast<uint16_t>(shift - 1 + 1));
  return true;
}

bool TKesgUnitItem::StrengthenAttribute(int attr) {
  const int shift = AttributeShift(attr);
  // The mirror of WeakenAttribute: refused once the shift is 1 or the rank is above 3.
  if (attr < 1 || attr > AttributeShifts.Count() || AttributeRank(attr) > 3 || shift > 0) return false;
  AttributeShifts.Put(attr - 1, static_cast<uint16_t>(shift + 1 + 1));
  return true;
}

// ---------------------------------------------------------------------------- formulas

int32_t TKesgUnitItem::AttributeRate(int attr, int rank) {
  const TKesDatabase* db = Database();
  const TKesAttribItem* record = db ? db->Attributes.Find(attr) : nullptr;
  // The target's rank selects the rate; an attribute without a record gives 0.
  return record ? record->Rate(rank) : 0;
}

int32_t TKesgUnitItem::AttributeMultiplied(int32_t value, std::span<const uint8_t> attrSet,
                                           const TKesgUnitItem& target) {
  const TKesDatabase* db = Database();
  if (!db) return value;
  // Kept per kind, so the best rate among several attributes of one kind counts. The flags, not
  // these starting numbers, tell whether a kind was found.
  int32_t physical = -9999, magical = -9999;
  bool anyPhysical = false, anyMagical = false;
  for (size_t i = 0; i < db->Attributes.Count(); ++i) {
    const TKesAttribItem& a = db->Attributes[i];
    if (!InSet(attrSet, a.Id)) continue;
    const int32_t rate = AttributeRate(a.Id, target.EffectiveAttributeRank(a.Id));
    if (a.Kind == 0) {
      physical = std::max(physical, rate);
      anyPhysical = true;
    } else if (a.Kind == 1) {
      magical = std::max(magical, rate);
      anyMagical = true;
    }
  }
  if (anyPhysical && anyMagical) {
    // Two rates that aren't negative are chained: 100 at 150 and 50 percent gives 150, then 75. If
    // either is negative the lower one is used alone, because two negative rates multiplied would
    // turn positive.
    if (physical >= 0 && magical >= 0) return value * physical / 100 * magical / 100;
    return value * std::min(physical, magical) / 100;
  }
  if (anyPhysical) return value * physical / 100;
  if (anyMagical) return value * magical / 100;
  // With no matching attribute the value passes through unchanged.
  return value;
}

namespace {

// The row bonus of formations 0-3; a pincer (4) gives none.
bool AttackerRowBonus(int formation, int32_t row) {
  return ((formation == 0 || formation == 1) && row == 0) || (formation == 2 && row == 1) || formation == 3;
}

bool TargetRowCover(int formation, int32_t row) {
  // The opposite rows to AttackerRowBonus in formations 0 to 2; formation 3 covers both rows.
  return ((formation == 0 || formation == 1) && row == 1) || (formation == 2 && row == 0) || formation == 3;
}

}  // namespace

int32_t TKesgUnitItem::AttackDamage(const TKesgUnitItem& target) const {
  // The weapon test is passed as a function so that AttackDamageWith can also work with another
  // attack value and set of attributes.
  return AttackDamageWith(BattleAttack(), [this](int attr) { return WeaponHasAttribute(attr); }, target);
}

int32_t TKesgUnitItem::AttackDamageWith(int32_t attack, const std::function<bool(int)>& weaponHasAttribute,
                                        const TKesgUnitItem& target) const {
  const int formation = Kes().battle.formation;
  // Attack 100 against defense 40 gives 50 - 10 = 40. An actor's row bonus makes it 50, a rate of
  // 150 makes it 75, and an actor target's row cover makes it 56. Each step drops fractions, so
  // changing their order can change the result.
  int32_t d = std::max(0, attack / 2 - target.BattleDefense() / 4);
  if (IsActor() && AttackerRowBonus(formation, Row)) d = d * 125 / 100;
  if (const TKesDatabase* db = Database()) {
    std::vector<uint8_t> weapon;
    for (size_t i = 0; i < db->Attributes.Count(); ++i) {
      const int32_t attr = db->Attributes[i].Id;
      if (attr < 1) continue;
      // Builds the id-less-one layout that InSet reads; ids that the database skips stay 0.
      if (weapon.size() < static_cast<size_t>(attr)) weapon.resize(attr, 0);
      weapon[attr - 1] = weaponHasAttribute(attr) ? 1 : 0;
    }
    d = AttributeMultiplied(d, weapon, target);
  }
  if (target.IsActor() && TargetRowCover(formation, target.Row)) d = d * 75 / 100;
  return d;
}

int32_t TKesgUnitItem::SkillEffect(const TKesSkillItem& skill, const TKesgUnitItem& target) const {
  // Power 20, attack 100 at physical rate 4 and spirit 80 at magical rate 2 give 20 + 20 + 4 = 44.
  // Against an enemy with defense 60 and spirit 40, 6 and 1 come off, leaving 37.
  int32_t e = skill.Power + BattleAttack() * skill.PhysicalRate / 20 + BattleSpirit() * skill.MagicalRate / 40;
  const bool againstEnemies = skill.Scope == 0 || skill.Scope == 1;
  if (againstEnemies && !skill.IgnoresDefense)
    e = e - target.BattleDefense() * skill.PhysicalRate / 40 - target.BattleSpirit() * skill.MagicalRate / 80;
  // Raised to 0 before the rates, so that a negative base and a negative rate can't combine into a
  // positive effect. A negative rate can still make the result negative, and then no variance is
  // applied.
  e = AttributeMultiplied(std::max(e, 0), skill.Attributes, target);
  if (e > 0 && skill.Variance > 0) {
    // An effect of 50 with variance 4 gives h = 20, so the roll less 10 keeps the result between
    // 40 and 60.
    const int32_t h = std::max(1, e * skill.Variance / 10);
    e = e + kes::RandomRange(0, h) - h / 2;
  }
  return e;
}

int32_t TKesgUnitItem::SkillSpCost(const TKesSkillItem& skill) const {
  if (skill.SpPercentFlag != 0) {
    const int32_t cost = MaxSp() * skill.SpPercent / 100;
    // A halved percentage cost rounds down, so 7 becomes 3, whereas a halved flat cost rounds up,
    // so 7 becomes 4 and 1 stays 1.
    return HalvesSpCost() ? cost / 2 : cost;
  }
  return HalvesSpCost() ? (skill.SpCost + 1) / 2 : skill.SpCost;
}

bool TKesgUnitItem::CanUseSkill(int32_t skillId) const {
  const TKesDatabase* db = Database();
  const TKesSkillItem* skill = skillId != 0 && db ? db->Skills.Find(skillId) : nullptr;
  if (!skill || Sp < SkillSpCost(*skill)) return false;

  // The strictest held condition decides: a level of 3 forbids rates of 3 and above. The starting
  // 11 lets rates up to 10 through when nothing restricts them.
  int32_t skillLevel = 11, magicLevel = 11;
  for (const TKesStatusItem* c : HeldConditions()) {
    if (c->RestrictsSkills) skillLevel = std::min(skillLevel, c->SkillLevel);
    if (c->RestrictsMagic) magicLevel = std::min(magicLevel, c->MagicLevel);
  }
  if (skill->PhysicalRate >= skillLevel || skill->MagicalRate >= magicLevel) return false;

  // A physical skill needs a weapon of its kind unless it only shifts attribute ranks.
  if (IsActor() && !skill->ShiftsAttributeRanks)
    for (size_t i = 0; i < db->Attributes.Count(); ++i) {
      // The database is present here, because without one no skill would have been found above.
      // One missing weapon attribute is enough to refuse the skill.
      const TKesAttribItem& a = db->Attributes[i];
      if (a.Kind == 0 && skill->HasAttribute(a.Id) && !WeaponHasAttribute(a.Id)) return false;
    }

  switch (CurrentScene()) {
    case sceneMenu:
      // An unset callback counts as not possible.
      if (skill->Type == TKesSkillItem::Teleport) return Kes().teleportSkillPossible && Kes().teleportSkillPossible();
      if (skill->Type == TKesSkillItem::Escape) return Kes().escapeSkillPossible && Kes().escapeSkillPossible();
      if (skill->Type == TKesSkillItem::Switch) return skill->UsableOnMap;
      // From the menu, a skill outside scopes 2 to 4 is refused. The rest must affect HP or SP, or
      // carry a condition of type 1.
      if (skill->Scope < 2 || skill->Scope > 4) return false;
      if (skill->AffectsHp || skill->AffectsSp) return true;
      for (int cond = 1; cond <= static_cast<int>(skill->Conditions.size()); ++cond) {
        const TKesStatusItem* c = ConditionRecord(cond);
        if (skill->InflictsCondition(cond) && c && c->Type == 1) return true;
      }
      return false;
    case sceneBattle:
      if (skill->IsNormal()) return true;
      return skill->Type == TKesSkillItem::Switch && skill->UsableInBattle;
    // Other scenes, the field included, refuse skills.
    default: return false;
  }
}

// Called on the target, not on the user.
bool TKesgUnitItem::HasEffectOn(const TKesSkillItem& skill) const {
  if (skill.Type == TKesSkillItem::Switch) return true;
  if (!skill.IsNormal()) return false;
  if (skill.Scope == 0 || skill.Scope == 1) return IsAlive();
  // A dead target is affected only by a skill whose condition set includes death.
  if (!IsAlive()) return skill.InflictsCondition(kDeath);
  if (skill.AffectsHp || skill.AffectsSp || skill.AffectsAttack || skill.AffectsDefense || skill.AffectsSpirit ||
      skill.AffectsAgility)
    return true;
  // For a living target, a condition skill counts only if the target holds one of its conditions.
  for (const TKesStatusItem* c : HeldConditions())
    if (skill.InflictsCondition(c->Id)) return true;
  return skill.ShiftsAttributeRanks &&
         std::any_of(skill.Attributes.begin(), skill.Attributes.end(), [](uint8_t b) { return b != 0; });
}

// ---------------------------------------------------------------------------- lifecycle

void TKesgUnitItem::ClearBattleChanges() {
  BattleAttackBonus = BattleDefenseBonus = BattleSpiritBonus = BattleAgilityBonus = 0;
  // A stored 1 means no shift; 0 would weaken every attribute.
  AttributeShifts.Fill(1);
}

void TKesgUnitItem::ResetUnit() {
  Present = true;
  Action.Reset();
  // HP is 0 here with no death condition set, so the unit needs its HP filled, as FullRecovery
  // does, before it can be healed.
  Hp = Sp = 0;
  ClearBattleChanges();
  Conditions.Fill(0);
  Charged = false;
  PendingRow = Row = 0;
  Popup.Timer = 0;
  ActionMode = ModeAttack;
  ActionState = Idle;
  ClassId = -1;
}

void TKesgUnitItem::EndBattleCleanup() {
  Action.Reset();
  BattleAttackBonus = BattleDefenseBonus = BattleSpiritBonus = BattleAgilityBonus = 0;
  // Type 1 conditions with no recovery chance outlast the battle. The rest go through
  // RemoveCondition, so armor can still hold some, and a unit whose death is lifted gets 1 HP.
  for (const TKesStatusItem* c : HeldConditions())
    if (c->Type == 0 || (c->Type == 1 && c->RecoveryChance > 0)) RemoveCondition(c->Id);
  AttributeShifts.Fill(1);
  Charged = false;
  ActionState = Idle;
}

void TKesgUnitItem::FullRecovery() {
  // Clears the counts directly, past the armor check in RemoveCondition, and leaves pose and
  // action as they are.
  Conditions.Fill(0);
  Hp = MaxHp();
  Sp = MaxSp();
}
