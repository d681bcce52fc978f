#pragma once
// The real main form brought up on a test host over a game folder and left at its first scene,
// for programs that drive the game state through its own interface rather than by keys: the fuzz
// targets and the benchmarks.

#include <filesystem>
#include <memory>

#include "app/Automation.h"
#include "app/FormKesGameMain.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "TestHost.h"
#include "world/LGD_SaveData.h"

struct THeadlessGame {
  TestHost machine;
  kes::TLaunchOptions options;
  std::unique_ptr<kes::TAutomatedHost> host;
  std::unique_ptr<TFormKesGameMain> form;

  explicit THeadlessGame(const std::filesystem::path& folder) {
    kes::Startup().programFolder = folder.string() + "/";
    options.arguments = {"DIZERIVA", "HideTitle"};
    host = std::make_unique<kes::TAutomatedHost>(machine, kes::TAutomatedHost::Config{});
    form = std::make_unique<TFormKesGameMain>(*host, options);
    form->FormCreate();
    form->FormShow();
  }

  // A new game with the hero simply put on the start cell: nothing is drawn yet.
  static void StartNewGame() {
    auto* draw = Kes().draw;
    Kes().draw = nullptr;
    Kes().saveData->StartNewGame();
    Kes().draw = draw;
  }
};
