// The busiest field frame scripts can ask for, against its floor, one full-screen 8-bit -> 16-bit
// blit with transparency, measured in the same run: the busy map of BusyField.h scrolling
// diagonally (which carries the weather and the map-bound pictures along), 50 pictures of 32 x 32
// or 64 x 64 (odd ones turning, even ones waving, at 120 % size, half of them translucent, each in
// two halves of their own transparency), strong weather
// (rain, or the sandstorm with its two fog layers), and a battle animation of three cells per
// frame in the middle of the screen, restarted whenever it ends; the screen's tone and flash on
// every sheet. The screen and the pictures are updated as the field updates them.
#include <benchmark/benchmark.h>

#include "BusyField.h"
#include "data/LD_Animation.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_Ship.h"

namespace {
namespace fs = std::filesystem;

struct BusyFrame : bench_field::BusyField {
  TKesgScreen screen;
  TKesgPicture pictures;
  TKesgShip boat{TKesgShip::Boat};

  BusyFrame(int32_t weather, int pictureSize) {
    using bench_floor::Everywhere;
    for (auto [sub, name, w, h] :
         {std::tuple{"Picture", "Card", pictureSize, pictureSize}, {"Battle", "Burst", 480, 192}}) {
      fs::create_directories(folder / sub);
      cobalt_image::WriteFileBytes((folder / sub / (std::string(name) + ".png")).string(),
                                   cobalt_image::WritePng(bench_floor::Noise(w, h, 99, &Everywhere)));
    }
    TKesAnimationItem& burst = game.Database().Animations.GetOrCreate(1);
    burst.GraphicName = "Burst";
    burst.Scope = 1;
    burst.Frames.SetCount(10);
    for (int f = 0; f < 10; ++f)
      for (int c = 0; c < 3; ++c) {
        TKesAnimationCellItem& cell = burst.Frames[f].Cells.Append();
        cell.Cell = (f + c) % 10, cell.X = 40 * c - 40, cell.Zoom = 100 + 10 * c, cell.Transparency = 20 * c;
      }
    TKesAnimationTimingItem& timing = burst.Timings.Append();
    timing.Frame = 3, timing.FlashScope = 2, timing.FlashStrength = 20, timing.Sound.Name = "(OFF)";
    Kes().screen = &screen;
    Kes().pictures = &pictures;
    Kes().vehicles[0] = &boat;

    screen.TintScreen(80, 70, 110, 90, 0);
    screen.SetWeather(weather, 2);
    for (int32_t id = 1; id <= TKesgPicture::kCount; ++id)
      pictures.PictureById(id).ShowPicture("Card", 20 + (id * 37) % 280, 20 + (id * 53) % 200, id % 4 == 0, 120,
                                           id % 2 * 40, 0, true, 100, 100, 100, 100, 1 + id % 2, 3 + id % 5);
    screen.StartAnimation(1, false, 10002, false);
    for (int i = 0; i < 100; ++i) screen.Update();
  }
};

// Arguments: the weather (1 rain, 4 sandstorm) and the pictures' size.
void BM_BusyFrame(benchmark::State& state) {
  BusyFrame f(static_cast<int32_t>(state.range(0)), static_cast<int>(state.range(1)));
  int frame = 0;
  for (auto _ : state) {
    f.Scroll();
    f.panorama.Update();
    f.screen.Update();
    f.pictures.UpdateAll();
    if (!f.screen.AnimationPlaying) f.screen.StartAnimation(1, false, 10002, false);
    kes::DrawField(f.board, f.map, {f.chipSet, f.charSet, f.panorama}, f.sprites, ++frame, f.screen.ShakeX,
                   f.screen.ShakeY);
    f.screen.DrawWeather(f.board);
    f.pictures.DrawAll(f.board, f.screen);
    f.screen.DrawAnimation(f.board);
    benchmark::DoNotOptimize(f.board.Row(120)[160]);
  }
}

BENCHMARK(BM_BusyFrame)
    ->ArgNames({"weather", "picture"})
    ->ArgsProduct({{TKesgScreen::Rain, TKesgScreen::Sandstorm}, {32, 64}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
