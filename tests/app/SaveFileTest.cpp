// Save files written and read by the real main form on a test host, and by the player itself: the
// whole game state goes out and comes back, and no bad file or failing disk costs a save or
// damages the game that runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/Automation.h"
#include "app/FormKesGameMain.h"
#include "base/AtomicFile.h"
#include "data/DataFile.h"
#include "data/GameBuilder.h"
#include "data/LD_Database.h"
#include "data/LD_Map.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltDraw.h"
#include "gfx/CobaltImage.h"
#include "make-demo/DemoGame.h"
#include "support/GamePlay.h"
#include "support/TestHost.h"
#include "world/LGD_SaveData.h"

namespace {
namespace fs = std::filesystem;
using json = nlohmann::json;

// The demo village with everything a save has to carry: an opening script that sets switches and
// variables, tints the screen, shows a picture, takes a third hero into the party and equips a
// spear; a villager walking its own route; a parallel event that counts and then waits ten
// seconds; a parallel common event that waits as well.
void BuildBusyVillage(TGameBuilder& game) {
  demo_game::BuildDemo(game);
  TKesDatabase& db = game.Database();
  game.AddActor("Corin", demo_game::kHeroSet, 2);
  TKesItemItem& spear = db.Items.GetOrCreate(1);
  spear.Name = "Spear";
  spear.Type = TKesItemItem::Weapon;
  spear.AttackBonus = 12;
  TKesEventItem& opening = game.AddEvent(game.Map(1), 1, 3, "Opening");
  opening.Pages[0].Trigger = 3;
  TScriptBuilder(opening.Pages[0].Script)
      .Switch(3, true)
      .Variable(4, TScriptBuilder::Set, 1234)
      .Line(11030, {}, {70, 60, 120, 80, 10, 0})
      .Line(11110, "Star", {1, 0, 70, 60, 0, 100, 0, 1, 100, 100, 100, 100, 1, 5})
      .Line(10330, {}, {0, 0, 3})
      .Line(10320, {}, {0, 0, 1, 0, 2})
      .Line(10450, {}, {1, 3, 0, 0, 1})
      .EraseEvent();
  TKesEventPageItem& walker = game.AddEvent(game.Map(1), 10, 12, "Walker").Pages[0];
  walker.CharacterName = demo_game::kPeopleSet;
  walker.CharacterIndex = 3;
  walker.MoveType = 6;
  walker.MoveFrequency = 8;
  for (int32_t code : {36, 1, 1, 1, 3, 3, 3}) walker.MoveRoute.Append(TKesMoveRouteItem(code));
  walker.MoveRoute.Encode();
  TKesEventPageItem& counter = game.AddEvent(game.Map(1), 2, 3, "Counter").Pages[0];
  counter.Trigger = 4;
  TScriptBuilder(counter.Script).Variable(5, TScriptBuilder::Add, 1).Wait(100);
  TKesCommonEventItem& ticker = db.CommonEvents.GetOrCreate(1);
  ticker.Name = "Ticker";
  ticker.Trigger = TKesCommonEventItem::Parallel;
  TScriptBuilder(ticker.Script).Variable(6, TScriptBuilder::Add, 1).Wait(70);
}

void WriteStar(const fs::path& folder) {
  TCobaltBitmap star;
  star.SetFormat(8, 16, 16);
  star.palette[1] = {250, 220, 90, 0};
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) star.Row(y)[x] = 1;
  fs::create_directories(folder / "Picture");
  cobalt_image::WriteFileBytes((folder / "Picture" / "Star.png").string(), cobalt_image::WritePng(star));
}

void WriteGame(TGameBuilder& game, const fs::path& folder) {
  game.WriteTo(folder);
  demo_game::WritePictures(folder);
  WriteStar(folder);
  std::ofstream ini(folder / "Velmar.ini", std::ios::binary);
  ini << "[Velmar]\r\nFullPackageFlag=1\r\n";
}

struct SaveFile : ::testing::Test {
  TKesRuntimeScope runtime;
  fs::path folder = fs::temp_directory_path() / ("save-file-" + std::to_string(::getpid()));
  TGameBuilder game;
  TGamePlay play;
  kes::TLaunchOptions& options = play.options;
  std::unique_ptr<TFormKesGameMain>& form = play.form;
  std::string& error = play.error;

  SaveFile() {
    fs::remove_all(folder);
    BuildBusyVillage(game);
    options.arguments = {"DIZERIVA", "HideTitle"};
  }
  ~SaveFile() override {
    form.reset();
    fs::remove_all(folder);
  }

  // Plays the game for `frames` slots; the form stays up afterwards for the test to save and load.
  void Run(long frames, const std::string& script) {
    WriteGame(game, folder);
    play.Play(folder, frames, script);
  }

  static TKesgSaveData& Data() { return *Kes().saveData; }
  static std::vector<uint8_t> Bytes() { return Data().Serialize(40000.25); }
};

// The sections of a save file: (id, body) in file order.
std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Sections(const std::vector<uint8_t>& file) {
  TChunkReader r(file);
  CheckHeader(r, kSaveFileHeader);
  std::vector<std::pair<uint32_t, std::vector<uint8_t>>> sections;
  while (!r.AtEnd()) {
    const uint32_t id = r.ReadVarUint();
    const uint32_t length = r.ReadVarUint();
    TChunkReader body = r.Take(length);
    const auto bytes = body.Bytes(0, length);
    sections.emplace_back(id, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  }
  return sections;
}

}  // namespace

TEST_F(SaveFile, TheStateGoesOutInItsSectionsAndComesBackByteForByte) {
  Run(280, "60 Decision\n230-245 Right");
  ASSERT_EQ(error, "");
  TKesgSaveData& data = Data();
  // The game is in the middle of things: a parallel script waits, a picture shows, the party grew.
  const TKesgEventItem& counter = data.Map().Events.ItemAt(data.Map().Events.Count() - 1);
  ASSERT_GT(counter.Interpreter.WaitFrames, 0);
  ASSERT_EQ(data.Pictures().PictureById(1).Name, "Star");
  ASSERT_EQ(data.PartyInfo().MemberCount(), 3);

  const std::vector<uint8_t> file = Bytes();
  const auto sections = Sections(file);
  ASSERT_EQ(sections.size(), 15u);
  for (size_t i = 0; i < sections.size(); ++i) EXPECT_EQ(sections[i].first, 100 + i);
  EXPECT_EQ(sections[12].second, std::vector<uint8_t>{0});  // the panorama: no chunks of its own

  data.LoadBytes(file);
  EXPECT_EQ(Bytes(), file);
  const TKesgEventItem& loaded = data.Map().Events.ItemAt(data.Map().Events.Count() - 1);
  EXPECT_GT(loaded.Interpreter.WaitFrames, 0);
  EXPECT_NE(loaded.Page, nullptr);
  EXPECT_EQ(Kes().system->GetVariable(4), 1234);
}

TEST_F(SaveFile, ABadFileIsTurnedAwayAndTheGameStaysAsItWas) {
  Run(250, "60 Decision");
  ASSERT_EQ(error, "");
  const std::vector<uint8_t> good = Bytes();
  // A picture the game no longer has shows only after the game was reset for loading.
  Data().Pictures().PictureById(7).Name = "Gone";
  const std::vector<uint8_t> missingPicture = Bytes();
  Data().Pictures().PictureById(7).Name.clear();
  // A panorama that is gone, in a file without the panorama's own section: still found out.
  Data().Map().PanoramaName = "Nowhere";
  std::vector<uint8_t> noPanoramaSection;
  {
    TChunkWriter w(noPanoramaSection);
    w.WriteString(kSaveFileHeader);
    for (const auto& [id, body] : Sections(Bytes())) {
      if (id == 112) continue;
      w.WriteVarUint(id);
      w.WriteVarUint(static_cast<uint32_t>(body.size()));
      w.WriteBlock(body);
    }
  }
  Data().Map().PanoramaName.clear();
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> foreign = good;
  foreign[5] ^= 0x20;  // a letter of the header string

  struct Case {
    const char* name;
    const std::vector<uint8_t>* bytes;
    std::string message;
  };
  const Case cases[] = {
      {"cut in half", &truncated, "Stream read error"},
      {"another kind of file", &foreign, "Event script referenced a \"shigunichi\" that does not exist."},
      {"a picture that is gone", &missingPicture, "Gone"},
      {"a panorama that is gone", &noPanoramaSection, "Nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Data().LoadBytes(*c.bytes);
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(Bytes(), good);
  }
}

// Found by fuzzing: a hero on no map (or a map section before the hero's) kept the map file set up
// before, so whether the saved events were taken depended on whatever map a failed load had set up
// last, and putting the game back after that failure lost the events.
TEST_F(SaveFile, AHeroOnNoMapLoadsTheSameWhateverMapWasSetUpBefore) {
  Run(250, "60 Decision");
  ASSERT_EQ(error, "");
  Data().Party().MapId = 0;
  const std::vector<uint8_t> file = Bytes();
  Data().LoadBytes(file);
  const std::vector<uint8_t> loaded = Bytes();
  Kes().map->SaveCounter += 7;  // what a failed load that set another map up leaves behind
  Data().LoadBytes(file);
  EXPECT_EQ(Bytes(), loaded);
}

// Found by fuzzing: the writer leaves out fields at their reset values, and reading the map's
// record over the freshly set-up map kept the set-up values for them.
TEST_F(SaveFile, AScreenScrolledToTheCornerStaysThere) {
  Run(250, "60 Decision");
  ASSERT_EQ(error, "");
  ASSERT_TRUE(Data().Map().DisplayX != 0 || Data().Map().DisplayY != 0) << "the map centres on the hero";
  Data().Map().DisplayX = Data().Map().DisplayY = 0;
  const std::vector<uint8_t> file = Bytes();
  Data().LoadBytes(file);
  EXPECT_EQ(Data().Map().DisplayX, 0);
  EXPECT_EQ(Data().Map().DisplayY, 0);
  EXPECT_EQ(Bytes(), file);
}

TEST_F(SaveFile, AnEditedMapOrDatabaseKeepsWhatTheGameSetsUpFresh) {
  Run(250, "60 Decision");
  ASSERT_EQ(error, "");
  const std::vector<uint8_t> file = Bytes();
  const auto counterOf = [] {
    return &Data().Map().Events.ItemAt(Data().Map().Events.Count() - 1);
  };
  ASSERT_GT(counterOf()->Interpreter.WaitFrames, 0);
  ASSERT_GT(Data().CommonEvents().ItemById(1).Interpreter.WaitFrames, 0);

  // The map file saved again in the editor: its events and the main interpreter start afresh.
  game.Map(1).SaveCounter += 1;
  game.WriteTo(folder);
  Data().LoadBytes(file);
  EXPECT_EQ(counterOf()->Interpreter.WaitFrames, 0);
  EXPECT_FALSE(counterOf()->Interpreter.IsRunning());
  EXPECT_FALSE(Data().Interpreter().IsRunning());
  EXPECT_GT(Data().CommonEvents().ItemById(1).Interpreter.WaitFrames, 0);
  EXPECT_EQ(Kes().system->GetVariable(4), 1234) << "the rest of the game is the save's";

  // The database saved again: the common events start afresh, and every one has its entry.
  game.Map(1).SaveCounter -= 1;
  game.WriteTo(folder);
  Kes().database->System.SaveCounter += 1;
  Data().LoadBytes(file);
  EXPECT_GT(counterOf()->Interpreter.WaitFrames, 0);
  EXPECT_EQ(Data().CommonEvents().Count(), Kes().database->CommonEvents.Count());
  EXPECT_EQ(Data().CommonEvents().ItemById(1).Interpreter.WaitFrames, 0);
}

TEST_F(SaveFile, AFailedWriteLeavesTheOldSaveAndSaysWhere) {
  Run(200, "60 Decision");
  ASSERT_EQ(error, "");
  ASSERT_EQ(Data().Save(1), "");
  // What the title asks before it enables Continue.
  EXPECT_TRUE(Data().ReadHeader(1));
  EXPECT_EQ(Data().Header().SaveTime, TKesgSaveData::kHeadlessSaveTime);
  const std::vector<uint8_t> saved = ReadDataFile(TKesgSaveData::SlotPath(1));
  Kes().system->SetVariable(9, 77);

  const std::string folderName = "\"" + folder.string() + "\"";
  base::FailNextAtomicWrite(100, ENOSPC);
  const std::string full = Data().Save(1);
  EXPECT_NE(full.find(folderName), std::string::npos) << full;
  EXPECT_NE(full.find("No space left on device"), std::string::npos) << full;
  EXPECT_EQ(ReadDataFile(TKesgSaveData::SlotPath(1)), saved);
  // A folder standing where the file would go.
  fs::create_directories(TKesgSaveData::SlotPath(3));
  EXPECT_NE(Data().Save(3).find(folderName), std::string::npos);
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();

  // The game played on, and the old save still loads.
  EXPECT_EQ(Kes().system->GetVariable(9), 77);
  ASSERT_TRUE(Data().Load(1));
  EXPECT_EQ(Kes().system->GetVariable(9), 0);
  EXPECT_FALSE(Data().Load(2));
}

// The player itself: one run plays and saves, a second starts from that save (after the 20 frames
// of the start-up) and saves again at once. Both dumps agree and both files are the same bytes; the dump tool reads the file.
TEST(SaveRoundTrip, APlayedGameSavedAndLoadedIsTheSameGame) {
  const fs::path folder = fs::temp_directory_path() / ("save-round-trip-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  TGameBuilder game;
  BuildBusyVillage(game);
  WriteGame(game, folder / "game");
  {
    std::ofstream input(folder / "input.txt");
    input << "60 Decision\n230-245 Right\n260-270 Down\n";
  }
  const std::string player = PLAYER_BINARY;
  const auto run = [&](const std::string& args) {
    const std::string command = player + " --headless --seed 3 --game " + (folder / "game").string() + " " + args +
                                " DIZERIVA HideTitle 2>" + (folder / "err.txt").string();
    return std::system(command.c_str());
  };
  const auto readJson = [](const fs::path& path) {
    std::ifstream in(path);
    json j = json::parse(in);
    j.erase("slot");
    return j;
  };
  ASSERT_EQ(run("--input " + (folder / "input.txt").string() + " --frames 300 --save 300:1 --dump-state " +
                (folder / "played.json").string()),
            0);
  ASSERT_EQ(run("--frames 21 --load 1 --save 21:2 --dump-state " + (folder / "loaded.json").string()), 0);

  const json played = readJson(folder / "played.json");
  ASSERT_EQ(played["party"], json::array({1, 2, 3}));
  EXPECT_EQ(played["variables"][3], 1234);
  EXPECT_EQ(readJson(folder / "loaded.json"), played);
  const std::vector<uint8_t> first = ReadDataFile(folder / "game" / "Save01.lsd");
  EXPECT_EQ(ReadDataFile(folder / "game" / "Save02.lsd"), first);

  const fs::path tool = fs::path(PLAYER_BINARY).parent_path().parent_path() / "tools" / "player-data";
  ASSERT_EQ(std::system((tool.string() + " dump " + (folder / "game" / "Save01.lsd").string() + " >" +
                         (folder / "save.json").string())
                            .c_str()),
            0);
  std::ifstream in(folder / "save.json");
  const json dump = json::parse(in);
  EXPECT_EQ(dump["kind"], "save");
  EXPECT_EQ(dump["sections"]["103 pictures"]["1"]["1 name"], "Star");
  EXPECT_EQ(dump["sections"]["108 actors"]["3"]["31 level"], 1);
  const json& events = dump["sections"]["111 map"]["11 events"];
  const json& counter = events[events.size() > 0 ? std::prev(events.end()).key() : ""];
  EXPECT_GT(counter["108 interpreter"]["33 waitFrames"].get<int>(), 0);
  EXPECT_EQ(counter["108 interpreter"]["1 callStack"]["1"]["2 commands"][0]["code"], 10220);
  if (!::testing::Test::HasFailure()) fs::remove_all(folder);
}
