#pragma once
// The media services the audio players need from the host libraries: a MIDI synthesiser and an
// MP3 decoder. Game code gets them through this interface only; tests hand in their own.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/MidiOutput.h"

namespace platform {

// A failed media service, with the text to show.
class AudioServiceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Streams one MP3 file held in memory as 16-bit stereo at the file's own rate. Used only by the
// mixer's audio thread once playback has started.
class Mp3Decoder {
 public:
  virtual ~Mp3Decoder() = default;
  virtual int SampleRate() const = 0;
  // Fills up to `frames` frames; fewer means the end of the file was reached.
  virtual int Read(int16_t* stereo, int frames) = 0;
  // Back to the first frame; false when the stream cannot seek.
  virtual bool Rewind() = 0;
};

struct AudioServiceOptions {
  std::string soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  // A synthesiser that takes every message and renders silence: for headless runs, where nobody
  // listens, the sequencer's timing and loops stay exact at none of the synthesis cost.
  bool silentMidi = false;
};

class AudioServices {
 public:
  virtual ~AudioServices() = default;
  // A General MIDI synthesiser rendering at `sampleRate`. Throws AudioServiceError.
  virtual std::unique_ptr<MidiSynth> OpenMidiSynth(int sampleRate) = 0;
  // Throws AudioServiceError when the bytes are not a playable MP3 stream.
  virtual std::unique_ptr<Mp3Decoder> OpenMp3(std::vector<uint8_t> bytes) = 0;
};

// FluidSynth and mpg123.
std::unique_ptr<AudioServices> CreateAudioServices(const AudioServiceOptions& options);

}  // namespace platform
