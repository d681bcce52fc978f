/*
 * Draws the equipment screen's two upper windows and turns the page keys into menu events. The
 * stats window keeps two snapshots: ShowActor fills the current column and drops the preview, and
 * ShowPreview later fills the second column from the same actor, so the caller must change the
 * equipment between the two calls. The slot window stores an actor id and reads the equipment anew
 * on each Refresh.
 */
#include "menu/KesEquipSubWindows.h"

#include <string>

#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "input/MultiInput.h"
#include "menu/MenuText.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "world/LGD_System.h"

namespace kes_menu {

TKesMenuEvent PageKeyEvent() {
  const TMultiInput* input = Kes().input;
  if (!input || !Kes().partyInfo || Kes().partyInfo->MemberCount() < 2) return TKesMenuEvent::None;
  TKesMenuEvent event = TKesMenuEvent::None;
  // Right is tested first, so it wins when both keys are pressed in one frame.
  if (input->IsPressed(btnRight)) event = TKesMenuEvent::PageNext;
  else if (input->IsPressed(btnLeft)) event = TKesMenuEvent::PagePrevious;
  if (event != TKesMenuEvent::None) PlaySystemSound(TKesSystem::CursorSound);
  return event;
}

void DrawEquipmentSlots(TKesWindow& window, const TKesgPlayerItem& actor) {
  const TKesDatabase* db = Kes().database;
  // A two-weapon hero holds a second weapon where others hold a shield.
  const int labels[TKesgPlayerItem::kSlots] = {TKesVocabulary::Weapon,
                                               actor.TwoWeapons ? TKesVocabulary::Weapon : TKesVocabulary::Shield,
                                               TKesVocabulary::Armor, TKesVocabulary::Helmet, TKesVocabulary::Accessory};
  for (int slot = 0; slot < TKesgPlayerItem::kSlots; ++slot) {
    const int y = 8 + 16 * slot;
    window.DrawItemText(8, y, kes_menu::Term(labels[slot]), 1, true);
    // With no database, or no record for the slot's id, the label stands alone.
    if (const TKesItemItem* item = db ? db->Items.Find(actor.EquipmentAt(slot)) : nullptr)
      window.DrawItemText(68, y, item->Name, 0, true);
  }
}

}  // namespace kes_menu

// ---- TKesEquipSubWindow1 ------------------------------------------------------------------------

std::array<int32_t, TKesEquipSubWindow1::kStats> TKesEquipSubWindow1::BattleValues(const TKesgPlayerItem& actor) {
  // The order must match the labels in Refresh, which pairs values and labels by index.
  return {actor.BattleAttack(), actor.BattleDefense(), actor.BattleSpirit(), actor.BattleAgility()};
}

void TKesEquipSubWindow1::ShowActor(int32_t actorId) {
  actorId_ = actorId;
  current_ = BattleValues(kes_menu::ActorOf(actorId));
  hasPreview_ = false;
  Refresh();
}

// current_ stays as ShowActor left it, since it is the baseline for the colours.
void TKesEquipSubWindow1::ShowPreview() {
  preview_ = BattleValues(kes_menu::ActorOf(actorId_));
  hasPreview_ = true;
  Refresh();
}

void TKesEquipSubWindow1::Refresh() {
  if (!Exists()) return;
  TKesWindow::Refresh();
  // Before the first ShowActor the id is 0 and no actor can be looked up, so no text is drawn.
  if (actorId_ <= 0) return;
  DrawItemText(8, 8, kes_menu::ActorOf(actorId_).GetName(), 0, true);
  const int labels[kStats] = {TKesVocabulary::Attack, TKesVocabulary::Defense, TKesVocabulary::Spirit,
                              TKesVocabulary::Agility};
  for (int i = 0; i < kStats; ++i) {
    const int y = 24 + 16 * i;
    DrawItemText(8, y, kes_menu::Term(labels[i]), 1, true);
    DrawItemText(56, y, kes_menu::Format("%4d", current_[i]), 0, true);
    DrawItemText(80, y, "->", 1, true);
    if (!hasPreview_) continue;
    // Against a current 120, a preview of 135 gets colour 2, 110 gets colour 3 and 120 gets colour
    // 0.
    const int color = preview_[i] > current_[i] ? 2 : preview_[i] < current_[i] ? 3 : 0;
    DrawItemText(92, y, kes_menu::Format("%4d", preview_[i]), color, true);
  }
}

// ---- TKesEquipSubWindow2 ------------------------------------------------------------------------

void TKesEquipSubWindow2::ShowActor(int32_t actorId) {
  actorId_ = actorId;
  Refresh();
}

void TKesEquipSubWindow2::Refresh() {
  if (!Exists()) return;
  TKesWindow::Refresh();
  if (actorId_ > 0) kes_menu::DrawEquipmentSlots(*this, kes_menu::ActorOf(actorId_));
  // Composing afresh wiped the cursor; it would otherwise stay away until its next blink.
  if (CursorVisible()) ComposeItem(Index(), true);
}
