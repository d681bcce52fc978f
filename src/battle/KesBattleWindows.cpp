/*
 * Places and draws the battle windows, taking party, troop and database from the shared Kes()
 * runtime and the skin from the window's host. The Open methods pick a rectangle for the layout,
 * pass it to Setup and then call Refresh, which in the list windows composes the rows through
 * DrawItem. The time gauges change too often for that, so the status window puts them on the board
 * in Draw. The command, enemy and condition lists hold ids or troop positions that are looked up
 * again at drawing time, so a row index must go through its list first.
 */
#include "battle/KesBattleWindows.h"

#include <algorithm>

#include "base/Assertion.h"
#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "gfx/GR_SystemGraphic.h"
#include "menu/MenuText.h"
#include "party/LGD_Monster.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

namespace {

// Gauge rows of the second system graphic.
constexpr int kHpBar = 0, kSpBar = 1, kTimeBar = 2;
constexpr int kBarSteps = 25;
// A full active-time gauge is 25 steps of the bar.
constexpr int32_t kGaugePerStep = TKesgUnitItem::kFullGauge / kBarSteps;

// Without party info the count is 0, so the loops over members below do not run at all.
int MemberCount() { return Kes().partyInfo ? Kes().partyInfo->MemberCount() : 0; }
TKesgPlayerItem* Member(int position) { return Kes().partyInfo ? Kes().partyInfo->MemberAt(position) : nullptr; }

// The division rounds down, so a step shows only once it is wholly filled; the clamp keeps a
// negative or overfull gauge inside the bar.
int GaugeSteps(const TKesgUnitItem& unit) { return std::clamp(unit.AtbGauge / kGaugePerStep, 0, kBarSteps); }

// Counts by dividing: 345 goes to 34 and then 3, which gives 3 digits. 0 gives 1, and so would any
// negative number, so the caller raises those to 0 first.
int Digits(int32_t value) {
  int digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

}  // namespace

using namespace kes_menu;

TRect BattleWindowRect(TKesBattleWindowKind kind, int layout, bool smallWindows) {
  TRect r;
  switch (kind) {
    case TKesBattleWindowKind::Status:
      r = layout == 0 ? TRect::XYWH(104, 160, 216, 80) : TRect::XYWH(76, 160, 244, 80);
      break;
    case TKesBattleWindowKind::PartyCommand:
      r = TRect::XYWH(0, 160, 76, 80);
      break;
    case TKesBattleWindowKind::ActorCommand:
      // In layout 0 the window ends at x 104, where the status window begins. In layout 1 it
      // covers the right end of the status window, and in layout 2 it stands directly above the
      // party command.
      r = layout == 0 ? TRect::XYWH(28, 160, 76, 80)
          : layout == 1 ? TRect::XYWH(244, 160, 76, 80)
                        : TRect::XYWH(0, 80, 76, 80);
      break;
    case TKesBattleWindowKind::EnemyTarget:
      // Outside layout 0 the list still keeps the choice, but an arrow over the enemy shows it.
      r = layout == 0 ? TRect::XYWH(0, 160, 104, 80) : TRect::XYWH(320, 160, 104, 80);
      break;
    case TKesBattleWindowKind::Message:
    case TKesBattleWindowKind::ConditionLine:
      r = TRect::XYWH(0, 0, 320, 32);
      break;
  }
  // Only the top edge moves, so the bottom stays where it was: the status window goes from 160 to
  // 240 with height 80 to 172 to 240 with height 68.
  if (smallWindows) r.top += 12;
  return r;
}

// The fourth row (3) starts at 56, or at 47 with small windows, so four rows end at 72 of 80
// pixels or at 62 of 68.
int BattleRowTop(int row, bool smallWindows) { return smallWindows ? 2 + 15 * row : 8 + 16 * row; }

// ---- party status -------------------------------------------------------------------------------

void TKesBattleStatusWindow::OpenStatus(int layout, bool smallWindows) {
  layout_ = std::clamp(layout, 0, 2);
  small_ = smallWindows;
  // No member has index -1, so the first PulseSelected after opening flashes at once, even if the
  // cursor is on the same member as last time.
  pulsedIndex_ = -1;
  pulseFrames_ = 0;
  const TRect r = BattleWindowRect(TKesBattleWindowKind::Status, layout_, small_);
  Setup(r.left, r.top, r.Width(), r.Height(), false);
  // Every member has its row even where the shorter small window would fit only three of the
  // base's rows.
  rowHeight_ = itemHeight_ = small_ ? 15 : 16;
  // The row metrics must be in place before Refresh composes the rows. The margin matches
  // BattleRowTop, which DrawGauges uses, so that gauges and texts share their lines.
  topMargin_ = BattleRowTop(0, small_);
  visibleRows_ = TKesgPartyInfo::kMaxMembers;
  Refresh();
}

TRect TKesBattleStatusWindow::CursorRect(int index) {
  if (layout_ != 2) return TKesWindow::CursorRect(index);
  // One column is 80 pixels wide and three rows high, for HP, SP and time. Member 2 gets x 160 to
  // 240 and, with normal windows, y 8 to 56.
  return {ColumnLeft(index), topMargin_, ColumnLeft(index) + 80, topMargin_ + 3 * rowHeight_};
}

TRect TKesBattleStatusWindow::ContentRect(int index) {
  if (layout_ != 2) return TKesWindow::ContentRect(index);
  return CursorRect(index);
}

void TKesBattleStatusWindow::Refresh() {
  if (!Exists()) return;
  SetItemCount(MemberCount());
  // The party may have shrunk since the last time, so the cursor is pulled back to the last
  // member, or to 0 when nobody is left.
  if (index_ >= ItemCount()) index_ = std::max(0, ItemCount() - 1);
  TKesWindow::Refresh();
  if (cursorVisible_) ComposeItem(index_, true);
}

// The x passed in is ignored: each text has its own fixed column, so the members' values line up.
void TKesBattleStatusWindow::DrawItem(int, int y, int index) {
  // Layout 2 draws everything onto the board, every frame.
  if (layout_ == 2) return;
  const TKesgPlayerItem* actor = Member(index);
  if (!actor) return;
  DrawItemText(8, y, actor->GetName(), kNormalColor, false);
  DrawItemText(84, y, actor->TopConditionName(), actor->TopConditionColour(), false);
  // Layout 0 ends with the HP because its gauge takes the space from x 176 on.
  if (layout_ == 0) {
    DrawItemText(140, y, Format("%4d", actor->Hp), HpColor(*actor), false);
    return;
  }
  DrawItemText(140, y, Term(TKesVocabulary::HitPointsShort), kLabelColor, false);
  DrawItemText(152, y, Format("%4d", actor->Hp), HpColor(*actor), false);
  DrawItemText(176, y, Format("/%4d", actor->MaxHp()), kNormalColor, false);
  DrawItemText(206, y, Term(TKesVocabulary::SpellPointsShort), kLabelColor, false);
  DrawItemText(218, y, Format("%3d", actor->Sp), SpColor(*actor), false);
}

void TKesBattleStatusWindow::MoveCursor() {
  const int count = ItemCount();
  if (count <= 0) return;
  int step = 0;
  if (host_.Repeated(TKesWindowKey::Right)) step = 1;
  else if (host_.Repeated(TKesWindowKey::Left)) step = -1;
  if (step == 0) return;
  // Tries the other members in turn, wrapping at both ends: with 4 members, Left from 0 gives -1,
  // and adding the count before the second remainder makes it 3. The current member is not tried,
  // so the cursor stays put when nobody else has a full gauge.
  for (int k = 1; k < count; ++k) {
    const int i = ((index_ + step * k) % count + count) % count;
    const TKesgPlayerItem* actor = Member(i);
    if (actor && actor->AtbGauge >= TKesgUnitItem::kFullGauge) {
      index_ = i;
      return;
    }
  }
}

void TKesBattleStatusWindow::Update() {
  TKesWindow::Update();
  // Names, conditions and numbers change during the fight; the text is cheap to compose again a
  // few times a second, unlike every frame.
  if (layout_ != 2 && IsOpen() && frameCounter_ % 8 == 0) Refresh();
}

void TKesBattleStatusWindow::PulseSelected() {
  // Forgetting the member here makes the flash start anew as soon as the cursor is shown again.
  if (!IsOpen() || !cursorVisible_) {
    pulsedIndex_ = -1;
    return;
  }
  if (index_ != pulsedIndex_) {
    pulsedIndex_ = index_;
    pulseFrames_ = 0;
  }
  // The counter is tested before it is raised, so the call that resets it to 0 flashes straight
  // away and the next flash comes 30 calls later.
  if (pulseFrames_++ % 30 != 0) return;
  if (TKesgPlayerItem* actor = Member(index_)) {
    // The flash is set for 16 frames, shorter than the 30 between two flashes.
    actor->FlashRed = actor->FlashGreen = actor->FlashBlue = 31;
    actor->FlashStrength = 24;
    actor->FlashFrames = 16;
  }
}

void TKesBattleStatusWindow::DrawGauges(TCobaltBoard& board, bool translucentStyle) {
  TKesSystemGraphic& skin = host_.SystemGraphic();
  // The gauges are drawn straight onto the board, so the window's own position is added. 176 lies
  // right of the HP in layout 0; the wider rows of layout 1 need 212.
  const int x = X() + (layout_ == 0 ? 176 : 212);
  for (int i = 0; i < MemberCount(); ++i) {
    const TKesgPlayerItem* actor = Member(i);
    if (!actor) continue;
    const int y = Y() + BattleRowTop(i, small_);
    if (translucentStyle) skin.DrawTranslucentGauge(board, x, y, GaugeSteps(*actor));
    else skin.DrawGauge(board, x, y, kTimeBar, GaugeSteps(*actor));
  }
}

// The party pointer is used only inside the loop, which does not run without party info because
// MemberCount is then 0.
void TKesBattleStatusWindow::DrawColumns(TCobaltBoard& board) {
  TKesSystemGraphic& skin = host_.SystemGraphic();
  TKesgPartyInfo* party = Kes().partyInfo;
  // The numbers end at the same place whatever their length.
  auto number = [&](int left, int y, int32_t value) {
    // Each digit takes 8 pixels: 57 starts at left + 56 and ends at left + 72. From four digits on
    // the start stays at left + 40, so a longer number would run on to the right.
    value = std::max(0, value);
    skin.DrawNumber(board, left + 72 - 8 * std::min(4, Digits(value)), y, value);
  };
  for (int i = 0; i < MemberCount(); ++i) {
    const TKesgPlayerItem* actor = Member(i);
    if (!actor) continue;
    const int left = X() + ColumnLeft(i), top = Y() + BattleRowTop(0, small_);
    party->DrawFace(board, i, left, top);
    const int barX = left + 40;
    const int maxHp = actor->MaxHp(), maxSp = actor->MaxSp();
    // With 130 of 200 HP the bar has 130 * 25 / 200 = 16 steps. It rounds down, so a unit with
    // very few HP left can show an empty bar; a maximum of 0 also gives an empty bar instead of a
    // division by zero.
    const int hpSteps = maxHp > 0 ? std::clamp(actor->Hp * kBarSteps / maxHp, 0, kBarSteps) : 0;
    const int spSteps = maxSp > 0 ? std::clamp(actor->Sp * kBarSteps / maxSp, 0, kBarSteps) : 0;
    const int hpY = top, spY = Y() + BattleRowTop(1, small_), timeY = Y() + BattleRowTop(2, small_);
    skin.DrawGauge(board, barX, hpY, kHpBar, hpSteps);
    number(left, hpY, actor->Hp);
    skin.DrawGauge(board, barX, spY, kSpBar, spSteps);
    number(left, spY, actor->Sp);
    skin.DrawGauge(board, barX, timeY, kTimeBar, GaugeSteps(*actor));
  }
}

void TKesBattleStatusWindow::Draw(TCobaltBoard& board) {
  if (!Exists()) return;
  // This case does not call the base Draw, since the gauges have to go between background and
  // text. It therefore has to do the base's layering itself, scroll arrows included.
  if (layout_ == 1 && IsOpen() && TranslucentApplies() && !transparent_) {
    // The gauges lie on the translucent background, under the frame and the text. An open window
    // is drawn at its full height.
    const TRect dest{x_, y_, x_ + width_, y_ + height_};
    board.StretchDraw(dest, translucent_, translucent_.BoundsRect());
    DrawGauges(board, false);
    board.StretchDraw(dest, window_, window_.BoundsRect());
    // The arrows blink, 20 frames on and 20 frames off.
    if ((frameCounter_ / 20) % 2 == 0) {
      TKesSystemGraphic& skin = host_.SystemGraphic();
      if (topRow_ > 0) skin.DrawUpArrow(board, x_ + width_ / 2 - 8, y_);
      if ((topRow_ + visibleRows_) * columns_ < itemCount_) skin.DrawDownArrow(board, x_ + width_ / 2 - 8, y_ + height_ - 8);
    }
    return;
  }
  TKesWindow::Draw(board);
  // While the window is not fully open there are no gauges or columns, as their places are
  // reckoned for its final size.
  if (!IsOpen()) return;
  // The base has already drawn the window, so these gauges lie on top of it. Layout 1 arrives here
  // only when the translucent path above did not apply.
  if (layout_ == 0) DrawGauges(board, false);
  else if (layout_ == 1) DrawGauges(board, true);
  else DrawColumns(board);
}

// ---- party command ------------------------------------------------------------------------------

void TKesPartyCommandWindow::OpenCommands(int layout, bool smallWindows, bool escapePossible) {
  // Has to be set before Refresh, because DrawItem picks the colour of the escape row from it.
  escapePossible_ = escapePossible;
  const TRect r = BattleWindowRect(TKesBattleWindowKind::PartyCommand, layout, smallWindows);
  Setup(r.left, r.top, r.Width(), r.Height(), false);
  SetItemCount(3);
  Refresh();
}

void TKesPartyCommandWindow::DrawItem(int x, int y, int index) {
  // The order of the terms is the order of the rows, so a row index doubles as the choice: 0, 1
  // and 2.
  static constexpr int kTerms[] = {TKesVocabulary::Fight, TKesVocabulary::AutoBattle, TKesVocabulary::Escape};
  if (index < 0 || index > 2) return;
  DrawItemText(x, y, Term(kTerms[index]), index == 2 && !escapePossible_ ? kDisabledColor : kNormalColor, false);
}

// ---- actor command ------------------------------------------------------------------------------

void TKesActorCommandWindow::OpenCommands(int layout, bool smallWindows, const TKesgPlayerItem& actor,
                                          bool escapePossible) {
  escapePossible_ = escapePossible;
  commands_.clear();
  // The ids are copied, so the rows keep matching CurrentCommand while the window is open,
  // whatever happens to the actor's own list.
  for (int i = 0; i < actor.BattleCommandCount(); ++i) commands_.push_back(actor.BattleCommandAt(i));
  const TRect r = BattleWindowRect(TKesBattleWindowKind::ActorCommand, layout, smallWindows);
  Setup(r.left, r.top, r.Width(), r.Height(), false);
  // The extra item is the row command, which is not in commands_: with 4 commands there are 5 rows
  // and index 4 is the row command.
  SetItemCount(static_cast<int>(commands_.size()) + 1);
  Refresh();
}

int32_t TKesActorCommandWindow::CurrentCommand() const {
  // 0 also comes back for an index outside the list, so OnRowCommand is the way to tell that the
  // row command is chosen.
  return Index() >= 0 && Index() < static_cast<int>(commands_.size()) ? commands_[Index()] : 0;
}

bool TKesActorCommandWindow::OnRowCommand() const { return Index() == static_cast<int>(commands_.size()); }

void TKesActorCommandWindow::DrawItem(int x, int y, int index) {
  if (index == static_cast<int>(commands_.size())) {
    DrawItemText(x, y, Term(TKesVocabulary::RowCommand), kNormalColor, false);
    return;
  }
  if (index < 0 || index > static_cast<int>(commands_.size()) || !Kes().database) return;
  // A command the database lacks shows as an empty row; choosing it is the scene's to refuse.
  const TKesBattleCMDItem* command = Kes().database->Battle.Commands.Find(commands_[index]);
  if (!command) return;
  // Only the colour changes here; the row remains in the list and CurrentCommand still returns its
  // id.
  const bool refused = command->Type == TKesBattleCMDItem::Escape && !escapePossible_;
  DrawItemText(x, y, command->Name, refused ? kDisabledColor : kNormalColor, false);
}

// ---- enemy target -------------------------------------------------------------------------------

void TKesEnemyTargetWindow::OpenTargets(int layout, bool smallWindows) {
  // Emptying the list first makes CurrentEnemy return -1, so Refresh does not carry over a choice
  // from an earlier opening.
  enemies_.clear();
  const TRect r = BattleWindowRect(TKesBattleWindowKind::EnemyTarget, layout, smallWindows);
  Setup(r.left, r.top, r.Width(), r.Height(), false);
  Refresh();
}

int TKesEnemyTargetWindow::CurrentEnemy() const {
  return Index() >= 0 && Index() < static_cast<int>(enemies_.size()) ? enemies_[Index()] : -1;
}

void TKesEnemyTargetWindow::Refresh() {
  if (!Exists()) return;
  // Must be read before the list is emptied, as it looks the troop position up in the old list.
  const int chosen = CurrentEnemy();
  enemies_.clear();
  if (const TKesgMonster* troop = Kes().monsters)
    for (int i = 0; i < troop->Size(); ++i)
      if (troop->EnemyAt(i).IsAlive()) enemies_.push_back(i);
  SetItemCount(static_cast<int>(enemies_.size()));
  // With enemies 0, 2, 3 and the cursor on 2, the fall of 0 leaves 2, 3 and the cursor moves to
  // row 0 with its enemy. If 2 itself falls, row 1 is kept and now means 3. If the last row falls,
  // the clamp moves the cursor up one.
  const auto kept = std::find(enemies_.begin(), enemies_.end(), chosen);
  if (kept != enemies_.end()) index_ = static_cast<int>(kept - enemies_.begin());
  else index_ = std::clamp(index_, 0, std::max(0, ItemCount() - 1));
  // Scrolls just far enough to show the cursor: with 4 visible rows from row 0, index 5 makes row
  // 2 the top one.
  if (index_ < topRow_) topRow_ = index_;
  else if (index_ >= topRow_ + visibleRows_) topRow_ = index_ - visibleRows_ + 1;
  TKesWindow::Refresh();
  if (cursorVisible_) ComposeItem(index_, true);
}

void TKesEnemyTargetWindow::DrawItem(int x, int y, int index) {
  if (index < 0 || index >= static_cast<int>(enemies_.size()) || !Kes().monsters) return;
  DrawItemText(x, y, Kes().monsters->EnemyAt(enemies_[index]).GetName(), kNormalColor, false);
}

// ---- battle messages ----------------------------------------------------------------------------

void TKesBattleMessageWindow::OpenMessages(bool smallWindows) {
  small_ = smallWindows;
  const TRect r = BattleWindowRect(TKesBattleWindowKind::Message, 0, small_);
  // Opening does not clear the lines, so text set while the window did not exist appears now;
  // ClearLines is what removes it.
  Setup(r.left, r.top, r.Width(), r.Height(), false);
  Refresh();
}

void TKesBattleMessageWindow::SetLine(int line, const std::string& text) {
  base::Assert(line >= 0 && line < 4, "LS_Battle");
  lines_[line] = text;
  Refresh();
}

// The reference points into the window's own lines, so a later SetLine or ClearLines changes what
// the caller sees.
const std::string& TKesBattleMessageWindow::Line(int line) const {
  base::Assert(line >= 0 && line < 4, "LS_Battle");
  return lines_[line];
}

void TKesBattleMessageWindow::ClearLines() {
  for (std::string& line : lines_) line.clear();
  Refresh();
}

void TKesBattleMessageWindow::Refresh() {
  if (!Exists()) return;
  // The background is laid down afresh before the text, otherwise the previous message would
  // remain under the new one.
  window_.CopyFromSheet(0, 0, background_.BoundsRect(), background_);
  contents_.FillArea(contents_.BoundsRect(), 0);
  // The lines below the first fall outside the window: only the first one shows.
  for (int i = 0; i < 4; ++i)
    if (!lines_[i].empty()) DrawItemText(8, BattleRowTop(i, small_), lines_[i], kNormalColor, false);
  window_.CopyFromSheet(0, 0, window_.BoundsRect(), contents_);
}

// ---- the chosen enemy's conditions --------------------------------------------------------------

void TKesConditionLineWindow::ShowFor(const TKesgMonsterItem* enemy, bool smallWindows) {
  small_ = smallWindows;
  conditions_.clear();
  if (enemy)
    for (int id : enemy->ShownConditions())
      if (id > 0) conditions_.push_back(id);
  // No enemy, or an enemy with nothing to show, removes an existing window; a later call with
  // conditions sets it up again.
  if (conditions_.empty()) {
    if (Exists()) Dispose();
    return;
  }
  const TRect r = BattleWindowRect(TKesBattleWindowKind::ConditionLine, 0, small_);
  Setup(r.left, r.top, r.Width(), r.Height(), false);
  Refresh();
}

void TKesConditionLineWindow::Refresh() {
  if (!Exists()) return;
  window_.CopyFromSheet(0, 0, background_.BoundsRect(), background_);
  contents_.FillArea(contents_.BoundsRect(), 0);
  const TKesDatabase* db = Kes().database;
  // Names stand 54 pixels apart, at x 8, 62, 116 and so on. The place comes from the position in
  // the list, so an id the database lacks leaves a gap instead of moving the others.
  for (size_t i = 0; i < conditions_.size() && db; ++i)
    if (const TKesStatusItem* condition = db->Conditions.Find(conditions_[i]))
      DrawItemText(8 + 54 * static_cast<int>(i), BattleRowTop(0, small_), condition->Name, condition->Color, false);
  window_.CopyFromSheet(0, 0, window_.BoundsRect(), contents_);
}

// ---- over the battlefield -----------------------------------------------------------------------

void DrawMemberArrow(TCobaltBoard& board, TKesSystemGraphic& skin, const TKesgPlayerItem& member, int frame) {
  skin.DrawBattleIcon(board, member.X, member.Y - 40, frame);
}

void DrawTargetArrow(TCobaltBoard& board, TKesSystemGraphic& skin, const TKesgMonsterItem& enemy, int frame) {
  // The icon's left edge is put at the middle of the picture: an enemy at X 100 with a picture 64
  // wide gets it at 132.
  skin.DrawBattleIcon(board, enemy.X + enemy.Picture().Width() / 2, enemy.Y, frame);
}

void DrawTargetArrow(TCobaltBoard& board, TKesSystemGraphic& skin, const TKesgPlayerItem& member, int frame) {
  // For an actor the icon stands 24 pixels to the left, unlike DrawMemberArrow, which puts it 40
  // above, so choosing and targeting look different.
  skin.DrawBattleIcon(board, member.X - 24, member.Y, frame);
}

void DrawBattleTimers(TCobaltBoard& board, TKesSystemGraphic& skin) {
  const TKesgPartyInfo* party = Kes().partyInfo;
  if (!party) return;
  const TKesgTimers& t = party->Timers;
  // A timer needs both flags: one that is visible but not meant for battle is left out. Both stand
  // at y 140, above the lower windows, which start at 160 or below in layouts 0 and 1.
  if (t.timer1Visible && t.timer1InBattle) skin.DrawTimer(board, 4, 140, t.timer1Frames);
  if (t.timer2Visible && t.timer2InBattle) skin.DrawTimer(board, 276, 140, t.timer2Frames);
}
