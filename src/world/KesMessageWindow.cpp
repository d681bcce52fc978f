/*
 * Types a message into the window a step at a time, then runs the choice list or number entry that
 * may follow it. Prepare or PrepareOneLine comes first, since it sizes the window and clears the
 * last message's state; lines, choices or a number input are added after it. Update then takes one
 * stage per frame: a wait, typing through TypeFrame, or AfterTyping, which reads the keys and
 * closes the window. line_ and pos_ mark the typing position, and cursorActive_ tells whether
 * input has begun.
 */
#include "world/KesMessageWindow.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "base/Assertion.h"
#include "data/DataError.h"
#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/GR_SystemGraphic.h"
#include "input/MultiInput.h"
#include "party/LGD_PartyInfo.h"
#include "party/LGD_Player.h"
#include "platform/TextCodec.h"
#include "world/LGD_Character.h"
#include "world/LGD_System.h"

namespace {

constexpr char kThinSpace = '\x01';  // drawn as a 3-pixel space

bool IsLead(uint8_t byte) { return Kes().codec && Kes().codec->IsLeadByte(byte); }

// Bytes of the character at `i`: a lead byte takes its trail with it, unless the text ends first.
size_t CharLength(std::string_view text, size_t i) { return IsLead(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1; }

bool Pressed(int button) { return Kes().input && Kes().input->IsPressed(button); }

// The hero's name as play has left it; 0 names the leader (with nobody in the party, hero 0, which
// does not exist).
std::string ActorName(int n) {
  const TKesgPartyInfo* party = Kes().partyInfo;
  const int32_t id = n == 0 && party ? party->MemberIdAt(0) : n;
  if (!Kes().player) throw EKesMissingData(kes_message::kHero);
  return Kes().player->ActorById(id).GetName();
}

}  // namespace

TKesMessageWindow::TKesMessageWindow(TKesWindowHost& host) : TKesWindow(host), gold_(host) {}

// Has to follow Setup, because the column and item widths come from width_: 320 gives items 292
// pixels wide. choiceResult_ is cleared too, so a choice needs its target set after this or the
// assertion in AfterTyping fails.
void TKesMessageWindow::ResetFields() {
  lines_.clear();
  columns_ = 1;
  columnWidth_ = width_;
  itemCount_ = 0;
  leftMargin_ = 14;
  itemWidth_ = width_ - 28;
  line_ = 0;
  pos_ = 0;
  pen_ = 0;
  color_ = 0;
  speed_ = 1;
  wait_ = 0;
  waitingForKey_ = autoClose_ = fast_ = false;
  choiceCount_ = 0;
  choiceCancel_ = 0;
  choiceResult_ = nullptr;
  numberValue_ = numberDigits_ = numberVariable_ = 0;
  priceCheck_ = false;
  price_ = 0;
}

void TKesMessageWindow::Prepare() {
  TKesgSystem* system = Kes().system;
  if (host_.SceneId() != 0 || !system) {
    position_ = 0;
    columns_ = 1;
    Setup(0, 0, 320, 80, false);
  } else {
    int position = std::clamp(system->MessagePosition, 0, 2);
    // Keeps the window off the hero. A middle setting always gives way: heroY 130 yields the top,
    // 100 the bottom. The other settings change only when heroY is at most 112 or above 151, and
    // stay as they are in between.
    if (system->MessageAutoPosition && Kes().hero) {
      const int heroY = Kes().hero->ScreenY();
      if (position == 1) position = heroY >= 120 ? 0 : 2;
      else if (heroY <= 112) position = 2;
      else if (heroY > 151) position = 0;
    }
    position_ = position;
    columns_ = 1;
    // Only the first message since the last Dispose animates open; later ones take over the window
    // already standing.
    Setup(0, 80 * position_, 320, 80, !alreadyOpen_);
    alreadyOpen_ = true;
  }
  if (host_.MessageTransparent()) {
    window_.Clear();
    background_.Clear();
  }
  ResetFields();
}

void TKesMessageWindow::PrepareOneLine() {
  position_ = 0;
  columns_ = 1;
  Setup(0, 0, 320, 32, false);
  ResetFields();
}

// Returns -1 and leaves pos alone when no bracket follows; "[]" reads as 0. Scanning runs on to
// the "]" after the digits stop counting, so the rest is not taken for text. "[99999999999]" keeps
// the nine digits that fit, 999999999.
int TKesMessageWindow::ReadBracketNumber(std::string_view text, size_t& pos) {
  if (pos >= text.size() || text[pos] != '[') return -1;
  ++pos;
  // The longest leading part that reads as an integer counts ("[12x]" is 12).
  int64_t value = 0;
  bool negative = false, digits = true;
  size_t i = pos;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  for (; i < text.size() && text[i] != ']'; ++i) {
    const char c = text[i];
    if (!digits || c < '0' || c > '9') {
      digits = false;
      continue;
    }
    const int64_t next = value * 10 + (c - '0');
    if (next > INT32_MAX) digits = false;  // the prefix stops parsing here
    else value = next;
  }
  pos = i < text.size() ? i + 1 : i;  // past the "]", or at the end of an unfinished code
  return static_cast<int>(negative ? -value : value);
}

// With variable 3 holding 2, "\N[\V[3]]" leaves pass 1 as "\N[2]" and pass 2 as the name of actor
// 2. Other codes stay in for TypeFrame. The line is stored last, so a throw from ActorName leaves
// lines_ unchanged.
void TKesMessageWindow::AddLine(std::string_view text) {
  if (LineCount() >= kMaxLines) return;
  // Pass 1: variables and thin spaces; "\\" stays doubled so pass 2 does not read a code in it.
  std::string first;
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      const size_t n = CharLength(text, i);
      first.append(text.substr(i, n));
      i += n;
      continue;
    }
    const char code = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    if (code == 'v') {
      size_t p = i + 2;
      const int id = ReadBracketNumber(text, p);
      first += std::to_string(Kes().system ? Kes().system->GetVariable(id) : 0);
      i = p;
    } else if (code == '\\') {
      first += "\\\\";
      i += 2;
    } else if (code == '_') {
      first += kThinSpace;
      i += 2;
    } else {
      first += '\\';  // the next character is copied whole on the next turn
      ++i;
    }
  }
  // Pass 2: actor names, so that "\N[\V[m]]" names the actor whose number is in variable m.
  std::string second;
  for (size_t i = 0; i < first.size();) {
    if (first[i] != '\\' || i + 1 >= first.size()) {
      const size_t n = CharLength(first, i);
      second.append(first, i, n);
      i += n;
      continue;
    }
    const char code = static_cast<char>(std::tolower(static_cast<unsigned char>(first[i + 1])));
    if (code == 'n') {
      size_t p = i + 2;
      second += ActorName(ReadBracketNumber(first, p));
      i = p;
    } else if (code == '\\') {
      second += "\\\\";
      i += 2;
    } else {
      second += '\\';
      ++i;
    }
  }
  lines_.push_back(std::move(second));
  // Shows the gold before typing begins. TypeFrame meets the same code again, but OpenGoldWindow
  // returns early when the window exists and is not closing.
  if (lines_.size() == 1 && lines_[0].rfind("\\$", 0) == 0) OpenGoldWindow();
}

// Choices are typed like other lines but skip AddLine's substitutions. The first one fixes where
// the cursor rows start, 2 * 16 + 8 = 40 after two message lines, so the message lines have to be
// added before it.
void TKesMessageWindow::AddChoice(std::string_view text) {
  if (LineCount() >= kMaxLines) return;
  if (choiceCount_ == 0) topMargin_ = LineCount() * 16 + 8;
  lines_.push_back("  " + std::string(text));
  ++itemCount_;
  ++choiceCount_;
}

void TKesMessageWindow::SetNumberInput(int digits, int variableId) {
  // Nine digits is the most an int holds; more would overflow the value.
  numberDigits_ = std::clamp(digits, 0, 9);
  numberVariable_ = variableId;
  numberValue_ = 0;
}

void TKesMessageWindow::OpenGoldWindow() {
  if (host_.SceneId() != 0) return;
  if (gold_.Exists() && gold_.ClosingState() == 0) return;
  // Takes the edge away from the message: the bottom when that is at the top, otherwise the top.
  const int y = position_ == 0 ? 208 : 0;
  if (gold_.ClosingState() == 1) {
    gold_.Dispose();
    gold_.Open(232, y, 88, 32, false);
  } else {
    gold_.Open(232, y, 88, 32, true);
  }
}

void TKesMessageWindow::Close() {
  gold_.Close();
  TKesWindow::Close();
  if (host_.SceneId() == 2) Dispose();
}

void TKesMessageWindow::Dispose() {
  TKesWindow::Dispose();
  lines_.clear();
  gold_.Dispose();
  alreadyOpen_ = false;
}

void TKesMessageWindow::PlaySystemSound(TKesSystem::SoundSlot slot) {
  if (TKesgSystem* system = Kes().system) system->PlaySound(system->GetSound(slot));
}

bool TKesMessageWindow::FaceShown() const { return Kes().system && Kes().system->HasFace(); }
bool TKesMessageWindow::FaceOnLeft() const { return FaceShown() && Kes().system->FaceRight == 0; }

// Both windows advance even while the message is opening or closing; typing and keys wait for
// IsOpen. A wait_ of 3 skips three updates and typing resumes on the fourth. A key that ends a
// pause resumes typing in the same update.
void TKesMessageWindow::Update() {
  TKesWindow::Update();
  gold_.Update();
  if (!IsOpen()) return;
  if (wait_ > 0) {
    --wait_;
    return;
  }
  if (waitingForKey_) {
    if (!Pressed(btnDecision) && !Pressed(btnCancel)) return;
    waitingForKey_ = false;
  }
  if (!AllTyped()) TypeFrame();
  else AfterTyping();
}

// Each pass runs the codes at pos_, then types one step of at most two bytes. It returns after
// that step unless fast_ is set. line_ must be below LineCount() on entry.
void TKesMessageWindow::TypeFrame() {
  const bool fastKey = kes::Startup().testPlayMode && Kes().input && Kes().input->IsHeld(btnShift);
  for (;;) {
    const std::string& text = lines_[line_];
    // Set anew for each line, so "\>" does not carry over to the next one. Shift held in test play
    // brings the line out in one update unless "\<" slows it.
    if (pos_ == 0) fast_ = fastKey;
    // Codes at the current position: colour and speed take no frame of their own.
    bool literal = false;
    while (pos_ + 1 < text.size() && text[pos_] == '\\') {
      const char code = static_cast<char>(std::tolower(static_cast<unsigned char>(text[pos_ + 1])));
      if (code == 'c' || code == 's') {
        size_t p = pos_ + 2;
        const int n = ReadBracketNumber(text, p);
        if (code == 'c' && n >= 0 && n < 20) color_ = n;
        if (code == 's') speed_ = std::clamp(n, 1, 20);
        pos_ = p;
        continue;
      }
      if (code == '\\') {
        ++pos_;  // the second backslash is typed as a character
        literal = true;
        break;
      }
      // An unknown code skips its character whole, so a double-byte character is never split.
      pos_ += 1 + CharLength(text, pos_ + 1);
      switch (code) {
        case '!':
          waitingForKey_ = true;
          frameCounter_ = 0;  // the arrow shows at once
          break;
        case '$': OpenGoldWindow(); break;
        case '.':
          if (!fast_) wait_ = std::max(wait_, 15);
          break;
        case '|':
          if (!fast_) wait_ = std::max(wait_, 60);
          break;
        case '>': fast_ = true; break;
        case '<': fast_ = false; break;
        case '^': autoClose_ = true; break;
        default: break;
      }
      // Unless fast, the code ends this update. The longer delay wins: "\." at speed 4 waits 15
      // updates, not 3.
      if (!fast_) {
        wait_ = std::max(wait_, speed_ - 1);
        return;
      }
    }
    // An unfinished code (a backslash ending the line) is skipped like any unknown code.
    if (!literal && pos_ + 1 == text.size() && text[pos_] == '\\') ++pos_;

    size_t bytes = 0;
    if (pos_ < text.size()) {
      const uint8_t b0 = static_cast<uint8_t>(text[pos_]);
      bytes = CharLength(text, pos_);
      // The next byte stays out of the step when it starts a double-byte character, which would be
      // split, or a code, which the loop above must read. At speed 1 "ab" is one step, but "a$b"
      // is "a" and then "$b".
      if (bytes == 1 && pos_ + 1 < text.size()) {
        const uint8_t b1 = static_cast<uint8_t>(text[pos_ + 1]);
        const bool pairable = !IsLead(b1) && b1 != '\\';
        // A pair goes out together at speed 1; faster, only "$" keeps its letter (or second "$").
        if (speed_ > 1 ? b0 == '$' && pairable : pairable && (b1 != '$' || b0 == '$')) bytes = 2;
      }
      const std::string_view step(text.data() + pos_, bytes);
      // Keeps a 12-pixel step inside the 320-pixel window: the last start is 8 + 298 = 306, or 80
      // + 226 = 306 beside a left face. Text past the limit is still consumed, just not drawn.
      const int limit = FaceShown() ? 226 : 298;
      if (pen_ <= limit) DrawItemText(pen_ + (FaceOnLeft() ? 80 : 8), line_ * 16 + 8, step, color_, true);
      pos_ += bytes;
      pen_ += 6 * static_cast<int>(bytes);
      if (step == "$$") pen_ -= 6;
      pen_ -= 3 * static_cast<int>(std::count(step.begin(), step.end(), kThinSpace));
    }
    if (pos_ >= text.size()) {
      pos_ = 0;
      pen_ = 0;
      ++line_;
    }
    if (line_ < LineCount()) {
      if (fast_) continue;
      if (speed_ > 1) wait_ = std::max(wait_, static_cast<int>(bytes) * speed_ / 2);
      return;
    }
    // The last line is done.
    frameCounter_ = 0;
    if (choiceCount_ > 0) {
      if (FaceShown()) {
        itemWidth_ = width_ - 100;
        leftMargin_ = FaceOnLeft() ? 86 : 14;
      }
      SetCursorActive(true);
    }
    wait_ = 1;
    return;
  }
}

// With a number input, the first call only lays out one column per digit and activates the cursor;
// its return leaves the keys to the next update. From then on numberDigits_ tells number entry
// from a choice.
void TKesMessageWindow::AfterTyping() {
  if (!cursorActive_ && numberDigits_ > 0) {
    columns_ = itemCount_ = numberDigits_;
    leftMargin_ = FaceOnLeft() ? 92 : 20;
    topMargin_ = LineCount() * 16 + 8;
    itemWidth_ = 6;
    columnWidth_ = 12;
    SetCursorActive(true);
    return;
  }
  if (!cursorActive_) {
    if (autoClose_ || Pressed(btnDecision) || Pressed(btnCancel)) Close();
    return;
  }
  if (numberDigits_ == 0) {
    if (Pressed(btnDecision)) {
      // With the price check on, choice 0 is refused while the party's gold is below price_: the
      // buzzer sounds and the window stays open.
      if (priceCheck_ && index_ == 0 && host_.PartyGold() < price_) {
        PlaySystemSound(TKesSystem::BuzzerSound);
        return;
      }
      PlaySystemSound(TKesSystem::DecisionSound);
      base::Assert(choiceResult_ != nullptr, "GameWindows");
      *choiceResult_ = index_;
      Close();
    } else if (Pressed(btnCancel) && choiceCancel_ > 0) {
      // choiceCancel_ counts from 1 so that 0 can forbid cancelling: a value of 2 stores 1, as if
      // the second choice had been picked.
      PlaySystemSound(TKesSystem::CancelSound);
      base::Assert(choiceResult_ != nullptr, "GameWindows");
      *choiceResult_ = choiceCancel_ - 1;
      Close();
    }
    return;
  }
  // Number entry: the digit under the cursor turns; there is no cancel.
  const bool down = host_.Repeated(TKesWindowKey::Down), up = host_.Repeated(TKesWindowKey::Up);
  if (down || up) {
    char digits[16];
    // Zero padding gives every column a digit: 42 in three digits is "042", and Up in the middle
    // column makes it "052". Down adds 9 modulo 10, so 0 becomes 9 without a borrow.
    std::snprintf(digits, sizeof digits, "%.*d", numberDigits_, numberValue_);
    char& d = digits[index_];
    d = static_cast<char>('0' + (d - '0' + (down ? 9 : 1)) % 10);
    numberValue_ = std::atoi(digits);
    host_.PlayCursorSound();
  }
  if (Pressed(btnDecision)) {
    PlaySystemSound(TKesSystem::DecisionSound);
    if (Kes().system) Kes().system->SetVariable(numberVariable_, numberValue_);
    Close();
  }
}

void TKesMessageWindow::DrawNumberDigits() {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%.*d", numberDigits_, numberValue_);
  for (int i = 0; i < numberDigits_; ++i) {
    contents_.FillArea(ContentRect(i), 0);
    host_.SystemGraphic().DrawText(contents_, 12 * i + leftMargin_, LineCount() * 16 + 8, std::string_view(digits + i, 1), color_);
  }
  for (int i = 0; i < numberDigits_; ++i) ComposeItem(i, i == index_);
}

void TKesMessageWindow::Draw(TCobaltBoard& board) {
  if (Exists() && numberDigits_ > 0 && cursorActive_) DrawNumberDigits();
  TKesWindow::Draw(board);
  if (IsOpen()) {
    if (FaceShown()) {
      TCobaltSheet& face = Kes().system->FaceSheet();
      board.Draw(x_ + (FaceOnLeft() ? 16 : 256), y_ + 16, face.BoundsRect(), face);
    }
    // The arrow shows for 20 counts of frameCounter_ and hides for the next 20, so TypeFrame's
    // reset to 0 starts it in the visible half.
    if (!cursorActive_ && numberDigits_ == 0 && (frameCounter_ / 20) % 2 == 0 && (AllTyped() || waitingForKey_) && !autoClose_)
      host_.SystemGraphic().DrawDownArrow(board, x_ + width_ / 2 - 8, y_ + height_ - 8);
  }
  gold_.Draw(board);
}

// An empty pool gives an empty string, which the caller cannot tell from a queued empty line.
std::string TKesMessagePool::TakeFirst() {
  if (lines_.empty()) return {};
  std::string first = std::move(lines_.front());
  lines_.pop_front();
  return first;
}
