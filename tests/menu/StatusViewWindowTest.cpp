// The status view on its own: every text at its place in its colour, and leaving or paging.
#include <cstdio>
#include <functional>

#include "menu/KesStatusViewWindow.h"
#include "MenuTestSupport.h"

namespace {

using menu_test::HostKey;

// The base constructor has already filled the records and reset the heroes, so this fixture
// extends the finished party of one with what the status view also shows: a title, a class, a
// coloured condition and a low level limit. Class 1 exists in the database but the hero does not
// belong to it, which lets the first test check the empty class field.
class StatusView : public menu_test::MenuTest {
 protected:
  StatusView() {
    db.Actors.Find(kHero)->Title = "Knight";
    // With a limit of 5 the highest level is cheap to reach: the colour test sets Level to
    // MaxReachableLevel() and expects 5.
    db.Actors.Find(kHero)->FinalLevel = 5;
    db.Classes.GetOrCreate(1).Name = "Paladin";
    TKesStatusItem& poison = db.Conditions.GetOrCreate(2);
    poison.Name = "Poison";
    poison.Color = 3;
    // A second reset is needed because the record was changed after the base constructor's own
    // one.
    heroes.Reset();
  }

  // The host belongs to the base class, so it is built before this window and destroyed after it.
  TKesStatusViewWindow w{host};
};

TEST_F(StatusView, ShowsTheMemberInItsWindows) {
  w.OpenFor(kHero);
  EXPECT_EQ(w.ActorId(), kHero);
  EXPECT_TRUE(Shows(w, 92, 8, "Frnt"));
  EXPECT_TRUE(Shows(w, 8, 56, "Name", 1));
  EXPECT_TRUE(Shows(w, 44, 72, "Alex"));
  EXPECT_TRUE(Shows(w, 8, 88, "Class", 1));
  EXPECT_TRUE(Shows(w, 44, 104, "          "));  // no class
  EXPECT_TRUE(Shows(w, 8, 120, "Title", 1));
  EXPECT_TRUE(Shows(w, 44, 136, "Knight"));
  EXPECT_TRUE(Shows(w, 8, 152, "Condition", 1));
  EXPECT_TRUE(Shows(w, 44, 168, "Normal"));
  EXPECT_TRUE(Shows(w, 8, 184, "Level", 1));
  EXPECT_TRUE(Shows(w, 74, 184, " 1"));

  TKesWindow& points = w.HpSpWindow();
  EXPECT_TRUE(Shows(points, 8, 8, "HP", 1));
  EXPECT_TRUE(Shows(points, 74, 8, " 100"));
  EXPECT_TRUE(Shows(points, 98, 8, "/    100"));
  EXPECT_TRUE(Shows(points, 8, 24, "SP", 1));
  EXPECT_TRUE(Shows(points, 74, 24, "  40"));
  EXPECT_TRUE(Shows(points, 98, 24, "/     40"));
  EXPECT_TRUE(Shows(points, 8, 40, "Exp", 1));
  char exp[32];
  // The numbers are read from the hero, as the fixture sets no experience curve; what is checked
  // is the format, two fields seven wide around a slash.
  std::snprintf(exp, sizeof exp, "%7d/%7d", Hero().Exp, Hero().ExpForNextLevel());
  EXPECT_TRUE(Shows(points, 56, 40, exp));

  TKesWindow& abilities = w.AbilitiesWindow();
  // Each stat is 20 before equipment: the sword adds 10 to attack, and buckler and mail add 8 + 12
  // to defense, giving 30 and 40.
  const std::pair<const char*, const char*> rows[] = {{"Atk", "  30"}, {"Def", "  40"}, {"Spi", "  20"}, {"Agi", "  20"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(Shows(abilities, 8, 8 + 16 * i, rows[i].first, 1));
    EXPECT_TRUE(Shows(abilities, 74, 8 + 16 * i, rows[i].second));
  }

  TKesWindow& equipment = w.EquipmentWindow();
  EXPECT_TRUE(Shows(equipment, 8, 8, "Weapon", 1));
  EXPECT_TRUE(Shows(equipment, 68, 8, "Sword"));
  EXPECT_TRUE(Shows(equipment, 8, 24, "Shield", 1));
  EXPECT_TRUE(Shows(equipment, 68, 24, "Buckler"));
  EXPECT_TRUE(Shows(equipment, 68, 40, "Mail"));
  // The hero wears no helmet, so four blank cells are expected where the name would stand.
  EXPECT_TRUE(Shows(equipment, 68, 56, "    "));

  TCobaltBoard board;
  board.SetSize(320, 240);
  w.Draw(board);
}

TEST_F(StatusView, RowClassConditionAndWarningColoursFollowTheMember) {
  // Limits follow the maxima of 100 HP and 40 SP: 25 HP and 10 SP are exactly a quarter and take
  // colour 4, 26 HP is just above and stays plain, and 0 HP has its own colour 5.
  const struct {
    const char* what;
    std::function<void(TKesgPlayerItem&)> change;
    int x, y;
    const char* text;
    int color;
    bool inPointsWindow;
  } cases[] = {
      {"back row", [](TKesgPlayerItem& h) { h.Row = 1; }, 92, 8, "Back", 0, false},
      {"a class", [](TKesgPlayerItem& h) { h.ClassId = 1; }, 44, 104, "Paladin", 0, false},
      {"class 0 is none", [](TKesgPlayerItem& h) { h.ClassId = 0; }, 44, 104, "       ", 0, false},
      {"a condition", [](TKesgPlayerItem& h) { h.AddCondition(2); }, 44, 168, "Poison", 3, false},
      {"no HP", [](TKesgPlayerItem& h) { h.Hp = 0; }, 74, 8, "   0", 5, true},
      {"a quarter of the HP", [](TKesgPlayerItem& h) { h.Hp = 25; }, 74, 8, "  25", 4, true},
      {"above a quarter", [](TKesgPlayerItem& h) { h.Hp = 26; }, 74, 8, "  26", 0, true},
      {"a quarter of the SP", [](TKesgPlayerItem& h) { h.Sp = 10; }, 74, 24, "  10", 4, true},
      {"the highest level", [](TKesgPlayerItem& h) { h.Level = h.MaxReachableLevel(); }, 56, 40, "-------/-------", 0,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh hero; without this, a class or condition from one row would
    // still show in the next.
    heroes.Reset();
    c.change(Hero());
    w.OpenFor(kHero);
    // The cast gives both branches of the conditional the same type, a plain window reference.
    EXPECT_TRUE(Shows(c.inPointsWindow ? w.HpSpWindow() : static_cast<TKesWindow&>(w), c.x, c.y, c.text, c.color));
  }
  // No reset follows the last case, so the hero still has the level that case gave it.
  EXPECT_EQ(Hero().Level, 5);
}

TEST_F(StatusView, CancelClosesAndPageKeysNeedASecondMember) {
  w.OpenFor(kHero);
  EXPECT_EQ(Press(w, HostKey::Right), TKesMenuEvent::None);
  EXPECT_EQ(Press(w, HostKey::Enter), TKesMenuEvent::None);
  EXPECT_EQ(Sounds(), Names{});
  // The window stays open while the party grows, so the member count has to be looked up at the
  // key press and not kept from OpenFor.
  party.AddMember(kSecond);
  EXPECT_EQ(Press(w, HostKey::Right), TKesMenuEvent::PageNext);
  EXPECT_EQ(Sounds(), Names{"Cursor"});
  EXPECT_EQ(Press(w, HostKey::Left), TKesMenuEvent::PagePrevious);
  EXPECT_EQ(Sounds(), Names{"Cursor"});
  EXPECT_EQ(Press(w, HostKey::Escape), TKesMenuEvent::Close);
  EXPECT_EQ(Sounds(), Names{"Cancel"});

  w.OpenFor(kSecond);
  // The trailing blank covers a fourth cell, so a letter left over from the longer name shown
  // before would fail the check. The weapon name below is padded for the same reason.
  EXPECT_TRUE(Shows(w, 44, 72, "Bea "));
  EXPECT_TRUE(Shows(w.EquipmentWindow(), 68, 8, "Club "));
  // Disposing the view has to take its inner windows with it.
  w.Dispose();
  EXPECT_FALSE(w.Exists());
  EXPECT_FALSE(w.HpSpWindow().Exists());
}

}  // namespace
