#include "gfx/GR_CharSet.h"

#include <algorithm>
#include <cstdint>

#include "gfx/CobaltBoard.h"

namespace {
constexpr int kSetWidth = 288, kSetHeight = 256;
constexpr int kCharacterWidth = 72, kCharacterHeight = 128;
constexpr int kFrameWidth = 24, kFrameHeight = 32;
// The cache shrinks back towards this many sets when a map has been loaded.
constexpr int kCacheKeep = 20;

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only ASCII letters fold: names are bytes in the game's code page, where the trail byte of a
// double-byte character may look like a letter.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}
}  // namespace

TKesCharSetGraphic::TKesCharSetGraphic(FileFinder finder) : finder_(std::move(finder)) {}

TKesCharSetGraphic::~TKesCharSetGraphic() = default;

void TKesCharSetGraphic::ClearCache() {
  entries_.clear();
  transparent_ = false;
  greyscale_ = false;
  translucency_ = 0;
}

void TKesCharSetGraphic::UnmarkAll() {
  for (Entry& e : entries_) e.used = false;
}

int TKesCharSetGraphic::IndexOfCharSet(std::string_view name) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (SameName(entries_[i].name, name)) return static_cast<int>(i);
  return -1;
}

int TKesCharSetGraphic::AcquireCharSet(std::string_view name) {
  if (const int index = IndexOfCharSet(name); index >= 0) {
    entries_[index].used = true;
    return index;
  }
  entries_.push_back({std::string(name), std::make_unique<TCobaltSheet>(), true});
  TCobaltSheet& sheet = *entries_.back().sheet;
  sheet.SetSize(kSetWidth, kSetHeight);
  sheet.LoadFromFile(finder_("CharSet", name), true);
  return Count() - 1;
}

void TKesCharSetGraphic::PurgeUnused() {
  // The last entry is never looked at: it is the set acquired most recently.
  for (int i = 0; i < Count() - 1;) {
    if (entries_[i].used) {
      ++i;
    } else if (Count() >= kCacheKeep) {
      entries_.erase(entries_.begin() + i);
    } else {
      break;
    }
  }
}

void TKesCharSetGraphic::DrawCharacter(TCobaltBoard& board, int x, int y, int setIndex, int character,
                                       int directionRow, int frame, int bushDepth) {
  if (setIndex < 0 || setIndex >= Count()) return;
  TCobaltSheet& sheet = *entries_[setIndex].sheet;
  sheet.SetTransparent(transparent_);
  sheet.OwnColor().SetTone(100, 100, 100, greyscale_ ? 0 : 100, true);

  const int column = frame == 3 ? 1 : frame;
  // Numbers from game data can be anything; a cell that lies off the sheet draws nothing, and
  // working in 64 bits keeps absurd ones from overflowing on the way there.
  const int64_t left = int64_t{kCharacterWidth} * (character % 4) + int64_t{kFrameWidth} * column;
  const int64_t top = int64_t{kCharacterHeight} * (character / 4) + int64_t{kFrameHeight} * directionRow;
  if (left <= -kFrameWidth || left >= kSetWidth || top <= -kFrameHeight || top >= kSetHeight) return;
  const TRect cell = TRect::XYWH(static_cast<int>(left), static_cast<int>(top), kFrameWidth, kFrameHeight);

  // Beyond this range every opacity is simply opaque or invisible; clamping keeps the product defined.
  const int full = static_cast<int>(std::clamp<int64_t>(255 - int64_t{30} * translucency_, -65536, 65536));
  const int half = full / 2;
  const int dx = x - kFrameWidth / 2, dy = y - kFrameHeight;
  // The lower part stands in tall grass: it shows at half opacity below `split` rows.
  auto drawSplit = [&](int split) {
    sheet.SetOpacity(full);
    board.Draw(dx, dy, {cell.left, cell.top, cell.right, cell.top + split}, sheet);
    sheet.SetOpacity(half);
    board.Draw(dx, dy + split, {cell.left, cell.top + split, cell.right, cell.bottom}, sheet);
  };
  switch (bushDepth) {
    case 0:
      sheet.SetOpacity(full);
      board.Draw(dx, dy, cell, sheet);
      break;
    case 1: drawSplit(21); break;
    case 2: drawSplit(16); break;
    case 3:
      sheet.SetOpacity(half);
      board.Draw(dx, dy, cell, sheet);
      break;
    default: break;
  }
}
