#pragma once
// The battle's own windows, placed by the battle layout (traditional, alternative, gauge) and its
// small-window setting: the party status with its active-time gauges, the party command (Fight,
// Auto, Escape), the actor command, the enemy target list, the battle message lines and the
// enemy's condition line. The scene reads the input and moves their cursors; these windows only
// show what they are told.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/KesWindow.h"

class TKesgPlayerItem;
class TKesgMonsterItem;
class TKesSystemGraphic;

// Where a battle window stands in a layout (0, 1, 2), without the slide. Small windows stand 12
// pixels lower and are 12 pixels shorter. Layout 0 has no party command window; it is given the
// place the other layouts use.
enum class TKesBattleWindowKind { Status, PartyCommand, ActorCommand, EnemyTarget, Message, ConditionLine };
TRect BattleWindowRect(TKesBattleWindowKind kind, int layout, bool smallWindows);

// The top of text row `row` in a battle window: 16-pixel rows from y 8, or 15-pixel rows from y 2
// with small windows.
int BattleRowTop(int row, bool smallWindows);

class TKesBattleStatusWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  // Opens at the layout's place with one row (or column) per party member.
  void OpenStatus(int layout, bool smallWindows);
  int Layout() const { return layout_; }
  // Every frame: texts redrawn every 8 frames, gauges and bars every frame.
  void Update() override;
  void Draw(TCobaltBoard& board) override;
  void DrawItem(int x, int y, int index) override;
  void Refresh() override;
  // Rows in layouts 0 and 1, 80-pixel columns in layout 2.
  TRect CursorRect(int index) override;
  TRect ContentRect(int index) override;
  // Left and right go to the previous or next member whose gauge is full.
  void MoveCursor() override;
  // The member under the cursor flashes white whenever it moves and every 30 frames (the scene
  // calls this every frame while the status window has the cursor).
  void PulseSelected();

  // Layout 2: the left edge of a member's column, in window coordinates.
  static int ColumnLeft(int position) { return 80 * position; }

 private:
  void DrawGauges(TCobaltBoard& board, bool translucentStyle);
  void DrawColumns(TCobaltBoard& board);

  int layout_ = 0;
  bool small_ = false;
  int pulsedIndex_ = -1, pulseFrames_ = 0;
};

class TKesPartyCommandWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  // Fight, Auto, Escape; Escape in colour 3 unless the party can escape now.
  void OpenCommands(int layout, bool smallWindows, bool escapePossible);
  void DrawItem(int x, int y, int index) override;

 private:
  bool escapePossible_ = true;
};

class TKesActorCommandWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  // The actor's battle commands, then the row command; an escape-type command in colour 3 when
  // escaping is not possible.
  void OpenCommands(int layout, bool smallWindows, const TKesgPlayerItem& actor, bool escapePossible);
  // The battle command id under the cursor; 0 on the row command.
  int32_t CurrentCommand() const;
  bool OnRowCommand() const;
  const std::vector<int32_t>& Commands() const { return commands_; }
  void DrawItem(int x, int y, int index) override;

 private:
  std::vector<int32_t> commands_;
  bool escapePossible_ = true;
};

class TKesEnemyTargetWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  // One row per visible living enemy (troop positions in order); off screen outside layout 0.
  void OpenTargets(int layout, bool smallWindows);
  // The troop position under the cursor; -1 when none is left.
  int CurrentEnemy() const;
  const std::vector<int>& Enemies() const { return enemies_; }
  void DrawItem(int x, int y, int index) override;
  // Lists the enemies again (one may have fallen); the cursor stays on its enemy while it lives.
  void Refresh() override;

 private:
  std::vector<int> enemies_;
};

// Four lines of which the first is shown.
class TKesBattleMessageWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  void OpenMessages(bool smallWindows);
  // line 0 to 3; any other line is a broken promise of the battle scene.
  void SetLine(int line, const std::string& text);
  const std::string& Line(int line) const;
  void ClearLines();
  void Refresh() override;

 private:
  bool small_ = false;
  std::string lines_[4];
};

// Up to five condition names of the enemy being chosen, each in its colour; hidden when it holds
// none.
class TKesConditionLineWindow : public TKesWindow {
 public:
  using TKesWindow::TKesWindow;
  void ShowFor(const TKesgMonsterItem* enemy, bool smallWindows);
  const std::vector<int>& Conditions() const { return conditions_; }
  void Refresh() override;

 private:
  bool small_ = false;
  std::vector<int> conditions_;
};

// Over the battlefield, after the windows: the arrow above the member the status window's cursor
// chooses, the arrow on the enemy or actor being targeted, and the timers that run in battle. The
// arrow is the second system graphic's animated battle icon, its top left corner at the point
// given; `frame` animates it.
void DrawMemberArrow(TCobaltBoard& board, TKesSystemGraphic& skin, const TKesgPlayerItem& member, int frame);
void DrawTargetArrow(TCobaltBoard& board, TKesSystemGraphic& skin, const TKesgMonsterItem& enemy, int frame);
void DrawTargetArrow(TCobaltBoard& board, TKesSystemGraphic& skin, const TKesgPlayerItem& member, int frame);
// The party's timers that are visible and run in battle.
void DrawBattleTimers(TCobaltBoard& board, TKesSystemGraphic& skin);
