#pragma once
// TKesHelpWindow: one line of description across the top of the screen, above the item, skill and
// equipment lists. Spaces in the text close up to three pixels, so a sentence fits the line.

#include <string>
#include <string_view>

#include "ui/KesWindow.h"

class TKesHelpWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;

  // Redraws only when the text changes.
  void SetHelpText(std::string_view text);
  const std::string& HelpText() const { return text_; }

  void Refresh() override;
  void Dispose() override;

 private:
  std::string text_;
};
