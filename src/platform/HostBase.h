#pragma once
// What both real hosts share: the media and text libraries are the same under every host.

#include "platform/Host.h"

namespace platform {

class HostBase : public Host {
 public:
  std::unique_ptr<AudioServices> OpenAudioServices(const AudioServiceOptions& options) override;
  std::unique_ptr<MovieDecoder> OpenMovie(std::vector<uint8_t> bytes) override;
  std::unique_ptr<GlyphRasterizer> OpenGlyphRasterizer() override;
  std::unique_ptr<TextCodec> OpenTextCodec(const std::string& codePage) override;
};

}  // namespace platform
