/*
 * Lays out and draws the party's blocks for the main menu and for choosing a target. Layout sets
 * the row geometry and calls Refresh, which has each class's DrawBlock write the texts into
 * contents_ and then copies the block rectangles to window_. Draw puts the faces on the board
 * after the composed window. The derived constructors set cursorLeft_ and cursorWidth_ first,
 * because Layout and BlockRect take their margins and rectangles from them.
 */
#include "menu/KesMenuStatusWindow.h"

#include <algorithm>

#include "data/LD_Vocabulary.h"
#include "game/KesRuntime.h"
#include "menu/MenuText.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"

using namespace kes_menu;

namespace {

constexpr int kBlock = 58, kBlockTextTop = 8, kBlockTextHeight = 48;

int MemberCount() { return Kes().partyInfo ? Kes().partyInfo->MemberCount() : 0; }

}  // namespace

// ---- the blocks ---------------------------------------------------------------------------------

void TKesMenuStatusBlocks::Layout(int x, int y, int width, int height) {
  Setup(x, y, width, height, false);
  // One item per member, 58 pixels apart: the rows are the blocks, and every block is in view.
  rowHeight_ = kBlock;
  topMargin_ = kBlockTextTop;
  itemHeight_ = kBlockTextHeight;
  // For cursorLeft_ 64 and cursorWidth_ 160 the text area starts at 68 and is 152 wide, 4 pixels
  // inside the cursor on either side.
  leftMargin_ = cursorLeft_ + 4;
  itemWidth_ = cursorWidth_ - 8;
  visibleRows_ = TKesgPartyInfo::kMaxMembers;
  contents_.SetSize(width, kBlock * (visibleRows_ + 1) + kBlockTextTop);
  contents_.FillArea(contents_.BoundsRect(), 0);
  SetItemCount(MemberCount());
  index_ = 0;
  Refresh();
}

// Position 2 gives a top of 58 * 2 + 8 = 124 and a bottom of 172.
TRect TKesMenuStatusBlocks::BlockRect(int position) const {
  const int top = kBlock * position + kBlockTextTop;
  return {cursorLeft_, top, cursorLeft_ + cursorWidth_, top + kBlockTextHeight};
}

void TKesMenuStatusBlocks::Refresh() {
  if (!Exists()) return;
  window_.CopyFromSheet(0, 0, background_.BoundsRect(), background_);
  // The sheet is reused, so without this the old digits would stay under the new ones.
  contents_.FillArea(contents_.BoundsRect(), 0);
  const TKesgPartyInfo* party = Kes().partyInfo;
  const int count = MemberCount();
  for (int i = 0; i < count; ++i)
    if (const TKesgPlayerItem* actor = party->MemberAt(i)) DrawBlock(*actor, kBlock * i);
  // Only the cursor column is copied, so the face area at the left keeps the background.
  for (int i = 0; i < count; ++i) {
    const TRect r = BlockRect(i);
    window_.CopyFromSheet(r.left, r.top, r, contents_);
  }
  if (cursorVisible_) ComposeItem(index_, true);
}

void TKesMenuStatusBlocks::Draw(TCobaltBoard& board) {
  TKesWindow::Draw(board);
  if (!IsOpen()) return;
  TKesgPartyInfo* party = Kes().partyInfo;
  // With no party MemberCount is 0, so the null pointer is not used.
  for (int i = 0; i < MemberCount(); ++i)
    if (const TKesgPlayerItem* actor = party->MemberAt(i))
      party->DrawFace(board, i, X() + FaceX(*actor), Y() + kBlock * i + 8);
}

// ---- beside the main menu -----------------------------------------------------------------------

TKesMenuStatusWindow1::TKesMenuStatusWindow1(TKesWindowHost& host) : TKesMenuStatusBlocks(host) {
  cursorLeft_ = 64, cursorWidth_ = 160;
}

int TKesMenuStatusWindow1::FaceX(const TKesgPlayerItem& actor) const { return actor.Row == 0 ? 4 : 12; }

void TKesMenuStatusWindow1::DrawBlock(const TKesgPlayerItem& actor, int y) {
  DrawItemText(64, y + 8, actor.GetName(), kNormalColor, false);
  DrawItemText(152, y + 8, actor.GetTitle(), kNormalColor, false);
  DrawItemText(64, y + 24, Term(TKesVocabulary::LevelShort), kLabelColor, false);
  DrawItemText(76, y + 24, Format("%2d", actor.Level), kNormalColor, false);
  DrawItemText(106, y + 24, actor.TopConditionName(), actor.TopConditionColour(), false);
  DrawItemText(158, y + 24, Term(TKesVocabulary::HitPointsShort), kLabelColor, false);
  DrawItemText(170, y + 24, Format("%4d", actor.Hp), HpColor(actor), false);
  DrawItemText(194, y + 24, Format("/%4d", actor.MaxHp()), kNormalColor, false);
  DrawItemText(64, y + 40, ExperienceText(actor), kNormalColor, false);
  DrawItemText(158, y + 40, Term(TKesVocabulary::SpellPointsShort), kLabelColor, false);
  DrawItemText(170, y + 40, Format("%4d", actor.Sp), SpColor(actor), false);
  DrawItemText(194, y + 40, Format("/%4d", actor.MaxSp()), kNormalColor, false);
}

// ---- the target window --------------------------------------------------------------------------

TKesMenuStatusWindow2::TKesMenuStatusWindow2(TKesWindowHost& host)
    : TKesMenuStatusBlocks(host), name_(host), amount_(host) {
  cursorLeft_ = 64, cursorWidth_ = 112;
}

void TKesMenuStatusWindow2::OpenFor(TAim aim, int position) {
  aim_ = aim;
  name_.Open(0, 0, 136, 32, false);
  amount_.Open(0, 32, 136, 32, false);
  Layout(136, 0, 184, 240);
  // All members form a single row, or none in an empty party, so the list has one place for the
  // cursor.
  if (aim_ == TAim::All) SetItemCount(std::min(1, MemberCount()));
  // This follows Layout, which sets index_ to 0. Position 5 among three members becomes 2, and the
  // inner max keeps the upper bound at 0 for an empty party, as clamp needs its bounds in order.
  index_ = aim_ == TAim::All ? 0 : std::clamp(position, 0, std::max(0, MemberCount() - 1));
  SetCursorActive(true);
}

TRect TKesMenuStatusWindow2::CursorRect(int index) {
  if (aim_ != TAim::All) return BlockRect(index);
  // One frame spans the party: four members give a bottom of 8 + 232 - 10 = 230, the same as the
  // last block's own 174 + 8 + 48.
  return {cursorLeft_, kBlockTextTop, cursorLeft_ + cursorWidth_, kBlockTextTop + MemberCount() * kBlock - 10};
}

TRect TKesMenuStatusWindow2::ContentRect(int index) { return CursorRect(index); }

void TKesMenuStatusWindow2::MoveCursor() {
  // For All and User the base's cursor movement is skipped, so index_ stays where OpenFor put it.
  if (aim_ == TAim::One) TKesWindow::MoveCursor();
}

void TKesMenuStatusWindow2::Update() {
  TKesMenuStatusBlocks::Update();
  name_.Update();
  amount_.Update();
}

void TKesMenuStatusWindow2::Draw(TCobaltBoard& board) {
  TKesMenuStatusBlocks::Draw(board);
  name_.Draw(board);
  amount_.Draw(board);
}

void TKesMenuStatusWindow2::Dispose() {
  TKesMenuStatusBlocks::Dispose();
  name_.Dispose();
  amount_.Dispose();
}

void TKesMenuStatusWindow2::DrawBlock(const TKesgPlayerItem& actor, int y) {
  DrawItemText(64, y + 8, actor.GetName(), kNormalColor, false);
  DrawItemText(64, y + 24, Term(TKesVocabulary::LevelShort), kLabelColor, false);
  DrawItemText(76, y + 24, Format("%2d", actor.Level), kNormalColor, false);
  DrawItemText(110, y + 24, Term(TKesVocabulary::HitPointsShort), kLabelColor, false);
  DrawItemText(122, y + 24, Format("%4d", actor.Hp), HpColor(actor), false);
  DrawItemText(146, y + 24, Format("/%4d", actor.MaxHp()), kNormalColor, false);
  DrawItemText(64, y + 40, actor.TopConditionName(), actor.TopConditionColour(), false);
  DrawItemText(110, y + 40, Term(TKesVocabulary::SpellPointsShort), kLabelColor, false);
  // Three digits from 128 end at 146 as four digits from 122 do, at 6 pixels each, so both slashes
  // line up.
  DrawItemText(128, y + 40, Format("%3d", actor.Sp), SpColor(actor), false);
  DrawItemText(146, y + 40, Format("/%4d", actor.MaxSp()), kNormalColor, false);
}
