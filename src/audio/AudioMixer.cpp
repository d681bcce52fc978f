/*
 * Turns calls on voices into numbered commands and mixes the voices into blocks of stereo float. A
 * setter fills a Command, Post numbers it, and Apply changes the voice, either at once or, when
 * threaded, at the start of the next Render. Each voice exists twice: handles_ belongs to the
 * calling thread and owns the sample data, while voices_ belongs to the rendering side and holds
 * bare pointers. Sequence numbers join the two: the per-voice one tells the queries whether a
 * change is still under way, the mixer-wide one tells CollectGarbage what may be freed. nextSeq_
 * and handles_ have no lock, so setters and queries must stay on one thread.
 */
#include "audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/AudioServices.h"

namespace audio {

namespace {
constexpr int kStreamChunkFrames = 2048;
// Maps 16-bit samples to the range from -1 to just under 1; 16384 becomes 0.5.
constexpr float kSampleScale = 1.0f / 32768.0f;
}  // namespace

// Anything at or below -10000 is exact silence, and values above 0 are held at full gain. In
// between, -600 (6 dB down) gives 10^-0.3, about 0.5.
float GainFromHundredthsDb(int hundredths) {
  if (hundredths <= -10000) return 0.0f;
  return static_cast<float>(std::pow(10.0, std::min(hundredths, 0) / 2000.0));
}

// The side the sound is panned towards keeps the full volume gain. With volume -600 and pan 1000,
// right is about 0.50 and left about 0.50 * 0.32 = 0.16.
void GainsFromVolumePan(int volume, int pan, float& left, float& right) {
  float gain = GainFromHundredthsDb(volume);
  left = gain * (pan > 0 ? GainFromHundredthsDb(-pan) : 1.0f);
  right = gain * (pan < 0 ? GainFromHundredthsDb(pan) : 1.0f);
}

AudioMixer::AudioMixer(bool threaded)
    : threaded_(threaded), voices_(kMaxVoices), handles_(kMaxVoices) {
  if (threaded_) ring_ = std::make_unique<SpscRing<Command, 4096>>();
}

AudioMixer::~AudioMixer() = default;

void AudioMixer::Post(Command c) {
  // Numbers start at 1, which leaves 0 free to mean that nothing has been applied yet.
  c.seq = nextSeq_++;
  if (c.voice >= 0 && c.voice < kMaxVoices) handles_[c.voice].lastSeq = c.seq;
  if (!threaded_) {
    Apply(c);
    appliedSeq_.store(c.seq, std::memory_order_release);
    CollectGarbage();
    return;
  }
  // The ring holds thousands of commands and the device drains it every few milliseconds; a full
  // ring means the device has stalled, and a lost change is better than a frozen game.
  for (int tries = 0; !ring_->Push(c); ++tries) {
    if (tries > 200000) return;
    std::this_thread::yield();
  }
}

void AudioMixer::Retire(std::shared_ptr<const void> data, uint64_t seq) {
  if (data) retired_.push_back({seq, std::move(data)});
}

void AudioMixer::CollectGarbage() {
  // The acquire pairs with the release stores in Post and Render: once number N is visible, the
  // pointers that command N replaced are no longer in use.
  uint64_t applied = appliedSeq_.load(std::memory_order_acquire);
  std::erase_if(retired_, [applied](const Retired& r) { return r.seq <= applied; });
}

void AudioMixer::SetSynth(platform::MidiSynth* synth) {
  Command c;
  c.voice = -1;
  c.op = Op::Synth;
  c.synth = synth;
  Post(c);
}

int AudioMixer::CreateVoice() {
  for (int i = 0; i < kMaxVoices; ++i) {
    if (handles_[i].used) continue;
    handles_[i].used = true;
    handles_[i].intendedPlaying = false;
    return i;
  }
  return -1;
}

void AudioMixer::ReleaseVoice(int voice) {
  if (voice < 0 || voice >= kMaxVoices || !handles_[voice].used) return;
  Command c;
  c.voice = voice;
  c.op = Op::Release;
  Post(c);
  // Post has just used up nextSeq_ - 1, so that is the number of the Release command. The slot can
  // be handed out again at once, because the new owner's commands queue behind it.
  Retire(std::move(handles_[voice].data), nextSeq_ - 1);
  handles_[voice] = VoiceHandle{};
}

void AudioMixer::AttachPcm(int voice, std::shared_ptr<const PcmData> pcm) {
  if (voice < 0 || voice >= kMaxVoices) return;
  Command c;
  c.voice = voice;
  c.op = Op::Pcm;
  // The command only borrows the pointer; AttachData moves the ownership into the voice's handle.
  c.pcm = pcm.get();
  AttachData(c, std::move(pcm));
}

void AudioMixer::AttachStream(int voice, std::shared_ptr<StreamFeed> feed) {
  if (voice < 0 || voice >= kMaxVoices) return;
  // The buffer gets its size before the command is posted, since afterwards the rendering thread
  // may be decoding into it.
  if (feed) feed->chunk.assign(kStreamChunkFrames * 2, 0);
  Command c;
  c.voice = voice;
  c.op = Op::Stream;
  c.feed = feed.get();
  AttachData(c, std::move(feed));
}

// The voice's old data stays alive until the audio thread has moved past the command that
// replaces it.
void AudioMixer::AttachData(const Command& c, std::shared_ptr<const void> data) {
  Post(c);
  // If the replacing command was number 12, the old data waits until appliedSeq_ reaches 12. The
  // new data is held by the parameter while Post runs, so the pointer is valid from the start.
  Retire(std::move(handles_[c.voice].data), nextSeq_ - 1);
  handles_[c.voice].data = std::move(data);
  handles_[c.voice].intendedPlaying = false;
}

void AudioMixer::Play(int voice, bool loop) {
  if (voice < 0 || voice >= kMaxVoices) return;
  Command c;
  c.voice = voice;
  c.op = Op::Play;
  c.loop = loop;
  // Matches the test Apply makes: a voice without data does not start.
  handles_[voice].intendedPlaying = handles_[voice].data != nullptr;
  Post(c);
}

void AudioMixer::Stop(int voice) {
  if (voice < 0 || voice >= kMaxVoices) return;
  Command c;
  c.voice = voice;
  c.op = Op::Stop;
  handles_[voice].intendedPlaying = false;
  Post(c);
}

void AudioMixer::SetGain(int voice, float left, float right) {
  if (voice < 0 || voice >= kMaxVoices) return;
  Command c;
  c.voice = voice;
  c.op = Op::Gain;
  c.left = left;
  c.right = right;
  Post(c);
}

void AudioMixer::SetRate(int voice, double sourceFramesPerSecond) {
  if (voice < 0 || voice >= kMaxVoices) return;
  Command c;
  c.voice = voice;
  c.op = Op::Rate;
  c.rate = sourceFramesPerSecond;
  Post(c);
}

// Until the audio thread has seen the last change of a voice, the main thread's intention is the
// truth: a sound started a moment ago is playing even if no sample of it has been mixed yet.
bool AudioMixer::ChangePending(int voice) const {
  return voices_[voice].appliedSeq.load(std::memory_order_acquire) < handles_[voice].lastSeq;
}

bool AudioMixer::IsPlaying(int voice) const {
  if (voice < 0 || voice >= kMaxVoices) return false;
  if (ChangePending(voice)) return handles_[voice].intendedPlaying;
  return voices_[voice].playingOut.load(std::memory_order_acquire);
}

// A voice (re)started a moment ago is at its beginning until the audio thread reports otherwise.
int64_t AudioMixer::Position(int voice) const {
  if (voice < 0 || voice >= kMaxVoices) return 0;
  if (ChangePending(voice) && handles_[voice].intendedPlaying) return 0;
  return voices_[voice].positionOut.load(std::memory_order_acquire);
}

uint32_t AudioMixer::Loops(int voice) const {
  if (voice < 0 || voice >= kMaxVoices) return 0;
  if (ChangePending(voice) && handles_[voice].intendedPlaying) return 0;
  return voices_[voice].loopsOut.load(std::memory_order_acquire);
}

// Runs on the rendering thread when threaded, else on the caller's. A voice has a PCM source or a
// stream, not both, and attaching either one stops it until the next Play.
void AudioMixer::Apply(const Command& c) {
  if (c.op == Op::Synth) {
    synth_ = c.synth;
    return;
  }
  Voice& v = voices_[c.voice];
  switch (c.op) {
    case Op::Pcm:
      v.pcm = c.pcm;
      v.feed = nullptr;
      v.playing = false;
      break;
    case Op::Stream:
      v.feed = c.feed;
      v.pcm = nullptr;
      v.playing = false;
      break;
    case Op::Release:
      v.pcm = nullptr;
      v.feed = nullptr;
      v.playing = false;
      v.left = v.right = 1;
      v.step = 0;
      break;
    case Op::Play:
      // Gain and step are left alone, so SetGain and SetRate may come before Play. A stream that
      // cannot be rewound does not start.
      v.playing = v.pcm != nullptr || v.feed != nullptr;
      v.loop = c.loop;
      v.pos = 0;
      v.loops = 0;
      v.consumed = 0;
      v.primed = false;
      v.chunkLen = v.chunkPos = 0;
      if (v.feed && !v.feed->decoder->Rewind()) v.playing = false;
      break;
    case Op::Stop: v.playing = false; break;
    case Op::Gain:
      v.left = c.left;
      v.right = c.right;
      break;
    // Source frames per output frame: 24000 Hz gives 0.5, so each source frame spans two output
    // frames.
    case Op::Rate: v.step = c.rate / kSampleRate; break;
    case Op::Synth: break;
  }
  v.playingOut.store(v.playing, std::memory_order_relaxed);
  v.positionOut.store(v.feed ? v.consumed : static_cast<int64_t>(v.pos), std::memory_order_relaxed);
  v.loopsOut.store(v.loops, std::memory_order_relaxed);
  // Has to be the last store: its release makes the three values above visible to a query that
  // sees this number.
  v.appliedSeq.store(c.seq, std::memory_order_release);
}

void AudioMixer::MixPcm(Voice& v, float* out, int frames) {
  const PcmData& d = *v.pcm;
  const size_t n = d.Frames();
  // Without a positive step the voice stays silent and in place, but still counts as playing.
  if (n == 0 || v.step <= 0) return;
  const int16_t* s = d.samples.data();
  const bool stereo = d.channels == 2;
  for (int i = 0; i < frames && v.playing; ++i) {
    size_t a = static_cast<size_t>(v.pos);
    // The last frame blends into frame 0 when looping, which avoids a jump at the seam; a one-shot
    // holds its last frame instead.
    size_t b = a + 1 < n ? a + 1 : (v.loop ? 0 : a);
    float f = static_cast<float>(v.pos - static_cast<double>(a));
    float l0, r0, l1, r1;
    if (stereo) {
      l0 = s[a * 2], r0 = s[a * 2 + 1], l1 = s[b * 2], r1 = s[b * 2 + 1];
    } else {
      l0 = r0 = s[a];
      l1 = r1 = s[b];
    }
    out[i * 2] += (l0 + (l1 - l0) * f) * kSampleScale * v.left;
    out[i * 2 + 1] += (r0 + (r1 - r0) * f) * kSampleScale * v.right;
    v.pos += v.step;
    if (v.pos >= static_cast<double>(n)) {
      if (v.loop) {
        // Keeps the overshoot so the pitch stays even across the seam: with 1000 frames, 1000.3
        // becomes 0.3.
        v.pos = std::fmod(v.pos, static_cast<double>(n));
        ++v.loops;
      } else {
        v.playing = false;
        v.pos = 0;
      }
    }
  }
}

// The next source frame of a stream; at the end the stream starts over (music always loops).
bool AudioMixer::NextStreamFrame(Voice& v, float frame[2]) {
  StreamFeed& feed = *v.feed;
  if (v.chunkPos >= v.chunkLen) {
    v.chunkPos = 0;
    v.chunkLen = feed.decoder->Read(feed.chunk.data(), kStreamChunkFrames);
    if (v.chunkLen == 0) {
      // Only a voice started with loop set starts over. Otherwise, or when the rewind fails, false
      // makes MixStream stop the voice.
      if (!v.loop || !feed.decoder->Rewind()) return false;
      ++v.loops;
      v.consumed = 0;
      v.chunkLen = feed.decoder->Read(feed.chunk.data(), kStreamChunkFrames);
      // A stream that is still empty after the rewind ends here instead of being tried again and
      // again.
      if (v.chunkLen == 0) return false;
    }
  }
  frame[0] = feed.chunk[v.chunkPos * 2] * kSampleScale;
  frame[1] = feed.chunk[v.chunkPos * 2 + 1] * kSampleScale;
  ++v.chunkPos;
  ++v.consumed;
  return true;
}

void AudioMixer::MixStream(Voice& v, float* out, int frames) {
  if (v.step <= 0) return;
  // Interpolation needs a pair of frames, so the first block after Play loads two. From then on
  // pos is only the fraction between cur and next.
  if (!v.primed) {
    if (!NextStreamFrame(v, v.cur) || !NextStreamFrame(v, v.next)) {
      v.playing = false;
      return;
    }
    v.primed = true;
    v.pos = 0;
  }
  for (int i = 0; i < frames; ++i) {
    float f = static_cast<float>(v.pos);
    out[i * 2] += (v.cur[0] + (v.next[0] - v.cur[0]) * f) * v.left;
    out[i * 2 + 1] += (v.cur[1] + (v.next[1] - v.cur[1]) * f) * v.right;
    v.pos += v.step;
    // At a step of 2.5, pos goes from 0 to 2.5, the pair slides on by two frames and 0.5 remains.
    // Below a step of 1, some output frames need no new source frame.
    while (v.pos >= 1.0) {
      v.pos -= 1.0;
      v.cur[0] = v.next[0];
      v.cur[1] = v.next[1];
      if (!NextStreamFrame(v, v.next)) {
        v.playing = false;
        return;
      }
    }
  }
}

void AudioMixer::Render(float* stereo, int frames) {
  if (threaded_) {
    Command c;
    uint64_t last = 0;
    // All waiting commands are applied before any mixing, so changes take effect at the start of a
    // block.
    while (ring_->Pop(c)) {
      Apply(c);
      last = c.seq;
    }
    if (last) appliedSeq_.store(last, std::memory_order_release);
  }
  // The voices add to the buffer, so it must already hold the synth's sound or silence.
  if (synth_) synth_->Render(stereo, frames);
  else std::fill(stereo, stereo + static_cast<size_t>(frames) * 2, 0.0f);
  for (Voice& v : voices_) {
    if (!v.playing) continue;
    if (v.pcm) MixPcm(v, stereo, frames);
    else if (v.feed) MixStream(v, stereo, frames);
    // Published again after mixing, so that the main thread sees a voice that has just run out.
    v.playingOut.store(v.playing, std::memory_order_relaxed);
    v.positionOut.store(v.feed ? v.consumed : static_cast<int64_t>(v.pos), std::memory_order_relaxed);
    v.loopsOut.store(v.loops, std::memory_order_release);
  }
}

}  // namespace audio
