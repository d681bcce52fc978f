#pragma once
// A MIDI output device: whatever takes channel messages and system-exclusive messages and makes
// sound of them. The sequencer never learns what is behind it (a software synthesiser, a
// recording in tests).

#include <cstdint>
#include <span>

namespace platform {

class MidiOutput {
 public:
  virtual ~MidiOutput() = default;
  // status + 256 x data1 + 65536 x data2, the packed form of a channel message.
  virtual void ShortMessage(uint32_t message) = 0;
  // A whole system-exclusive message as stored in a song: the status byte (F0 or F7) first.
  virtual void SysEx(std::span<const uint8_t> message) = 0;
  // Silences everything and returns every channel to its power-on state.
  virtual void Reset() = 0;
};

// A MIDI output that renders its sound into our mixer. Messages may come from the sequencer's
// timer thread and from the main thread; Render runs on the audio thread and must neither block
// nor allocate, so implementations queue the messages and apply them at the start of Render.
class MidiSynth : public MidiOutput {
 public:
  // Writes `frames` interleaved stereo frames at the rate the synth was opened with.
  virtual void Render(float* stereo, int frames) = 0;
};

}  // namespace platform
