/*
 * Screen effects, pictures and the script commands that drive them are stepped update by update
 * and checked through their state or the pixels they draw. The Screen and Pictures fixtures call
 * the objects directly. ScreenCommands hooks the same kinds of object up to Kes() and runs them
 * from event scripts, so it also covers argument decoding and waiting. There a script must be
 * built first, then made live, and only then run by frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/Assertion.h"
#include "data/DataError.h"
#include "data/GameBuilder.h"
#include "data/LD_Animation.h"
#include "game/KesRandom.h"
#include "game/Startup.h"
#include "gfx/CobaltBoard.h"
#include "gfx/CobaltImage.h"
#include "gfx/ImageTestSupport.h"
#include "input/MultiInput.h"
#include "support/InputFrame.h"
#include "support/SmallMap.h"
#include "support/TestHost.h"
#include "world/LGD_CommonEvent.h"
#include "world/LGD_Event.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_Screen.h"

using S = TScriptBuilder;

namespace {
namespace fs = std::filesystem;

// ---- Screen effects -----------------------------------------------------------------------------

struct Screen : ::testing::Test, TSmallMap {
  TKesgScreen screen;
  void Updates(int n) {
    for (int i = 0; i < n; ++i) screen.Update();
  }
};

TEST_F(Screen, TheToneMovesLinearlyAndLandsOnItsTarget) {
  // The tone starts at 100, so halfway through 60 frames the colours stand at 50. Saturation
  // already is at its target and must not move.
  screen.TintScreen(0, 0, 0, 100, 60);
  Updates(30);
  EXPECT_NEAR(screen.ToneRed, 50.0, 1e-9);
  EXPECT_NEAR(screen.ToneBlue, 50.0, 1e-9);
  EXPECT_DOUBLE_EQ(screen.ToneSaturation, 100.0);
  Updates(30);
  // An exact comparison, unlike the ones above: the last frame has to land on the target without
  // the rounding left by sixty small steps.
  EXPECT_EQ(screen.ToneRed, 0.0);
  EXPECT_EQ(screen.RoundedGreen(), 0);
  screen.TintScreen(150, 40, 100, 0, 0);
  EXPECT_EQ(screen.ToneRed, 150.0) << "no frames: at once";
  EXPECT_EQ(screen.RoundedSaturation(), 0);
}

TEST_F(Screen, AFlashFadesRepeatsUntilStoppedAndAOnceFlashEnds) {
  // Level 31 over ten frames loses 3.1 an update, which leaves 27.9 after one and 3.1 after nine.
  // The tenth goes straight back to 31, so a repeating flash is not seen at 0.
  screen.FlashScreen(31, 0, 0, 31, 10, TKesgScreen::FlashRepeat);
  screen.Update();
  EXPECT_NEAR(screen.FlashLevel, 31 - 3.1, 1e-9) << "a tenth off in the first of ten frames";
  Updates(8);
  EXPECT_NEAR(screen.FlashLevel, 3.1, 1e-9);
  screen.Update();
  EXPECT_EQ(screen.FlashLevel, 31.0) << "restarted when the counter ran out";
  EXPECT_EQ(screen.FlashFrames, 10);
  screen.StopFlash();
  screen.Update();
  EXPECT_EQ(screen.FlashLevel, 0.0);
  // Twelve updates are longer than the ten-frame cycle, so a flash that was still repeating would
  // have come back by now.
  Updates(12);
  EXPECT_EQ(screen.FlashLevel, 0.0);

  screen.FlashScreen(0, 31, 0, 20, 4, TKesgScreen::FlashOnce);
  Updates(4);
  EXPECT_EQ(screen.FlashLevel, 0.0);
  Updates(5);
  EXPECT_EQ(screen.FlashLevel, 0.0) << "a once flash does not come back";
}

TEST_F(Screen, AShakeStepsAtMostItsStepAndStopsWithItsFrames) {
  screen.ShakeScreen(5, 5, 60, 0);
  int previous = 0, furthest = 0;
  // Only 59 of the 60 updates run here, because the last one returns the screen to rest and is
  // checked on its own below.
  for (int i = 0; i < 59; ++i) {
    screen.Update();
    // The limit applies to the change from one update to the next, while the bound of 11 below
    // applies to the distance from rest.
    EXPECT_LE(std::abs(screen.ShakeX - previous), 7) << "update " << i;
    EXPECT_EQ(screen.ShakeY, 0);
    furthest = std::max(furthest, std::abs(screen.ShakeX));
    previous = screen.ShakeX;
  }
  EXPECT_GE(furthest, 7) << "it does shake";
  EXPECT_LE(furthest, 11);
  screen.Update();
  EXPECT_EQ(screen.ShakeX, 0) << "the last frame is at rest";

  screen.ShakeScreen(5, 5, TKesgScreen::kEndlessShake, 1);
  Updates(3);
  EXPECT_NE(screen.ShakeX, 0);
  screen.StopShake();
  screen.Update();
  EXPECT_EQ(screen.ShakeX, 0);
}

TEST_F(Screen, TheWeatherPatternScrollsAgainstTheMapAndWraps) {
  screen.ScrollRight(48);
  EXPECT_EQ(screen.WeatherScrollX, 5120 - 48);
  // From 5072 this adds 15408 and reaches 20480, four whole widths of 5120. The wrap must
  // therefore cope with more than one width at a time.
  screen.ScrollLeft(48 + 5120 * 3);
  EXPECT_EQ(screen.WeatherScrollX, 0);
  screen.ScrollUp(2559);
  // The height wraps at 2560: 2559 + 2 gives 1, and going back by 2 gives -1, which becomes 2559.
  screen.ScrollUp(2);
  EXPECT_EQ(screen.WeatherScrollY, 1);
  screen.ScrollDown(2);
  EXPECT_EQ(screen.WeatherScrollY, 2559);
}

TEST_F(Screen, StrongerRainShowsMoreStreaksAndFogAndSandHaveTheirOpacities) {
  const auto litPixels = [this](int strength) {
    // Each strength starts from the same seed and a fresh reset, so the pixel counts differ
    // through the strength and not through chance.
    kes::SeedRandom(7);
    screen.Reset();
    screen.SetWeather(TKesgScreen::Rain, strength);
    Updates(40);
    TCobaltBoard board;
    board.SetSize(320, 240);
    screen.DrawWeather(board);
    int lit = 0;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) lit += board.Row(y)[x] != 0;
    return lit;
  };
  const int weak = litPixels(0), medium = litPixels(1), strong = litPixels(2);
  EXPECT_GT(weak, 0);
  EXPECT_GT(medium, weak * 2);
  EXPECT_GT(strong, medium);
  EXPECT_EQ(litPixels(9), strong) << "a strength past strong draws what strong draws";

  // No reset or update comes between these changes of weather, so the opacities and the sheet's
  // palette must be right as soon as SetWeather has been called.
  screen.SetWeather(TKesgScreen::Fog, 1);
  EXPECT_EQ(screen.FogOpacity1, 64);
  EXPECT_EQ(screen.FogOpacity2, 80);
  screen.SetWeather(TKesgScreen::Sandstorm, 2);
  EXPECT_EQ(screen.FogOpacity1, 96);
  EXPECT_EQ(screen.FogSheet().Palette(7).red, 255);
  EXPECT_EQ(screen.FogSheet().Palette(7).green, 32);
}

TEST_F(Screen, ResettingDrawsTheSameParticlesFromTheSameSeed) {
  kes::SeedRandom(3);
  screen.Reset();
  // A copy, not a reference, because the second reset overwrites the particle it is compared with.
  const TKesgScreen::TParticle first = screen.Particle(200);
  kes::SeedRandom(3);
  screen.Reset();
  EXPECT_EQ(screen.Particle(200).x, first.x);
  EXPECT_EQ(screen.Particle(200).life, first.life);
  EXPECT_LT(first.life, 40);
  EXPECT_LT(first.x, 320);
  EXPECT_LT(first.y, 160);
}

// ---- Pictures -----------------------------------------------------------------------------------

struct Pictures : ::testing::Test, TSmallMap {
  fs::path folder = image_test::ScratchDir("pictures");
  TKesgScreen screen;
  TKesgPicture pictures;
  TCobaltBoard board;

  void SetUp() override {
    kes::Startup().programFolder = folder.string() + "/";
    fs::create_directories(folder / "Picture");
    board.SetSize(320, 240);
  }
  void TearDown() override { fs::remove_all(folder); }
  // A picture of one colour (index 1) with index 0 in its first column.
  void Write(const std::string& name, int w, int h) {
    TCobaltBitmap b;
    // Eight bits a pixel, so the bytes written below are palette indexes and index 0 can stand for
    // the clear column.
    b.SetFormat(8, w, h);
    b.palette[1] = {200, 100, 50, 0};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.Row(y)[x] = x == 0 ? 0 : 1;
    cobalt_image::WriteFileBytes((folder / "Picture" / (name + ".png")).string(), cobalt_image::WritePng(b));
  }
  TKesgPictureItem& Show(int id, const std::string& name, double x, double y, bool withMap = false) {
    TKesgPictureItem& p = pictures.PictureById(id);
    // After the position and the map flag come magnification, top and bottom transparency, the
    // transparent colour switch, four tone values, and the effect with its strength. These values
    // give a plain, opaque picture at its own size.
    p.ShowPicture(name, x, y, withMap, 100, 0, 0, false, 100, 100, 100, 100, 0, 0);
    return p;
  }
  void Updates(int n) {
    for (int i = 0; i < n; ++i) pictures.UpdateAll();
  }
};

TEST_F(Pictures, AMovingPictureReachesItsTargetInItsFrames) {
  Write("Dot", 8, 8);
  TKesgPictureItem& p = Show(3, "Dot", 40, 60);
  // Six of twelve frames cover half of each way: x from 40 to 100 is at 70, y from 60 to 30 at 45,
  // the size from 100 to 200 at 150, and red from 100 to 0 at 50.
  p.MovePicture(100, 30, 200, 50, 50, 0, 100, 100, 100, 0, 0, 12);
  Updates(6);
  EXPECT_DOUBLE_EQ(p.CurrentX, 70);
  EXPECT_DOUBLE_EQ(p.CurrentY, 45);
  EXPECT_DOUBLE_EQ(p.Magnification, 150);
  EXPECT_DOUBLE_EQ(p.Red, 50);
  Updates(6);
  EXPECT_EQ(p.CurrentX, 100);
  EXPECT_EQ(p.Magnification, 200);
  EXPECT_EQ(p.MoveFrames, 0);
  pictures.DrawAll(board, screen);
  // Twice the size, centred on (100, 30): 16 pixels from 92 to 107, the first two columns clear.
  EXPECT_EQ(board.Row(30)[93], 0);
  EXPECT_NE(board.Row(30)[94], 0);
  EXPECT_NE(board.Row(30)[107], 0);
  EXPECT_EQ(board.Row(30)[108], 0);
}

TEST_F(Pictures, ARotationSwitchedOffFinishesItsTurnUpright) {
  Write("Dot", 8, 8);
  TKesgPictureItem& p = pictures.PictureById(1);
  p.ShowPicture("Dot", 100, 100, false, 100, 0, 0, false, 100, 100, 100, 100, 1, 8);
  // A strength of 8 turns the picture by 8 an update, so 25 updates make 200.
  Updates(25);
  EXPECT_EQ(p.Angle, 200);
  // Effect 0 is taken over at once, but the angle goes on by 8 until the turn is full: six updates
  // reach 248, and the seventh reaches 256, which is 0. Stopping at once would leave the picture
  // tilted.
  p.MovePicture(100, 100, 100, 0, 0, 100, 100, 100, 100, 0, 0, 0);
  EXPECT_EQ(p.Effect, 0);
  Updates(6);
  EXPECT_EQ(p.Angle, 248);
  Updates(1);
  EXPECT_EQ(p.Angle, 0) << "upright once the turn is complete";
  Updates(5);
  EXPECT_EQ(p.Angle, 0);
}

TEST_F(Pictures, AWaveCalmsDownAndStaysAWave) {
  Write("Dot", 8, 8);
  TKesgPictureItem& p = pictures.PictureById(1);
  p.ShowPicture("Dot", 100, 100, false, 100, 0, 0, false, 100, 100, 100, 100, 2, 6);
  // This also asks for effect 0, yet Effect stays 2 and only the strength runs down, from 6
  // through 3 to 0 in six frames. The phase keeps its pace of 8 an update meanwhile and ends at
  // 48.
  p.MovePicture(100, 100, 100, 0, 0, 100, 100, 100, 100, 0, 0, 6);
  Updates(3);
  EXPECT_DOUBLE_EQ(p.EffectStrength, 3);
  Updates(3);
  EXPECT_EQ(p.EffectStrength, 0);
  EXPECT_EQ(p.Effect, 2);
  EXPECT_EQ(p.WavePhase, 48);
}

TEST_F(Pictures, TransparentColourSplitsThePictureIntoHalves) {
  Write("Tall", 4, 41);
  TKesgPictureItem& p = pictures.PictureById(1);
  // Top transparency 0 and bottom transparency 100 make the two halves easy to tell apart.
  p.ShowPicture("Tall", 50, 50, false, 100, 0, 100, true, 100, 100, 100, 100, 0, 0);
  pictures.DrawAll(board, screen);
  // Drawn from row 30 (50 - 20) on: the upper half (rows 0-19) shows, the lower is invisible.
  EXPECT_NE(board.Row(30)[50], 0);
  EXPECT_NE(board.Row(49)[50], 0);
  // Board row 50 is picture row 20, the first of the lower half. With 41 rows the odd one falls to
  // that half, and row 70 below is its last.
  EXPECT_EQ(board.Row(50)[50], 0);
  EXPECT_EQ(board.Row(70)[50], 0);
  EXPECT_EQ(board.Row(49)[48], 0) << "index 0 is not drawn";
}

TEST_F(Pictures, LaterPicturesAreOnTopAndIdsStayWithinFifty) {
  Write("Dot", 8, 8);
  // Picture 50 is shown before picture 1, so it can only end up on top because of its id, not
  // because of the order of the calls. Taking its red away gives the two different colours at the
  // same pixel.
  Show(50, "Dot", 100, 100).Red = 0;
  Show(1, "Dot", 100, 100);
  pictures.DrawAll(board, screen);
  TCobaltSheet& top = pictures.PictureById(50).TopSheet();
  EXPECT_EQ(board.Row(100)[100], top.ColorTable()[1]);
  EXPECT_NE(top.ColorTable()[1], pictures.PictureById(1).TopSheet().ColorTable()[1]);

  for (const int32_t id : {0, 51, -1}) {
    try {
      pictures.PictureById(id);
      // ADD_FAILURE does not leave the test as FAIL would, so the remaining ids are still tried.
      ADD_FAILURE() << id;
    } catch (const EAssertionFailed& e) {
      EXPECT_STREQ(e.what(), "Assertion failure (LGD_Picture)");
    }
  }
  EXPECT_ANY_THROW(Show(2, "Missing", 0, 0));
}

TEST_F(Pictures, MapScrollingCarriesOnlyMapBoundPictures) {
  Write("Dot", 8, 8);
  TKesgPictureItem& bound = Show(1, "Dot", 100, 100, true);
  TKesgPictureItem& fixed = Show(2, "Dot", 100, 100);
  // Sixteen scroll units make one pixel: 48 move the picture by 3, to 97, and 8 move it by half a
  // pixel, to 99.5. The fraction has to be kept, or slow scrolling would lose its way.
  pictures.ScrollRight(48);
  pictures.ScrollDown(8);
  EXPECT_EQ(bound.CurrentX, 97);
  EXPECT_EQ(bound.TargetX, 97);
  EXPECT_EQ(bound.OriginY, 99.5);
  EXPECT_EQ(fixed.CurrentX, 100);
  // A move of a map-bound picture keeps what the scrolling added to its target.
  bound.MovePicture(150, 100, 100, 0, 0, 100, 100, 100, 100, 0, 0, 10);
  EXPECT_EQ(bound.TargetX, 150);
  // The move is still under way, so its target has to travel with the map too: 16 units shift it
  // from 150 to 151.
  pictures.ScrollLeft(16);
  EXPECT_EQ(bound.TargetX, 151);
}

// ---- The commands -------------------------------------------------------------------------------

struct ScreenCommands : ::testing::Test, TSmallMap {
  fs::path folder = image_test::ScratchDir("screen-commands");
  TKesgCommonEvent common;
  TKesgScripter interpreter;
  TKesgScreen screen;
  TKesgPicture pictures;
  TestHost host;
  TMultiInput input{host};

  void SetUp() override {
    kes::Startup().programFolder = folder.string() + "/";
    fs::create_directories(folder / "Picture");
    TCobaltBitmap b = image_test::PatternBitmap(10, 10);
    cobalt_image::WriteFileBytes((folder / "Picture" / "Dot.png").string(), cobalt_image::WritePng(b));
    // The commands find their objects through Kes(), so the fixture's own members are put there
    // before any script runs.
    Kes().commonEvents = &common;
    Kes().interpreter = &interpreter;
    Kes().screen = &screen;
    Kes().pictures = &pictures;
    Kes().input = &input;
    // The callback holds the fixture's address and may be called only while the fixture lives.
    Kes().interpreterRunning = [this] { return interpreter.IsRunning(); };
  }
  void TearDown() override { fs::remove_all(folder); }
  // Adds an event to the map file at (1, 1) whose page starts by itself, and returns its script
  // for a builder to fill. Nothing runs until the event is also set up in the map, as Live does.
  TKesEventScriptList& AutoStart() {
    TKesEventItem& data = file.Events.Append();
    data.X = 1, data.Y = 1;
    data.Pages.SetCount(1);
    data.Pages.ById(1).Trigger = 3;
    return data.Pages.ById(1).Script;
  }
  void Live() {
    // Sets up every event in the file, so a second call would append the earlier ones again.
    for (size_t i = 0; i < file.Events.Count(); ++i) map.Events.Append(file.Events[i].Id).SetUp(file.Events[i]);
    common.Reset();
  }
  void Frame() {
    InputFrame(host, input, {});
    map.UpdateCharacters();
    screen.Update();
    pictures.UpdateAll();
    // The interpreter comes last, so an effect started by a script is first advanced in the next
    // frame. For the same reason a script that waits goes on in the very frame in which the
    // effect's last update ran.
    interpreter.RunFrame();
  }
  int32_t Var(int id) const { return system.GetVariable(id); }
};

TEST_F(ScreenCommands, WaitFlagsHoldTheScriptForTheEffect) {
  S(AutoStart())
      .Line(11030, {}, {0, 0, 0, 100, 0, 1})       // tint at once, still waits one frame
      .Variable(1, S::Set, 1)
      .Line(11040, {}, {31, 31, 31, 31, 5, 1, 1})  // repeating: never waits
      .Variable(2, S::Set, 1)
      .Line(11050, {}, {3, 3, 2, 1})               // shake for 2 tenths and wait
      .Variable(3, S::Set, 1)
      .EraseEvent();
  Live();
  Frame();
  EXPECT_EQ(screen.ToneRed, 0.0);
  // The tone is already at its target, yet the wait flag still holds the script until the next
  // frame.
  EXPECT_EQ(Var(1), 0);
  Frame();
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 1);
  EXPECT_EQ(screen.FlashMode, TKesgScreen::FlashRepeat);
  // The argument counts tenths of a second and a second has 60 frames, so 2 becomes 12.
  EXPECT_EQ(screen.ShakeFrames, 12);
  EXPECT_EQ(Var(3), 0);
  for (int i = 0; i < 12; ++i) Frame();
  EXPECT_EQ(Var(3), 1);
}

TEST_F(ScreenCommands, PicturesShowMoveAndEraseByTheirArguments) {
  system.SetVariable(5, 70);
  system.SetVariable(6, 80);
  // The show gives its position directly as 30 and 40. The move has 1 as its second argument, so 5
  // and 6 name variables, which hold 70 and 80. The 99 that ends the show must not be taken for
  // the lower half's transparency.
  S(AutoStart())
      // Fifteen arguments: argument 6 serves both halves.
      .Line(11110, "Dot", {4, 0, 30, 40, 0, 100, 25, 1, 100, 100, 100, 100, 0, 0, 99})
      .Line(11120, {}, {4, 1, 5, 6, 0, 50, 10, 0, 100, 100, 100, 100, 0, 0, 2, 1, 60})
      .Variable(1, S::Set, 1)
      .Line(11130, {}, {4})
      .EraseEvent();
  Live();
  TKesgPictureItem& p = pictures.PictureById(4);
  Frame();
  // Show and move both ran in this frame, after the pictures' update. The current values are
  // therefore still those of the show, while the targets are already those of the move.
  EXPECT_EQ(p.BottomTransparency, 25);
  EXPECT_TRUE(p.TransparentColor);
  EXPECT_EQ(p.TargetX, 70) << "the target from variables";
  EXPECT_EQ(p.TargetY, 80);
  EXPECT_EQ(p.TargetBottomTransparency, 60) << "seventeen arguments: argument 16";
  EXPECT_EQ(p.TargetTopTransparency, 10);
  EXPECT_EQ(p.MoveFrames, 12);
  for (int i = 0; i < 12; ++i) Frame();
  // The move's wait flag keeps the erase back for twelve frames; without it the picture would be
  // gone before it had moved.
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(p.CurrentX, 70);
  EXPECT_TRUE(p.Name.empty()) << "erased after the move";
  EXPECT_EQ(p.BottomSheet().Width(), 0);
}

TEST_F(ScreenCommands, AnAnimationOnThisEventWaitsTwoUpdatesAFrameAndFlashesItsTarget) {
  TKesAnimationItem& animation = db.Animations.GetOrCreate(1);
  animation.Frames.SetCount(3);
  TKesAnimationTimingItem& timing = animation.Timings.Append();
  // Timings count frames from 1, so 2 means the second of the three, which the checks below call
  // frame 1.
  timing.Frame = 2, timing.FlashScope = 1, timing.FlashStrength = 12, timing.Sound.Name = "(OFF)";
  // Target 10005 stands for the event that runs the script, and the 1 after it makes the script
  // wait for the animation.
  S(AutoStart()).Line(11210, {}, {1, 10005, 1, 0}).Variable(1, S::Set, 1).EraseEvent();
  Live();
  Frame();
  EXPECT_TRUE(screen.AnimationPlaying);
  EXPECT_EQ(screen.AnimationTarget, map.Events.ItemAt(0).Id);
  Frame();
  EXPECT_EQ(map.Events.ItemAt(0).FlashLevel, 0) << "frame 0 comes before the timing";
  Frame();
  // A sixth above 12 is 12 + 2 = 14.
  EXPECT_EQ(map.Events.ItemAt(0).FlashLevel, 14) << "frame 1, a sixth above the timing's strength";
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(Var(1), 1) << "six updates for three frames";
  EXPECT_FALSE(screen.AnimationPlaying);

  // No event has the id 77, so the command must end in the missing event error rather than play on
  // nothing.
  S(AutoStart()).Line(11210, {}, {1, 77, 0, 0});
  // Only the new event is set up here, as Live would append the first one a second time.
  map.Events.Append(file.Events[1].Id).SetUp(file.Events[1]);
  try {
    for (int i = 0; i < 3; ++i) Frame();
    ADD_FAILURE();
  } catch (const EKesMissingData& e) {
    EXPECT_STREQ(e.what(), kes_message::kEvent);
  }
}

}  // namespace
