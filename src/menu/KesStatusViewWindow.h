#pragma once
// TKesStatusViewWindow: everything about one party member on one screen. The window itself is the
// tall one on the left (face, row, name, class, title, condition, level); it owns the HP and SP
// window, the abilities window and the equipment window on the right. The gold window below it
// belongs to the menu.

#include <cstdint>
#include <functional>
#include <utility>

#include "menu/KesMenuEvent.h"
#include "ui/KesWindow.h"

class TKesStatusViewWindow : public TKesWindow {
 public:
  explicit TKesStatusViewWindow(TKesWindowHost& host);

  void OpenFor(int32_t actorId);
  // One frame: Close after a cancel (with its sound), PageNext / PagePrevious with two or more
  // members.
  TKesMenuEvent Step();

  void Refresh() override;
  void Draw(TCobaltBoard& board) override;
  void Dispose() override;

  int32_t ActorId() const { return actorId_; }
  TKesWindow& HpSpWindow() { return hpSp_; }
  TKesWindow& AbilitiesWindow() { return abilities_; }
  TKesWindow& EquipmentWindow() { return equipment_; }

 private:
  // A window whose text is drawn again whenever it is composed afresh.
  class TPanel : public TKesWindow {
   public:
    TPanel(TKesWindowHost& host, std::function<void()> drawText) : TKesWindow(host), drawText_(std::move(drawText)) {}
    void Refresh() override;

   private:
    std::function<void()> drawText_;
  };

  void DrawHpSp();
  void DrawAbilities();
  void DrawEquipment();

  int32_t actorId_ = 0;
  TPanel hpSp_, abilities_, equipment_;
};
