#pragma once
// The one door through which the runtime reads files: pictures, music, sounds, data files, the ini
// file. With a single door the player can hold every read to the folders a game may use, and tests
// can watch every path that reaches the operating system.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace base {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` for reading; null with errno set when it cannot be opened. A path the read guard
// refuses never reaches the system and fails with ENOENT: to its caller it is a file that is not
// there. Opening does not block on a FIFO.
FileHandle OpenForReading(const std::string& path);

enum class ReadFailure { None, Open, NotRegular, TooLarge, Read };

struct FileContents {
  std::vector<uint8_t> bytes;
  ReadFailure failure = ReadFailure::None;
  int error = 0;  // errno of the failure; EISDIR for a directory
  explicit operator bool() const { return failure == ReadFailure::None; }
};

// The whole of a regular file of at most `maxBytes` bytes. A directory or a device is NotRegular
// rather than a stream read to the end (a directory "opens" on Linux; /dev/zero never ends).
FileContents ReadWholeFile(const std::string& path, uintmax_t maxBytes = std::numeric_limits<uintmax_t>::max());

// Up to `count` leading bytes of a file (fewer when it is shorter, none when it is not a regular
// file); nothing when it cannot be opened.
std::optional<std::string> ReadFileHead(const std::string& path, size_t count);

// While alive, only paths the rule accepts are opened; the previous rule (by default none: every
// path) comes back afterwards. Installed once around a run, not while other threads read files.
class ScopedReadGuard {
 public:
  using Rule = std::function<bool(const std::string& path)>;
  explicit ScopedReadGuard(Rule rule);
  ~ScopedReadGuard();
  ScopedReadGuard(const ScopedReadGuard&) = delete;
  ScopedReadGuard& operator=(const ScopedReadGuard&) = delete;

 private:
  Rule previous_;
};

// While alive, sees every path that is handed to the system for reading (tests).
class ScopedOpenObserver {
 public:
  using Observer = std::function<void(const std::string& path)>;
  explicit ScopedOpenObserver(Observer observer);
  ~ScopedOpenObserver();
  ScopedOpenObserver(const ScopedOpenObserver&) = delete;
  ScopedOpenObserver& operator=(const ScopedOpenObserver&) = delete;

 private:
  Observer previous_;
};

}  // namespace base
