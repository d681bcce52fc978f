// The message window: its text codes, typing pace, waits, choices, number entry, position and face,
// driven frame by frame as the field drives it, with the real input object under a test host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "app/StateDump.h"
#include "base/Assertion.h"
#include "data/DataError.h"
#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "gfx/GR_FaceSheet.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "support/TestHost.h"
#include "ui/WindowTestHost.h"
#include "world/KesMessageWindow.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_System.h"

namespace {

using platform::HostKey;
using window_test::Host;

// Records the system sounds instead of playing them.
class RecordingWindow : public TKesMessageWindow {
 public:
  using TKesMessageWindow::TKesMessageWindow;
  std::vector<TKesSystem::SoundSlot> sounds;

 protected:
  void PlaySystemSound(TKesSystem::SoundSlot slot) override { sounds.push_back(slot); }
};

// The contents sheet as it should look with `texts` drawn at their places.
struct Expected {
  int x, y;
  std::string text;
  int color = 0;
};

class MessageTest : public testing::Test {
 protected:
  explicit MessageTest(bool demoSkin = false) : host(demoSkin) {}

  TKesRuntimeScope runtime;
  Host host;
  TestHost keys;
  TMultiInput input{keys};
  TKesDatabase db;
  std::unique_ptr<TKesgSystem> system;
  TKesgMap map;
  std::unique_ptr<TKesgParty> hero;
  TKesgPartyInfo party;
  TKesgPlayer heroes;
  std::unique_ptr<RecordingWindow> window;
  bool savedTestPlay = kes::Startup().testPlayMode;

  void SetUp() override {
    host.scene = 0;
    Kes().codec = host.codec.get();
    Kes().database = &db;
    Kes().input = &input;
    Kes().gameMap = &map;
    db.Actors.GetOrCreate(1).Name = "Alex";
    db.Actors.GetOrCreate(2).Name = "Bea";
    db.System.SetInitialParty({2, 1});
    Kes().partyInfo = &party;
    Kes().player = &heroes;
    heroes.Reset();
    party.Reset();
    system = std::make_unique<TKesgSystem>();
    Kes().system = system.get();
    hero = std::make_unique<TKesgParty>();
    Kes().hero = hero.get();
    window = std::make_unique<RecordingWindow>(host);
    system->MessageAutoPosition = 0;
  }
  void TearDown() override { kes::Startup().testPlayMode = savedTestPlay; }

  // A message opened at once (as when one follows another), with these lines.
  RecordingWindow& Show(std::initializer_list<std::string> lines) {
    window->SetAlreadyOpen(true);
    window->Prepare();
    for (const std::string& line : lines) window->AddLine(line);
    return *window;
  }
  // One frame with these keys held (a key newly held counts as pressed) and these arrows repeating.
  void Frame(std::initializer_list<HostKey> held = {}, std::set<TKesWindowKey> arrows = {}) {
    keys.input.keys.reset();
    for (HostKey k : held) keys.input.keys.set(static_cast<int>(k));
    input.Sample();
    input.Update();
    host.keys = std::move(arrows);
    window->Update();
    host.keys.clear();
  }
  // Frames until every line is typed (at most `limit`).
  int FramesToType(int limit = 500) {
    int frames = 0;
    while (!window->AllTyped() && frames < limit) {
      Frame();
      ++frames;
    }
    return frames;
  }
  void TypeAll() {
    ASSERT_LT(FramesToType(), 500);
    Frame();  // the one frame the end of the text waits
  }
  bool ContentsShow(std::initializer_list<Expected> texts) {
    TCobaltSheet want;
    TCobaltSheet& have = window->ContentsSheet();
    want.SetSize(have.Width(), have.Height());
    want.FillArea(want.BoundsRect(), 0);
    for (const Expected& e : texts) host.graphic.DrawText(want, e.x, e.y, e.text, e.color);
    for (int y = 0; y < have.Height(); ++y)
      for (int x = 0; x < have.Width(); ++x)
        if (have.Row(y)[x] != want.Row(y)[x]) {
          ADD_FAILURE() << "first difference at (" << x << ", " << y << ")";
          return false;
        }
    return true;
  }
  // The rightmost inked column of a text line in the window sheet; -1 when none.
  int RightmostInk(int line) {
    TCobaltSheet& c = window->ContentsSheet();
    int right = -1;
    for (int y = line * 16 + 8; y < line * 16 + 24; ++y)
      for (int x = 0; x < c.Width(); ++x)
        if (c.Row(y)[x] != 0) right = std::max(right, x);
    return right;
  }
};

TEST_F(MessageTest, TextCodesExpandInTwoPasses) {
  system->SetVariable(3, -5);
  system->SetVariable(4, 1);
  system->SetVariable(12, 77);
  const struct Case {
    std::string text, line;
  } cases[] = {
      {"\\V[3] gold", "-5 gold"},
      {"\\v[3]", "-5"},
      {"\\V[12x]!", "77!"},           // the longest leading number counts
      {"\\Vx", "0x"},                  // no bracket: variable -1, nothing more consumed
      {"at \\V[3", "at -5"},           // unfinished at the end of the line
      {"\\N[1] waves", "Alex waves"},
      {"\\n[2]", "Bea"},
      {"\\N[0]", "Bea"},               // the first member of the party
      {"\\N[\\V[4]]", "Alex"},         // the variable first, then the name
      {"a\\\\N[1]", "a\\\\N[1]"},      // an escaped backslash keeps its letters out of the codes
      {"x\\_y", "x\x01y"},
      {"\\C[2]red\\!", "\\C[2]red\\!"},  // typing codes stay for the typing
      {"end\\", "end\\"},
      // A double-byte character whose second byte is a backslash is no code.
      {"\x95\x5c\\V[3]", "\x95\x5c-5"},
      {"\x95\x5cN[1]", "\x95\x5cN[1]"},
      {"\x95\x5cV[3]", "\x95\x5cV[3]"},
  };
  for (const Case& c : cases) {
    Show({c.text});
    ASSERT_EQ(window->LineCount(), 1);
    EXPECT_EQ(window->Lines()[0], c.line) << c.text;
  }
  // Names come from the heroes as play has renamed them.
  heroes.ActorById(2).SetName("Cyd");
  Show({"\\N[0] and \\N[2]"});
  EXPECT_EQ(window->Lines()[0], "Cyd and Cyd");
  Show({});
  EXPECT_THROW(window->AddLine("\\N[9]"), EKesMissingData);
  party.RemoveMember(2);
  party.RemoveMember(1);
  EXPECT_THROW(window->AddLine("\\N[0]"), EKesMissingData) << "an empty party names hero 0";
  try {
    window->AddLine("\\N");
  } catch (const EKesMissingData& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a hero that does not exist.");
  }
  Show({"1", "2", "3", "4", "5"});
  EXPECT_EQ(window->LineCount(), 4);
}

TEST_F(MessageTest, TypingPaceAndWaits) {
  const struct Case {
    std::vector<std::string> lines;
    int frames;
  } cases[] = {
      {{"Hello"}, 3},                                 // He, ll, o
      {{"\\S[10]ab"}, 1 + 5 + 1},                     // a half-width character costs 1 + 5 frames
      {{"\\s[10]\x82\xa0\x82\xa0"}, 1 + 10 + 1},       // a full-width one 1 + 10
      {{"\\S[99]ab"}, 1 + 10 + 1},                    // speed at most 20
      {{"\\.ab"}, 1 + 15 + 1},
      {{"\\|a"}, 1 + 60 + 1},
      {{"\\>abcdefghij"}, 1},
      {{"\\>abcd", "efgh"}, 1 + 1},                   // fast mode ends with its line
      {{"\\>ab\\<cdef"}, 1 + 1 + 1},              // "ab" with the codes, "cd", "ef"
      {{"a$Ab"}, 3},                                  // "a", "$A", "b"
      {{"\\Qab"}, 1 + 1},                             // an unknown code is skipped in a frame
      {{"ab\\"}, 2},                                  // an unfinished code ends the line
  };
  for (const Case& c : cases) {
    Show({});
    for (const std::string& l : c.lines) window->AddLine(l);
    EXPECT_EQ(FramesToType(), c.frames) << c.lines[0];
  }
}

TEST_F(MessageTest, ColourCodeTakesNoFrameAndPairsGoOutTogether) {
  Show({"\\C[3]Hello"});
  std::vector<int> ink;
  for (int i = 0; i < 3; ++i) {
    Frame();
    ink.push_back(RightmostInk(0));
  }
  EXPECT_TRUE(window->AllTyped());
  EXPECT_GE(ink[0], 14);
  EXPECT_LT(ink[0], 20);
  EXPECT_GE(ink[1], 26);
  EXPECT_LT(ink[1], 32);
  EXPECT_GE(ink[2], 32);
  EXPECT_TRUE(ContentsShow({{8, 8, "Hello", 3}}));
  // "$$" is one dollar sign 6 pixels wide; a thin space is 3; a colour outside 0-19 is ignored.
  Show({"\\C[2]$$x\\C[20]\\_y", "\\\\"});
  TypeAll();
  EXPECT_TRUE(ContentsShow({{8, 8, "$$", 2}, {14, 8, "x", 2}, {20, 8, "\x01", 2}, {23, 8, "y", 2}, {8, 24, "\\", 2}}));
}

TEST_F(MessageTest, KeyWaitAutoCloseAndTheClosingKey) {
  Show({"a\\!b"});
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_TRUE(window->WaitingForKey());
  EXPECT_FALSE(window->AllTyped());
  Frame({HostKey::Z});  // the key ends the wait and typing goes on in the same frame
  EXPECT_FALSE(window->WaitingForKey());
  EXPECT_TRUE(window->AllTyped());
  Frame({HostKey::Z});  // still held: not pressed again
  EXPECT_EQ(window->ClosingState(), 0);
  Frame();
  Frame({HostKey::Escape});
  EXPECT_EQ(window->ClosingState(), 1);
  for (int i = 0; i < 7; ++i) Frame();
  EXPECT_FALSE(window->Exists());
  EXPECT_EQ(window->LineCount(), 0);
  EXPECT_FALSE(window->AlreadyOpen());

  Show({"Bye\\^"});
  TypeAll();
  Frame();
  EXPECT_EQ(window->ClosingState(), 1);
}

TEST_F(MessageTest, ShiftInTestPlayTypesEverythingAtOnce) {
  Show({"One line", "\\.Two", "Three"});
  kes::Startup().testPlayMode = false;
  Frame({HostKey::LShift});
  EXPECT_FALSE(window->AllTyped());
  kes::Startup().testPlayMode = true;
  Frame({HostKey::LShift});  // the line under way keeps its pace; the next ones go at once
  EXPECT_FALSE(window->AllTyped());
  for (int i = 0; i < 5 && !window->AllTyped(); ++i) Frame({HostKey::LShift});
  EXPECT_TRUE(window->AllTyped());
}

TEST_F(MessageTest, ChoicesWithCancelAndTheResultSlot) {
  int result = -1;
  auto choose = [&](std::initializer_list<HostKey> key, int cancel, std::set<TKesWindowKey> move = {}, int price = 0) {
    Show({"Stay?"});
    window->AddChoice("Yes");
    window->AddChoice("No");
    window->SetChoiceCancel(cancel);
    window->SetChoiceResult(&result);
    window->SetPriceCheck(price > 0, price);
    result = -1;
    window->sounds.clear();
    TypeAll();
    EXPECT_TRUE(window->CursorActive());
    if (!move.empty()) Frame({}, move);
    Frame(key);
  };
  choose({HostKey::Enter}, 0, {TKesWindowKey::Down});
  EXPECT_EQ(result, 1);
  EXPECT_EQ(window->ClosingState(), 1);
  EXPECT_EQ(window->sounds, std::vector{TKesSystem::DecisionSound});
  EXPECT_EQ(host.cursorSounds, 1);

  choose({HostKey::Escape}, 0);  // cancel refused
  EXPECT_EQ(result, -1);
  EXPECT_EQ(window->ClosingState(), 0);
  EXPECT_TRUE(window->sounds.empty());

  choose({HostKey::Escape}, 2);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(window->sounds, std::vector{TKesSystem::CancelSound});

  // The choices sit below the text, each behind two spaces, and the cursor on the first.
  EXPECT_EQ(window->TopMargin(), 24);
  EXPECT_EQ(window->Lines()[1], "  Yes");

  // An inn too dear: the first choice buzzes and the window stays; cancel takes the second.
  host.gold = 10;
  choose({HostKey::Enter}, 2, {}, 50);
  EXPECT_EQ(window->sounds, std::vector{TKesSystem::BuzzerSound});
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(window->IsOpen());
  Frame({HostKey::Escape});
  EXPECT_EQ(result, 1);
  host.gold = 50;
  choose({HostKey::Enter}, 2, {}, 50);
  EXPECT_EQ(result, 0);
  choose({HostKey::Enter}, 2, {TKesWindowKey::Down}, 500);  // only the first choice costs
  EXPECT_EQ(result, 1);

  // Confirming without a result slot is a programming error.
  Show({"?"});
  window->AddChoice("A");
  TypeAll();
  EXPECT_THROW(Frame({HostKey::Enter}), EAssertionFailed);
}

TEST_F(MessageTest, NumberEntryTurnsDigitsAndStoresTheValue) {
  Show({"How many?"});
  window->SetNumberInput(3, 7);
  TypeAll();
  Frame();  // the number entry begins
  ASSERT_TRUE(window->CursorActive());
  EXPECT_EQ(window->Columns(), 3);
  TCobaltBoard board;
  board.SetSize(320, 240);
  window->Draw(board);
  EXPECT_TRUE(ContentsShow({{8, 8, "How many?"}, {20, 24, "0"}, {32, 24, "0"}, {44, 24, "0"}}));
  Frame({}, {TKesWindowKey::Right});
  EXPECT_EQ(window->Index(), 1);
  Frame({}, {TKesWindowKey::Up});
  EXPECT_EQ(window->NumberValue(), 10);
  Frame({}, {TKesWindowKey::Down});
  Frame({}, {TKesWindowKey::Down});
  EXPECT_EQ(window->NumberValue(), 90);
  Frame({}, {TKesWindowKey::Left});
  Frame({}, {TKesWindowKey::Down});
  EXPECT_EQ(window->NumberValue(), 990);
  Frame({HostKey::Escape});  // no cancel
  EXPECT_TRUE(window->IsOpen());
  Frame({HostKey::Enter});
  EXPECT_EQ(system->GetVariable(7), 990);
  EXPECT_EQ(window->sounds, std::vector{TKesSystem::DecisionSound});
  EXPECT_EQ(window->ClosingState(), 1);
}

TEST_F(MessageTest, AutomaticPositionKeepsAwayFromTheHero) {
  const struct Case {
    int position, automatic, heroY, expected;
  } cases[] = {
      {1, 1, 100, 2}, {1, 1, 119, 2}, {1, 1, 120, 0}, {1, 1, 130, 0},
      {0, 1, 112, 2}, {0, 1, 113, 0}, {0, 1, 151, 0}, {2, 1, 151, 2}, {2, 1, 152, 0}, {2, 1, 100, 2},
      {1, 0, 100, 1}, {0, 0, 100, 0},
  };
  hero->Y = 10;  // screen y 176 with the view at the top
  for (const Case& c : cases) {
    system->MessagePosition = c.position;
    system->MessageAutoPosition = c.automatic;
    map.DisplayY = (176 - c.heroY) * 16;
    ASSERT_EQ(hero->ScreenY(), c.heroY);
    window->Prepare();
    EXPECT_EQ(window->Position(), c.expected) << c.position << " " << c.heroY;
    EXPECT_EQ(window->Y(), 80 * c.expected);
  }
  // The first message animates its opening; the next one, prepared while it is open, does not.
  window->Dispose();
  window->Prepare();
  EXPECT_EQ(window->OpeningState(), 1);
  window->Prepare();
  EXPECT_EQ(window->OpeningState(), 8);
  // Outside the field: at the top, at once.
  window->Dispose();
  host.scene = 1;
  window->Prepare();
  EXPECT_EQ(window->Position(), 0);
  EXPECT_EQ(window->OpeningState(), 8);
}

TEST_F(MessageTest, FaceMovesTheTextAndTheChoices) {
  system->FaceName = "Face";
  system->EventMessage = true;
  int result = 0;
  for (int right : {0, 1}) {
    system->FaceRight = right;
    Show({"Hi"});
    window->AddChoice("Go");
    window->SetChoiceResult(&result);
    TypeAll();
    const int x = right ? 8 : 80;
    EXPECT_TRUE(ContentsShow({{x, 8, "Hi"}, {x, 24, "  Go"}})) << right;
    EXPECT_EQ(window->CursorRect(0).left, right ? 10 : 82);
    EXPECT_EQ(window->ItemWidth(), 220);
  }
  // Without the event's permission there is no face.
  system->EventMessage = false;
  Show({"Hi"});
  TypeAll();
  EXPECT_TRUE(ContentsShow({{8, 8, "Hi"}}));
}

TEST_F(MessageTest, GoldWindowOpensOnlyOnTheFieldAwayFromTheMessage) {
  system->MessagePosition = 0;
  Show({"\\$Buy?"});
  EXPECT_TRUE(window->GoldWindow().Exists());
  EXPECT_EQ(window->GoldWindow().Y(), 208);
  window->Close();
  EXPECT_EQ(window->GoldWindow().ClosingState(), 1);
  system->MessagePosition = 2;
  Show({"\\$Again"});
  EXPECT_EQ(window->GoldWindow().OpeningState(), 8);  // reopened at once from a closing just begun
  EXPECT_EQ(window->GoldWindow().ClosingState(), 0);
  EXPECT_EQ(window->GoldWindow().Y(), 0);
  // The code in the middle of a line opens it when the typing gets there.
  window->Dispose();
  Show({"Gold: \\$"});
  EXPECT_FALSE(window->GoldWindow().Exists());
  TypeAll();
  EXPECT_TRUE(window->GoldWindow().Exists());
  host.scene = 1;
  window->Dispose();
  Show({"\\$No gold here"});
  EXPECT_FALSE(window->GoldWindow().Exists());
}

TEST_F(MessageTest, StateDumpListsTheLinesWhileTheWindowExists) {
  Kes().messageWindow = window.get();
  Show({"\x83\x41 x\\_y", "\\C[1]\\N[1]"});
  const auto lines = [] { return nlohmann::json::parse(kes::StateDumpJson({}))["message"]; };
  EXPECT_EQ(lines(), nlohmann::json::array({"\xe3\x82\xa2 x\\_y", "\\C[1]Alex"}));
  window->Dispose();
  EXPECT_EQ(lines(), nlohmann::json::array());
}

TEST(MessagePool, IsFirstInFirstOut) {
  TKesMessagePool pool;
  pool.Append("one");
  pool.Append("two");
  EXPECT_EQ(pool.Count(), 2);
  EXPECT_EQ(pool.TakeFirst(), "one");
  EXPECT_EQ(pool.TakeFirst(), "two");
  EXPECT_EQ(pool.TakeFirst(), "");
  pool.Append("three");
  pool.Clear();
  EXPECT_EQ(pool.Count(), 0);
}

// ---- a message with a face as the screen shows it, compared with a stored screenshot.
//
// Regenerate after a deliberate change with:
//   REGENERATE_GOLDEN=1 build/asan/tests/player_tests --gtest_filter='MessageGolden*'

class MessageGolden : public MessageTest {
 protected:
  MessageGolden() : MessageTest(true) {}
};

// A face drawn in code: a round head with eyes looking to the right, so a mirrored one shows.
TCobaltBitmap FaceSet() {
  TCobaltBitmap b;
  b.SetFormat(8, 192, 96);
  b.palette[1] = {250, 210, 170, 0};
  b.palette[2] = {90, 50, 30, 0};
  b.palette[3] = {30, 30, 60, 0};
  b.palette[4] = {200, 80, 80, 0};
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const int dx = x - 24, dy = y - 26;
      uint8_t v = 0;
      if (dx * dx + dy * dy < 18 * 18) v = 1;
      if (y < 16 && dx * dx + (y - 20) * (y - 20) < 20 * 20) v = 2;  // hair
      if ((y >= 22 && y < 26) && ((x >= 24 && x < 28) || (x >= 34 && x < 38))) v = 3;  // eyes, to the right
      if (y == 34 && x >= 26 && x < 36) v = 4;
      b.Row(48 + y)[48 + x] = v;  // face 5
    }
  return b;
}

TEST_F(MessageGolden, FaceOnTheLeftMirroredWithChoices) {
  const auto path = host.dir / "Faces.png";
  cobalt_image::WriteFileBytes(path.string(), cobalt_image::WritePng(FaceSet()));
  LoadFaceSheet(system->FaceSheet(), path.string(), 5, true, true);
  system->FaceName = "Faces";
  system->FaceIndex = 5;
  system->FaceFlipped = 1;
  system->EventMessage = true;
  int result = 0;
  Show({"\\C[1]Mira\\C[0]: Where to, \\N[1]?", "\\C[2]$A\\C[0] The road is long."});
  window->AddChoice("North");
  window->AddChoice("South");
  window->SetChoiceResult(&result);
  TypeAll();
  Frame({}, {TKesWindowKey::Down});
  TCobaltBoard board;
  board.SetSize(320, 240);
  board.FillRect({0, 0, 320, 240}, host.graphic.BackgroundColor());
  window->Draw(board);

  const std::filesystem::path golden = std::filesystem::path(PLAYER_SOURCE_DIR) / "tests/world/golden/message_face.png";
  const TCobaltBitmap shot = window_test::Screenshot(board);
  if (const char* r = std::getenv("REGENERATE_GOLDEN"); r && std::string(r) == "1") {
    cobalt_image::WriteFileBytes(golden.string(), cobalt_image::WritePng(shot));
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing; see REGENERATE_GOLDEN above";
  if (cobalt_image::LoadImageFile(golden.string()).pixels != shot.pixels) {
    const std::string actual = (std::filesystem::current_path() / "message_face.actual.png").string();
    cobalt_image::WriteFileBytes(actual, cobalt_image::WritePng(shot));
    FAIL() << "the message differs from " << golden << "; the picture drawn is in " << actual;
  }
}

}  // namespace
