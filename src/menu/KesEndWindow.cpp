/*
 * Two windows act as one here: the base window lists the two answers and question_ shows the text
 * above them. OpenQuestion sizes both from their words, and Update, Draw and Dispose pass each
 * call to question_ before the base, so a caller handles a single window.
 */
#include "menu/KesEndWindow.h"

#include <algorithm>

#include "data/LD_Vocabulary.h"
#include "menu/MenuText.h"

using namespace kes_menu;

namespace {
// Text is measured at six pixels a byte, as the window font's half-width cells are.
int TextWidth(const std::string& text) { return 6 * static_cast<int>(text.size()); }
}  // namespace

TKesEndWindow::TKesEndWindow(TKesWindowHost& host) : TKesWindow(host), question_(host) {}

void TKesEndWindow::OpenQuestion() {
  const std::string& question = Term(TKesVocabulary::EndGameQuestion);
  const int questionWidth = TextWidth(question) + 16;
  question_.Open(160 - questionWidth / 2, 72, questionWidth, 32, false);
  question_.DrawItemText(8, 8, question, kNormalColor, true);
  // The wider answer sets the width, so either fits: words of 3 and 2 bytes give 18 + 16 = 34, and
  // the window starts at 160 - 17 = 143.
  const int width = std::max(TextWidth(Term(TKesVocabulary::Yes)), TextWidth(Term(TKesVocabulary::No))) + 16;
  Setup(160 - width / 2, 120, width, 48, false);
  Refresh();
  SetCursorActive(true);
}

void TKesEndWindow::Refresh() {
  SetItemCount(2);
  TKesWindow::Refresh();
}

void TKesEndWindow::DrawItem(int x, int y, int index) {
  DrawItemText(x, y, Term(index == 0 ? TKesVocabulary::Yes : TKesVocabulary::No), kNormalColor, false);
}

void TKesEndWindow::Update() {
  question_.Update();
  TKesWindow::Update();
}

void TKesEndWindow::Draw(TCobaltBoard& board) {
  question_.Draw(board);
  TKesWindow::Draw(board);
}

void TKesEndWindow::Dispose() {
  question_.Dispose();
  TKesWindow::Dispose();
}
