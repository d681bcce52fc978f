#pragma once
// Writing a whole file so that readers, and the next run after a crash or power cut, see either the
// old content or the new one, never a mixture: the bytes go to a temporary file beside the target,
// reach the disk, and only then replace the target by a rename. Saves, settings, dumps, pictures and
// data files all go through here.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Where a write stopped. On any failure the temporary file is gone and the target is as it was.
enum class AtomicWriteStage {
  Done,
  Create,  // the temporary file could not be made (no folder, no permission)
  Write,   // writing or flushing it to the disk failed (disk full, I/O error)
  Rename,  // it could not replace the target (a folder stands there, say)
};

struct AtomicWriteResult {
  AtomicWriteStage stage = AtomicWriteStage::Done;
  int error = 0;  // errno of the call that failed

  explicit operator bool() const { return stage == AtomicWriteStage::Done; }
  // The system's text for `error`; empty after success.
  std::string Reason() const;
};

// What a writer callback writes through. Writes are buffered; after the first failure the rest
// are dropped and the failure is what the write returns.
class AtomicFileSink {
 public:
  void Write(const void* data, size_t size);
  void Write(std::span<const uint8_t> bytes) { Write(bytes.data(), bytes.size()); }
  void Write(std::string_view text) { Write(text.data(), text.size()); }

 private:
  friend AtomicWriteResult WriteFileAtomically(const std::filesystem::path&,
                                               const std::function<void(AtomicFileSink&)>&);
  explicit AtomicFileSink(int fd);
  bool Flush();

  int fd_;
  int error_ = 0;
  size_t budget_ = SIZE_MAX;  // bytes the disk still takes (an injected failure)
  int budgetError_ = 0;
  std::vector<uint8_t> buffer_;
};

// `writer` produces the content piece by piece, so a large file is never held in memory whole. An
// exception from it leaves the target untouched and propagates.
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path,
                                      const std::function<void(AtomicFileSink&)>& writer);
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes);
AtomicWriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view text);

// For tests of what a failing disk leaves behind: the next atomic write stops with `error` once
// `bytes` bytes have reached its temporary file, as a full disk would.
void FailNextAtomicWrite(size_t bytes, int error);

}  // namespace base
