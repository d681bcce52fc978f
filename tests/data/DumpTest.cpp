// The player-data dump: names beside chunk ids, unknown chunks as bytes, decoded command lists, and
// game text in UTF-8 through the game's code page.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "data/Bytes.h"
#include "data/DataDump.h"
#include "data/GameBuilder.h"
#include "platform/TextCodec.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(DataDump, ShowsNamesUnknownChunksAndDecodedScripts) {
  TGameBuilder game;
  game.AddActor("Aldo");
  TKesMap& map = game.AddMap(1, "Town");
  TKesEventItem& sign = game.AddEvent(map, 2, 3, "Sign");
  TScriptBuilder(sign.Pages[0].Script).Message("Read \"me\"");
  sign.Pages[0].MoveRoute.Append(TKesMoveRouteItem(1));
  sign.Pages[0].MoveRoute.Append(TKesMoveRouteItem(TKesMoveRouteItem::ChangeGraphic, "Hero2", {5}));
  game.SetStart(1, 2, 4);

  Bytes db = Concat({game.Database().WriteToBuffer(), {26, 0x02, 0xAB, 0xCD}});
  std::string text = DumpDataFile(db, "Velmar.ldb");
  EXPECT_NE(text.find("\"11 actors\": {"), std::string::npos);
  EXPECT_NE(text.find("\"1 name\": \"Aldo\""), std::string::npos);
  EXPECT_NE(text.find("\"26 ?\": \"ab cd\""), std::string::npos);
  EXPECT_EQ(json::parse(text)["sections"]["11 actors"]["1"]["1 name"], "Aldo");

  // Records one field per line; a command or a move per line.
  text = DumpDataFile(map.WriteToBuffer(), "Map0001.lmu");
  EXPECT_NE(text.find("\n    \"11 scrollType\": 0,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n              {\"code\": 10110, \"indent\": 0, \"text\": \"Read \\\"me\\\"\", \"args\": []},\n"),
            std::string::npos);
  EXPECT_NE(text.find("\n                {\"code\": 1},\n                {\"code\": 34, \"args\": [5], \"text\": \"Hero2\"}\n"),
            std::string::npos);
  EXPECT_NE(text.find("\"71 lowerLayer\": [0, 0"), std::string::npos);
  EXPECT_EQ(json::parse(text)["map"]["81 events"]["1"]["1 name"], "Sign");

  text = DumpDataFile(game.Tree().WriteToBuffer(), "velmar.LMT");
  EXPECT_NE(text.find("\"order\": [0, 1]"), std::string::npos);
  EXPECT_NE(text.find("\"3 partyY\": 4"), std::string::npos);

  EXPECT_THROW(DumpDataFile(Str("NOTADATAFILE"), "x.lmu"), EKesReadError);
  Bytes cut = game.Database().WriteToBuffer();
  cut.resize(cut.size() - 3);
  EXPECT_THROW(DumpDataFile(cut, "Velmar.ldb"), EKesReadError);
}

// "Aldo" in katakana, as Shift-JIS and as UTF-8.
const std::string kKatakanaSjis = "\x83\x41\x83\x8b\x83\x68";
const std::string kKatakanaUtf8 = "\xe3\x82\xa2\xe3\x83\xab\xe3\x83\x89";

TEST(DataDump, GameTextComesOutAsUtf8OfTheGamesCodePage) {
  const struct Case {
    const char* codePage;  // nullptr: none known
    std::string name, expected;
  } cases[] = {
      {"CP932", kKatakanaSjis, kKatakanaUtf8},
      {"WINDOWS-1252", "Ch\xe2teau", "Ch\xc3\xa2teau"},
      {nullptr, "Ch\xe2teau", "Ch\\xe2teau"},
      // Bytes that are no text in the page stay readable as bytes, and the JSON stays valid.
      {"WINDOWS-1252", "a\x81z", "a\\x81z"},
      {"CP932", "cut \x83", "cut \\x83"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<platform::TextCodec> codec = c.codePage ? platform::CreateTextCodec(c.codePage) : nullptr;
    TGameBuilder game;
    game.AddActor(c.name);
    TKesMap& map = game.AddMap(1, "Town");
    TScriptBuilder(game.AddEvent(map, 1, 1, c.name).Pages[0].Script).Message(c.name);

    const json db = json::parse(DumpDataFile(game.Database().WriteToBuffer(), "Velmar.ldb", codec.get()));
    EXPECT_EQ(db["sections"]["11 actors"]["1"]["1 name"], c.expected);
    const json m = json::parse(DumpDataFile(map.WriteToBuffer(), "Map0001.lmu", codec.get()));
    const json& event = m["map"]["81 events"]["1"];
    EXPECT_EQ(event["1 name"], c.expected);
    EXPECT_EQ(event["5 pages"]["1"]["52 commands"][0]["text"], c.expected);
  }
}

// The tool picks the code page as the player does: --encoding, else the game folder's ini, else
// the database's texts; a file with no game around it is guessed from its own texts.
struct DumpTool : ::testing::Test {
  const fs::path tool = fs::path(PLAYER_BINARY).parent_path().parent_path() / "tools" / "player-data";
  const fs::path folder = fs::temp_directory_path() / ("dump-tool-" + std::to_string(::getpid()));
  void SetUp() override { fs::remove_all(folder); }
  void TearDown() override { fs::remove_all(folder); }

  struct Run {
    int exitCode;
    std::string out, err;
  };
  Run Dump(const std::string& args) {
    const fs::path out = folder / "out.txt", err = folder / "err.txt";
    const int rc = std::system((tool.string() + " dump " + args + " >" + out.string() + " 2>" + err.string()).c_str());
    auto read = [](const fs::path& p) {
      std::ifstream in(p, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    return {WEXITSTATUS(rc), read(out), read(err)};
  }
  std::string ActorName(const std::string& args) {
    const Run run = Dump(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.exitCode == 0 ? json::parse(run.out)["sections"]["11 actors"]["1"]["1 name"] : "";
  }
};

TEST_F(DumpTool, TakesTheCodePageFromTheOptionTheIniOrTheTexts) {
  TGameBuilder game;
  game.AddActor(kKatakanaSjis);
  // A kanji pair with no kana around it: Japanese in a Japanese game, "OE bullet" on its own.
  TKesMap& map = game.AddMap(2, "Armoury");
  game.AddEvent(map, 1, 1, "\x8c\x95");
  game.WriteTo(folder / "game");
  fs::create_directories(folder / "alone");
  fs::copy_file(folder / "game" / "Map0002.lmu", folder / "alone" / "Map0002.lmu");
  const std::string db = (folder / "game" / "Velmar.ldb").string();
  auto eventName = [&](const fs::path& file) -> std::string {
    const Run run = Dump(file.string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.exitCode == 0 ? json::parse(run.out)["map"]["81 events"]["1"]["1 name"] : "";
  };
  const std::string sword = "\xe5\x89\xa3", oeBullet = "\xc5\x92\xe2\x80\xa2";

  EXPECT_EQ(ActorName(db), kKatakanaUtf8);
  EXPECT_EQ(eventName(folder / "game" / "Map0002.lmu"), sword);
  EXPECT_EQ(eventName(folder / "alone" / "Map0002.lmu"), oeBullet);

  std::ofstream(folder / "game" / "VELMAR.INI") << "[Velmar]\r\nEncoding=1252\r\n";
  EXPECT_EQ(ActorName(db), "\xc6\x92" "A\xc6\x92\xe2\x80\xb9\xc6\x92h");  // f-hooks and an angle quote
  EXPECT_EQ(eventName(folder / "game" / "Map0002.lmu"), oeBullet);
  EXPECT_EQ(ActorName("--encoding shift_jis " + db), kKatakanaUtf8);

  const Run run = Dump("--encoding no-such-page " + db);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("NO-SUCH-PAGE"), std::string::npos) << run.err;
  EXPECT_EQ(Dump("--encoding").exitCode, 2);
}

}  // namespace
