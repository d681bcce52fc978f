#include <gtest/gtest.h>

#include "world/LGD_System.h"

TEST(SystemState, SwitchesAndVariablesGrowOnWriteAndReadZeroOutside) {
  TKesgSystem s;
  s.Reset();
  s.SetVariable(2, 7);
  s.SetVariable(5, 3);
  EXPECT_EQ(s.VariableCount(), 5);
  EXPECT_EQ(s.GetVariable(3), 0);
  EXPECT_EQ(s.GetVariable(4), 0);
  EXPECT_EQ(s.GetVariable(5), 3);
  EXPECT_EQ(s.GetVariable(6), 0);
  s.SetVariable(1, INT32_MIN);
  EXPECT_EQ(s.GetVariable(1), INT32_MIN);

  s.SetSwitch(0, 1);
  s.SetSwitch(-1, 1);
  EXPECT_EQ(s.SwitchCount(), 0);
  EXPECT_EQ(s.GetSwitch(0), 0);
  EXPECT_EQ(s.GetSwitch(-1), 0);
  s.SetSwitch(3, 1);
  EXPECT_EQ(s.SwitchCount(), 3);
  EXPECT_EQ(s.GetSwitch(3), 1);
  EXPECT_EQ(s.GetSwitch(2), 0);
}

TEST(SystemState, ResetRestoresNewGameValues) {
  TKesgSystem s;
  s.SceneId = 4;
  s.FrameCount = 99;
  s.SetSwitch(1, 1);
  s.MessagePosition = 0;
  s.SaveAllowed = false;
  s.LastSaveSlot = 7;
  s.Reset();
  EXPECT_EQ(s.SceneId, 0);
  EXPECT_EQ(s.FrameCount, 0);
  EXPECT_EQ(s.SwitchCount(), 0);
  EXPECT_EQ(s.MessagePosition, 2);
  EXPECT_EQ(s.MessageAutoPosition, 1);
  EXPECT_TRUE(s.SaveAllowed);
  EXPECT_EQ(s.LastSaveSlot, 1);
}
