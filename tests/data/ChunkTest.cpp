// The generic chunk machinery: integers, default rules, skipping, lists, bad input.
#include <gtest/gtest.h>

#include "data/LD_MapTree.h"
#include "data/LD_Music.h"
#include "data/Bytes.h"

namespace {

// A record with one field of every kind.
class TSample : public TCatalogItem {
 public:
  // Carried in chunk 7 of the outer record, it is written as a full record with its own
  // terminator. With Value at 0 it is the single byte 00, hence 07 01 00 in kSampleFixed.
  class TNested : public TCatalogBaseItem {
   public:
    void Describe(int id, TCatalogVarData& d, bool) override {
      if (id == 1) d.Integer("value", Value, 0);
    }
    KES_CHUNK_IDS()
    int32_t Value = 0;
  };

  explicit TSample(int32_t id = 0) : TCatalogItem(id) {}
  // One switch serves both writing and reading, so a field's id, kind and default are stated once.
  // An id without a case, such as 8 or 999, leaves d untouched, and the reader then skips that
  // chunk.
  void Describe(int id, TCatalogVarData& d, bool) override {
    switch (id) {
      case 1: d.Integer("one", One, 1); break;
      case 2: d.Boolean("flag", Flag, false); break;
      case 3: d.Bytes("byte", &Byte, 1); break;
      case 4: d.Array("block", Block); break;
      // The last argument decides what happens to an empty string: true omits the chunk, while
      // false still writes it as 06 00.
      case 5: d.String("skipped", Skipped, true); break;
      case 6: d.String("kept", Kept, false); break;
      case 7: d.Object("nested", Nested); break;
      case 9: d.Real("real", Real, 0.5); break;
      case 10: d.Integer("zero", Zero, 0); break;
    }
  }
  KES_CHUNK_IDS()

  int32_t One = 1, Zero = 0;
  bool Flag = false;
  uint8_t Byte = 0;
  std::vector<uint8_t> Block;
  std::string Skipped, Kept;
  TNested Nested;
  double Real = 0.5;
};

// Everything of TSample that is always written: fixed byte, block, kept string, nested object.
const Bytes kSampleFixed = {0x03, 0x01, 0x00, 0x04, 0x00, 0x06, 0x00, 0x07, 0x01, 0x00};

class TSampleList : public TKesList<TSample> {
 public:
  TSampleList() : TKesList("Event script referenced a sample that does not exist.") {}
};

Bytes Write(TCatalogBaseItem& item) { return item.ToBytes(); }
// Drives the writer directly, so the bytes begin with the item count and have no section id or
// length around them.
Bytes Write(TCatalog& list) {
  Bytes out;
  TChunkWriter w(out);
  list.Write(w);
  return out;
}
void Read(TCatalog& list, const Bytes& bytes) {
  TChunkReader r(bytes);
  list.Read(r);
}
// Collects ids by position, so comparing the result checks the order of the items as well as their
// presence.
std::vector<int32_t> Ids(const TCatalog& list) {
  std::vector<int32_t> ids;
  for (size_t i = 0; i < list.Count(); ++i) ids.push_back(list.ItemAt(i)->Id);
  return ids;
}

TEST(ChunkVarInt, SevenBitGroupsMostSignificantFirstWithNegativesAsFiveBytes) {
  // 300 is 2 * 128 + 44, so it becomes 82 2C: the high bit marks that another byte follows.
  // Negatives are taken as unsigned 32-bit values; the top group holds just four bits, giving 8F
  // for -1 and 88 for INT32_MIN.
  struct Case { int32_t value; const char* hex; } cases[] = {
      {0, "00"}, {127, "7F"}, {128, "81 00"}, {300, "82 2C"}, {2000, "8F 50"}, {16383, "FF 7F"},
      {16384, "81 80 00"}, {-1, "8F FF FF FF 7F"}, {INT32_MIN, "88 80 80 80 00"},
  };
  for (const auto& c : cases) {
    Bytes out;
    TChunkWriter(out).WriteVarInt(c.value);
    EXPECT_EQ(Hex(out), c.hex) << c.value;
    TChunkReader r(out);
    EXPECT_EQ(r.ReadVarInt(), c.value);
    EXPECT_TRUE(r.AtEnd());
  }
}

TEST(ChunkVarInt, TruncatedIntegerAndStringRaiseTheStreamReadError) {
  // In turn: no byte at all, a continuation bit with nothing after it, and a string of length 3
  // with two characters left.
  for (Bytes bad : {Bytes{}, Bytes{0x81}, Bytes{0x03, 'a', 'b'}}) {
    TChunkReader r(bad);
    try {
      // The three-byte case is the string one. Both branches are cast to void so that the
      // conditional has a single type.
      bad.size() == 3 ? (void)r.ReadString() : (void)r.ReadVarUint();
      FAIL() << Hex(bad);
    } catch (const EKesReadError& e) {
      EXPECT_STREQ(e.what(), "Stream read error");
    }
  }
}

TEST(ChunkWrite, AppliesTheDefaultRuleOfEachKind) {
  TSample s;
  EXPECT_EQ(Hex(Write(s)), Hex(Concat({kSampleFixed, {0x00}}))) << "only always-written kinds appear";

  s.One = 0;  // default 1: written as id, count byte 1, value 0
  s.Zero = 300;
  s.Flag = true;
  s.Skipped = "x";
  s.Real = 0.5;  // equal to its default: omitted
  // Zero shows the layout: id 0A, length 02, then 82 2C for 300. Chunks come out in ascending id
  // order, whatever order the fields were set in.
  EXPECT_EQ(Hex(Write(s)), "01 01 00 02 01 01 03 01 00 04 00 05 01 78 06 00 07 01 00 0A 02 82 2C 00");

  TKesMapStartPosition start;
  EXPECT_EQ(Hex(Write(start)), "00") << "an all-default object is its terminator alone";
}

TEST(ChunkRead, SkipsUnknownAndMisSizedChunksAndKeepsDefaults) {
  // Each chunk is id, length, payload. The reader must move on by the stated length even when a
  // field refuses the payload, or the next id would be read from the wrong place. Ids are
  // variable-length too: 87 67 is 7 * 128 + 103 = 999.
  Bytes in = {
      0x08, 0x03, 0xAA, 0xBB, 0xCC,  // unknown id 8
      0x02, 0x02, 0x01, 0x01,        // boolean of length 2: ignored
      0x03, 0x02, 0x05, 0x05,        // fixed byte of length 2: ignored
      0x04, 0x06, 1, 2, 3, 4, 5, 6,  // byte array takes the chunk length
      0x0A, 0x02, 0x82, 0x2C,        // 300
      0x09, 0x04, 0, 0, 0, 0,        // real of length 4: ignored
      0x87, 0x67, 0x01, 0xFF,        // id 999, unknown
      0x00,
  };
  TSample s;
  s.FromBytes(in);
  EXPECT_FALSE(s.Flag);
  EXPECT_EQ(s.Byte, 0);
  EXPECT_EQ(s.Block, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(s.Zero, 300);
  EXPECT_EQ(s.Real, 0.5);
  EXPECT_EQ(s.One, 1);
}

TEST(ChunkRead, StartsFromTheResetState) {
  // The input holds just chunk 2, so the name and volume set here must give way to their defaults
  // instead of surviving the load.
  TKesMusic music;
  music.Name = "Town";
  music.Volume = 80;
  music.FromBytes(Bytes{0x02, 0x01, 0x05, 0x00});
  EXPECT_EQ(music.Name, "(OFF)");
  EXPECT_EQ(music.Volume, 100);
  EXPECT_EQ(music.FadeIn, 5);
}

TEST(ChunkRead, BadInputRaisesTheStreamReadError) {
  // In the third case chunk 7 is one byte long, so the nested record gets an id and no length. It
  // must not borrow the bytes that follow its chunk.
  const Bytes cases[] = {
      {0x0A, 0x02, 0x82},                 // payload past the end
      {0x0A, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F},  // length of 4 GB
      {0x07, 0x01, 0x01, 0x02, 0x05, 0x00},  // nested object running past its chunk
      {0x0A, 0x01, 0x05},                 // no terminator
  };
  for (const auto& bytes : cases) {
    TSample s;
    EXPECT_THROW(s.FromBytes(bytes), EKesReadError) << Hex(bytes);
  }
}

TEST(ChunkList, WritesItemsInIdOrderWithoutLengths) {
  TSampleList list;
  list.GetOrCreate(3).Zero = 1;
  list.GetOrCreate(1);
  Bytes item1 = Concat({kSampleFixed, {0x00}});
  Bytes item3 = Concat({kSampleFixed, {0x0A, 0x01, 0x01, 0x00}});
  // Count 2, then each id followed by its record. With no item length, the record's 00 terminator
  // is what shows where the next id starts.
  EXPECT_EQ(Hex(Write(list)), Hex(Concat({{0x02, 0x01}, item1, {0x03}, item3})));
}

TEST(ChunkList, ReadingSortsByIdAndKeepsTheLastOfARepeatedId) {
  Bytes item = Concat({kSampleFixed, {0x00}});
  Bytes zero5 = Concat({kSampleFixed, {0x0A, 0x01, 0x05, 0x00}});
  TSampleList list;
  Read(list, Concat({{0x03, 0x03}, item, {0x01}, item, {0x03}, zero5}));
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(list.ById(3).Zero, 5);
}

TEST(ChunkList, ErrorsClearTheListAndAbsurdCountsFailEarly) {
  TSampleList list;
  list.SetCount(3);
  // Item 1 is complete and the input ends after id 2. The whole list is dropped, including the
  // item already read.
  EXPECT_THROW(Read(list, Bytes{0x02, 0x01, 0x00, 0x02}), EKesReadError);
  EXPECT_EQ(list.Count(), 0u);
  list.SetCount(2);
  EXPECT_THROW(Read(list, Bytes{0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00}), EKesReadError);
  EXPECT_EQ(list.Count(), 0u);
}

TEST(ChunkList, GetOrCreateAppendDeleteAndSetCountKeepIdsSorted) {
  TSampleList list;
  list.GetOrCreate(5);
  list.GetOrCreate(2);
  list.GetOrCreate(4);
  EXPECT_EQ(&list.GetOrCreate(4), list.Find(4));
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{2, 4, 5}));
  // The new id is the last one plus one, here 6; the gaps at 1 and 3 are not filled.
  list.Append();
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{2, 4, 5, 6}));
  // Items 5 and 6 become 4 and 5, so id 4 still exists afterwards but names another item. The gap
  // before it stays.
  list.Delete(4);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{2, 4, 5})) << "ids after the deleted one move down";
  list.Delete(9);
  EXPECT_EQ(list.Count(), 3u);

  // Renumbers from 1 even though the count is already 3: deleting 2 from {1, 2, 3} gives {1, 2},
  // whereas {2, 4, 5} would have given {3, 4}.
  list.SetCount(3);
  list.Delete(2);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 2}));
  TSampleList empty;
  empty.Append();
  EXPECT_EQ(Ids(empty), (std::vector<int32_t>{1}));
}

TEST(ChunkList, LookupsFindByIdAndRaiseTheCatalogMessage) {
  TSampleList list;
  list.GetOrCreate(1);
  list.GetOrCreate(3);
  list.GetOrCreate(7);
  EXPECT_EQ(list.ById(3).Id, 3);
  EXPECT_EQ(list.ById(7).Id, 7);
  EXPECT_EQ(list.ByIndex(2).Id, 7);
  EXPECT_EQ(list.Find(2), nullptr);
  EXPECT_EQ(list.Find(8), nullptr);
  // Below the first id, in a gap, past the last id, and negative.
  for (int32_t id : {0, 2, 8, -1}) {
    try {
      list.ById(id);
      FAIL() << id;
    } catch (const EKesMissingData& e) {
      EXPECT_STREQ(e.what(), "Event script referenced a sample that does not exist.");
    }
  }
  EXPECT_THROW(list.ByIndex(3), EKesMissingData);
  EXPECT_THROW(list.ByIndex(-1), EKesMissingData);
}

TEST(ChunkCopy, AssignCopiesByValue) {
  TSample a, b;
  a.Kept = "text";
  a.Nested.Value = 9;
  a.Block = {1, 2};
  b.Assign(a);
  EXPECT_EQ(b.Kept, "text");
  EXPECT_EQ(b.Nested.Value, 9);
  EXPECT_EQ(b.Block, a.Block);

  TSampleList from, to;
  from.GetOrCreate(2).Kept = "two";
  // The four items here must vanish, as Assign replaces the list instead of merging into it.
  to.SetCount(4);
  to.Assign(from);
  EXPECT_EQ(Ids(to), (std::vector<int32_t>{2}));
  EXPECT_EQ(to.ById(2).Kept, "two");
}

}  // namespace
