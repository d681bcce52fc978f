// Movie playback of the display device. The same loop runs on both hosts: frames are due at their
// own times on the host clock, so a window shows them as they come and the headless host, whose
// clock jumps straight to each deadline, decodes the whole movie at once while its virtual time
// moves on by the movie's length. No frame slot is used up either way.
#include <algorithm>
#include <cmath>

#include "base/FileAccess.h"
#include "gfx/CobaltDraw.h"

namespace {

// Bigger files are not read into memory; they fail like an unplayable file.
constexpr uintmax_t kMaxMovieBytes = uintmax_t{1} << 30;
// Frames are decoded at most this many pixels wide or high; the host stretches beyond.
constexpr int kMaxDecodeSide = 2048;

}  // namespace

void TCobaltDraw::WaitForMovieTime(double due) {
  for (;;) {
    PumpMessages();
    if (!host_.IsActive()) {
      const double pausedAt = host_.NowMs();
      if (MovieSound) MovieSound->Pause(true);
      while (!host_.IsActive()) {
        host_.WaitForMessage();
        PumpMessages();
      }
      if (MovieSound) MovieSound->Pause(false);
      movieStart_ += host_.NowMs() - pausedAt;
      continue;
    }
    const double deadline = movieStart_ + due;
    if (host_.NowMs() > deadline) return;
    host_.WaitUntilAfter(deadline);
  }
}

void TCobaltDraw::PlayMovie(const std::string& file, int left, int top, int width, int height) {
  if (!UseMovie) return;
  base::FileContents contents = base::ReadWholeFile(file, kMaxMovieBytes);
  if (!contents) {
    throw EDirectShowError(contents.failure == base::ReadFailure::Open ? "VFW_E_NOT_FOUND"
                                                                        : "VFW_E_UNSUPPORTED_STREAM");
  }
  std::unique_ptr<platform::MovieDecoder> movie;
  try {
    movie = host_.OpenMovie(std::move(contents.bytes));
  } catch (const platform::MovieError& e) {
    throw EDirectShowError(e.kind() == platform::MovieError::Kind::NotFound ? "VFW_E_NOT_FOUND"
                                                                              : "VFW_E_UNSUPPORTED_STREAM");
  }
  if (!movie) return;

  // The clean-up runs whether the movie ends, fails or is unwound by a close or a reset.
  struct Playing {
    TCobaltDraw& draw;
    bool sound = false;
    ~Playing() {
      if (sound && draw.MovieSound) draw.MovieSound->Stop();
      draw.moviePlaying_ = false;
      draw.Resync();
    }
  } playing{*this};
  moviePlaying_ = true;

  double end = movie->DurationMs();
  if (MovieSound) {
    std::vector<int16_t> track = movie->DecodeAudio(MovieSound->SampleRate());
    if (!track.empty()) {
      end = std::max(end, static_cast<double>(track.size() / 2) * 1000.0 / MovieSound->SampleRate());
      MovieSound->Start(std::move(track));
      playing.sound = true;
    }
  }
  movieStart_ = host_.NowMs();

  std::vector<uint16_t> pixels;
  const double interval = movie->FrameIntervalMs();
  for (;;) {
    // The screen mode may change while the movie plays: the rectangle follows the game area.
    const platform::DestRect area = host_.Destination();
    const double k = area.w / 320.0;
    const platform::DestRect where{area.x + static_cast<int>(std::lround(k * left)),
                                   area.y + static_cast<int>(std::lround(k * top)),
                                   static_cast<int>(std::lround(k * std::max(width, 0))),
                                   static_cast<int>(std::lround(k * std::max(height, 0)))};
    const int w = std::min(where.w, kMaxDecodeSide), h = std::min(where.h, kMaxDecodeSide);
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    double time = 0;
    if (!movie->NextFrame(pixels.data(), w, h, w * 2, time)) break;
    end = std::max(end, time + interval);
    WaitForMovieTime(time);
    // A frame that comes more than a frame late is skipped rather than shown behind the sound.
    if (host_.NowMs() - movieStart_ <= time + interval) host_.PresentMovieFrame(pixels.data(), w * 2, w, h, where);
  }
  WaitForMovieTime(end);
}
