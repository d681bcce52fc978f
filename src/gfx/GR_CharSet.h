#pragma once
// TKesCharSetGraphic: the walking sprites of map characters. A character-set picture (288 x 256)
// holds eight characters of 72 x 128, each three 24 x 32 frames wide and four facing rows high.
// Loaded sets stay cached by name so that maps sharing a set load it once; a map marks the sets it
// uses and the cache drops the others once it has grown to about twenty.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/CobaltSheet.h"

class TCobaltBoard;

class TKesCharSetGraphic {
 public:
  // Turns a base name in an asset folder ("CharSet") into the path to load. The resource lookup
  // lives above the graphics layer, so whoever owns the renderer hands it in.
  using FileFinder = std::function<std::string(std::string_view folder, std::string_view name)>;

  explicit TKesCharSetGraphic(FileFinder finder);
  TKesCharSetGraphic(const TKesCharSetGraphic&) = delete;
  TKesCharSetGraphic& operator=(const TKesCharSetGraphic&) = delete;
  ~TKesCharSetGraphic();

  // Frees every set and resets the transparency and greyscale flags and the translucency level.
  void ClearCache();
  void UnmarkAll();
  // The index of the set, marked as used; a set not cached yet is appended and loaded, and a
  // picture that cannot be loaded raises (the entry stays, cleared).
  int AcquireCharSet(std::string_view name);
  // Names compare without regard to ASCII letter case; -1 when not cached.
  int IndexOfCharSet(std::string_view name) const;
  // Callers set its OwnColor flash and ScreenColor before drawing; the renderer owns its tone.
  TCobaltSheet& CharSetSheet(int index) { return *entries_[index].sheet; }
  // Drops unmarked sets from the front while twenty or more are cached; the newest set stays.
  void PurgeUnused();

  int Count() const { return static_cast<int>(entries_.size()); }
  const std::string& Name(int index) const { return entries_[index].name; }
  bool Used(int index) const { return entries_[index].used; }

  // Index 0 of every set is transparent while set (the map turns it on).
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent) { transparent_ = transparent; }
  // 0 (opaque) to 7; each step takes 30 off the opacity of the next sprites.
  int Translucency() const { return translucency_; }
  void SetTranslucency(int level) { translucency_ = level; }
  // Sprites lose their colour while set.
  bool Greyscale() const { return greyscale_; }
  void SetGreyscale(bool greyscale) { greyscale_ = greyscale; }

  // Draws one frame with its bottom centre at (x, y). Frame 3 repeats column 1, so a walk cycle
  // 0, 1, 2, 3 steps through columns 0, 1, 2, 1. Bush depth 1 and 2 draw the lowest 11 or 16 rows
  // at half opacity, 3 the whole sprite; any other depth draws nothing. A set index that is not
  // cached draws nothing.
  void DrawCharacter(TCobaltBoard& board, int x, int y, int setIndex, int character, int directionRow, int frame,
                     int bushDepth);

 private:
  struct Entry {
    std::string name;
    std::unique_ptr<TCobaltSheet> sheet;
    bool used = true;
  };

  FileFinder finder_;
  std::vector<Entry> entries_;
  bool transparent_ = false;
  bool greyscale_ = false;
  int translucency_ = 0;
};
