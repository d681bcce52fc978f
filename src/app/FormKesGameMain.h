#pragma once
// TFormKesGameMain: the main form. Its four handlers carry start-up and shut-down in their fixed
// order; CobaltDrawMain is the main loop and GameReset starts every run of it.

#include <array>
#include <functional>
#include <memory>

#include "app/CommandLine.h"
#include "platform/Host.h"

class TCobaltDraw;
class TMultiInput;
class TKesgSaveData;
class TKesMessageWindow;
class TKesMessagePool;
class TKesScene;
class TKesDatabase;
class TKesMapTree;
class TKesMap;
class TKesChipSetGraphic;
class TKesCharSetGraphic;
class TKesWindowHost;
namespace audio {
class AudioEngine;
class TMovieSound;
}
namespace platform {
class AudioServices;
class GlyphRasterizer;
class TextCodec;
}

class TFormKesGameMain {
 public:
  TFormKesGameMain(platform::Host& host, const kes::TLaunchOptions& options);
  ~TFormKesGameMain();

  void FormCreate();
  void FormShow();
  void FormCloseQuery();
  void FormDestroy();

  void CobaltDrawMain();
  void GameReset();

  // Makes the scene of an id; the default makes the game's own nine, and so does a factory that
  // returns null for an id. Tests put scenes of their own in before FormShow.
  using SceneFactory = std::function<std::unique_ptr<TKesScene>(int id)>;
  void SetSceneFactory(SceneFactory factory) { sceneFactory_ = std::move(factory); }

  TCobaltDraw& Draw() { return *draw_; }
  bool DrawCreated() const { return draw_ != nullptr; }

 private:
  void BattleTestSetUp();
  void StartAudio();
  void FreeAudio();

  platform::Host& host_;
  const kes::TLaunchOptions& options_;
  std::unique_ptr<TCobaltDraw> draw_;
  std::unique_ptr<platform::AudioServices> audioServices_;
  std::unique_ptr<audio::AudioEngine> audioEngine_;
  std::unique_ptr<audio::TMovieSound> movieSound_;
  std::unique_ptr<TMultiInput> input_;
  std::unique_ptr<TKesMapTree> mapTree_;
  std::unique_ptr<TKesMap> map_;
  std::unique_ptr<TKesDatabase> database_;
  std::unique_ptr<platform::GlyphRasterizer> glyphs_;
  std::unique_ptr<platform::TextCodec> codec_;
  std::unique_ptr<TKesgSaveData> saveData_;
  std::unique_ptr<TKesChipSetGraphic> chipSetGraphic_;
  std::unique_ptr<TKesCharSetGraphic> charSetGraphic_;
  std::unique_ptr<TKesMessagePool> messagePool_;
  std::unique_ptr<TKesMessageWindow> messageWindow_;
  std::unique_ptr<TKesWindowHost> windowHost_;
  std::array<std::unique_ptr<TKesScene>, 9> scenes_;
  SceneFactory sceneFactory_;
};
