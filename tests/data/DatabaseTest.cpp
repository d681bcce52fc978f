// The database file, its sections and the catalogs' lookups; round trips of builder-made files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "data/Bytes.h"
#include "data/DataFile.h"
#include "data/GameBuilder.h"

namespace {

Bytes Header() { return Str("DIZERIVAGPD"); }

// Returns a marker when nothing is thrown, so a missing error shows up as a failed text
// comparison. Anything not derived from std::exception passes through.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Database, HeaderOnlyFileGivesOneDefaultItemPerList) {
  TKesDatabase db;
  // Values set before the load must be gone after it, which shows that loading resets the database
  // and does not just add to it.
  db.Actors.SetCount(5);
  db.System.TitlePicture = "Old";
  db.LoadFromBuffer(Header());
  for (auto& s : db.Sections()) {
    // Sections that are not lists have a null list pointer and are checked by field below.
    if (!s.list) continue;
    ASSERT_EQ(s.list->Count(), 1u) << s.name;
    EXPECT_EQ(s.list->ItemAt(0)->Id, 1) << s.name;
  }
  EXPECT_EQ(db.System.TitlePicture, "");
  EXPECT_EQ(db.System.PartySize, 1);
  // Positions count from 0 and the result is an actor id; a position past the party gives 0.
  EXPECT_EQ(db.System.InitialPartyMember(0), 1);
  EXPECT_EQ(db.System.InitialPartyMember(1), 0);
  EXPECT_EQ(db.System.Music[TKesSystem::BattleMusic].Name, "(OFF)");
  EXPECT_EQ(db.Battle.Commands.Count(), 1u);
}

TEST(Database, BadHeaderAndTruncationRaiseTheirMessages) {
  TKesDatabase db;
  EXPECT_EQ(ErrorOf([&] { db.LoadFromBuffer(Str("DIZERIVAGP")); }),
            "Event script referenced a \"shigunichi\" that does not exist.");
  // One letter missing and one too many both fail, so the header must match exactly and not just
  // by prefix.
  EXPECT_EQ(ErrorOf([&] { db.LoadFromBuffer(Str("DIZERIVAGPD!")); }),
            "Event script referenced a \"shigunichi\" that does not exist.");
  // The length byte promises 11 characters and one follows, so the stream error comes before the
  // header text can be compared.
  EXPECT_EQ(ErrorOf([&] { db.LoadFromBuffer(Bytes{0x0B, 'D'}); }), "Stream read error");
  Bytes full = db.WriteToBuffer();
  // The header takes 12 bytes, one for the length and 11 of text, so 14 falls just inside the
  // first section. The other cuts fall halfway and one byte before the end.
  for (size_t cut : {size_t{14}, full.size() / 2, full.size() - 1}) {
    Bytes part(full.begin(), full.begin() + cut);
    EXPECT_EQ(ErrorOf([&] { db.LoadFromBuffer(part); }), "Stream read error") << cut;
  }
  EXPECT_THROW(db.LoadFromFile("/nonexistent/Velmar.ldb"), EKesReadError);
}

TEST(Database, UnknownSectionsAreSkippedAndKnownOnesRead) {
  TKesDatabase db;
  // Two items: id 1 with chunk 1 holding the three letters "Dor", then id 2 with nothing but its
  // terminator.
  Bytes switches = {0x02, 0x01, 0x01, 0x03, 'D', 'o', 'r', 0x00, 0x02, 0x00};
  // Section 26 has a length of 3 and is stepped over. At the end, 81 00 is id 128 as a two-byte
  // integer, followed by length 0, so an unknown section may also be empty.
  Bytes in = Concat({Header(), {26, 0x03, 0xAA, 0xBB, 0xCC}, {23, uint8_t(switches.size())}, switches,
                     {0x81, 0x00, 0x00}});
  db.LoadFromBuffer(in);
  ASSERT_EQ(db.Switches.Count(), 2u);
  EXPECT_EQ(db.Switches.ById(1).Name, "Dor");
  // The input has no actor section, so the list keeps its single default item.
  EXPECT_EQ(db.Actors.Count(), 1u);
}

TEST(Database, SystemFieldsFollowTheirChunkRules) {
  TKesSystem system;
  // Transition 61 of length 1 is read, 62 of length 2 is not; music 31 without a name keeps "(OFF)".
  system.FromBytes(Bytes{0x1F, 0x04, 0x03, 0x01, 0x32, 0x00, 0x3D, 0x01, 0x07, 0x3E, 0x02, 0x05, 0x05, 0x00});
  // The mis-sized chunk 62 leaves its own field at 0 and does not disturb chunk 61 before it.
  EXPECT_EQ(system.Transition[TKesSystem::TeleportErase], 7);
  EXPECT_EQ(system.Transition[TKesSystem::TeleportShow], 0);
  EXPECT_EQ(system.Music[TKesSystem::TitleMusic].Name, "(OFF)");
  // Chunk 31 carries a nested record whose chunk 3 holds 0x32, which is 50. A field present in it
  // is read while the absent name stays at its default.
  EXPECT_EQ(system.Music[TKesSystem::TitleMusic].Volume, 50);

  // The party size follows from the list, giving 2. Actor id 300 does not fit in one byte, so the
  // round trip also proves that members are stored wider than that.
  system.SetInitialParty({3, 300});
  system.SetMenuCommands({1, 2, 4});
  TKesSystem back;
  back.FromBytes(system.ToBytes());
  EXPECT_EQ(back.PartySize, 2);
  EXPECT_EQ(back.InitialPartyMember(1), 300);
  EXPECT_EQ(back.MenuCommand(2), 4);
  // Positions outside the list give 0 on both sides instead of raising an error.
  EXPECT_EQ(back.MenuCommand(3), 0);
  EXPECT_EQ(back.MenuCommand(-1), 0);
}

TEST(Database, VocabularyKeepsEveryTextChunkAndPicksShopAndInnSets) {
  TKesVocabulary vocabulary;
  int texts = 0;
  for (int id = 1; id <= 160; ++id) {
    if (!TKesVocabulary::IsText(id)) continue;
    // Each text carries its own chunk id, so the lookups below reveal which chunk they picked:
    // "t56" can come from chunk 56 alone.
    vocabulary.Set(id, "t" + std::to_string(id));
    ++texts;
  }
  TKesVocabulary back;
  back.FromBytes(vocabulary.ToBytes());
  for (int id = 1; id <= 160; ++id) EXPECT_EQ(back.Get(id), vocabulary.Get(id)) << id;
  EXPECT_EQ(back.Get(1), "");
  EXPECT_EQ(back.Get(3), "");
  EXPECT_EQ(back.Shop(1, TKesVocabulary::ShopBuy), "t56");
  EXPECT_EQ(back.Shop(2, TKesVocabulary::ShopSold), "t77");
  EXPECT_EQ(back.Inn(1, TKesVocabulary::InnCancel), "t89");
  // There is no set 3, and asking for it gives an empty text instead of an error.
  EXPECT_EQ(back.Shop(3, TKesVocabulary::ShopBuy), "");
  EXPECT_EQ(back.Get(TKesVocabulary::Currency), "t95");
  // Keeps the loops above from passing for want of data, should IsText reject nearly everything.
  EXPECT_GT(texts, 100);
}

TEST(Database, EveryLookupRaisesItsOwnMessage) {
  // A new database already holds item 1 in these lists, so id 2 is the first missing one. The
  // cases that go through ById(1) to reach an inner list depend on that too.
  TKesDatabase db;
  TKesMapTree tree;
  TKesEvent events;
  // Item 1 has to exist, or the page case would raise the event's message before reaching the
  // pages.
  events.SetCount(1);
  // The lookups are stored as functions so that each one runs inside ErrorOf, not while the table
  // is being built.
  struct Case { std::function<void()> lookup; const char* message; } cases[] = {
      {[&] { db.Switches.ById(0); }, "Event script referenced a switch that does not exist."},
      {[&] { db.Switches.ById(2); }, "Event script referenced a switch that does not exist."},
      {[&] { db.Variables.ById(2); }, "Event script referenced a variable that does not exist."},
      {[&] { db.Actors.ById(2); }, "Event script referenced a hero that does not exist."},
      {[&] { db.Classes.ById(2); }, "Event script referenced a job class that does not exist."},
      {[&] { db.Skills.ById(2); }, "Event script referenced a skill that does not exist."},
      {[&] { db.Items.ById(2); }, "Event script referenced an item that does not exist."},
      {[&] { db.Enemies.ById(2); }, "Event script referenced a monster that does not exist."},
      {[&] { db.Troops.ById(2); }, "Event script referenced a monster group that does not exist."},
      {[&] { db.Terrain.ById(2); }, "Event script referenced terrain that does not exist."},
      {[&] { db.Attributes.ById(2); }, "Event script referenced an attribute that does not exist."},
      {[&] { db.Conditions.ById(2); }, "Event script referenced a condition that does not exist."},
      {[&] { db.Animations.ById(2); }, "Event script referenced a battle animation that does not exist."},
      {[&] { db.BattlerSets.ById(2); }, "Event script referenced a battle animation that does not exist."},
      {[&] { db.Skills.ById(1).ActorAnimations.ById(2); }, "Event script referenced a battle animation that does not exist."},
      {[&] { db.Tilesets.ById(2); }, "Event script referenced a tileset that does not exist."},
      {[&] { db.CommonEvents.ById(2); }, "Event script referenced a common event that does not exist."},
      {[&] { db.Battle.Commands.ById(2); }, "Event script referenced a battle command that does not exist."},
      {[&] { db.Battle.Commands.ByIndex(1); }, "Event script referenced a battle command that does not exist."},
      {[&] { db.BattlerSets.ById(1).Pose(32); }, "Event script referenced a battle pose that does not exist."},
      {[&] { db.BattlerSets.ById(1).Weapon(-1); }, "Event script referenced a weapon animation that does not exist."},
      {[&] { events.ById(2); }, "Event script referenced an event that does not exist."},
      {[&] { events.ById(1).Pages.ByIndex(1); }, "Event script referenced an event page that does not exist."},
      {[&] { db.Troops.ById(1).Pages.ById(2); }, "Event script referenced an event page that does not exist."},
      {[&] { tree.ById(1); }, "Event script referenced a map that does not exist."},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.lookup), c.message);
}

// A game with something in every catalog, made through the builder.
void BuildRichGame(TGameBuilder& game) {
  auto& db = game.Database();
  game.AddActor("Aldo", "Hero1", 2).ResizeConditionRanks(2);
  game.AddActor("Brina").Learning.Append().SkillId = 1;
  // The second rank needs the second condition appended further down: writing cuts the ranks to
  // the number of conditions, and the round trip expects rank 4 for condition 2.
  db.Actors.ById(1).ConditionRanks = {0, 4};
  db.Classes.ById(1).Name = "Knight";
  db.Skills.ById(1).Name = "Fire";
  // Must come before the assignment to Conditions[0], which needs an element to write to.
  db.Skills.ById(1).ResizeConditionSet(1);
  db.Skills.ById(1).Conditions[0] = 1;
  db.Items.ById(1).Name = "Potion";
  db.Items.ById(1).ActorSet = {1, 0};
  db.Enemies.ById(1).Name = "Slime";
  db.Troops.ById(1).Members.Append().MonsterId = 1;
  TScriptBuilder(db.Troops.ById(1).Pages[0].Script).Message("Go!");
  db.Terrain.ById(1).Name = "Grass";
  db.Attributes.Append().Name = "Fire";
  db.Conditions.Append().Name = "Poison";
  db.Animations.ById(1).Frames[0].Cells.Append().Cell = 3;
  db.Animations.ById(1).Timings.Append().Sound.Name = "Hit";
  db.Tilesets.ById(1).GraphicName = "World";
  db.Tilesets.ById(1).LowerFlags[20] = 0;
  db.Vocabulary.Set(TKesVocabulary::NewGame, "New Game");
  db.System.SystemGraphic = "Skin";
  db.System.TestParty.Append().Level = 5;
  db.Switches.SetCount(3);
  db.Variables.SetCount(2);
  auto& common = db.CommonEvents.ById(1);
  common.Trigger = TKesCommonEventItem::Parallel;
  TScriptBuilder(common.Script).Message("Tick").Line(12010, "", {1, 2, -1});
  db.BattlerSets.ById(1).Poses[4].PictureName = "Dead";
  db.Battle.Commands.Append().Type = TKesBattleCMDItem::SkillSubset;

  TKesMap& map = game.AddMap(1, "Town", 25, 18);
  map.Lower.SetTile(3, 4, 5005);
  // The last column and row of a 25 by 18 map, so a wrong stride or a short layer would show.
  map.Upper.SetTile(24, 17, 10010);
  for (int i = 0; i < 3; ++i) {
    // Ids start at 1 while i starts at 0, so "E0" is event 1, placed at (0, 1).
    auto& event = game.AddEvent(map, i, i + 1, "E" + std::to_string(i));
    TScriptBuilder(event.Pages[0].Script).Message("Hello\nthere");
  }
  map.Events.ById(2).Pages[0].MoveRoute.Append({TKesMoveRouteItem::SwitchOn, "", {5, 0, 0}});
  game.AddMap(2, "Cave", 10, 10, 1);
  game.Tree().ById(2).Encounters.Append().TroopId = 1;
  game.SetStart(1, 4, 5);
}

TEST(Database, BuilderGamesRoundTripByteForByte) {
  TGameBuilder game;
  BuildRichGame(game);
  Bytes first = game.Database().WriteToBuffer();
  TKesDatabase db;
  db.LoadFromBuffer(first);
  // Comparing the second write with the first needs no list of fields, but a field lost in the
  // first write would go unnoticed. The value checks that follow cover that by comparing with what
  // the builder set.
  EXPECT_EQ(Hex(db.WriteToBuffer()), Hex(first));
  EXPECT_EQ(db.Actors.Count(), 2u);
  EXPECT_EQ(db.Actors.ById(2).Name, "Brina");
  EXPECT_EQ(db.Actors.ById(1).ConditionRank(2), 4);
  EXPECT_EQ(db.CommonEvents.ById(1).Script.Line(1).Arg(2), -1);
  EXPECT_EQ(db.Animations.ById(1).Frames[0].Cells[0].Cell, 3);

  Bytes tree = game.Tree().WriteToBuffer();
  TKesMapTree treeBack;
  treeBack.LoadFromBuffer(tree);
  EXPECT_EQ(Hex(treeBack.WriteToBuffer()), Hex(tree));
  // Three entries for two maps, as the root comes first; Cave is therefore at position 2.
  EXPECT_EQ(treeBack.OrderCount(), 3u);
  EXPECT_EQ(treeBack.OrderEntry(2).Name, "Cave");
  EXPECT_EQ(treeBack.Start.X(TKesMapStartPosition::Party), 4);

  Bytes map = game.Map(1).WriteToBuffer();
  TKesMap mapBack;
  mapBack.LoadFromBuffer(map);
  EXPECT_EQ(Hex(mapBack.WriteToBuffer()), Hex(map));
  EXPECT_EQ(mapBack.Lower.Tile(3, 4), 5005);
  EXPECT_EQ(mapBack.Upper.Tile(24, 17), 10010);
  EXPECT_EQ(mapBack.Events.ById(3).Pages[0].Script.Line(1).Text, "there");
}

TEST(Database, WrittenFolderLoadsFromFilesAndReloadSkipsUnchangedAnimations) {
  auto folder = std::filesystem::path(testing::TempDir()) / "kes_db_folder";
  // Clears what an earlier run may have left: a failed ASSERT returns from the test before the
  // removal at its end.
  std::filesystem::remove_all(folder);
  TGameBuilder game;
  BuildRichGame(game);
  game.WriteTo(folder);
  for (const char* name : {"Velmar.ldb", "Velmar.lmt", "Map0001.lmu", "Map0002.lmu"})
    EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;

  TKesDatabase db;
  db.LoadFromFile(folder / "Velmar.ldb");
  ASSERT_TRUE(db.Animations.ById(1).CacheFresh());
  // A mark that exists in memory alone. If the second load read the animation again, the mark
  // would be lost.
  db.Animations.ById(1).Name = "kept in memory";
  db.LoadFromFile(folder / "Velmar.ldb");
  EXPECT_EQ(db.Animations.ById(1).Name, "kept in memory") << "an unchanged file skips the animation";
  EXPECT_EQ(db.Actors.ById(1).Name, "Aldo");

  // A changed file (another size) is read from a reset database: nothing stale survives.
  db.System.TitlePicture = "Title";
  db.SaveToFile(folder / "Velmar.ldb");
  db.LoadFromFile(folder / "Velmar.ldb");
  // The mark was still set when the file was saved, yet the loaded name is empty, so it does not
  // come back through the file either.
  EXPECT_EQ(db.Animations.ById(1).Name, "");
  EXPECT_EQ(db.System.TitlePicture, "Title");
  // A fresh object has no earlier state, so these values can come from the file alone. The counter
  // is 1 after the single SaveToFile.
  TKesDatabase other;
  other.LoadFromFile(folder / "Velmar.ldb");
  EXPECT_EQ(other.System.SaveCounter, 1);
  EXPECT_EQ(other.System.TitlePicture, "Title");
  std::filesystem::remove_all(folder);
}

TEST(Database, WritingTrimsRankArraysToTheDatabaseCounts) {
  TKesDatabase db;
  auto& actor = db.Actors.ById(1);
  // Writing drops the tail of equal default ranks, 2 for actors and 1 for enemies: {2, 0, 2, 2}
  // becomes {2, 0}. The leading 2 stays because a later rank differs.
  actor.ConditionRanks = {2, 0, 2, 2};
  auto& enemy = db.Enemies.ById(1);
  enemy.ConditionRanks = {1, 3, 1, 1};
  db.Conditions.SetCount(4);
  Bytes bytes = db.WriteToBuffer();
  // The write shortens the arrays in the database itself, not just in the output, so references
  // held by a caller see the change.
  EXPECT_EQ(actor.ConditionRankCount, 2);
  EXPECT_EQ(actor.ConditionRanks, (std::vector<uint8_t>{2, 0}));
  EXPECT_EQ(enemy.ConditionRankCount, 2);
  EXPECT_EQ(enemy.ConditionRanks, (std::vector<uint8_t>{1, 3}));

  db.Conditions.SetCount(1);
  // No rank here equals the actor default of 2, so the tail rule removes nothing; the single
  // condition alone cuts three ranks to one.
  actor.ConditionRanks = {0, 0, 0};
  db.WriteToBuffer();
  EXPECT_EQ(actor.ConditionRanks, (std::vector<uint8_t>{0})) << "never beyond the number of conditions";
}

}  // namespace
