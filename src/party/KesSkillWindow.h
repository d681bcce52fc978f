#pragma once
// TKesSkillWindow: two columns of a hero's skills with their SP costs, a help line describing the
// skill under the cursor, and a line about the hero above the list in the menu (name, level,
// condition, HP and SP) or, in the traditional battle layout, a small window with the hero's SP.
// A battle's skill-subset command lists only the skills of its own type.

#include <cstdint>
#include <vector>

#include "ui/KesHelpWindow.h"

class TKesgPlayerItem;

class TKesSkillWindow : public TKesWindow {
 public:
  explicit TKesSkillWindow(TKesWindowHost& host);

  // actor: the hero's id; battleCommand: the battle command that opened the list (0 in the menu).
  void OpenSkills(int32_t actor, int32_t battleCommand);
  // The skill under the cursor; 0 past the end of the list.
  int32_t CurrentSkill() const;
  // Puts the cursor on the first listed skill with that id; nothing when none is listed.
  void SelectSkill(int32_t skillId);

  void DrawItem(int x, int y, int index) override;
  void Refresh() override;
  void Update() override;
  void Draw(TCobaltBoard& board) override;

  TKesHelpWindow& HelpWindow() { return help_; }
  TKesWindow& SummaryWindow() { return summary_; }
  TKesWindow& CostWindow() { return cost_; }

 private:
  TKesgPlayerItem* Actor() const;
  void ReadList();
  void DrawSummary(const TKesgPlayerItem& actor);
  void UpdateHelpText();
  bool ShowsCostWindow();

  int32_t actor_ = 0;
  TKesHelpWindow help_;
  TKesWindow summary_, cost_;
  std::vector<int32_t> skills_;
  // The skill type a subset command lists; meaningful only while filtered_ is set.
  bool filtered_ = false;
  int32_t filterType_ = 0;
};
