#pragma once
// TKesgPicture: the 50 pictures scripts show over the map. Each is an image from the "Picture"
// folder centred on a point, with magnification, transparency (the upper and lower half apart),
// tone and a rotation or wave, all of which can move toward new values over a number of frames.
// Picture 50 is drawn last, on top.

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "gfx/CobaltSheet.h"

class TCobaltBoard;
class TKesgScreen;

class TKesgPictureItem : public TCatalogItem {
 public:
  enum : int32_t { NoEffect, Rotation, Wave };

  explicit TKesgPictureItem(int32_t id);
  void Describe(int id, TCatalogVarData& d, bool reading) override;
  KES_CHUNK_IDS()

  // A missing picture file raises the loader's error.
  void ShowPicture(const std::string& name, double x, double y, bool movesWithMap, int32_t magnification,
                   int32_t topTransparency, int32_t bottomTransparency, bool transparentColor, int32_t red,
                   int32_t green, int32_t blue, int32_t saturation, int32_t effect, int32_t strength);
  void MovePicture(double x, double y, int32_t magnification, int32_t topTransparency, int32_t bottomTransparency,
                   int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t effect, int32_t strength,
                   int32_t frames);
  void ErasePicture();
  // Loads both sheets for Name (nothing for an empty name).
  void Load();
  void Update();
  void Draw(TCobaltBoard& board, const TKesgScreen& screen);

  // Map scrolling, in 1/16 pixel; only pictures that move with the map follow it.
  void ShiftX(int32_t d);
  void ShiftY(int32_t d);

  std::string Name;
  double OriginX = 0, OriginY = 0;
  double CurrentX = 0, CurrentY = 0;
  bool MovesWithMap = false;
  double Magnification = 100;
  double TopTransparency = 0, BottomTransparency = 0;
  bool TransparentColor = false;
  double Red = 100, Green = 100, Blue = 100, Saturation = 100;
  int32_t Effect = NoEffect;
  double EffectStrength = 0;
  double TargetX = 0, TargetY = 0;
  int32_t TargetMagnification = 100, TargetTopTransparency = 0, TargetBottomTransparency = 0;
  int32_t TargetRed = 100, TargetGreen = 100, TargetBlue = 100, TargetSaturation = 100;
  int32_t TargetEffectStrength = 0;
  int32_t MoveFrames = 0;
  double Angle = 0;
  int32_t WavePhase = 0;

  TCobaltSheet& TopSheet() { return topSheet_; }
  TCobaltSheet& BottomSheet() { return bottomSheet_; }

 private:
  TCobaltSheet topSheet_;
  TCobaltSheet bottomSheet_;
};

class TKesgPicture : public TKesList<TKesgPictureItem> {
 public:
  static constexpr int32_t kCount = 50;

  TKesgPicture();
  // Makes sure pictures 1-50 exist, each reset and without a picture.
  void Reset();
  // Ids lie in 1-50; any other id is a broken promise of the caller ("Assertion failure").
  TKesgPictureItem& PictureById(int32_t id) const;
  // From a save: pictures 1-50 anew, each saved one with its fields and its picture file loaded.
  // Ids outside 1-50 are dropped.
  void Read(TChunkReader& r) override;

  void UpdateAll();
  void DrawAll(TCobaltBoard& board, const TKesgScreen& screen);
  void EraseAll();

  void ScrollDown(int32_t d);
  void ScrollUp(int32_t d);
  void ScrollRight(int32_t d);
  void ScrollLeft(int32_t d);
};
