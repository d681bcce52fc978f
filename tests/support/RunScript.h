#pragma once
// Runs a script of command lines to its end in one go, for tests of single commands: the end line
// is added, and a command that stops the interpreter (a wait, a message) or a script that does not
// finish within 100 lines fails the test.
#include <gtest/gtest.h>

#include <vector>

#include "data/LD_EventScript.h"
#include "world/LGD_Scripter.h"

inline void RunScriptToEnd(TKesgBaseScripter& scripter, const std::vector<TKesOwnedScriptLine>& lines,
                           int32_t eventId = 0) {
  TKesEventScriptList list;
  for (const auto& line : lines) list.Append(line);
  list.Append({0, 0, {}, {}});
  scripter.Start(eventId, list);
  for (int n = 0; n < 100 && scripter.IsRunning(); ++n) ASSERT_TRUE(scripter.ExecuteCommand());
  ASSERT_FALSE(scripter.IsRunning());
}
