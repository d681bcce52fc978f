#pragma once
// TKesgPlayerItem: one hero of the game as it stands — what the database gave it, as far as play
// has changed it: its names and pictures, level and experience, stats and permanent bonuses, the
// skills it knows, what it wears and its class. TKesgPlayer holds one per database actor.
//
// A value the hero may override is stored only while it differs from the database; otherwise the
// hero reads through to its actor record (or to its class record once it has a class), so a later
// change of the database shows.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfx/CobaltSheet.h"
#include "party/LGD_BattleAnimation.h"
#include "party/LGD_Unit.h"

class TKesPlayerItem;
class TKesPlayerJobBase;
class TKesItemItem;
class TKesCBADataItem;

// What an actor is drawn with in battle, loaded at battle entry and never saved: per pose of its
// battler set a row of three 48 x 48 cells, and per hand the weapon's row of three 64 x 64 cells,
// each also mirrored cell by cell (a cell keeps its number either way round), the two hands'
// missile pictures (three 64 x 64 cells, mirrored too), and the animation a pose may show in place
// of its picture.
struct TKesgBattlerGraphics {
  static constexpr int kPoses = 32;
  static constexpr int kCell = 48, kWeaponCell = 64, kCells = 3;
  std::array<TCobaltSheet, kPoses> poses, mirroredPoses;
  std::array<TCobaltSheet, 2> weapons, mirroredWeapons;
  std::array<TCobaltSheet, 2> missiles, mirroredMissiles;
  TKesgBattleAnimation animation;
};

class TKesgPlayerItem : public TKesgUnitItem {
 public:
  static constexpr int kSlots = 5;
  enum : int { SlotWeapon, SlotShield, SlotArmor, SlotHelmet, SlotAccessory };
  // The stats as ChangeStatBonus numbers them (the battle ones match the base's).
  enum : int { StatMaxHp = 0, StatMaxSp = 1 };
  static constexpr int32_t kMaxExp = 9999999;
  // Stored in place of a name or title equal to the database's.
  static constexpr const char* kUnchanged = "\001";

  explicit TKesgPlayerItem(int32_t id);
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  // The hero as a new game finds it.
  void Reset() override;
  void Write(TChunkWriter& w) override;

  // ---- names and pictures
  std::string GetName() const override;
  void SetName(const std::string& name);
  std::string GetTitle() const;
  void SetTitle(const std::string& title);
  std::string CharSetName() const;
  int32_t CharSetIndex() const;
  // 3 when transparent, else 0.
  int32_t CharSetTransparency() const;
  void SetCharSet(const std::string& name, int32_t index, bool transparent);
  std::string FaceName() const;
  int32_t FaceIndex() const;
  void SetFace(const std::string& name, int32_t index);

  // ---- stats
  int32_t MaxHp() const override;
  int32_t MaxSp() const override;
  int32_t Attack() const override;
  int32_t Defense() const override;
  int32_t Spirit() const override;
  int32_t Agility() const override;
  // The class's (or the hero's own) curve k at the current level; 0 without a record.
  int32_t Curve(int k) const { return CurveAt(k, Level); }
  // Stats 0-5 (StatMaxHp .. StatAgility); HP and SP are then cut to the new maxima.
  void ChangeStatBonus(int stat, int32_t delta);

  // ---- level and experience
  // 10000000 once the sum passes the experience limit.
  int32_t ExpForLevel(int64_t level) const;
  int32_t ExpForNextLevel() const { return ExpForLevel(int64_t{Level} + 1); }
  int32_t MaxReachableLevel() const;
  void GainExp(int32_t amount, bool showMessages);
  // Skills stay learned.
  void LoseExp(int32_t amount);
  void RaiseLevels(int32_t n, bool showMessages);
  void LowerLevels(int32_t n);

  // ---- skills, ascending
  int SkillCount() const { return Skills.Count(); }
  // 0 outside the list.
  int32_t SkillAt(int index) const;
  bool HasSkill(int32_t skillId) const;
  void LearnSkill(int32_t skillId);
  void ForgetSkill(int32_t skillId);

  // ---- equipment
  // 0 outside slots 0-4.
  int32_t EquipmentAt(int slot) const;
  bool IsEquipped(int32_t itemId) const;
  // The slot must lie in 0-4.
  bool CanEquip(int slot, int32_t itemId) const;
  // Trades with the party's inventory; a slot outside 0-4 is ignored.
  void Equip(int slot, int32_t itemId);
  void Unequip(int slot) { Equip(slot, 0); }
  // No inventory or condition effects (a preview); the slot must lie in 0-4.
  void SetEquipmentRaw(int slot, int32_t itemId);
  // 1 (the empty choice) plus the inventory entries the hero may put into the slot.
  int EquippableCount(int slot) const;
  // The n-th of those inventory items in inventory order; 0 past the end.
  int32_t EquippableAt(int slot, int n) const;
  bool ArmorHoldsCondition(int cond) const override;
  void FullRecovery() override;

  // ---- class
  // levelMode 0 keeps the level; statMode 0 keeps the stats, 1 halves them, 2 sets the bonuses to the
  // class's level-1 values less its curves, 3 zeroes them; skillMode 0 keeps the old skills, 1 keeps
  // only the new class's, 2 both.
  void ChangeClass(int32_t classId, int levelMode, bool showMessages, int statMode, int skillMode);

  // ---- battle commands
  // Adds the command (into the first free entry, once) or removes it; removing command 0 leaves
  // the hero none. The hero's own list starts as a copy of the database's. Ids past the battle
  // command list are ignored.
  void SetBattleCommand(int32_t commandId, bool add);

  // ---- battle answers
  int AttributeRank(int attr) const override;
  int ConditionRank(int cond) const override;
  double CriticalChance() const override;
  int32_t HitRate() const override;
  bool HasStrongDefense() const override { return StrongDefense; }
  bool NoTerrainDamage() const override;
  bool HalvesSpCost() const override;
  bool IsSameSide(const TKesgUnitItem& other) const override { return other.IsActor(); }
  bool IsActor() const override { return true; }
  bool IsEnemy() const override { return false; }
  // Allowed by the item's actor or class set (medicine always is) and usable in this scene.
  bool UsableItem(int32_t itemId) const override;
  // The item's actor set, or its class set when the game decides by class.
  bool MayUse(const TKesItemItem& item) const;

  // ---- in battle; "the hand" is the attacking hand (AttackingHand, slot 0 or 1)
  // The attack of a blow with the hand: the base stat, the bonuses, the armor and the hand's own
  // weapon (not the other hand's), halved or doubled by conditions; 1..9999.
  int32_t HandAttack() const;
  // Built the same way from the agility, without conditions; 1..999.
  int32_t HandAgility() const override;
  // The hand's item when it is a weapon, else null.
  const TKesItemItem* HandWeapon() const;
  // How the hand's weapon shows this hero's attack; null without a weapon or without data for the
  // hero.
  const TKesCBADataItem* HandWeaponData() const;
  // The blows of one attack with the hand: the weapon data's extra strikes + 1, twice that with an
  // attacks-twice weapon.
  int HandStrikes() const;
  bool HandWeaponHasAttribute(int attr) const;
  int32_t HandWeaponConditionChance(int cond) const;
  // Either hand's weapon.
  bool WeaponHasAttribute(int attr) const override;
  int32_t WeaponConditionChance(int cond) const override;
  // The strongest resistance of the worn shield, armor, helmet or accessory (condition mode 0).
  int32_t ArmorConditionResistance(int cond) const override;
  // Any weapon held.
  bool AttacksFirst() const override;
  bool AttacksAll() const override;
  // The hand's weapon.
  bool AttacksTwice() const override;
  bool IgnoresEvasion() const override;
  int32_t AttackSpCost() const override;
  // Any piece of armor worn.
  bool PreventsCritical() const override;
  bool RaisesEvasion() const override;
  // The first weapon's animation, else the second hand's with two weapons, else the unarmed one.
  int32_t AttackAnimation() const;
  // The second weapon's with two weapons and both hands full; else 0.
  int32_t SecondHandAnimation() const;
  // The command at position i (-1 past position 5): the hero's own list once it has one, else the
  // database actor's. An entry below 1 ends the list.
  int32_t BattleCommandAt(int i) const;
  // The commands offered, up to the first entry below 1.
  int BattleCommandCount() const;
  // (item id, count) by ascending id: the inventory, and the worn pieces that invoke a skill one
  // each, merged, at most 99 of an item.
  std::vector<std::pair<int32_t, int32_t>> BattleItemList() const;
  // Rates every usable skill and the plain attack against the troop and the party and takes the
  // best; a unit that cannot act does nothing and a confused one strikes at random.
  void ChooseAutoAction() override;
  void RefreshPose() override;
  // The hero's position in the party; -1 outside it.
  int PartyPosition() const;
  // Pose, timers, flash and shake to their battle start, and the battler's pictures loaded.
  void InitBattleDisplay();
  // The pictures of the weapons in both hands again, after the hero's equipment changed in battle.
  void LoadWeaponGraphics();
  // One frame of the flash, the shake, the pose timer and a pending row change.
  void UpdateBattleFrame();
  // Null until the hero first enters a battle.
  TKesgBattlerGraphics* Graphics() const { return graphics_.get(); }

  // The database records behind the hero; null when the database lacks them.
  const TKesPlayerItem* Record() const;
  // The class record when a class is set, else the actor record.
  const TKesPlayerJobBase* Growth() const;

  std::string NameOverride, TitleOverride;
  std::string CharSetNameOverride;
  int32_t CharSetIndexOverride = 0, CharSetTransparentOverride = 0;
  std::string FaceNameOverride;
  int32_t FaceIndexOverride = 0;
  int32_t Level = 1;
  int32_t Exp = 0;
  int32_t MaxHpBonus = 0, MaxSpBonus = 0, AttackBonus = 0, DefenseBonus = 0, SpiritBonus = 0, AgilityBonus = 0;
  TKesgWordArray Skills;
  std::array<uint16_t, kSlots> Equipment{};
  bool BattleCommandsSet = false;
  std::array<int32_t, 7> BattleCommands{};
  bool TwoWeapons = false, LockEquipment = false, AutoBattle = false, StrongDefense = false;
  int32_t BattlerSetOverride = 0;
  // Set by scripts for the battle; never saved.
  int32_t RepeatCommandId = 0, RepeatCount = 1;
  bool AutoThisBattle = false;
  int32_t LastCommandId = 0;
  bool ClassJustChanged = false;
  // The hand that strikes now (slot 0 or 1), set by the battle for each attack.
  int AttackingHand = SlotWeapon;
  int32_t ShakeOffset = 0;

 private:
  int32_t CurveAt(int k, int32_t level) const;
  int32_t EquippedSum(int32_t TKesItemItem::*bonus) const;
  // Stat k (max HP, max SP, attack, defense, spirit, agility) as its parts add up before the
  // clamp, with the range the clamp keeps it in.
  struct TStatSum {
    int64_t sum, low, high;
  };
  TStatSum StatSum(int k) const;
  // Some worn shield, armor, helmet or accessory has the flag.
  bool AnyArmorHas(bool TKesItemItem::*flag) const;
  const TKesItemItem* EquippedItem(int slot) const;
  // (level, skill) pairs of the class's or the hero's learning list, in list order.
  std::vector<std::pair<int32_t, int32_t>> LearningList() const;
  // Announced when showMessages; learns the entries above `oldLevel` up to the current level.
  void AnnounceLevel(int32_t oldLevel, bool showMessages);
  void CutHpSp();
  void WearConditions(const TKesItemItem& item);
  void ApplyTwoHandedRule(int slot);

  int32_t skillCount_ = 0;
  int32_t conditionCount_ = 0;
  // Emptying the other hand equips again; this keeps that from going round in circles.
  bool clearingOtherHand_ = false;
  std::unique_ptr<TKesgBattlerGraphics> graphics_;
  void LoadBattlerGraphics();
};

class TKesgPlayer : public TKesList<TKesgPlayerItem> {
 public:
  TKesgPlayer();
  // One fresh hero per database actor.
  void Reset();
  // Creates and resets heroes for the database actors the list lacks (after a save was read).
  void AddMissingActors();
  // Both raise "Event script referenced a hero that does not exist." for a missing hero.
  TKesgPlayerItem& ActorAt(int64_t index) const { return ByIndex(index); }
  TKesgPlayerItem& ActorById(int32_t id) const { return ById(id); }

  // ---- the party in battle
  // Puts everybody in the front row when nobody there could act, then readies every member:
  // display, taking part, acting by itself (always in automatic mode), home position, facing and
  // gauge.
  void PrepareBattle(bool automaticMode);
  // A hero who joined the party in battle: taking part, no action, no turns taken, acting by
  // itself as the others entered, and the gauge of the battle's entry. Its place and display come
  // with Reposition.
  void JoinBattle(TKesgPlayerItem& member, bool automaticMode);
  // Home positions again after the party changed in battle (no front-row step in the database
  // placement, no left margin), the newest member's display readied, and facings anew.
  void Reposition();
  void UpdateFacing();
  // Target -1 every member, -2 the whole screen, else the member at that position; 0 stops.
  void PlayPartyAnimation(int32_t animationId, int32_t facing, int32_t target);
  // One frame of every member's battle display state and of the party animation.
  void UpdateBattleFrame();
  TKesgBattleAnimation& PartyAnimation() { return animation_; }

 private:
  void PlaceMember(TKesgPlayerItem& member, int position, bool entering);
  // Taking part, acting by itself, and the gauge the formation gives at the battle's entry.
  static void EnterBattle(TKesgPlayerItem& member, bool automaticMode);
  TKesgBattleAnimation animation_;
};
