#pragma once
// TCobaltDraw: the one display device. It owns the 320 x 240 board every scene draws on, shows it
// in a window or full screen, paces the game at a fixed frame rate with a bounded catch-up, drives
// the main loop and handles the display hot keys. Game logic only draws on Board() and calls
// Present, Lag and Wait.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/CobaltBoard.h"
#include "platform/Host.h"

// The application is terminating (a close request, or the end of a scripted run): unwinds every
// loop silently.
class ECobaltDrawAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

// F12 and the game's own returns to the title: unwinds to the idle driver, which starts the main
// loop afresh.
class ECobaltDrawReset : public std::runtime_error {
 public:
  ECobaltDrawReset() : std::runtime_error("Reset") {}
};

// The movie service cannot build its graph for a file (missing, or not a movie it can play).
class EDirectShowError : public std::runtime_error {
 public:
  explicit EDirectShowError(const std::string& name) : std::runtime_error("DirectShow Error\r(" + name + ")") {}
};

// Where a movie's sound goes. The runtime routes it into its mixer, which keeps the audio device
// while the wave player is freed around the movie; without one, movies play silent.
class TCobaltMovieSound {
 public:
  virtual ~TCobaltMovieSound() = default;
  virtual int SampleRate() const = 0;
  // Plays `stereo` (interleaved 16-bit at SampleRate) once from its start.
  virtual void Start(std::vector<int16_t> stereo) = 0;
  virtual void Pause(bool paused) = 0;
  virtual void Stop() = 0;
};

class TCobaltDraw {
 public:
  explicit TCobaltDraw(platform::Host& host);

  int FrameRate() const { return frameRate_; }
  void SetFrameRate(int fps);  // values <= 0 are ignored
  int MaxLag() const { return maxLag_; }
  void SetMaxLag(int frames);  // values below 2 are stored as 1
  bool FullScreen() const { return fullScreen_; }
  void SetFullScreen(bool on);
  bool ScreenZoom() const { return screenZoom_; }
  void SetScreenZoom(bool on);
  bool UseMovie = true;
  TCobaltMovieSound* MovieSound = nullptr;
  std::function<void()> OnMain;

  // Applies the screen mode; call once after the properties are set.
  void Initialize();

  TCobaltBoard& Board() { return board_; }
  // Frames behind schedule, rounded to nearest with ties to even.
  int Lag();
  void Present();
  void Wait();
  void Resync();
  // Processes pending host messages; raises ECobaltDrawAbort once the application is terminating.
  void PumpMessages();
  [[noreturn]] void RequestReset();
  void ToggleScreenMode();
  // Plays a movie file into the rectangle (game coordinates) over the game area and returns when it
  // has ended; nothing without UseMovie. Raises EDirectShowError for a file it cannot play.
  void PlayMovie(const std::string& file, int left, int top, int width, int height);
  bool MoviePlaying() const { return moviePlaying_; }
  int FramesPerSecond() const { return framesPerSecond_; }
  // Frame slots completed: Waits that have returned.
  long SlotsRun() const { return slotsRun_; }
  // Asks the application to terminate; the next PumpMessages unwinds.
  void Terminate() { terminating_ = true; }
  bool Terminating() const { return terminating_; }

  // Calls OnMain then Wait, again and again, until the application terminates (ECobaltDrawAbort
  // propagates to the caller). A reset starts OnMain afresh.
  void RunIdleDriver();
  // Frees the board: later presents do nothing.
  void Close();

  double IntervalMs() const { return 1000.0 / frameRate_; }
  platform::Host& Host() { return host_; }

 private:
  void OnHotKey(platform::HotKey key);
  // Pumps messages until `due` (movie time, pauses excluded) has passed. While the application is
  // inactive the movie and its sound stand still.
  void WaitForMovieTime(double due);

  platform::Host& host_;
  TCobaltBoard board_;
  int frameRate_ = 20;
  int maxLag_ = 4;
  bool fullScreen_ = true;
  bool screenZoom_ = false;
  bool initialized_ = false;
  bool inMain_ = false;
  bool terminating_ = false;
  bool closed_ = false;
  double secondBase_ = 0;
  int frameCount_ = 0;
  int framesPerSecond_ = 0;
  int presentCount_ = 0;
  long presentSecond_ = 0;
  long slotsRun_ = 0;
  bool moviePlaying_ = false;
  double movieStart_ = 0;  // host time of movie time 0, moved on by every pause
};
