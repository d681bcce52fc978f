#pragma once
// The two small windows above the equipment list: the actor's battle values with the column that
// previews a candidate (TKesEquipSubWindow1), and the five equipment slots to choose from
// (TKesEquipSubWindow2). The slot rows are drawn by a helper the status view shares, and so are the
// sounds and the member paging both screens use.

#include <array>
#include <cstdint>

#include "data/LD_System.h"
#include "menu/KesMenuEvent.h"
#include "ui/KesWindow.h"

class TKesgPlayerItem;

namespace kes_menu {

// The page keys of this frame: Right for the next member, Left for the previous one, only with two
// or more members (the cursor sound plays then); None otherwise.
TKesMenuEvent PageKeyEvent();
// The slot labels (weapon, second hand or shield, armor, helmet, accessory) in colour 1 at
// (8, 8 + 16 x slot) and the names of what the actor wears at x 68.
void DrawEquipmentSlots(TKesWindow& window, const TKesgPlayerItem& actor);

}  // namespace kes_menu

class TKesEquipSubWindow1 : public TKesWindow {
 public:
  static constexpr int kStats = 4;

  using TKesWindow::TKesWindow;
  // The current column takes the actor's battle values as it stands now; no preview.
  void ShowActor(int32_t actorId);
  // The preview column takes the actor's battle values as it stands now (with the candidate worn),
  // each coloured against the current column.
  void ShowPreview();
  void ClearPreview() { ShowActor(actorId_); }
  bool HasPreview() const { return hasPreview_; }

  void Refresh() override;

 private:
  static std::array<int32_t, kStats> BattleValues(const TKesgPlayerItem& actor);

  int32_t actorId_ = 0;
  std::array<int32_t, kStats> current_{}, preview_{};
  bool hasPreview_ = false;
};

class TKesEquipSubWindow2 : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  void ShowActor(int32_t actorId);
  void Refresh() override;

 private:
  int32_t actorId_ = 0;
};
