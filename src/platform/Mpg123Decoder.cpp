// MP3 decoding with mpg123, straight from a file held in memory.
#include <mpg123.h>

#include <cstring>
#include <mutex>

#include "platform/AudioServices.h"

namespace platform {
namespace {

// Decodes to 16-bit stereo while the library pulls compressed bytes from the vector owned here,
// through the two callbacks. The open handle keeps a pointer to this object, so the object must
// stay at one address.
class Mpg123Decoder final : public Mp3Decoder {
 public:
  explicit Mpg123Decoder(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    int err = MPG123_OK;
    handle_ = mpg123_new(nullptr, &err);
    if (!handle_) throw AudioServiceError("MP3 decoder unavailable");
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Every rate the library knows, always stereo 16-bit: mono files are widened by the decoder.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) mpg123_format(handle_, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The reader has to be replaced before opening; `this` then arrives as the first argument of
    // both callbacks.
    if (mpg123_replace_reader_handle(handle_, &ReadCallback, &SeekCallback, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle_, this) != MPG123_OK) {
      Fail();
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    // Asking for the format makes the library read up to the first audio frame, so data without
    // one fails here and not in Read.
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) Fail();
    rate_ = static_cast<int>(rate);
  }
  ~Mpg123Decoder() override {
    mpg123_close(handle_);
    mpg123_delete(handle_);
  }

  int SampleRate() const override { return rate_; }

  int Read(int16_t* stereo, int frames) override {
    int got = 0;
    while (got < frames) {
      size_t done = 0;
      // A stereo frame is 4 bytes. With 100 of 512 frames delivered, the next piece goes to stereo
      // + 200 and asks for 412 x 4 = 1648 bytes.
      int rc = mpg123_read(handle_, reinterpret_cast<unsigned char*>(stereo + got * 2),
                           static_cast<size_t>(frames - got) * 4, &done);
      got += static_cast<int>(done / 4);
      // MPG123_DONE may come with the last piece of data, which is counted above.
      if (rc == MPG123_NEW_FORMAT) continue;
      // Stopping on an empty read keeps the loop from spinning. The caller just sees a short
      // count, whether the data ended or decoding failed.
      if (rc != MPG123_OK || done == 0) break;
    }
    return got;
  }

  bool Rewind() override { return mpg123_seek(handle_, 0, SEEK_SET) >= 0; }

 private:
  // A constructor that throws gets no destructor call, so the handle is deleted here, after its
  // error text has been copied.
  [[noreturn]] void Fail() {
    std::string text = mpg123_strerror(handle_);
    mpg123_delete(handle_);
    handle_ = nullptr;
    throw AudioServiceError("MP3 decoder: " + text);
  }

  static mpg123_ssize_t ReadCallback(void* self, void* out, size_t size) {
    auto* d = static_cast<Mpg123Decoder*>(self);
    // SeekCallback keeps the offset within the file, so this subtraction cannot wrap. At the end
    // it yields 0, which the library takes as end of file.
    size_t n = std::min(size, d->bytes_.size() - d->offset_);
    std::memcpy(out, d->bytes_.data() + d->offset_, n);
    d->offset_ += n;
    return static_cast<mpg123_ssize_t>(n);
  }
  static off_t SeekCallback(void* self, off_t offset, int whence) {
    auto* d = static_cast<Mpg123Decoder*>(self);
    off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<off_t>(d->offset_)
                                                              : static_cast<off_t>(d->bytes_.size());
    // For a 1000-byte file, -128 from SEEK_END gives 872. The end itself is a valid target;
    // anything outside is refused and leaves the offset unchanged.
    off_t target = base + offset;
    if (target < 0 || target > static_cast<off_t>(d->bytes_.size())) return -1;
    d->offset_ = static_cast<size_t>(target);
    return target;
  }

  std::vector<uint8_t> bytes_;
  size_t offset_ = 0;
  mpg123_handle* handle_ = nullptr;
  int rate_ = 0;
};

}  // namespace

std::unique_ptr<Mp3Decoder> OpenMpg123(std::vector<uint8_t> bytes) {
  return std::make_unique<Mpg123Decoder>(std::move(bytes));
}

}  // namespace platform
