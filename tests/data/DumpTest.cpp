// The player-data dump: names beside chunk ids, unknown chunks as bytes, decoded command lists.
#include <gtest/gtest.h>

#include "data/Bytes.h"
#include "data/DataDump.h"
#include "data/GameBuilder.h"

namespace {

TEST(DataDump, ShowsNamesUnknownChunksAndDecodedScripts) {
  TGameBuilder game;
  game.AddActor("Aldo");
  TKesMap& map = game.AddMap(1, "Town");
  TScriptBuilder(game.AddEvent(map, 2, 3, "Sign").Pages[0].Script).Message("Read \"me\"");
  game.SetStart(1, 2, 4);

  Bytes db = Concat({game.Database().WriteToBuffer(), {26, 0x02, 0xAB, 0xCD}});
  std::string json = DumpDataFile(db, "Velmar.ldb");
  EXPECT_NE(json.find("\"11 actors\": {"), std::string::npos);
  EXPECT_NE(json.find("\"1 name\": \"Aldo\""), std::string::npos);
  EXPECT_NE(json.find("\"26 ?\": \"ab cd\""), std::string::npos);

  json = DumpDataFile(map.WriteToBuffer(), "Map0001.lmu");
  EXPECT_NE(json.find("\"code\": 10110"), std::string::npos);
  EXPECT_NE(json.find("\"text\": \"Read \\\"me\\\"\""), std::string::npos);
  EXPECT_NE(json.find("\"71 lowerLayer\": [0, 0"), std::string::npos);

  json = DumpDataFile(game.Tree().WriteToBuffer(), "velmar.LMT");
  EXPECT_NE(json.find("\"order\": [0, 1]"), std::string::npos);
  EXPECT_NE(json.find("\"3 partyY\": 4"), std::string::npos);

  EXPECT_THROW(DumpDataFile(Str("NOTADATAFILE"), "x.lmu"), EKesReadError);
  Bytes cut = game.Database().WriteToBuffer();
  cut.resize(cut.size() - 3);
  EXPECT_THROW(DumpDataFile(cut, "Velmar.ldb"), EKesReadError);
}

}  // namespace
