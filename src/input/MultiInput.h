#pragma once
// TMultiInput: the keyboard, the mouse buttons and one game pad as 25 logical buttons. A 10 ms
// sampler records the live set and every press between frames; once per frame Update freezes them
// into the frame's view (held, newly pressed, repeated, walking direction), so a press shorter than
// a frame is never lost and every reader in a frame sees the same input.

#include <array>
#include <atomic>
#include <cstdint>
#include <string_view>

#include "platform/Host.h"

enum TKesButton : int {
  btnDown = 0, btnLeft, btnRight, btnUp, btnDecision, btnCancel, btnMouseLeft, btnMouseRight, btnShift, btnCtrl,
  btnDigit0, btnDigit1, btnDigit2, btnDigit3, btnDigit4, btnDigit5, btnDigit6, btnDigit7, btnDigit8, btnDigit9,
  btnPlus, btnMinus, btnMultiply, btnDivide, btnDecimal,
  btnCount
};

using TButtonSet = uint32_t;
constexpr TButtonSet ButtonBit(int button) { return TButtonSet{1} << button; }

// The button's name as the input scripts spell it ("Decision", "Digit7"), and back (-1 if unknown).
std::string_view ButtonName(int button);
int ButtonFromName(std::string_view name);
// A physical key's name in the settings file and input scripts ("Space", "Kp2", "F8"); empty for
// None. And back: HostKey::None for an unknown name.
std::string_view HostKeyName(platform::HostKey key);
platform::HostKey HostKeyFromName(std::string_view name);

class TMultiInput {
 public:
  static constexpr int kKeysPerButton = 8;
  using KeyMap = std::array<std::array<platform::HostKey, kKeysPerButton>, btnCount>;

  // Thresholds of the pad's dead zone, in raw axis units.
  struct Thresholds {
    int32_t left, right, up, down;
  };

  // Takes the key map, probes the pad and starts the sampler on the host.
  explicit TMultiInput(platform::Host& host, const KeyMap& keyMap = DefaultKeyMap());
  ~TMultiInput();
  TMultiInput(const TMultiInput&) = delete;
  TMultiInput& operator=(const TMultiInput&) = delete;

  static KeyMap DefaultKeyMap();
  // The pad's dead zone: a quarter of the half range on each side of the centre.
  static Thresholds DefaultThresholds();
  // The buttons one snapshot of the devices holds down (nothing for an inactive application).
  static TButtonSet ButtonsOf(const platform::RawInput& in, const KeyMap& keyMap, const Thresholds& thresholds);

  // One sample of the devices (the host calls it every 10 ms).
  void Sample();
  void Update();
  void Flush();

  TButtonSet Held() const { return held_; }
  TButtonSet Pressed() const { return pressed_; }
  TButtonSet Repeated() const { return repeated_; }
  bool IsHeld(int button) const { return (held_ & ButtonBit(button)) != 0; }
  bool IsPressed(int button) const { return (pressed_ & ButtonBit(button)) != 0; }
  bool IsRepeated(int button) const { return (repeated_ & ButtonBit(button)) != 0; }
  // 0 none, 2 down, 4 left, 6 right, 8 up.
  int Direction() const { return direction_; }

  const Thresholds& JoystickThresholds() const { return thresholds_; }

 private:
  void RepeatStep();
  void DirectionStep();

  platform::Host& host_;
  KeyMap keyMap_;
  int repeatInterval_ = 4;
  std::atomic<TButtonSet> live_{0};
  std::atomic<TButtonSet> accumulator_{0};
  std::atomic<TButtonSet> held_{0};
  std::atomic<TButtonSet> pressed_{0};
  std::atomic<TButtonSet> repeated_{0};
  Thresholds thresholds_{};
  int repeatButton_ = 0;
  int repeatCounter_ = 0;
  int axisPriority_ = 0;
  int direction_ = 0;
};
