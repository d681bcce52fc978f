#include "ui/KesHelpWindow.h"

namespace {
// The text control byte that draws a 3-pixel space.
constexpr char kNarrowSpace = '\x01';
}  // namespace

void TKesHelpWindow::SetHelpText(std::string_view text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t byte = static_cast<uint8_t>(text[i]);
    // A double-byte character's trail byte may equal a space; it stays as it is.
    if (host_.IsLeadByte(byte) && i + 1 < text.size()) {
      narrow += text[i];
      narrow += text[++i];
      continue;
    }
    narrow += byte == ' ' ? kNarrowSpace : text[i];
  }
  if (narrow == text_) return;
  text_ = std::move(narrow);
  Refresh();
}

void TKesHelpWindow::Refresh() {
  TKesWindow::Refresh();
  if (Exists()) DrawItemText(8, 8, text_, 0, true);
}

void TKesHelpWindow::Dispose() {
  TKesWindow::Dispose();
  text_.clear();
}
