#pragma once
// Movie files (AVI, MPEG): the video frames, scaled to whatever size the caller shows them at, as
// 5-6-5 pixels, and the sound track resampled for the mixer. The game gets a decoder from its host;
// the file itself is read by the game, so a movie obeys the same read rules as every other file.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {

// A movie that cannot be played at all.
class MovieError : public std::runtime_error {
 public:
  enum class Kind {
    NotFound,     // no bytes to play (the file is missing or unreadable)
    Unsupported,  // not a movie, no video stream, or a video codec we cannot decode
  };
  MovieError(Kind kind, const std::string& detail) : std::runtime_error(detail), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

class MovieDecoder {
 public:
  virtual ~MovieDecoder() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The container's running time; 0 when it does not say.
  virtual double DurationMs() const = 0;
  // The nominal time between frames.
  virtual double FrameIntervalMs() const = 0;
  // Decodes the next frame. False at the end of the video or at a frame that cannot be decoded
  // (the movie ends there). With width and height > 0 the picture is scaled into `pixels`, a
  // width x height 5-6-5 image with `pitchBytes` per row; otherwise the frame is only decoded.
  // `timeMs` receives the frame's presentation time from the start of the movie.
  virtual bool NextFrame(uint16_t* pixels, int width, int height, int pitchBytes, double& timeMs) = 0;
  // The whole sound track as interleaved 16-bit stereo at `sampleRate`; empty when the movie has no
  // sound or it cannot be decoded. Independent of the video frames read so far.
  virtual std::vector<int16_t> DecodeAudio(int sampleRate) = 0;
};

// FFmpeg. Throws MovieError (Unsupported) when the bytes hold no decodable video stream.
std::unique_ptr<MovieDecoder> OpenFfmpegMovie(std::vector<uint8_t> bytes);

}  // namespace platform
