#pragma once
// An audio output device that pulls mixed sound from a callback on a thread of its own.

#include <functional>
#include <memory>

namespace platform {

class AudioDevice {
 public:
  // Interleaved stereo float frames at the device's rate, written (not added) by the callee.
  using Pull = std::function<void(float* stereo, int frames)>;
  virtual ~AudioDevice() = default;
  virtual int SampleRate() const = 0;
  // Starts pulling. The callback runs on the device's thread until Stop or destruction.
  virtual void Start(Pull pull) = 0;
  virtual void Stop() = 0;
};

// The SDL audio device at `sampleRate` stereo, or null when the machine has no usable device.
// Defined in the SDL host library only.
std::unique_ptr<AudioDevice> OpenSdlAudioDevice(int sampleRate);

}  // namespace platform
