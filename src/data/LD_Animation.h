#pragma once
// Battle animations: frames of cells, timed sounds and flashes.
//
// Each animation keeps a copy of its own encoded bytes. Re-reading an unchanged database skips
// the record by that length, and writing copies it out unchanged. Code that edits an animation
// it has read calls MarkChanged() so the next write encodes it anew.

#include "data/LD_Music.h"

class TKesAnimationCellItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  bool Visible = true;
  int32_t Cell = 0, X = 0, Y = 0, Zoom = 100, Red = 100, Green = 100, Blue = 100, Saturation = 100, Transparency = 0;
};

class TKesAnimationCell : public TKesList<TKesAnimationCellItem> {
 public:
  TKesAnimationCell() : TKesList(kes_message::kAnimation) {}
};

class TKesAnimationPatternItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool) override {
    if (id == 1) d.List("cells", Cells);
  }
  KES_CHUNK_IDS()
  TKesAnimationCell Cells;
};

class TKesAnimationPattern : public TKesList<TKesAnimationPatternItem> {
 public:
  TKesAnimationPattern() : TKesList(kes_message::kAnimation) {}
};

class TKesAnimationTimingItem : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  int32_t Frame = 0;
  TKesSound Sound;
  uint8_t FlashScope = 0;  // 1 target, 2 screen
  int32_t FlashRed = 31, FlashGreen = 31, FlashBlue = 31, FlashStrength = 31;
  int32_t Shake = 0;
};

class TKesAnimationTiming : public TKesList<TKesAnimationTimingItem> {
 public:
  TKesAnimationTiming() : TKesList(kes_message::kAnimation) {}
};

class TKesAnimationItem : public TCatalogItem {
 public:
  static constexpr int kDefaultFrames = 20;
  using TCatalogItem::TCatalogItem;
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()
  void Reset() override;
  void Read(TChunkReader& r) override;
  void Write(TChunkWriter& w) override;
  void MarkChanged() { fresh_ = false; }
  bool CacheFresh() const { return fresh_; }

  std::string GraphicName;
  bool Large = false;
  TKesAnimationTiming Timings;
  uint8_t Scope = 0;     // 1 whole screen
  uint8_t Position = 0;  // 0 top, 1 middle, 2 bottom
  TKesAnimationPattern Frames;

 private:
  std::vector<uint8_t> raw_;
  bool fresh_ = false;
};

class TKesAnimation : public TKesList<TKesAnimationItem> {
 public:
  TKesAnimation() : TKesList(kes_message::kAnimation) {}
  // Refills the list in place, so that animations read before (and unchanged) skip their bytes.
  void Read(TChunkReader& r) override;
};
