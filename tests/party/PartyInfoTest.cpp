#include <gtest/gtest.h>

#include <vector>

#include "data/LD_Database.h"
#include "data/LD_Item.h"
#include "game/KesRuntime.h"
#include "party/LGD_PartyInfo.h"

namespace {

struct PartyInfo : ::testing::Test {
  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesgPartyInfo party;
  void SetUp() override {
    db.Actors.SetCount(5);
    Kes().database = &db;
  }
  std::vector<std::pair<int32_t, int32_t>> Inventory() const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& e : party.Inventory()) out.emplace_back(e.id, e.count);
    return out;
  }
};

TEST_F(PartyInfo, ANewGameStartsWithTheDatabasePartyUpToFour) {
  db.System.SetInitialParty({2, 9, 0, 1, 3, 4, 5});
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
  for (int32_t id : {3, 1, 3, 2, 4, 5}) party.AddMember(id);
  EXPECT_EQ(party.Members(), (std::vector<int32_t>{3, 1, 2, 4}));
  EXPECT_TRUE(party.RemoveMember(3));
  EXPECT_FALSE(party.RemoveMember(3));
  EXPECT_EQ(party.MemberIdAt(0), 1) << "the second member leads";
  EXPECT_EQ(party.MemberIdAt(3), 0);
  EXPECT_EQ(party.MemberIdAt(-1), 0);
  EXPECT_TRUE(party.AddMember(5));
}

TEST_F(PartyInfo, TheInventoryKeepsIdOrderAndItsLimits) {
  party.AddItems(7, 60);
  party.AddItems(7, 50);
  party.AddItems(2, 1000);
  party.AddItems(5, 1);
  party.AddItems(0, 5);
  party.AddItems(9, 0);
  party.AddItems(9, -3);
  EXPECT_EQ(Inventory(), (std::vector<std::pair<int32_t, int32_t>>{{2, 99}, {5, 1}, {7, 99}}));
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
  party.UseItemOnce(1);
  party.UseItemOnce(1);
  EXPECT_EQ(party.ItemCount(1), 2);
  party.UseItemOnce(1);
  EXPECT_EQ(party.ItemCount(1), 1) << "the third use takes a copy";
  party.UseItemOnce(1);
  party.AddItems(1, 1);
  party.UseItemOnce(1);
  party.UseItemOnce(1);
  EXPECT_EQ(party.ItemCount(1), 2) << "adding a copy set the spent uses back to 0";
  party.RemoveItems(1, 1);
  party.UseItemOnce(1);
  party.UseItemOnce(1);
  EXPECT_EQ(party.ItemCount(1), 1) << "removing a copy set them back too";
  for (int i = 0; i < 5; ++i) party.UseItemOnce(2), party.UseItemOnce(3);
  EXPECT_EQ(party.ItemCount(2), 2) << "no uses: never used up";
  EXPECT_EQ(party.ItemCount(3), 2) << "invokes a skill: never used up";
  party.UseItemOnce(99);
}

TEST_F(PartyInfo, GoldStaysWithinItsLimits) {
  party.GainGold(999990);
  party.GainGold(20);
  EXPECT_EQ(party.Gold(), 999999);
  party.LoseGold(2000000);
  EXPECT_EQ(party.Gold(), 0);
  party.GainGold(2147483647);
  EXPECT_EQ(party.Gold(), 999999);
  party.LoseGold(-5);
  EXPECT_EQ(party.Gold(), 999999);
}

TEST_F(PartyInfo, TurnsMatchEveryNthTurnFromTheFirst) {
  struct Case {
    int32_t a, b;
    std::vector<int32_t> matching;
  };
  for (const Case& c : {Case{3, 1, {1, 4, 7}}, Case{0, 2, {2}}, Case{2, 4, {4, 6, 8}}}) {
    std::vector<int32_t> got;
    party.ResetTurns();
    for (int turn = 0; turn <= 8; ++turn, party.CountTurn())
      if (party.TurnsMatch(c.a, c.b)) got.push_back(turn);
    EXPECT_EQ(got, c.matching) << c.a << ", " << c.b;
  }
}

}  // namespace
