#pragma once
// The one process-wide object of a run: created empty, filled at start-up by the main form, living
// until the end. Game code reaches the singletons here instead of passing them through every call.
// Tests install a fresh one with TKesRuntimeScope.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/KesBattleRequest.h"
#include "game/KesRandom.h"
#include "game/Startup.h"

class TCobaltDraw;
class TMultiInput;
class TKesgSaveData;
class TKesgSystem;
class TKesgMap;
class TKesgCharacter;
class TKesgShip;
class TKesgTeleport;
class TKesgScripter;
class TKesMessageWindow;
class TKesMessagePool;
class TKesWindowHost;
class TKesgPanorama;
class TKesgCommonEvent;
class TKesgTimers;
class TKesgPartyInfo;
class TKesBattleRules;
class TKesgPlayer;
class TKesgMonster;
class TKesgScreen;
class TKesgPicture;
class TKesScene;
class TKesDatabase;
class TKesMapTree;
class TKesMap;
class TKesChipSetGraphic;
class TKesCharSetGraphic;
class TKesSound;
namespace platform {
class Host;
class GlyphRasterizer;
class SettingsStore;
class TextCodec;
}  // namespace platform

struct TKesRuntime {
  kes::TStartupSettings startup;
  // The per-user store standing in for the registry; null until start-up sets it.
  platform::SettingsStore* settings = nullptr;
  kes::TKesRandom random;

  // The host the program runs on, for the few keys read straight from the keyboard (test play).
  platform::Host* host = nullptr;
  TCobaltDraw* draw = nullptr;
  TMultiInput* input = nullptr;
  TKesgSaveData* saveData = nullptr;
  TKesgSystem* system = nullptr;
  TKesgMap* gameMap = nullptr;
  // The party's character on the map; null until there is one.
  TKesgCharacter* hero = nullptr;
  // The boat, the ship and the airship; null until the game state exists.
  std::array<TKesgShip*, 3> vehicles{};
  // The teleport and escape destinations; null until the game state exists.
  TKesgTeleport* teleport = nullptr;
  // The main interpreter of the map; null until the game state exists.
  TKesgScripter* interpreter = nullptr;
  // The one message window, the message queue of battles and reports, and what windows read from
  // the game (skin, input, sounds, settings).
  TKesMessageWindow* messageWindow = nullptr;
  TKesMessagePool* messagePool = nullptr;
  TKesWindowHost* windowHost = nullptr;
  // Whether the main interpreter is running a script; unset while nothing can run one.
  std::function<bool()> interpreterRunning;
  // Whether the message window is showing; unset while there is none.
  std::function<bool()> messageShowing;
  // The field's start of a filled battle request; unset, the scene id simply becomes the battle's.
  std::function<void()> startBattle;
  kes::TKesBattleRequest battle;
  // How whoever opens the save screen enters it: saving or loading, and whether a save returns to
  // the menu (set) or to the map. The menu clears fromMenu once it has come back from saving.
  struct TSaveScreenRequest {
    bool saving = false;
    bool fromMenu = false;
  } saveScreen;
  // Whose name the name entry scene asks for, on which page of letters it starts, and whether it
  // starts from the actor's current name (set by the script command that opens it).
  struct TNameEntryRequest {
    int32_t actorId = 0;
    int32_t page = 0;
    int32_t showCurrentName = 0;
  } nameEntry;
  // Where the debug scene stands: switches (0) or variables (1), each list's page x 10 + range
  // row, and the entry row last chosen. Kept for the whole run, across visits and resets.
  struct TDebugPositions {
    int mode = 0;
    int switchPosition = 0;
    int variablePosition = 0;
    int rightIndex = 0;
  } debugPositions;
  // The shop a script opens: buy and sell (0), buy only (1) or sell only (2), which of the
  // vocabulary's shop message sets it speaks, the goods for sale, and where the outcome goes back
  // to the script (1 nothing traded, 0 something bought or sold; unset, nowhere).
  struct TShopRequest {
    int32_t type = 0;
    int32_t messageSet = 0;
    std::vector<int32_t> goods;
    std::function<void(uint8_t)> outcome;
  } shop;
  // What the party layer asks of the game state above it: the scene the main loop runs
  // (TKesSceneId; unset, the field), and whether a teleport or an escape skill could take the party
  // anywhere now (permission, a destination, not aboard the airship; unset, no).
  std::function<int()> sceneId;
  std::function<bool()> teleportSkillPossible;
  std::function<bool()> escapeSkillPossible;
  // The map's events choose their pages again (a timer showed a new second); unset, nothing.
  std::function<void()> refreshMapEvents;
  // Adds a line to the queue of battle and report messages (level-ups, learned skills); unset, the
  // line is dropped.
  std::function<void(const std::string&)> queueMessageLine;
  TKesgPanorama* panorama = nullptr;  // the field's
  TKesgCommonEvent* commonEvents = nullptr;
  TKesgTimers* timers = nullptr;
  // The party's members, inventory, gold and counters; null until the game state exists.
  TKesgPartyInfo* partyInfo = nullptr;
  // The heroes, one per database actor; null until the game state exists.
  TKesgPlayer* player = nullptr;
  // The rules of the battle being fought; null outside a battle.
  TKesBattleRules* battleRules = nullptr;
  // The enemies of the battle being fought (empty between battles); null until the game state exists.
  TKesgMonster* monsters = nullptr;
  // What battles ask of the world's state: whether a switch is on, a sound (as given, or one of the
  // system's sound slots) and the whole screen's flash and shake. Unset, switches read off and the
  // rest does nothing.
  std::function<bool(int32_t)> switchIsOn;
  std::function<void(const TKesSound&)> playSound;
  std::function<void(int)> playSystemSound;
  std::function<void(int32_t red, int32_t green, int32_t blue, int32_t strength, int32_t frames)> flashScreen;
  std::function<void(int32_t power, int32_t speed, int32_t frames)> shakeScreen;
  // The screen effects and the pictures scripts lay over the map; null until the game state exists.
  TKesgScreen* screen = nullptr;
  TKesgPicture* pictures = nullptr;
  // The renderers of the map's tiles and character sprites.
  TKesChipSetGraphic* chipSetGraphic = nullptr;
  TKesCharSetGraphic* charSetGraphic = nullptr;
  TKesDatabase* database = nullptr;
  TKesMapTree* mapTree = nullptr;
  TKesMap* map = nullptr;
  platform::GlyphRasterizer* glyphs = nullptr;
  platform::TextCodec* codec = nullptr;
  std::array<TKesScene*, 9> scenes{};
};

// Inline: game code asks for it in its innermost loops.
inline TKesRuntime& Kes() {
  static TKesRuntime runtime;
  return runtime;
}

// Puts a fresh runtime object in place for its lifetime and then restores the one before, so a
// test starts from a known state and leaves none behind.
class TKesRuntimeScope {
 public:
  TKesRuntimeScope() : saved_(Kes()) { Kes() = TKesRuntime(); }
  ~TKesRuntimeScope() { Kes() = saved_; }
  TKesRuntimeScope(const TKesRuntimeScope&) = delete;
  TKesRuntimeScope& operator=(const TKesRuntimeScope&) = delete;

 private:
  TKesRuntime saved_;
};
