#include "base/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cerrno>
#include <cstring>

namespace base {

namespace {

constexpr size_t kSinkBuffer = 64 * 1024;

// An injected failure waiting for the next write: bytes accepted, then the error.
std::atomic<bool> faultArmed{false};
size_t faultBytes = 0;
int faultError = 0;

// Opens a temporary file in the target's folder, so that the rename never crosses file systems.
// The process id keeps two programs writing the same target apart, the number two writers in one
// process; O_EXCL makes sure a leftover of a crashed run is never written into.
int CreateTemporary(const std::filesystem::path& path, std::string& temporary) {
  for (int attempt = 0;; ++attempt) {
    temporary = path.string() + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST || attempt == 99) return fd;
  }
}

// Makes the rename itself durable. Some file systems refuse to sync a folder; the content is safe
// on the disk by then, so that is not worth failing the write for.
void SyncFolder(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string AtomicWriteResult::Reason() const { return error ? std::strerror(error) : std::string(); }

AtomicFileSink::AtomicFileSink(int fd) : fd_(fd) { buffer_.reserve(kSinkBuffer); }

void AtomicFileSink::Write(const void* data, size_t size) {
  if (error_) return;
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const size_t n = std::min(size, kSinkBuffer - buffer_.size());
    buffer_.insert(buffer_.end(), bytes, bytes + n);
    bytes += n;
    size -= n;
    if (buffer_.size() == kSinkBuffer && !Flush()) return;
  }
}

bool AtomicFileSink::Flush() {
  size_t done = 0;
  while (!error_ && done < buffer_.size()) {
    const size_t want = std::min(buffer_.size() - done, budget_);
    if (want == 0) {
      error_ = budgetError_;
      break;
    }
    const ssize_t n = ::write(fd_, buffer_.data() + done, want);
    if (n > 0) budget_ = budget_ == SIZE_MAX ? budget_ : budget_ - static_cast<size_t>(n);
    if (n > 0) done += static_cast<size_t>(n);
    else if (n < 0 && errno != EINTR) error_ = errno;
    else if (n == 0) error_ = EIO;
  }
  buffer_.clear();
  return !error_;
}

AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path,
                                      const std::function<void(AtomicFileSink&)>& writer) {
  std::string temporary;
  const int fd = CreateTemporary(path, temporary);
  if (fd < 0) return {AtomicWriteStage::Create, errno};
  AtomicFileSink sink(fd);
  if (faultArmed.exchange(false)) {
    sink.budget_ = faultBytes;
    sink.budgetError_ = faultError;
  }
  try {
    writer(sink);
  } catch (...) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw;
  }
  AtomicWriteResult result;
  if (!sink.Flush()) result = {AtomicWriteStage::Write, sink.error_};
  else if (::fsync(fd) != 0) result = {AtomicWriteStage::Write, errno};
  if (::close(fd) != 0 && result) result = {AtomicWriteStage::Write, errno};
  if (result && ::rename(temporary.c_str(), path.c_str()) != 0) result = {AtomicWriteStage::Rename, errno};
  if (!result) {
    ::unlink(temporary.c_str());
    return result;
  }
  SyncFolder(path);
  return result;
}

void FailNextAtomicWrite(size_t bytes, int error) {
  faultBytes = bytes;
  faultError = error;
  faultArmed = true;
}

AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  return WriteFileAtomically(path, [bytes](AtomicFileSink& sink) { sink.Write(bytes); });
}

AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view text) {
  return WriteFileAtomically(path, [text](AtomicFileSink& sink) { sink.Write(text); });
}

}  // namespace base
