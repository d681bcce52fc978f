// The interpreter's commands on the screen effects, the pictures and the battle animation shown on
// the map. Durations come in tenths of a second, six frames each.
#include <algorithm>

#include "data/LD_Animation.h"
#include "data/LD_Database.h"
#include "data/LD_EventScript.h"
#include "game/KesRuntime.h"
#include "world/LGD_Map.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Scripter.h"
#include "world/LGD_Screen.h"
#include "world/LGD_System.h"

namespace {

// A duration argument of 5 therefore becomes 30 frames, and 0 stays 0, which the waiting commands
// below raise to one frame.
constexpr int32_t kFramesPerTenth = 6;

// Just the low byte counts, so 1 reads as wait while 256, whose low byte is zero, does not.
bool WaitFlag(int32_t value) { return (value & 0xFF) != 0; }

// Constants, or (with a non-zero mode) the values of the variables they name.
int32_t Coordinate(int32_t mode, int32_t value) {
  // With a non-zero mode the value is a variable id, and without a system the coordinate falls
  // back to 0.
  if (mode == 0) return value;
  return Kes().system ? Kes().system->GetVariable(value) : 0;
}

}  // namespace

// Each case passes the line's arguments on and, where a wait flag is set, leaves the length of the
// wait in WaitFrames; the effect itself is started first and runs on its own.
void TKesgBaseScripter::ScreenCommand(const TKesEventScriptLine& line) {
  TKesgScreen* screen = Kes().screen;
  TKesgPicture* pictures = Kes().pictures;
  if (!screen || !pictures) return;
  switch (line.Code) {
    case 11030: {
      const int32_t frames = line.Arg(4) * kFramesPerTenth;
      screen->TintScreen(line.Arg(0), line.Arg(1), line.Arg(2), line.Arg(3), frames);
      // The wait is at least one frame, so a tint of duration 0 that asks to wait still holds the
      // script briefly.
      if (WaitFlag(line.Arg(5))) WaitFrames = std::max(1, frames);
      return;
    }
    case 11040: {
      // Lines with fewer than seven arguments carry no mode and count as a single flash.
      const int32_t mode = line.ArgCount() < 7 ? 0 : line.Arg(6);
      const int32_t frames = line.Arg(4) * kFramesPerTenth;
      if (mode == 0) {
        screen->FlashScreen(line.Arg(0), line.Arg(1), line.Arg(2), line.Arg(3), frames, TKesgScreen::FlashOnce);
        if (WaitFlag(line.Arg(5))) WaitFrames = std::max(1, frames);
      } else if (mode == 1) {
        // A repeating flash sets no wait, even when the wait argument is set.
        screen->FlashScreen(line.Arg(0), line.Arg(1), line.Arg(2), line.Arg(3), frames, TKesgScreen::FlashRepeat);
      } else if (mode == 2) {
        screen->StopFlash();
      }
      return;
    }
    case 11050: {
      // The mode is the fifth argument here; shorter lines mean a timed shake.
      const int32_t mode = line.ArgCount() < 5 ? 0 : line.Arg(4);
      if (mode == 0) {
        const int32_t frames = line.Arg(2) * kFramesPerTenth;
        screen->ShakeScreen(line.Arg(0), line.Arg(1), frames, 0);
        if (WaitFlag(line.Arg(3))) WaitFrames = std::max(1, frames);
      } else if (mode == 1) {
        // The endless shake ignores both the duration and the wait argument, because a script
        // waiting for it would have no end to wait for.
        screen->ShakeScreen(line.Arg(0), line.Arg(1), TKesgScreen::kEndlessShake, 1);
      } else if (mode == 2) {
        screen->StopShake();
      }
      return;
    }
    case 11070:
      screen->SetWeather(line.Arg(0), line.Arg(1));
      return;
    case 11110: {
      TKesgPictureItem& picture = pictures->PictureById(line.Arg(0));
      const int32_t x = Coordinate(line.Arg(1), line.Arg(2)), y = Coordinate(line.Arg(1), line.Arg(3));
      // Longer lines give the bottom transparency separately in argument 14; shorter ones use the
      // value of argument 6 for both parts.
      const int32_t bottom = line.ArgCount() >= 16 ? line.Arg(14) : line.Arg(6);
      picture.ShowPicture(std::string(line.Text), x, y, line.Arg(4) != 0, line.Arg(5), line.Arg(6), bottom, line.Arg(7) != 0,
                          line.Arg(8), line.Arg(9), line.Arg(10), line.Arg(11), line.Arg(12), line.Arg(13));
      return;
    }
    case 11120: {
      TKesgPictureItem& picture = pictures->PictureById(line.Arg(0));
      const int32_t x = Coordinate(line.Arg(1), line.Arg(2)), y = Coordinate(line.Arg(1), line.Arg(3));
      // Arguments 14 and 15 hold the duration and wait flag here, so the separate bottom value
      // comes from 16, not from 14 as when showing a picture.
      const int32_t bottom = line.ArgCount() >= 17 ? line.Arg(16) : line.Arg(6);
      const int32_t frames = line.Arg(14) * kFramesPerTenth;
      picture.MovePicture(x, y, line.Arg(5), line.Arg(6), bottom, line.Arg(8), line.Arg(9), line.Arg(10),
                          line.Arg(11), line.Arg(12), line.Arg(13), frames);
      if (WaitFlag(line.Arg(15))) WaitFrames = std::max(1, frames);
      return;
    }
    case 11130:
      pictures->PictureById(line.Arg(0)).ErasePicture();
      return;
    case 11210: {
      int32_t target = line.Arg(1);
      // "This event" is resolved through the running frame before the animation starts. An empty
      // stack gives id 0, and an id the map does not hold throws; other targets are passed on
      // unchanged.
      if (target == kThisEventId) {
        const int32_t eventId = CallStack.Empty() ? 0 : TopFrame().EventId;
        if (!Kes().gameMap || !Kes().gameMap->Events.FindById(eventId)) throw EKesMissingData(kes_message::kEvent);
        target = eventId;
      }
      screen->StartAnimation(line.Arg(0), false, target, line.Arg(3) != 0);
      if (WaitFlag(line.Arg(2)))
        WaitFrames = 2 * static_cast<int32_t>(Kes().database->Animations.ById(line.Arg(0)).Frames.Count());
      return;
    }
    default: return;
  }
}
