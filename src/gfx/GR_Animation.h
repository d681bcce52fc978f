#pragma once
// TKesAnimationGraphic: draws one battle animation. Each frame is a list of cells cut from the
// animation sheet and drawn zoomed, toned and translucent around a point; the sounds, target and
// screen flashes and shakes of its timings are worked out per frame when the animation is set, so
// the caller only steps a frame number and asks. A second, mirrored sheet shows the same animation
// facing the other way.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/CobaltSheet.h"

class TCobaltBoard;
class TKesAnimationItem;
class TKesAnimationCellItem;
class TKesSound;

class TKesAnimationGraphic {
 public:
  // Turns a base name in an asset folder ("Battle", "Battle2") into the path to load; the resource
  // lookup lives above the graphics layer.
  using FileFinder = std::function<std::string(std::string_view folder, std::string_view name)>;
  // Plays one timing's sound (never called for "(OFF)"); the audio front end lives above too.
  using SoundPlayer = std::function<void(const TKesSound& sound)>;

  static constexpr int kCellSize = 96;
  static constexpr int kLargeCellSize = 128;
  static constexpr int kCellsPerRow = 5;

  struct TFlash {
    int32_t red = 0, green = 0, blue = 0, strength = 0;
    constexpr bool operator==(const TFlash&) const = default;
  };

  TKesAnimationGraphic(FileFinder finder, SoundPlayer player);
  TKesAnimationGraphic(const TKesAnimationGraphic&) = delete;
  TKesAnimationGraphic& operator=(const TKesAnimationGraphic&) = delete;

  // Forgets the graphic, turns mirroring off and clears both sheets.
  void ClearAnimation();
  // Without `skipTimings` the flash and shake tables are built; with it they stay zero. A picture
  // that cannot be loaded raises.
  void SetAnimation(const TKesAnimationItem* animation, bool mirrored, bool skipTimings);
  // Nothing when `name` is the picture already loaded.
  void LoadAnimationGraphic(const std::string& name);

  void DrawAnimationFrame(TCobaltBoard& board, int x, int y, bool large, int frame);
  void DrawAnimationCell(TCobaltBoard& board, int x, int y, bool large, bool useScreenFlash,
                         const TKesAnimationCellItem& cell, int frame);
  // The same, with the sheet's own flash set to the colour and level first: an animation on a
  // battler that is flashing.
  void DrawAnimationFrameFlashed(TCobaltBoard& board, int x, int y, bool large, int frame, int red, int green,
                                 int blue, double level);
  void DrawAnimationCellFlashed(TCobaltBoard& board, int x, int y, bool large, bool useScreenFlash,
                                const TKesAnimationCellItem& cell, int frame, int red, int green, int blue,
                                double level);

  // The sounds of the timings whose frame number (counted from 1) is frame + 1.
  void PlayTimingSounds(int frame);
  // Table entries for a frame counted from 0; zero outside the tables.
  TFlash TargetFlash(int frame) const;
  TFlash ScreenFlash(int frame) const;
  int32_t Shake(int frame) const;
  // The frame number of the last timing, at most 20; 0 without timings.
  int TimingSpan() const;

  const TKesAnimationItem* Animation() const { return animation_; }
  int FrameCount() const;
  bool Mirrored() const { return mirrored_; }
  const std::string& GraphicName() const { return graphicName_; }
  TCobaltSheet& Sheet() { return sheet_; }
  TCobaltSheet& MirroredSheet() { return mirroredSheet_; }

 private:
  void DrawCell(TCobaltBoard& board, int x, int y, bool large, bool useScreenFlash, const TKesAnimationCellItem& cell,
                int frame, const TFlash& ownFlash);
  void BuildTimingTables();
  void BuildMirroredSheet(int cellSize);

  FileFinder finder_;
  SoundPlayer player_;
  const TKesAnimationItem* animation_ = nullptr;
  std::string graphicName_;
  bool loaded_ = false;
  TCobaltSheet sheet_;
  TCobaltSheet mirroredSheet_;
  std::vector<TFlash> targetFlash_;
  std::vector<TFlash> screenFlash_;
  std::vector<int32_t> shake_;
  bool mirrored_ = false;
};
