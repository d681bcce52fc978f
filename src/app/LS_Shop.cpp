/*
 * Runs the shop as a state machine over windows that are built once and reused. Buying and selling
 * each go from a list to a quantity to a short thank-you message, and then back to the list;
 * state_ decides which window takes the input and which ones Draw shows. What the shop offers and
 * says comes from Kes().shop, and the trade's outcome goes back through its callback. The Enter
 * functions, Purchase and Sale change state_ together with the message and panels, so a new
 * transition should go through one of them.
 */
#include "app/LS_Shop.h"

#include <algorithm>
#include <array>
#include <string>

#include "app/KesShopWindows.h"
#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "gfx/CobaltDraw.h"
#include "gfx/GR_CharSet.h"
#include "gfx/GR_SystemGraphic.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "ui/KesGoldWindow.h"
#include "ui/KesHelpWindow.h"
#include "world/LGD_System.h"

namespace {

// Set by Purchase and Sale and counted down once per update: the message stays for 29 updates and
// the 30th returns to the list.
constexpr int kCountdown = 30;

TKesgSystem& System() { return *Kes().system; }
TCobaltDraw& Display() { return *Kes().draw; }
TKesgPartyInfo& Party() { return *Kes().partyInfo; }
const TKesVocabulary& Words() { return Kes().database->Vocabulary; }
void Play(TKesSystem::SoundSlot slot) { System().PlaySound(System().GetSound(slot)); }
// Null also when an id of 0 or less stands for no item, so callers test the result unless an
// earlier step has already proved the record exists.
const TKesItemItem* ItemRecord(int32_t id) { return id > 0 ? Kes().database->Items.Find(id) : nullptr; }

// The shop's message line, and in the main state its three commands under it, each row's cursor
// beginning just after the text's left edge.
class TKesShopMessageWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  int textX = 8, cursorWidth = 292;
  TRect CursorRect(int index) override { return TRect::XYWH(textX + 6, 24 + 16 * index, cursorWidth, 16); }
  TRect ContentRect(int index) override { return CursorRect(index); }
};

// The cast is valid just for message_, which Prepare creates as this type; with another window it
// would be undefined behaviour.
TKesShopMessageWindow& Message(TKesWindow& window) { return static_cast<TKesShopMessageWindow&>(window); }

// 0 when the item makes the member stronger (attack, defense, spirit and agility together), 2 when
// weaker, 3 when it is worn already and neither, 1 otherwise.
int IndicatorKind(TKesgPlayerItem& member, const TKesItemItem& item) {
  // Finds the answer by putting the item on the member, comparing the sum of the four values and
  // putting the old equipment back. The starting kind survives only when the sum stays equal: 115
  // before and 118 after gives 0, 115 both times gives 3 or 1. The caller must pass an item whose
  // EquipmentSlot is not negative.
  int kind = member.IsEquipped(item.Id) ? 3 : 1;
  const auto total = [&] { return member.Attack() + member.Defense() + member.Spirit() + member.Agility(); };
  std::array<int32_t, TKesgPlayerItem::kSlots> worn{};
  // The whole set is copied, so restore works whichever slot was changed.
  for (int slot = 0; slot < TKesgPlayerItem::kSlots; ++slot) worn[slot] = member.EquipmentAt(slot);
  const auto restore = [&] {
    for (int slot = 0; slot < TKesgPlayerItem::kSlots; ++slot) member.SetEquipmentRaw(slot, worn[slot]);
  };
  const int32_t before = total();
  const int slot = item.EquipmentSlot();
  member.SetEquipmentRaw(slot, item.Id);
  const int32_t after = total();
  restore();
  if (after > before) kind = 0;
  else if (after < before) kind = 2;
  // A member with two weapons may gain more by replacing the one in the shield slot. This second
  // try starts from the restored set and can only turn the result into 0: with 100 before, 95 in
  // the first slot and 104 in the other still counts as stronger.
  if (item.IsWeapon() && member.TwoWeapons) {
    member.SetEquipmentRaw(TKesgPlayerItem::SlotShield, item.Id);
    if (total() > before) kind = 0;
    restore();
  }
  return kind;
}

}  // namespace

TKesShopScene::TKesShopScene() = default;
TKesShopScene::~TKesShopScene() = default;

void TKesShopScene::Reset() {
  TKesScene::Reset();
  prepared_ = false;
  state_ = stMain;
  countdown_ = 0;
  soldItem_ = 0;
  shownItem_ = -1;
  // Like the scene's other state, the windows are cleared here but kept for the next Prepare;
  // before the first one they are null.
  for (TKesWindow* w : std::initializer_list<TKesWindow*>{filler_.get(), message_.get(), party_.get(), possession_.get(),
                                                          help_.get(), buy_.get(), sell_.get(), number_.get(), gold_.get()})
    if (w) w->Dispose();
}

// The callback may be unset. Prepare reports 1 and each purchase or sale reports 0, so the last
// value tells whether anything was traded.
void TKesShopScene::SetOutcome(uint8_t value) {
  if (Kes().shop.outcome) Kes().shop.outcome(value);
}

void TKesShopScene::Prepare() {
  TKesWindowHost& host = *Kes().windowHost;
  // The nine windows are created together, so testing one of them stands for the whole set.
  if (!filler_) {
    filler_ = std::make_unique<TKesWindow>(host);
    message_ = std::make_unique<TKesShopMessageWindow>(host);
    party_ = std::make_unique<TKesWindow>(host);
    possession_ = std::make_unique<TKesWindow>(host);
    help_ = std::make_unique<TKesHelpWindow>(host);
    buy_ = std::make_unique<TKesShopBuyItemWindow>(host);
    sell_ = std::make_unique<TKesShopSellItemWindow>(host);
    number_ = std::make_unique<TKesShopItemNumberWindow>(host);
    gold_ = std::make_unique<TKesGoldWindow>(host);
  }
  Display().Board().Clear();
  filler_->Open(0, 32, 320, 128, false);
  message_->Open(0, 160, 320, 80, false);
  help_->Open(0, 0, 320, 32, false);
  // The goods are handed over before EnterBuy refreshes the list and reads its selection.
  buy_->goods = Kes().shop.goods;
  buy_->Setup(0, 32, 184, 128, false);
  sell_->SetColumns(2);
  sell_->Setup(0, 32, 320, 128, false);
  number_->Open();
  party_->Open(184, 32, 136, 48, false);
  possession_->Open(184, 80, 136, 48, false);
  gold_->Open(184, 128, 136, 32, false);

  const TKesgSystem& system = System();
  const bool face = system.HasFace();
  // A face takes room from the text. On the left it moves the text to 80, on the right the text
  // stays at 8 and the cursor ends at 8 + 6 + 220 = 234, short of the face at 256. With the face
  // on the left or with none, the cursor ends at 306.
  lineLength_ = face ? 38 : 50;
  textX_ = face && system.FaceRight == 0 ? 80 : 8;
  Message(*message_).textX = textX_;
  Message(*message_).cursorWidth = face ? 220 : 292;
  prepared_ = true;
  // The Enter functions draw text at once, so the windows must be open and textX_ and lineLength_
  // set by now.
  switch (Kes().shop.type) {
    case 1: EnterBuy(); break;
    case 2: EnterSell(); break;
    default: EnterMain(true); break;
  }
  SetOutcome(1);
  // DrawParty looks the members' sheets up by name without acquiring them, so that is done here.
  if (TKesCharSetGraphic* sprites = Kes().charSetGraphic)
    for (int i = 0; i < Party().MemberCount(); ++i)
      if (const TKesgPlayerItem* member = Party().MemberAt(i); member && !member->CharSetName().empty())
        sprites->AcquireCharSet(member->CharSetName());
  FadeIn(20);
}

// ---- texts ------------------------------------------------------------------------------------

void TKesShopScene::ShowMessage(int which) {
  // The window is refreshed before the line is drawn, so EnterMain adds its commands after this
  // call.
  message_->Refresh();
  const std::string& text = Words().Shop(Kes().shop.messageSet, static_cast<TKesVocabulary::ShopText>(which));
  message_->DrawItemText(textX_, 8, std::string_view(text).substr(0, lineLength_), 0, true);
}

void TKesShopScene::ShowPossession(int32_t item) {
  // Remembered so that UpdateChoosing redraws the panel only when the selection moves to another
  // item.
  shownItem_ = item;
  const TKesItemItem* record = ItemRecord(item);
  help_->SetHelpText(record ? std::string_view(record->Description) : std::string_view());
  possession_->Refresh();
  possession_->DrawItemText(8, 8, Words().Get(TKesVocabulary::Possessed), 1, true);
  possession_->DrawItemText(8, 24, Words().Get(TKesVocabulary::Equipped), 1, true);
  char count[16];
  // With no item selected the description is blank and both counts read 0.
  std::snprintf(count, sizeof count, "%2d", record ? Party().ItemCount(item) : 0);
  possession_->DrawItemText(116, 8, count, 0, true);
  std::snprintf(count, sizeof count, "%2d", record ? Party().EquippedCount(item) : 0);
  possession_->DrawItemText(116, 24, count, 0, true);
}

// ---- states -----------------------------------------------------------------------------------

void TKesShopScene::EnterMain(bool first) {
  state_ = stMain;
  help_->SetHelpText("");
  ShowMessage(first ? TKesVocabulary::ShopGreeting : TKesVocabulary::ShopGreetingAgain);
  // The order is tied to Update, which takes index 0 as buying, 1 as selling and the last as
  // leaving.
  const int commands[] = {TKesVocabulary::ShopBuy, TKesVocabulary::ShopSell, TKesVocabulary::ShopLeave};
  for (int i = 0; i < 3; ++i) {
    const std::string line = "  " + Words().Shop(Kes().shop.messageSet, static_cast<TKesVocabulary::ShopText>(commands[i]));
    message_->DrawItemText(textX_, 24 + 16 * i, std::string_view(line).substr(0, lineLength_), 0, true);
  }
  message_->SetItemCount(3);
  message_->SetIndex(0);
  message_->SetCursorActive(true);
}

void TKesShopScene::EnterBuy() {
  state_ = stBuy;
  ShowMessage(TKesVocabulary::ShopBuyWhich);
  buy_->Refresh();
  ShowPossession(buy_->SelectedItem());
}

void TKesShopScene::EnterBuyQuantity() {
  state_ = stBuyQuantity;
  ShowMessage(TKesVocabulary::ShopBuyHowMany);
  const int32_t id = buy_->SelectedItem();
  // UpdateChoosing lets a decision through only when the item has a record, so the pointer is not
  // null here.
  const TKesItemItem& item = *ItemRecord(id);
  // A price below 1 would divide by zero or give a negative limit, so it counts as 99 affordable.
  const int32_t affordable = item.Price < 1 ? 99 : Party().Gold() / item.Price;
  // The limit is the smaller of what the gold buys and what fits below 99. With 500 gold, a price
  // of 120 and 97 held, that is min(4, 2) = 2. It is at least 1, because UpdateChoosing has
  // checked the gold and the count.
  number_->Show(id, 1, std::min(affordable, 99 - Party().ItemCount(id)), false);
}

void TKesShopScene::Purchase() {
  const int32_t id = number_->Item();
  const TKesItemItem& item = *ItemRecord(id);
  // The product is formed in 64 bits; for a positive price the quantity limit keeps it within the
  // party's gold, so narrowing it loses nothing.
  Party().LoseGold(static_cast<int32_t>(int64_t{number_->Quantity()} * item.Price));
  Party().AddItems(id, number_->Quantity());
  state_ = stBought;
  ShowMessage(TKesVocabulary::ShopBought);
  // The gold, the counts and the list are redrawn after the party has changed, so they show the
  // new figures.
  gold_->Refresh();
  ShowPossession(id);
  buy_->Refresh();
  SetOutcome(0);
  // This overwrites the number window's item and quantity, so both had to be used before it.
  number_->Show(0, 1, 1, false);
  countdown_ = kCountdown;
}

void TKesShopScene::EnterSell() {
  state_ = stSell;
  ShowMessage(TKesVocabulary::ShopSellWhich);
  // A sale may have used up the item, so the list is rebuilt before its selection is read.
  sell_->Refresh();
  ShowPossession(sell_->SelectedItem());
}

void TKesShopScene::EnterSellQuantity() {
  state_ = stSellQuantity;
  ShowMessage(TKesVocabulary::ShopSellHowMany);
  // Kept apart from the list's selection, which can change once the last piece is sold; Sale and
  // the party display go on using this id.
  soldItem_ = sell_->SelectedItem();
  number_->Show(soldItem_, 1, Party().ItemCount(soldItem_), true);
}

void TKesShopScene::Sale() {
  const TKesItemItem& item = *ItemRecord(soldItem_);
  // The price is halved for each piece and rounded down before multiplying: three pieces at 25
  // bring 3 * 12 = 36, not 37.
  Party().GainGold(static_cast<int32_t>(int64_t{number_->Quantity()} * (item.Price / 2)));
  Party().RemoveItems(soldItem_, number_->Quantity());
  state_ = stSold;
  ShowMessage(TKesVocabulary::ShopSold);
  gold_->Refresh();
  SetOutcome(0);
  ShowPossession(soldItem_);
  sell_->Refresh();
  number_->Show(0, 1, 1, true);
  countdown_ = kCountdown;
}

void TKesShopScene::Leave() {
  FadeOut(20);
  Display().Board().Clear();
  Display().Present();
  // Clears prepared_ and the state after the fade, so the next visit goes through Prepare and
  // reads its own request.
  Reset();
  System().SceneId = sceneField;
}

void TKesShopScene::Update() {
  if (!prepared_) Prepare();
  gold_->Update();
  const TMultiInput& input = *Kes().input;
  const bool decided = input.IsPressed(btnDecision), cancelled = input.IsPressed(btnCancel);
  switch (state_) {
    case stMain:
      message_->Update();
      if (decided) {
        Play(TKesSystem::DecisionSound);
        message_->SetCursorVisible(false);
        if (message_->Index() == 0) EnterBuy();
        else if (message_->Index() == 1) EnterSell();
        else Leave();
      } else if (cancelled) {
        Play(TKesSystem::CancelSound);
        Leave();
      }
      break;
    case stBuy:
    case stSell: UpdateChoosing(decided, cancelled); break;
    case stBuyQuantity:
    case stSellQuantity: UpdateQuantity(decided, cancelled); break;
    case stBought:
    case stSold:
      if (--countdown_ > 0) break;
      if (state_ == stSold) EnterSell();
      else EnterBuy();
      break;
  }
}

void TKesShopScene::UpdateChoosing(bool decided, bool cancelled) {
  const bool selling = state_ == stSell;
  if (selling) sell_->Update();
  else buy_->Update();
  const int32_t id = selling ? sell_->SelectedItem() : buy_->SelectedItem();
  if (id != shownItem_) ShowPossession(id);
  const TKesItemItem* item = ItemRecord(id);
  // Selling needs a price other than 0. Buying needs gold for one piece and fewer than 99 held,
  // the conditions EnterBuyQuantity counts on.
  const bool tradable =
      item && (selling ? item->Price != 0 : Party().Gold() >= item->Price && Party().ItemCount(id) < 99);
  if (decided) {
    if (!tradable) {
      Play(TKesSystem::BuzzerSound);
      return;
    }
    Play(TKesSystem::DecisionSound);
    if (selling) EnterSellQuantity();
    else EnterBuyQuantity();
  } else if (cancelled) {
    Play(TKesSystem::CancelSound);
    // A shop that only buys or only sells has no commands to go back to.
    if (Kes().shop.type != 0) Leave();
    else EnterMain(false);
  }
}

void TKesShopScene::UpdateQuantity(bool decided, bool cancelled) {
  const bool selling = state_ == stSellQuantity;
  number_->Update();
  if (decided) {
    Play(TKesSystem::DecisionSound);
    if (selling) Sale();
    else Purchase();
  } else if (cancelled) {
    Play(TKesSystem::CancelSound);
    // Cancelling empties the number window and trades nothing; the list is then entered afresh.
    number_->Show(0, 1, 1, selling);
    if (selling) EnterSell();
    else EnterBuy();
  }
}

// ---- drawing ----------------------------------------------------------------------------------

void TKesShopScene::DrawParty(int32_t itemId) {
  TKesCharSetGraphic* sprites = Kes().charSetGraphic;
  if (!sprites) return;
  TCobaltBoard& board = Display().Board();
  const TKesItemItem* item = ItemRecord(itemId);
  // Each walking step lasts 12 frames and four make a cycle: frame 30 gives step 2, frame 48
  // starts again at 0.
  const int walk = (System().FrameCount / 12) % 4;
  for (int k = 0; k < Party().MemberCount(); ++k) {
    TKesgPlayerItem* member = Party().MemberAt(k);
    if (!member) continue;
    bool standing = false;
    if (item) {
      // A shield is shown as unusable for a member with two weapons even when MayUse accepts it;
      // such a member is drawn grey, still and without an indicator.
      const bool shieldForTwoWeapons = item->Type == TKesItemItem::Shield && member->TwoWeapons;
      standing = !member->MayUse(*item) || shieldForTwoWeapons;
    }
    sprites->SetGreyscale(standing);
    sprites->SetTranslucency(member->CharSetTransparency());
    sprites->DrawCharacter(board, 200 + 32 * k, 68, sprites->IndexOfCharSet(member->CharSetName()),
                           member->CharSetIndex(), 2, standing ? 1 : walk, 0);
    // The slot test keeps items that are not equipment away from IndicatorKind, which writes to
    // that slot.
    if (item && !standing && item->EquipmentSlot() >= 0)
      System().Graphic().DrawIndicator(board, 208 + 32 * k, 60, (System().FrameCount / 8) % 4,
                                       IndicatorKind(*member, *item));
  }
  // Both settings stay on the shared graphic, so they are put back or later characters would be
  // drawn with the last member's look.
  sprites->SetGreyscale(false);
  sprites->SetTranslucency(0);
}

void TKesShopScene::Draw() {
  if (!prepared_) return;
  TCobaltBoard& board = Display().Board();
  help_->Draw(board);
  if (state_ == stMain) {
    filler_->Draw(board);
    message_->Draw(board);
  } else {
    message_->Draw(board);
    if (state_ == stBuy) buy_->Draw(board);
    else if (state_ == stSell) sell_->Draw(board);
    else number_->Draw(board);
    // The selling list is 320 wide and takes the area of these three panels, so they are left out
    // while it is shown.
    if (state_ != stSell) {
      party_->Draw(board);
      possession_->Draw(board);
      gold_->Draw(board);
      const bool buying = state_ == stBuy || state_ == stBuyQuantity || state_ == stBought;
      DrawParty(buying ? buy_->SelectedItem() : soldItem_);
    }
  }
  const TKesgSystem& system = System();
  if (system.HasFace()) {
    TCobaltSheet& face = System().FaceSheet();
    // Drawn last so that the message window does not cover it.
    board.Draw(system.FaceRight != 0 ? 256 : 16, 176, face.BoundsRect(), face);
  }
}

// The quantity and thank-you states have no list index of their own and report 0.
int TKesShopScene::InputIndex() const {
  switch (state_) {
    case stMain: return message_->Index();
    case stBuy: return buy_->Index();
    case stSell: return sell_->Index();
    default: return 0;
  }
}
