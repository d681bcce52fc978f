// The database catalogs: their reset values, array rules, lookups and the records' own overrides.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "data/Bytes.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace {

// Reset runs after construction so that the record holds its reset values, which can depend on the
// id: TKesStatusItem 1 and 2 differ. The default id 1 therefore picks one particular set of values
// there.
template <class T>
std::unique_ptr<T> Fresh(int32_t id = 1) {
  auto item = std::make_unique<T>(id);
  item->Reset();
  return item;
}

// What `to` holds afterwards comes from the byte form. Where defaults depend on the id, both
// records need the same one, because a field left out of the bytes comes back as the default of
// `to`.
template <class T>
void RoundTrip(T& from, T& to) {
  to.FromBytes(from.ToBytes());
}

using TRecords = std::vector<std::pair<const char*, std::unique_ptr<TCatalogBaseItem>>>;

// One instance of every record class; list items get `id`.
TRecords AllRecords(int32_t id) {
  // The list is kept by hand: a new record class must be added here, or the two tests that walk
  // all records do not check it.
  TRecords records;
  auto add = [&](const char* name, std::unique_ptr<TCatalogBaseItem> r) { records.emplace_back(name, std::move(r)); };
  add("music", std::make_unique<TKesMusic>());
  add("sound", std::make_unique<TKesSound>());
  add("system", std::make_unique<TKesSystem>());
  add("testPlayer", Fresh<TKesTestPlayerItem>(id));
  add("vocabulary", std::make_unique<TKesVocabulary>());
  add("switch", Fresh<TKesSwitchItem>(id));
  add("variable", Fresh<TKesVariableItem>(id));
  add("moveRoute", std::make_unique<TKesMoveRoute>());
  add("condition", std::make_unique<TKesEventCondition>());
  add("page", Fresh<TKesEventPageItem>(id));
  add("event", Fresh<TKesEventItem>(id));
  add("common", Fresh<TKesCommonEventItem>(id));
  add("actor", Fresh<TKesPlayerItem>(id));
  add("actorLearning", Fresh<TKesPlayerLearningItem>(id));
  add("class", Fresh<TKesJobItem>(id));
  add("classLearning", Fresh<TKesJobLearningItem>(id));
  add("skill", Fresh<TKesSkillItem>(id));
  add("item", Fresh<TKesItemItem>(id));
  add("cba", Fresh<TKesCBADataItem>(id));
  add("enemy", Fresh<TKesMonsterItem>(id));
  add("enemyAct", Fresh<TKesMonsterActItem>(id));
  add("troop", Fresh<TKesMonGroupItem>(id));
  add("member", Fresh<TKesMonGroupMonsterItem>(id));
  add("battlePage", Fresh<TKesBattleEventPageItem>(id));
  add("trigger", std::make_unique<TKesBattleEventTrigger>());
  add("terrain", Fresh<TKesGroundItem>(id));
  add("attribute", Fresh<TKesAttribItem>(id));
  add("state", Fresh<TKesStatusItem>(id));
  add("animation", Fresh<TKesAnimationItem>(id));
  add("frame", Fresh<TKesAnimationPatternItem>(id));
  add("cell", Fresh<TKesAnimationCellItem>(id));
  add("timing", Fresh<TKesAnimationTimingItem>(id));
  add("tileset", Fresh<TKesChipSetItem>(id));
  add("battle", std::make_unique<TKesBattle>());
  add("command", Fresh<TKesBattleCMDItem>(id));
  add("battlerSet", Fresh<TKesAnimation2Item>(id));
  add("pose", Fresh<TKesBattleMyCharacterItem>(id));
  add("weapon", Fresh<TKesCBAWeaponItem>(id));
  add("treeEntry", Fresh<TKesMapTreeItem>(id));
  add("encounter", Fresh<TKesEncountItem>(id));
  add("start", std::make_unique<TKesMapStartPosition>());
  add("map", std::make_unique<TKesMap>());
  return records;
}

// Every record class finds its chunk ids once; the cached list must equal a full scan, or a
// class that forgot to state its own would silently drop fields.
TEST(Catalogs, CachedChunkIdsEqualAFullScanForEveryRecord) {
  TRecords records = AllRecords(1);
  for (auto& [name, record] : records) {
    std::vector<uint16_t> scan;
    for (int id = 1; id <= 999; ++id) {
      // Each id gets a new description, so that an id the record does not answer is seen as None
      // and not as the kind found for the id before.
      TCatalogVarData d;
      record->Describe(id, d, true);
      if (d.kind != TVarKind::None) scan.push_back(uint16_t(id));
    }
    // Vectors compare in order, so the cached list must also be ascending and free of duplicates,
    // as the scan is.
    EXPECT_EQ(record->ChunkIds(), scan) << name;
    // Two empty lists would pass the comparison above, so a record that describes no field at all
    // is caught here.
    EXPECT_FALSE(scan.empty()) << name;
  }
}

// Reading and resetting go through a field table built once per class from one instance; every
// instance (ids 1 and 2 here, which some records give their own defaults) must describe itself
// exactly as the table says, or the table would read into the wrong place or reset to the wrong value.
TEST(Catalogs, FieldTablesAgreeWithEveryInstancesDescription) {
  for (int32_t itemId : {1, 2}) {
    for (auto& [name, record] : AllRecords(itemId)) {
      const TCatalogLayout* layout = record->Layout();
      // A record may answer without a table; the checks after the loops pin down examples of both
      // sorts, so that this skip cannot hide the loss of every table.
      if (!layout) continue;
      ASSERT_EQ(layout->fields.size(), record->ChunkIds().size()) << name;
      // Offsets are measured in bytes from the address of the TCatalogBaseItem pointer, hence the
      // char pointer taken from record.get().
      auto* base = reinterpret_cast<char*>(record.get());
      for (const TCatalogField& f : layout->fields) {
        TCatalogVarData d;
        record->Describe(f.id, d, true);
        // The checks below do not say which record they belong to; the trace adds that to each
        // failure in this round of the loop.
        SCOPED_TRACE(std::string(name) + " chunk " + std::to_string(f.id) + " item " + std::to_string(itemId));
        EXPECT_EQ(f.kind, d.kind);
        EXPECT_EQ(base + f.offset, d.storage);
        EXPECT_EQ(f.intDefault, d.intDefault);
        EXPECT_EQ(f.boolDefault, d.boolDefault);
        EXPECT_EQ(f.realDefault, d.realDefault);
        // This compares the characters and not the pointers; two nulls are equal, but null and an
        // empty string are not.
        EXPECT_STREQ(f.resetText, d.resetText);
        if (d.kind != TVarKind::ByteArray) {
          EXPECT_EQ(f.size, d.size);
        }
        // Find must return this very entry. If two entries shared an id, it could return only one
        // of them and the check would fail for the other.
        EXPECT_EQ(layout->Find(f.id), &f);
      }
    }
  }
  // The records that answer field by field still exist and are not given a table.
  EXPECT_EQ(TKesMap().Layout(), nullptr);
  // This record's defaults change with its id, while a table built once per class holds a single
  // default for each field.
  EXPECT_EQ(Fresh<TKesStatusItem>()->Layout(), nullptr);
  EXPECT_NE(Fresh<TKesItemItem>()->Layout(), nullptr);
}

TEST(Actors, StatCurvesRanksAndCommandsHaveTheirDefaults) {
  auto actor = Fresh<TKesPlayerItem>();
  // A chunk id of 0 ends an object, so this single byte is an object without any fields and
  // everything read from it is a default.
  actor->FromBytes(Bytes{0x00});
  for (int level : {1, 50, 99}) {
    EXPECT_EQ(actor->Stat(TKesPlayerItem::MaxHp, level), 1);
    EXPECT_EQ(actor->Stat(TKesPlayerItem::MaxSp, level), 0);
    EXPECT_EQ(actor->Stat(TKesPlayerItem::Agility, level), 1);
  }
  // A stat number or level out of range gives 0. Levels run from 1 to 99, so 0 and 100 are the
  // first ones outside on either side.
  EXPECT_EQ(actor->Stat(6, 1), 0);
  EXPECT_EQ(actor->Stat(0, 0), 0);
  EXPECT_EQ(actor->Stat(0, 100), 0);
  EXPECT_EQ(actor->ConditionRank(1), 2);
  EXPECT_EQ(actor->AttributeRank(40), 2);
  EXPECT_EQ(actor->BattleCommand(0), -1);
  EXPECT_EQ(actor->BattleCommand(6), -1);
  EXPECT_TRUE(actor->CanCritical);
  EXPECT_EQ(actor->BattleX, 220);

  // Trailing ranks equal to the default 2 are not written: four ranks shrink to the two bytes 02
  // 00 in chunk 72, with the count 2 in chunk 71. Nothing is lost, since a rank beyond the stored
  // list reads as 2.
  actor->ConditionRanks = {2, 0, 2, 2};
  actor->SetStat(TKesPlayerItem::Attack, 99, 999);
  // Equipment is addressed by slot from 0, so slot 2 holds the 3 and slot 5 lies past the five
  // entries and gives 0. Condition ranks go by id from 1: id 2 is the second entry.
  actor->Equipment = {1, 0, 3, 0, 0};
  Bytes bytes = actor->ToBytes();
  EXPECT_EQ(Hex(*FindChunk(bytes, 71)), "02");
  EXPECT_EQ(Hex(*FindChunk(bytes, 72)), "02 00");
  auto back = Fresh<TKesPlayerItem>();
  RoundTrip(*actor, *back);
  EXPECT_EQ(back->Stat(TKesPlayerItem::Attack, 99), 999);
  EXPECT_EQ(back->InitialEquipment(2), 3);
  EXPECT_EQ(back->InitialEquipment(5), 0);
  EXPECT_EQ(back->ConditionRank(2), 0);
  // Entries added by the resize get rank 2, the same answer AttributeRank gives for an id without
  // an entry, so growing the list does not change a rank.
  back->ResizeAttributeRanks(3);
  EXPECT_EQ(back->AttributeRanks, (std::vector<uint8_t>{2, 2, 2}));

  auto job = Fresh<TKesJobItem>();
  EXPECT_EQ(job->BattleCommand(5), -1);
  EXPECT_EQ(job->BattleCommands[6], 0);
  EXPECT_EQ(job->BattlerSet, 1);
}

TEST(Items, SetsAndTypeTests) {
  auto item = Fresh<TKesItemItem>();
  // Actor ids count from 1, so id 3 meets the last entry, 0, and is refused. Id 4 has no entry and
  // is allowed: a set only excludes what it lists as 0.
  item->ActorSet = {1, 1, 0};
  EXPECT_FALSE(item->ActorMayUse(3));
  EXPECT_TRUE(item->ActorMayUse(4));
  EXPECT_TRUE(item->ActorMayUse(1));
  // Unlike the actor set, this one is indexed by the class id itself, with id 0 as the first
  // entry. Ids past the end are again allowed.
  item->ClassSet = {0, 1};
  EXPECT_FALSE(item->ClassMayUse(0));
  EXPECT_TRUE(item->ClassMayUse(1));
  EXPECT_TRUE(item->ClassMayUse(7));
  EXPECT_FALSE(item->InflictsCondition(1));
  EXPECT_EQ(item->ActorAnimations.Count(), 1u);
  // Added entries take their pose from their id, so the third one starts with pose 3.
  item->SetActorAnimationCount(3);
  EXPECT_EQ(item->ActorAnimations.ById(3).Pose, 3);

  // Types 1 to 5 map to slots 0 to 4, and types on either side give -1. The two-handed flag counts
  // only for type 1: the type 2 case sets it and still expects false.
  struct Case { uint8_t type, twoHanded; int slot; bool weapon, armor, twoHands; } cases[] = {
      {0, 0, -1, false, false, false}, {1, 0, 0, true, false, false}, {1, 1, 0, true, false, true},
      {2, 1, 1, false, true, false}, {5, 0, 4, false, true, false}, {6, 0, -1, false, false, false},
  };
  for (const auto& c : cases) {
    item->Type = c.type, item->TwoHanded = c.twoHanded;
    EXPECT_EQ(item->EquipmentSlot(), c.slot) << int(c.type);
    EXPECT_EQ(item->IsWeapon(), c.weapon) << int(c.type);
    EXPECT_EQ(item->IsArmor(), c.armor) << int(c.type);
    EXPECT_EQ(item->IsTwoHanded(), c.twoHands) << int(c.type);
  }

  // The condition set loses its trailing zeros, since a missing entry means not inflicted. In the
  // actor set a missing entry means allowed, yet its trailing ones stay and the count is 3.
  item->Conditions = {0, 1, 0, 0};
  item->ActorSet = {1, 1, 1};
  Bytes bytes = item->ToBytes();
  EXPECT_EQ(Hex(*FindChunk(bytes, 64)), "00 01");
  EXPECT_EQ(Hex(*FindChunk(bytes, 61)), "03") << "actor sets are written as they stand";
}

TEST(Skills, NormalTypesAndSets) {
  auto skill = Fresh<TKesSkillItem>();
  for (uint8_t type : {0, 1, 2, 3, 4, 6}) {
    skill->Type = type;
    // Types 1 to 3 are the ones that are not normal; the skill types of battle command subsets
    // start at 4 and so count as normal.
    EXPECT_EQ(skill->IsNormal(), type == 0 || type > 3) << int(type);
  }
  EXPECT_EQ(skill->ActorAnimations.Count(), 1u);
  EXPECT_EQ(skill->Sound.Name, "(OFF)");
  // The set must be resized before it is indexed. Index 1 belongs to attribute id 2, because
  // HasAttribute counts from 1.
  skill->ResizeAttributeSet(2);
  skill->Attributes[1] = 1;
  auto back = Fresh<TKesSkillItem>();
  RoundTrip(*skill, *back);
  EXPECT_TRUE(back->HasAttribute(2));
  EXPECT_FALSE(back->HasAttribute(1));
  EXPECT_EQ(back->Unused49, -1);
}

TEST(Enemies, RanksDefaultToBAndC) {
  auto enemy = Fresh<TKesMonsterItem>();
  EXPECT_EQ(enemy->ConditionRank(1), 1);
  EXPECT_EQ(enemy->AttributeRank(1), 2);
  EXPECT_EQ(enemy->Actions.Count(), 1u);
  // The trailing entries dropped here are 1s, the condition default of enemies, where actors drop
  // 2s. The trimming has to follow each record's own default, or reading would fill in other
  // ranks.
  enemy->ConditionRanks = {1, 3, 1, 1};
  Bytes bytes = enemy->ToBytes();
  EXPECT_EQ(Hex(*FindChunk(bytes, 31)), "02");
  EXPECT_EQ(Hex(*FindChunk(bytes, 32)), "01 03");
  enemy->ResizeAttributeRanks(2);
  EXPECT_EQ(enemy->AttributeRanks, (std::vector<uint8_t>{2, 2}));
  EXPECT_EQ(enemy->AttributeRank(2), 2);
}

TEST(Troops, TerrainSetAndBattlePages) {
  auto troop = Fresh<TKesMonGroupItem>();
  // Chunk 4 has length 1 and holds the count 2, chunk 5 has length 2 and holds the flags 00 01,
  // and 0 ends the object. Terrain 1 is therefore refused, 2 allowed, and 5 allowed for want of an
  // entry.
  troop->FromBytes(Bytes{0x04, 0x01, 0x02, 0x05, 0x02, 0x00, 0x01, 0x00});
  EXPECT_FALSE(troop->MayAppearOn(1));
  EXPECT_TRUE(troop->MayAppearOn(2));
  EXPECT_TRUE(troop->MayAppearOn(5));
  // The bytes carried no pages, so this page and the one command in its script come from the
  // defaults.
  ASSERT_EQ(troop->Pages.Count(), 1u);
  EXPECT_EQ(troop->Pages[0].Trigger.Flags, 0);
  EXPECT_EQ(troop->Pages[0].Script.Count(), 1u);

  troop->Pages[0].Trigger.Flags = TKesBattleEventTrigger::ActorCommand | TKesBattleEventTrigger::SwitchA;
  troop->Pages[0].Script.Insert(0, {10110, 0, "Hi", {}});
  auto back = Fresh<TKesMonGroupItem>();
  RoundTrip(*troop, *back);
  EXPECT_EQ(back->Pages[0].Trigger.Flags, 0x201);
  EXPECT_EQ(back->Pages[0].Script.Line(0).Text, "Hi");
  // The trigger is an object nested in chunk 2 of the page, hence the double lookup. Its flags
  // 0x201 are stored low byte first, as 01 02.
  EXPECT_EQ(Hex(*FindChunk(*FindChunk(troop->Pages[0].ToBytes(), 2), 1)), "01 02");
}

TEST(Conditions, DeathHasItsOwnResetValues) {
  auto death = Fresh<TKesStatusItem>(1);
  auto other = Fresh<TKesStatusItem>(2);
  death->Messages = {"a", "b", "c", "d", "e"};
  // The target needs id 1 as well, since only that id has the values checked below as its
  // defaults.
  auto back = Fresh<TKesStatusItem>(1);
  RoundTrip(*death, *back);
  EXPECT_EQ(back->Type, 1);
  EXPECT_EQ(back->Color, 5);
  EXPECT_EQ(back->Priority, 100);
  EXPECT_EQ(back->Restriction, 1);
  EXPECT_EQ(back->Messages[1], "b");
  EXPECT_EQ(back->Messages[2], "") << "death's third and fourth texts are emptied on reading";
  EXPECT_EQ(back->Messages[3], "");
  EXPECT_EQ(back->Messages[4], "e");
  // An empty object read into id 2 shows the defaults of the other conditions, to set against
  // those of id 1 above.
  other->FromBytes(Bytes{0x00});
  EXPECT_EQ(other->Type, 0);
  EXPECT_EQ(other->Color, 6);
  EXPECT_EQ(other->Priority, 50);
  EXPECT_EQ(other->Restriction, 0);
  // The writer must compare with the default of this id, which is 5. If it left 6 out as the usual
  // default, the reader would put 5 in its place.
  death->Color = 6;
  RoundTrip(*death, *back);
  EXPECT_EQ(back->Color, 6) << "a value equal to the other conditions' default survives";
}

TEST(Attributes, RatesByRank) {
  auto attribute = Fresh<TKesAttribItem>();
  // The rates belong to ranks 0 to 4 in falling order. A rank outside them gives 0, the same as
  // rank 4, and is not moved to the nearest rank.
  int expected[] = {300, 200, 100, 50, 0};
  for (int rank = 0; rank < 5; ++rank) EXPECT_EQ(attribute->Rate(rank), expected[rank]);
  EXPECT_EQ(attribute->Rate(7), 0);
  EXPECT_EQ(attribute->Rate(-1), 0);
}

TEST(Animations, NewAnimationsAndTheirByteCache) {
  auto animation = Fresh<TKesAnimationItem>();
  EXPECT_EQ(animation->Frames.Count(), 20u);
  EXPECT_EQ(animation->Frames[19].Cells.Count(), 0u);
  EXPECT_EQ(animation->Position, 2);
  EXPECT_EQ(animation->Scope, 0);
  animation->Frames[0].Cells.Append().Zoom = 50;
  // Encoding also fills the record's byte cache, which later calls copy out until MarkChanged is
  // called. Code that edits a record after this point has to announce it, or the edit is missing
  // from the bytes.
  Bytes bytes = animation->ToBytes();
  EXPECT_TRUE(animation->CacheFresh());

  // A fresh record is copied out unchanged even after an edit nobody announced...
  animation->Name = "edited";
  EXPECT_EQ(animation->ToBytes(), bytes);
  // ...and encoded anew once the edit is announced.
  animation->MarkChanged();
  EXPECT_NE(animation->ToBytes(), bytes);

  TKesAnimation list;
  // Three items are put in first to show that Read replaces the contents: the stream holds one,
  // and one is left.
  list.SetCount(3);
  // A list starts with its item count, followed by the id of each item and its object; here that
  // is one item with id 1.
  Bytes listBytes = {0x01, 0x01};
  listBytes.insert(listBytes.end(), bytes.begin(), bytes.end());
  TChunkReader r(listBytes);
  list.Read(r);
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_EQ(list[0].Frames[0].Cells[0].Zoom, 50);
  // Reading fills the cache too, so a record that was loaded and not edited can be written back as
  // the bytes it came from.
  EXPECT_TRUE(list[0].CacheFresh());
}

TEST(Tilesets, TablesAreWrittenOnlyWhenTheyDiffer) {
  auto tileset = Fresh<TKesChipSetItem>();
  // A change to entry 0 alone does not make the table count as different: the object is only its
  // end marker, and the reader fills in 31 again.
  tileset->UpperFlags[0] = 0;
  Bytes bytes = tileset->ToBytes();
  EXPECT_EQ(Hex(bytes), "00");
  auto back = Fresh<TKesChipSetItem>();
  back->FromBytes(bytes);
  EXPECT_EQ(back->UpperFlags[0], 31);

  // The length is a variable-length number with seven bits in each byte: 0x82 0x42 is 2 x 128 + 66
  // = 322.
  Bytes shortTerrain = {0x03, 0x82, 0x42};  // 322 bytes
  shortTerrain.resize(shortTerrain.size() + 322, 7);
  shortTerrain.push_back(0);
  // The table is not taken from a chunk of this length, not even in part: entry 0 would otherwise
  // come from the bytes of 7, but it reads as the default 1.
  back->FromBytes(shortTerrain);
  EXPECT_EQ(back->TerrainAt(0), 1);
  EXPECT_EQ(back->TerrainAt(161), 1);

  // Tile 10150 maps to upper entry 143. From 5000 on, the lower index is the tile minus 5000 plus
  // 18, so 5002 reaches entry 20 and 9999 would reach 5017, for which the lookup gives 0.
  tileset->UpperFlags[143] = 0x10;
  tileset->Terrain[20] = 3;
  back->FromBytes(tileset->ToBytes());
  EXPECT_EQ(back->UpperFlagsOf(10150), 0x10);
  EXPECT_EQ(back->TerrainOf(5002), 3);
  EXPECT_EQ(back->LowerFlagsOf(5002), 15);
  EXPECT_EQ(back->LowerFlagsOf(9999), 0) << "index 5017 lies outside the table";

  struct Case { int32_t tile; int index; } cases[] = {{10150, 143}, {4999, 17}, {-5, 0}, {3050, 4}, {5143, 161}};
  for (const auto& c : cases) EXPECT_EQ(TKesChipSetItem::FlagIndex(c.tile), c.index) << c.tile;
}

TEST(BattleLayout, DefeatHandlingLivesInChunks4And15AndCommandsPickSkillSubsets) {
  TKesBattle battle;
  // Only chunk 4 is present in the input, yet the value is written to both chunks, so they carry
  // the same number.
  battle.FromBytes(Bytes{0x04, 0x01, 0x01, 0x00});
  EXPECT_EQ(battle.DefeatHandling, 1);
  Bytes bytes = battle.ToBytes();
  EXPECT_EQ(Hex(*FindChunk(bytes, 4)), "01");
  EXPECT_EQ(Hex(*FindChunk(bytes, 15)), "01");
  EXPECT_EQ(battle.Commands.Count(), 1u);
  EXPECT_EQ(battle.Commands[0].Name, "");

  // Subset commands are numbered from 4 in list order: ids 2, 3 and 5 get 4, 5 and 6. A command
  // that is not a subset gets -1. Changing the type of an earlier command therefore shifts the
  // numbers after it.
  battle.SetCommandCount(5);
  for (int id : {2, 3, 5}) battle.Commands.ById(id).Type = TKesBattleCMDItem::SkillSubset;
  EXPECT_EQ(battle.SubsetSkillType(5), 6);
  EXPECT_EQ(battle.SubsetSkillType(2), 4);
  EXPECT_EQ(battle.SubsetSkillType(1), -1);
}

TEST(BattlerSets, HaveThirtyTwoPosesAndWeapons) {
  auto set = Fresh<TKesAnimation2Item>();
  EXPECT_EQ(set->Poses.Count(), 32u);
  EXPECT_EQ(set->Weapons.Count(), 32u);
  // Only the first poses have default names, up to index 11; from 12 on the name is empty. Pose
  // and Weapon count from 0, so 31 is the last of the 32.
  EXPECT_EQ(set->Pose(0).Name, "Idle Stance");
  EXPECT_EQ(set->Pose(11).Name, "Item");
  EXPECT_EQ(set->Pose(12).Name, "");
  EXPECT_EQ(set->Weapon(31).Name, "");
  EXPECT_EQ(set->Speed, 20);
  auto back = Fresh<TKesAnimation2Item>();
  // Setting a picture in one pose must not disturb the others: pose 10 still has its default name
  // after the round trip.
  set->Pose(4).PictureName = "Fallen";
  RoundTrip(*set, *back);
  EXPECT_EQ(back->Pose(4).PictureName, "Fallen");
  EXPECT_EQ(back->Pose(10).Name, "Victory");
}

}  // namespace
