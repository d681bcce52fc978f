// The commands that hand the game to another scene. They set what that scene reads and the scene
// id; the main loop changes scenes on its next pass, and the interpreter waits on the field.
#include <memory>
#include <utility>
#include <vector>

#include "audio/Harmony.h"
#include "data/LD_EventScript.h"
#include "game/KesRuntime.h"
#include "game/KesScene.h"
#include "gfx/CobaltDraw.h"
#include "world/KesMessageWindow.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_System.h"

void TKesgBaseScripter::SceneCommand(const TKesEventScriptLine& line) {
  TKesgSystem* system = Kes().system;
  if (!system) return;
  switch (line.Code) {
    case 10720: {
      system->EventMessage = true;
      const std::shared_ptr<TKesgScriptData> frame = CallStack.Top();
      if (!frame) break;
      // The branch memory grows now, so the shop only ever writes into a place that exists; a
      // frame that has ended meanwhile takes nothing.
      Memory(*frame, line.Indent);
      std::vector<int32_t> goods;
      for (int32_t i = 4; i < line.ArgCount(); ++i) goods.push_back(line.Arg(i));
      Kes().shop = {line.Arg(0), line.Arg(1), std::move(goods),
                    [weak = std::weak_ptr<TKesgScriptData>(frame), indent = line.Indent](uint8_t outcome) {
                      if (const auto held = weak.lock()) Memory(*held, indent) = outcome;
                    }};
      if (TKesMessageWindow* window = Kes().messageWindow) window->Dispose();
      system->SceneId = sceneShop;
      break;
    }
    case 10740:
      Kes().nameEntry = {line.Arg(0), line.Arg(1), line.Arg(2)};
      if (TKesMessageWindow* window = Kes().messageWindow) window->Dispose();
      system->SceneId = sceneName;
      break;
    case 11910:
      // Saving from a script returns to the map.
      Kes().saveScreen = {true, false};
      system->SceneId = sceneSaveFile;
      break;
    case 11950:
      // Opened whether or not the player may open the menu.
      system->SceneId = sceneMenu;
      break;
    case 12420: {
      system->PlayMusic(system->GetMusic(TKesSystem::GameOverMusic));
      const int from = system->SceneId == sceneBattle ? sceneBattle : sceneField;
      if (TKesScene* scene = Kes().scenes[from]) scene->FadeOut(3);
      system->SceneId = sceneGameOver;
      break;
    }
    case 12510:
      HarmonyStopMusic();
      HarmonyStopSounds();
      if (Kes().draw) Kes().draw->RequestReset();
      break;
    default: break;
  }
}
