/*
 * Draws battle animations cell by cell from a picture sheet and answers queries about flashes,
 * shakes and sounds. Setting an animation loads its sheet, prepares the mirrored one and spreads
 * the timings over tables indexed by frame; drawing then picks one of the two sheets and reads the
 * screen flash from those tables. Frames count from 0 here but from 1 in the timings. The
 * animation is held by plain pointer, so it must outlive its use here.
 */
#include "gfx/GR_Animation.h"

#include <algorithm>
#include <cmath>

#include "data/LD_Animation.h"
#include "gfx/CobaltBoard.h"

namespace {

// Extra table entries past the last frame, so a flash begun near the end can still fade: 12 frames
// give indices 0 to 21.
constexpr int kTableSlack = 10;
// How many frames a timing's flash lasts, and the divisor its strength falls by.
constexpr int kFlashFrames = 6;

}  // namespace

TKesAnimationGraphic::TKesAnimationGraphic(FileFinder finder, SoundPlayer player)
    : finder_(std::move(finder)), player_(std::move(player)) {
  // Both sheets are set up alike because BuildMirroredSheet copies between them using the size of
  // sheet_ for both.
  sheet_.SetAutoSize(true);
  sheet_.SetTransparent(true);
  mirroredSheet_.SetAutoSize(true);
  mirroredSheet_.SetTransparent(true);
}

void TKesAnimationGraphic::ClearAnimation() {
  // With the name emptied, the next LoadAnimationGraphic loads even the same picture again. The
  // animation pointer and timing tables stay.
  graphicName_.clear();
  mirrored_ = false;
  sheet_.Clear();
  mirroredSheet_.Clear();
}

int TKesAnimationGraphic::FrameCount() const {
  return animation_ ? static_cast<int>(animation_->Frames.Count()) : 0;
}

void TKesAnimationGraphic::SetAnimation(const TKesAnimationItem* animation, bool mirrored, bool skipTimings) {
  // Must be set before the load, which reads Large from it to choose the folder and cell size.
  animation_ = animation;
  mirrored_ = mirrored;
  // Zeroing before the load means no values of the previous animation survive, even if the load
  // throws.
  targetFlash_.assign(static_cast<size_t>(FrameCount() + kTableSlack), TFlash{});
  screenFlash_.assign(targetFlash_.size(), TFlash{});
  shake_.assign(targetFlash_.size(), 0);
  LoadAnimationGraphic(animation ? animation->GraphicName : std::string());
  if (!skipTimings) BuildTimingTables();
}

void TKesAnimationGraphic::LoadAnimationGraphic(const std::string& name) {
  if (name == graphicName_) return;
  sheet_.Clear();
  mirroredSheet_.Clear();
  graphicName_.clear();
  if (!animation_) return;
  const bool large = animation_->Large;
  const std::string path = finder_(large ? "Battle2" : "Battle", name);
  sheet_.LoadFromFile(path, true);
  // Loading the same file again gives the mirrored sheet its palette and the columns that
  // mirroring leaves alone.
  mirroredSheet_.LoadFromFile(path, true);
  BuildMirroredSheet(large ? kLargeCellSize : kCellSize);
  // Recorded last, so a load that throws leaves the name empty and the same picture can be tried
  // again.
  graphicName_ = name;
}

// Every cell of the mirrored sheet is the mirror image of the same cell of the sheet, so a cell
// number means the same picture either way round. Pixels past the fifth cell column stay as loaded.
void TKesAnimationGraphic::BuildMirroredSheet(int cellSize) {
  const int width = std::min(sheet_.Width(), kCellsPerRow * cellSize);
  for (int y = 0; y < sheet_.Height(); ++y) {
    const uint8_t* from = sheet_.Row(y);
    uint8_t* to = mirroredSheet_.Row(y);
    for (int left = 0; left < width; left += cellSize) {
      const int right = std::min(left + cellSize, width);
      // The cell from 96 to 192 fills x = 96 from 191 and x = 191 from 96. A cell cut off by the
      // sheet's edge is mirrored within its remaining width.
      for (int x = left; x < right; ++x) to[x] = from[left + right - 1 - x];
    }
  }
}

void TKesAnimationGraphic::BuildTimingTables() {
  if (!animation_) return;
  const int size = static_cast<int>(shake_.size());
  for (size_t i = 0; i < animation_->Timings.Count(); ++i) {
    const TKesAnimationTimingItem& timing = animation_->Timings[i];
    const int t = timing.Frame;
    // Frame t is index t - 1, and the flash covers six entries from there. Strength 31 at frame 3
    // gives 31 (36 capped), 31, 25, 20, 15, 10 at indices 2 to 7.
    for (int j = t - 1; j <= t + kFlashFrames - 2; ++j) {
      if (j < 0 || j >= size) continue;
      const TFlash flash{timing.FlashRed, timing.FlashGreen, timing.FlashBlue,
                         std::min(31, timing.FlashStrength * (t - j + kFlashFrames) / kFlashFrames)};
      if (timing.FlashScope == 1) targetFlash_[j] = flash;
      if (timing.FlashScope == 2) screenFlash_[j] = flash;
      // Where timings overlap, the later one in the list wins, and a shake of 0 also overwrites.
      shake_[j] = timing.Shake;
    }
  }
}

void TKesAnimationGraphic::DrawAnimationFrame(TCobaltBoard& board, int x, int y, bool large, int frame) {
  // The flash tables run past the last frame but the frame list does not, hence the check against
  // FrameCount.
  if (!animation_ || frame < 0 || frame >= FrameCount()) return;
  const TKesAnimationCell& cells = animation_->Frames[frame].Cells;
  for (size_t i = 0; i < cells.Count(); ++i)
    if (cells[i].Visible) DrawAnimationCell(board, x, y, large, true, cells[i], frame);
}

void TKesAnimationGraphic::DrawAnimationFrameFlashed(TCobaltBoard& board, int x, int y, bool large, int frame,
                                                     int red, int green, int blue, double level) {
  if (!animation_ || frame < 0 || frame >= FrameCount()) return;
  const TKesAnimationCell& cells = animation_->Frames[frame].Cells;
  for (size_t i = 0; i < cells.Count(); ++i)
    if (cells[i].Visible) DrawAnimationCellFlashed(board, x, y, large, true, cells[i], frame, red, green, blue, level);
}

void TKesAnimationGraphic::DrawAnimationCell(TCobaltBoard& board, int x, int y, bool large, bool useScreenFlash,
                                             const TKesAnimationCellItem& cell, int frame) {
  DrawCell(board, x, y, large, useScreenFlash, cell, frame, TFlash{});
}

void TKesAnimationGraphic::DrawAnimationCellFlashed(TCobaltBoard& board, int x, int y, bool large,
                                                    bool useScreenFlash, const TKesAnimationCellItem& cell,
                                                    int frame, int red, int green, int blue, double level) {
  // In the default rounding mode halves go to the even number: 2.5 becomes 2, 3.5 becomes 4.
  DrawCell(board, x, y, large, useScreenFlash, cell, frame,
           TFlash{red, green, blue, static_cast<int32_t>(std::nearbyint(level))});
}

void TKesAnimationGraphic::DrawCell(TCobaltBoard& board, int x, int y, bool large, bool useScreenFlash,
                                    const TKesAnimationCellItem& cell, int frame, const TFlash& ownFlash) {
  const int px = mirrored_ ? x - cell.X : x + cell.X;
  const int py = y + cell.Y;
  const int size = large ? kLargeCellSize : kCellSize;
  // A negative cell number would address pixels above the sheet; it shows nothing instead.
  if (cell.Cell < 0) return;
  // With 96-pixel cells, number 7 is column 2 of row 1, so its source starts at (192, 96).
  const TRect source = TRect::XYWH(cell.Cell % kCellsPerRow * size, cell.Cell / kCellsPerRow * size, size, size);
  TCobaltSheet& sheet = mirrored_ ? mirroredSheet_ : sheet_;
  // All cells share the sheet, so both branches write its screen colour; otherwise one cell's
  // flash would carry over to the next.
  if (useScreenFlash) {
    const TFlash flash = ScreenFlash(frame);
    sheet.ScreenColor().SetFlash(flash.red, flash.green, flash.blue, flash.strength, true);
  } else {
    sheet.ScreenColor().Reset(true);
  }
  sheet.OwnColor().SetColor(cell.Red, cell.Green, cell.Blue, cell.Saturation, ownFlash.red, ownFlash.green,
                            ownFlash.blue, ownFlash.strength, true);
  // Transparency 0 gives 255, 50 gives 127 and 100 gives 0.
  sheet.SetOpacity((100 - cell.Transparency) * 255 / 100);
  const int half = size / 2;
  board.ZoomDraw(px, py, cell.Zoom / 100.0, half, half, source, sheet);
}

void TKesAnimationGraphic::PlayTimingSounds(int frame) {
  // Calling an empty std::function would throw, so without a player the timings are silent.
  if (!animation_ || !player_) return;
  for (size_t i = 0; i < animation_->Timings.Count(); ++i) {
    const TKesAnimationTimingItem& timing = animation_->Timings[i];
    if (timing.Frame == frame + 1 && !timing.Sound.IsOff()) player_(timing.Sound);
  }
}

TKesAnimationGraphic::TFlash TKesAnimationGraphic::TargetFlash(int frame) const {
  return frame >= 0 && frame < static_cast<int>(targetFlash_.size()) ? targetFlash_[frame] : TFlash{};
}

TKesAnimationGraphic::TFlash TKesAnimationGraphic::ScreenFlash(int frame) const {
  return frame >= 0 && frame < static_cast<int>(screenFlash_.size()) ? screenFlash_[frame] : TFlash{};
}

int32_t TKesAnimationGraphic::Shake(int frame) const {
  return frame >= 0 && frame < static_cast<int>(shake_.size()) ? shake_[frame] : 0;
}

int TKesAnimationGraphic::TimingSpan() const {
  if (!animation_ || animation_->Timings.Count() == 0) return 0;
  // Takes the last timing in list order, which need not have the highest frame number.
  return std::min(20, animation_->Timings[animation_->Timings.Count() - 1].Frame);
}
