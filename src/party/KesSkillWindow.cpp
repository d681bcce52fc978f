/*
 * Shows a hero's skills with their costs and picks, from the scene and the battle layout, the side
 * windows that go with the list. OpenSkills sets the hero and the filter, opens or disposes of the
 * side windows, places the list and then fills it through Refresh. ReadList copies the matching
 * ids into skills_, which DrawItem, CurrentSkill and SelectSkill index. The summary and the SP
 * text are drawn once at opening, and Refresh does not redraw them.
 */
#include "party/KesSkillWindow.h"

#include <cstdio>
#include <string>

#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "party/KesItemWindow.h"
#include "party/LGD_Player.h"

namespace {

// A format with a single number leaves b unused, which snprintf allows.
std::string Format(const char* format, int32_t a, int32_t b = 0) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

int LayoutValue() { return Kes().database ? Kes().database->Battle.WindowLayout : 0; }

}  // namespace

TKesSkillWindow::TKesSkillWindow(TKesWindowHost& host) : TKesWindow(host), help_(host), summary_(host), cost_(host) {}

TKesgPlayerItem* TKesSkillWindow::Actor() const {
  if (actor_ <= 0 || !Kes().player) return nullptr;
  return &Kes().player->ActorById(actor_);
}

bool TKesSkillWindow::ShowsCostWindow() { return host_.SceneId() == sceneBattle && LayoutValue() == 0; }

void TKesSkillWindow::OpenSkills(int32_t actor, int32_t battleCommand) {
  actor_ = actor;
  SetColumns(2);
  // Cleared on each opening, so a subset chosen earlier does not narrow a later full list.
  filtered_ = false;
  help_.Open(0, 0, 320, 32, false);
  const TKesgPlayerItem* hero = Actor();
  if (ShowsCostWindow()) {
    const bool small = host_.SmallWindowLayout();
    if (small) cost_.Open(260, 154, 60, 20, false);
    else cost_.Open(260, 136, 60, 32, false);
    if (hero) cost_.DrawItemText(8, small ? 2 : 8, Format("%3d/%3d", hero->Sp, hero->MaxSp()), 0, true);
  } else {
    // An opening under another scene or layout may have left this window behind.
    cost_.Dispose();
  }
  if (host_.SceneId() == sceneMenu) {
    summary_.Open(0, 32, 320, 32, false);
    if (hero) DrawSummary(*hero);
    Setup(0, 64, 320, 176, false);
  } else {
    summary_.Dispose();
    const TRect r = TKesItemWindow::BattleListRect(host_);
    Setup(r.left, r.top, r.Width(), r.Height(), false);
    // A negative type leaves the list whole. The menu does not come through here, so its list is
    // unfiltered.
    const int32_t type = Kes().database ? Kes().database->Battle.SubsetSkillType(battleCommand) : -1;
    if (type >= 0) filtered_ = true, filterType_ = type;
  }
  SetCursorActive(true);
  Refresh();
  UpdateHelpText();
}

void TKesSkillWindow::DrawSummary(const TKesgPlayerItem& hero) {
  const TKesVocabulary* words = Kes().database ? &Kes().database->Vocabulary : nullptr;
  const auto word = [&](int id) { return words ? words->Get(id) : std::string(); };
  const int32_t hp = hero.Hp, maxHp = hero.MaxHp(), sp = hero.Sp, maxSp = hero.MaxSp();
  // 0 HP is tested first because it would also pass as a quarter or less. With a maximum of 103,
  // 25 gives 4 and 26 gives 0.
  const int hpColor = hp == 0 ? 5 : hp <= maxHp / 4 ? 4 : 0;
  const int spColor = maxSp > 0 && sp <= maxSp / 4 ? 4 : 0;
  summary_.DrawItemText(8, 8, hero.GetName(), 0, true);
  summary_.DrawItemText(88, 8, word(TKesVocabulary::LevelShort), 1, true);
  summary_.DrawItemText(100, 8, Format("%2d", hero.Level), 0, true);
  summary_.DrawItemText(132, 8, hero.TopConditionName(), hero.TopConditionColour(), true);
  summary_.DrawItemText(186, 8, word(TKesVocabulary::HitPointsShort), 1, true);
  // Value and maximum are separate texts so that only the value takes the warning colour; its four
  // characters fill the space from 198 to 222.
  summary_.DrawItemText(198, 8, Format("%4d", hp), hpColor, true);
  summary_.DrawItemText(222, 8, Format("/%4d", maxHp), 0, true);
  summary_.DrawItemText(258, 8, word(TKesVocabulary::SpellPointsShort), 1, true);
  summary_.DrawItemText(270, 8, Format("%3d", sp), spColor, true);
  summary_.DrawItemText(288, 8, Format("/%3d", maxSp), 0, true);
}

void TKesSkillWindow::ReadList() {
  skills_.clear();
  const TKesgPlayerItem* hero = Actor();
  if (!hero) return;
  const TKesDatabase* db = Kes().database;
  for (int i = 0; i < hero->SkillCount(); ++i) {
    const int32_t id = hero->SkillAt(i);
    if (filtered_) {
      // With a filter on, a skill the database cannot find is dropped, as its type is unknown.
      // Without one its id stays listed and DrawItem leaves the row blank.
      const TKesSkillItem* skill = db ? db->Skills.Find(id) : nullptr;
      if (!skill || skill->Type != filterType_) continue;
    }
    skills_.push_back(id);
  }
}

void TKesSkillWindow::Refresh() {
  if (!Exists()) return;
  ReadList();
  SetItemCount(static_cast<int>(skills_.size()));
  TKesWindow::Refresh();
}

void TKesSkillWindow::DrawItem(int x, int y, int index) {
  const TKesgPlayerItem* hero = Actor();
  if (!hero || index < 0 || index >= static_cast<int>(skills_.size())) return;
  const TKesSkillItem* skill = Kes().database ? Kes().database->Skills.Find(skills_[index]) : nullptr;
  if (!skill) return;
  const int color = hero->CanUseSkill(skill->Id) ? 0 : 3;
  DrawItemText(x, y, skill->Name, color, false);
  DrawItemText(x + 120, y, Format("-%3d", hero->SkillSpCost(*skill)), color, false);
}

int32_t TKesSkillWindow::CurrentSkill() const {
  return Index() >= 0 && Index() < static_cast<int>(skills_.size()) ? skills_[Index()] : 0;
}

// Searches the list as last read, so OpenSkills or Refresh must come first. Without a match the
// cursor stays where it was.
void TKesSkillWindow::SelectSkill(int32_t skillId) {
  for (size_t i = 0; i < skills_.size(); ++i)
    if (skills_[i] == skillId) return SetIndex(static_cast<int>(i));
}

void TKesSkillWindow::UpdateHelpText() {
  const int32_t id = CurrentSkill();
  const TKesSkillItem* skill = id > 0 && Kes().database ? Kes().database->Skills.Find(id) : nullptr;
  help_.SetHelpText(skill ? std::string_view(skill->Description) : std::string_view());
}

void TKesSkillWindow::Update() {
  TKesWindow::Update();
  if (IsOpen()) UpdateHelpText();
}

void TKesSkillWindow::Draw(TCobaltBoard& board) {
  TKesWindow::Draw(board);
  help_.Draw(board);
  summary_.Draw(board);
  if (ShowsCostWindow()) cost_.Draw(board);
}
