#pragma once
// The shop's lists and its quantity window: the goods for sale with their prices, the inventory to
// sell from with the counts, and the quantity chosen with the total it costs or brings.

#include <cstdint>
#include <vector>

#include "ui/KesWindow.h"

class TKesShopBuyItemWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  std::vector<int32_t> goods;

  // The goods entry under the cursor; 0 past the end.
  int32_t SelectedItem() const;
  void DrawItem(int x, int y, int index) override;
  void Refresh() override;
};

class TKesShopSellItemWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  int32_t SelectedItem() const;
  void DrawItem(int x, int y, int index) override;
  void Refresh() override;
};

class TKesShopItemNumberWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  void Open();
  // item 0 shows nothing.
  void Show(int32_t item, int32_t quantity, int32_t maximum, bool selling);
  int32_t Item() const { return item_; }
  int32_t Quantity() const { return quantity_; }

  TRect CursorRect(int index) override;
  TRect ContentRect(int index) override { return CursorRect(index); }
  void Refresh() override;
  void Update() override;

 private:
  int32_t item_ = 0, quantity_ = 1, maximum_ = 1;
  bool selling_ = false;
};
