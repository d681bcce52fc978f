// Map files, their layers and tile values; the map tree.
#include <gtest/gtest.h>

#include "data/Bytes.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace {

// Builds a whole map file in memory: the header text, the given chunks and the closing zero. An
// empty argument leaves a file without any chunk.
Bytes MapFile(const Bytes& chunks) { return Concat({Str("DIZERIVAGP"), chunks, {0x00}}); }

// Four digits are a minimum filled up with zeros, not a limit: 12345 keeps all five.
TEST(Map, FileNamesHaveFourDigitsOrMore) {
  EXPECT_EQ(MapFileName(1), "Map0001.lmu");
  EXPECT_EQ(MapFileName(123), "Map0123.lmu");
  EXPECT_EQ(MapFileName(12345), "Map12345.lmu");
}

TEST(Map, EmptyFileGivesAnEmptyTwentyByFifteenMap) {
  TKesMap map;
  map.LoadFromBuffer(MapFile({}));
  EXPECT_EQ(map.Width, 20);
  EXPECT_EQ(map.Height, 15);
  EXPECT_EQ(map.Lower.Width(), 20);
  EXPECT_EQ(map.Upper.Height(), 15);
  // (19, 14) is the last cell of a 20 by 15 layer. An empty cell is 0 in the lower layer but 10000
  // in the upper one.
  EXPECT_EQ(map.Lower.Tile(19, 14), 0);
  EXPECT_EQ(map.Upper.Tile(0, 0), 10000);
  EXPECT_EQ(map.Generator50, 2);
  EXPECT_EQ(map.Events.Count(), 0u);
}

TEST(Map, LayerChunksAreTakenOnlyAtTheExactSize) {
  // 0x47 is chunk 71, and its 8 bytes are the 2 x 2 cells at two bytes each, low byte first and
  // row by row, so the last pair is the tile at (1, 1).
  Bytes lower = {0x47, 0x08, 1, 0, 2, 0, 3, 0, 4, 0};
  Bytes size = {0x02, 0x01, 0x02, 0x03, 0x01, 0x02};
  TKesMap map;
  map.LoadFromBuffer(MapFile(Concat({size, lower})));
  EXPECT_EQ(map.Lower.Tile(1, 1), 4);
  EXPECT_EQ(map.Upper.Tile(1, 1), 10000);

  // Six bytes cover only three of the four cells. The chunk is dropped whole, so even the first
  // three tiles stay 0, and nothing from the previous load of the same map may remain.
  Bytes shortLower = {0x47, 0x06, 1, 0, 2, 0, 3, 0};
  map.LoadFromBuffer(MapFile(Concat({size, shortLower})));
  EXPECT_EQ(map.Lower.Width(), 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(map.Lower.Tile(i % 2, i / 2), 0);
}

TEST(Map, LoopingLayersWrapAndOthersReportOutside) {
  TKesMap map;
  map.SetSize(3, 2);
  map.Lower.SetTile(2, 1, 5010);
  map.Lower.SetTile(5, 5, 1);  // outside: ignored
  for (uint8_t type : {0, 1, 2, 3}) {
    map.ScrollType = type;
    TKesMap back;
    // The lookups use a map read back from the written bytes, so the scroll type has to survive
    // the file and reach the layer.
    back.LoadFromBuffer(map.WriteToBuffer());
    bool h = type >= 2, v = type == 1 || type == 3;
    EXPECT_EQ(back.Lower.Tile(-1, -1), h && v ? 5010 : -1) << int(type);
    EXPECT_EQ(back.Lower.Tile(-1, 1), h ? 5010 : -1) << int(type);
    // Both directions need a remainder that is never negative: -7 wraps to row 1 of 2, where the
    // plain C++ remainder would give -1. In the same way (-1, -1) and (8, 3) land on (2, 1), the
    // one tile that was set.
    EXPECT_EQ(back.Lower.Tile(2, -7), v ? 5010 : -1) << int(type);
    EXPECT_EQ(back.Lower.Tile(8, 3), h && v ? 5010 : -1) << int(type);
  }
}

TEST(Map, TileValuesAndIndicesConvert) {
  // Below 3000 each 1000 values share an index, from 3000 each 50 do: 3149 gives 3 + 149 / 50 = 5.
  // From 4000 counting starts at 6 and stops at 17, so 4999 gives 17 and not 25. From 5000 every
  // value has its own index, as 5143 gives 18 + 143 = 161. Upper tiles count from 0 again.
  struct Case { int32_t value; int index; } cases[] = {
      {0, 0}, {2999, 2}, {3000, 3}, {3149, 5}, {4049, 6}, {4550, 17}, {4999, 17}, {5000, 18}, {5143, 161},
      {10000, 0}, {10143, 143}, {-1, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(TileValueToIndex(c.value), c.index) << c.value;
  // The way back gives the first value of a range, so it loses detail: 2999 becomes index 2 and
  // returns as 2000.
  struct Back { int index; int32_t value; } backs[] = {{0, 0}, {2, 2000}, {3, 3000}, {5, 3100}, {6, 4000}, {17, 4550}, {18, 5000}, {161, 5143}};
  for (const auto& b : backs) EXPECT_EQ(TileIndexToValue(b.index), b.value) << b.index;
  EXPECT_EQ(4049 % 50, 49);
}

TEST(Map, FieldsRoundTripIncludingTheGeneratorTable) {
  TKesMap map;
  map.SetSize(4, 3);
  map.ChipSetId = 2;
  map.UsePanorama = true;
  map.PanoramaName = "Sky";
  map.Generator50 = 1;
  map.GeneratorOptions[2] = false;
  for (int i = 0; i < 54; ++i) map.SetGeneratorTile(i, uint16_t(5000 + i));
  map.Events.Append().Pages[0].CharacterName = "Chara";
  Bytes bytes = map.WriteToBuffer();
  // The chunks start after 11 bytes of header, a length byte and ten letters. 5000 is 0x1388,
  // stored low byte first as 88 13.
  EXPECT_EQ(Hex(*FindChunk(Bytes(bytes.begin() + 11, bytes.end()), 62)).substr(0, 5), "88 13") << "entries 0..17 in chunk 62";
  TKesMap back;
  back.LoadFromBuffer(bytes);
  EXPECT_EQ(back.Generator50, 1);
  EXPECT_FALSE(back.GeneratorOptions[2]);
  EXPECT_EQ(back.GeneratorTile(20), 5020);
  EXPECT_EQ(back.GeneratorTile(53), 5053);
  // The table has 54 entries, so 54 is the first index outside it and reads as 0.
  EXPECT_EQ(back.GeneratorTile(54), 0);
  EXPECT_EQ(back.PanoramaName, "Sky");
  EXPECT_EQ(back.Events.ById(1).Pages[0].CharacterName, "Chara");
  TKesChipSet tilesets;
  tilesets.SetCount(1);
  // The map asks for tileset 2 but only one exists, so the check sets it back to 1.
  back.CheckTileset(tilesets);
  EXPECT_EQ(back.ChipSetId, 1);
  back.SaveToFile(testing::TempDir() + "kes_map.lmu");
  EXPECT_THROW(TKesMap().LoadById(testing::TempDir(), 9999), EKesReadError) << "no Map9999.lmu";
}

TEST(Map, BadFilesRaiseCleanErrors) {
  TKesMap map;
  try {
    map.LoadFromBuffer(Str("DIZERIVAGPD"));
    // FAIL returns from the test without throwing, so the handler below cannot swallow it.
    FAIL();
  } catch (const EKesReadError& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a \"shigunichi\" that does not exist.");
  }
  // 87 FF FF 7F decodes to 16777215. Two such sides multiply far beyond 32 bits, and the size must
  // be refused as a read error, whatever the product would wrap to.
  const Bytes cases[] = {
      {0x02, 0x04, 0x87, 0xFF, 0xFF, 0x7F, 0x03, 0x04, 0x87, 0xFF, 0xFF, 0x7F},  // 2^24 x 2^24 cells
      {0x02, 0x01, 0x00},                                                       // width 0
      {0x03, 0x05, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F},                               // height -1
  };
  for (const auto& chunks : cases) EXPECT_THROW(map.LoadFromBuffer(MapFile(chunks)), EKesReadError) << Hex(chunks);
  EXPECT_THROW(map.LoadFromBuffer(Str("DIZERIVAGP")), EKesReadError) << "no terminator";
}

TEST(MapTree, EntriesOrderAndStartPositions) {
  TKesMapTree tree;
  tree.GetOrCreate(0);
  auto& town = tree.GetOrCreate(1);
  town.Type = TKesMapTreeItem::MapEntry;
  auto& area = tree.GetOrCreate(2);
  area.Type = TKesMapTreeItem::AreaEntry;
  area.ParentId = 1;
  area.Area = {2, 3, 5, 6};
  // Troop 0 must be written explicitly, because an encounter without chunk 1 reads as troop 1.
  area.Encounters.Append().TroopId = 0;
  area.Encounters.Append().TroopId = 4;
  tree.Order = {0, 2, 1};
  tree.Start.Set(TKesMapStartPosition::Vehicle2, 1, 8, 9);
  Bytes bytes = tree.WriteToBuffer();

  TKesMapTree back;
  back.LoadFromBuffer(bytes);
  // The argument is a position in Order, not an id: position 1 of {0, 2, 1} is entry 2.
  EXPECT_EQ(back.OrderEntry(1).Id, 2);
  const auto& a = back.ById(2);
  EXPECT_TRUE(a.AreaContains(2, 3));
  // The right and bottom edges lie outside the area: with {2, 3, 5, 6}, x runs from 2 to 4 and y
  // from 3 to 5.
  EXPECT_TRUE(a.AreaContains(4, 5));
  EXPECT_FALSE(a.AreaContains(5, 5));
  EXPECT_EQ(a.Encounters[0].TroopId, 0);
  EXPECT_EQ(a.Encounters[1].TroopId, 4);
  EXPECT_EQ(back.Start.MapId(TKesMapStartPosition::Party), 0);
  EXPECT_EQ(back.Start.Y(TKesMapStartPosition::Vehicle2), 9);
  EXPECT_EQ(back.Start.X(7), 0);
  EXPECT_EQ(back.ById(1).Music.Name, "(OFF)");
  EXPECT_EQ(back.ById(1).EncounterRate, 25);

  TKesEncountItem encounter(1);
  encounter.FromBytes(Bytes{0x00});
  EXPECT_EQ(encounter.TroopId, 1) << "no chunk 1 names troop 1";
}

TEST(MapTree, BadOrderAndHeaderRaiseTheirMessages) {
  TKesMapTree tree;
  tree.GetOrCreate(0);
  // Entry 5 does not exist. Writing accepts such an order; the error comes when it is loaded.
  tree.Order = {0, 5};
  Bytes bytes = tree.WriteToBuffer();
  try {
    TKesMapTree().LoadFromBuffer(bytes);
    FAIL();
  } catch (const EKesMissingData& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a map that does not exist.");
  }
  EXPECT_THROW(TKesMapTree().LoadFromBuffer(Str("DIZERIVAGPD")), EKesReadError);
  // The order is made valid again so that the missing last byte is the only reason left for an
  // error.
  tree.Order = {0};
  bytes = tree.WriteToBuffer();
  bytes.resize(bytes.size() - 1);
  EXPECT_THROW(TKesMapTree().LoadFromBuffer(bytes), EKesReadError);
}

}  // namespace
