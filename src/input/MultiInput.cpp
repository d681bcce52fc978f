/*
 * Turns raw keyboard, mouse and pad state into button sets, and those into presses, repeats and a
 * direction. The host calls Sample, which keeps the current buttons in live_ and gathers new
 * presses in accumulator_. Update takes both over, so a press that begins and ends between two
 * updates still counts. Repeat and direction are worked out from that copy and therefore come
 * after it. The name tables translate buttons and keys to text and back.
 */
#include "input/MultiInput.h"

using platform::HostKey;

namespace {
// Looked up by button number, so the order must follow the btn constants. A name left out would
// shift the later ones and leave an empty name at the end, with no error from the compiler.
constexpr std::array<std::string_view, btnCount> kButtonNames = {
    "Down", "Left", "Right", "Up", "Decision", "Cancel", "MouseLeft", "MouseRight", "Shift", "Ctrl",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
    "Plus", "Minus", "Multiply", "Divide", "Decimal"};

// In the order of HostKey.
constexpr std::array<std::string_view, platform::kHostKeyCount> kKeyNames = {
    "", "Down", "Left", "Right", "Up", "Kp0", "Kp1", "Kp2", "Kp3", "Kp4", "Kp5", "Kp6", "Kp7", "Kp8", "Kp9",
    "KpPlus", "KpMinus", "KpMultiply", "KpDivide", "KpDecimal", "KpEnter", "0", "1", "2", "3", "4", "5", "6",
    "7", "8", "9", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z", "Space", "Enter", "Escape", "Insert", "Delete", "Backspace",
    "Tab", "LShift", "RShift", "LCtrl", "RCtrl", "LAlt", "RAlt", "F1", "F2", "F3", "F4", "F5", "F6", "F7",
    "F8", "F9", "F10", "F11", "F12"};
// Spot checks: a key name added or dropped ahead of one of these shifts it and stops the build.
static_assert(kKeyNames[static_cast<int>(HostKey::F12)] == "F12" && kKeyNames[static_cast<int>(HostKey::Digit0)] == "0" &&
              kKeyNames[static_cast<int>(HostKey::Tab)] == "Tab");

HostKey Offset(HostKey first, int n) { return static_cast<HostKey>(static_cast<int>(first) + n); }
}  // namespace

std::string_view ButtonName(int button) {
  return button >= 0 && button < btnCount ? kButtonNames[button] : std::string_view();
}

int ButtonFromName(std::string_view name) {
  for (int i = 0; i < btnCount; ++i)
    if (kButtonNames[i] == name) return i;
  return -1;
}

std::string_view HostKeyName(HostKey key) {
  const int i = static_cast<int>(key);
  return i >= 0 && i < platform::kHostKeyCount ? kKeyNames[i] : std::string_view();
}

HostKey HostKeyFromName(std::string_view name) {
  if (name.empty()) return HostKey::None;
  for (int i = 1; i < platform::kHostKeyCount; ++i)
    if (kKeyNames[i] == name) return static_cast<HostKey>(i);
  return HostKey::None;
}

TMultiInput::KeyMap TMultiInput::DefaultKeyMap() {
  KeyMap map{};
  auto set = [&](int button, std::initializer_list<HostKey> keys) {
    int slot = 0;
    // Slots not filled here stay zero from map{} and are skipped as HostKey::None. The list is not
    // measured, so it must fit the slots a button has.
    for (HostKey k : keys) map[button][slot++] = k;
  };
  set(btnDown, {HostKey::Down, HostKey::Kp2, HostKey::J});
  set(btnLeft, {HostKey::Left, HostKey::Kp4, HostKey::H});
  set(btnRight, {HostKey::Right, HostKey::Kp6, HostKey::L});
  set(btnUp, {HostKey::Up, HostKey::Kp8, HostKey::K});
  set(btnDecision, {HostKey::Space, HostKey::Enter, HostKey::Z});
  set(btnCancel, {HostKey::Escape, HostKey::Kp0, HostKey::Insert, HostKey::X, HostKey::C, HostKey::V, HostKey::B,
                   HostKey::N});
  set(btnShift, {HostKey::LShift, HostKey::RShift});
  set(btnCtrl, {HostKey::LCtrl, HostKey::RCtrl});
  // Relies on both digit runs being consecutive in HostKey. A key may serve several buttons: Kp4
  // gives both Left and digit 4.
  for (int d = 0; d < 10; ++d) set(btnDigit0 + d, {Offset(HostKey::Kp0, d), Offset(HostKey::Digit0, d)});
  set(btnPlus, {HostKey::KpPlus});
  set(btnMinus, {HostKey::KpMinus});
  set(btnMultiply, {HostKey::KpMultiply});
  set(btnDivide, {HostKey::KpDivide});
  set(btnDecimal, {HostKey::KpDecimal});
  return map;
}

TMultiInput::TMultiInput(platform::Host& host, const KeyMap& keyMap)
    : host_(host), keyMap_(keyMap), thresholds_(DefaultThresholds()) {
  host_.SetInputSampler([this] { Sample(); });
}

// The sampler holds this object's address, so the host must let go of it before the object is
// gone.
TMultiInput::~TMultiInput() { host_.SetInputSampler(nullptr); }

TMultiInput::Thresholds TMultiInput::DefaultThresholds() {
  // The pad's axes are reported as 0..65535.
  const uint32_t min = 0, max = 65535;
  const int32_t centre = static_cast<int32_t>((max + min) / 2);
  // A quarter of the half range is the dead zone: 32767 * 25 / 100 = 8191, so the stick counts as
  // moved below 24576 or above 40958.
  const int32_t reach = static_cast<int32_t>((max - min) / 2) * 25 / 100;
  return {centre - reach, centre + reach, centre - reach, centre + reach};
}

TButtonSet TMultiInput::ButtonsOf(const platform::RawInput& in, const KeyMap& keyMap, const Thresholds& thresholds) {
  if (!in.active) return 0;
  TButtonSet now = 0;
  // A pad plugged in later still counts: the host reports whether it can be read right now.
  if (in.joystickPresent) {
    if (in.joyX < thresholds.left) now |= ButtonBit(btnLeft);
    if (in.joyX > thresholds.right) now |= ButtonBit(btnRight);
    if (in.joyY < thresholds.up) now |= ButtonBit(btnUp);
    if (in.joyY > thresholds.down) now |= ButtonBit(btnDown);
    if (in.joyButtons & 0b101) now |= ButtonBit(btnDecision);
    if (in.joyButtons & 0b10) now |= ButtonBit(btnCancel);
    if (in.joyButtons & 0b111000) now |= ButtonBit(btnShift);
  }
  const bool alt = in.keys[static_cast<int>(HostKey::LAlt)] || in.keys[static_cast<int>(HostKey::RAlt)];
  // With Alt down the mapped keys are ignored, so Alt+Enter makes no Decision. Pad and mouse still
  // count, and so do Shift and Ctrl, which are read again below without the key map.
  if (!alt) {
    for (int b = 0; b < btnCount; ++b)
      for (HostKey k : keyMap[b])
        if (k != HostKey::None && in.keys[static_cast<int>(k)]) now |= ButtonBit(b);
  }
  if (in.mouseLeft) now |= ButtonBit(btnMouseLeft);
  if (in.mouseRight) now |= ButtonBit(btnMouseRight);
  if (in.keys[static_cast<int>(HostKey::LShift)] || in.keys[static_cast<int>(HostKey::RShift)]) now |= ButtonBit(btnShift);
  if (in.keys[static_cast<int>(HostKey::LCtrl)] || in.keys[static_cast<int>(HostKey::RCtrl)]) now |= ButtonBit(btnCtrl);
  return now;
}

void TMultiInput::Sample() {
  const platform::RawInput in = host_.ReadInput();
  // Losing focus also wipes what the last Update handed out, so no press from before carries over.
  if (!in.active) {
    live_ = 0;
    accumulator_ = 0;
    held_ = 0;
    pressed_ = 0;
    repeated_ = 0;
    return;
  }
  const TButtonSet previous = live_;
  const TButtonSet now = ButtonsOf(in, keyMap_, thresholds_);
  live_ = now;
  // Only buttons that were up in the previous sample are added: Down held while Decision goes down
  // adds Decision alone.
  accumulator_.fetch_or(now & ~previous);
}

void TMultiInput::Update() {
  held_ = live_.load();
  // Reading and clearing happen in one step, so a press sampled at this moment is kept for the
  // next Update, not lost.
  pressed_ = accumulator_.exchange(0);
  RepeatStep();
  DirectionStep();
}

// The first Update takes the waiting presses and the second replaces them with whatever came
// since, normally nothing. Buttons still down remain held.
void TMultiInput::Flush() {
  Update();
  Update();
}

void TMultiInput::RepeatStep() {
  const TButtonSet pressed = pressed_;
  if (pressed != 0) {
    repeatCounter_ = 1;
    // Of several new presses the highest-numbered button repeats. The zero test above is needed,
    // as __builtin_clz is undefined for 0.
    repeatButton_ = 31 - __builtin_clz(pressed);
  }
  repeated_ = 0;
  if (repeatCounter_ == 0) return;
  if (!(held_ & ButtonBit(repeatButton_))) return;
  // Fires at once, then after a longer wait at a steady pace: with an interval of 4, on counts 1,
  // 24, 28, 32 and so on.
  if (repeatCounter_ == 1 || (repeatCounter_ >= 6 * repeatInterval_ && repeatCounter_ % repeatInterval_ == 0))
    repeated_ = ButtonBit(repeatButton_);
  ++repeatCounter_;
}

void TMultiInput::DirectionStep() {
  const TButtonSet held = held_;
  int dx = 0, dy = 0;
  if (held & ButtonBit(btnDown)) ++dy;
  if (held & ButtonBit(btnUp)) --dy;
  if (held & ButtonBit(btnLeft)) --dx;
  if (held & ButtonBit(btnRight)) ++dx;
  if (dx != 0 && dy != 0) {
    // On a diagonal the axis not used by the last straight direction wins, so holding Right and
    // adding Down turns down. The priority is left alone meanwhile, which keeps the choice steady.
    if (axisPriority_ == 0) dy = 0;
    else dx = 0;
  } else if (dx != 0) {
    axisPriority_ = 1;
  } else if (dy != 0) {
    axisPriority_ = 0;
  }
  // Directions are numbered as on a numeric keypad, 0 for none; opposite buttons have already
  // cancelled out.
  direction_ = dy > 0 ? 2 : dx < 0 ? 4 : dx > 0 ? 6 : dy < 0 ? 8 : 0;
}
