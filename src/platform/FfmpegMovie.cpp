// Movie decoding with FFmpeg, straight from a file held in memory. The video and the sound track
// are read by two demuxers of their own over the same bytes, so the sound can be decoded whole
// before the pictures start without disturbing them.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/MovieDecoder.h"

namespace platform {
namespace {

// The containers a movie may come in. Anything else (subtitles, playlists, images, raw text that a
// prober may take for a video) is not a movie, and a playlist could name files outside the game.
constexpr const char* kContainers = "avi,mpeg,mpegvideo,mpegts,asf,mov,mp4,m4a,3gp,3g2,mj2,matroska,webm";
constexpr int kIoBufferSize = 32 * 1024;

struct FormatCloser {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct SwsCloser {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct SwrCloser {
  void operator()(SwrContext* s) const { swr_free(&s); }
};
struct IoCloser {
  void operator()(AVIOContext* io) const {
    if (!io) return;
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

// One demuxer and the decoder of one of its streams, reading from the shared bytes.
class StreamReader {
 public:
  StreamReader(const std::vector<uint8_t>& bytes, AVMediaType type) : bytes_(bytes) {
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
    if (!buffer) throw MovieError(MovieError::Kind::Unsupported, "out of memory");
    io_.reset(avio_alloc_context(buffer, kIoBufferSize, 0, this, &Read, nullptr, &Seek));
    if (!io_) {
      av_free(buffer);
      throw MovieError(MovieError::Kind::Unsupported, "out of memory");
    }
    AVFormatContext* format = avformat_alloc_context();
    if (!format) throw MovieError(MovieError::Kind::Unsupported, "out of memory");
    format->pb = io_.get();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->format_whitelist = av_strdup(kContainers);
    // On failure the context is freed by the call itself.
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0)
      throw MovieError(MovieError::Kind::Unsupported, "not a movie");
    format_.reset(format);
    if (avformat_find_stream_info(format, nullptr) < 0)
      throw MovieError(MovieError::Kind::Unsupported, "unreadable streams");
    const AVCodec* codec = nullptr;
    index_ = av_find_best_stream(format, type, -1, -1, &codec, 0);
    if (index_ < 0 || !codec) throw MovieError(MovieError::Kind::Unsupported, "no decodable stream");
    stream_ = format->streams[index_];
    codec_.reset(avcodec_alloc_context3(codec));
    if (!codec_ || avcodec_parameters_to_context(codec_.get(), stream_->codecpar) < 0 ||
        avcodec_open2(codec_.get(), codec, nullptr) < 0)
      throw MovieError(MovieError::Kind::Unsupported, "cannot open the decoder");
    frame_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!frame_ || !packet_) throw MovieError(MovieError::Kind::Unsupported, "out of memory");
  }

  AVFormatContext* Format() const { return format_.get(); }
  AVStream* Stream() const { return stream_; }
  AVCodecContext* Codec() const { return codec_.get(); }

  // The next decoded frame of the stream, or null at its end (or at an error the decoder cannot
  // get past). Packets the decoder refuses are skipped: a damaged stretch costs its frames, not the
  // rest of the movie.
  AVFrame* Next() {
    for (;;) {
      const int got = avcodec_receive_frame(codec_.get(), frame_.get());
      if (got == 0) return frame_.get();
      if (got != AVERROR(EAGAIN) || flushed_) return nullptr;
      if (av_read_frame(format_.get(), packet_.get()) < 0) {
        // The end of the file: the decoder gives up the frames it still holds.
        flushed_ = true;
        if (avcodec_send_packet(codec_.get(), nullptr) < 0) return nullptr;
        continue;
      }
      if (packet_->stream_index == index_) avcodec_send_packet(codec_.get(), packet_.get());
      av_packet_unref(packet_.get());
    }
  }

 private:
  static int Read(void* opaque, uint8_t* buf, int size) {
    auto* self = static_cast<StreamReader*>(opaque);
    const size_t left = self->bytes_.size() - self->pos_;
    if (left == 0) return AVERROR_EOF;
    const size_t n = std::min(left, static_cast<size_t>(std::max(size, 0)));
    std::memcpy(buf, self->bytes_.data() + self->pos_, n);
    self->pos_ += n;
    return static_cast<int>(n);
  }
  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<StreamReader*>(opaque);
    const auto size = static_cast<int64_t>(self->bytes_.size());
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
      case AVSEEK_SIZE: return size;
      case SEEK_SET: base = 0; break;
      case SEEK_CUR: base = static_cast<int64_t>(self->pos_); break;
      case SEEK_END: base = size; break;
      default: return -1;
    }
    const int64_t target = base + offset;
    if (target < 0 || target > size) return -1;
    self->pos_ = static_cast<size_t>(target);
    return target;
  }

  const std::vector<uint8_t>& bytes_;
  size_t pos_ = 0;
  // Declared before the format context, which reads through it until it is closed.
  std::unique_ptr<AVIOContext, IoCloser> io_;
  std::unique_ptr<AVFormatContext, FormatCloser> format_;
  std::unique_ptr<AVCodecContext, CodecCloser> codec_;
  std::unique_ptr<AVFrame, FrameCloser> frame_;
  std::unique_ptr<AVPacket, PacketCloser> packet_;
  AVStream* stream_ = nullptr;
  int index_ = -1;
  bool flushed_ = false;
};

double Seconds(AVRational r) { return r.den != 0 ? static_cast<double>(r.num) / r.den : 0.0; }

class FfmpegMovie final : public MovieDecoder {
 public:
  explicit FfmpegMovie(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    video_ = std::make_unique<StreamReader>(bytes_, AVMEDIA_TYPE_VIDEO);
    AVCodecContext* c = video_->Codec();
    if (c->width <= 0 || c->height <= 0) throw MovieError(MovieError::Kind::Unsupported, "no picture size");
    AVStream* s = video_->Stream();
    const AVRational rate = av_guess_frame_rate(video_->Format(), s, nullptr);
    const double fps = Seconds(rate);
    interval_ = fps > 0 && fps < 1000 ? 1000.0 / fps : 40.0;
    if (video_->Format()->duration != AV_NOPTS_VALUE && video_->Format()->duration > 0)
      duration_ = video_->Format()->duration * 1000.0 / AV_TIME_BASE;
    else if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
      duration_ = s->duration * Seconds(s->time_base) * 1000.0;
    start_ = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
  }

  int Width() const override { return video_->Codec()->width; }
  int Height() const override { return video_->Codec()->height; }
  double DurationMs() const override { return duration_; }
  double FrameIntervalMs() const override { return interval_; }

  bool NextFrame(uint16_t* pixels, int width, int height, int pitchBytes, double& timeMs) override {
    AVFrame* f = video_->Next();
    if (!f) return false;
    const int64_t pts = f->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE) timeMs = static_cast<double>(pts - start_) * Seconds(video_->Stream()->time_base) * 1000.0;
    else timeMs = lastTime_ + interval_;
    if (timeMs < 0) timeMs = 0;
    lastTime_ = timeMs;
    if (width <= 0 || height <= 0 || !pixels) return true;
    if (f->width <= 0 || f->height <= 0 || f->format < 0) return false;
    sws_.reset(sws_getCachedContext(sws_.release(), f->width, f->height, static_cast<AVPixelFormat>(f->format), width,
                                    height, AV_PIX_FMT_RGB565, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws_) return false;
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(pixels), nullptr, nullptr, nullptr};
    int pitches[4] = {pitchBytes, 0, 0, 0};
    sws_scale(sws_.get(), f->data, f->linesize, 0, f->height, planes, pitches);
    return true;
  }

  std::vector<int16_t> DecodeAudio(int sampleRate) override {
    std::vector<int16_t> out;
    try {
      StreamReader audio(bytes_, AVMEDIA_TYPE_AUDIO);
      AVCodecContext* c = audio.Codec();
      AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
      SwrContext* raw = nullptr;
      if (c->ch_layout.nb_channels <= 0 || c->sample_rate <= 0) return out;
      if (swr_alloc_set_opts2(&raw, &stereo, AV_SAMPLE_FMT_S16, sampleRate, &c->ch_layout, c->sample_fmt,
                              c->sample_rate, 0, nullptr) < 0)
        return out;
      std::unique_ptr<SwrContext, SwrCloser> swr(raw);
      if (swr_init(swr.get()) < 0) return out;
      std::vector<int16_t> chunk;
      auto convert = [&](const uint8_t** in, int inFrames) {
        const int room = swr_get_out_samples(swr.get(), inFrames);
        if (room <= 0) return;
        chunk.resize(static_cast<size_t>(room) * 2);
        uint8_t* dst = reinterpret_cast<uint8_t*>(chunk.data());
        const int got = swr_convert(swr.get(), &dst, room, in, inFrames);
        if (got > 0) out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(got) * 2);
      };
      while (AVFrame* f = audio.Next()) {
        // A frame whose layout or format changed mid-stream cannot go through this converter.
        if (f->format != c->sample_fmt || f->ch_layout.nb_channels != c->ch_layout.nb_channels) continue;
        convert(const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
      }
      convert(nullptr, 0);
    } catch (const MovieError&) {
      out.clear();  // no sound track, or one we cannot decode: the movie plays silent
    }
    return out;
  }

 private:
  std::vector<uint8_t> bytes_;
  std::unique_ptr<StreamReader> video_;
  std::unique_ptr<SwsContext, SwsCloser> sws_;
  double interval_ = 40;
  double duration_ = 0;
  int64_t start_ = 0;
  double lastTime_ = 0;
};

}  // namespace

std::unique_ptr<MovieDecoder> OpenFfmpegMovie(std::vector<uint8_t> bytes) {
  if (bytes.empty()) throw MovieError(MovieError::Kind::Unsupported, "empty file");
  return std::make_unique<FfmpegMovie>(std::move(bytes));
}

}  // namespace platform
