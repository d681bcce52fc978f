// The equipment screen on its own: the slot list, the candidate list with its preview in the stats
// window, equipping through the inventory, the slots that refuse, and paging between members.
#include <cstdio>
#include <utility>

#include "menu/KesEquipWindow.h"
#include "MenuTestSupport.h"

namespace {

using menu_test::HostKey;

std::string Number(int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%4d", value);
  return text;
}

class EquipScreen : public menu_test::MenuTest {
 protected:
  // (item id, count) of the whole inventory.
  std::vector<std::pair<int32_t, int32_t>> Inventory() const {
    std::vector<std::pair<int32_t, int32_t>> items;
    for (const auto& e : party.Inventory()) items.emplace_back(e.id, e.count);
    return items;
  }
  std::array<int32_t, 5> Worn() { return {Hero().EquipmentAt(0), Hero().EquipmentAt(1), Hero().EquipmentAt(2),
                                          Hero().EquipmentAt(3), Hero().EquipmentAt(4)}; }
  // Moves the slot cursor down to `slot` from the top.
  void ToSlot(TKesEquipWindow& w, int slot) {
    while (w.Slot() != slot) Press(w, HostKey::Down);
  }

  TKesEquipWindow w{host};
};

TEST_F(EquipScreen, OpensOnTheWeaponSlotWithItsCandidatesAndDescription) {
  w.OpenFor(kHero);
  EXPECT_EQ(w.ActorId(), kHero);
  EXPECT_EQ(w.Slot(), 0);
  EXPECT_FALSE(w.ListActive());
  EXPECT_EQ(w.HelpWindow().HelpText(), "A\x01" "plain\x01" "blade");

  TKesWindow& stats = w.StatsWindow();
  EXPECT_TRUE(Shows(stats, 8, 8, "Alex"));
  EXPECT_TRUE(Shows(stats, 8, 24, "Atk", 1));
  EXPECT_TRUE(Shows(stats, 56, 24, "  30"));
  EXPECT_TRUE(Shows(stats, 80, 24, "->", 1));
  EXPECT_TRUE(Shows(stats, 8, 40, "Def", 1));
  EXPECT_TRUE(Shows(stats, 56, 40, "  40"));
  EXPECT_TRUE(Shows(stats, 8, 72, "Agi", 1));
  EXPECT_TRUE(Shows(stats, 92, 24, "    "));  // no preview yet

  TKesWindow& slots = w.SlotWindow();
  EXPECT_TRUE(Shows(slots, 8, 8, "Weapon", 1));
  EXPECT_TRUE(Shows(slots, 68, 8, "Sword"));
  EXPECT_TRUE(Shows(slots, 8, 24, "Shield", 1));
  EXPECT_TRUE(Shows(slots, 68, 24, "Buckler"));
  EXPECT_TRUE(Shows(slots, 68, 40, "Mail"));
  EXPECT_TRUE(Shows(slots, 8, 72, "Other", 1));
  EXPECT_TRUE(Shows(slots, 68, 56, "    "));

  // The weapons the inventory holds, then the empty row that takes the weapon off.
  ASSERT_EQ(w.ItemCount(), 4);
  EXPECT_EQ(w.ItemAt(3), 0);
  EXPECT_TRUE(Shows(w, 8, 8, "Axe"));
  EXPECT_TRUE(Shows(w, 128, 8, ":  1"));
  EXPECT_TRUE(Shows(w, 168, 8, "Club"));
  EXPECT_TRUE(Shows(w, 288, 8, ":  2"));
  EXPECT_TRUE(Shows(w, 8, 24, "Dagger"));
  EXPECT_TRUE(Shows(w, 168, 24, "          "));

  // Another slot brings its own candidates and the description of what it holds.
  Press(w, HostKey::Down);
  EXPECT_EQ(w.Slot(), 1);
  EXPECT_EQ(w.InputIndex(), 1);
  EXPECT_EQ(w.HelpWindow().HelpText(), "Small");
  EXPECT_EQ(w.ItemCount(), 2);
  EXPECT_TRUE(Shows(w, 8, 8, "Buckler"));
  Press(w, HostKey::Down);
  EXPECT_EQ(w.ItemCount(), 1);  // no armor owned: only the empty row
}

TEST_F(EquipScreen, TwoWeaponHeroesChooseASecondWeapon) {
  Hero().TwoWeapons = true;
  w.OpenFor(kHero);
  EXPECT_TRUE(Shows(w.SlotWindow(), 8, 24, "Weapon", 1));
  ToSlot(w, 1);
  EXPECT_EQ(w.ItemAt(0), Axe);
  EXPECT_EQ(w.ItemCount(), 4);
}

TEST_F(EquipScreen, PreviewColoursCompareWithTheWornEquipmentAndNothingReachesTheInventory) {
  const struct {
    int32_t item;
    std::array<int32_t, 4> values;
    std::array<int, 4> colours;  // 2 higher, 3 lower, 0 equal
  } rows[] = {
      // Two hands for the axe: the buckler's defense goes with it.
      {Axe, {45, 32, 20, 20}, {2, 3, 0, 0}},
      {Club, {25, 40, 20, 20}, {3, 0, 0, 0}},
      {Dagger, {30, 40, 20, 23}, {0, 0, 0, 2}},
      {0, {20, 40, 20, 20}, {3, 0, 0, 0}},
  };
  const auto inventory = Inventory();
  w.OpenFor(kHero);
  EXPECT_EQ(Press(w, HostKey::Enter), TKesMenuEvent::None);
  EXPECT_EQ(Sounds(), Names{"Decide"});
  ASSERT_TRUE(w.ListActive());
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(testing::Message() << "row " << row);
    if (row > 0) Press(w, HostKey::Right);
    ASSERT_EQ(w.InputIndex(), row);
    EXPECT_EQ(w.ItemAt(row), rows[row].item);
    EXPECT_EQ(Hero().EquipmentAt(0), rows[row].item);
    EXPECT_EQ(Hero().EquipmentAt(1), rows[row].item == Axe ? 0 : Buckler);
    for (int stat = 0; stat < 4; ++stat) {
      const int y = 24 + 16 * stat;
      EXPECT_TRUE(Shows(w.StatsWindow(), 56, y, Number(std::array{30, 40, 20, 20}[stat])));
      EXPECT_TRUE(Shows(w.StatsWindow(), 92, y, Number(rows[row].values[stat]), rows[row].colours[stat]));
    }
    EXPECT_EQ(Inventory(), inventory);
  }
  EXPECT_EQ(w.HelpWindow().HelpText(), "");  // the empty row has no description
  EXPECT_EQ(Sounds(), Names{});               // the list's moves click through the window host
  EXPECT_EQ(host.cursorSounds, 3);
}

TEST_F(EquipScreen, ChoosingACandidateEquipsItThroughTheInventory) {
  w.OpenFor(kHero);
  Press(w, HostKey::Enter);
  Press(w, HostKey::Right);
  Sounds();
  Press(w, HostKey::Enter);  // the club
  EXPECT_EQ(Sounds(), Names{"Decide"});
  EXPECT_FALSE(w.ListActive());
  EXPECT_EQ(w.InputIndex(), 0);
  EXPECT_EQ(Worn(), (std::array<int32_t, 5>{Club, Buckler, Mail, 0, 0}));
  EXPECT_EQ(party.ItemCount(Club), 1);
  EXPECT_EQ(party.ItemCount(Sword), 1);
  // Every window follows: the stats with no preview, the slot's new name, the list's new counts.
  EXPECT_TRUE(Shows(w.StatsWindow(), 56, 24, "  25"));
  EXPECT_TRUE(Shows(w.StatsWindow(), 92, 24, "    "));
  EXPECT_TRUE(Shows(w.SlotWindow(), 68, 8, "Club "));
  EXPECT_TRUE(Shows(w, 8, 8, "Sword"));
  EXPECT_TRUE(Shows(w, 128, 8, ":  1"));
  EXPECT_EQ(w.HelpWindow().HelpText(), "Blunt");

  // The empty row takes the armor off and puts it into the inventory.
  ToSlot(w, 2);
  Press(w, HostKey::Enter);
  Press(w, HostKey::Enter);
  EXPECT_EQ(Hero().EquipmentAt(2), 0);
  EXPECT_EQ(party.ItemCount(Mail), 1);
  EXPECT_TRUE(Shows(w.SlotWindow(), 68, 40, "    "));
  EXPECT_TRUE(Shows(w.StatsWindow(), 56, 40, "  28"));
  EXPECT_EQ(w.ItemAt(0), Mail);
}

TEST_F(EquipScreen, CancelPutsTheShieldBackAfterATwoHandedPreview) {
  const auto inventory = Inventory();
  w.OpenFor(kHero);
  Press(w, HostKey::Enter);  // the axe is previewed at once
  ASSERT_EQ(Hero().EquipmentAt(1), 0);
  Sounds();
  EXPECT_EQ(Press(w, HostKey::Escape), TKesMenuEvent::None);
  EXPECT_EQ(Sounds(), Names{"Cancel"});
  EXPECT_FALSE(w.ListActive());
  EXPECT_EQ(Worn(), (std::array<int32_t, 5>{Sword, Buckler, Mail, 0, 0}));
  EXPECT_EQ(Inventory(), inventory);
  EXPECT_TRUE(Shows(w.StatsWindow(), 92, 40, "    "));
  EXPECT_TRUE(Shows(w.StatsWindow(), 56, 40, "  40"));

  // Equipped for real, the axe sends the buckler back to the inventory.
  Press(w, HostKey::Enter);
  Press(w, HostKey::Enter);
  EXPECT_EQ(Worn(), (std::array<int32_t, 5>{Axe, 0, Mail, 0, 0}));
  EXPECT_EQ(party.ItemCount(Buckler), 2);
  EXPECT_EQ(party.ItemCount(Sword), 1);
  EXPECT_EQ(party.ItemCount(Axe), 0);
}

TEST_F(EquipScreen, LockedSlotsBuzzAndTheOthersStillOpen) {
  TKesStatusItem& bind = db.Conditions.GetOrCreate(2);
  bind.Name = "Bound";
  bind.LocksEquipment = true;
  const struct {
    const char* what;
    void (*lock)(TKesgPlayerItem&);
    std::array<bool, 5> refused;
    bool rows;
  } cases[] = {
      {"locked equipment", [](TKesgPlayerItem& h) { h.LockEquipment = true; }, {true, true, true, true, true}, false},
      {"a locking condition", [](TKesgPlayerItem& h) { h.AddCondition(2); }, {true, true, true, true, true}, true},
      {"a cursed helmet", [](TKesgPlayerItem& h) { h.SetEquipmentRaw(3, CursedHelm); },
       {false, false, false, true, false}, true},
      // The cursed weapon holds both hands.
      {"a cursed two-handed weapon", [](TKesgPlayerItem& h) { h.SetEquipmentRaw(0, Greataxe); },
       {true, true, false, false, false}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    heroes.Reset();
    c.lock(Hero());
    w.OpenFor(kHero);
    Sounds();
    for (int slot = 0; slot < 5; ++slot) {
      ToSlot(w, slot);
      EXPECT_EQ(w.ItemCount() > 0, c.rows) << "slot " << slot;
      Press(w, HostKey::Enter);
      EXPECT_EQ(w.ListActive(), !c.refused[slot]) << "slot " << slot;
      EXPECT_EQ(Sounds(), Names{c.refused[slot] ? "Buzz" : "Decide"}) << "slot " << slot;
      if (w.ListActive()) Press(w, HostKey::Escape);
      Sounds();
    }
  }
}

TEST_F(EquipScreen, PageKeysNeedASecondMemberAndTheSlotList) {
  w.OpenFor(kHero);
  EXPECT_EQ(Press(w, HostKey::Right), TKesMenuEvent::None);
  EXPECT_EQ(Press(w, HostKey::Left), TKesMenuEvent::None);
  EXPECT_EQ(Sounds(), Names{});

  party.AddMember(kSecond);
  EXPECT_EQ(Press(w, HostKey::Right), TKesMenuEvent::PageNext);
  EXPECT_EQ(Sounds(), Names{"Cursor"});
  EXPECT_EQ(Press(w, HostKey::Left), TKesMenuEvent::PagePrevious);
  EXPECT_EQ(Sounds(), Names{"Cursor"});

  // In the item list the same keys move the two-column cursor.
  Press(w, HostKey::Enter);
  EXPECT_EQ(Press(w, HostKey::Right), TKesMenuEvent::None);
  EXPECT_EQ(w.InputIndex(), 1);
  EXPECT_EQ(Press(w, HostKey::Escape), TKesMenuEvent::None);
  Sounds();
  EXPECT_EQ(Press(w, HostKey::Escape), TKesMenuEvent::Close);
  EXPECT_EQ(Sounds(), Names{"Cancel"});

  // The scene opens the screen again for the next member.
  w.OpenFor(kSecond);
  EXPECT_EQ(w.ActorId(), kSecond);
  EXPECT_EQ(w.Slot(), 0);
  EXPECT_TRUE(Shows(w.StatsWindow(), 8, 8, "Bea "));
  EXPECT_TRUE(Shows(w.SlotWindow(), 68, 8, "Club"));
  EXPECT_TRUE(Shows(w.SlotWindow(), 68, 24, "       "));
}

TEST_F(EquipScreen, DisposingDuringAPreviewPutsTheEquipmentBack) {
  w.OpenFor(kHero);
  Press(w, HostKey::Enter);
  ASSERT_EQ(Hero().EquipmentAt(0), Axe);
  TCobaltBoard board;
  board.SetSize(320, 240);
  w.Draw(board);
  w.Dispose();
  EXPECT_EQ(Worn(), (std::array<int32_t, 5>{Sword, Buckler, Mail, 0, 0}));
  EXPECT_FALSE(w.Exists());
  EXPECT_FALSE(w.StatsWindow().Exists());
  EXPECT_FALSE(w.HelpWindow().Exists());
}

}  // namespace
