/*
 * Draws the gold amount and currency word at fixed distances from the right edge, and redraws them
 * when the window's open state changes.
 */
#include "ui/KesGoldWindow.h"

#include <cstdio>

void TKesGoldWindow::Refresh() {
  TKesWindow::Refresh();
  if (!IsOpen()) return;
  const std::string word = host_.CurrencyWord();
  const int len = static_cast<int>(word.size());
  char amount[32];
  std::snprintf(amount, sizeof amount, "%6d", host_.PartyGold());
  // The 36 pixels between the two positions hold the six columns of "%6d".
  DrawItemText(Width() - 6 * len - 44, 8, amount, 0, true);
  DrawItemText(Width() - 6 * len - 8, 8, word, 1, true);
}

void TKesGoldWindow::Update() {
  const bool wasOpen = IsOpen();
  TKesWindow::Update();
  // The amount appears when the opening animation finishes.
  if (IsOpen() != wasOpen) Refresh();
}
