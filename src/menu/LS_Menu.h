#pragma once
// TKesMenuScene: the main menu over the map. The command window, the gold and the party's blocks;
// the screens it opens (items, skills and their targets, teleport destinations, equipment, the
// status view, the party order, the quit question) each take the whole screen between fades.

#include <cstdint>
#include <memory>

#include "game/KesScene.h"

class TKesWindow;
class TKesGoldWindow;
class TKesItemWindow;
class TKesSkillWindow;
class TKesMenuStatusWindow1;
class TKesMenuStatusWindow2;
class TKesTeleportWindow;
class TKesEquipWindow;
class TKesEndWindow;
class TKesStatusViewWindow;
class TKesSortWindow;
class TKesgPlayerItem;
class TKesItemItem;
class TKesSkillItem;
class TKesgTeleportItem;

class TKesMenuScene : public TKesScene {
 public:
  // Which screen has the input.
  enum TState : int {
    stMain = 0, stItems, stItemTarget, stSkills, stSkillTarget, stTeleport, stEquipment, stQuit, stStatus, stOrder,
  };

  TKesMenuScene();
  ~TKesMenuScene() override;

  void Reset() override;
  void Update() override;
  void Draw() override;

  bool Opened() const { return opened_; }
  TState State() const { return state_; }
  // The cursor of the window that has the input.
  int InputIndex() const;
  TKesWindow& CommandWindow();
  TKesMenuStatusWindow2& TargetWindow() { return *target_; }

 private:
  void Open();
  void Close(double fade);
  void ChangeScreen(TState state);
  void ReturnToMain();
  TKesgPlayerItem* ChosenActor() const;

  void UpdateMain();
  void DecideCommand(int32_t code);
  void DecideActor();
  void UpdateItems();
  void UpdateItemTarget();
  void UpdateSkills();
  void UpdateSkillTarget();
  void UpdateTeleport();
  void UpdateEquipment();
  void UpdateQuit();
  void UpdateStatus();
  void UpdateOrder();

  void OpenItemTarget();
  void OpenSkillTarget();
  void BackToItems();
  void BackToSkills();
  void ShowItemAmount();
  void ShowSkillCost();
  bool UseItem();
  bool UseSkill(const TKesSkillItem& skill, const TKesItemItem* source);
  bool StartSpecialSkill(const TKesSkillItem& skill, const TKesItemItem* source);
  void PayFor(const TKesSkillItem& skill, const TKesItemItem* source);
  // Runs the teleport or escape: slow close, the party moved, the map fading in.
  void LeaveTo(const TKesgTeleportItem& destination);
  void PageActor(bool next);

  bool opened_ = false;
  TState state_ = stMain;
  // The command that chose an actor in the party's blocks.
  int32_t pendingCommand_ = 0;
  int chosenPosition_ = 0;
  int32_t itemId_ = 0, skillId_ = 0;
  int itemTopRow_ = 0, itemIndex_ = 0, skillTopRow_ = 0, skillIndex_ = 0;

  std::unique_ptr<TKesWindow> command_;
  std::unique_ptr<TKesGoldWindow> gold_;
  std::unique_ptr<TKesMenuStatusWindow1> party_;
  std::unique_ptr<TKesMenuStatusWindow2> target_;
  std::unique_ptr<TKesItemWindow> items_;
  std::unique_ptr<TKesSkillWindow> skills_;
  std::unique_ptr<TKesTeleportWindow> teleport_;
  std::unique_ptr<TKesEquipWindow> equip_;
  std::unique_ptr<TKesEndWindow> end_;
  std::unique_ptr<TKesStatusViewWindow> statusView_;
  std::unique_ptr<TKesSortWindow> sort_;
};
