// The title and game-over scenes run by the real main form on a test host, with scripted keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/Automation.h"
#include "app/FormKesGameMain.h"
#include "app/LS_GameOver.h"
#include "app/LS_SaveFile.h"
#include "app/LS_Title.h"
#include "audio/AudioTestSupport.h"
#include "audio/Harmony.h"
#include "audio/WavePlayer.h"
#include "data/GameBuilder.h"
#include "game/KesRuntime.h"
#include "game/Startup.h"
#include "gfx/CobaltDraw.h"
#include "gfx/CobaltImage.h"
#include "gfx/TestSkin.h"
#include "support/GamePlay.h"
#include "support/TestHost.h"
#include "ui/KesHelpWindow.h"
#include "ui/KesWindow.h"
#include "world/LGD_SaveData.h"

namespace {
namespace fs = std::filesystem;

constexpr uint16_t kRed = 0xF800, kBlue = 0x001F;
// Continue in the disabled colour: swatch 3 of the index-coded test skin.
constexpr uint8_t kDisabledText = 150 + 3;

// A 320 x 240 picture of one colour.
std::vector<uint8_t> SolidPicture(uint8_t r, uint8_t g, uint8_t b) {
  TCobaltBitmap bitmap;
  bitmap.SetFormat(8, 320, 240);
  bitmap.palette[1] = {r, g, b, 0};
  for (int y = 0; y < 240; ++y) std::fill(bitmap.Row(y), bitmap.Row(y) + 320, 1);
  return cobalt_image::WritePng(bitmap);
}

// A save file holding only its header section, saved at `time`.
void WriteSave(const fs::path& path, double time) {
  TKesgSaveHeader header;
  header.SaveTime = time;
  const std::vector<uint8_t> body = header.ToBytes();
  std::vector<uint8_t> bytes;
  TChunkWriter w(bytes);
  w.WriteString("KesSaveData");
  w.WriteVarUint(100);
  w.WriteVarUint(static_cast<uint32_t>(body.size()));
  w.WriteBlock(body);
  cobalt_image::WriteFileBytes(path.string(), bytes);
}

struct TitleScene : ::testing::Test {
  TKesRuntimeScope runtime;
  fs::path folder = fs::temp_directory_path() / ("title-" + std::to_string(::getpid()));
  TGameBuilder game;
  TGamePlay play;
  TestHost& machine = play.machine;
  kes::TLaunchOptions& options = play.options;
  std::unique_ptr<TFormKesGameMain>& form = play.form;
  std::string& error = play.error;
  TFormKesGameMain::SceneFactory& factory = play.factory;

  TitleScene() {
    fs::remove_all(folder);
    game.AddActor("Aldo", "Hero1");
    game.AddMap(1, "Field", 20, 15);
    game.SetStart(1, 10, 7);
    TKesDatabase& db = game.Database();
    db.Vocabulary.Set(TKesVocabulary::NewGame, "New Game");
    db.Vocabulary.Set(TKesVocabulary::Continue, "Continue");
    db.Vocabulary.Set(TKesVocabulary::Shutdown, "Quit");
    db.System.SystemGraphic = "Skin";
    db.System.System2Graphic = "Skin2";
    db.System.TitlePicture = "Red";
    db.System.GameOverPicture = "Blue";
    db.System.Music[TKesSystem::TitleMusic].Name = "Theme";
    db.System.Sound[TKesSystem::DecisionSound].Name = "Decide";
    db.System.Sound[TKesSystem::BuzzerSound].Name = "Buzz";
    options.arguments = {"DIZERIVA"};
    machine.keepFrames = true;
  }
  ~TitleScene() override {
    form.reset();
    fs::remove_all(folder);
  }

  // Writes the game and plays it for `frames` slots under the input script.
  void Run(long frames, const std::string& script) {
    game.WriteTo(folder);
    fs::create_directories(folder / "System");
    cobalt_image::WriteFileBytes((folder / "System" / "Skin.png").string(), cobalt_image::WritePng(test_skin::SystemBitmap()));
    for (const char* sub : {"System2", "Title", "GameOver", "Music", "Sound", "CharSet"}) fs::create_directories(folder / sub);
    TCobaltBitmap sprites;
    sprites.SetFormat(8, 288, 256);
    cobalt_image::WriteFileBytes((folder / "CharSet" / "Hero1.png").string(), cobalt_image::WritePng(sprites));
    cobalt_image::WriteFileBytes((folder / "System2" / "Skin2.png").string(), cobalt_image::WritePng(test_skin::System2Bitmap()));
    cobalt_image::WriteFileBytes((folder / "Title" / "Red.png").string(), SolidPicture(255, 0, 0));
    cobalt_image::WriteFileBytes((folder / "GameOver" / "Blue.png").string(), SolidPicture(0, 0, 255));
    audio_test::MidiTrackBytes track;
    track.Event(0, {0x90, 60, 100}).End(48000);
    cobalt_image::WriteFileBytes((folder / "Music" / "Theme.mid").string(), audio_test::MidiFile(0, 480, {track}));
    // Sounds long enough to be still playing when the run ends.
    const auto wave = audio_test::PcmWaveFile(1, 22050, 16, std::vector<int16_t>(22050 * 10, 1000));
    for (const char* name : {"Decide.wav", "Buzz.wav"}) cobalt_image::WriteFileBytes((folder / "Sound" / name).string(), wave);

    play.Play(folder, frames, script);
  }

  // The real title and save screen, and a stand-in map that opens the save screen in save mode once.
  static TFormKesGameMain::SceneFactory OpensSaving(bool fromMenu) {
    return [fromMenu](int id) -> std::unique_ptr<TKesScene> {
      struct Field : TKesBlankScene {
        bool fromMenu = false, opened = false;
        void Update() override {
          if (opened) return;
          opened = true;
          TKesSaveFileScene::SetMode(true, fromMenu);
          Kes().system->SceneId = sceneSaveFile;
        }
      };
      if (id == sceneField) {
        auto field = std::make_unique<Field>();
        field->fromMenu = fromMenu;
        return field;
      }
      if (id == sceneTitle) return std::make_unique<TKesTitleScene>();
      if (id == sceneSaveFile) return std::make_unique<TKesSaveFileScene>();
      return std::make_unique<TKesBlankScene>();
    };
  }

  TKesTitleScene& Title() { return static_cast<TKesTitleScene&>(*Kes().scenes[sceneTitle]); }
  // The board as the wait of slot `slot` was entered.
  uint16_t Pixel(long slot, int x, int y) const { return machine.frames.at(slot - 1).at(y * 320 + x); }
  static bool SoundPlaying(const std::string& name) {
    audio::TWavePlayer* wave = audio::Harmony()->Wave();
    for (int i = 0; i < wave->SlotCount(); ++i)
      if (wave->Slot(i).IsWavePlaying() && fs::path(wave->Slot(i).FileName()).filename() == name) return true;
    return false;
  }
  // Palette indices of the window sheet in the rows of command `index`.
  bool RowHasIndex(int index, uint8_t value) {
    TCobaltSheet& sheet = Title().Window()->WindowSheet();
    for (int y = 8 + 16 * index; y < 24 + 16 * index; ++y)
      for (int x = 0; x < sheet.Width(); ++x)
        if (sheet.Row(y)[x] == value) return true;
    return false;
  }
};

}  // namespace

TEST_F(TitleScene, NewGameStartsTheHeroOnTheStartCellOfTheStartMap) {
  // The title is up by slot 70 (20 reset slots, a 34-frame fade, the window's opening).
  Run(200, "80 Decision");
  ASSERT_EQ(error, "");
  EXPECT_EQ(Kes().system->SceneId, sceneField);
  const TKesgParty& hero = Kes().saveData->Party();
  EXPECT_EQ(hero.MapId, 1);
  EXPECT_EQ(hero.X, 10);
  EXPECT_EQ(hero.Y, 7);
  EXPECT_EQ(hero.SpriteName, "Hero1");
  EXPECT_EQ(Kes().gameMap->Width(), 20);  // the start map is built
  // The title has been left: the music faded and stopped, the scene is ready to come back fresh.
  EXPECT_FALSE(HarmonyIsMusicPlaying());
  EXPECT_FALSE(Title().Prepared());
  EXPECT_FALSE(Title().FirstVisit());
  EXPECT_TRUE(SoundPlaying("Decide.wav"));
}

TEST_F(TitleScene, TitleShowsPictureWindowBelowAndMusic) {
  Run(80, "");
  ASSERT_EQ(error, "");
  ASSERT_NE(Title().Window(), nullptr);
  EXPECT_EQ(Title().Window()->Y(), 148);
  // 6 x 8 bytes ("New Game", "Continue") + 16, centred.
  EXPECT_EQ(Title().Window()->Width(), 64);
  EXPECT_EQ(Title().Window()->X(), 128);
  EXPECT_EQ(Pixel(80, 5, 5), kRed);
  EXPECT_TRUE(HarmonyIsMusicPlaying());
  // Without saves, continue is greyed and the others are not.
  EXPECT_FALSE(Title().SaveExists());
  EXPECT_TRUE(RowHasIndex(1, kDisabledText));
  EXPECT_FALSE(RowHasIndex(0, kDisabledText));
  EXPECT_FALSE(RowHasIndex(2, kDisabledText));
}

TEST_F(TitleScene, HideTitleShowsNeitherPictureNorMusicAndCentresTheWindow) {
  options.arguments = {"DIZERIVA", "HideTitle"};
  Run(80, "");
  ASSERT_EQ(error, "");
  ASSERT_NE(Title().Window(), nullptr);
  EXPECT_EQ(Title().Window()->Y(), 88);
  EXPECT_TRUE(Title().Window()->IsOpen());
  EXPECT_NE(Pixel(80, 5, 5), kRed);
  EXPECT_FALSE(HarmonyIsMusicPlaying());
}

TEST_F(TitleScene, ContinueWithoutASaveBuzzesAndStays) {
  Run(100, "80 Down\n84 Decision");
  ASSERT_EQ(error, "");
  EXPECT_EQ(Kes().system->SceneId, sceneTitle);
  EXPECT_EQ(Title().Window()->Index(), TKesTitleScene::Continue);
  EXPECT_TRUE(SoundPlaying("Buzz.wav"));
  EXPECT_FALSE(SoundPlaying("Decide.wav"));
  EXPECT_TRUE(Title().Prepared());
}

TEST_F(TitleScene, OnlyASaveWithATimeCountsForContinue) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, double>> saves;  // slot, time (negative: a file that is no save)
    bool exists;
  };
  const Case cases[] = {
      {"no files", {}, false},
      {"a header of time 0", {{2, 0.0}}, false},
      {"a damaged file, then a real save", {{1, -1}, {15, 46000.5}}, true},
      {"a save in slot 7", {{7, 45000.25}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    for (const auto& [slot, time] : c.saves) {
      fs::create_directories(folder);
      char name[16];
      std::snprintf(name, sizeof name, "Save%02d.lsd", slot);
      const fs::path path = folder / name;
      if (time < 0) cobalt_image::WriteFileBytes(path.string(), std::vector<uint8_t>{11, 'N', 'o', 't', 'A', 'S', 'a', 'v', 'e'});
      else WriteSave(path, time);
    }
    // The scene looks in the save folder of the game it runs.
    Run(90, "80 Down\n84 Decision");
    ASSERT_EQ(error, "");
    EXPECT_EQ(Title().SaveExists(), c.exists);
    EXPECT_EQ(Kes().system->SceneId, c.exists ? sceneSaveFile : sceneTitle);
    form.reset();
    machine.frames.clear();
  }
}

TEST_F(TitleScene, LogoShowsOnceOutsideTestPlayAndDecisionCutsItShort) {
  options.arguments = {};
  Run(400, "");
  ASSERT_EQ(error, "");
  // The logo at full brightness, exactly as the built-in picture draws.
  TCobaltSheet logo;
  logo.SetSize(320, 240);
  logo.LoadFromXyzResource("LOGO1", true);
  TCobaltBoard expected;
  expected.SetSize(320, 240);
  expected.SetBrightness(100);
  expected.Draw(0, 0, logo.BoundsRect(), logo);
  const std::vector<uint16_t> shown(expected.Row(0), expected.Row(0) + 320 * 240);
  EXPECT_EQ(machine.frames.at(50 - 1), shown);
  EXPECT_FALSE(kes::Startup().logoPending);
  // The whole logo takes 110 frames; the title picture arrives after it.
  EXPECT_NE(Pixel(125, 5, 5), kRed);
  EXPECT_EQ(Pixel(400, 5, 5), kRed);

  // Decision during the logo's wait ends it at once.
  form.reset();
  machine.frames.clear();
  Run(125, "62 Decision");
  ASSERT_EQ(error, "");
  const uint16_t early = Pixel(125, 5, 5);
  EXPECT_NE(early, 0);
  EXPECT_EQ(early & 0x07FF, 0) << "only red: the title picture fading in";
}

TEST_F(TitleScene, TestPlayHasNoLogo) {
  Run(30, "");
  ASSERT_EQ(error, "");
  // Reset slots are black, then the title picture fades in from slot 21.
  EXPECT_NE(Pixel(30, 5, 5), 0);
  EXPECT_EQ(Pixel(30, 5, 5) & 0x07FF, 0);
}

TEST_F(TitleScene, TheLogoDoesNotComeBackAfterF12) {
  options.arguments = {};
  Run(200, "150 F12");
  ASSERT_EQ(error, "");
  EXPECT_FALSE(kes::Startup().logoPending);
  // After the reset (20 slots) the title picture fades in at once.
  EXPECT_NE(Pixel(200, 5, 5), 0);
  EXPECT_EQ(Pixel(200, 5, 5) & 0x07FF, 0);
}

TEST_F(TitleScene, GameOverWaitsForAKeyAndRestartsAtAFreshTitle) {
  for (const char* key : {"Decision", "Cancel"}) {
    SCOPED_TRACE(key);
    // A field that ends the game at once.
    factory = [](int id) -> std::unique_ptr<TKesScene> {
      struct EndsAtOnce : TKesBlankScene {
        void Update() override { Kes().system->SceneId = sceneGameOver; }
      };
      if (id == sceneField) return std::make_unique<EndsAtOnce>();
      if (id == sceneTitle) return std::make_unique<TKesTitleScene>();
      if (id == sceneGameOver) return std::make_unique<TKesGameOverScene>();
      return std::make_unique<TKesBlankScene>();
    };
    // New game at 80 reaches the field at about slot 150; the game-over picture takes 100 frames to
    // come in, the key at 300 then 100 frames to go out, the reset 20 more.
    Run(560, std::string("80 Decision\n300 ") + key);
    ASSERT_EQ(error, "");
    EXPECT_EQ(Pixel(270, 5, 5), kBlue);
    EXPECT_NE(Pixel(320, 5, 5), kBlue);  // fading out
    EXPECT_EQ(Kes().system->SceneId, sceneTitle);
    EXPECT_EQ(Kes().saveData->Party().MapId, 0);
    EXPECT_TRUE(Title().FirstVisit());
    ASSERT_NE(Title().Window(), nullptr);
    EXPECT_EQ(Title().Window()->Index(), TKesTitleScene::NewGame);
    EXPECT_EQ(Pixel(560, 5, 5), kRed);
    form.reset();
    machine.frames.clear();
  }
}

TEST_F(TitleScene, LoadScreenOpensOnTheLatestSaveAndCancelReturnsToTheTitle) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, double>> saves;  // slot, time
    int cursor, top;
  };
  const Case cases[] = {
      {"equal latest times in 4 and 9, the lower wins", {{12, 45000.0}, {4, 46000.5}, {9, 46000.5}}, 4, 2},
      {"the latest in the last slot", {{3, 1000.0}, {15, 2000.0}}, 15, 13},
      {"the latest in the first slot", {{1, 3000.0}, {2, 2000.0}}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& [slot, time] : c.saves) {
      char name[16];
      std::snprintf(name, sizeof name, "Save%02d.lsd", slot);
      WriteSave(folder / name, time);
    }
    // Continue at 84: the title fades out, the load screen is up and faded in well before 160.
    Run(160, "80 Down\n84 Decision");
    ASSERT_EQ(error, "");
    auto& screen = static_cast<TKesSaveFileScene&>(*Kes().scenes[sceneSaveFile]);
    EXPECT_EQ(Kes().system->SceneId, sceneSaveFile);
    EXPECT_TRUE(screen.Prepared());
    EXPECT_FALSE(screen.SaveMode());
    EXPECT_EQ(screen.CursorSlot(), c.cursor);
    EXPECT_EQ(screen.TopSlot(), c.top);
    for (int slot = 1; slot <= TKesSaveFileScene::kSlots; ++slot)
      EXPECT_EQ(screen.SlotWindow(slot).HoldsSave(),
                std::any_of(c.saves.begin(), c.saves.end(), [&](const auto& s) { return s.first == slot; }))
          << slot;
    form.reset();
    machine.frames.clear();

    // Cancel goes back to a title that offers Continue again.
    Run(240, "80 Down\n84 Decision\n170 Cancel");
    ASSERT_EQ(error, "");
    EXPECT_EQ(Kes().system->SceneId, sceneTitle);
    ASSERT_NE(Title().Window(), nullptr);
    EXPECT_EQ(Title().Window()->Index(), TKesTitleScene::Continue);
    form.reset();
    machine.frames.clear();
  }
}

// Saving: a stand-in field opens the screen in save mode once; the save goes to the last slot
// saved to, and the screen returns to the map or to the menu. A slot that cannot be written keeps
// the screen open with the reason on the help line.
TEST_F(TitleScene, SaveScreenSavesToTheLastSlotAndReturnsWhereItCameFrom) {
  for (const bool fromMenu : {false, true}) {
    SCOPED_TRACE(fromMenu);
    fs::remove_all(folder);
    factory = OpensSaving(fromMenu);
    // New game at 80 reaches the field at about 150; the save screen is up by 180.
    Run(260, "80 Decision\n200 Decision");
    ASSERT_EQ(error, "");
    EXPECT_TRUE(fs::exists(folder / "Save01.lsd"));
    EXPECT_EQ(Kes().system->LastSaveSlot, 1);
    EXPECT_EQ(Kes().system->SaveCount, 1);
    EXPECT_EQ(Kes().system->SceneId, fromMenu ? sceneMenu : sceneField);
    form.reset();
    machine.frames.clear();
  }

  fs::remove_all(folder);
  fs::create_directories(folder / "Save01.lsd");  // a folder where the file should go
  Run(260, "80 Decision\n200 Decision");
  ASSERT_EQ(error, "");
  auto& screen = static_cast<TKesSaveFileScene&>(*Kes().scenes[sceneSaveFile]);
  EXPECT_EQ(Kes().system->SceneId, sceneSaveFile);
  EXPECT_TRUE(screen.Prepared());
  EXPECT_EQ(Kes().system->SaveCount, 0);
  EXPECT_EQ(Kes().system->LastSaveSlot, 1);
  EXPECT_TRUE(SoundPlaying("Buzz.wav"));
}

// The counters the screen keeps go into the file it writes: a load gives back the slot and the
// count of that save. The decision counts while the windows still slide after a cursor move (only
// the cursor waits for them).
TEST_F(TitleScene, TheSavedFileHoldsItsOwnSlotAndCountAndDecisionCountsDuringTheSlide) {
  factory = OpensSaving(false);
  // Down to slot 4 scrolls the list at 206; the decision at 208 comes two frames into the slide.
  Run(260, "80 Decision\n200 Down\n202 Down\n204 Down\n208 Decision");
  ASSERT_EQ(error, "");
  ASSERT_TRUE(fs::exists(folder / "Save04.lsd"));
  EXPECT_EQ(Kes().system->SceneId, sceneField);
  Kes().system->LastSaveSlot = 9;
  Kes().system->SaveCount = 7;
  ASSERT_TRUE(Kes().saveData->Load(4));
  EXPECT_EQ(Kes().system->LastSaveSlot, 4);
  EXPECT_EQ(Kes().system->SaveCount, 1);
}

// A save whose header reads but whose body is damaged shows as a save, and choosing it keeps the
// load screen up on that slot with the buzzer and the reason.
TEST_F(TitleScene, ADamagedSaveIsTurnedAwayOnTheLoadScreen) {
  fs::create_directories(folder);
  WriteSave(folder / "Save02.lsd", 5000.0);
  {
    // The hero's section declares a chunk longer than the section holds.
    std::vector<uint8_t> bytes = cobalt_image::ReadFileBytes((folder / "Save02.lsd").string());
    const std::vector<uint8_t> hero = {0x01, 0x05, 0x00};
    TChunkWriter w(bytes);
    w.WriteVarUint(104);
    w.WriteVarUint(static_cast<uint32_t>(hero.size()));
    w.WriteBlock(hero);
    cobalt_image::WriteFileBytes((folder / "Save02.lsd").string(), bytes);
  }
  // Continue at 84; the screen opens on slot 2; Decision at 170 runs the load's fade and waits.
  Run(330, "80 Down\n84 Decision\n170 Decision");
  ASSERT_EQ(error, "");
  auto& screen = static_cast<TKesSaveFileScene&>(*Kes().scenes[sceneSaveFile]);
  EXPECT_EQ(Kes().system->SceneId, sceneSaveFile);
  EXPECT_TRUE(screen.Prepared());
  EXPECT_EQ(screen.CursorSlot(), 2);
  EXPECT_TRUE(SoundPlaying("Buzz.wav"));
  EXPECT_NE(screen.HelpWindow().HelpText().find("Stream\x01" "read\x01" "error"), std::string::npos)
      << screen.HelpWindow().HelpText();
}

// Files the screen does not own are left alone: a sixteenth save, a folder and a text where saves
// could be, a text beside them.
TEST_F(TitleScene, OddFilesInTheSaveFolderAreNotSaves) {
  fs::create_directories(folder / "Save05.lsd");
  WriteSave(folder / "Save16.lsd", 9000.0);
  WriteSave(folder / "Save07.lsd", 3000.0);
  const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  cobalt_image::WriteFileBytes((folder / "Save02.lsd").string(), text);
  cobalt_image::WriteFileBytes((folder / "notes.txt").string(), text);
  Run(160, "80 Down\n84 Decision");
  ASSERT_EQ(error, "");
  auto& screen = static_cast<TKesSaveFileScene&>(*Kes().scenes[sceneSaveFile]);
  EXPECT_EQ(Kes().system->SceneId, sceneSaveFile);
  EXPECT_EQ(screen.CursorSlot(), 7);
  for (int slot = 1; slot <= TKesSaveFileScene::kSlots; ++slot) EXPECT_EQ(screen.SlotWindow(slot).HoldsSave(), slot == 7) << slot;
}
