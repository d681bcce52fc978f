// Command lists, move routes, event pages and common events.
#include <gtest/gtest.h>

#include "data/Bytes.h"
#include "data/LD_CommonEvent.h"
#include "data/LD_Event.h"

namespace {

TEST(EventScript, LineIsCodeIndentTextThenArgumentsAndReadsBackWithMissingArgumentsZero) {
  TKesEventScriptList list;
  list.Append({10110, 1, "Hi", {0, 300}});
  Bytes block = list.Encode();
  EXPECT_EQ(Hex(block), "CE 7E 01 02 48 69 02 00 82 2C");

  TKesEventScriptList back;
  back.Parse(Concat({block, {0x00, 0x00, 0x00, 0x00}}));
  ASSERT_EQ(back.Count(), 2u);
  EXPECT_EQ(back.Line(0), list.Line(0));
  EXPECT_EQ(back.Line(0).Arg(1), 300);
  EXPECT_EQ(back.Line(0).Arg(5), 0);
  EXPECT_EQ(back.Line(1), TKesEventScriptLine{});

  TKesEventScriptLine line{1, 0, "", {7, 8}};
  line.SetArg(5, 9);
  EXPECT_EQ(line.ArgCount(), 2);
  line.SetArgCount(3);
  line.SetArg(2, -4);
  EXPECT_EQ(line.Arg(2), -4);
}


// Lines keep a few arguments inside themselves and the rest elsewhere; both kinds must survive
// parsing, growing, copying and moving alike.
TEST(EventScript, LinesWithManyArgumentsKeepThemThroughParsingCopyingAndGrowing) {
  TKesEventScriptList list;
  list.Append({11330, 0, "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1}});
  list.Append({10110, 0, "A line longer than fifteen bytes", {16383, 16384}});
  TKesEventScriptList back;
  back.Parse(list.Encode());
  ASSERT_EQ(back.Count(), 2u);
  EXPECT_EQ(back.Line(0), list.Line(0));
  EXPECT_EQ(back.Line(0).Arg(11), -1);
  EXPECT_EQ(back.Line(1), list.Line(1));

  for (int count : {3, 12}) {
    TKesEventScriptLine line{1, 0, "", {}};
    for (int i = 0; i < count; ++i) line.Args.push_back(i + 1);
    TKesEventScriptLine copy = line;
    TKesEventScriptLine moved = std::move(line);
    EXPECT_EQ(copy, moved) << count;
    moved.SetArgCount(20);
    EXPECT_EQ(moved.Arg(count - 1), count) << count;
    EXPECT_EQ(moved.Arg(19), 0) << count;
    copy = moved;
    EXPECT_EQ(copy.ArgCount(), 20) << count;
    EXPECT_EQ(copy, moved) << count;
  }
}
TEST(EventScript, BlocksEndingInsideALineRaiseTheStreamReadError) {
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
}

TEST(MoveRoute, DecodesArgumentsOfTheFourCodesThatHaveThem) {
  TKesMoveRoute route;
  route.SetBlock(Bytes{0x20, 0x05, 0x0B});
  ASSERT_EQ(route.Count(), 2u);
  EXPECT_EQ(route.Commands[0].Code, TKesMoveRouteItem::SwitchOn);
  EXPECT_EQ(route.Commands[0].Args[0], 5);
  EXPECT_EQ(route.Commands[1].Code, 11);

  std::vector<TKesMoveRouteItem> all = {
      {0}, {33, "", {300, 0, 0}}, {34, "Hero2", {3, 0, 0}}, {35, "Step", {80, 120, 40}}, {41}, {99}};
  TKesMoveRoute built;
  for (const auto& c : all) built.Append(c);
  built.Encode();
  EXPECT_EQ(Hex(built.Block), "00 21 82 2C 22 05 48 65 72 6F 32 03 23 04 53 74 65 70 50 78 28 29 63");
  EXPECT_EQ(ParseMoveRoute(built.Block), all);
  EXPECT_THROW(ParseMoveRoute(Bytes{0x23, 0x01, 'a', 0x01}), EKesReadError);
}

TEST(MoveRoute, ChunksRoundTripAndRoutesCompareByCodesOnly) {
  TKesMoveRoute a, b, c;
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
  EXPECT_EQ(back.BlockSize, 4);

  TKesMoveRoute empty;
  EXPECT_EQ(Hex(empty.ToBytes()), "0C 00 00");
}

TEST(EventPage, DefaultsAndResetValues) {
  TKesEventItem event(1);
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
  EXPECT_EQ(page.Script.Line(0), TKesEventScriptLine{});
  EXPECT_TRUE(page.MoveRoute.Repeat);

  TKesEventPageItem fresh(1);
  fresh.Reset();
  Bytes bytes = fresh.ToBytes();
  EXPECT_EQ(Hex(*FindChunk(bytes, 51)), "04");
  EXPECT_EQ(Hex(*FindChunk(bytes, 52)), "00 00 00 00");
}

TEST(EventPage, PagesWithScriptsAndRoutesRoundTrip) {
  TKesEventPageItem page(2);
  page.Reset();
  page.Script.Clear();
  page.Script.Append({10110, 0, "A", {}});
  page.Script.Append({0, 0, "", {}});
  page.Condition.Flags = TKesEventCondition::SwitchA | TKesEventCondition::Actor;
  page.Condition.ActorId = 0;
  page.Trigger = 3;
  page.CharacterName = "People1";
  page.MoveRoute.Append({24});
  Bytes bytes = page.ToBytes();
  TKesEventPageItem back(2);
  back.FromBytes(bytes);
  EXPECT_EQ(back.Script.Lines(), page.Script.Lines());
  EXPECT_EQ(back.Condition.Flags, page.Condition.Flags);
  EXPECT_EQ(back.Condition.ActorId, 0);
  EXPECT_EQ(back.Trigger, 3);
  EXPECT_EQ(back.MoveRoute.Commands, page.MoveRoute.Commands);
  EXPECT_EQ(Hex(back.ToBytes()), Hex(bytes));
}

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
  common.Script.Insert(0, {10110, 0, "x", {}});
  common.UseSwitch = true;
  Bytes bytes = common.ToBytes();
  EXPECT_EQ(Hex(*FindChunk(bytes, 22)), "CE 7E 00 01 78 00 00 00 00 00");
  EXPECT_EQ(Hex(*FindChunk(bytes, 11)), "05");
  TKesCommonEventItem back(1);
  back.FromBytes(bytes);
  EXPECT_EQ(back.Script.Count(), 2u);
  EXPECT_TRUE(back.UseSwitch);
}

}  // namespace
