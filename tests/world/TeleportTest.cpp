/*
 * Checks the teleport destination list on its own and through the two skill checks that consult
 * it. Items are ordered by id, and id 0 is the escape destination, which has to be present after
 * construction, reset, reading and even its own removal. The last test attaches the list, the
 * system state and the party to Kes(), because TeleportSkillPossible and EscapeSkillPossible take
 * no arguments and depend on that shared state.
 */
#include "world/LGD_Teleport.h"

#include <gtest/gtest.h>

#include "base/Assertion.h"
#include "data/ChunkStream.h"
#include "data/Bytes.h"
#include "game/KesRuntime.h"
#include "world/LGD_Party.h"
#include "world/LGD_Ship.h"
#include "world/LGD_System.h"

namespace {

std::vector<int32_t> Ids(const TKesgTeleport& list) {
  std::vector<int32_t> ids;
  for (size_t i = 0; i < list.Count(); ++i) ids.push_back(list.ItemAt(i).Id);
  return ids;
}

TEST(Teleport, DestinationsStaySortedByMapAndAddingTheSameMapReplacesIt) {
  TKesgTeleport list;
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{0}));
  list.AddDestination(7, 3, 4, true, 12);
  list.AddDestination(2, 1, 1, false, 0);
  list.AddDestination(7, 5, 6, false, 9);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{0, 2, 7}));
  // The reads through this reference all come before the list changes again. They show the values
  // of the second call for map 7.
  const TKesgTeleportItem& seven = list.ItemFor(7);
  EXPECT_EQ(seven.MapId, 7);
  EXPECT_EQ(seven.X, 5);
  EXPECT_EQ(seven.Y, 6);
  EXPECT_FALSE(seven.SwitchOn);
  EXPECT_EQ(seven.SwitchId, 9);
  list.RemoveDestination(2);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{0, 7}));
  list.EscapeDestination().MapId = 4;
  list.Reset();
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{0}));
  EXPECT_EQ(list.EscapeDestination().MapId, 0);
}

TEST(Teleport, AskingForWhatIsNotThereFailsTheConsistencyCheck) {
  TKesgTeleport list;
  list.AddDestination(3, 0, 0, false, 0);
  // The unary plus turns each lambda into a plain function pointer, which gives the braced list
  // one element type. The list holds ids 0 and 3, so position 2 is the first past its end.
  for (auto ask : {+[](TKesgTeleport& l) { l.ItemFor(4); }, +[](TKesgTeleport& l) { l.ItemAt(2); },
                   +[](TKesgTeleport& l) { l.RemoveDestination(5); }}) {
    try {
      ask(list);
      FAIL();
    } catch (const EAssertionFailed& e) {
      EXPECT_STREQ(e.what(), "Assertion failure (LGD_Teleport)");
    }
  }
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{0, 3}));
}

TEST(Teleport, ReadingBackKeepsTheItemsAndPutsBackAMissingEscapeDestination) {
  TKesgTeleport list;
  list.AddDestination(5, 8, 9, true, 2);
  // A map id other than 0 tells the stored escape destination from a freshly made one.
  list.EscapeDestination().MapId = 6;
  Bytes bytes;
  TChunkWriter w(bytes);
  list.Write(w);
  TKesgTeleport back;
  TChunkReader r(bytes);
  back.Read(r);
  EXPECT_EQ(Ids(back), (std::vector<int32_t>{0, 5}));
  EXPECT_EQ(back.EscapeDestination().MapId, 6);
  EXPECT_TRUE(back.ItemFor(5).SwitchOn);
  EXPECT_EQ(back.ItemFor(5).Y, 9);

  // A list saved without the escape destination (one item, map 5, chunk 1 = 5) gets it back.
  const Bytes withoutEscape = {0x01, 0x05, 0x01, 0x01, 0x05, 0x00};
  TChunkReader r2(withoutEscape);
  // The target still holds the first list. Its escape map id going from 6 to 0 shows that Read
  // replaces old contents.
  back.Read(r2);
  EXPECT_EQ(Ids(back), (std::vector<int32_t>{0, 5}));
  EXPECT_EQ(back.EscapeDestination().MapId, 0);
  EXPECT_EQ(back.ItemFor(5).MapId, 5);

  back.EscapeDestination().MapId = 3;
  back.RemoveDestination(0);
  EXPECT_EQ(Ids(back), (std::vector<int32_t>{0, 5}));
  EXPECT_EQ(back.EscapeDestination().MapId, 0);
}

TEST(Teleport, TheSkillsNeedPermissionADestinationAndFirmGround) {
  // Declared first, the scope is destroyed after the objects whose addresses Kes() receives below.
  TKesRuntimeScope runtime;
  EXPECT_FALSE(TeleportSkillPossible());
  EXPECT_FALSE(EscapeSkillPossible());
  TKesgSystem system;
  TKesgTeleport list;
  TKesgParty hero;
  Kes().system = &system;
  Kes().teleport = &list;
  Kes().hero = &hero;
  // The escape destination alone is no teleport destination, and map 0 is no escape.
  EXPECT_FALSE(TeleportSkillPossible());
  EXPECT_FALSE(EscapeSkillPossible());
  list.AddDestination(3, 1, 1, false, 0);
  list.EscapeDestination().MapId = 2;
  EXPECT_TRUE(TeleportSkillPossible());
  EXPECT_TRUE(EscapeSkillPossible());

  hero.VehicleKind = TKesgShip::Airship;
  EXPECT_FALSE(TeleportSkillPossible());
  EXPECT_FALSE(EscapeSkillPossible());
  hero.VehicleKind = TKesgShip::Ship;
  EXPECT_TRUE(TeleportSkillPossible());

  // The hero is still on the ship, so only the permissions change the answers, each for its own
  // skill.
  system.TeleportAllowed = false;
  EXPECT_FALSE(TeleportSkillPossible());
  EXPECT_TRUE(EscapeSkillPossible());
  system.EscapeAllowed = false;
  EXPECT_FALSE(EscapeSkillPossible());
}

}  // namespace
