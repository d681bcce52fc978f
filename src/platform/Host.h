#pragma once
// The host: everything the game needs from the machine it runs on, behind one narrow interface.
// Two hosts implement it: the SDL host (a real window, keyboard, pads, audio device and real time)
// and the headless host (no window, no sound device, a virtual clock). Code above this layer never
// calls a host library directly, so a headless run is a faithful run.

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/AudioServices.h"
#include "platform/GlyphRasterizer.h"
#include "platform/MovieDecoder.h"
#include "platform/TextCodec.h"

namespace platform {

// Physical keys the game can see. Position-based (a scancode), so the default key map works on any
// keyboard layout.
enum class HostKey : uint8_t {
  None = 0,
  Down, Left, Right, Up,
  Kp0, Kp1, Kp2, Kp3, Kp4, Kp5, Kp6, Kp7, Kp8, Kp9,
  KpPlus, KpMinus, KpMultiply, KpDivide, KpDecimal, KpEnter,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Space, Enter, Escape, Insert, Delete, Backspace, Tab,
  LShift, RShift, LCtrl, RCtrl, LAlt, RAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};
constexpr int kHostKeyCount = static_cast<int>(HostKey::Count);

// Keys the runtime keeps for itself, outside every game's key map: held, the game runs without
// frame pacing; pressed, the board is saved as a picture.
constexpr HostKey kFastForwardKey = HostKey::Tab;
constexpr HostKey kScreenshotKey = HostKey::F8;

// Display hot keys, delivered by PumpMessages as they are pressed (never for auto-repeat).
enum class HotKey : uint8_t { ToggleScreenMode, ToggleZoom, Reset };

// The hot key a newly pressed key stands for: F4 or Alt+Enter, F5, F12.
inline std::optional<HotKey> HotKeyOf(HostKey pressed, bool altHeld) {
  if ((pressed == HostKey::F4 && !altHeld) || (pressed == HostKey::Enter && altHeld)) return HotKey::ToggleScreenMode;
  if (pressed == HostKey::F5) return HotKey::ToggleZoom;
  if (pressed == HostKey::F12) return HotKey::Reset;
  return std::nullopt;
}

// One snapshot of the physical input devices. Safe to take from any thread.
struct RawInput {
  std::bitset<kHostKeyCount> keys;
  bool mouseLeft = false;
  bool mouseRight = false;
  bool joystickPresent = false;
  // Axes in raw units 0..65535 (centre 32767); buttons: bit n-1 = button n.
  int32_t joyX = 32767;
  int32_t joyY = 32767;
  uint32_t joyButtons = 0;
  bool active = true;  // the application is the one the user is working with
};

// Where the board appears inside the window or screen, in host pixels.
struct DestRect {
  int x = 0, y = 0, w = 320, h = 240;
};

enum class TimerThread {
  Own,   // the callback runs on a timer thread of its own (the MIDI sequencer's timer)
  Main,  // the callback runs on the main thread, inside PumpMessages (the wave player's updates)
};

using TimerId = int;

class Host {
 public:
  virtual ~Host() = default;

  virtual bool IsHeadless() const = 0;

  // ---- Clock. Milliseconds since the host was created; fractional where the host can tell.
  virtual double NowMs() = 0;
  // Sleeps about `ms` milliseconds without processing messages.
  virtual void SleepMs(double ms) = 0;
  // Returns once NowMs() > deadline or a message is waiting, whichever comes first. The SDL host
  // sleeps until close to the deadline and waits out the rest, so a slot lands within about a
  // millisecond without burning a core; the headless host moves its clock straight past the
  // deadline.
  virtual void WaitUntilAfter(double deadlineMs) = 0;
  // Blocks until any host message arrives (the game stands still meanwhile).
  virtual void WaitForMessage() = 0;
  virtual void WaitVerticalBlank() = 0;

  // ---- Messages. Processes pending host messages. Returns false once the user or the system has
  // asked the application to close. Hot keys pressed since the last call are passed to `onHotKey`.
  virtual bool PumpMessages(const std::function<void(HotKey)>& onHotKey) = 0;
  virtual bool IsActive() = 0;
  // True once after the window system has asked for the game area to be painted again (it was
  // uncovered or resized) during `PumpMessages`; the game then presents the board as it stands,
  // also while the window is inactive and the game stands still.
  virtual bool TakeRepaintRequest() { return false; }

  // ---- Timers. The headless host runs them from its virtual clock, one call per period crossed.
  virtual TimerId StartTimer(int periodMs, TimerThread thread, std::function<void()> callback) = 0;
  virtual void StopTimer(TimerId id) = 0;
  // The input sampler: every 10 ms on a thread of its own in the SDL host, every 10 ms of virtual
  // time in the headless host. Scripted input runs it once more at the start of each frame slot,
  // so the first input update of a slot sees that slot's keys.
  virtual void SetInputSampler(std::function<void()> sampler) = 0;
  virtual RawInput ReadInput() = 0;

  // ---- Display. `pixels` is a 5-6-5 board of w x h with the given row pitch in bytes.
  virtual void SetScreenMode(bool fullScreen, bool zoom) = 0;
  virtual DestRect Destination() const = 0;
  virtual void Present(const uint16_t* pixels, int pitchBytes, int w, int h) = 0;
  virtual void SetTitle(const std::string& title) = 0;

  // ---- Frame slots. The display device calls these on entering and on leaving every Wait. The
  // hosts leave them alone; the automation above the hosts (scripted input, screenshots, the frame
  // limit) hangs on them. OnWaitReturn returns false when the run must end now.
  virtual void OnWaitEnter(const uint16_t* /*pixels*/, int /*pitchBytes*/, int /*w*/, int /*h*/) {}
  virtual bool OnWaitReturn() { return true; }

  // ---- Sound. The media services (MIDI synthesiser, MP3 decoder) and the output device; the device
  // is null where the host has none (headless, or a machine without sound).
  virtual std::unique_ptr<AudioServices> OpenAudioServices(const AudioServiceOptions& options) = 0;
  virtual std::unique_ptr<AudioDevice> OpenAudioDevice(int sampleRate) = 0;

  // ---- Movies. A decoder for the bytes of a movie file (throws MovieError), and one movie frame of
  // w x h 5-6-5 pixels shown at `where` (host pixels, clipped to the game area) over the board
  // presented last. The board is left as it is: the next Present shows the game again.
  virtual std::unique_ptr<MovieDecoder> OpenMovie(std::vector<uint8_t> bytes) = 0;
  virtual void PresentMovieFrame(const uint16_t* pixels, int pitchBytes, int w, int h, DestRect where) = 0;

  // ---- Text: the glyph rasteriser (the 12-pixel bitmap fonts) and the code page of game text.
  virtual std::unique_ptr<GlyphRasterizer> OpenGlyphRasterizer() = 0;
  virtual std::unique_ptr<TextCodec> OpenTextCodec(const std::string& codePage) = 0;

  // ---- Shell.
  virtual void ShowMessageBox(const std::string& title, const std::string& text) = 0;
};

}  // namespace platform
