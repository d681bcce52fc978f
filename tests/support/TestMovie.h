#pragma once
// Movies for tests, made at test time by the ffmpeg command-line tool from synthetic sources: a
// picture whose left half is red and right half blue, and a 440 Hz tone.

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

// One way of writing the movie: the ffmpeg output options and whether it carries the tone.
struct TestMovieFormat {
  const char* name;
  const char* extension;
  const char* options;
  bool sound;
};

inline void PrintTo(const TestMovieFormat& format, std::ostream* os) { *os << format.name; }

inline bool HaveFfmpeg() { return std::system("ffmpeg -version >/dev/null 2>&1") == 0; }

// Writes a 160 x 120 movie of `seconds` at 25 frames per second to `file`. False when ffmpeg fails.
inline bool MakeTestMovie(const std::filesystem::path& file, const TestMovieFormat& format, double seconds = 1.0) {
  std::filesystem::create_directories(file.parent_path());
  std::string command =
      "ffmpeg -nostdin -loglevel error -y -f lavfi -i "
      "'color=c=blue:s=160x120:r=25,drawbox=x=0:y=0:w=80:h=120:color=red:t=fill' ";
  if (format.sound) command += "-f lavfi -i 'sine=frequency=440:sample_rate=44100' ";
  command += "-t " + std::to_string(seconds) + " " + format.options + " '" + file.string() + "'";
  return std::system(command.c_str()) == 0;
}

inline const TestMovieFormat kMpegMovie{"Mpeg1", "mpg", "-c:v mpeg1video -q:v 2 -c:a mp2 -f mpeg", true};
inline const TestMovieFormat kMjpegMovie{"MjpegAvi", "avi", "-c:v mjpeg -q:v 2 -c:a pcm_s16le", true};
inline const TestMovieFormat kVideo1Movie{"Video1Avi", "avi", "-c:v msvideo1", false};
