/*
 * Checks that the window host reports the settings of the running game and maps each window key to
 * its own button. The fixture puts a database, a system and an input object into the global
 * runtime object, where the host, built without arguments, finds them. The tests then change those
 * objects directly and ask the host again, so its answers have to follow the current values.
 */
#include <gtest/gtest.h>

#include "data/LD_Database.h"
#include "game/KesRuntime.h"
#include "input/MultiInput.h"
#include "support/TestHost.h"
#include "world/KesGameWindowHost.h"
#include "world/LGD_System.h"

namespace {
struct GameWindowHost : ::testing::Test {
  TKesRuntimeScope runtime;
  TestHost platformHost;
  TMultiInput input{platformHost};
  TKesDatabase db;
  TKesgSystem system;
  TKesGameWindowHost host;

  GameWindowHost() {
    Kes().input = &input;
    Kes().database = &db;
    Kes().system = &system;
  }
};
}  // namespace

TEST_F(GameWindowHost, ReadsTheSettingsOfTheRunningGame) {
  EXPECT_EQ(&host.SystemGraphic(), &system.Graphic());
  system.SceneId = 3;
  system.MessageTransparent = 1;
  db.Battle.SmallWindows = 1;
  db.Battle.TranslucentWindows = true;
  db.Vocabulary.Set(TKesVocabulary::Currency, "Gil");
  EXPECT_EQ(host.SceneId(), 3);
  EXPECT_TRUE(host.MessageTransparent());
  EXPECT_TRUE(host.SmallWindowLayout());
  EXPECT_TRUE(host.TranslucentWindowLayout());
  EXPECT_EQ(host.CurrencyWord(), "Gil");
  EXPECT_EQ(host.PartyGold(), 0);

  // Only the small-window setting 1 makes the rows small.
  db.Battle.SmallWindows = 2;
  system.MessageTransparent = 0;
  db.Battle.TranslucentWindows = false;
  EXPECT_FALSE(host.SmallWindowLayout());
  EXPECT_FALSE(host.MessageTransparent());
  EXPECT_FALSE(host.TranslucentWindowLayout());
}

TEST_F(GameWindowHost, EachKeyReadsItsOwnButtonOfThisFrame) {
  const std::pair<platform::HostKey, TKesWindowKey> keys[] = {
      {platform::HostKey::Down, TKesWindowKey::Down}, {platform::HostKey::Left, TKesWindowKey::Left},
      {platform::HostKey::Right, TKesWindowKey::Right}, {platform::HostKey::Up, TKesWindowKey::Up}};
  // One key is held per round, and Sample and Update run before the host is asked. Asking for all
  // four keys each time shows that the three others stay false.
  for (const auto& [pressed, expected] : keys) {
    platformHost.input.keys.reset();
    platformHost.input.keys.set(static_cast<int>(pressed));
    input.Sample();
    input.Update();
    for (const auto& [other, key] : keys) EXPECT_EQ(host.Repeated(key), key == expected) << static_cast<int>(key);
  }
}
