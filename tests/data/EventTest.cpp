// Command lists, move routes, event pages and common events.
#include <gtest/gtest.h>

#include "data/Bytes.h"
#include "data/LD_CommonEvent.h"
#include "data/LD_Event.h"

namespace {

// 10110 is 78 * 128 + 126, so seven bits to a byte with the high bit meaning "more follows" give
// CE 7E; 300 is 2 * 128 + 44 and becomes 82 2C. The 01 is the indent, and the 02 before each group
// is the length of the text and the number of arguments.
TEST(EventScript, LineIsCodeIndentTextThenArgumentsAndReadsBackWithMissingArgumentsZero) {
  TKesEventScriptList list;
  list.Append({10110, 1, "Hi", {0, 300}});
  Bytes block = list.Encode();
  EXPECT_EQ(Hex(block), "CE 7E 01 02 48 69 02 00 82 2C");

  TKesEventScriptList back;
  // Four zero bytes are one complete line: code 0, indent 0, no text, no arguments. It therefore
  // counts as a second line and equals a default-built one.
  back.Parse(Concat({block, {0x00, 0x00, 0x00, 0x00}}));
  ASSERT_EQ(back.Count(), 2u);
  EXPECT_EQ(back.Line(0), list.Line(0));
  EXPECT_EQ(back.Line(0).Arg(1), 300);
  // Only two arguments are stored, so index 5 lies past the end and reads as 0 instead of failing.
  EXPECT_EQ(back.Line(0).Arg(5), 0);
  EXPECT_EQ(back.Line(1), TKesOwnedScriptLine{});

}


TEST(EventScript, LinesWithManyArgumentsAndLongTextsSurviveParsing) {
  TKesEventScriptList list;
  list.Append({11330, 0, "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1}});
  // 16383 is the largest value that fits in two bytes and 16384 the first that needs three, so the
  // pair covers a change of encoded length.
  list.Append({10110, 0, "A line longer than fifteen bytes", {16383, 16384}});
  TKesEventScriptList back;
  back.Parse(list.Encode());
  ASSERT_EQ(back.Count(), 2u);
  EXPECT_EQ(back.Line(0), list.Line(0));
  EXPECT_EQ(back.Line(0).Arg(11), -1);
  EXPECT_EQ(back.Line(1), list.Line(1));
}

// Copies share their storage; a change to one must never show in another, and a line inserted
// anywhere (even a view of a line of the same list) must come out of the encoding in its place.
TEST(EventScript, CopiesAreIndependentAndInsertedLinesEncodeInOrder) {
  TKesEventScriptList list;
  list.Append({10110, 0, "first", {1}});
  list.Append({0, 0, "", {}});
  TKesEventScriptList copy = list;
  TKesEventScriptList assigned;
  assigned.Assign(list);
  EXPECT_TRUE(assigned.SharesWith(list));

  // The inserted line points into the storage that the insertion changes, and that storage is
  // still shared with the two copies. The text and arguments must stay readable until they have
  // been taken over.
  list.Insert(1, list.Line(0));  // a view into the list itself
  list.Insert(0, {10120, 1, "zero", {7, 8, 9}});
  ASSERT_EQ(list.Count(), 4u);
  // After both insertions the order is "zero", "first", "first", blank: the insertion at 0 moved
  // the earlier ones down by one.
  EXPECT_EQ(list.Line(0), (TKesOwnedScriptLine{10120, 1, "zero", {7, 8, 9}}));
  EXPECT_EQ(list.Line(2), list.Line(1));
  EXPECT_EQ(list.Line(3).Code, 0);
  EXPECT_EQ(copy.Count(), 2u);
  EXPECT_EQ(assigned, copy);
  EXPECT_FALSE(assigned.SharesWith(list));

  // Rebuilding the list with Append alone gives the reference bytes: a list edited in the middle
  // must encode exactly like one written in order.
  TKesEventScriptList expected;
  for (const auto& line : list.ToOwned()) expected.Append(line);
  EXPECT_EQ(list.Encode(), expected.Encode());
  TKesEventScriptList back;
  back.Parse(list.Encode());
  EXPECT_EQ(back.Count(), 4u);  // known before any line is looked at
  TKesEventScriptList changed = back;  // shares the parsed bytes, not yet indexed
  // Index 4 equals the count, so this inserts behind the last line. The change must detach from
  // the shared bytes and leave the four lines of the other list as they were.
  changed.Insert(4, {0, 0, "", {}});
  EXPECT_EQ(back, list);
  EXPECT_EQ(back.ToOwned(), list.ToOwned());
  ASSERT_EQ(changed.Count(), 5u);
  EXPECT_EQ(changed.Line(3), list.Line(3));
}

TEST(EventScript, BlocksEndingInsideALineRaiseTheStreamReadError) {
  // Each block stops at a different field of a line. CE has its high bit set and so promises
  // another byte; the last block claims 4294967295 arguments and must end in the read error, not
  // in a failed allocation.
  const Bytes cases[] = {
      {0xCE},                                    // code cut short
      {0x01, 0x00},                              // no text
      {0x01, 0x00, 0x05, 'a'},                   // text cut short
      {0x01, 0x00, 0x00, 0x02, 0x05},            // one argument of two
      {0x01, 0x00, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F},  // 4 billion arguments
  };
  for (const auto& block : cases) {
    TKesEventScriptList list;
    EXPECT_THROW(list.Parse(block), EKesReadError) << Hex(block);
  }
  // The whole lines before the broken one stay, and write back without it.
  TKesEventScriptList list;
  // The first five bytes are a whole line with the single argument 5. The next line has code 2,
  // indent 0 and a text length of 3, but no text follows.
  EXPECT_THROW(list.Parse(Bytes{0x01, 0x00, 0x00, 0x01, 0x05, 0x02, 0x00, 0x03}), EKesReadError);
  ASSERT_EQ(list.Count(), 1u);
  EXPECT_EQ(list.Line(0), (TKesOwnedScriptLine{1, 0, "", {5}}));
  EXPECT_EQ(Hex(list.Encode()), "01 00 00 01 05");
}

TEST(MoveRoute, DecodesArgumentsOfTheFourCodesThatHaveThem) {
  TKesMoveRoute route;
  // 0x20 is code 32 and takes the 05 as its argument; 0x0B is code 11 and takes none, so three
  // bytes make two commands.
  route.SetBlock(Bytes{0x20, 0x05, 0x0B});
  ASSERT_EQ(route.Count(), 2u);
  EXPECT_EQ(route.Commands[0].Code, TKesMoveRouteItem::SwitchOn);
  EXPECT_EQ(route.Commands[0].Args[0], 5);
  EXPECT_EQ(route.Commands[1].Code, 11);

  // Code 33 carries one number, 34 a text and one number, 35 a text and two numbers. Codes 0, 41
  // and 99 are a single byte each, and unused argument slots stay 0 so that the comparison after
  // parsing holds.
  std::vector<TKesMoveRouteItem> all = {
      {0}, {33, "", {300, 0, 0}}, {34, "Hero2", {3, 0, 0}}, {35, "Step", {80, 120, 40}}, {41}, {99}};
  TKesMoveRoute built;
  for (const auto& c : all) built.Append(c);
  // Block is filled from Commands here; the comparisons below read Block, so this has to come
  // after the last Append.
  built.Encode();
  EXPECT_EQ(Hex(built.Block), "00 21 82 2C 22 05 48 65 72 6F 32 03 23 04 53 74 65 70 50 78 28 29 63");
  EXPECT_EQ(ParseMoveRoute(built.Block), all);
  // Code 35 needs two numbers after its text "a", and only one is there.
  EXPECT_THROW(ParseMoveRoute(Bytes{0x23, 0x01, 'a', 0x01}), EKesReadError);
}

TEST(MoveRoute, ChunksRoundTripAndRoutesCompareByCodesOnly) {
  TKesMoveRoute a, b, c;
  // The comma expression puts two commands of code 0 into both a and b on each pass, so they
  // differ later only in the argument of code 32, which SameCodes must ignore.
  for (int v : {1, 2}) a.Append({0}), b.Append({0}), (void)v;
  a.Append({32, "", {1, 0, 0}});
  b.Append({32, "", {9, 0, 0}});
  c.Append({0});
  EXPECT_TRUE(a.SameCodes(b));
  EXPECT_FALSE(a.SameCodes(c));

  a.Repeat = false;
  TKesMoveRoute back;
  back.FromBytes(a.ToBytes());
  EXPECT_FALSE(back.Repeat);
  EXPECT_EQ(back.Commands, a.Commands);
  // The block is 00 00 20 01: two plain commands, then code 32 with its argument.
  EXPECT_EQ(back.BlockSize, 4);

  TKesMoveRoute empty;
  // Chunk 12 is written even when the route has no commands, with length 0, and the last 00 ends
  // the record.
  EXPECT_EQ(Hex(empty.ToBytes()), "0C 00 00");
}

TEST(EventPage, DefaultsAndResetValues) {
  TKesEventItem event(1);
  // Chunk 1 holds the name and chunk 2 the value 7; no chunk brings pages. The event must still
  // come out with one page, whose values are the defaults checked below.
  event.FromBytes(Bytes{0x01, 0x02, 'E', 'V', 0x02, 0x01, 0x07, 0x00});
  EXPECT_EQ(event.Name, "EV");
  EXPECT_EQ(event.X, 7);
  ASSERT_EQ(event.Pages.Count(), 1u);
  const auto& page = event.Pages[0];
  EXPECT_EQ(page.Id, 1);
  EXPECT_EQ(page.Condition.Flags, 0);
  EXPECT_EQ(page.Condition.ActorId, 1);
  EXPECT_EQ(page.Direction, 2);
  EXPECT_EQ(page.MoveFrequency, 3);
  ASSERT_EQ(page.Script.Count(), 1u);
  EXPECT_EQ(page.Script.Line(0), TKesOwnedScriptLine{});
  EXPECT_TRUE(page.MoveRoute.Repeat);

  TKesEventPageItem fresh(1);
  fresh.Reset();
  Bytes bytes = fresh.ToBytes();
  // Chunk 51 gives the byte length of the script in chunk 52, here the four zeros of one blank
  // line.
  EXPECT_EQ(Hex(*FindChunk(bytes, 51)), "04");
  EXPECT_EQ(Hex(*FindChunk(bytes, 52)), "00 00 00 00");
}

TEST(EventPage, PagesWithScriptsAndRoutesRoundTrip) {
  TKesEventPageItem page(2);
  page.Reset();
  // Reset leaves one blank line in the script; without clearing it the page would hold three
  // lines.
  page.Script.Clear();
  page.Script.Append({10110, 0, "A", {}});
  page.Script.Append({0, 0, "", {}});
  page.Condition.Flags = TKesEventCondition::SwitchA | TKesEventCondition::Actor;
  // The default actor is 1, so 0 has to be written out explicitly or it would read back as 1.
  page.Condition.ActorId = 0;
  page.Trigger = 3;
  page.CharacterName = "People1";
  page.MoveRoute.Append({24});
  Bytes bytes = page.ToBytes();
  TKesEventPageItem back(2);
  back.FromBytes(bytes);
  EXPECT_EQ(back.Script, page.Script);
  EXPECT_EQ(back.Condition.Flags, page.Condition.Flags);
  EXPECT_EQ(back.Condition.ActorId, 0);
  EXPECT_EQ(back.Trigger, 3);
  EXPECT_EQ(back.MoveRoute.Commands, page.MoveRoute.Commands);
  EXPECT_EQ(Hex(back.ToBytes()), Hex(bytes));
}

// The argument stands on the left of the operator and VariableValue on the right: 0 is equal, 1 at
// least, 2 at most, 3 greater, 4 less, 5 different. With operator 1, 4 fails against 5 while 5 and
// 6 pass. The unknown operator 6 is false for every value tried.
TEST(EventCondition, ComparesTheVariableByItsOperator) {
  TKesEventCondition c;
  c.VariableValue = 5;
  struct Case { int32_t op; bool below, equal, above; } cases[] = {
      {0, false, true, false}, {1, false, true, true}, {2, true, true, false},
      {3, false, false, true}, {4, true, false, false}, {5, true, false, true}, {6, false, false, false},
  };
  for (const auto& k : cases) {
    c.VariableComparison = k.op;
    EXPECT_EQ(c.CompareVariable(4), k.below) << k.op;
    EXPECT_EQ(c.CompareVariable(5), k.equal) << k.op;
    EXPECT_EQ(c.CompareVariable(6), k.above) << k.op;
  }
}

TEST(CommonEvent, ResetsToCallOnlyAndKeepsItsBlockInChunks21And22) {
  TKesCommonEventItem common(1);
  common.Reset();
  EXPECT_EQ(common.Trigger, TKesCommonEventItem::CallOnly);
  // Inserting at 0 puts the line ahead of the blank one that Reset left, which is why two lines
  // are counted after reading back.
  common.Script.Insert(0, {10110, 0, "x", {}});
  common.UseSwitch = true;
  Bytes bytes = common.ToBytes();
  // The first six bytes are the inserted line, the last four the blank line.
  EXPECT_EQ(Hex(*FindChunk(bytes, 22)), "CE 7E 00 01 78 00 00 00 00 00");
  EXPECT_EQ(Hex(*FindChunk(bytes, 11)), "05");
  TKesCommonEventItem back(1);
  back.FromBytes(bytes);
  EXPECT_EQ(back.Script.Count(), 2u);
  EXPECT_TRUE(back.UseSwitch);
}

}  // namespace
