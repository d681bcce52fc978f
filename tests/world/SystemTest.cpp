/*
 * Checks the system state in three parts: switches and variables with their new-game values,
 * settings that override the database, and the record written to a save. An override equal to the
 * database's value is stored as a marker, an empty name or 255, so lookups fall through to the
 * database. The record is a run of chunks, each an id, a length and a payload, closed by id 0. The
 * record tests compare it as a round trip, byte by byte for a new game, and chunk by chunk for
 * changed fields, so an altered id, default or size shows up here.
 */
#include <gtest/gtest.h>

#include "world/LGD_System.h"

// Numbers start at 1. Writing variable 5 after variable 2 grows the list to 5 and fills 3 and 4
// with zeros, and a read past the end gives 0 instead of raising.
TEST(SystemState, SwitchesAndVariablesGrowOnWriteAndReadZeroOutside) {
  TKesgSystem s;
  s.Reset();
  s.SetVariable(2, 7);
  s.SetVariable(5, 3);
  EXPECT_EQ(s.VariableCount(), 5);
  EXPECT_EQ(s.GetVariable(3), 0);
  EXPECT_EQ(s.GetVariable(4), 0);
  EXPECT_EQ(s.GetVariable(5), 3);
  EXPECT_EQ(s.GetVariable(6), 0);
  // The state stores the full 32-bit range and clamps nothing.
  s.SetVariable(1, INT32_MIN);
  EXPECT_EQ(s.GetVariable(1), INT32_MIN);

  // Writes to 0 or below are dropped without growing the list, so the count stays 0.
  s.SetSwitch(0, 1);
  s.SetSwitch(-1, 1);
  EXPECT_EQ(s.SwitchCount(), 0);
  EXPECT_EQ(s.GetSwitch(0), 0);
  EXPECT_EQ(s.GetSwitch(-1), 0);
  s.SetSwitch(3, 1);
  EXPECT_EQ(s.SwitchCount(), 3);
  EXPECT_EQ(s.GetSwitch(3), 1);
  EXPECT_EQ(s.GetSwitch(2), 0);
}

// The fields set first hold values other than the defaults, so Reset has to change them. Two
// defaults are easy to get wrong: the message position is 2, and the last save slot is 1 rather
// than 0.
TEST(SystemState, ResetRestoresNewGameValues) {
  TKesgSystem s;
  s.SceneId = 4;
  s.FrameCount = 99;
  s.SetSwitch(1, 1);
  s.MessagePosition = 0;
  s.SaveAllowed = false;
  s.LastSaveSlot = 7;
  s.Reset();
  EXPECT_EQ(s.SceneId, 0);
  EXPECT_EQ(s.FrameCount, 0);
  EXPECT_EQ(s.SwitchCount(), 0);
  EXPECT_EQ(s.MessagePosition, 2);
  EXPECT_TRUE(s.MessageAutoPosition);
  EXPECT_TRUE(s.SaveAllowed);
  EXPECT_EQ(s.LastSaveSlot, 1);
}

#include <filesystem>

#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "data/LD_Database.h"
#include "gfx/CobaltBitmap.h"
#include "gfx/CobaltImage.h"

namespace {
// A system state over a database with known names, for the lookups that fall back to it. Members
// are destroyed in reverse order, so the runtime object outlives the database and the state
// declared after it.
struct Effective : ::testing::Test {
  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesgSystem s;
  // The process id keeps test processes that run at the same time out of each other's folder.
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("effective-" + std::to_string(::getpid()));
  void SetUp() override {
    // Two small skins the system state can load.
    TCobaltBitmap skin;
    skin.SetFormat(8, 160, 80);
    std::filesystem::create_directories(folder / "System");
    cobalt_image::WriteFileBytes((folder / "System" / "System.png").string(), cobalt_image::WritePng(skin));
    cobalt_image::WriteFileBytes((folder / "System" / "Blue.png").string(), cobalt_image::WritePng(skin));
    // The folder is stored with its closing slash, and the skins lie in System below it.
    kes::Startup().programFolder = folder.string() + "/";
    db.System.Music[TKesSystem::BattleMusic].Name = "Battle1";
    db.System.Sound[TKesSystem::CursorSound].Name = "Cursor1";
    db.System.Transition[TKesSystem::TeleportErase] = 4;
    db.System.SystemGraphic = "System";
    // The database is filled and registered before Reset, so the state has it to fall back on from
    // the start.
    Kes().database = &db;
    s.Reset();
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
};
}  // namespace

// A tempo of 120 differs from the database, so the music is kept as an override. Setting the tempo
// back makes the whole record equal again, and the override is cleared to an empty name. Had a
// copy been kept, the later change to Battle2 would not show.
TEST_F(Effective, MusicEqualToTheDatabasesClearsTheOverride) {
  EXPECT_EQ(s.GetMusic(TKesSystem::BattleMusic).Name, "Battle1");
  TKesMusic m;
  m.CopyFrom(db.System.Music[TKesSystem::BattleMusic]);
  m.Tempo = 120;
  s.SetMusic(TKesSystem::BattleMusic, m);
  EXPECT_EQ(s.GetMusic(TKesSystem::BattleMusic).Tempo, 120);
  m.Tempo = db.System.Music[TKesSystem::BattleMusic].Tempo;
  s.SetMusic(TKesSystem::BattleMusic, m);
  EXPECT_TRUE(s.MusicOverride[TKesSystem::BattleMusic].Name.empty());
  db.System.Music[TKesSystem::BattleMusic].Name = "Battle2";  // a later database change shows
  EXPECT_EQ(s.GetMusic(TKesSystem::BattleMusic).Name, "Battle2");
  // Changing a music slot does not touch the music being played.
  EXPECT_EQ(s.CurrentMusic.Name, "(OFF)");
}

TEST_F(Effective, SoundsTransitionsAndSkinFollowTheSameRule) {
  TKesSound other;
  other.CopyFrom(db.System.Sound[TKesSystem::CursorSound]);
  other.Name = "Cursor2";
  s.SetSound(TKesSystem::CursorSound, other);
  EXPECT_EQ(s.GetSound(TKesSystem::CursorSound).Name, "Cursor2");
  s.SetSound(TKesSystem::CursorSound, db.System.Sound[TKesSystem::CursorSound]);
  EXPECT_TRUE(s.SoundOverride[TKesSystem::CursorSound].Name.empty());

  EXPECT_EQ(s.GetTransition(TKesSystem::TeleportErase), 4);
  s.SetTransition(TKesSystem::TeleportErase, 7);
  EXPECT_EQ(s.GetTransition(TKesSystem::TeleportErase), 7);
  // Setting 4 again matches the database, so the stored value goes back to the marker 255 and not
  // to 4.
  s.SetTransition(TKesSystem::TeleportErase, 4);
  EXPECT_EQ(s.GetTransition(TKesSystem::TeleportErase), 4);
  EXPECT_EQ(s.TransitionOverride[TKesSystem::TeleportErase], 255);

  s.SetSystemGraphic("Blue", 1, 0);
  EXPECT_EQ(s.EffectiveSystemGraphicName(), "Blue");
  EXPECT_EQ(s.EffectiveWallpaperMode(), 1);
  // The skin is compared with its wallpaper mode and font passed along as the database has them,
  // and its stored name becomes empty.
  s.SetSystemGraphic("System", db.System.WindowTiled, db.System.MessageFont);
  EXPECT_TRUE(s.SystemGraphicName.empty());
  EXPECT_EQ(s.EffectiveSystemGraphicName(), "System");
}

// ---- The save record ----------------------------------------------------------------------------

#include <map>
#include <span>

#include "data/ChunkStream.h"
#include "data/DataError.h"

namespace {
// Derives a different value for each field from k, so that swapped fields or records show. With k
// = 2 the fade-in is 200, the volume 52, the tempo 62 and the balance 2.
void SetMusic(TKesMusic& m, const std::string& name, int32_t k) {
  m.Name = name, m.FadeIn = 100 * k, m.Volume = 50 + k, m.Tempo = 60 + k, m.Balance = k;
}

// The same scheme without a fade-in: k = 30 gives volume 80, tempo 90 and balance 30.
void SetSound(TKesSound& s, const std::string& name, int32_t k) {
  s.Name = name, s.Volume = 50 + k, s.Tempo = 60 + k, s.Balance = k;
}

// Splits a record into its payloads by chunk id, without decoding them, so a nested record stays
// as raw bytes. If an id came twice, the later payload would replace the earlier.
std::map<int, std::vector<uint8_t>> ChunksOf(const std::vector<uint8_t>& bytes) {
  std::map<int, std::vector<uint8_t>> chunks;
  TChunkReader r(bytes);
  for (uint32_t id = r.ReadVarUint(); id != 0; id = r.ReadVarUint()) {
    // Take moves the reader past the whole payload, so the next read is at the following id
    // whatever the payload holds.
    TChunkReader payload = r.Take(r.ReadVarUint());
    std::vector<uint8_t>& body = chunks[static_cast<int>(id)];
    body.resize(payload.Size());
    // An empty payload is legal, as for an empty switch list, and there is nothing to read for it.
    if (!body.empty()) payload.ReadBytes(body.data(), body.size());
  }
  // Nothing may follow the closing id 0.
  EXPECT_TRUE(r.AtEnd());
  return chunks;
}
}  // namespace

// Writes a state with nearly all fields moved off their defaults, reads it into a second object
// and compares the two field by field. A field left at its default would prove little, since it
// may be missing from the record and still read back correctly.
TEST(SystemRecord, EverySavedFieldSurvivesTheEncoding) {
  TKesgSystem s;
  s.SceneId = 3;
  s.FrameCount = 1234567;
  s.SystemGraphicName = "Blue";
  s.WallpaperMode = 1;
  s.FontChoice = 1;
  s.SetSwitch(2, 1);
  s.SetSwitch(5, 1);
  s.SetVariable(1, -2);
  s.SetVariable(3, INT32_MAX);
  s.SetVariable(4, INT32_MIN);
  s.MessageTransparent = 1;
  s.MessagePosition = 0;
  s.MessageAutoPosition = false;
  s.MoveDuringEvents = true;
  s.FaceName = "Heroes";
  s.FaceIndex = 6;
  s.FaceRight = 1;
  s.FaceFlipped = true;
  s.EventMessage = true;
  s.ScriptFlag = true;
  SetMusic(s.CurrentMusic, "Town", 1);
  SetMusic(s.VehicleReturnMusic, "Field", 2);
  SetMusic(s.BattleReturnMusic, "Cave", 3);
  SetMusic(s.MemorizedMusic, "Castle", 4);
  // The ranges of k do not overlap: 10 to 17 for music here and 20 to 31 for sounds, so a slot
  // read into the wrong place is noticed.
  for (int i = 0; i < 8; ++i) SetMusic(s.MusicOverride[i], "Music" + std::to_string(i), 10 + i);
  for (int i = 0; i < 12; ++i) SetSound(s.SoundOverride[i], "Sound" + std::to_string(i), 20 + i);
  s.TransitionOverride = {0, 3, 7, 12, 20, 255};
  s.TeleportAllowed = s.EscapeAllowed = s.SaveAllowed = s.MenuAllowed = false;
  s.BattleBackName = "Grass";
  s.SaveCount = 31;
  s.LastSaveSlot = 15;
  s.BattleWaitOption = true;

  const std::vector<uint8_t> bytes = s.ToBytes();
  TKesgSystem c;
  c.FromBytes(bytes);
  EXPECT_EQ(c.SceneId, 3);
  EXPECT_EQ(c.FrameCount, 1234567);
  EXPECT_EQ(c.SystemGraphicName, "Blue");
  EXPECT_EQ(c.WallpaperMode, 1);
  EXPECT_EQ(c.FontChoice, 1);
  // Switches 2 and 5 were set, and the ones between them are stored as zeros.
  EXPECT_EQ(c.Switches, (std::vector<uint8_t>{0, 1, 0, 0, 1}));
  EXPECT_EQ(c.Variables, (std::vector<int32_t>{-2, 0, INT32_MAX, INT32_MIN}));
  EXPECT_EQ(c.MessageTransparent, 1);
  EXPECT_EQ(c.MessagePosition, 0);
  EXPECT_FALSE(c.MessageAutoPosition);
  EXPECT_TRUE(c.MoveDuringEvents);
  EXPECT_EQ(c.FaceName, "Heroes");
  EXPECT_EQ(c.FaceIndex, 6);
  EXPECT_EQ(c.FaceRight, 1);
  EXPECT_TRUE(c.FaceFlipped);
  EXPECT_TRUE(c.EventMessage);
  EXPECT_TRUE(c.ScriptFlag);
  EXPECT_TRUE(c.CurrentMusic == s.CurrentMusic);
  EXPECT_TRUE(c.VehicleReturnMusic == s.VehicleReturnMusic);
  EXPECT_TRUE(c.BattleReturnMusic == s.BattleReturnMusic);
  EXPECT_TRUE(c.MemorizedMusic == s.MemorizedMusic);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(c.MusicOverride[i] == s.MusicOverride[i]) << "music " << i;
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(c.SoundOverride[i] == s.SoundOverride[i]) << "sound " << i;
  EXPECT_EQ(c.TransitionOverride, s.TransitionOverride);
  EXPECT_FALSE(c.TeleportAllowed || c.EscapeAllowed || c.SaveAllowed || c.MenuAllowed);
  EXPECT_EQ(c.BattleBackName, "Grass");
  EXPECT_EQ(c.SaveCount, 31);
  EXPECT_EQ(c.LastSaveSlot, 15);
  EXPECT_TRUE(c.BattleWaitOption);
  // Encoding the copy again must give the same bytes, which also covers differences the
  // comparisons above do not look at.
  EXPECT_EQ(c.ToBytes(), bytes);

  // Chunks a save lacks read as a new game has them: an override missing from the file is the
  // database's (an empty name), not a silenced "(OFF)".
  c.FromBytes(std::vector<uint8_t>{0});
  // The object still held the full state from above, so these checks also show that reading starts
  // from the defaults and does not keep old values.
  EXPECT_EQ(c.MusicOverride[TKesSystem::BattleMusic].Name, "");
  EXPECT_EQ(c.SoundOverride[TKesSystem::CursorSound].Name, "");
  EXPECT_EQ(c.CurrentMusic.Name, "(OFF)");
  EXPECT_EQ(c.TransitionOverride[TKesSystem::BattleEndShow], TKesgSystem::kDatabaseTransition);
  EXPECT_EQ(c.VariableCount(), 0);
  EXPECT_EQ(c.MessagePosition, 2);
  EXPECT_TRUE(c.MessageAutoPosition);
  EXPECT_TRUE(c.SaveAllowed);
  EXPECT_EQ(c.LastSaveSlot, 1);
}

TEST(SystemRecord, ANewGameWritesOnlyWhatAlwaysGoesIntoTheSave) {
  std::vector<uint8_t> expected = {0x01, 0x01, 0x00,  // scene id: one fixed byte
                                   0x20, 0x00,        // switches: an empty array, no count
                                   0x22, 0x00};       // variables: the same
  // Id 1 with length 0, then the closing 0 of the nested record.
  const std::vector<uint8_t> noOverride = {0x01, 0x00, 0x00};  // a nested record with an empty name
  const std::vector<uint8_t> off = {0x01, 0x05, '(', 'O', 'F', 'F', ')', 0x00};
  // Adds the same nested record under a range of ids. Ids and lengths here are below 128 and so
  // take one byte each: id 71 with an empty name is 47 03 01 00 00.
  auto nested = [&](int first, int last, const std::vector<uint8_t>& body) {
    for (int id = first; id <= last; ++id) {
      expected.insert(expected.end(), {static_cast<uint8_t>(id), static_cast<uint8_t>(body.size())});
      expected.insert(expected.end(), body.begin(), body.end());
    }
  };
  // The eight music overrides take ids 71 to 74 and 79 to 82, with the four current and remembered
  // musics between them at 75 to 78. Those four start as "(OFF)", while the overrides and the
  // twelve sounds start with an empty name.
  nested(71, 74, noOverride);
  nested(75, 78, off);
  nested(79, 82, noOverride);
  nested(91, 102, noOverride);
  // Six transitions of one byte each, where 0xFF is the marker 255 for the database's own.
  for (uint8_t id = 111; id <= 116; ++id) expected.insert(expected.end(), {id, 0x01, 0xFF});
  expected.push_back(0x00);
  TKesgSystem s;
  s.Reset();
  EXPECT_EQ(s.ToBytes(), expected);
}

// Integers go out seven bits at a time, highest first, with the top bit set while more follow: 300
// = 2 × 128 + 44 gives 82 2C. The variables do not use this form; they take four bytes each, so −2
// is FE FF FF FF. In the sound's nested record the volume is at its default of 100 and is left
// out, while tempo 90 and balance 30 are written.
TEST(SystemRecord, ChangedFieldsGoOutInTheirKindsAndSizes) {
  TKesgSystem s;
  s.FrameCount = 300;
  s.SetSwitch(3, 1);
  s.SetSwitch(2, 1);
  s.SetVariable(2, -2);
  s.SetVariable(1, 0x01020304);
  s.MessagePosition = 0;
  s.MessageAutoPosition = false;
  s.FaceFlipped = true;
  SetSound(s.SoundOverride[TKesSystem::ItemUsedSound], "Use", 30);
  s.SoundOverride[TKesSystem::ItemUsedSound].Volume = 100;
  s.TransitionOverride[TKesSystem::TeleportShow] = 7;
  s.SaveCount = 2;
  s.LastSaveSlot = 0;
  s.BattleWaitOption = true;
  const auto chunks = ChunksOf(s.ToBytes());
  const std::map<int, std::vector<uint8_t>> expected = {
      {11, {0x82, 0x2C}},                                                // 300 as a variable-length integer
      {31, {0x03}},                                                      // switch count
      {32, {0x00, 0x01, 0x01}},                                          // a byte per switch
      {33, {0x02}},                                                      // variable count
      {34, {0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF}},            // 32-bit little-endian
      {42, {0x00}},                                                      // default 2: 0 is written
      {43, {0x00}},                                                      // default true
      {54, {0x01}},
      {102, {0x01, 0x03, 'U', 's', 'e', 0x04, 0x01, 0x5A, 0x05, 0x01, 0x1E, 0x00}},  // volume at its default
      {112, {0x07}},
      {131, {0x02}},
      {132, {0x00}},                                                     // default 1: slot 0 is written
      {140, {0x01}},
  };
  for (const auto& [id, payload] : expected) {
    // Stops here if the chunk is missing, because at would throw on the next line.
    ASSERT_TRUE(chunks.count(id)) << "chunk " << id;
    EXPECT_EQ(chunks.at(id), payload) << "chunk " << id;
  }
  // These fields were left at their defaults, and a default value writes no chunk.
  for (int id : {21, 22, 23, 41, 44, 51, 52, 53, 55, 61, 121, 125}) EXPECT_FALSE(chunks.count(id)) << "chunk " << id;
}

TEST(SystemRecord, ACutRecordRaisesTheReadError) {
  TKesgSystem s;
  s.SetVariable(3, 9);
  s.FaceName = "Heroes";
  const std::vector<uint8_t> bytes = s.ToBytes();
  // The cuts fall at different depths. One byte leaves the first id without a length, nine bytes
  // end on the id of the variable list, and the last cut drops just the closing 0, so a record
  // without its end counts as broken too.
  for (size_t cut : {size_t{1}, size_t{9}, bytes.size() / 2, bytes.size() - 1}) {
    TKesgSystem c;
    EXPECT_THROW(c.FromBytes(std::span(bytes).first(cut)), EKesReadError) << "cut after " << cut << " bytes";
  }
}

// Each field changed alone changes exactly its own chunks, which pins every field to its id.
TEST(SystemRecord, EachFieldLandsInItsOwnChunk) {
  using Change = void (*)(TKesgSystem&);
  // A change to one field and the ids expected to differ, in ascending order.
  struct Case {
    std::vector<int> ids;
    Change change;
  };
  // Setting a switch or variable to 0 still grows its list from empty to one entry, so both the
  // count chunk and the data chunk change. Sounds and transitions are sampled at their first id,
  // one in the middle and their last.
  const Case cases[] = {
      {{1}, [](TKesgSystem& s) { s.SceneId = 2; }},
      {{11}, [](TKesgSystem& s) { s.FrameCount = 1; }},
      {{21}, [](TKesgSystem& s) { s.SystemGraphicName = "Blue"; }},
      {{22}, [](TKesgSystem& s) { s.WallpaperMode = 1; }},
      {{23}, [](TKesgSystem& s) { s.FontChoice = 1; }},
      {{31, 32}, [](TKesgSystem& s) { s.SetSwitch(1, 0); }},
      {{33, 34}, [](TKesgSystem& s) { s.SetVariable(1, 0); }},
      {{41}, [](TKesgSystem& s) { s.MessageTransparent = 1; }},
      {{42}, [](TKesgSystem& s) { s.MessagePosition = 1; }},
      {{43}, [](TKesgSystem& s) { s.MessageAutoPosition = false; }},
      {{44}, [](TKesgSystem& s) { s.MoveDuringEvents = true; }},
      {{51}, [](TKesgSystem& s) { s.FaceName = "Heroes"; }},
      {{52}, [](TKesgSystem& s) { s.FaceIndex = 1; }},
      {{53}, [](TKesgSystem& s) { s.FaceRight = 1; }},
      {{54}, [](TKesgSystem& s) { s.FaceFlipped = true; }},
      {{55}, [](TKesgSystem& s) { s.EventMessage = true; }},
      {{61}, [](TKesgSystem& s) { s.ScriptFlag = true; }},
      {{71}, [](TKesgSystem& s) { s.MusicOverride[TKesSystem::TitleMusic].Name = "A"; }},
      {{72}, [](TKesgSystem& s) { s.MusicOverride[TKesSystem::BattleMusic].Name = "A"; }},
      {{73}, [](TKesgSystem& s) { s.MusicOverride[TKesSystem::VictoryMusic].Name = "A"; }},
      {{74}, [](TKesgSystem& s) { s.MusicOverride[TKesSystem::InnMusic].Name = "A"; }},
      {{75}, [](TKesgSystem& s) { s.CurrentMusic.Name = "A"; }},
      {{76}, [](TKesgSystem& s) { s.VehicleReturnMusic.Name = "A"; }},
      {{77}, [](TKesgSystem& s) { s.BattleReturnMusic.Name = "A"; }},
      {{78}, [](TKesgSystem& s) { s.MemorizedMusic.Name = "A"; }},
      {{79}, [](TKesgSystem& s) { s.MusicOverride[TKesSystem::Vehicle1Music].Name = "A"; }},
      {{80}, [](TKesgSystem& s) { s.MusicOverride[TKesSystem::Vehicle2Music].Name = "A"; }},
      {{81}, [](TKesgSystem& s) { s.MusicOverride[TKesSystem::Vehicle3Music].Name = "A"; }},
      {{82}, [](TKesgSystem& s) { s.MusicOverride[TKesSystem::GameOverMusic].Name = "A"; }},
      {{91}, [](TKesgSystem& s) { s.SoundOverride[TKesSystem::CursorSound].Name = "A"; }},
      {{96}, [](TKesgSystem& s) { s.SoundOverride[TKesSystem::EscapeSound].Name = "A"; }},
      {{102}, [](TKesgSystem& s) { s.SoundOverride[TKesSystem::ItemUsedSound].Name = "A"; }},
      {{111}, [](TKesgSystem& s) { s.TransitionOverride[TKesSystem::TeleportErase] = 1; }},
      {{114}, [](TKesgSystem& s) { s.TransitionOverride[TKesSystem::BattleStartShow] = 1; }},
      {{116}, [](TKesgSystem& s) { s.TransitionOverride[TKesSystem::BattleEndShow] = 1; }},
      {{121}, [](TKesgSystem& s) { s.TeleportAllowed = false; }},
      {{122}, [](TKesgSystem& s) { s.EscapeAllowed = false; }},
      {{123}, [](TKesgSystem& s) { s.SaveAllowed = false; }},
      {{124}, [](TKesgSystem& s) { s.MenuAllowed = false; }},
      {{125}, [](TKesgSystem& s) { s.BattleBackName = "Grass"; }},
      {{131}, [](TKesgSystem& s) { s.SaveCount = 1; }},
      {{132}, [](TKesgSystem& s) { s.LastSaveSlot = 2; }},
      {{140}, [](TKesgSystem& s) { s.BattleWaitOption = true; }},
  };
  TKesgSystem s;
  const auto before = ChunksOf(s.ToBytes());
  for (const Case& c : cases) {
    // The same object serves all cases, so the previous change must be undone first. A field that
    // ResetFields missed would appear as an extra id in the next case.
    s.ResetFields();
    c.change(s);
    const auto after = ChunksOf(s.ToBytes());
    std::vector<int> changed;
    // The first pass collects chunks that are new or differ, the second those that have vanished.
    // The map is sorted by id, so a pair comes out as 31, 32, matching the table.
    for (const auto& [id, payload] : after)
      if (!before.count(id) || before.at(id) != payload) changed.push_back(id);
    for (const auto& [id, payload] : before)
      if (!after.count(id)) changed.push_back(id);
    EXPECT_EQ(changed, c.ids);
  }
}
