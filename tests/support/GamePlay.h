#pragma once
// Plays a game folder on a test host under an input script: the real main form on the automation
// host, ended by its frame limit. The fixture writes the folder; the form stays up afterwards, so a
// test can look at the game it left behind.

#include <filesystem>
#include <memory>
#include <string>

#include "app/Automation.h"
#include "app/FormKesGameMain.h"
#include "game/Startup.h"
#include "gfx/CobaltDraw.h"
#include "gfx/CobaltImage.h"
#include "support/TestHost.h"

struct TGamePlay {
  TestHost machine;
  kes::TLaunchOptions options;
  std::unique_ptr<kes::TAutomatedHost> host;
  std::unique_ptr<TFormKesGameMain> form;
  TFormKesGameMain::SceneFactory factory;
  // The message of the error that ended the run; empty when it ran to its frame limit.
  std::string error;

  ~TGamePlay() { form.reset(); }

  void Play(const std::filesystem::path& folder, long frames, const std::string& script) {
    form.reset();
    machine.frames.clear();
    error.clear();
    kes::Startup() = kes::TStartupSettings();
    kes::Startup().programFolder = folder.string() + "/";
    kes::TAutomatedHost::Config config;
    config.script = kes::InputScript::Parse(script);
    config.frames = frames;
    host = std::make_unique<kes::TAutomatedHost>(machine, std::move(config));
    form = std::make_unique<TFormKesGameMain>(*host, options);
    if (factory) form->SetSceneFactory(factory);
    form->FormCreate();
    form->FormShow();
    try {
      form->Draw().RunIdleDriver();
    } catch (const ECobaltDrawAbort&) {
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
};

// A blank character set of the size sprites are cut from, as CharSet/NAME.png of the game folder.
inline void WriteBlankCharSet(const std::filesystem::path& folder, const std::string& name = "Hero1") {
  TCobaltBitmap sprites;
  sprites.SetFormat(8, 288, 256);
  std::filesystem::create_directories(folder / "CharSet");
  cobalt_image::WriteFileBytes((folder / "CharSet" / (name + ".png")).string(), cobalt_image::WritePng(sprites));
}
