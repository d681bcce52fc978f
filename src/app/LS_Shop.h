#pragma once
// TKesShopScene: buying goods for gold and selling the party's items for half their price, with
// the quantity chosen; while an item is looked at, the party shows who could use it and whether it
// would make them stronger. The texts come from one of the vocabulary's three shop message sets.

#include <cstdint>
#include <memory>

#include "game/KesScene.h"

class TKesWindow;
class TKesHelpWindow;
class TKesGoldWindow;
class TKesShopBuyItemWindow;
class TKesShopSellItemWindow;
class TKesShopItemNumberWindow;

class TKesShopScene : public TKesScene {
 public:
  enum TState : int { stMain, stBuy, stBuyQuantity, stBought, stSell, stSellQuantity, stSold };

  TKesShopScene();
  ~TKesShopScene() override;

  void Reset() override;
  void Update() override;
  void Draw() override;

  bool Prepared() const { return prepared_; }
  TState State() const { return state_; }
  // The cursor of the window with the input.
  int InputIndex() const;

 private:
  void Prepare();
  void ShowMessage(int which);
  void ShowPossession(int32_t item);
  // The buy or sell list, and the quantity window of either, by the current state.
  void UpdateChoosing(bool decided, bool cancelled);
  void UpdateQuantity(bool decided, bool cancelled);
  void EnterMain(bool first);
  void EnterBuy();
  void EnterBuyQuantity();
  void Purchase();
  void EnterSell();
  void EnterSellQuantity();
  void Sale();
  void Leave();
  void SetOutcome(uint8_t value);
  void DrawParty(int32_t item);

  bool prepared_ = false;
  TState state_ = stMain;
  int countdown_ = 0;
  int32_t soldItem_ = 0, shownItem_ = -1;
  int textX_ = 8, lineLength_ = 50;
  std::unique_ptr<TKesWindow> filler_, message_, party_, possession_;
  std::unique_ptr<TKesHelpWindow> help_;
  std::unique_ptr<TKesShopBuyItemWindow> buy_;
  std::unique_ptr<TKesShopSellItemWindow> sell_;
  std::unique_ptr<TKesShopItemNumberWindow> number_;
  std::unique_ptr<TKesGoldWindow> gold_;
};
