/*
 * Opens and reads files behind a process-wide guard that can refuse a path and an observer that
 * sees the accepted ones. OpenForReading applies both; the whole-file and head readers go through
 * it, then check on the open handle that the file is a regular one. Failures come back as values,
 * with errno carrying the reason out of OpenForReading.
 */
#include "base/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace base {

namespace {
// Built on first use; an empty rule accepts every path.
ScopedReadGuard::Rule& Guard() {
  static ScopedReadGuard::Rule rule;
  return rule;
}

ScopedOpenObserver::Observer& Observer() {
  static ScopedOpenObserver::Observer observer;
  return observer;
}
}  // namespace

// Keeps the rule it replaces for the destructor to put back, so nested guards have to end in
// reverse order.
ScopedReadGuard::ScopedReadGuard(Rule rule) : previous_(std::exchange(Guard(), std::move(rule))) {}
ScopedReadGuard::~ScopedReadGuard() { Guard() = std::move(previous_); }

ScopedOpenObserver::ScopedOpenObserver(Observer observer)
    : previous_(std::exchange(base::Observer(), std::move(observer))) {}
ScopedOpenObserver::~ScopedOpenObserver() { base::Observer() = std::move(previous_); }

FileHandle OpenForReading(const std::string& path) {
  if (Guard() && !Guard()(path)) {
    errno = ENOENT;
    return nullptr;
  }
  if (Observer()) Observer()(path);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  // Non-blocking only for the open itself; reads of whatever it turned out to be may wait.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FileHandle file(::fdopen(fd, "rb"));
  if (!file) {
    // close may change errno, which callers read for the reason.
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

namespace {
// The size of a regular file; false for anything else, with the reason in `error`.
bool RegularFileSize(std::FILE* file, uintmax_t& size, int& error) {
  struct stat st {};
  if (::fstat(::fileno(file), &st) != 0) {
    error = errno;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    // 0 stands for a device, a pipe or the like, where no system call has failed.
    error = S_ISDIR(st.st_mode) ? EISDIR : 0;
    return false;
  }
  size = static_cast<uintmax_t>(st.st_size);
  return true;
}
}  // namespace

FileContents ReadWholeFile(const std::string& path, uintmax_t maxBytes) {
  FileContents result;
  FileHandle file = OpenForReading(path);
  if (!file) {
    result.failure = ReadFailure::Open;
    result.error = errno;
    return result;
  }
  uintmax_t size = 0;
  if (!RegularFileSize(file.get(), size, result.error)) {
    result.failure = ReadFailure::NotRegular;
    return result;
  }
  if (size > maxBytes || size > result.bytes.max_size()) {
    result.failure = ReadFailure::TooLarge;
    result.error = EFBIG;
    return result;
  }
  result.bytes.resize(static_cast<size_t>(size));
  // Reads only the size measured above; a file that has shrunk since then gives a short read, and
  // the partial bytes are thrown away.
  if (!result.bytes.empty() && std::fread(result.bytes.data(), 1, result.bytes.size(), file.get()) != result.bytes.size()) {
    result.bytes.clear();
    result.failure = ReadFailure::Read;
    result.error = EIO;
  }
  return result;
}

std::optional<std::string> ReadFileHead(const std::string& path, size_t count) {
  FileHandle file = OpenForReading(path);
  if (!file) return std::nullopt;
  uintmax_t size = 0;
  int error = 0;
  if (!RegularFileSize(file.get(), size, error)) return std::string();
  std::string head(count, '\0');
  // Cut to what was read: asking for 16 bytes of a 5-byte file gives 5.
  head.resize(std::fread(head.data(), 1, head.size(), file.get()));
  return head;
}

}  // namespace base
