/*
 * Checks how TMultiInput turns raw key and joystick state into buttons, presses, repeats and a
 * direction. A test writes the device state into host.input, lets Sample() read it, and calls
 * Update() to close the frame before asking for results. Several samples may fall into one frame.
 * Results depend on earlier frames, so the order of steps inside a test matters.
 */
#include <gtest/gtest.h>

#include "input/MultiInput.h"
#include "support/TestHost.h"

using platform::HostKey;

namespace {
struct Input : ::testing::Test {
  TestHost host;
  TMultiInput input{host};

  // Replaces the whole key set, so a key left out of the list counts as released. It samples
  // without closing the frame.
  void Keys(std::initializer_list<HostKey> down) {
    host.input.keys.reset();
    for (HostKey k : down) host.input.keys.set(static_cast<int>(k));
    input.Sample();
  }
  // One frame: a sample with these keys down, then the frame update.
  void Frame(std::initializer_list<HostKey> down) {
    Keys(down);
    input.Update();
  }
};
}  // namespace

TEST_F(Input, AShortPressBetweenFramesIsStillSeen) {
  Frame({});
  Keys({HostKey::Z});
  Keys({});
  input.Update();
  EXPECT_TRUE(input.IsPressed(btnDecision));
  EXPECT_FALSE(input.IsHeld(btnDecision));
  input.Update();
  EXPECT_FALSE(input.IsPressed(btnDecision));
}

TEST_F(Input, HeldButtonRepeatsOnItsPressThen23FramesLaterThenEveryFour) {
  std::vector<int> repeatedOn;
  for (int frame = 1; frame <= 40; ++frame) {
    Frame({HostKey::Down});
    if (input.IsRepeated(btnDown)) repeatedOn.push_back(frame);
  }
  // The press is frame 1, the first repeat comes at 1 + 23 = 24, and the rest follow 4 apart.
  EXPECT_EQ(repeatedOn, (std::vector<int>{1, 24, 28, 32, 36, 40}));

  // Another press restarts the sequence for the highest-numbered newly pressed button.
  Frame({HostKey::Down, HostKey::Escape, HostKey::Space});
  EXPECT_EQ(input.Repeated(), ButtonBit(btnCancel));
  Frame({HostKey::Down, HostKey::Escape, HostKey::Space});
  EXPECT_EQ(input.Repeated(), 0u);
}

TEST_F(Input, DirectionFollowsTheAxisPressedLast) {
  // The rows are consecutive frames of one input object, so each expected direction depends on the
  // rows before it and they can't be reordered.
  const struct {
    std::initializer_list<HostKey> keys;
    int direction;
  } frames[] = {
      {{HostKey::Up}, 8},
      {{HostKey::Up, HostKey::Right}, 6},   // added later: right wins
      {{HostKey::Up}, 8},                    // released: up again
      {{HostKey::Left, HostKey::Right}, 0},  // opposite buttons cancel
      {{HostKey::Left}, 4},
      {{HostKey::Left, HostKey::Down}, 2},
      {{HostKey::Kp2, HostKey::Kp6}, 2},     // the vertical axis still wins until one is released
      {{}, 0},
  };
  for (const auto& f : frames) {
    Frame(f.keys);
    EXPECT_EQ(input.Direction(), f.direction);
  }
}

TEST_F(Input, AltKeepsTheKeyMapOutButNotTheModifiers) {
  Frame({HostKey::LAlt, HostKey::Enter, HostKey::LShift});
  EXPECT_FALSE(input.IsHeld(btnDecision));
  EXPECT_TRUE(input.IsHeld(btnShift));
  // With Alt up again, one key feeds two buttons.
  Frame({HostKey::Kp0});
  EXPECT_TRUE(input.IsHeld(btnCancel));
  EXPECT_TRUE(input.IsHeld(btnDigit0));
}

TEST_F(Input, InactiveApplicationEmptiesEverything) {
  Frame({HostKey::Left, HostKey::Space});
  ASSERT_EQ(input.Direction(), 4);
  host.input.active = false;
  // The same keys stay down, so only the inactive flag can account for the zeros.
  Frame({HostKey::Left, HostKey::Space});
  EXPECT_EQ(input.Held(), 0u);
  EXPECT_EQ(input.Pressed(), 0u);
  EXPECT_EQ(input.Direction(), 0);
}

TEST_F(Input, FlushDropsPressesMadeDuringATransition) {
  Frame({});
  Keys({HostKey::Space});
  input.Flush();
  EXPECT_FALSE(input.IsPressed(btnDecision));
  EXPECT_TRUE(input.IsHeld(btnDecision));
}

TEST_F(Input, PadUsesItsDeadZoneAndButtons) {
  const auto& t = input.JoystickThresholds();
  EXPECT_EQ(t.left, 32767 - 8191);
  EXPECT_EQ(t.right, 32767 + 8191);
  host.input.joystickPresent = true;
  // The comparison is strict: 24576 is still centred, while 24575 below counts as left.
  host.input.joyX = t.left;  // on the threshold: still centred
  host.input.joyY = 65535;
  host.input.joyButtons = 0b100;  // button 3
  Frame({});
  EXPECT_EQ(input.Held(), ButtonBit(btnDown) | ButtonBit(btnDecision));
  host.input.joyX = t.left - 1;
  host.input.joyY = 32767;
  host.input.joyButtons = 0b10000;  // button 5
  Frame({});
  EXPECT_EQ(input.Held(), ButtonBit(btnLeft) | ButtonBit(btnShift));
}
