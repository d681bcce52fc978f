/*
 * Runs the main menu as one scene with a state for each screen. Update opens the windows on the
 * first frame, then hands each frame to the method for state_, which updates its window and acts
 * on the keys; Draw paints the windows of that same state. Screens are swapped between a fade out
 * and a fade in. chosenPosition_, itemId_ and skillId_ carry the player's choice from one screen
 * to the next, so they must be set before the swap. Close resets all of this and hands over to the
 * field scene.
 */
#include "menu/LS_Menu.h"

#include <algorithm>
#include <vector>

#include "data/LD_Animation.h"
#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "gfx/CobaltDraw.h"
#include "gfx/GR_SystemGraphic.h"
#include "input/MultiInput.h"
#include "menu/KesEndWindow.h"
#include "menu/KesEquipWindow.h"
#include "menu/KesMenuStatusWindow.h"
#include "menu/KesSortWindow.h"
#include "menu/KesStatusViewWindow.h"
#include "menu/KesTeleportWindow.h"
#include "menu/MenuEffects.h"
#include "menu/MenuText.h"
#include "party/KesItemWindow.h"
#include "party/KesSkillWindow.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "ui/KesGoldWindow.h"
#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_System.h"
#include "world/LGD_Teleport.h"
#include "world/LS_Field.h"

using namespace kes_menu;

namespace {

// The database's menu command codes.
enum : int32_t { cmdItem = 1, cmdSkill, cmdEquipment, cmdSave, cmdStatus, cmdRow, cmdOrder, cmdWait };

// Screens change at 20 % of brightness a frame; a teleport, an escape or quitting leave slowly.
constexpr double kFade = 20, kSlowFade = 4, kArrivalFade = 2;
// Skill scopes that reach allies.
constexpr uint8_t kScopeUser = 2, kScopeAlly = 3, kScopeAllies = 4;

// These shortcuts dereference without a check, so the runtime must be set up before the menu runs.
// MemberCount is the exception: a missing party counts as 0.
TKesgSystem& System() { return *Kes().system; }
TCobaltDraw& Display() { return *Kes().draw; }
TKesgPartyInfo& Party() { return *Kes().partyInfo; }
int MemberCount() { return Kes().partyInfo ? Kes().partyInfo->MemberCount() : 0; }
const TMultiInput& Input() { return *Kes().input; }
bool Decided() { return Input().IsPressed(btnDecision); }
bool Cancelled() { return Input().IsPressed(btnCancel); }

// An id of 0 or less means no item and gives null, which UpdateTeleport relies on to tell an
// item's skill from one cast directly.
const TKesItemItem* ItemRecord(int32_t id) { return id > 0 ? Kes().database->Items.Find(id) : nullptr; }
const TKesSkillItem* SkillRecord(int32_t id) { return id > 0 ? Kes().database->Skills.Find(id) : nullptr; }

// Decides both the disabled colour in the list and the buzzer in DecideCommand, so the two agree.
// Reordering needs two members, the wait option none, and the commands without a case of their own
// at least one.
bool CommandEnabled(int32_t code) {
  switch (code) {
    case cmdSave: return System().SaveAllowed;
    case cmdOrder: return MemberCount() >= 2;
    case cmdWait: return true;
    default: return MemberCount() > 0;
  }
}

// The database's command list and the quit line after it.
class TKesMenuCommandWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  std::vector<int32_t> codes;

  // Gives 0 past the end, a code that DecideCommand ignores. The index must not be negative.
  int32_t CodeAt(int index) const { return index < static_cast<int>(codes.size()) ? codes[index] : 0; }
  // Quit has no code of its own: with five codes it is row 5, just past them.
  bool OnQuit() const { return Index() == static_cast<int>(codes.size()); }

  void Refresh() override {
    SetItemCount(static_cast<int>(codes.size()) + 1);
    TKesWindow::Refresh();
  }
  void DrawItem(int x, int y, int index) override {
    if (index == static_cast<int>(codes.size())) {
      DrawItemText(x, y, Term(TKesVocabulary::EndGameCommand), kNormalColor, false);
      return;
    }
    // Indexed by the command code, so place 0 is filler. cmdWait has no place here and must be
    // caught before the lookup, as its term follows the current setting. A code outside 1 to 8 has
    // already returned and leaves its line blank.
    static constexpr int kTerms[] = {0,
                                     TKesVocabulary::ItemCommand,
                                     TKesVocabulary::SkillCommand,
                                     TKesVocabulary::EquipmentCommand,
                                     TKesVocabulary::SaveCommand,
                                     TKesVocabulary::StatusCommand,
                                     TKesVocabulary::RowCommand,
                                     TKesVocabulary::OrderCommand};
    const int32_t code = codes[index];
    if (code < cmdItem || code > cmdWait) return;
    const int term = code == cmdWait ? (System().BattleWaitOption ? TKesVocabulary::WaitModeOn : TKesVocabulary::WaitModeOff)
                                     : kTerms[code];
    DrawItemText(x, y, Term(term), CommandEnabled(code) ? kNormalColor : kDisabledColor, false);
  }
};

// Valid just for *command_, which Open creates as this type.
TKesMenuCommandWindow& Commands(TKesWindow& window) { return static_cast<TKesMenuCommandWindow&>(window); }

// A list opened again where it was left; a list that has grown shorter keeps its last row in view.
void RestoreList(TKesWindow& list, int topRow, int index) {
  // The cap is the last row: 7 items in 2 columns end at row (7 - 1) / 2 = 3, so a saved top row
  // of 4 becomes 3. The max covers an empty one-column list, where (0 - 1) / 1 is -1. The list
  // must be filled before this, since ItemCount is read here.
  list.SetTopRow(std::min(topRow, std::max(0, (list.ItemCount() - 1) / list.Columns())));
  list.SetIndex(index);
  list.SetCursorActive(true);
}

// The first sound of the skill's battle animation that is not switched off.
void PlaySkillAnimationSound(const TKesSkillItem& skill) {
  // An unknown animation, or one whose sounds are all off, plays nothing.
  const TKesAnimationItem* animation = Kes().database->Animations.Find(skill.AnimationId);
  if (!animation) return;
  for (size_t i = 0; i < animation->Timings.Count(); ++i) {
    const TKesSound& sound = animation->Timings[i].Sound;
    if (sound.Name != "(OFF)") {
      System().PlaySound(sound);
      return;
    }
  }
}

}  // namespace

TKesMenuScene::TKesMenuScene() = default;
TKesMenuScene::~TKesMenuScene() = default;

// Usable once Open has run; before the first visit command_ is null.
TKesWindow& TKesMenuScene::CommandWindow() { return *command_; }

// Serves both Open and Close. The windows are disposed but the objects are kept for the next
// visit; before the first Open the pointers are null and are skipped.
void TKesMenuScene::Reset() {
  TKesScene::Reset();
  opened_ = false;
  state_ = stMain;
  pendingCommand_ = chosenPosition_ = 0;
  itemId_ = skillId_ = 0;
  itemTopRow_ = itemIndex_ = skillTopRow_ = skillIndex_ = 0;
  for (TKesWindow* w : std::initializer_list<TKesWindow*>{command_.get(), gold_.get(), party_.get(), target_.get(),
                                                          items_.get(), skills_.get(), teleport_.get(), equip_.get(),
                                                          end_.get(), statusView_.get(), sort_.get()})
    if (w) w->Dispose();
}

// Looked up afresh by party position, so it follows PageActor at once. Reset puts the position
// back to 0, which makes this the first member.
TKesgPlayerItem* TKesMenuScene::ChosenActor() const { return Kes().partyInfo->MemberAt(chosenPosition_); }

// ---- opening, closing, changing screens ---------------------------------------------------------

void TKesMenuScene::Open() {
  TKesWindowHost& host = *Kes().windowHost;
  if (!command_) {
    command_ = std::make_unique<TKesMenuCommandWindow>(host);
    gold_ = std::make_unique<TKesGoldWindow>(host);
    party_ = std::make_unique<TKesMenuStatusWindow1>(host);
    target_ = std::make_unique<TKesMenuStatusWindow2>(host);
    items_ = std::make_unique<TKesItemWindow>(host);
    skills_ = std::make_unique<TKesSkillWindow>(host);
    teleport_ = std::make_unique<TKesTeleportWindow>(host);
    equip_ = std::make_unique<TKesEquipWindow>(host);
    end_ = std::make_unique<TKesEndWindow>(host);
    statusView_ = std::make_unique<TKesStatusViewWindow>(host);
    sort_ = std::make_unique<TKesSortWindow>(host);
  }
  // Reset clears opened_, so the flag is set after it.
  Reset();
  Display().Board().Clear();
  opened_ = true;
  // Back from saving the menu opens afresh, like any other visit.
  Kes().saveScreen.fromMenu = false;

  auto& commands = Commands(*command_);
  const TKesSystem& db = Kes().database->System;
  commands.codes.clear();
  for (int i = 0; i < db.MenuCommandCount; ++i) commands.codes.push_back(db.MenuCommand(i));
  const int count = static_cast<int>(commands.codes.size());
  // Each command and the quit line take 16 pixels, with 16 more to spare: five commands give 5 *
  // 16 + 32 = 112.
  commands.Setup(0, 0, 88, count * 16 + 32, false);
  commands.Refresh();
  commands.SetCursorActive(true);
  gold_->Open(0, 208, 88, 32, false);
  party_->Open();
  FadeIn(kFade);
}

// Reset clears the chosen position and ids, so whatever needs them must come before Close. SceneId
// is set to the field at the end, and a caller bound for another scene must overwrite it
// afterwards.
void TKesMenuScene::Close(double fade) {
  FadeOut(fade);
  Display().Board().Clear();
  Reset();
  System().SceneId = sceneField;
}

// Swaps the screen while it is dark. Each case opens its windows from the ids already stored;
// skills, equipment and status dereference ChosenActor, so chosenPosition_ must name a member by
// then.
void TKesMenuScene::ChangeScreen(TState state) {
  FadeOut(kFade);
  Display().Board().Clear();
  state_ = state;
  switch (state) {
    case stItems: items_->OpenItems(0); break;
    case stSkills: skills_->OpenSkills(ChosenActor()->Id, 0); break;
    case stItemTarget: OpenItemTarget(); break;
    case stSkillTarget: OpenSkillTarget(); break;
    case stTeleport: teleport_->OpenList(); break;
    case stEquipment: equip_->OpenFor(ChosenActor()->Id); break;
    case stQuit: end_->OpenQuestion(); break;
    case stStatus:
      // The gold window widens from 88 to 124, the width of the status window's left part;
      // UpdateStatus puts it back.
      gold_->Open(0, 208, 124, 32, false);
      statusView_->OpenFor(ChosenActor()->Id);
      break;
    case stOrder: sort_->OpenOrder(); break;
    case stMain: break;
  }
  FadeIn(kFade);
}

// The command and gold windows stay open behind the other screens, so just the party list is
// opened again. The command list still has the cursor, or got it back in DecideActor, and so takes
// the input here.
void TKesMenuScene::ReturnToMain() {
  FadeOut(kFade);
  state_ = stMain;
  target_->Dispose();
  party_->Open();
  FadeIn(kFade);
}

// ---- the main state -----------------------------------------------------------------------------

void TKesMenuScene::UpdateMain() {
  // Read before the windows update, so a frame serves either the command list or the party list,
  // and the press that hands the cursor over is not taken by both.
  const bool choosingCommand = command_->CursorActive();
  command_->Update();
  party_->Update();
  gold_->Update();
  if (choosingCommand) {
    if (Cancelled()) {
      PlaySystemSound(TKesSystem::CancelSound);
      Close(kFade);
    } else if (Decided()) {
      auto& commands = Commands(*command_);
      if (commands.OnQuit()) {
        PlaySystemSound(TKesSystem::DecisionSound);
        ChangeScreen(stQuit);
      } else {
        DecideCommand(commands.CodeAt(commands.Index()));
      }
    }
  } else if (party_->CursorActive()) {
    if (Decided()) {
      DecideActor();
    } else if (Cancelled()) {
      PlaySystemSound(TKesSystem::CancelSound);
      party_->SetCursorVisible(false);
      command_->SetCursorActive(true);
    }
  }
}

void TKesMenuScene::DecideCommand(int32_t code) {
  // Unknown codes are ignored without a sound, in keeping with their blank line.
  if (code < cmdItem || code > cmdWait) return;
  if (!CommandEnabled(code)) {
    PlaySystemSound(TKesSystem::BuzzerSound);
    return;
  }
  PlaySystemSound(TKesSystem::DecisionSound);
  switch (code) {
    case cmdItem: ChangeScreen(stItems); break;
    case cmdSave:
      // Close sets SceneId to the field, so the save scene must be named after it.
      Close(kFade);
      Kes().saveScreen = {true, true};
      System().SceneId = sceneSaveFile;
      break;
    case cmdOrder: ChangeScreen(stOrder); break;
    case cmdWait:
      System().BattleWaitOption = !System().BattleWaitOption;
      // The line's term depends on the flag just turned, so the list is drawn again.
      command_->Refresh();
      command_->SetCursorActive(true);
      break;
    default:
      // The command waits here until DecideActor has a member for it; the party cursor starts on
      // the first one.
      pendingCommand_ = code;
      command_->SetCursorActive(false);
      party_->SetIndex(0);
      party_->SetCursorActive(true);
      break;
  }
}

void TKesMenuScene::DecideActor() {
  chosenPosition_ = party_->Index();
  TKesgPlayerItem* actor = ChosenActor();
  if (!actor) return;
  // Skills need a member who can act; the other commands take anyone. After the buzzer the cursor
  // stays on the party list for another try.
  if (pendingCommand_ == cmdSkill && !actor->CanAct()) {
    PlaySystemSound(TKesSystem::BuzzerSound);
    return;
  }
  PlaySystemSound(TKesSystem::DecisionSound);
  switch (pendingCommand_) {
    case cmdSkill: ChangeScreen(stSkills); break;
    case cmdEquipment: ChangeScreen(stEquipment); break;
    case cmdStatus: ChangeScreen(stStatus); break;
    case cmdOrder: ChangeScreen(stOrder); break;
    case cmdRow: {
      // Counts the front row, the chosen member included. With two in front, one may step back (1
      // - 0 = 1). With one in front the result is 0, so the last front member stays put and a back
      // member can still come forward.
      int front = 0;
      for (int i = 0; i < MemberCount(); ++i)
        if (const TKesgPlayerItem* m = Party().MemberAt(i); m && m->Row == 0) ++front;
      // Someone always stays in front.
      actor->Row = front > 1 ? 1 - actor->Row : 0;
      party_->Refresh();
      break;
    }
    default: break;
  }
  // This runs after a new screen has opened too, so that ReturnToMain finds the command list
  // active.
  party_->SetCursorVisible(false);
  command_->SetCursorActive(true);
}

// ---- items --------------------------------------------------------------------------------------

void TKesMenuScene::UpdateItems() {
  items_->Update();
  if (Cancelled()) {
    PlaySystemSound(TKesSystem::CancelSound);
    ReturnToMain();
    return;
  }
  if (!Decided()) return;
  const int32_t id = items_->CurrentItem();
  const TKesItemItem* item = ItemRecord(id);
  if (!item || !Party().ItemUsableNow(id)) {
    PlaySystemSound(TKesSystem::BuzzerSound);
    return;
  }
  PlaySystemSound(TKesSystem::DecisionSound);
  // Stored before any screen change, because OpenItemTarget and UpdateTeleport read it.
  itemId_ = id;
  if (item->InvokesSkill || item->Type == TKesItemItem::Special) {
    // Kept for UpdateTeleport, which looks the skill up again once a place is chosen.
    skillId_ = item->SkillId;
    const TKesSkillItem* skill = SkillRecord(skillId_);
    if (!skill) return;
    if (skill->IsNormal()) {
      itemTopRow_ = items_->TopRow(), itemIndex_ = items_->Index();
      ChangeScreen(stItemTarget);
    } else {
      StartSpecialSkill(*skill, item);
    }
  } else if (item->Type == TKesItemItem::Medicine || item->Type == TKesItemItem::Book ||
             item->Type == TKesItemItem::Seed) {
    itemTopRow_ = items_->TopRow(), itemIndex_ = items_->Index();
    ChangeScreen(stItemTarget);
  } else if (item->Type == TKesItemItem::Switch) {
    // A switch item needs no target. The events are refreshed after the switch is set, so they are
    // checked against its new value.
    Party().UseItemOnce(id);
    System().SetSwitch(item->SwitchId, 1);
    if (Kes().gameMap) Kes().gameMap->Events.RefreshAll();
    Close(kFade);
  }
}

void TKesMenuScene::OpenItemTarget() {
  const TKesItemItem* item = ItemRecord(itemId_);
  const TKesSkillItem* skill = item ? SkillRecord(item->SkillId) : nullptr;
  // The whole party is aimed at for a medicine marked WholeParty or an item whose skill has
  // kScopeAllies. Anything else, a missing record included, aims at one member, starting from
  // position 0.
  const bool everyone = item && ((item->Type == TKesItemItem::Medicine && item->WholeParty != 0) ||
                                 ((item->InvokesSkill || item->Type == TKesItemItem::Special) && skill &&
                                  skill->Scope == kScopeAllies));
  target_->OpenFor(everyone ? TKesMenuStatusWindow2::TAim::All : TKesMenuStatusWindow2::TAim::One, 0);
  ShowItemAmount();
}

void TKesMenuScene::ShowItemAmount() {
  const TKesItemItem* item = ItemRecord(itemId_);
  TKesWindow& name = target_->NameWindow();
  TKesWindow& amount = target_->AmountWindow();
  name.Refresh();
  amount.Refresh();
  name.DrawItemText(8, 8, item ? item->Name : std::string(), kNormalColor, true);
  amount.DrawItemText(8, 8, Term(TKesVocabulary::Possessed), kLabelColor, true);
  amount.DrawItemText(116, 8, Format("%2d", Party().ItemCount(itemId_)), kNormalColor, true);
}

// The list is opened again because uses on the target screen may have shortened it. ChangeScreen
// would open it at its start, so the position saved on leaving is restored here, before the fade
// in.
void TKesMenuScene::BackToItems() {
  FadeOut(kFade);
  state_ = stItems;
  target_->Dispose();
  items_->OpenItems(0);
  RestoreList(*items_, itemTopRow_, itemIndex_);
  FadeIn(kFade);
}

void TKesMenuScene::UpdateItemTarget() {
  target_->Update();
  if (Cancelled()) {
    PlaySystemSound(TKesSystem::CancelSound);
    BackToItems();
    return;
  }
  if (!Decided()) return;
  // The screen stays open after a use, so the item can be used again until UseItem finds a count
  // of 0 and buzzes. The amount is redrawn either way.
  if (UseItem()) target_->Refresh();
  ShowItemAmount();
}

// Returns true when the item had an effect, and one use is taken just then. An item with a skill
// returns through UseSkill, which plays the sound and takes the use itself; going on to the end
// here would charge it twice.
bool TKesMenuScene::UseItem() {
  const TKesItemItem* item = ItemRecord(itemId_);
  if (!item || Party().ItemCount(itemId_) <= 0) {
    PlaySystemSound(TKesSystem::BuzzerSound);
    return false;
  }
  if (item->InvokesSkill || item->Type == TKesItemItem::Special) {
    const TKesSkillItem* skill = SkillRecord(item->SkillId);
    if (skill) return UseSkill(*skill, item);
    PlaySystemSound(TKesSystem::BuzzerSound);
    return false;
  }
  TKesgPlayerItem* chosen = Party().MemberAt(target_->Index());
  bool used = false;
  switch (item->Type) {
    case TKesItemItem::Medicine:
      if (target_->Aim() == TKesMenuStatusWindow2::TAim::All) {
        // The |= calls ApplyMedicine for each member even after one has succeeded, where || would
        // stop. One use serves the whole party.
        for (int i = 0; i < MemberCount(); ++i)
          if (TKesgPlayerItem* m = Party().MemberAt(i)) used |= ApplyMedicine(*item, *m);
      } else if (chosen) {
        used = ApplyMedicine(*item, *chosen);
      }
      break;
    case TKesItemItem::Book:
      // A member who is down, may not use the book or already has the skill learns nothing, and
      // the book is kept.
      if (chosen && chosen->MayUse(*item) && chosen->Hp > 0 && !chosen->HasSkill(item->SkillId)) {
        chosen->LearnSkill(item->SkillId);
        used = true;
      }
      break;
    case TKesItemItem::Seed:
      if (chosen && chosen->MayUse(*item) && chosen->Hp > 0) {
        // The place in this array is the stat number given to ChangeStatBonus, from 0 for
        // MaxHpGain to 5 for AgilityGain, so the order must not change.
        const int32_t gains[] = {item->MaxHpGain,   item->MaxSpGain,   item->AttackGain,
                                 item->DefenseGain, item->SpiritGain, item->AgilityGain};
        for (int stat = 0; stat < 6; ++stat) chosen->ChangeStatBonus(stat, gains[stat]);
        used = true;
      }
      break;
    default: break;
  }
  if (!used) {
    PlaySystemSound(TKesSystem::BuzzerSound);
    return false;
  }
  PlaySystemSound(TKesSystem::ItemUsedSound);
  Party().UseItemOnce(itemId_);
  return true;
}

// ---- skills -------------------------------------------------------------------------------------

void TKesMenuScene::UpdateSkills() {
  skills_->Update();
  if (Cancelled()) {
    PlaySystemSound(TKesSystem::CancelSound);
    ReturnToMain();
    return;
  }
  if (!Decided()) return;
  const int32_t id = skills_->CurrentSkill();
  const TKesSkillItem* skill = SkillRecord(id);
  TKesgPlayerItem* actor = ChosenActor();
  if (!skill || !actor || !actor->CanUseSkill(id)) {
    PlaySystemSound(TKesSystem::BuzzerSound);
    return;
  }
  PlaySystemSound(TKesSystem::DecisionSound);
  skillId_ = id;
  // Marks the skill as cast directly. An id left over from an item would make UpdateTeleport
  // charge that item and send cancel to the item list.
  itemId_ = 0;
  skillTopRow_ = skills_->TopRow(), skillIndex_ = skills_->Index();
  if (skill->IsNormal()) ChangeScreen(stSkillTarget);
  else StartSpecialSkill(*skill, nullptr);
}

void TKesMenuScene::OpenSkillTarget() {
  const TKesSkillItem* skill = SkillRecord(skillId_);
  using TAim = TKesMenuStatusWindow2::TAim;
  const TAim aim = !skill                       ? TAim::One
                   : skill->Scope == kScopeAllies ? TAim::All
                   : skill->Scope == kScopeUser   ? TAim::User
                                                  : TAim::One;
  // A skill for its own caster starts the cursor on the caster's position; the other aims start at
  // 0.
  target_->OpenFor(aim, aim == TAim::User ? chosenPosition_ : 0);
  ShowSkillCost();
}

void TKesMenuScene::ShowSkillCost() {
  const TKesSkillItem* skill = SkillRecord(skillId_);
  const TKesgPlayerItem* actor = ChosenActor();
  TKesWindow& name = target_->NameWindow();
  TKesWindow& amount = target_->AmountWindow();
  name.Refresh();
  amount.Refresh();
  if (!skill || !actor) return;
  name.DrawItemText(8, 8, skill->Name, kNormalColor, true);
  amount.DrawItemText(8, 8, Term(TKesVocabulary::SpellPointCost), kLabelColor, true);
  // A fixed cost shows what the hero pays, halving included, as the skill list does.
  if (skill->SpPercentFlag == 0) {
    amount.DrawItemText(110, 8, Format("%3d", actor->SkillSpCost(*skill)), kNormalColor, true);
    return;
  }
  // A MaxSp of 250 at 15 percent gives 3750 / 100 = 37, the fraction dropped, or 3750 / 200 = 18
  // when halved. The product is taken in 64 bits so a large one does not overflow before the
  // division.
  const bool halved = actor->HalvesSpCost();
  // A percentage cost shows the points it takes now; its format's closing "%" prints nothing.
  const int32_t points = static_cast<int32_t>(int64_t{actor->MaxSp()} * skill->SpPercent / (halved ? 200 : 100));
  if (skill->SpPercent >= 100) amount.DrawItemText(104, 8, Format("%3d", points), kNormalColor, true);
  else amount.DrawItemText(110, 8, Format("%2d", points), kNormalColor, true);
}

// chosenPosition_ still names the caster, so the list opens for the same member, at the row saved
// by UpdateSkills.
void TKesMenuScene::BackToSkills() {
  FadeOut(kFade);
  state_ = stSkills;
  target_->Dispose();
  skills_->OpenSkills(ChosenActor()->Id, 0);
  RestoreList(*skills_, skillTopRow_, skillIndex_);
  FadeIn(kFade);
}

void TKesMenuScene::UpdateSkillTarget() {
  target_->Update();
  if (Cancelled()) {
    PlaySystemSound(TKesSystem::CancelSound);
    BackToSkills();
    return;
  }
  if (!Decided()) return;
  // UseSkill asks CanUseSkill again on each press, because the cast before it took SP. The cost is
  // redrawn whether or not the cast worked.
  if (const TKesSkillItem* skill = SkillRecord(skillId_); skill && UseSkill(*skill, nullptr)) target_->Refresh();
  ShowSkillCost();
}

// Finds a caster, applies the skill by its scope and charges only when someone was affected.
// source tells the two uses apart: with it the price is one use of the item, without it the
// caster's SP. Scopes other than the three handled here have no effect and end in the buzzer.
bool TKesMenuScene::UseSkill(const TKesSkillItem& skill, const TKesItemItem* source) {
  TKesgPlayerItem* user = nullptr;
  if (source) {
    // An item's skill is cast by the strongest member the item allows who can act.
    for (int i = 0; i < MemberCount(); ++i) {
      // The strict comparison keeps the first of equals: levels 12, 15 and 15 pick the second
      // member.
      TKesgPlayerItem* m = Party().MemberAt(i);
      if (m && m->MayUse(*source) && m->CanAct() && (!user || m->Level > user->Level)) user = m;
    }
  } else if (TKesgPlayerItem* actor = ChosenActor(); actor && actor->CanUseSkill(skill.Id)) {
    user = actor;
  }
  if (!user) {
    PlaySystemSound(TKesSystem::BuzzerSound);
    return false;
  }
  bool used = false;
  switch (skill.Scope) {
    case kScopeUser: used = ApplySkill(*user, skill, *user); break;
    case kScopeAlly:
      if (TKesgPlayerItem* m = Party().MemberAt(target_->Index())) used = ApplySkill(*user, skill, *m);
      break;
    case kScopeAllies:
      for (int i = 0; i < MemberCount(); ++i)
        if (TKesgPlayerItem* m = Party().MemberAt(i)) used |= ApplySkill(*user, skill, *m);
      break;
    default: break;
  }
  if (!used) {
    PlaySystemSound(TKesSystem::BuzzerSound);
    return false;
  }
  PlaySkillAnimationSound(skill);
  if (source) Party().UseItemOnce(source->Id);
  else user->LoseSp(user->SkillSpCost(skill));
  return true;
}

// ---- teleport, escape and switch skills ---------------------------------------------------------

void TKesMenuScene::PayFor(const TKesSkillItem& skill, const TKesItemItem* source) {
  if (source) {
    Party().UseItemOnce(source->Id);
  } else if (TKesgPlayerItem* user = ChosenActor()) {
    user->LoseSp(user->SkillSpCost(skill));
  }
}

// Handles the skills that need no target in the party. An unhandled type returns false, costs
// nothing and leaves the screen as it is.
bool TKesMenuScene::StartSpecialSkill(const TKesSkillItem& skill, const TKesItemItem* source) {
  switch (skill.Type) {
    case TKesSkillItem::Teleport:
      // Cancel needs the position of the list it returns to, and UpdateItems does not save its own
      // on this path. Nothing is paid yet, so backing out of the list of places is free.
      itemTopRow_ = items_->TopRow(), itemIndex_ = items_->Index();
      skillTopRow_ = skills_->TopRow(), skillIndex_ = skills_->Index();
      ChangeScreen(stTeleport);
      return true;
    case TKesSkillItem::Escape:
      // No further choice follows, so the price is taken at once, before LeaveTo resets the menu.
      PayFor(skill, source);
      LeaveTo(Kes().teleport->EscapeDestination());
      return true;
    case TKesSkillItem::Switch:
      PayFor(skill, source);
      System().SetSwitch(skill.SwitchId, 1);
      if (Kes().gameMap) Kes().gameMap->Events.RefreshAll();
      Close(kFade);
      return true;
    default: return false;
  }
}

// The hero is moved and the field refreshed after the menu has faded out and before the field
// fades in. destination is still read after Close; from the teleport list it refers to an item of
// Kes().teleport, not of the disposed window, so it stays valid.
void TKesMenuScene::LeaveTo(const TKesgTeleportItem& destination) {
  Close(kSlowFade);
  if (auto* hero = dynamic_cast<TKesgParty*>(Kes().hero)) hero->ApplyDestination(destination);
  if (auto* field = dynamic_cast<TKesFieldScene*>(Kes().scenes[sceneField])) {
    field->RefreshAfterTeleport();
    field->FadeIn(kArrivalFade);
  }
}

void TKesMenuScene::UpdateTeleport() {
  teleport_->Update();
  // Null when the skill was cast directly. This decides both where cancel leads and what PayFor
  // charges.
  const TKesItemItem* source = ItemRecord(itemId_);
  if (Cancelled()) {
    PlaySystemSound(TKesSystem::CancelSound);
    if (source) BackToItems();
    else BackToSkills();
    return;
  }
  if (!Decided()) return;
  const TKesgTeleportItem* destination = teleport_->Destination();
  const TKesSkillItem* skill = SkillRecord(skillId_);
  // With an empty list there is no destination, so a decision buzzes and nothing is paid.
  if (!destination || !skill) {
    PlaySystemSound(TKesSystem::BuzzerSound);
    return;
  }
  System().PlaySound(skill->Sound);
  PayFor(*skill, source);
  LeaveTo(*destination);
}

// ---- equipment, status, order, quit -------------------------------------------------------------

void TKesMenuScene::PageActor(bool next) {
  const int count = MemberCount();
  chosenPosition_ = (chosenPosition_ + (next ? 1 : count - 1)) % count;
  FadeOut(kFade);
  if (state_ == stEquipment) equip_->OpenFor(ChosenActor()->Id);
  else statusView_->OpenFor(ChosenActor()->Id);
  FadeIn(kFade);
}

void TKesMenuScene::UpdateEquipment() {
  switch (equip_->Step()) {
    case TKesMenuEvent::Close: ReturnToMain(); break;
    case TKesMenuEvent::PageNext: PageActor(true); break;
    case TKesMenuEvent::PagePrevious: PageActor(false); break;
    case TKesMenuEvent::None: break;
  }
}

void TKesMenuScene::UpdateStatus() {
  gold_->Update();
  switch (statusView_->Step()) {
    case TKesMenuEvent::Close:
      // Done here rather than through ReturnToMain, because the gold window must get its narrow
      // shape back before the fade in.
      FadeOut(kFade);
      gold_->Open(0, 208, 88, 32, false);
      state_ = stMain;
      party_->Open();
      FadeIn(kFade);
      break;
    case TKesMenuEvent::PageNext: PageActor(true); break;
    case TKesMenuEvent::PagePrevious: PageActor(false); break;
    case TKesMenuEvent::None: break;
  }
}

void TKesMenuScene::UpdateOrder() {
  // Close comes back for a confirmed order and for one left alone, so the party list is disposed
  // and opened again in both cases.
  if (sort_->Step() != TKesMenuEvent::Close) return;
  party_->Dispose();
  ReturnToMain();
}

void TKesMenuScene::UpdateQuit() {
  end_->Update();
  if (Cancelled()) {
    PlaySystemSound(TKesSystem::CancelSound);
    ReturnToMain();
  } else if (Decided()) {
    PlaySystemSound(TKesSystem::DecisionSound);
    // Row 0 goes on to quit; any other row returns to the menu.
    if (end_->Index() != 0) {
      ReturnToMain();
      return;
    }
    System().FadeOutMusic(400);
    // Nothing after the throw runs, so the fade and the reset of the menu must be finished before
    // it.
    Close(kSlowFade);
    throw ECobaltDrawReset();
  }
}

// ---- the frame ----------------------------------------------------------------------------------

void TKesMenuScene::Update() {
  // Reset leaves opened_ false, so the menu sets itself up on the first frame of a visit and
  // already takes input in that frame.
  if (!opened_) Open();
  switch (state_) {
    case stMain: UpdateMain(); break;
    case stItems: UpdateItems(); break;
    case stItemTarget: UpdateItemTarget(); break;
    case stSkills: UpdateSkills(); break;
    case stSkillTarget: UpdateSkillTarget(); break;
    case stTeleport: UpdateTeleport(); break;
    case stEquipment: UpdateEquipment(); break;
    case stQuit: UpdateQuit(); break;
    case stStatus: UpdateStatus(); break;
    case stOrder: UpdateOrder(); break;
  }
}

void TKesMenuScene::Draw() {
  // Before the first Open the window pointers are null, so drawing must wait for it.
  if (!opened_) return;
  TCobaltBoard& board = Display().Board();
  // The windows of a state need not cover the board, so all of it is painted first and nothing of
  // the last frame shows between them.
  board.FillRect({0, 0, board.Width(), board.Height()}, System().Graphic().BackgroundColor());
  switch (state_) {
    case stMain:
      command_->Draw(board);
      gold_->Draw(board);
      party_->Draw(board);
      break;
    case stItems: items_->Draw(board); break;
    case stItemTarget:
    case stSkillTarget: target_->Draw(board); break;
    case stSkills: skills_->Draw(board); break;
    case stTeleport: teleport_->Draw(board); break;
    case stEquipment: equip_->Draw(board); break;
    case stQuit: end_->Draw(board); break;
    case stStatus:
      statusView_->Draw(board);
      gold_->Draw(board);
      break;
    case stOrder: sort_->Draw(board); break;
  }
}

// Like CommandWindow, this needs Open to have run. In the main state the party list answers while
// it has the cursor, otherwise the command list; the status screen has nothing to pick and gives
// 0.
int TKesMenuScene::InputIndex() const {
  switch (state_) {
    case stMain: return party_->CursorActive() ? party_->Index() : command_->Index();
    case stItems: return items_->Index();
    case stItemTarget:
    case stSkillTarget: return target_->Index();
    case stSkills: return skills_->Index();
    case stTeleport: return teleport_->Index();
    case stEquipment: return equip_->InputIndex();
    case stQuit: return end_->Index();
    case stStatus: return 0;
    case stOrder: return sort_->InputIndex();
  }
  return 0;
}
