/*
 * Forwards media and text requests to the library factories, so a derived host overrides only what
 * differs, as the headless host does for its audio services.
 */
#include "platform/HostBase.h"

namespace platform {

std::unique_ptr<AudioServices> HostBase::OpenAudioServices(const AudioServiceOptions& options) {
  return CreateAudioServices(options);
}

std::unique_ptr<MovieDecoder> HostBase::OpenMovie(std::vector<uint8_t> bytes) {
  return OpenFfmpegMovie(std::move(bytes));
}

std::unique_ptr<GlyphRasterizer> HostBase::OpenGlyphRasterizer() { return CreateGlyphRasterizer(); }

std::unique_ptr<TextCodec> HostBase::OpenTextCodec(const std::string& codePage) { return CreateTextCodec(codePage); }

}  // namespace platform
