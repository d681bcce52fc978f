/*
 * Runs the game on a real window, keyboard, mouse, game controller and steady clock. PumpMessages
 * turns SDL events into atomic fields, and ReadInput copies those fields, so the sampler's thread
 * can take a snapshot without calling SDL. Callbacks run either on a thread of their own or on the
 * caller's thread, from PumpMessages and WaitUntilAfter. Both kinds of picture go through one
 * renderer and are placed by the rectangle that UpdateDestination computes after each change of
 * mode or size.
 */
#include "platform/SdlHost.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/HostBase.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// The four ranges work by offset, so those HostKey runs must keep SDL's order: SDL_SCANCODE_C is
// two past A and becomes HostKey::A + 2. SDL puts 0 after 9 while HostKey puts it before 1, so
// both zeros need a case in the switch.
HostKey FromScancode(SDL_Scancode s) {
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<HostKey>(static_cast<int>(HostKey::A) + (s - SDL_SCANCODE_A));
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<HostKey>(static_cast<int>(HostKey::Digit1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9)
    return static_cast<HostKey>(static_cast<int>(HostKey::Kp1) + (s - SDL_SCANCODE_KP_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<HostKey>(static_cast<int>(HostKey::F1) + (s - SDL_SCANCODE_F1));
  switch (s) {
    case SDL_SCANCODE_DOWN: return HostKey::Down;
    case SDL_SCANCODE_LEFT: return HostKey::Left;
    case SDL_SCANCODE_RIGHT: return HostKey::Right;
    case SDL_SCANCODE_UP: return HostKey::Up;
    case SDL_SCANCODE_0: return HostKey::Digit0;
    case SDL_SCANCODE_KP_0: return HostKey::Kp0;
    case SDL_SCANCODE_KP_PLUS: return HostKey::KpPlus;
    case SDL_SCANCODE_KP_MINUS: return HostKey::KpMinus;
    case SDL_SCANCODE_KP_MULTIPLY: return HostKey::KpMultiply;
    case SDL_SCANCODE_KP_DIVIDE: return HostKey::KpDivide;
    case SDL_SCANCODE_KP_PERIOD: return HostKey::KpDecimal;
    case SDL_SCANCODE_KP_ENTER: return HostKey::Enter;  // the same virtual key as the main Enter
    case SDL_SCANCODE_SPACE: return HostKey::Space;
    case SDL_SCANCODE_RETURN: return HostKey::Enter;
    case SDL_SCANCODE_ESCAPE: return HostKey::Escape;
    case SDL_SCANCODE_INSERT: return HostKey::Insert;
    case SDL_SCANCODE_DELETE: return HostKey::Delete;
    case SDL_SCANCODE_BACKSPACE: return HostKey::Backspace;
    case SDL_SCANCODE_TAB: return HostKey::Tab;
    case SDL_SCANCODE_LSHIFT: return HostKey::LShift;
    case SDL_SCANCODE_RSHIFT: return HostKey::RShift;
    case SDL_SCANCODE_LCTRL: return HostKey::LCtrl;
    case SDL_SCANCODE_RCTRL: return HostKey::RCtrl;
    case SDL_SCANCODE_LALT: return HostKey::LAlt;
    case SDL_SCANCODE_RALT: return HostKey::RAlt;
    default: return HostKey::None;
  }
}

// A periodic callback on a thread of its own, paced against the steady clock without drift.
class ThreadTimer {
 public:
  ThreadTimer(int periodMs, std::function<void()> callback)
      : period_(std::chrono::milliseconds(periodMs)), callback_(std::move(callback)), thread_([this] { Run(); }) {}
  // Sets the flag under the mutex so that Run cannot miss the wake-up between its test and its
  // wait. The join lets a running callback finish, and none starts afterwards. A callback must not
  // destroy its own timer, since a thread cannot join itself.
  ~ThreadTimer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

 private:
  void Run() {
    auto next = Clock::now() + period_;
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_) {
      // True means a stop was requested; false means the deadline passed and the callback is due.
      if (wake_.wait_until(lock, next, [this] { return stop_; })) break;
      // The callback runs unlocked, so the destructor can set the flag meanwhile and the
      // callback's length does not block it from doing so.
      lock.unlock();
      callback_();
      lock.lock();
      // Steps from the last deadline, not from the present: a 10 ms timer due at 100 that runs at
      // 103 is next due at 110.
      next += period_;
      // Short delays are made up by calls in quick succession. Beyond ten periods, more than 100
      // ms for a 10 ms timer, the missed calls are dropped and the schedule starts afresh.
      if (Clock::now() - next > 10 * period_) next = Clock::now() + period_;  // after a suspend
    }
  }

  std::chrono::nanoseconds period_;
  std::function<void()> callback_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  // Declared last because the thread starts in the initialiser list, and Run uses all the members
  // above at once.
  std::thread thread_;
};

class SdlHost : public HostBase {
 public:
  explicit SdlHost(const SdlHostConfig& config) : config_(config), origin_(Clock::now()) {
    // Has to precede SDL_Init. It stops SDL from catching SIGINT and SIGTERM and turning them into
    // quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
      throw std::runtime_error(std::string("Cannot open the display: ") + SDL_GetError());
    const int scale = std::max(1, config_.windowScale);
    // Stays hidden until SetScreenMode has given it its size and shows it.
    window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 320 * scale, 240 * scale,
                               SDL_WINDOW_HIDDEN);
    if (!window_) throw std::runtime_error(std::string("Cannot open a window: ") + SDL_GetError());
    renderer_ = SDL_CreateRenderer(window_, -1, config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) throw std::runtime_error(std::string("Cannot draw in the window: ") + SDL_GetError());
    // Fixed at the board's size; scaling happens when it is copied to the renderer. Its content
    // lasts between calls, which PresentMovieFrame relies on.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, 320, 240);
    if (!texture_) throw std::runtime_error(std::string("Cannot create the screen texture: ") + SDL_GetError());
    SDL_DisableScreenSaver();
    OpenFirstController();
  }

  ~SdlHost() override {
    // The threads are joined first, because their callbacks may still use this host. Only then do
    // the SDL objects go, textures before their renderer and SDL itself last.
    sampler_.reset();
    ownTimers_.clear();
    if (controller_) SDL_GameControllerClose(controller_);
    if (movie_) SDL_DestroyTexture(movie_);
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
    SDL_EnableScreenSaver();
    SDL_Quit();
  }

  bool IsHeadless() const override { return false; }

  double NowMs() override { return std::chrono::duration<double, std::milli>(Clock::now() - origin_).count(); }

  void SleepMs(double ms) override {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
  }

  void WaitUntilAfter(double deadlineMs) override {
    // Sleep to just short of the slot, then wait out the last fraction of a millisecond: the slot
    // lands within well under a millisecond and the core stays idle. Messages are looked at every
    // few milliseconds on the way.
    constexpr double kSpinMs = 0.25;
    constexpr double kSliceMs = 4.0;
    double remaining = deadlineMs - NowMs();
    if (remaining > kSpinMs) {
      // One call sleeps for at most one slice and may return before the deadline, so the caller
      // checks the time and calls again. With 10 ms left the sleeps are about 4, 4 and 1.75 ms,
      // and the next call yields through the remainder.
      SleepMs(std::min(remaining - kSpinMs, kSliceMs));
      RunMainTimers();
      return;
    }
    while (!(NowMs() > deadlineMs)) std::this_thread::yield();
  }

  // The null pointer leaves the event in the queue for PumpMessages. The call also returns after
  // 100 ms without an event, which gives the caller a chance to run its main-thread timers.
  void WaitForMessage() override { SDL_WaitEventTimeout(nullptr, 100); }

  // With vsync configured, any waiting for the display happens inside SDL_RenderPresent.
  void WaitVerticalBlank() override {}

  bool PumpMessages(const std::function<void(HotKey)>& onHotKey) override {
    RunMainTimers();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: closeRequested_ = true; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          const HostKey k = FromScancode(e.key.keysym.scancode);
          const bool down = e.type == SDL_KEYDOWN;
          if (k != HostKey::None) SetKey(k, down);
          // Auto-repeat stores the same key state again but fires no hot key, so holding F5
          // toggles the zoom once.
          if (down && !e.key.repeat) {
            if (const auto hot = HotKeyOf(k, (e.key.keysym.mod & KMOD_ALT) != 0)) onHotKey(*hot);
          }
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) mouseLeft_ = e.type == SDL_MOUSEBUTTONDOWN;
          if (e.button.button == SDL_BUTTON_RIGHT) mouseRight_ = e.type == SDL_MOUSEBUTTONDOWN;
          break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED: active_ = false; break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED: active_ = true; break;
            // Arrives for the program's own size and mode changes as well as for outside ones, so
            // a switch that the window system completes late still gets the right rectangle.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              UpdateDestination();
              repaint_ = true;
              break;
            case SDL_WINDOWEVENT_EXPOSED: repaint_ = true; break;
          }
          break;
        case SDL_CONTROLLERDEVICEADDED:
          // SDL also announces devices that were connected at the start; the test keeps the
          // controller opened by the constructor.
          if (!controller_) OpenFirstController();
          break;
        case SDL_CONTROLLERDEVICEREMOVED:
          // A removal event carries an instance id, not a device index, so it is compared with the
          // open controller's id. Unplugging another device changes nothing.
          if (controller_ && e.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_))) {
            SDL_GameControllerClose(controller_);
            controller_ = nullptr;
            joyPresent_ = false;
            OpenFirstController();
          }
          break;
      }
    }
    // Read after the queue is drained, since SDL refreshes controller state while it handles
    // events.
    UpdateController();
    // The request is not cleared, so after a quit event every later call returns false as well.
    return !closeRequested_;
  }

  bool IsActive() override { return active_; }
  bool TakeRepaintRequest() override { return std::exchange(repaint_, false); }

  // Both kinds draw ids from one counter, so StopTimer can search both lists with a bare id. The
  // first call comes one period after the start, and periods below 1 ms are raised to 1. The lists
  // have no lock, so timers must be started and stopped on the thread that pumps messages.
  TimerId StartTimer(int periodMs, TimerThread thread, std::function<void()> callback) override {
    const TimerId id = nextTimerId_++;
    if (thread == TimerThread::Own) {
      ownTimers_.push_back({id, std::make_unique<ThreadTimer>(std::max(periodMs, 1), std::move(callback))});
    } else {
      const double period = std::max(periodMs, 1);
      mainTimers_.push_back({id, period, NowMs() + period, std::move(callback)});
    }
    return id;
  }

  void StopTimer(TimerId id) override {
    // Erasing an entry joins its thread, so once this returns the callback is neither running nor
    // due. An unknown id matches nothing.
    std::erase_if(ownTimers_, [&](const OwnTimer& t) { return t.id == id; });
    std::erase_if(mainTimers_, [&](const MainTimer& t) { return t.id == id; });
  }

  void SetInputSampler(std::function<void()> sampler) override {
    // The old sampler's thread ends before the new one starts, so two samplers never overlap. An
    // empty function just stops sampling.
    sampler_.reset();
    if (sampler) sampler_ = std::make_unique<ThreadTimer>(10, std::move(sampler));
  }

  RawInput ReadInput() override {
    RawInput in;
    // Each field is loaded by itself without a lock, so a snapshot taken during PumpMessages can
    // pair a new key state with older mouse buttons.
    for (int k = 0; k < kHostKeyCount; ++k) in.keys[k] = keys_[k].load(std::memory_order_relaxed);
    in.mouseLeft = mouseLeft_;
    in.mouseRight = mouseRight_;
    in.joystickPresent = joyPresent_;
    in.joyX = joyX_;
    in.joyY = joyY_;
    in.joyButtons = joyButtons_;
    in.active = active_;
    return in;
  }

  void SetScreenMode(bool fullScreen, bool zoom) override {
    fullScreen_ = fullScreen;
    zoom_ = zoom;
    SDL_ShowCursor(SDL_DISABLE);
    if (fullScreen) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      SDL_SetWindowFullscreen(window_, 0);
      // The configured scale applies only with zoom: at scale 3 the window is 960 x 720 zoomed and
      // 320 x 240 otherwise.
      const int scale = zoom ? std::max(1, config_.windowScale) : 1;
      SDL_SetWindowSize(window_, 320 * scale, 240 * scale);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_ShowWindow(window_);
    UpdateDestination();
  }

  DestRect Destination() const override { return destination_; }

  void Present(const uint16_t* pixels, int pitchBytes, int w, int h) override {
    // The texture holds exactly one board, so a picture of another size is ignored.
    if (w != 320 || h != 240) return;
    SDL_UpdateTexture(texture_, nullptr, pixels, pitchBytes);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Clearing to black paints the borders around the board in full-screen mode.
    SDL_RenderClear(renderer_);
    const SDL_Rect dst{destination_.x, destination_.y, destination_.w, destination_.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
  }

  void PresentMovieFrame(const uint16_t* pixels, int pitchBytes, int w, int h, DestRect where) override {
    if (w <= 0 || h <= 0) return;
    // The texture is kept from frame to frame and rebuilt only when the frame size changes. If
    // creation fails the pointer stays null, so the next frame tries again.
    if (!movie_ || movieW_ != w || movieH_ != h) {
      if (movie_) SDL_DestroyTexture(movie_);
      movie_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, w, h);
      movieW_ = w;
      movieH_ = h;
      if (!movie_) return;
    }
    SDL_UpdateTexture(movie_, nullptr, pixels, pitchBytes);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // The board texture still holds the picture presented last; the movie lies over it, inside the
    // game area only.
    const SDL_Rect area{destination_.x, destination_.y, destination_.w, destination_.h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &area);
    SDL_RenderSetClipRect(renderer_, &area);
    const SDL_Rect dst{where.x, where.y, where.w, where.h};
    SDL_RenderCopy(renderer_, movie_, nullptr, &dst);
    // The clip stays set in the renderer, so leaving it on would cut later boards to this
    // rectangle even after a resize.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderPresent(renderer_);
  }

  void SetTitle(const std::string& title) override { SDL_SetWindowTitle(window_, title.c_str()); }

  std::unique_ptr<AudioDevice> OpenAudioDevice(int sampleRate) override { return OpenSdlAudioDevice(sampleRate); }

  void ShowMessageBox(const std::string& title, const std::string& text) override {
    // Leaves full screen first so that the game's window does not cover the box.
    if (fullScreen_) SDL_SetWindowFullscreen(window_, 0);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window_);
  }

 private:
  struct OwnTimer {
    TimerId id;
    std::unique_ptr<ThreadTimer> timer;
  };
  struct MainTimer {
    TimerId id;
    double period;
    double next;
    std::function<void()> callback;
  };

  // Relaxed order is enough: each key is an independent flag and no other data is published
  // through it.
  void SetKey(HostKey k, bool down) { keys_[static_cast<int>(k)].store(down, std::memory_order_relaxed); }

  void RunMainTimers() {
    const double now = NowMs();
    for (size_t i = 0; i < mainTimers_.size(); ++i) {
      if (mainTimers_[i].next > now) continue;
      // Each timer runs at most once per pass. With a period of 50 and a deadline of 100, a pass
      // at 120 sets 150. A pass at 400 sets 400, so the timer is due again on the next pass and
      // the other missed periods are dropped.
      mainTimers_[i].next = std::max(mainTimers_[i].next + mainTimers_[i].period, now);
      // Works on a copy because the callback may start or stop timers, which can move or destroy
      // the entry it came from. The loop uses an index and rereads the size for the same reason.
      auto callback = mainTimers_[i].callback;
      callback();
    }
  }

  void OpenFirstController() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (!SDL_IsGameController(i)) continue;
      controller_ = SDL_GameControllerOpen(i);
      // A controller that fails to open is passed over and the next one is tried.
      if (controller_) break;
    }
    joyPresent_ = controller_ != nullptr;
  }

  void UpdateController() {
    if (!controller_) return;
    // Shifts SDL's range of -32768 to 32767 to the 0 to 65535 of RawInput; a resting 0 becomes
    // 32768.
    auto axis = [&](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(controller_, a) + 32768; };
    auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(controller_, b) != 0; };
    int x = axis(SDL_CONTROLLER_AXIS_LEFTX), y = axis(SDL_CONTROLLER_AXIS_LEFTY);
    // The d-pad pushes the virtual stick all the way.
    if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) x = 0;
    // Tested after left, so right wins if both are reported, as down wins over up.
    if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) x = 65535;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_UP)) y = 0;
    if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) y = 65535;
    uint32_t buttons = 0;
    if (button(SDL_CONTROLLER_BUTTON_A)) buttons |= 1u << 0;  // button 1: decision
    if (button(SDL_CONTROLLER_BUTTON_B)) buttons |= 1u << 1;  // button 2: cancel
    if (button(SDL_CONTROLLER_BUTTON_X)) buttons |= 1u << 3;  // button 4: shift
    joyX_ = x;
    joyY_ = y;
    joyButtons_ = buttons;
  }

  void UpdateDestination() {
    int w = 0, h = 0;
    // Asks for the size in renderer pixels, the unit the copy rectangles use, which can differ
    // from the window's size on high-density displays.
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (fullScreen_) {
      // Today's displays have no 320 x 240 mode: the largest whole multiple that fits, centred on
      // black; without zoom, the board shown at twice its size like the old 640 x 480 mode.
      int scale = std::max(1, std::min(w / 320, h / 240));
      // On a 1920 x 1080 screen the scale is min(6, 4) = 4, which puts 1280 x 960 at (320, 60).
      // Without zoom it is capped at 2, which puts 640 x 480 at (640, 300).
      if (!zoom_) scale = std::min(scale, 2);
      destination_ = {(w - 320 * scale) / 2, (h - 240 * scale) / 2, 320 * scale, 240 * scale};
    } else {
      // In a window the board fills the whole area, whatever its size.
      destination_ = {0, 0, w, h};
    }
  }

  SdlHostConfig config_;
  Clock::time_point origin_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* movie_ = nullptr;
  int movieW_ = 0, movieH_ = 0;
  SDL_GameController* controller_ = nullptr;
  // Input state is atomic because the message thread writes it while the sampler's thread reads it
  // through ReadInput. The plain flags below are not part of that snapshot and belong to the
  // message thread.
  std::atomic<bool> keys_[kHostKeyCount] = {};
  std::atomic<bool> mouseLeft_{false}, mouseRight_{false}, active_{true}, joyPresent_{false};
  bool repaint_ = false;
  std::atomic<int32_t> joyX_{32767}, joyY_{32767};
  std::atomic<uint32_t> joyButtons_{0};
  bool closeRequested_ = false;
  bool fullScreen_ = false;
  bool zoom_ = false;
  // In renderer pixels; Present, PresentMovieFrame and callers of Destination all depend on it
  // being current.
  DestRect destination_;
  std::vector<OwnTimer> ownTimers_;
  std::vector<MainTimer> mainTimers_;
  TimerId nextTimerId_ = 1;
  std::unique_ptr<ThreadTimer> sampler_;
};

}  // namespace

std::unique_ptr<Host> CreateSdlHost(const SdlHostConfig& config) { return std::make_unique<SdlHost>(config); }

}  // namespace platform
