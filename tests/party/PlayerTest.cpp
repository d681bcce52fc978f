/*
 * Runs a party member and the list of heroes against a small database built in memory, from names
 * and experience to equipment, conditions and class changes. The fixture points the runtime object
 * at its own database, party, message list and scene number, so the side effects of a call land
 * where a test can read them. A test first edits the database record, then constructs an actor by
 * id and calls Reset, which takes level, skills and equipment from the record. Afterwards it acts
 * on the actor and compares the actor's fields, the inventory and the collected messages.
 */
#include "party/LGD_Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Assertion.h"
#include "data/LD_Database.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "party/LGD_PartyInfo.h"

namespace {

// Curve values that are easy to read back: stat k at level L is kCurveBase[k] + kCurveStep[k] * L.
constexpr int32_t kCurveBase[6] = {10, 0, 10, 8, 6, 7};
// The index order is max HP, max SP, attack, defense, spirit, agility. At level 1 the curves give
// 60, 5, 15, 12, 9 and 9; many expected numbers below rest on these values, so a change here moves
// them too.
constexpr int32_t kCurveStep[6] = {50, 5, 5, 4, 3, 2};

// Item ids of the fixture's armoury.
enum : int32_t { Sword = 1, Axe, Shield, Mail, Cap, Ring, GreatSword, CursedBlade, Dagger, Amulet, Charm };

// The database, party and messages belong to a single test: gtest builds a new fixture for each
// one, so edited records and moved items do not carry over.
class PlayerTest : public ::testing::Test {
 protected:
  // The members exist before this body runs, so their addresses can be handed to the runtime
  // object here.
  PlayerTest() {
    Kes().database = &db;
    Kes().partyInfo = &party;
    Kes().queueMessageLine = [this](const std::string& line) { messages.push_back(line); };
    // The lambda reads the member when it is called, so a test enters a battle just by assigning
    // scene between two calls.
    Kes().sceneId = [this] { return scene; };
    db.Vocabulary.Set(TKesVocabulary::Level, "Lv");
    db.Vocabulary.Set(TKesVocabulary::LevelUp, "up!");
    db.Vocabulary.Set(TKesVocabulary::SkillLearned, " learned");
    for (int id = 1; id <= 4; ++id) db.Skills.GetOrCreate(id).Name = "Skill" + std::to_string(id);

    // Worn together, Sword, Shield, Mail, Cap and Ring add 31 attack, 38 defense, 6 spirit and 10
    // agility. The stat table below counts on these sums.
    Item(Sword, TKesItemItem::Weapon).AttackBonus = 30;
    Item(Axe, TKesItemItem::Weapon).AttackBonus = 40;
    Item(Shield, TKesItemItem::Shield).DefenseBonus = 12;
    TKesItemItem& mail = Item(Mail, TKesItemItem::Armor);
    mail.DefenseBonus = 20;
    mail.SpiritBonus = 5;
    Item(Cap, TKesItemItem::Helmet).DefenseBonus = 5;
    TKesItemItem& ring = Item(Ring, TKesItemItem::Accessory);
    ring.AttackBonus = 1, ring.DefenseBonus = 1, ring.SpiritBonus = 1, ring.AgilityBonus = 10;
    Item(GreatSword, TKesItemItem::Weapon).TwoHanded = 1;
    TKesItemItem& cursed = Item(CursedBlade, TKesItemItem::Weapon);
    cursed.TwoHanded = 1;
    cursed.Cursed = true;
    Item(Dagger, TKesItemItem::Weapon).AgilityBonus = 2;
    // Conditions 2 (lasting) and 3 (ends with the battle) come with the amulet; the charm resists.
    db.Conditions.GetOrCreate(1);
    db.Conditions.GetOrCreate(2).Type = 1;
    db.Conditions.GetOrCreate(3).Type = 0;
    TKesItemItem& amulet = Item(Amulet, TKesItemItem::Accessory);
    // With this mode the item puts its marked conditions on the wearer. Entry i of the set stands
    // for condition i + 1, so entries 1 and 2 mean conditions 2 and 3.
    amulet.ConditionMode = 1;
    amulet.ResizeConditionSet(3);
    amulet.Conditions[1] = amulet.Conditions[2] = 1;
    TKesItemItem& charm = Item(Charm, TKesItemItem::Accessory);
    charm.ResizeConditionSet(3);
    charm.Conditions[1] = 1;
  }

  TKesItemItem& Item(int32_t id, uint8_t type) {
    TKesItemItem& item = db.Items.GetOrCreate(id);
    item.Type = type;
    return item;
  }

  // The extra amount lifts the six curves alike, which tells a class's values from the actor's
  // own. With 100, max HP at level 10 is 10 + 100 + 500 = 610 instead of 510.
  static void FillCurves(TKesPlayerJobBase& record, int32_t extra = 0) {
    for (int k = 0; k < 6; ++k)
      for (int level = 1; level <= 99; ++level) record.SetStat(k, level, kCurveBase[k] + extra + kCurveStep[k] * level);
  }

  // What Reset reads, such as InitialLevel and Equipment, has to be set on the returned record
  // before the actor's Reset. Name and FinalLevel are read on demand, so changing them later still
  // shows.
  TKesPlayerItem& Actor(int32_t id, int32_t initialLevel = 1) {
    TKesPlayerItem& record = db.Actors.GetOrCreate(id);
    record.Name = "Alex";
    record.Title = "Knight";
    record.InitialLevel = initialLevel;
    FillCurves(record);
    return record;
  }

  // The cast is unchecked, so the list must be one whose items are TKesPlayerLearningItem, as the
  // Learning lists of actors and classes are. Entries keep the order of the calls; nothing is
  // sorted by level.
  static void Learn(TCatalog& list, int32_t level, int32_t skill) {
    auto& entry = static_cast<TKesPlayerLearningItem&>(list.AppendItem());
    entry.Level = level;
    entry.SkillId = skill;
  }

  static std::vector<int32_t> SkillsOf(const TKesgPlayerItem& actor) {
    std::vector<int32_t> out;
    for (int i = 0; i < actor.SkillCount(); ++i) out.push_back(actor.SkillAt(i));
    return out;
  }

  // The party lists its items by ascending id, not in the order they were added: a Shield added
  // before a Sword reads back as {Sword, 1}, {Shield, 1}. Expected lists have to follow that
  // order.
  std::vector<std::pair<int32_t, int32_t>> Inventory() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& e : party.Inventory()) out.emplace_back(e.id, e.count);
    return out;
  }

  static std::vector<int32_t> EquipmentOf(const TKesgPlayerItem& actor) {
    return {actor.EquipmentAt(0), actor.EquipmentAt(1), actor.EquipmentAt(2), actor.EquipmentAt(3), actor.EquipmentAt(4)};
  }

  // Declared ahead of the database and the party, so it is built before them and destroyed after
  // them.
  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesgPartyInfo party;
  std::vector<std::string> messages;
  int scene = sceneField;
};

using Inv = std::vector<std::pair<int32_t, int32_t>>;

// ---------------------------------------------------------------------------- names and pictures

TEST_F(PlayerTest, OverridesReadThroughToTheDatabaseUntilTheyDiffer) {
  TKesPlayerItem& record = Actor(1);
  record.CharacterName = "Hero";
  record.CharacterIndex = 2;
  record.Transparent = true;
  record.FaceName = "Faces";
  record.FaceIndex = 4;
  TKesgPlayerItem actor(1);
  actor.Reset();

  // The one-character string \001 marks a name or title that is not overridden. An empty string
  // cannot do that job, because it is a legal title.
  EXPECT_EQ(actor.NameOverride, "\001");
  actor.SetName("Bea");
  EXPECT_EQ(actor.GetName(), "Bea");
  actor.SetName("Alex");
  EXPECT_EQ(actor.NameOverride, "\001") << "the database name is stored as unchanged";
  record.Name = "Alexander";
  EXPECT_EQ(actor.GetName(), "Alexander") << "a later rename in the database shows";
  actor.SetTitle("Knight");
  EXPECT_EQ(actor.TitleOverride, "\001");
  actor.SetTitle("");
  EXPECT_EQ(actor.GetTitle(), "") << "an empty title is a real override";

  EXPECT_EQ(actor.CharSetTransparency(), 3) << "a transparent database actor reads as 3";
  // Name, index and transparency are overridden as one set. If one of the three differs from the
  // record, the name is stored as well; if they all match, the stored name goes back to empty,
  // which here means no override.
  actor.SetCharSet("Hero", 2, false);
  EXPECT_EQ(actor.CharSetNameOverride, "Hero") << "only the transparency differs";
  EXPECT_EQ(actor.CharSetTransparency(), 0);
  actor.SetCharSet("Hero", 2, true);
  EXPECT_EQ(actor.CharSetNameOverride, "");
  actor.SetCharSet("Ghost", 5, true);
  EXPECT_EQ(actor.CharSetName(), "Ghost");
  EXPECT_EQ(actor.CharSetIndex(), 5);
  EXPECT_EQ(actor.CharSetTransparentOverride, 3);

  actor.SetFace("Faces", 1);
  EXPECT_EQ(actor.FaceIndex(), 1);
  actor.SetFace("Faces", 4);
  EXPECT_EQ(actor.FaceNameOverride, "");
  // The call before this matched the record and cleared the override, so the index comes from the
  // database again and the new 6 shows.
  record.FaceIndex = 6;
  EXPECT_EQ(actor.FaceIndex(), 6);
}

// Changes one actor, writes it to bytes and reads them into a second actor that was reset from the
// same record. The values differ from what Reset gives, so a level of 5 or a bonus of -7 in the
// copy can only come from the bytes.
TEST_F(PlayerTest, TheSavedFieldsSurviveTheEncoding) {
  Actor(1).Equipment = {Sword, Shield, 0, 0, Amulet};
  TKesgPlayerItem actor(1);
  actor.Reset();
  actor.SetName("Bea");
  actor.SetFace("Faces", 3);
  actor.RaiseLevels(4, false);
  // An id above 255 does not fit one byte, and the -7 below needs its sign kept.
  actor.LearnSkill(300);
  actor.ChangeStatBonus(TKesgPlayerItem::StatAttack, -7);
  actor.Hp = 55;
  actor.Row = 1;

  TKesgPlayerItem copy(1);
  copy.Reset();
  copy.FromBytes(actor.ToBytes());
  EXPECT_EQ(copy.NameOverride, "Bea");
  EXPECT_EQ(copy.TitleOverride, "\001");
  EXPECT_EQ(copy.FaceNameOverride, "Faces");
  EXPECT_EQ(copy.FaceIndexOverride, 3);
  EXPECT_EQ(copy.Level, 5);
  EXPECT_EQ(copy.Exp, actor.Exp);
  EXPECT_EQ(copy.AttackBonus, -7);
  EXPECT_EQ(SkillsOf(copy), (std::vector<int32_t>{300}));
  EXPECT_EQ(EquipmentOf(copy), (std::vector<int32_t>{Sword, Shield, 0, 0, Amulet}));
  EXPECT_EQ(copy.Hp, 55);
  EXPECT_EQ(copy.Row, 1);
  EXPECT_TRUE(copy.HoldsCondition(2));
  EXPECT_EQ(copy.BattleCommands[6], -1);
  EXPECT_EQ(copy.ClassId, -1);
  // Pins the ids of the written chunks and their ascending order. Adding, dropping or moving a
  // saved field changes this list.
  EXPECT_EQ(actor.ChunkIds(), (std::vector<uint16_t>{1,  2,  11, 12, 13, 21, 22, 31, 32, 33, 34, 41, 42, 43, 44, 51,
                                                      52, 61, 71, 72, 80, 81, 82, 83, 90, 91, 92, 93, 94, 95, 96}));
}

// ---------------------------------------------------------------------------- experience

struct ExpCase {
  int32_t base, inflation, correction;
  // Total experience needed to stand at that level, not the step from the level before.
  int32_t level2, level10, level50, level99;
};

class PlayerExpTest : public PlayerTest, public ::testing::WithParamInterface<ExpCase> {};

// The total for level L adds base + correction + inflation * n for n from 1 to L - 1. Level 1 and
// anything below it therefore need 0.
TEST_P(PlayerExpTest, TheCurveSumsBaseInflationAndCorrection) {
  const ExpCase& c = GetParam();
  TKesPlayerItem& record = Actor(1);
  record.ExpBase = c.base;
  record.ExpInflation = c.inflation;
  record.ExpCorrection = c.correction;
  TKesgPlayerItem actor(1);
  actor.Reset();
  EXPECT_EQ(actor.ExpForLevel(1), 0);
  EXPECT_EQ(actor.ExpForLevel(-5), 0);
  EXPECT_EQ(actor.ExpForLevel(2), c.level2);
  EXPECT_EQ(actor.ExpForLevel(10), c.level10);
  EXPECT_EQ(actor.ExpForLevel(50), c.level50);
  EXPECT_EQ(actor.ExpForLevel(99), c.level99);
}

// In the second row, level 10 takes nine steps: 9 * (10 + 5) + 20 * 45 = 1035. In the last row,
// level 99 would come to 490000 + 24255000 = 24745000 and is cut to 10000000, one more than an
// actor can hold.
INSTANTIATE_TEST_SUITE_P(Curves, PlayerExpTest,
                         ::testing::Values(ExpCase{300, 300, 0, 600, 16200, 382200, 1484700},
                                           ExpCase{10, 20, 5, 35, 1035, 25235, 98490},
                                           ExpCase{300, 0, -50, 250, 2250, 12250, 24500},
                                           // Past the limit the sum reads as 10000000.
                                           ExpCase{5000, 5000, 0, 10000, 270000, 6370000, 10000000}));

TEST_F(PlayerTest, LevelsStopAtTheHighestReachableLevel) {
  TKesPlayerItem& record = Actor(1);
  record.ExpBase = record.ExpInflation = 5000;
  TKesgPlayerItem actor(1);
  actor.Reset();
  // Level 62 needs 5000 * 61 + 5000 * 1891 = 9760000, and level 63 needs 10075000, which is past
  // the cap on held experience.
  EXPECT_EQ(actor.MaxReachableLevel(), 62) << "level 63 would need more than 9999999";
  // Asks for level 99. The experience ends at the cap and not at the 9760000 where level 62
  // begins, while the level stops at what that experience can reach.
  actor.RaiseLevels(98, false);
  EXPECT_EQ(actor.Level, 62);
  EXPECT_EQ(actor.Exp, 9999999);
  // The final level is read from the record at the time of the call, so the lower limit counts
  // without another Reset.
  record.FinalLevel = 40;
  EXPECT_EQ(actor.MaxReachableLevel(), 40);
  record.FinalLevel = 1;
  EXPECT_EQ(actor.MaxReachableLevel(), 1);
}

TEST_F(PlayerTest, LevelUpsAnnounceTheLevelAndEachLearnedSkill) {
  TKesPlayerItem& record = Actor(1);
  // Level 5 stands before level 3 on purpose of the check below: messages follow this list,
  // whereas the actor's own skill list is sorted by id.
  Learn(record.Learning, 1, 1);
  Learn(record.Learning, 5, 3);
  Learn(record.Learning, 3, 2);
  Learn(record.Learning, 9, 4);
  TKesgPlayerItem actor(1);
  actor.Reset();
  EXPECT_EQ(SkillsOf(actor), (std::vector<int32_t>{1}));
  EXPECT_EQ(actor.Hp, 60) << "HP starts at curve 0";

  // The extra 10 puts the total just past the threshold, so the level has to come from a range and
  // not from an exact match. Four levels gained at once give a single level line, then the skills,
  // then an empty line that closes the block.
  actor.GainExp(actor.ExpForLevel(5) + 10, true);
  EXPECT_EQ(actor.Level, 5);
  // An octal escape takes at most three digits, so \0015 is the character 1 followed by the digit
  // 5. The number stands between two such characters.
  EXPECT_EQ(messages, (std::vector<std::string>{"Alex  Lv\0015\001up!", "Skill3 learned", "Skill2 learned", ""}))
      << "skills in list order";
  EXPECT_EQ(SkillsOf(actor), (std::vector<int32_t>{1, 2, 3}));

  messages.clear();
  actor.GainExp(1, true);
  EXPECT_TRUE(messages.empty()) << "no level, no message";
  actor.RaiseLevels(5, false);
  EXPECT_EQ(actor.Level, 10);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(SkillsOf(actor), (std::vector<int32_t>{1, 2, 3, 4}));

  // Level 10 has 510 max HP. Filling HP first makes the cut to 60 visible when the levels drop.
  actor.Hp = actor.MaxHp();
  // A request for more levels than the actor has stops at level 1, and experience falls to that
  // level's threshold, 0.
  actor.LowerLevels(100);
  EXPECT_EQ(actor.Level, 1);
  EXPECT_EQ(actor.Exp, 0);
  EXPECT_EQ(actor.Hp, 60) << "HP follows the lower maximum";
  EXPECT_EQ(SkillsOf(actor), (std::vector<int32_t>{1, 2, 3, 4})) << "lowering keeps skills";

  actor.GainExp(-50, false);
  EXPECT_EQ(actor.Exp, 0);
  // Both ends of the range clamp: the negative gain above left 0, and this one stops at 9999999,
  // far beyond the 1484700 that level 99 needs.
  actor.GainExp(2000000000, false);
  EXPECT_EQ(actor.Exp, 9999999);
  EXPECT_EQ(actor.Level, 99);
}

TEST_F(PlayerTest, AnActorAtTheTopGainsExperienceWithoutLevelling) {
  Actor(1, 99);
  TKesgPlayerItem actor(1);
  actor.Reset();
  EXPECT_EQ(actor.Exp, 1484700);
  actor.GainExp(9999999, true);
  EXPECT_EQ(actor.Level, 99);
  EXPECT_EQ(actor.Exp, 9999999);
  EXPECT_TRUE(messages.empty());
  // Level 100 would add one more step to the default curve: 1484700 + 300 + 300 * 99 = 1514700.
  EXPECT_EQ(actor.ExpForNextLevel(), 1514700) << "the curve goes on past the final level";
}

// ---------------------------------------------------------------------------- stats

struct StatCase {
  int32_t level;
  bool equipped;
  int32_t maxHp, maxSp, attack, defense, spirit, agility;
};

class PlayerStatTest : public PlayerTest, public ::testing::WithParamInterface<StatCase> {};

TEST_P(PlayerStatTest, StatsAreTheCurvePlusEquipment) {
  const StatCase& c = GetParam();
  Actor(1, c.level);
  TKesgPlayerItem actor(1);
  actor.Reset();
  // The party holds none of these items, yet Equip puts them on: stock in the inventory is no
  // precondition. The slot is taken from the item, so each piece passes the slot check.
  if (c.equipped)
    for (int32_t id : {Sword, Shield, Mail, Cap, Ring}) actor.Equip(db.Items.Find(id)->EquipmentSlot(), id);
  EXPECT_EQ(actor.MaxHp(), c.maxHp);
  EXPECT_EQ(actor.MaxSp(), c.maxSp);
  EXPECT_EQ(actor.Attack(), c.attack);
  EXPECT_EQ(actor.Defense(), c.defense);
  EXPECT_EQ(actor.Spirit(), c.spirit);
  EXPECT_EQ(actor.Agility(), c.agility);
}

// At level 50 the attack curve gives 10 + 5 * 50 = 260, and Sword and Ring raise it to 291. Max HP
// and max SP stay the same in both rows of a level, as no item here adds to them.
INSTANTIATE_TEST_SUITE_P(Levels, PlayerStatTest,
                         ::testing::Values(StatCase{1, false, 60, 5, 15, 12, 9, 9},
                                           StatCase{1, true, 60, 5, 46, 50, 15, 19},
                                           StatCase{50, false, 2510, 250, 260, 208, 156, 107},
                                           StatCase{50, true, 2510, 250, 291, 246, 162, 117},
                                           StatCase{99, false, 4960, 495, 505, 404, 303, 205},
                                           StatCase{99, true, 4960, 495, 536, 442, 309, 215}));

TEST_F(PlayerTest, BonusesClampAndCutHpAndSp) {
  Actor(1, 99);
  TKesgPlayerItem actor(1);
  actor.Reset();
  actor.Sp = 495;
  // The bonus is clamped by itself before the stat is: 5000 is stored as 999, and 505 + 999 is cut
  // to 999 again.
  actor.ChangeStatBonus(TKesgPlayerItem::StatAttack, 5000);
  EXPECT_EQ(actor.AttackBonus, 999);
  EXPECT_EQ(actor.Attack(), 999);
  actor.ChangeStatBonus(TKesgPlayerItem::StatMaxHp, 20000);
  EXPECT_EQ(actor.MaxHpBonus, 9999);
  EXPECT_EQ(actor.MaxHp(), 9999);
  // From 9999 this would reach -30001, but the bonus stops at -9999. The curve's 4960 is then far
  // outweighed, max HP rests on its floor of 1, and current HP is pulled down with it.
  actor.ChangeStatBonus(TKesgPlayerItem::StatMaxHp, -40000);
  EXPECT_EQ(actor.MaxHpBonus, -9999);
  EXPECT_EQ(actor.MaxHp(), 1);
  EXPECT_EQ(actor.Hp, 1);
  actor.ChangeStatBonus(TKesgPlayerItem::StatMaxSp, -95);
  EXPECT_EQ(actor.Sp, 400);
  actor.ChangeStatBonus(7, 100);
  EXPECT_EQ(actor.Sp, 400) << "no such stat";

  // The level 99 curve gives 404 defense. Attack still has its 999 bonus, so the battle value is
  // the capped 999 plus 10.
  actor.BattleDefenseBonus = 10;
  actor.BattleAttackBonus = 10;
  EXPECT_EQ(actor.Defense(), 414) << "defense carries the battle bonus";
  EXPECT_EQ(actor.BattleDefense(), 424) << "and the battle value adds it again";
  EXPECT_EQ(actor.BattleAttack(), 1009) << "battle values reach past 999";
}

// ---------------------------------------------------------------------------- skills

TEST_F(PlayerTest, SkillsStayAscendingWithoutDuplicates) {
  Actor(1);
  TKesgPlayerItem actor(1);
  actor.Reset();
  // The repeated 7 is dropped and each id goes to its sorted place. Forgetting 99, which was not
  // learned, changes nothing, and reading outside the list gives 0.
  for (int32_t id : {300, 7, 42, 7, 1}) actor.LearnSkill(id);
  EXPECT_EQ(SkillsOf(actor), (std::vector<int32_t>{1, 7, 42, 300}));
  actor.ForgetSkill(7);
  actor.ForgetSkill(99);
  EXPECT_EQ(SkillsOf(actor), (std::vector<int32_t>{1, 42, 300}));
  EXPECT_TRUE(actor.HasSkill(300));
  EXPECT_FALSE(actor.HasSkill(7));
  EXPECT_EQ(actor.SkillAt(-1), 0);
  EXPECT_EQ(actor.SkillAt(3), 0);
}

// ---------------------------------------------------------------------------- equipment

TEST_F(PlayerTest, EquippingTradesWithTheInventory) {
  Actor(1).Equipment = {Sword, 0, 0, 0, 0};
  party.AddItems(Axe, 1);
  TKesgPlayerItem actor(1);
  actor.Reset();
  EXPECT_EQ(actor.EquipmentAt(0), Sword) << "start equipment is not taken from the inventory";
  EXPECT_EQ(Inventory(), (Inv{{Axe, 1}}));

  // One Axe leaves the inventory and the Sword it replaces comes back, so the total number of
  // items stays the same.
  actor.Equip(0, Axe);
  EXPECT_EQ(actor.EquipmentAt(0), Axe);
  EXPECT_EQ(Inventory(), (Inv{{Sword, 1}}));
  actor.Equip(0, Shield);
  EXPECT_EQ(actor.EquipmentAt(0), Axe) << "a shield is no weapon";
  actor.Unequip(0);
  EXPECT_EQ(Inventory(), (Inv{{Sword, 1}, {Axe, 1}}));
  EXPECT_FALSE(actor.IsEquipped(Axe));

  actor.Equip(5, Sword);
  actor.Equip(-1, Sword);
  EXPECT_EQ(Inventory(), (Inv{{Sword, 1}, {Axe, 1}})) << "slots outside 0-4 are ignored";
  EXPECT_EQ(actor.EquipmentAt(5), 0);
  // Equip and EquipmentAt tolerate a bad slot, but CanEquip and SetEquipmentRaw assert, so their
  // callers must pass 0 to 4.
  EXPECT_THROW(actor.CanEquip(5, Sword), EAssertionFailed);
  EXPECT_THROW(actor.SetEquipmentRaw(-1, Sword), EAssertionFailed);
}

struct PermissionCase {
  const char* name;
  bool classBased;
  int32_t itemId;
  int slot;
  bool allowed;
};

class PlayerPermissionTest : public PlayerTest, public ::testing::WithParamInterface<PermissionCase> {};

// The system flag decides which of the two sets is asked; the other is ignored. The slot has to
// match in either case.
TEST_P(PlayerPermissionTest, ItemsAllowTheActorOrItsClassAndMatchTheSlot) {
  const PermissionCase& c = GetParam();
  Actor(1);
  db.Classes.GetOrCreate(1);
  db.System.ClassBasedUsability = c.classBased;
  // The axe is closed to actor 1; the dagger to "no class" and class 1 (class byte 0 is no class).
  TKesItemItem& axe = *db.Items.Find(Axe);
  // Byte 0 belongs to actor 1 here, while byte 0 of a class set belongs to no class, so the two
  // sets are indexed differently.
  axe.ActorSet = {0, 1};
  TKesItemItem& dagger = *db.Items.Find(Dagger);
  dagger.ClassSet = {0, 0, 1};
  TKesgPlayerItem actor(1);
  actor.Reset();
  // Reset leaves the class id at -1. This call makes it 0, the no-class entry that the dagger is
  // closed to.
  actor.ChangeClass(0, 0, false, 0, 0);
  EXPECT_EQ(actor.CanEquip(c.slot, c.itemId), c.allowed);
}

// Item 0 means taking the slot's item off and is allowed. Ids with no record, 400 and -3, are
// refused without an error.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerPermissionTest,
                         ::testing::Values(PermissionCase{"Nothing", false, 0, 3, true},
                                           PermissionCase{"Weapon", false, Sword, 0, true},
                                           PermissionCase{"WeaponInShieldHand", false, Sword, 1, false},
                                           PermissionCase{"ShieldHand", false, Shield, 1, true},
                                           PermissionCase{"ArmorSlot", false, Mail, 2, true},
                                           PermissionCase{"HelmetInArmorSlot", false, Cap, 2, false},
                                           PermissionCase{"Accessory", false, Ring, 4, true},
                                           PermissionCase{"ClosedToActor", false, Axe, 0, false},
                                           PermissionCase{"ActorSetIgnoredByClass", true, Axe, 0, true},
                                           PermissionCase{"ClosedToNoClass", true, Dagger, 0, false},
                                           PermissionCase{"ClassSetIgnoredByActor", false, Dagger, 0, true},
                                           PermissionCase{"PastTheCatalog", false, 400, 0, false},
                                           PermissionCase{"Negative", false, -3, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, ATwoHandedWeaponEmptiesTheOtherHand) {
  Actor(1).Equipment = {Sword, Shield, 0, 0, 0};
  party.AddItems(GreatSword, 1);
  TKesgPlayerItem actor(1);
  actor.Reset();
  actor.Equip(0, GreatSword);
  EXPECT_EQ(EquipmentOf(actor), (std::vector<int32_t>{GreatSword, 0, 0, 0, 0}));
  EXPECT_EQ(Inventory(), (Inv{{Sword, 1}, {Shield, 1}}));
  // The rule works in both directions: a shield taken up pushes the two-handed weapon back to the
  // inventory.
  actor.Equip(1, Shield);
  EXPECT_EQ(EquipmentOf(actor), (std::vector<int32_t>{0, Shield, 0, 0, 0}));
  EXPECT_EQ(Inventory(), (Inv{{Sword, 1}, {GreatSword, 1}}));

  // The preview moves nothing in or out of the inventory.
  actor.SetEquipmentRaw(0, GreatSword);
  EXPECT_EQ(EquipmentOf(actor), (std::vector<int32_t>{GreatSword, 0, 0, 0, 0}));
  EXPECT_EQ(Inventory(), (Inv{{Sword, 1}, {GreatSword, 1}}));
}

TEST_F(PlayerTest, AStartingTwoHandedWeaponDropsTheStartingShieldInTheDatabaseToo) {
  TKesPlayerItem& record = Actor(1);
  // Ring sits in the helmet slot and Cap in the accessory slot, so both go. Reset also clears the
  // shield in the record itself, so a later Reset starts without it, and nothing dropped reaches
  // the party.
  record.Equipment = {GreatSword, Shield, Mail, Ring, Cap};
  TKesgPlayerItem actor(1);
  actor.Reset();
  EXPECT_EQ(EquipmentOf(actor), (std::vector<int32_t>{GreatSword, 0, Mail, 0, 0})) << "misplaced items are dropped";
  EXPECT_EQ(record.Equipment[1], 0);
  EXPECT_TRUE(party.Inventory().empty());
}

TEST_F(PlayerTest, TwoWeaponsTakeAWeaponInTheSecondHand) {
  TKesPlayerItem& record = Actor(1);
  record.TwoWeapons = true;
  party.AddItems(Dagger, 1);
  party.AddItems(Shield, 1);
  party.AddItems(GreatSword, 1);
  party.AddItems(Sword, 2);
  TKesgPlayerItem actor(1);
  actor.Reset();
  EXPECT_TRUE(actor.TwoWeapons);
  EXPECT_FALSE(actor.CanEquip(1, Shield));
  // The two swords share one row. Rows follow the item ids, and the row after the last item is the
  // empty choice, read as 0.
  EXPECT_EQ(actor.EquippableCount(1), 4) << "nothing, sword, great sword, dagger";
  EXPECT_EQ(actor.EquippableAt(1, 0), Sword);
  EXPECT_EQ(actor.EquippableAt(1, 2), Dagger);
  EXPECT_EQ(actor.EquippableAt(1, 3), 0);
  EXPECT_EQ(actor.EquippableCount(2), 1);

  actor.Equip(0, Sword);
  actor.Equip(1, Dagger);
  EXPECT_EQ(EquipmentOf(actor), (std::vector<int32_t>{Sword, Dagger, 0, 0, 0}));
  EXPECT_EQ(actor.Agility(), kCurveBase[5] + kCurveStep[5] + 2);
  // The two-handed rule applies to the second hand too: the first hand's Sword returns, giving 2
  // again, and the Dagger makes room for the new weapon.
  actor.Equip(1, GreatSword);
  EXPECT_EQ(EquipmentOf(actor), (std::vector<int32_t>{0, GreatSword, 0, 0, 0}));
  EXPECT_EQ(Inventory(), (Inv{{Sword, 2}, {Shield, 1}, {Dagger, 1}}));
}

TEST_F(PlayerTest, ACursedTwoHandedWeaponHoldsBothHands) {
  TKesPlayerItem& record = Actor(1);
  record.Equipment = {CursedBlade, 0, 0, 0, 0};
  record.LockEquipment = true;
  party.AddItems(Shield, 1);
  party.AddItems(Sword, 1);
  TKesgPlayerItem actor(1);
  actor.Reset();
  EXPECT_TRUE(actor.LockEquipment);
  // Taking the shield would push the cursed blade out of the other hand, so the call is refused
  // and the inventory keeps both items. LockEquipment itself does not stop Equip, as the sword
  // below shows.
  actor.Equip(1, Shield);
  EXPECT_EQ(EquipmentOf(actor), (std::vector<int32_t>{CursedBlade, 0, 0, 0, 0}));
  EXPECT_EQ(Inventory(), (Inv{{Sword, 1}, {Shield, 1}}));
  actor.Equip(0, Sword);
  EXPECT_EQ(actor.EquipmentAt(0), Sword) << "the hand that holds it may still change";
}

TEST_F(PlayerTest, ArmorThatCarriesConditionsPutsThemOnAndTakesThemOff) {
  Actor(1);
  party.AddItems(Amulet, 1);
  party.AddItems(Charm, 1);
  TKesgPlayerItem actor(1);
  actor.Reset();
  actor.Equip(4, Amulet);
  EXPECT_TRUE(actor.HoldsCondition(2));
  EXPECT_FALSE(actor.HoldsCondition(3)) << "a battle condition waits for a battle";
  actor.RemoveCondition(2);
  EXPECT_TRUE(actor.HoldsCondition(2)) << "the amulet keeps it on";
  actor.FullRecovery();
  EXPECT_TRUE(actor.HoldsCondition(2));
  // The charm marks condition 2 as well but has no ConditionMode, so removing the amulet ends the
  // condition and the charm does not bring it back.
  actor.Equip(4, Charm);
  EXPECT_FALSE(actor.HoldsCondition(2)) << "a resisting item carries nothing";

  scene = sceneBattle;
  actor.Equip(4, Amulet);
  EXPECT_TRUE(actor.HoldsCondition(3));
}

TEST_F(PlayerTest, RanksAndHitsComeFromTheClassAndTheAttackingHand) {
  TKesPlayerItem& record = Actor(1);
  record.ResizeAttributeRanks(2);
  // Entry i is the rank for attribute i + 1. Attribute 1 is already at 4 and cannot rise;
  // attribute 2 goes from 1 to 2, though both Mail and Cap carry it.
  record.AttributeRanks = {4, 1};
  record.ResizeConditionRanks(1);
  record.ConditionRanks = {0};
  record.CriticalChance = 20;
  TKesItemItem& sword = *db.Items.Find(Sword);
  sword.CriticalBonus = 5;
  sword.HitRate = 75;
  sword.ResizeAttributeSet(2);
  sword.Attributes = {1, 1};
  TKesItemItem& mail = *db.Items.Find(Mail);
  mail.ResizeAttributeSet(2);
  mail.Attributes = {1, 1};
  db.Items.Find(Cap)->Attributes = {0, 1};
  record.Equipment = {Sword, 0, Mail, Cap, 0};
  TKesgPlayerItem actor(1);
  actor.Reset();

  EXPECT_EQ(actor.AttributeRank(1), 4) << "armor raises the rank, at most to 4; the weapon does not count";
  EXPECT_EQ(actor.AttributeRank(2), 2) << "two pieces raise it once";
  EXPECT_EQ(actor.AttributeRank(3), 2) << "past the stored ranks";
  EXPECT_EQ(actor.ConditionRank(1), 0);
  EXPECT_EQ(actor.ConditionRank(2), 2);
  EXPECT_DOUBLE_EQ(actor.CriticalChance(), 100.0 / 20 + 5);
  EXPECT_EQ(actor.HitRate(), 75);
  // Critical chance and hit rate follow the hand that attacks. The sword's 5 and 75 drop out,
  // leaving 100 / 20 = 5 and the bare-hand rate of 90.
  actor.AttackingHand = TKesgPlayerItem::SlotShield;
  EXPECT_EQ(actor.HitRate(), 90) << "an empty hand";
  EXPECT_DOUBLE_EQ(actor.CriticalChance(), 5);
  record.CanCritical = false;
  EXPECT_DOUBLE_EQ(actor.CriticalChance(), 0);
}

// ---------------------------------------------------------------------------- class change

class PlayerClassTest : public PlayerTest {
 protected:
  // The actor member is constructed before this body creates its record, so Reset must come after
  // the record is complete. The silent raise to level 10 then teaches skills 1 and 2.
  PlayerClassTest() {
    TKesPlayerItem& record = Actor(1);
    Learn(record.Learning, 1, 1);
    Learn(record.Learning, 2, 2);
    TKesJobItem& job = db.Classes.GetOrCreate(1);
    FillCurves(job, 100);
    job.TwoWeapons = true;
    job.BattleCommands = {5, 6, 0, -1, -1, -1, -1};
    Learn(job.Learning, 1, 3);
    Learn(job.Learning, 5, 4);
    Learn(job.Learning, 20, 2);
    record.Equipment = {Sword, 0, Mail, 0, 0};
    actor.Reset();
    actor.RaiseLevels(9, false);
  }
  TKesgPlayerItem actor{1};
};

TEST_F(PlayerClassTest, KeepingTheLevelLearnsOnlyTheNewClassSkillsUpToIt) {
  // The arguments are class id, level (0 keeps it, 1 goes to level 1), messages, stat mode and
  // skill mode. Skill 2 needs level 20 in this class, so replacing the old skills loses it. Worn
  // items go back to the inventory.
  actor.ChangeClass(1, 0, true, 3, 1);
  EXPECT_EQ(actor.ClassId, 1);
  EXPECT_EQ(actor.Level, 10);
  EXPECT_EQ(SkillsOf(actor), (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(messages, (std::vector<std::string>{"Alex  Lv\00110\001up!", "Skill3 learned", "Skill4 learned", ""}));
  EXPECT_EQ(EquipmentOf(actor), (std::vector<int32_t>{0, 0, 0, 0, 0}));
  EXPECT_EQ(Inventory(), (Inv{{Sword, 1}, {Mail, 1}}));
  EXPECT_TRUE(actor.TwoWeapons && actor.BattleCommandsSet);
  EXPECT_EQ(actor.BattleCommands[1], 6);
  EXPECT_EQ(actor.MaxHp(), 110 + 500) << "the class curve at level 10";
  EXPECT_FALSE(actor.ClassJustChanged);
}

TEST_F(PlayerClassTest, TheSkillModeKeepsReplacesOrMergesTheOldSkills) {
  const std::vector<int32_t> old = SkillsOf(actor);
  ASSERT_EQ(old, (std::vector<int32_t>{1, 2}));
  TKesgPlayerItem keep(1), merge(1), levelOne(1);
  for (TKesgPlayerItem* a : {&keep, &merge, &levelOne}) {
    a->Reset();
    a->RaiseLevels(9, false);
  }
  // Only the last of the three changes asks for messages, so the list at the end holds that
  // actor's lines alone. Going to level 1 brings no level line.
  keep.ChangeClass(1, 0, false, 0, 0);
  EXPECT_EQ(SkillsOf(keep), old);
  merge.ChangeClass(1, 0, false, 0, 2);
  EXPECT_EQ(SkillsOf(merge), (std::vector<int32_t>{1, 2, 3, 4}));
  levelOne.ChangeClass(1, 1, true, 0, 1);
  EXPECT_EQ(levelOne.Level, 1);
  EXPECT_EQ(SkillsOf(levelOne), (std::vector<int32_t>{3}));
  EXPECT_EQ(messages, (std::vector<std::string>{"Skill3 learned", ""}));
}

TEST_F(PlayerClassTest, TheStatModeKeepsHalvesOrResetsTheStats) {
  // Level 10 without equipment: max HP 510 from the actor's own curve, 301 with the bonus below.
  actor.Unequip(0);
  // A class change takes equipment off. Without removing it first, the attack noted below would
  // include the Sword and half of it would not match.
  actor.Unequip(2);
  // 510 - 209 = 301, an odd value, so halving shows that it rounds down to 150.
  actor.ChangeStatBonus(TKesgPlayerItem::StatMaxHp, -209);
  actor.Hp = actor.MaxHp();
  ASSERT_EQ(actor.MaxHp(), 301);
  const int32_t attack = actor.BattleAttack();

  actor.ChangeClass(1, 0, false, 1, 1);
  EXPECT_EQ(actor.MaxHp(), 150);
  EXPECT_EQ(actor.BattleAttack(), attack / 2);
  EXPECT_EQ(actor.Hp, 150);

  actor.ChangeClass(0, 0, false, 0, 1);
  EXPECT_EQ(actor.MaxHp(), 150) << "mode 0 keeps the values";
  EXPECT_EQ(actor.ClassId, 0);
  EXPECT_FALSE(actor.TwoWeapons) << "class 0 takes the actor's flags";

  actor.ChangeClass(1, 0, false, 2, 1);
  // On the class curve, level 1 gives 160 and level 10 gives 610, so the bonus is 160 - 610 =
  // -450.
  EXPECT_EQ(actor.MaxHpBonus, -450) << "the level-1 value less the level-10 value";
  EXPECT_EQ(actor.MaxHp(), 160);
  actor.ChangeClass(1, 0, false, 3, 1);
  EXPECT_EQ(actor.MaxHpBonus, 0);
  EXPECT_EQ(actor.AgilityBonus, 0);
}

// A stat that the old class's curve and a large negative bonus hold low: on a class whose curve
// is lower still, the stat without the bonus would stop at its floor, and the kept value must
// come out all the same.
TEST_F(PlayerClassTest, TheStatModeKeepsAValueTheNewCurveWouldPushBelowTheFloor) {
  actor.Unequip(0);
  actor.Unequip(2);
  actor.ChangeClass(1, 0, false, 3, 1);  // class 1's curves, no bonuses
  const int32_t curveHp = actor.MaxHp(), curveAttack = actor.BattleAttack();
  struct Case {
    int statMode;
    int32_t hp, attack;
  };
  for (const Case c : {Case{0, 10, 8}, Case{1, 5, 4}}) {
    SCOPED_TRACE(c.statMode);
    // Mode 3 clears the bonuses left by the previous round, so both cases start from the plain
    // class curve.
    actor.ChangeClass(1, 0, false, 3, 1);
    // The bonus is 10 - 610 = -600. Back on the actor's curve of 510 that would mean -90, so
    // keeping 10 HP takes a new bonus of 10 - 510 = -500, reckoned from the curve and not from the
    // floor.
    actor.ChangeStatBonus(TKesgPlayerItem::StatMaxHp, 10 - curveHp);
    actor.ChangeStatBonus(TKesgPlayerItem::StatAttack, 8 - curveAttack);
    ASSERT_EQ(actor.MaxHp(), 10);
    ASSERT_EQ(actor.BattleAttack(), 8);
    // The actor's own curves lie 100 lower: without the bonuses the stats would be far below 1.
    actor.ChangeClass(0, 0, false, c.statMode, 1);
    EXPECT_EQ(actor.MaxHp(), c.hp);
    EXPECT_EQ(actor.BattleAttack(), c.attack);
    EXPECT_EQ(actor.Hp, c.hp);
  }
}

// ---------------------------------------------------------------------------- missing records

TEST_F(PlayerTest, MissingHeroesClassesAndItemsReadAsNothing) {
  Actor(1);
  Actor(2);
  Actor(3);
  TKesgPlayer actors;
  actors.Reset();
  EXPECT_EQ(actors.Count(), 3u);
  // ActorById counts from 1 and ActorAt from 0.
  EXPECT_EQ(actors.ActorById(3).Id, 3);
  EXPECT_EQ(actors.ActorAt(0).Id, 1);
  for (int32_t id : {0, -1, 4}) {
    // The exception's text is checked as well as its type, which is why this is a try block.
    try {
      actors.ActorById(id);
      ADD_FAILURE() << "hero " << id << " was found";
    } catch (const EKesMissingData& e) {
      EXPECT_STREQ(e.what(), "Event script referenced a hero that does not exist.");
    }
  }
  EXPECT_THROW(actors.ActorAt(-1), EKesMissingData);
  EXPECT_THROW(actors.ActorAt(3), EKesMissingData);

  // The record is added after the list was reset; AddMissingActors appends an actor for it.
  Actor(4);
  actors.AddMissingActors();
  EXPECT_EQ(actors.ActorAt(3).Id, 4);

  // A hero of a save whose database lost it, a class id and items past the catalogs.
  TKesgPlayerItem stray(9);
  stray.Reset();
  EXPECT_EQ(stray.GetName(), "");
  EXPECT_EQ(stray.MaxHp(), 1);
  EXPECT_EQ(stray.MaxReachableLevel(), 1);
  TKesgPlayerItem& hero = actors.ActorById(1);
  // A bad class id or item id already in the fields is read as if it were absent, but changing to
  // an unknown class throws.
  hero.ClassId = 77;
  hero.SetEquipmentRaw(0, 900);
  hero.SetEquipmentRaw(4, 65535);
  EXPECT_EQ(hero.MaxHp(), 60) << "an unknown class reads the actor's curves";
  EXPECT_EQ(hero.Attack(), 15);
  EXPECT_EQ(hero.AttributeRank(1), 2);
  EXPECT_THROW(hero.ChangeClass(5, 0, false, 0, 0), EKesMissingData);
}

}  // namespace
