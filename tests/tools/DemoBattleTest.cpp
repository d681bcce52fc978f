// The demo's battles played through the real main form: the field troop falls to a party that
// keeps pressing on, the beast's troop page runs before its second action, and every battle
// picture the records name is there, at the size its renderer cuts it by, with no blank pose or
// effect cell.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

#include "battle/LS_Battle.h"
#include "data/GameBuilder.h"
#include "data/LD_Animation.h"
#include "data/LD_Animation2.h"
#include "data/LD_Database.h"
#include "data/LD_Ground.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "game/KesRuntime.h"
#include "gfx/CobaltImage.h"
#include "make-demo/DemoBattle.h"
#include "make-demo/DemoGame.h"
#include "party/LGD_PartyInfo.h"
#include "support/GamePlay.h"
#include "world/LGD_System.h"

namespace {
namespace fs = std::filesystem;

struct DemoBattle : ::testing::Test {
  TKesRuntimeScope runtime;
  fs::path folder = fs::temp_directory_path() / ("demo-battle-" + std::to_string(::getpid()));
  TGamePlay play;
  TGameBuilder game;

  DemoBattle() {
    demo_game::BuildDemo(game);
    demo_battle::Describe(game.Database());
  }
  ~DemoBattle() override {
    play.form.reset();
    fs::remove_all(folder);
  }

  void Write() {
    fs::remove_all(folder);
    game.WriteTo(folder);
    demo_game::WritePictures(folder);
    demo_battle::WritePictures(folder);
  }

  // A battle test against `troop` with the test party, Decision pressed every ten frames.
  void Fight(int32_t troop, long frames) {
    Write();
    play.options.arguments = {"BattleTest", "x", "Window", std::to_string(troop), "0", "0", "0"};
    std::string keys;
    for (long frame = 40; frame < frames; frame += 10) keys += std::to_string(frame) + " Decision\n";
    play.Play(folder, frames, keys);
  }

  const TKesBattleScene& Scene() const { return *dynamic_cast<const TKesBattleScene*>(Kes().scenes[sceneBattle]); }

  TCobaltBitmap Load(const char* kind, const std::string& name) const {
    return cobalt_image::LoadImageFile((folder / kind / (name + ".png")).string());
  }
};

bool Blank(const TCobaltBitmap& b, int x, int y, int w, int h) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (b.Row(j)[i] != 0) return false;
  return true;
}

}  // namespace

TEST_F(DemoBattle, TheFieldTroopFallsToAPartyThatPressesOn) {
  Fight(demo_battle::kFieldTroop, 3000);
  ASSERT_EQ(play.error, "");
  EXPECT_EQ(Scene().LastOutcome(), TKesBattleScene::Victory);
  const TKesDatabase& db = game.Database();
  int32_t gold = 0;
  const TKesMonGroupItem& troop = db.Troops.ById(demo_battle::kFieldTroop);
  ASSERT_EQ(troop.Members.Count(), 2u);
  for (size_t i = 0; i < troop.Members.Count(); ++i) gold += db.Enemies.ById(troop.Members[i].MonsterId).Gold;
  EXPECT_GT(gold, 0);
  EXPECT_EQ(Kes().partyInfo->Gold(), gold);
}

TEST_F(DemoBattle, TheBeastsPageRunsToItsEndBeforeItsSecondAction) {
  // A mark at the end of the page shows it ran through: its line of text closed, its animation
  // played and the beast healed.
  TKesMonGroupItem& troop = game.Database().Troops.ById(demo_battle::kScriptedTroop);
  ASSERT_EQ(troop.Pages.Count(), 1u);
  TScriptBuilder(troop.Pages[0].Script).Switch(1, true);
  Fight(demo_battle::kScriptedTroop, 2400);
  ASSERT_EQ(play.error, "");
  EXPECT_TRUE(Kes().system->GetSwitch(1) != 0);
}

TEST_F(DemoBattle, EveryBattlePictureTheRecordsNameIsThereWithItsLayout) {
  Write();
  const TKesDatabase& db = game.Database();
  struct Fixed {
    const char* kind;
    std::string name;
    int width, height;
  };
  const Fixed fixed[] = {{"System2", db.System.System2Graphic, 80, 96},
                         {"GameOver", db.System.GameOverPicture, 320, 240},
                         {"Backdrop", db.System.TestBackdrop, 320, 240},
                         {"Backdrop", db.Terrain.ById(1).Backdrop, 320, 240}};
  for (const Fixed& f : fixed) {
    SCOPED_TRACE(std::string(f.kind) + "/" + f.name);
    ASSERT_FALSE(f.name.empty());
    const TCobaltBitmap picture = Load(f.kind, f.name);
    EXPECT_EQ(picture.width, f.width);
    EXPECT_EQ(picture.height, f.height);
  }

  // Each pose the heroes' sets name is a row of three drawn 48 x 48 cells.
  for (const int32_t actorId : {1, 2}) {
    const TKesAnimation2Item& set = db.BattlerSets.ById(db.Actors.ById(actorId).BattlerSet);
    for (int pose = 0; pose < TKesAnimation2Item::kPoses; ++pose) {
      const TKesBattleMyCharacterItem& entry = set.Pose(pose);
      SCOPED_TRACE(entry.PictureName + " pose " + std::to_string(pose));
      const TCobaltBitmap sheet = Load("BattleCharSet", entry.PictureName);
      ASSERT_EQ(sheet.width, 144);
      ASSERT_LE((entry.Row + 1) * 48, sheet.height);
      for (int cell = 0; cell < 3; ++cell) EXPECT_FALSE(Blank(sheet, 48 * cell, 48 * entry.Row, 48, 48)) << cell;
    }
  }

  // Enemies stand on transparent ground: their corners are index 0.
  for (size_t i = 0; i < db.Enemies.Count(); ++i) {
    SCOPED_TRACE(db.Enemies[i].Name);
    const TCobaltBitmap picture = Load("Monster", db.Enemies[i].PictureName);
    const int w = picture.width, h = picture.height;
    EXPECT_FALSE(Blank(picture, 0, 0, w, h));
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w - 1, 0}, std::pair{0, h - 1}, std::pair{w - 1, h - 1}})
      EXPECT_EQ(picture.Row(y)[x], 0);
  }

  // Every cell an animation shows lies on its sheet of 96-pixel cells, five to a row, and is drawn.
  for (size_t i = 0; i < db.Animations.Count(); ++i) {
    const TKesAnimationItem& animation = db.Animations[i];
    SCOPED_TRACE(animation.Name);
    const TCobaltBitmap sheet = Load("Battle", animation.GraphicName);
    ASSERT_EQ(sheet.width, 480);
    for (size_t f = 0; f < animation.Frames.Count(); ++f)
      for (size_t c = 0; c < animation.Frames[f].Cells.Count(); ++c) {
        const int cell = animation.Frames[f].Cells[c].Cell;
        ASSERT_LE((cell / 5 + 1) * 96, sheet.height) << cell;
        EXPECT_FALSE(Blank(sheet, 96 * (cell % 5), 96 * (cell / 5), 96, 96)) << cell;
      }
  }
}
