#pragma once
// TKesMessageWindow: the text of event scripts, up to four lines typed out a character or two per
// frame in a 320 x 80 window, with inline text codes (colour, speed, pauses, variable values, actor
// names), an optional face, a gold window, and after the text a list of choices or a number entry.
// The interpreter fills it and counts the message as running while the window exists.
//
// TKesMessagePool: a first-in first-out queue of lines that battles and level-up reports fill and
// the battle scene shows one after another.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "data/LD_System.h"
#include "ui/KesGoldWindow.h"
#include "ui/KesWindow.h"

class TKesMessageWindow : public TKesWindow {
 public:
  static constexpr int kMaxLines = 4;

  explicit TKesMessageWindow(TKesWindowHost& host);

  // Start of a message: the position (with the automatic move away from the hero on the field),
  // the window set up (without animation when one was already open) and every field reset.
  void Prepare();
  // A one-line window at the top, as the battle scene shows its messages.
  void PrepareOneLine();
  // Expands the variable, space and actor-name codes and appends the line; a fifth line is ignored.
  // The first line beginning with the gold code opens the gold window at once.
  void AddLine(std::string_view text);
  // Appends a choice as a selectable line below the text.
  void AddChoice(std::string_view text);
  int LineCount() const { return static_cast<int>(lines_.size()); }
  const std::vector<std::string>& Lines() const { return lines_; }

  // ---- what the interpreter sets after the lines
  // 0: cancel is refused; otherwise the 1-based choice that cancel reports.
  void SetChoiceCancel(int value) { choiceCancel_ = value; }
  int ChoiceCancel() const { return choiceCancel_; }
  // Where the chosen 0-based index is written; owned by the interpreter, which must set it before
  // a choice can be confirmed. Cleared by Prepare and Dispose.
  void SetChoiceResult(int* slot) { choiceResult_ = slot; }
  // A number entry of `digits` digits (0 = none) whose value goes into variable `variableId`.
  void SetNumberInput(int digits, int variableId);
  int NumberDigits() const { return numberDigits_; }
  int NumberValue() const { return numberValue_; }
  // Inns: the first choice is refused while the party's gold is below `price`.
  void SetPriceCheck(bool on, int price) {
    priceCheck_ = on;
    price_ = price;
  }
  // The next message opens without the opening animation (set by Prepare, cleared by Dispose).
  bool AlreadyOpen() const { return alreadyOpen_; }
  void SetAlreadyOpen(bool open) { alreadyOpen_ = open; }

  // 0 top, 1 middle, 2 bottom.
  int Position() const { return position_; }
  int TextColor() const { return color_; }
  int Speed() const { return speed_; }
  int Wait() const { return wait_; }
  bool WaitingForKey() const { return waitingForKey_; }
  bool AutoClose() const { return autoClose_; }
  // Every line typed (choices and number entry may still be running).
  bool AllTyped() const { return line_ >= LineCount(); }

  // Only on the field and only when the gold window is not already open.
  void OpenGoldWindow();
  TKesGoldWindow& GoldWindow() { return gold_; }

  void Close() override;
  void Dispose() override;
  void Update() override;
  void Draw(TCobaltBoard& board) override;

 protected:
  // The decision, cancel and buzzer sounds of the system state.
  virtual void PlaySystemSound(TKesSystem::SoundSlot slot);

 private:
  void ResetFields();
  void TypeFrame();
  void AfterTyping();
  void FinishLine();
  // Reads "[n]" at `pos` (just after a code's letter) and moves `pos` past what it read; -1
  // without a bracket.
  static int ReadBracketNumber(std::string_view text, size_t& pos);
  bool FaceShown() const;
  bool FaceOnLeft() const;
  void DrawNumberDigits();

  TKesGoldWindow gold_;
  std::vector<std::string> lines_;
  int line_ = 0;
  size_t pos_ = 0;
  int pen_ = 0;
  int position_ = 2;
  int color_ = 0, speed_ = 1, wait_ = 0;
  bool waitingForKey_ = false, autoClose_ = false, fast_ = false;
  int choiceCount_ = 0;
  int choiceCancel_ = 0;
  int* choiceResult_ = nullptr;
  int numberValue_ = 0, numberDigits_ = 0, numberVariable_ = 0;
  bool priceCheck_ = false;
  int price_ = 0;
  bool alreadyOpen_ = false;
};

class TKesMessagePool {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }
  void Clear() { lines_.clear(); }
  void Append(std::string text) { lines_.push_back(std::move(text)); }
  // The oldest line, removed; empty when the pool is empty.
  std::string TakeFirst();

 private:
  std::deque<std::string> lines_;
};
