/*
 * LoadMidiData turns a file into one merged event list, and PlayMidi rewinds it and chooses the
 * starting tempo and position. TimerStep then works through a staged start-up of reset, pitch-bend
 * range, volumes and pans before it advances the position and sends events. The position moves in
 * whole ticks by integer division, with the remainder carried to the next step. Settings changed
 * before their start-up stage are only stored, and that stage sends them. Requests handed to the
 * main thread carry the generation they were made in, which is compared again under the lock.
 */
#include "audio/MidiPlayer.h"

#include <algorithm>

#include "audio/AudioEngine.h"
#include "base/FileAccess.h"
#include "platform/MidiOutput.h"

namespace audio {

// Adding half the divisor to the magnitude before dividing does the rounding, and the sign is put
// back last: -5 x 1 / 2 becomes (5 + 1) / 2 = 3, then -3.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  int64_t p = a * b;
  bool negative = (p < 0) != (c < 0);
  int64_t ap = p < 0 ? -p : p, ac = c < 0 ? -c : c;
  int64_t q = (ap + ac / 2) / ac;
  return negative ? -q : q;
}

void TMidiEventList::Append(TMidiEvent event) {
  if (events_.size() < kCapacity) events_.push_back(std::move(event));
}

// The pointer refers into the vector, so it is valid only until the list is next changed.
const TMidiEvent* TMidiEventList::Get(size_t index) const {
  return index < events_.size() ? &events_[index] : nullptr;
}

// A cursor over a byte range that treats every read past its end as a broken file.
struct ByteReader {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
  size_t Remaining() const { return bytes.size() - pos; }
  uint8_t Byte() {
    if (pos >= bytes.size()) throw EInvalidMidiFile();
    return bytes[pos++];
  }
  std::span<const uint8_t> Take(size_t n) {
    // Comparing with what remains, instead of adding n to pos, cannot overflow for a huge length
    // read from the file.
    if (n > Remaining()) throw EInvalidMidiFile();
    auto s = bytes.subspan(pos, n);
    pos += n;
    return s;
  }
  uint32_t Big(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | Byte();
    return v;
  }
  // Each byte gives seven bits, highest first, and a set top bit means another byte follows: 81 48
  // hex is 1 x 128 + 72 = 200.
  uint32_t VarLen() {
    uint32_t v = 0;
    uint8_t b;
    do {
      b = Byte();
      v = (v << 7) | (b & 0x7F);
    } while (b & 0x80);
    return v;
  }
};

struct MidiTrackReader {
  std::vector<uint8_t> data;
  // This views the data vector above, so data must not be changed or copied away once the cursor
  // is set.
  ByteReader in;
  uint8_t runningStatus = 0;
  uint32_t nextTick = 0;
};

namespace {
constexpr uint8_t kGmReset[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

// The status byte sits lowest, then controller, then value: channel 2, controller 7, value 100
// gives 0x6407B2.
uint32_t Cc(int channel, int controller, int value) {
  return static_cast<uint32_t>(0xB0 | channel) | static_cast<uint32_t>(controller) << 8 |
         static_cast<uint32_t>(value) << 16;
}
bool IsNoteOn(uint32_t m) { return (m & 0xF0) == 0x90; }
bool IsController(uint32_t m, int controller) {
  return (m & 0xF0) == 0xB0 && static_cast<int>((m >> 8) & 0xFF) == controller;
}
}  // namespace

TMidiPlayer::TMidiPlayer(AudioEngine& engine) : engine_(engine), output_(engine.Synth()) {
  if (!output_) throw EMidiError("No MIDI output");
  caller_ = engine_.NewCaller();
  timerPeriodUs_ = 1000;
  RecomputeDivisor();
  // Started last, because a step may run at once and needs the output, caller and divisor in
  // place.
  timer_ = engine_.StartTimer(1, true, [this] { TimerStep(); });
}

TMidiPlayer::~TMidiPlayer() {
  {
    // The lock ends with this block, before the timer is stopped, so a step already waiting for it
    // can get in, see that nothing plays and return.
    std::lock_guard lock(mutex_);
    StopLocked();
  }
  engine_.CancelCalls(caller_);
  engine_.StopTimer(timer_);
  output_->Reset();
}

void TMidiPlayer::Send(uint32_t message) { output_->ShortMessage(message); }

void TMidiPlayer::SendAllChannels(int controller, int value) {
  for (int ch = 0; ch < 16; ++ch) Send(Cc(ch, controller, value));
}

void TMidiPlayer::LoadMidi(const std::string& fileName) {
  const base::FileContents file = base::ReadWholeFile(fileName);
  if (!file) throw EInvalidMidiFile();
  LoadMidiData(file.bytes);
  std::lock_guard lock(mutex_);
  // Set after loading because LoadMidiData clears the name; a load that throws therefore leaves it
  // empty.
  fileName_ = fileName;
}

void TMidiPlayer::LoadMidiData(std::span<const uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  // Playback must end before the lists are cleared, as the timer step indexes them. The old song
  // is gone even if Parse then throws.
  StopLocked();
  events_.Clear();
  sysEx_.clear();
  loopTick_ = 0;
  loopIndex_ = 0;
  songEndTick_ = 0;
  fileName_.clear();
  Parse(bytes);
}

void TMidiPlayer::Parse(std::span<const uint8_t> bytes) {
  ByteReader file{bytes};
  auto magic = file.Take(4);
  if (!std::equal(magic.begin(), magic.end(), "MThd") || file.Big(4) != 6) throw EInvalidMidiFile();
  file.Big(2);  // the format: merging makes 0 and 1 the same
  trackCount_ = static_cast<uint16_t>(file.Big(2));
  division_ = static_cast<uint16_t>(file.Big(2));
  // Ticks per quarter note times microseconds per step. Divided by microseconds per quarter note
  // this gives ticks per step: 480 x 1000 / 500000 = 0.96.
  tickStep_ = static_cast<int64_t>(division_) * timerPeriodUs_;

  std::vector<MidiTrackReader> tracks(trackCount_);
  for (MidiTrackReader& track : tracks) {
    auto id = file.Take(4);
    if (!std::equal(id.begin(), id.end(), "MTrk")) throw EInvalidMidiFile();
    auto body = file.Take(file.Big(4));
    track.data.assign(body.begin(), body.end());
    track.in = ByteReader{track.data};
    // The first delta time is also the absolute tick of the track's first event.
    track.nextTick = track.in.VarLen();
  }

  // The reset must be entry 0, where SendResetOnMain looks for it, so the song's own messages are
  // numbered from 1.
  sysEx_.emplace_back(std::begin(kGmReset), std::end(kGmReset));
  SendAllChannels(121, 0);
  // Errors in the header or track chunks above reach the caller; errors from here on do not, and
  // the load returns normally.
  try {
    Merge(tracks);
    // With no events the index wraps to the largest size_t, Get returns null, and the song counts
    // as broken.
    const TMidiEvent* last = events_.Get(events_.Count() - 1);
    if (!last) throw EInvalidMidiFile();
    songEndTick_ = last->tick;
  } catch (const std::exception&) {
    // A broken event stream leaves an empty song that does not play.
    events_.Clear();
    sysEx_.clear();
    loopTick_ = 0;
    loopIndex_ = 0;
    songEndTick_ = 0;
  }
}

void TMidiPlayer::Merge(std::vector<MidiTrackReader>& tracks) {
  for (;;) {
    MidiTrackReader* track = nullptr;
    // Picks the unfinished track whose next event is earliest. The strict comparison lets the
    // earlier track win a tie, so events on the same tick keep track order.
    for (MidiTrackReader& t : tracks)
      if (t.in.Remaining() > 0 && (!track || t.nextTick < track->nextTick)) track = &t;
    if (!track) return;
    ByteReader& in = track->in;
    TMidiEvent event;
    event.tick = track->nextTick;
    uint8_t b = in.Byte();
    if (b == 0xFF) {
      uint8_t type = in.Byte();
      uint32_t size = in.VarLen();
      auto body = in.Take(size);
      event.data = {0xFF, type};
      event.data.insert(event.data.end(), body.begin(), body.end());
      if (type == 0x51) {
        if (size != 3) throw EInvalidMidiFile();
        // Three bytes, highest first: 07 A1 20 hex is 500000 microseconds, or 120 quarter notes a
        // minute.
        event.tempo = static_cast<uint32_t>(body[0]) << 16 | static_cast<uint32_t>(body[1]) << 8 | body[2];
      }
    } else if (b >= 0xF0) {
      uint32_t size = in.VarLen();
      auto body = in.Take(size);
      event.data = {b};
      event.data.insert(event.data.end(), body.begin(), body.end());
      // This is the place the message will take when it is pushed to sysEx_ below, so nothing may
      // be added there in between.
      event.sysExIndex = static_cast<int>(sysEx_.size());
    } else {
      uint8_t status = b, data1;
      if (b >= 0x80) {
        track->runningStatus = b;
        data1 = in.Byte();
      } else {
        // Running status: a first byte below 0x80 is already data and reuses the track's last
        // channel status. After 90 3C 40, the bytes 3E 40 are another note-on. Without an earlier
        // status the event has no meaning.
        if (track->runningStatus == 0) throw EInvalidMidiFile();
        status = track->runningStatus;
        data1 = b;
      }
      uint8_t kind = status & 0xF0;
      // Program change and channel pressure carry one data byte; reading a second would swallow
      // the next delta time.
      uint8_t data2 = (kind == 0xC0 || kind == 0xD0) ? 0 : in.Byte();
      event.shortMessage = status | static_cast<uint32_t>(data1) << 8 | static_cast<uint32_t>(data2) << 16;
    }
    if (in.Remaining() > 0) track->nextTick += in.VarLen();

    // Append would silently drop the event, so an overlong song is rejected here as a whole.
    if (events_.Count() >= TMidiEventList::kCapacity) throw EInvalidMidiFile();
    if (event.sysExIndex >= 0) sysEx_.push_back(event.data);
    bool loopMarker = IsController(event.shortMessage, 111);
    uint32_t tick = event.tick;
    events_.Append(std::move(event));
    if (loopMarker) {
      loopTick_ = tick;
      // The loop starts at the first event on or after the marker's tick, not at the marker: with
      // events at 0, 960 and a marker at 960, the index is 1 and the event sharing the tick is
      // replayed. A later marker overrides an earlier one.
      for (size_t i = 0; i < events_.Count(); ++i) {
        if (events_.Get(i)->tick >= tick) {
          loopIndex_ = i;
          break;
        }
      }
    }
  }
}

// The divisor is d = tempo x 100 / tempo percent, rounded to a product q x i with q below 65536
// and i up to 128, keeping the rounding error of d small.
void TMidiPlayer::RecomputeDivisor() {
  int64_t d = static_cast<int64_t>(tempo_) * 100 / std::max(tempoPercent_, 1);
  // A tempo below 100 microseconds per quarter note at a high tempo percent would give 0, and a
  // division by it; the fastest playable speed is one tick step per unit.
  d = std::max<int64_t>(d, 1);
  int64_t bestI = 0, bestQ = 0, bestR = 0;
  for (int64_t i = 1; i <= 128; ++i) {
    int64_t q = d / i;
    if (q >= 65536) continue;
    int64_t r = d % i;
    // The smallest remainder wins, and the lowest i on a tie. Tempo 500000 at 150 percent gives d
    // = 333333: i = 6 leaves 3, i = 7 leaves 0, so 7 x 47619 is exact.
    if (bestI == 0 || r < bestR) {
      bestI = i;
      bestQ = q;
      bestR = r;
    }
  }
  // Reached when d is 8388608 or more, where even i = 128 leaves q too large. At 1 percent,
  // 50000000 becomes 48828 x 1024 = 49999872.
  if (bestI == 0) {
    bestI = 1024;
    bestQ = d / 1024;
  }
  divisor_ = std::max<int64_t>(bestQ * bestI, 1);
}

void TMidiPlayer::PlayMidi() {
  std::lock_guard lock(mutex_);
  StopLocked();
  if (events_.Count() == 0) return;
  index_ = 0;
  accumulator_ = 0;
  balance_ = 50;
  volume_ = 100;
  tempoPercent_ = 100;
  fadingIn_ = fadingOut_ = false;
  fadeLevel_ = 100;
  resetRequested_ = resetSent_ = pitchBendSent_ = volumesSent_ = pansSent_ = false;
  tempo_ = 500000;
  // The first tempo event sets the starting speed wherever it lies in the song; without one,
  // 500000 stands.
  for (size_t i = 0; i < events_.Count(); ++i) {
    const TMidiEvent* e = events_.Get(i);
    if (e->tempo != 0 || (e->data.size() >= 2 && e->data[0] == 0xFF && e->data[1] == 0x51)) {
      tempo_ = e->tempo;
      break;
    }
  }
  RecomputeDivisor();
  position_ = 0;
  for (size_t i = 0; i < events_.Count(); ++i) {
    const TMidiEvent* e = events_.Get(i);
    if (IsNoteOn(e->shortMessage) || IsController(e->shortMessage, 111) || e->sysExIndex >= 0) {
      // Playback begins half a quarter note before the first note, loop marker or system-exclusive
      // message, skipping a long silent lead-in. With division 480 and a first note at tick 960 it
      // starts at 720, and earlier events are all due in the first pass.
      position_ = std::max<int64_t>(0, static_cast<int64_t>(e->tick) - division_ / 2);
      break;
    }
  }
  std::fill(std::begin(channelVolume_), std::end(channelVolume_), 100);
  std::fill(std::begin(channelPan_), std::end(channelPan_), 64);
  endedOrLooped_ = false;
  playing_ = true;
  ++generation_;
  startTime_ = engine_.NowMs();
}

void TMidiPlayer::StopMidi() {
  std::lock_guard lock(mutex_);
  StopLocked();
}

// The caller holds the lock. The sustain pedal (64) is lifted before all notes off (123), since a
// held pedal would keep the notes sounding.
void TMidiPlayer::StopLocked() {
  if (!playing_) return;
  playing_ = false;
  endedOrLooped_ = false;
  ++generation_;
  SendAllChannels(64, 0);
  SendAllChannels(123, 0);
}

void TMidiPlayer::FadeInMidi(int ms) {
  std::lock_guard lock(mutex_);
  int64_t now = engine_.NowMs();
  fadingIn_ = true;
  fadingOut_ = false;
  fadeTime_ = ms;
  fadeLevel_ = 0;
  fadeStartLevel_ = 0;
  fadeStartTime_ = now;
  // MulDivRound yields 0 for a time of 0, so a fade left running with it would never finish.
  if (ms <= 0) {
    fadingIn_ = false;
    fadeLevel_ = 100;
  }
  if (volumesSent_) SendVolumes(now);
}

void TMidiPlayer::FadeOutMidi(int ms) {
  std::lock_guard lock(mutex_);
  int64_t now = engine_.NowMs();
  fadingOut_ = true;
  fadingIn_ = false;
  fadeTime_ = ms;
  // A fade-out starts from the present level but keeps the pace of 100 points per ms given: from
  // level 40 with 1000 ms it is silent after 400 ms.
  fadeStartLevel_ = fadeLevel_;
  fadeStartTime_ = now;
  if (ms <= 0) {
    fadingOut_ = false;
    fadeLevel_ = 0;
  }
  if (volumesSent_) SendVolumes(now);
}

void TMidiPlayer::SetMidiBalance(int balance) {
  std::lock_guard lock(mutex_);
  balance_ = std::clamp(balance, 0, 100);
  if (pansSent_) SendPans();
}

void TMidiPlayer::SetMidiVolume(int volume) {
  std::lock_guard lock(mutex_);
  volume_ = std::clamp(volume, 0, 100);
  if (volumesSent_) SendVolumes(engine_.NowMs());
}

void TMidiPlayer::SetMidiTempo(int tempoPercent) {
  {
    std::lock_guard lock(mutex_);
    tempoPercent_ = std::clamp(tempoPercent, 1, 10000);
  }
  engine_.CallOnMain(caller_, [this] { RecomputeDivisorOnMain(); }, false);
}

void TMidiPlayer::RecomputeDivisorOnMain() {
  std::lock_guard lock(mutex_);
  RecomputeDivisor();
}

void TMidiPlayer::UpdateFade(int64_t now) {
  int64_t elapsed = now - fadeStartTime_;
  if (fadingIn_) {
    int64_t level = fadeStartLevel_ + MulDivRound(elapsed, 100, fadeTime_);
    if (level >= 100) {
      level = 100;
      fadingIn_ = false;
    }
    fadeLevel_ = static_cast<int>(level);
  } else if (fadingOut_) {
    int64_t level = fadeStartLevel_ - MulDivRound(elapsed, 100, fadeTime_);
    if (level <= 0) {
      level = 0;
      fadingOut_ = false;
    }
    fadeLevel_ = static_cast<int>(level);
  }
}

void TMidiPlayer::SendVolumes(int64_t now) {
  // The fade level advances only here, so what is sent and what FadeLevel reports move together.
  UpdateFade(now);
  for (int ch = 0; ch < 16; ++ch) {
    // Channel volume 100 at player volume 50 and fade level 50 is sent as 25. The song's own value
    // stays in channelVolume_, so repeated calls do not compound.
    int64_t v = MulDivRound(MulDivRound(channelVolume_[ch], volume_, 100), fadeLevel_, 100);
    Send(Cc(ch, 7, static_cast<int>(std::clamp<int64_t>(v, 0, 127))));
  }
  lastVolumeUpdate_ = now;
}

void TMidiPlayer::SendPans() {
  // Balance 50 adds nothing; 75 shifts a centred pan of 64 to 114, and 0 pushes it below the
  // range, to be clamped to 0.
  for (int ch = 0; ch < 16; ++ch) Send(Cc(ch, 10, std::clamp(channelPan_[ch] + balance_ * 2 - 100, 0, 127)));
}

void TMidiPlayer::TimerStep() {
  bool requestReset = false;
  int sysExToSend = -1;
  std::vector<uint32_t> tempos;
  uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    if (!playing_) return;
    generation = generation_;
    int64_t now = engine_.NowMs();
    int64_t elapsed = now - startTime_;
    // At most one start-up stage runs per step, and each waits for the one before it as well as
    // for its time. No event is sent until all four are done.
    if (!resetSent_) {
      if (elapsed >= 50 && !resetRequested_) requestReset = resetRequested_ = true;
    } else if (!pitchBendSent_) {
      if (elapsed >= 100) {
        // Registered parameter 0, the pitch-bend range: two semitones.
        SendAllChannels(101, 0);
        SendAllChannels(100, 0);
        SendAllChannels(6, 2);
        SendAllChannels(38, 0);
        pitchBendSent_ = true;
      }
    } else if (!volumesSent_) {
      if (elapsed >= 120) {
        SendVolumes(now);
        volumesSent_ = true;
      }
    } else if (!pansSent_) {
      if (elapsed >= 130) {
        SendPans();
        pansSent_ = true;
      }
    } else if (elapsed > 140) {
      accumulator_ += tickStep_;
      position_ += static_cast<uint16_t>(accumulator_ / divisor_);
      // The remainder keeps the speed exact over time: at 480000 per step and a divisor of 500000,
      // the first step moves 0 ticks and keeps 480000, the second moves 1 and keeps 460000.
      accumulator_ %= divisor_;
      if ((fadingIn_ || fadingOut_) && now - lastVolumeUpdate_ >= 100) SendVolumes(now);
      bool wrapped = false;
      for (;;) {
        if (index_ >= events_.Count()) {
          // Nothing lies beyond the loop point, so the song rests at its end and reports it, while
          // playing_ stays true until a stop.
          if (loopTick_ >= songEndTick_) {
            endedOrLooped_ = true;
            break;
          }
          // Ticks that overflowed 32 bits can leave the list out of order, so that everything from
          // the loop point on is due again at once; one pass per step keeps such a song from
          // spinning the timer forever.
          if (wrapped) break;
          wrapped = true;
          index_ = loopIndex_;
          position_ = events_.Get(index_)->tick;
          accumulator_ = 0;
          endedOrLooped_ = true;
        }
        const TMidiEvent* e = events_.Get(index_);
        if (e->tick > position_) break;
        ++index_;
        if (uint32_t m = e->shortMessage) {
          int ch = m & 0x0F, value = (m >> 16) & 0xFF;
          if (IsController(m, 7)) {
            // The song's value is remembered before scaling, so later volume changes and fades can
            // start from it.
            channelVolume_[ch] = value;
            Send(Cc(ch, 7, std::clamp(value * volume_ / 100 * fadeLevel_ / 100, 0, 127)));
          } else if (IsController(m, 10)) {
            channelPan_[ch] = value;
            Send(Cc(ch, 10, std::clamp(value + balance_ * 2 - 100, 0, 127)));
          } else {
            Send(m);
          }
        } else if (e->sysExIndex >= 0) {
          sysExToSend = e->sysExIndex;
          // The pass ends here with index_ already past the message; events after it wait for the
          // next step and cannot overtake it.
          break;
        } else if (e->data.size() >= 2 && e->data[1] == 0x51) {
          tempos.push_back(e->tempo);
        }
      }
    }
  }
  // The lock is free from here on: the main thread may need it to serve these requests.
  if (requestReset) engine_.CallOnMain(caller_, [this, generation] { SendResetOnMain(generation); }, true);
  // Tempos collected in this pass came before any system-exclusive message that ended it, so they
  // are requested first.
  for (uint32_t tempo : tempos)
    engine_.CallOnMain(caller_, [this, generation, tempo] { ApplyTempoOnMain(generation, tempo); }, false);
  if (sysExToSend >= 0)
    engine_.CallOnMain(caller_, [this, generation, sysExToSend] { SendSysExOnMain(generation, sysExToSend); }, true);
}

void TMidiPlayer::SendResetOnMain(uint64_t generation) {
  std::lock_guard lock(mutex_);
  if (generation != generation_ || !playing_ || resetSent_ || sysEx_.empty()) return;
  output_->SysEx(sysEx_[0]);
  resetSent_ = true;
  // Counts the reset as done at the 50 ms mark however late it really ran, which leaves the
  // synthesiser a full 50 ms before the pitch-bend stage.
  startTime_ = engine_.NowMs() - 50;
}

void TMidiPlayer::SendSysExOnMain(uint64_t generation, int index) {
  std::lock_guard lock(mutex_);
  if (generation != generation_ || !playing_ || index >= static_cast<int>(sysEx_.size())) return;
  output_->SysEx(sysEx_[index]);
}

void TMidiPlayer::ApplyTempoOnMain(uint64_t generation, uint32_t tempo) {
  std::lock_guard lock(mutex_);
  // No check of playing_ is needed, as both a start and a stop change the generation.
  if (generation != generation_) return;
  tempo_ = tempo;
  RecomputeDivisor();
}

template <typename T>
T TMidiPlayer::Read(const T& field) {
  std::lock_guard lock(mutex_);
  return field;
}

bool TMidiPlayer::Playing() { return Read(playing_); }
bool TMidiPlayer::EndedOrLooped() { return Read(endedOrLooped_); }
int64_t TMidiPlayer::Position() { return Read(position_); }
size_t TMidiPlayer::EventCount() {
  std::lock_guard lock(mutex_);
  return events_.Count();
}
uint32_t TMidiPlayer::LoopTick() { return Read(loopTick_); }
uint32_t TMidiPlayer::SongEndTick() { return Read(songEndTick_); }
int64_t TMidiPlayer::TickDivisor() { return Read(divisor_); }
int TMidiPlayer::FadeLevel() { return Read(fadeLevel_); }

}  // namespace audio
