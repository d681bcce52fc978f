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

#include <filesystem>

#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "data/LD_Database.h"
#include "gfx/CobaltBitmap.h"
#include "gfx/CobaltImage.h"

namespace {
struct Effective : ::testing::Test {
  TKesRuntimeScope runtime;
  TKesDatabase db;
  TKesgSystem s;
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("effective-" + std::to_string(::getpid()));
  void SetUp() override {
    // Two small skins the system state can load.
    TCobaltBitmap skin;
    skin.SetFormat(8, 160, 80);
    std::filesystem::create_directories(folder / "System");
    cobalt_image::WriteFileBytes((folder / "System" / "System.png").string(), cobalt_image::WritePng(skin));
    cobalt_image::WriteFileBytes((folder / "System" / "Blue.png").string(), cobalt_image::WritePng(skin));
    kes::Startup().programFolder = folder.string() + "/";
    db.System.Music[TKesSystem::BattleMusic].Name = "Battle1";
    db.System.Sound[TKesSystem::CursorSound].Name = "Cursor1";
    db.System.Transition[TKesSystem::TeleportErase] = 4;
    db.System.SystemGraphic = "System";
    Kes().database = &db;
    s.Reset();
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
};
}  // namespace

TEST_F(Effective, MusicEqualToTheDatabasesClearsTheOverride) {
  EXPECT_EQ(s.GetMusic(TKesSystem::BattleMusic).Name, "Battle1");
  TKesMusic m;
  m.CopyFrom(db.System.Music[TKesSystem::BattleMusic]);
  m.Tempo = 120;
  s.SetMusic(TKesSystem::BattleMusic, m);
  EXPECT_EQ(s.GetMusic(TKesSystem::BattleMusic).Tempo, 120);
  m.Tempo = db.System.Music[TKesSystem::BattleMusic].Tempo;
  s.SetMusic(TKesSystem::BattleMusic, m);
  EXPECT_TRUE(s.MusicOverride[TKesSystem::BattleMusic].Name.empty());
  db.System.Music[TKesSystem::BattleMusic].Name = "Battle2";  // a later database change shows
  EXPECT_EQ(s.GetMusic(TKesSystem::BattleMusic).Name, "Battle2");
  EXPECT_EQ(s.CurrentMusic.Name, "(OFF)");
}

TEST_F(Effective, SoundsTransitionsAndSkinFollowTheSameRule) {
  TKesSound other;
  other.CopyFrom(db.System.Sound[TKesSystem::CursorSound]);
  other.Name = "Cursor2";
  s.SetSound(TKesSystem::CursorSound, other);
  EXPECT_EQ(s.GetSound(TKesSystem::CursorSound).Name, "Cursor2");
  s.SetSound(TKesSystem::CursorSound, db.System.Sound[TKesSystem::CursorSound]);
  EXPECT_TRUE(s.SoundOverride[TKesSystem::CursorSound].Name.empty());

  EXPECT_EQ(s.GetTransition(TKesSystem::TeleportErase), 4);
  s.SetTransition(TKesSystem::TeleportErase, 7);
  EXPECT_EQ(s.GetTransition(TKesSystem::TeleportErase), 7);
  s.SetTransition(TKesSystem::TeleportErase, 4);
  EXPECT_EQ(s.GetTransition(TKesSystem::TeleportErase), 4);
  EXPECT_EQ(s.TransitionOverride[TKesSystem::TeleportErase], 255);

  s.SetSystemGraphic("Blue", 1, 0);
  EXPECT_EQ(s.EffectiveSystemGraphicName(), "Blue");
  EXPECT_EQ(s.EffectiveWallpaperMode(), 1);
  s.SetSystemGraphic("System", db.System.WindowTiled, db.System.MessageFont);
  EXPECT_TRUE(s.SystemGraphicName.empty());
  EXPECT_EQ(s.EffectiveSystemGraphicName(), "System");
}
