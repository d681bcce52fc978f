/*
 * Tests the party object: its member list, item inventory, gold, timers, counters and the byte
 * record that saves them. The first fixture gives the party a database with five actors and
 * publishes that database through the runtime, where code under test can look it up. The save
 * tests drive the party through its public calls, encode it with ToBytes and compare either the
 * raw bytes or what FromBytes restores from them. A second fixture builds on the first, adding
 * heroes with predictable stats and replaceable scene and teleport answers, for questions that
 * depend on the actors behind the member ids.
 */
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "data/DataError.h"
#include "data/LD_Database.h"
#include "data/LD_Item.h"
#include "data/LD_Skill.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace {

// The runtime scope is declared first, so it is constructed before the database and the party and
// destroyed after them. With five actors, ids 1 to 5 are valid in tests that do not enlarge the
// table.
struct PartyInfo : ::testing::Test {
  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesgPartyInfo party;
  void SetUp() override {
    db.Actors.SetCount(5);
    Kes().database = &db;
  }
  // Drops the spent uses and keeps id and count, in the order the party stores them, so
  // comparisons also check the sorting.
  std::vector<std::pair<int32_t, int32_t>> Inventory() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& e : party.Inventory()) out.emplace_back(e.id, e.count);
    return out;
  }
};

TEST_F(PartyInfo, ANewGameStartsWithTheDatabasePartyUpToFour) {
  // 9 lies beyond the five actors and 0 is no id; both are skipped without taking a place. That
  // leaves 2, 1, 3, 4, and 5 finds the party full.
  db.System.SetInitialParty({2, 9, 0, 1, 3, 4, 5});
  // Items, gold and a step are put in first, so the zeros expected below show that Reset clears
  // old state.
  party.AddItems(1, 3);
  party.GainGold(10);
  party.CountStep();
  party.Reset();
  EXPECT_EQ(party.Members(), (std::vector<int32_t>{2, 1, 3, 4})) << "9 and 0 are no actors; four at most";
  EXPECT_EQ(party.InventorySize(), 0);
  EXPECT_EQ(party.Gold(), 0);
  EXPECT_EQ(party.StepCount, 0);
}

TEST_F(PartyInfo, MembersJoinOnceUpToFourAndCloseUpWhenOneLeaves) {
  // The second 3 is ignored as a duplicate and 5 arrives when four members are already in, leaving
  // 3, 1, 2, 4 in joining order.
  for (int32_t id : {3, 1, 3, 2, 4, 5}) party.AddMember(id);
  EXPECT_EQ(party.Members(), (std::vector<int32_t>{3, 1, 2, 4}));
  EXPECT_TRUE(party.RemoveMember(3));
  EXPECT_FALSE(party.RemoveMember(3));
  EXPECT_EQ(party.MemberIdAt(0), 1) << "the second member leads";
  // Three members remain, at indexes 0 to 2. An index past the end or below zero gives 0, which is
  // no actor id.
  EXPECT_EQ(party.MemberIdAt(3), 0);
  EXPECT_EQ(party.MemberIdAt(-1), 0);
  EXPECT_TRUE(party.AddMember(5));
}

TEST_F(PartyInfo, TheInventoryKeepsIdOrderAndItsLimits) {
  // 60 + 50 would be 110 and is held at 99, as is a single addition of 1000. An id of 0, a count
  // of 0 and a negative count create no entry.
  party.AddItems(7, 60);
  party.AddItems(7, 50);
  party.AddItems(2, 1000);
  party.AddItems(5, 1);
  party.AddItems(0, 5);
  party.AddItems(9, 0);
  party.AddItems(9, -3);
  EXPECT_EQ(Inventory(), (std::vector<std::pair<int32_t, int32_t>>{{2, 99}, {5, 1}, {7, 99}}));
  // Taking 3 from a stack of 1 removes the entry instead of leaving a zero or negative count. Item
  // 7 goes from 99 to 90, an item not held is ignored, and a negative removal changes nothing.
  party.RemoveItems(5, 3);
  party.RemoveItems(7, 9);
  party.RemoveItems(8, 1);
  party.RemoveItems(2, -4);
  EXPECT_EQ(Inventory(), (std::vector<std::pair<int32_t, int32_t>>{{2, 99}, {7, 90}}));
  EXPECT_EQ(party.ItemCount(7), 90);
  EXPECT_EQ(party.ItemCount(5), 0);
  EXPECT_EQ(party.ItemIdAt(1), 7);
  EXPECT_EQ(party.ItemCountAt(2), 0);
}

TEST_F(PartyInfo, MultiUseItemsLoseACopyOnTheirLastUse) {
  db.Items.SetCount(3);
  db.Items.ById(1).Uses = 3;
  db.Items.ById(2).Uses = 0;
  db.Items.ById(3).Uses = 1;
  db.Items.ById(3).InvokesSkill = true;
  for (int32_t id : {1, 2, 3}) party.AddItems(id, 2);
  // With Uses = 3, two uses only raise the spent count to 2, and the stack stays at 2.
  party.UseItemOnce(1);
  party.UseItemOnce(1);
  EXPECT_EQ(party.ItemCount(1), 2);
  party.UseItemOnce(1);
  EXPECT_EQ(party.ItemCount(1), 1) << "the third use takes a copy";
  // One use is spent here before a copy is added. Had the addition kept it, the two uses that
  // follow would reach three and take a copy, giving 1 instead of 2.
  party.UseItemOnce(1);
  party.AddItems(1, 1);
  party.UseItemOnce(1);
  party.UseItemOnce(1);
  EXPECT_EQ(party.ItemCount(1), 2) << "adding a copy set the spent uses back to 0";
  // Two uses are spent at this point. Without a restart on removal, the very next use would be the
  // third and would take the last copy.
  party.RemoveItems(1, 1);
  party.UseItemOnce(1);
  party.UseItemOnce(1);
  EXPECT_EQ(party.ItemCount(1), 1) << "removing a copy set them back too";
  // Item 3 has Uses = 1, so it would lose a copy on the first pass if InvokesSkill did not exempt
  // it.
  for (int i = 0; i < 5; ++i) party.UseItemOnce(2), party.UseItemOnce(3);
  EXPECT_EQ(party.ItemCount(2), 2) << "no uses: never used up";
  EXPECT_EQ(party.ItemCount(3), 2) << "invokes a skill: never used up";
  // The id is neither held nor in the three-item table; the call just has to return without
  // failing.
  party.UseItemOnce(99);
}

TEST_F(PartyInfo, GoldStaysWithinItsLimits) {
  // 999990 + 20 is 1000010, held at 999999. A loss larger than the balance stops at 0, and the
  // largest 32-bit gain is held at the same cap.
  party.GainGold(999990);
  party.GainGold(20);
  EXPECT_EQ(party.Gold(), 999999);
  party.LoseGold(2000000);
  EXPECT_EQ(party.Gold(), 0);
  party.GainGold(2147483647);
  EXPECT_EQ(party.Gold(), 999999);
  // Gold already sits at the cap, so this checks that a negative loss cannot carry it beyond.
  party.LoseGold(-5);
  EXPECT_EQ(party.Gold(), 999999);
}

TEST_F(PartyInfo, TurnsMatchEveryNthTurnFromTheFirst) {
  struct Case {
    int32_t a, b;
    std::vector<int32_t> matching;
  };
  // The first number is the interval and the second the first matching turn: 3 and 1 give 1, 4, 7.
  // An interval of 0 matches a single turn, and 2 and 4 do not match turn 2, because matching
  // starts at 4.
  for (const Case& c : {Case{3, 1, {1, 4, 7}}, Case{0, 2, {2}}, Case{2, 4, {4, 6, 8}}}) {
    std::vector<int32_t> got;
    party.ResetTurns();
    // The loop variable and the party's turn count advance together, so the recorded number is the
    // turn the party was asked about. Turn 0 is asked before the first CountTurn.
    for (int turn = 0; turn <= 8; ++turn, party.CountTurn())
      if (party.TurnsMatch(c.a, c.b)) got.push_back(turn);
    EXPECT_EQ(got, c.matching) << c.a << ", " << c.b;
  }
}

// ---- The save record

struct Entry {
  // The defaulted comparison includes the spent uses, which the fixture's id and count pairs leave
  // out.
  int32_t id, count, uses;
  bool operator==(const Entry&) const = default;
};

std::vector<Entry> EntriesOf(const TKesgPartyInfo& p) {
  std::vector<Entry> out;
  for (const auto& e : p.Inventory()) out.push_back({e.id, e.count, e.uses});
  return out;
}

TEST_F(PartyInfo, EverySavedFieldSurvivesTheEncoding) {
  db.Items.SetCount(300);
  // Five uses per copy let two be spent below without reducing the stack of 99, so count and uses
  // are both distinctive after reading.
  db.Items.ById(300).Uses = 5;
  party.AddMember(4);
  party.AddMember(2);
  party.AddItems(300, 99);
  party.AddItems(7, 12);
  party.UseItemOnce(300);
  party.UseItemOnce(300);
  party.GainGold(123456);
  // Ten seconds become 10 * 60 + 59 = 659 frames; the extra 59 also appears in the second timer's
  // 99 * 3600 + 59.
  party.Timers.SetTimer(0, 10);
  party.Timers.StartTimer(0, true, true);
  party.Timers.SetTimer(1, 99 * 60);
  party.Timers.StartTimer(1, true, false);
  // Makes the second timer inactive but visible, so swapping those two flags in the record would
  // be noticed.
  party.Timers.timer2Active = false;
  party.BattleCount = 9, party.VictoryCount = 5, party.DefeatCount = 1, party.EscapeCount = 3;
  party.TurnCount = 17, party.StepCount = 40000;

  const std::vector<uint8_t> bytes = party.ToBytes();
  TKesgPartyInfo copy;
  copy.FromBytes(bytes);
  EXPECT_EQ(copy.Members(), (std::vector<int32_t>{4, 2}));
  EXPECT_EQ(EntriesOf(copy), (std::vector<Entry>{{7, 12, 0}, {300, 99, 2}}));
  EXPECT_EQ(copy.Gold(), 123456);
  EXPECT_EQ(copy.Timers.timer1Frames, 659);
  EXPECT_TRUE(copy.Timers.timer1Active && copy.Timers.timer1Visible && copy.Timers.timer1InBattle);
  EXPECT_EQ(copy.Timers.timer2Frames, 99 * 3600 + 59);
  EXPECT_FALSE(copy.Timers.timer2Active);
  EXPECT_TRUE(copy.Timers.timer2Visible);
  EXPECT_FALSE(copy.Timers.timer2InBattle);
  EXPECT_EQ(copy.BattleCount, 9);
  EXPECT_EQ(copy.VictoryCount, 5);
  EXPECT_EQ(copy.DefeatCount, 1);
  EXPECT_EQ(copy.EscapeCount, 3);
  EXPECT_EQ(copy.TurnCount, 17);
  EXPECT_EQ(copy.StepCount, 40000);
  // Encoding the restored copy again must reproduce the record byte for byte, which also covers
  // the order of chunks.
  EXPECT_EQ(copy.ToBytes(), bytes);

  // Reading starts from nothing, not from a new game's party: an empty record leaves no members.
  copy.FromBytes(std::vector<uint8_t>{0});
  // The copy still held the values read above, so these zeros show that fields absent from a
  // record are cleared, not kept.
  EXPECT_EQ(copy.MemberCount(), 0);
  EXPECT_EQ(copy.InventorySize(), 0);
  EXPECT_EQ(copy.Gold(), 0);
  EXPECT_EQ(copy.Timers.timer1Frames, 0);
}

TEST_F(PartyInfo, TheRecordCarriesItsCountsAlwaysAndEverythingElseOnlyWhenSet) {
  TKesgPartyInfo fresh;
  // A chunk is an id, a payload length and the payload, and a single 0 ends the record. The two
  // counts and the member and inventory arrays are written even when empty; gold, timers and
  // counters at zero are left out.
  EXPECT_EQ(fresh.ToBytes(), (std::vector<uint8_t>{0x01, 0x01, 0x00,  // no members
                                                   0x02, 0x00,        // members: empty
                                                   0x0B, 0x01, 0x00,  // no inventory entries
                                                   0x0C, 0x00, 0x0D, 0x00, 0x0E, 0x00, 0x00}));

  db.Items.SetCount(300);
  db.Items.ById(300).Uses = 3;
  party.AddMember(3);
  party.AddItems(300, 5);
  party.UseItemOnce(300);
  party.GainGold(1000);
  party.Timers.timer1Frames = 659;
  party.Timers.timer1Active = true;
  party.CountStep();
  // Array entries such as item 300 (0x012C) are fixed 16-bit values, low byte first: 2C 01. Single
  // numbers use seven bits per byte, high group first, with the top bit set while more follow:
  // 1000 = 7 * 128 + 104 gives 87 68, and 659 = 5 * 128 + 19 gives 85 13.
  EXPECT_EQ(party.ToBytes(), (std::vector<uint8_t>{0x01, 0x01, 0x01,              // one member
                                                   0x02, 0x02, 0x03, 0x00,        // actor 3, 16-bit
                                                   0x0B, 0x01, 0x01,              // one entry
                                                   0x0C, 0x02, 0x2C, 0x01,        // item 300, 16-bit
                                                   0x0D, 0x01, 0x05,              // five copies
                                                   0x0E, 0x01, 0x01,              // one use spent
                                                   0x15, 0x02, 0x87, 0x68,        // gold 1000
                                                   0x17, 0x02, 0x85, 0x13,        // 659 frames
                                                   0x18, 0x01, 0x01,              // timer 1 runs
                                                   0x2A, 0x01, 0x01, 0x00}));     // one step
}

// Each timer field and counter set alone shows up in exactly its own chunk.
TEST_F(PartyInfo, EachTimerFieldAndCounterLandsInItsOwnChunk) {
  // A plain function pointer is enough because the lambdas in the table capture nothing. Each
  // change leaves its field at 1 or true, so the payload is the single byte 01.
  struct Case {
    int id;
    void (*change)(TKesgPartyInfo&);
  };
  const Case cases[] = {
      {0x15, [](TKesgPartyInfo& p) { p.GainGold(1); }},
      {0x17, [](TKesgPartyInfo& p) { p.Timers.timer1Frames = 1; }},
      {0x18, [](TKesgPartyInfo& p) { p.Timers.timer1Active = true; }},
      {0x19, [](TKesgPartyInfo& p) { p.Timers.timer1Visible = true; }},
      {0x1A, [](TKesgPartyInfo& p) { p.Timers.timer1InBattle = true; }},
      {0x1B, [](TKesgPartyInfo& p) { p.Timers.timer2Frames = 1; }},
      {0x1C, [](TKesgPartyInfo& p) { p.Timers.timer2Active = true; }},
      {0x1D, [](TKesgPartyInfo& p) { p.Timers.timer2Visible = true; }},
      {0x1E, [](TKesgPartyInfo& p) { p.Timers.timer2InBattle = true; }},
      {0x20, [](TKesgPartyInfo& p) { p.CountBattle(); }},
      {0x21, [](TKesgPartyInfo& p) { p.CountDefeat(); }},
      {0x22, [](TKesgPartyInfo& p) { p.CountEscape(); }},
      {0x23, [](TKesgPartyInfo& p) { p.CountVictory(); }},
      {0x29, [](TKesgPartyInfo& p) { p.CountTurn(); }},
      {0x2A, [](TKesgPartyInfo& p) { p.CountStep(); }},
  };
  const std::vector<uint8_t> empty = TKesgPartyInfo().ToBytes();
  for (const Case& c : cases) {
    TKesgPartyInfo p;
    c.change(p);
    // Cuts the closing 0 off the empty record, appends the one expected chunk and closes it again.
    // Comparing the whole record also reveals a change that leaks into another chunk.
    std::vector<uint8_t> expected(empty.begin(), empty.end() - 1);
    expected.insert(expected.end(), {static_cast<uint8_t>(c.id), 0x01, 0x01, 0x00});
    // The id is an int, so a failure prints it in decimal: chunk 0x15 shows as 21.
    EXPECT_EQ(p.ToBytes(), expected) << "chunk " << c.id;
  }
}

TEST_F(PartyInfo, AShortInventoryArrayReadsZeroAndACutRecordRaises) {
  // Two item ids, but counts and uses for the first entry only.
  party.FromBytes(std::vector<uint8_t>{0x0B, 0x01, 0x02, 0x0C, 0x04, 0x05, 0x00, 0x09, 0x00, 0x0D, 0x01, 0x07,
                                       0x0E, 0x01, 0x01, 0x00});
  // Entry 9 stays in the list with a count of 0, although AddItems would not create such an entry.
  EXPECT_EQ(EntriesOf(party), (std::vector<Entry>{{5, 7, 1}, {9, 0, 0}}));

  party.AddMember(2);
  party.GainGold(50);
  const std::vector<uint8_t> bytes = party.ToBytes();
  // The first three cuts end right after a chunk id, before its length: 1 in the first chunk, 4 in
  // the second, and size - 3 in the gold chunk (15 01 32 00). The last cut removes just the
  // closing 0, so a record without its end mark raises as well.
  for (size_t cut : {size_t{1}, size_t{4}, bytes.size() - 3, bytes.size() - 1}) {
    TKesgPartyInfo copy;
    EXPECT_THROW(copy.FromBytes(std::span(bytes).first(cut)), EKesReadError) << "cut after " << cut << " bytes";
  }
}

// With heroes behind the members: stats 10 k + level for curve k, so every number reads back.
struct PartyWithHeroes : PartyInfo {
  TKesgPlayer heroes;
  // The runtime callbacks below read this field and the next one at call time, so a test can
  // switch scene or forbid teleporting midway.
  int scene = sceneMenu;
  bool teleportPossible = true;
  void SetUp() override {
    // The base step comes first because it sizes the actor table and publishes the database that
    // the rest fills.
    PartyInfo::SetUp();
    for (int32_t id = 1; id <= 3; ++id) {
      TKesPlayerItem& actor = db.Actors.GetOrCreate(id);
      for (int k = 0; k < 6; ++k)
        for (int level = 1; level <= 99; ++level) actor.SetStat(k, level, 10 * (k + 1) + level);
    }
    // Condition 1 is the one a test gives a hero to stop him from acting.
    db.Conditions.GetOrCreate(1).Restriction = 1;
    Kes().player = &heroes;
    Kes().partyInfo = &party;
    Kes().sceneId = [this] { return scene; };
    Kes().teleportSkillPossible = [this] { return teleportPossible; };
    heroes.Reset();
  }
  // Returns a reference so that a test can set further fields in the same statement.
  TKesItemItem& Item(int32_t id, uint8_t type, int32_t skillId = 1) {
    TKesItemItem& item = db.Items.GetOrCreate(id);
    item.Type = type;
    item.SkillId = skillId;
    return item;
  }
  TKesSkillItem& Skill(int32_t id, uint8_t type, uint8_t scope, bool affectsHp = false) {
    TKesSkillItem& skill = db.Skills.GetOrCreate(id);
    skill.Type = type;
    skill.Scope = scope;
    skill.AffectsHp = affectsHp;
    return skill;
  }
};

TEST_F(PartyWithHeroes, ItemsAreUsableByKindInTheMenuAndInBattleOnly) {
  // The names double as database ids, and their ascending order is the order in which the usable
  // ids are expected.
  enum : int32_t { Medicine = 1, Book, Seed, MapSwitch, BattleSwitch, Teleport, MapSkillSwitch, Cure, Fireball,
                   Sword, Salve, FireSword, Dud, Forbidden, FirePotion, Unknown = 99 };
  Skill(1, TKesSkillItem::Teleport, 2);
  Skill(2, TKesSkillItem::Switch, 2).UsableInBattle = false;
  Skill(3, TKesSkillItem::Normal, 3, true);
  Skill(4, TKesSkillItem::Normal, 0, true);
  Skill(5, TKesSkillItem::Normal, 4);
  Item(Medicine, TKesItemItem::Medicine);
  Item(Book, TKesItemItem::Book);
  Item(Seed, TKesItemItem::Seed);
  Item(MapSwitch, TKesItemItem::Switch);
  TKesItemItem& battleSwitch = Item(BattleSwitch, TKesItemItem::Switch);
  battleSwitch.SwitchOnMap = false;
  battleSwitch.SwitchInBattle = true;
  Item(Teleport, TKesItemItem::Special, 1);
  Item(MapSkillSwitch, TKesItemItem::Special, 2);
  Item(Cure, TKesItemItem::Special, 3);
  Item(Fireball, TKesItemItem::Special, 4);
  Item(Sword, TKesItemItem::Weapon);
  Item(Salve, TKesItemItem::Medicine).MapOnly = true;
  Item(FireSword, TKesItemItem::Weapon, 4).InvokesSkill = true;
  Item(Dud, TKesItemItem::Special, 5);
  // A skill aimed at enemies does not make an item useless in the menu: its kind still decides.
  Item(FirePotion, TKesItemItem::Medicine, 4).InvokesSkill = true;
  TKesItemItem& forbidden = Item(Forbidden, TKesItemItem::Special, 3);
  // The flags follow actor ids from 1, so {1, 0, 1} shuts out actor 2, the sole member. That keeps
  // the item out of the menu list, yet it still appears in the battle list.
  forbidden.ActorSetCount = 3;
  forbidden.ActorSet = {1, 0, 1};
  party.AddMember(2);

  // Tries ids 0 to 99, so id 0 and ids without a database item are asked about too and must not be
  // reported. Nothing is put in the inventory: the answer does not depend on owning the item.
  const auto usable = [&](int sceneId) {
    scene = sceneId;
    std::vector<int32_t> out;
    for (int32_t id = 0; id <= Unknown; ++id)
      if (party.ItemUsableNow(id)) out.push_back(id);
    return out;
  };
  EXPECT_EQ(usable(sceneMenu),
            (std::vector<int32_t>{Medicine, Book, Seed, MapSwitch, Teleport, MapSkillSwitch, Cure, Salve, FirePotion}));
  EXPECT_EQ(usable(sceneBattle),
            (std::vector<int32_t>{Medicine, BattleSwitch, Cure, Fireball, FireSword, Dud, Forbidden, FirePotion}));
  EXPECT_EQ(usable(sceneField), std::vector<int32_t>{});
  EXPECT_EQ(usable(sceneShop), std::vector<int32_t>{});

  // In the menu a skill item needs a member who may use it and can act, and a teleport a place.
  teleportPossible = false;
  // Cure and Teleport drop out once the sole member cannot act and no teleport is possible.
  // MapSkillSwitch is a skill item as well but stays, since its switch skill needs no acting
  // member.
  heroes.ActorById(2).AddCondition(1);
  EXPECT_EQ(usable(sceneMenu), (std::vector<int32_t>{Medicine, Book, Seed, MapSwitch, MapSkillSwitch, Salve, FirePotion}));
  // The actor's item check lets medicine through whatever the actor set says.
  Item(Medicine, TKesItemItem::Medicine).ActorSet = {0, 0, 0};
  EXPECT_TRUE(heroes.ActorById(2).UsableItem(Medicine));
  EXPECT_FALSE(heroes.ActorById(2).UsableItem(Forbidden));
}

TEST_F(PartyWithHeroes, WornItemsCountOverEveryMembersSlots) {
  Item(1, TKesItemItem::Weapon);
  Item(2, TKesItemItem::Armor);
  party.AddMember(1);
  party.AddMember(3);
  // Equipment is set directly and the inventory stays empty, so HasItem(1) can be true only
  // through what members wear. Item 2 is worn by hero 2, who has not joined, and counts only once
  // a copy is in the inventory.
  heroes.ActorById(1).SetEquipmentRaw(0, 1);
  heroes.ActorById(3).SetEquipmentRaw(0, 1);
  heroes.ActorById(2).SetEquipmentRaw(2, 2);
  EXPECT_EQ(party.EquippedCount(1), 2);
  EXPECT_EQ(party.EquippedCount(2), 0) << "hero 2 is not in the party";
  EXPECT_EQ(party.EquippedCount(0), 0) << "an empty slot is no item";
  EXPECT_TRUE(party.HasItem(1));
  EXPECT_FALSE(party.HasItem(2));
  party.AddItems(2, 1);
  EXPECT_TRUE(party.HasItem(2));
  // The index is a place in the party, not an actor id: place 1 holds hero 3. Comparing addresses
  // shows that the hero object itself is returned, not a copy.
  EXPECT_EQ(party.MemberAt(1), &heroes.ActorById(3));
  EXPECT_EQ(party.MemberAt(2), nullptr);
}

TEST_F(PartyWithHeroes, AveragesAndExhaustionOverTheMembers) {
  EXPECT_EQ(party.AverageLevel(), 1) << "no members: 1, not 0";
  EXPECT_EQ(party.AverageAgility(), 1);
  party.AddMember(1);
  party.AddMember(2);
  // Raises hero 1 from level 1 to 5. Agility is the sixth curve, so it reads 60 + 5 = 65 against
  // 61 for hero 2.
  heroes.ActorById(1).RaiseLevels(4, false);
  EXPECT_EQ(party.AverageLevel(), 3) << "(5 + 1) / 2";
  EXPECT_EQ(party.AverageAgility(), (65 + 61) / 2);
  TKesgPlayerItem& tired = heroes.ActorById(1);
  tired.FullRecovery();
  EXPECT_EQ(party.ExhaustionPercent(), 0);
  // Hero 1: HP 15 of 15 down to 5, SP 25 of 25 down to 0; hero 2: full (11 and 21).
  tired.Hp = 5;
  // HP and SP are each pooled over the party before dividing, and HP weighs twice as much as SP.
  // Averaging hero by hero would give 39 instead of 44.
  tired.Sp = 0;
  // 100 - trunc((16/26 * 2 + 21/46) * 100 / 3) = 100 - trunc(56.24) = 44
  EXPECT_EQ(party.ExhaustionPercent(), 44);
  // With both pools empty the remaining share is 0, which gives the upper end of the scale, 100.
  tired.Hp = heroes.ActorById(2).Hp = 0;
  tired.Sp = heroes.ActorById(2).Sp = 0;
  EXPECT_EQ(party.ExhaustionPercent(), 100);
}

}  // namespace
