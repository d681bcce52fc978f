#pragma once
// TKesgSystem: the game-wide state that belongs to neither the map, the party nor a battle: the
// scene id the main loop dispatches on, the frame counter, switches and variables, message options,
// permissions and the save counter.

#include <cstdint>
#include <string>
#include <vector>

class TKesgSystem {
 public:
  virtual ~TKesgSystem() = default;

  // A new game.
  virtual void Reset();

  // Switches and variables are 1-based. Reading outside the stored range gives 0; writing beyond it
  // grows the store; ids below 1 are ignored.
  int GetSwitch(int id) const;
  void SetSwitch(int id, int value);
  int32_t GetVariable(int id) const;
  void SetVariable(int id, int32_t value);
  // A face is shown only with a message that comes from an event command.
  bool HasFace() const { return !FaceName.empty() && EventMessage; }
  int SwitchCount() const { return static_cast<int>(Switches.size()); }
  int VariableCount() const { return static_cast<int>(Variables.size()); }

  uint8_t SceneId = 0;
  int32_t FrameCount = 0;
  std::string SystemGraphicName;
  int WallpaperMode = 0;
  int FontChoice = 0;
  std::vector<uint8_t> Switches;
  std::vector<int32_t> Variables;
  int MessageTransparent = 0;
  int MessagePosition = 2;
  int MessageAutoPosition = 1;
  int MoveDuringEvents = 0;
  std::string FaceName;
  int FaceIndex = 0;
  int FaceRight = 0;
  int FaceFlipped = 0;
  bool EventMessage = false;
  bool MusicStopped = false;
  bool TeleportAllowed = true;
  bool EscapeAllowed = true;
  bool SaveAllowed = true;
  bool MenuAllowed = true;
  std::string BattleBackName;
  int BattleBackTerrain = 0;
  int SaveCount = 0;
  int LastSaveSlot = 1;
  int BattleWaitOption = 0;
};
