#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "party/KesItemWindow.h"
#include "party/KesSkillWindow.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "ui/WindowTestHost.h"

namespace {

struct TDrawn {
  int x, y;
  std::string text;
  int color;
  bool operator==(const TDrawn&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TDrawn& d) {
  return os << "(" << d.x << ", " << d.y << ", \"" << d.text << "\", colour " << d.color << ")";
}

// Keeps every text the list draws, so formats, places and colours can be read back.
template <class TWindow>
class Recording : public TWindow {
 public:
  using TWindow::TWindow;
  void DrawItemText(int x, int y, std::string_view text, int color, bool immediate) override {
    drawn.push_back({x, y, std::string(text), color});
    TWindow::DrawItemText(x, y, text, color, immediate);
  }
  // The texts drawn on one row of the contents sheet, left to right as drawn.
  std::vector<TDrawn> Row(int y) const {
    std::vector<TDrawn> out;
    for (const TDrawn& d : drawn)
      if (d.y == y) out.push_back(d);
    return out;
  }
  std::vector<TDrawn> drawn;
};

enum : int32_t { Herb = 1, Sword, Tent, Charm };
enum : int32_t { Heal = 1, Drain, Fire, Bolt };
// Battle commands: attack, the first and the second skill subset, item.
enum : int32_t { AttackCommand = 1, FirstSubset, SecondSubset, ItemCommand };

// A database of four items and four skills, one hero who knows all four skills, and an inventory
// of every item.
class ItemSkillWindowTest : public testing::Test {
 protected:
  ItemSkillWindowTest() {
    Kes().database = &db;
    Kes().partyInfo = &party;
    Kes().player = &heroes;
    Kes().sceneId = [this] { return host.scene; };

    db.Vocabulary.Set(TKesVocabulary::LevelShort, "L");
    db.Vocabulary.Set(TKesVocabulary::HitPointsShort, "H");
    db.Vocabulary.Set(TKesVocabulary::SpellPointsShort, "M");
    db.Vocabulary.Set(TKesVocabulary::Normal, "Normal");
    Item(Herb, TKesItemItem::Medicine, "Herb", "Heals a little");
    Item(Sword, TKesItemItem::Weapon, "Sword", "A plain blade");
    Item(Tent, TKesItemItem::Medicine, "Tent", "Rest outdoors").MapOnly = true;
    Item(Charm, TKesItemItem::Accessory, "Charm", "Halves SP costs").HalvesSpCost = true;

    Skill(Heal, "Heal", "Mends wounds", 3).SpCost = 5;
    TKesSkillItem& drain = Skill(Drain, "Drain", "Takes a tenth", 3);
    drain.SpPercentFlag = 1;
    drain.SpPercent = 10;
    Skill(Fire, "Fire", "Burns a foe", 0).Type = 4;
    TKesSkillItem& bolt = Skill(Bolt, "Bolt", "Strikes a foe", 0);
    bolt.Type = 5;
    bolt.SpCost = 7;

    db.Battle.SetCommandCount(4);
    const int32_t types[] = {TKesBattleCMDItem::Attack, TKesBattleCMDItem::SkillSubset, TKesBattleCMDItem::SkillSubset,
                             TKesBattleCMDItem::Item};
    for (int i = 0; i < 4; ++i) db.Battle.Commands[i].Type = types[i];

    TKesPlayerItem& record = db.Actors.GetOrCreate(1);
    record.Name = "Alex";
    for (int level = 1; level <= 99; ++level) record.SetStat(0, level, 200), record.SetStat(1, level, 99);
    heroes.Reset();
    hero().Level = 7;
    hero().Hp = 40;
    hero().Sp = 99;
    for (int32_t id : {Heal, Drain, Fire, Bolt}) hero().LearnSkill(id);
    party.AddMember(1);
    party.AddItems(Herb, 3);
    party.AddItems(Sword, 2);
    party.AddItems(Tent, 1);
    party.AddItems(Charm, 1);
  }

  TKesItemItem& Item(int32_t id, uint8_t type, const std::string& name, const std::string& description) {
    TKesItemItem& item = db.Items.GetOrCreate(id);
    item.Type = type, item.Name = name, item.Description = description;
    return item;
  }
  TKesSkillItem& Skill(int32_t id, const std::string& name, const std::string& description, uint8_t scope) {
    TKesSkillItem& skill = db.Skills.GetOrCreate(id);
    skill.Name = name, skill.Description = description, skill.Scope = scope, skill.AffectsHp = scope == 3;
    return skill;
  }
  TKesgPlayerItem& hero() { return heroes.ActorById(1); }
  void InBattle(int layout, bool small) {
    host.scene = sceneBattle;
    db.Battle.WindowLayout = layout;
    db.Battle.SmallWindows = small;
    host.smallWindows = small;
  }
  void Press(TKesWindow& w, TKesWindowKey key) {
    host.keys = {key};
    w.Update();
    host.keys.clear();
  }
  static TRect Rect(TKesWindow& w) { return TRect::XYWH(w.X(), w.Y(), w.Width(), w.Height()); }
  // The ids a list shows, read by moving its cursor over every entry.
  template <class TWindow, class TCurrent>
  static std::vector<int32_t> Listed(TWindow& w, TCurrent current) {
    std::vector<int32_t> ids;
    for (int i = 0; i < w.ItemCount(); ++i) {
      w.SetIndex(i);
      ids.push_back(std::invoke(current, w));
    }
    return ids;
  }

  TKesRuntimeScope runtime;
  window_test::Host host{true};
  TKesDatabase db;
  TKesgPartyInfo party;
  TKesgPlayer heroes;
};

TEST_F(ItemSkillWindowTest, ItemsShowTheirCountsAndGreyOutWhatCannotBeUsedNow) {
  Recording<TKesItemWindow> w(host);
  w.OpenItems(0);
  EXPECT_EQ(w.ItemCount(), 4);
  // Two columns of 152 pixels: the second column's text starts at 160 + 8.
  EXPECT_EQ(w.Row(8), (std::vector<TDrawn>{{8, 8, "Herb", 0}, {128, 8, ":  3", 0}, {168, 8, "Sword", 3}, {288, 8, ":  2", 3}}));
  EXPECT_EQ(w.Row(24), (std::vector<TDrawn>{{8, 24, "Tent", 0}, {128, 24, ":  1", 0}, {168, 24, "Charm", 3}, {288, 24, ":  1", 3}}));
}

// In battle the hero's own list: the inventory and what it wears that invokes a skill, merged by id
// and capped at 99, with what cannot be used there greyed out rather than left out.
TEST_F(ItemSkillWindowTest, BattleListsTheInventoryAndWornSkillItemsGreyingTheUnusable) {
  constexpr int32_t Wand = 5;
  Item(Wand, TKesItemItem::Weapon, "Wand", "Casts a spark").InvokesSkill = true;
  db.Items.ById(Charm).InvokesSkill = true;
  hero().SetEquipmentRaw(TKesgPlayerItem::SlotWeapon, Wand);
  hero().SetEquipmentRaw(TKesgPlayerItem::SlotAccessory, Charm);
  party.AddItems(Charm, 98);  // 99 carried and one worn

  InBattle(0, false);
  Recording<TKesItemWindow> battle(host);
  battle.OpenItems(1);
  EXPECT_EQ(Listed(battle, &TKesItemWindow::CurrentItem), (std::vector<int32_t>{Herb, Sword, Tent, Charm, Wand}));
  // The sword invokes nothing and the tent serves on the map alone.
  EXPECT_EQ(battle.Row(8), (std::vector<TDrawn>{{8, 8, "Herb", 0}, {128, 8, ":  3", 0}, {168, 8, "Sword", 3}, {288, 8, ":  2", 3}}));
  EXPECT_EQ(battle.Row(24), (std::vector<TDrawn>{{8, 24, "Tent", 3}, {128, 24, ":  1", 3}, {168, 24, "Charm", 0}, {288, 24, ": 99", 0}}));
  EXPECT_EQ(battle.Row(40), (std::vector<TDrawn>{{8, 40, "Wand", 0}, {128, 40, ":  1", 0}}));

  // The menu still lists the inventory alone.
  host.scene = sceneMenu;
  Recording<TKesItemWindow> menu(host);
  menu.OpenItems(0);
  EXPECT_EQ(Listed(menu, &TKesItemWindow::CurrentItem), (std::vector<int32_t>{Herb, Sword, Tent, Charm}));
}

TEST_F(ItemSkillWindowTest, SkillCostsFollowPercentagesAndHalving) {
  Recording<TKesSkillWindow> w(host);
  w.OpenSkills(1, 0);
  // 10 % of 99 SP is 9; a skill aimed at a foe cannot be used from the menu.
  EXPECT_EQ(w.Row(8), (std::vector<TDrawn>{{8, 8, "Heal", 0}, {128, 8, "-  5", 0}, {168, 8, "Drain", 0}, {288, 8, "-  9", 0}}));
  EXPECT_EQ(w.Row(24), (std::vector<TDrawn>{{8, 24, "Fire", 3}, {128, 24, "-  0", 3}, {168, 24, "Bolt", 3}, {288, 24, "-  7", 3}}));

  // Only worn armor halves costs; the flag on a weapon does nothing.
  db.Items.Find(Sword)->HalvesSpCost = true;
  hero().SetEquipmentRaw(TKesgPlayerItem::SlotWeapon, Sword);
  w.drawn.clear();
  w.Refresh();
  EXPECT_EQ(w.Row(8)[1].text, "-  5");

  // Halved: a fixed cost rounds up ((5 + 1) / 2, (7 + 1) / 2), a percentage cost down (9 / 2).
  hero().SetEquipmentRaw(TKesgPlayerItem::SlotAccessory, Charm);
  w.drawn.clear();
  w.Refresh();
  EXPECT_EQ(w.Row(8)[1].text, "-  3");
  EXPECT_EQ(w.Row(8)[3].text, "-  4");
  EXPECT_EQ(w.Row(24)[3].text, "-  4");

  // A skill the hero cannot pay for is greyed out.
  hero().Sp = 2;
  w.drawn.clear();
  w.Refresh();
  EXPECT_EQ(w.Row(8)[0], (TDrawn{8, 8, "Heal", 3}));
}

TEST_F(ItemSkillWindowTest, SubsetCommandsListOnlyTheirSkillType) {
  const struct {
    int32_t command;
    std::vector<int32_t> listed;
  } cases[] = {
      {FirstSubset, {Fire}},  // type 4
      {SecondSubset, {Bolt}},  // type 5
      {AttackCommand, {Heal, Drain, Fire, Bolt}},
      {ItemCommand, {Heal, Drain, Fire, Bolt}},
  };
  InBattle(0, false);
  for (const auto& c : cases) {
    TKesSkillWindow w(host);
    w.OpenSkills(1, c.command);
    EXPECT_EQ(Listed(w, &TKesSkillWindow::CurrentSkill), c.listed) << "command " << c.command;
  }
  // The menu lists every skill whatever command is passed.
  host.scene = sceneMenu;
  TKesSkillWindow menu(host);
  menu.OpenSkills(1, SecondSubset);
  EXPECT_EQ(menu.ItemCount(), 4);
}

TEST_F(ItemSkillWindowTest, HelpTextFollowsTheCursor) {
  TKesItemWindow items(host);
  items.OpenItems(0);
  EXPECT_EQ(items.HelpWindow().HelpText(), "Heals\x01" "a\x01" "little");
  Press(items, TKesWindowKey::Right);
  EXPECT_EQ(items.CurrentItem(), Sword);
  EXPECT_EQ(items.HelpWindow().HelpText(), "A\x01" "plain\x01" "blade");
  Press(items, TKesWindowKey::Down);
  EXPECT_EQ(items.CurrentItem(), Charm);
  EXPECT_EQ(items.HelpWindow().HelpText(), "Halves\x01" "SP\x01" "costs");

  TKesSkillWindow skills(host);
  skills.OpenSkills(1, 0);
  skills.SelectSkill(Fire);
  EXPECT_EQ(skills.Index(), 2);
  skills.Update();
  EXPECT_EQ(skills.HelpWindow().HelpText(), "Burns\x01" "a\x01" "foe");
  skills.SelectSkill(99);  // not listed: the cursor stays
  EXPECT_EQ(skills.CurrentSkill(), Fire);

  // With nothing listed the cursor stands past the end: no item, no skill, no text.
  for (int32_t id : {Herb, Sword, Tent, Charm}) party.RemoveItems(id, 99);
  items.OpenItems(0);
  items.Update();
  EXPECT_EQ(items.CurrentItem(), 0);
  EXPECT_EQ(items.HelpWindow().HelpText(), "");
  InBattle(0, false);
  skills.OpenSkills(1, SecondSubset);
  EXPECT_EQ(skills.CurrentSkill(), Bolt);
  hero().ForgetSkill(Bolt);
  skills.OpenSkills(1, SecondSubset);
  skills.Update();
  EXPECT_EQ(skills.CurrentSkill(), 0);
  EXPECT_EQ(skills.HelpWindow().HelpText(), "");
}

TEST_F(ItemSkillWindowTest, WindowPlacesInTheMenuAndInBattle) {
  const TRect help = TRect::XYWH(0, 0, 320, 32), none{};
  const struct {
    int scene, layout;
    bool small;
    TRect list, cost;
  } cases[] = {
      {sceneBattle, 0, false, TRect::XYWH(0, 160, 320, 80), TRect::XYWH(260, 136, 60, 32)},
      {sceneBattle, 0, true, TRect::XYWH(0, 172, 320, 68), TRect::XYWH(260, 154, 60, 20)},
      {sceneBattle, 1, false, TRect::XYWH(0, 160, 320, 80), none},
      {sceneBattle, 2, false, TRect::XYWH(0, 64, 320, 80), none},
      {sceneBattle, 2, true, TRect::XYWH(0, 76, 320, 68), none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "layout " << c.layout << (c.small ? ", small windows" : ""));
    InBattle(c.layout, c.small);
    TKesItemWindow items(host);
    items.OpenItems(1);
    EXPECT_EQ(Rect(items), c.list);
    EXPECT_EQ(Rect(items.HelpWindow()), help);
    TKesSkillWindow skills(host);
    skills.OpenSkills(1, 0);
    EXPECT_EQ(Rect(skills), c.list);
    EXPECT_EQ(skills.CostWindow().Exists() ? Rect(skills.CostWindow()) : none, c.cost);
    EXPECT_FALSE(skills.SummaryWindow().Exists());
  }

  host.scene = sceneMenu;
  host.smallWindows = true;  // a battle setting: the menu ignores it
  TKesItemWindow items(host);
  items.OpenItems(0);
  EXPECT_EQ(Rect(items), TRect::XYWH(0, 32, 320, 208));
  EXPECT_EQ(items.RowHeight(), 16);
  TKesSkillWindow skills(host);
  skills.OpenSkills(1, 0);
  EXPECT_EQ(Rect(skills), TRect::XYWH(0, 64, 320, 176));
  EXPECT_EQ(Rect(skills.SummaryWindow()), TRect::XYWH(0, 32, 320, 32));
  EXPECT_FALSE(skills.CostWindow().Exists());
}

// ---- the windows as the menu shows them, compared with stored screenshots.
//
// Regenerate after a deliberate change with:
//   REGENERATE_GOLDEN=1 build/asan/tests/player_tests --gtest_filter='ItemSkillWindowTest.Golden*'

TEST_F(ItemSkillWindowTest, GoldenItemWindowInTheMenu) {
  TCobaltBoard board;
  board.SetSize(320, 240);
  board.FillRect({0, 0, 320, 240}, host.graphic.BackgroundColor());
  TKesItemWindow w(host);
  w.OpenItems(0);
  Press(w, TKesWindowKey::Right);  // the cursor on the greyed-out sword
  w.Draw(board);
  window_test::CompareWithGolden(board, "tests/party/golden", "item_window_menu");
}

TEST_F(ItemSkillWindowTest, GoldenSkillWindowInTheMenu) {
  TCobaltBoard board;
  board.SetSize(320, 240);
  board.FillRect({0, 0, 320, 240}, host.graphic.BackgroundColor());
  // HP at a fifth of the maximum shows in the warning colour; the SP in the plain one.
  TKesSkillWindow w(host);
  w.OpenSkills(1, 0);
  w.Update();
  w.Draw(board);
  window_test::CompareWithGolden(board, "tests/party/golden", "skill_window_menu");
}

}  // namespace
