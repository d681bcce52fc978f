/*
 * Saves are written to a scratch folder and read back to check what a slot's header yields when it
 * is whole, damaged or absent, and how a header is filled from the party. The fixture makes that
 * folder the program folder, so SlotPath leads into it. WriteSave then builds slots section by
 * section, and ReadHeader runs on them through the fixture's own save data. The later tests write
 * no file and instead hook database, player and party up to the runtime.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "data/DataFile.h"
#include "data/LD_Database.h"
#include "data/LD_MapTree.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "world/LGD_SaveData.h"

namespace {
namespace fs = std::filesystem;

struct SaveHeader : ::testing::Test {
  TKesRuntimeScope runtime;
  // The process id keeps test processes that run side by side out of each other's folder.
  fs::path folder = fs::temp_directory_path() / ("save-header-" + std::to_string(::getpid()));
  TKesgSaveData saveData;

  SaveHeader() {
    fs::create_directories(folder);
    kes::Startup().programFolder = folder.string() + "/";
  }
  ~SaveHeader() override { fs::remove_all(folder); }

  // A file of the given sections, each an id and the bytes of its object.
  static void WriteSave(int slot, const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& sections,
                        const char* header = "KesSaveData") {
    // The layout is the header string, then an id, a byte count and the body for each section,
    // with no end mark after the last.
    std::vector<uint8_t> bytes;
    TChunkWriter w(bytes);
    w.WriteString(header);
    for (const auto& [id, body] : sections) {
      w.WriteVarUint(id);
      w.WriteVarUint(static_cast<uint32_t>(body.size()));
      w.WriteBlock(body);
    }
    WriteDataFile(TKesgSaveData::SlotPath(slot), bytes);
  }
};

}  // namespace

TEST_F(SaveHeader, ReadsOnlyTheHeaderSectionOfTheSlot) {
  TKesgSaveHeader written;
  written.SaveTime = 45123.5;
  written.LeaderName = "Aldo";
  written.LeaderLevel = 12;
  written.FaceNames[1] = "Faces";
  written.FaceIndexes[1] = 5;
  // What follows the header is never looked at: a section that cannot even be parsed.
  WriteSave(3, {{100, written.ToBytes()}, {101, {0xFF, 0xFF}}});
  EXPECT_EQ(TKesgSaveData::SlotPath(3), folder.string() + "/Save03.lsd");

  // A value planted outside the header. It must still be 6 afterwards, since ReadHeader may
  // replace the header only.
  saveData.System().SceneId = 6;
  ASSERT_TRUE(saveData.ReadHeader(3));
  const TKesgSaveHeader& read = saveData.Header();
  EXPECT_EQ(read.SaveTime, 45123.5);
  EXPECT_EQ(read.LeaderName, "Aldo");
  EXPECT_EQ(read.LeaderLevel, 12);
  EXPECT_EQ(read.FaceName(1), "Faces");
  EXPECT_EQ(read.FaceIndex(1), 5);
  EXPECT_EQ(read.FaceName(4), "");
  EXPECT_EQ(read.FaceIndex(-1), 0);
  EXPECT_EQ(saveData.System().SceneId, 6);
}

TEST_F(SaveHeader, AMissingOrDamagedSlotReadsAsEmpty) {
  TKesgSaveHeader written;
  written.SaveTime = 45000;
  // Only the last letter differs, so a check of the string's length alone would let it through.
  WriteSave(1, {{100, written.ToBytes()}}, "KesSaveDatb");
  std::vector<uint8_t> truncated = written.ToBytes();
  truncated.resize(truncated.size() / 2);
  // WriteSave records the shortened length, so the section itself fits the file and the reading
  // has to fail inside the header object.
  WriteSave(2, {{100, truncated}});
  std::vector<uint8_t> lying;  // a section length beyond the end of the file
  TChunkWriter w(lying);
  w.WriteString("KesSaveData");
  w.WriteVarUint(100);
  w.WriteVarUint(5000);
  WriteDataFile(TKesgSaveData::SlotPath(4), lying);
  WriteDataFile(TKesgSaveData::SlotPath(5), std::vector<uint8_t>{});

  for (int slot : {1, 2, 4, 5, 9}) {
    SCOPED_TRACE(slot);
    // Slot 9 was never written. The planted 99 shows that a failed read clears the header instead
    // of leaving the previous one in place.
    saveData.Header().SaveTime = 99;
    EXPECT_FALSE(saveData.ReadHeader(slot));
    EXPECT_EQ(saveData.Header().SaveTime, 0);
  }
}

TEST_F(SaveHeader, NewGameWithoutAStartPositionIsAnError) {
  TKesMapTree tree;
  Kes().mapTree = &tree;
  try {
    saveData.StartNewGame();
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "You must set a starting party position.");
  }
}

TEST_F(SaveHeader, FillsFromTheLeaderAndEachMembersFace) {
  TKesDatabase db;
  for (int32_t id = 1; id <= 3; ++id) {
    TKesPlayerItem& actor = db.Actors.GetOrCreate(id);
    actor.Name = "Hero" + std::to_string(id);
    for (int level = 1; level <= 99; ++level) actor.SetStat(0, level, 30 + level);
  }
  Kes().database = &db;
  Kes().player = &saveData.Player();
  Kes().partyInfo = &saveData.PartyInfo();
  saveData.Player().Reset();
  TKesgPartyInfo& party = saveData.PartyInfo();
  TKesgSaveHeader& header = saveData.Header();
  header.LeaderName = "stale";
  header.Fill(1);
  EXPECT_EQ(header.LeaderName, "") << "an empty party leaves the leader out";
  EXPECT_EQ(header.LeaderLevel, 0);
  // Joining order decides the positions: actor 3 becomes the leader at position 0 and actor 1
  // takes position 1.
  party.AddMember(3);
  party.AddMember(1);
  // Named only now: joining loads the face pictures, and the test has no files.
  for (int32_t id = 1; id <= 3; ++id) {
    db.Actors.ById(id).FaceName = "Faces" + std::to_string(id);
    db.Actors.ById(id).FaceIndex = id;
  }
  TKesgPlayerItem& leader = saveData.Player().ActorById(3);
  leader.RaiseLevels(4, false);
  leader.Hp = 20;
  // Actor 1 now differs from its database face, Faces1 with index 1, while the leader has no
  // override and falls back to the database.
  saveData.Player().ActorById(1).SetFace("Own", 7);

  header.FaceNames[3] = "stale";
  header.Fill(45000.25);
  EXPECT_EQ(header.SaveTime, 45000.25);
  EXPECT_EQ(header.LeaderName, "Hero3");
  EXPECT_EQ(header.LeaderLevel, 5);
  EXPECT_EQ(header.LeaderHp, 20);
  EXPECT_EQ(header.FaceName(0), "Faces3");
  EXPECT_EQ(header.FaceIndex(0), 3);
  EXPECT_EQ(header.FaceName(1), "Own") << "a face override wins";
  EXPECT_EQ(header.FaceIndex(1), 7);
  EXPECT_EQ(header.FaceName(3), "") << "positions nobody holds stay empty";

  // Now is some day after 2020 (43831) in the same reckoning.
  EXPECT_GT(TKesgSaveHeader::Now(), 43831);
}
