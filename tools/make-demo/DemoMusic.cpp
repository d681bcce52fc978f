/*
 * Composes the demo's tunes from short text scores and encodes them as one-track Standard MIDI
 * Files. A composer function makes a Tune, adds a Part per channel and feeds it notation; the Part
 * turns that into tick positions and pushes notes into the list its Tune keeps for the parts
 * together. File() then checks that the parts end together on a bar line, sorts notes and set-up
 * into one event stream and encodes it, so it has to come after the last Play, Beat or Arpeggio.
 * WriteMusic runs the composers and saves their results; DescribeSystemAudio puts tune and sound
 * names into the database.
 */
#include "DemoMusic.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/AtomicFile.h"
#include "data/LD_Database.h"

namespace demo_music {
namespace {

// 480 divides evenly into the lengths the notation offers, down to a dotted sixteenth of 120 + 60
// = 180 ticks, so no rounding lets a line drift off its bar lines.
constexpr uint32_t kDivision = 480;  // ticks per quarter note
constexpr int kDrums = 9;            // General MIDI percussion channel (10 counting from 1)
// One step of a Beat lane is 120 ticks, so a 4/4 bar takes 16 steps and a 3/4 or 6/8 bar takes 12.
constexpr uint32_t kDrumStep = kDivision / 4;

// General MIDI programs, counted from 0.
enum Program : int {
  MusicBox = 10, Vibraphone = 11, ElectricPiano = 4, Accordion = 21, NylonGuitar = 24,
  AcousticBass = 32, FingerBass = 33, FretlessBass = 35, SynthBass = 38, Cello = 42, Contrabass = 43,
  Harp = 46, Timpani = 47, Strings = 48, Trumpet = 56, Tuba = 58, FrenchHorn = 60, BrassSection = 61,
  Oboe = 68, Flute = 73,
};

class Tune;

// One channel's line, written from left to right in a small text notation:
//   note      letter, optional '#' or 'b', octave (C4 is middle C): "c#5"; "r" is a rest
//   chord     notes joined by '+': "c4+e4+g4"
//   length    w h q e s (whole .. sixteenth), '.' dots it; a token without one keeps the last
//   '|'       a bar line: the generator refuses a line whose bar lines are off the beat
// Drum lines use a step grid instead (see Beat).
class Part {
 public:
  // gatePercent is the share of its written length that a note sounds: at 90 a quarter of 480
  // ticks is held for 432, and the next note still starts at 480.
  Part(Tune& tune, int channel, int velocity, int gatePercent)
      : tune_(tune), channel_(channel), velocity_(velocity), gate_(gatePercent) {}

  Part& Play(std::string_view notation);
  // Sixteenth-note steps, one string per lane: '.' is silence, a letter a drum (upper case
  // accented, lower case soft), '|' only helps the eye.
  Part& Beat(std::initializer_list<std::string_view> lanes, int times = 1);
  // The notes of `chord` (notation, space-separated) in the order of `order`'s digits, each
  // `length` long.
  Part& Arpeggio(std::string_view chord, std::string_view order, std::string_view length);

  uint32_t At() const { return at_; }
  int Channel() const { return channel_; }

 private:
  void Note(int key, uint32_t length, int velocity);
  void CheckBarLine() const;

  Tune& tune_;
  int channel_, velocity_, gate_;
  // Where the next note goes, in ticks from the start of the tune. It moves by written lengths,
  // not sounding ones, and rests and silent drum steps move it too.
  uint32_t at_ = 0;
  // The length taken by a token that has none. It carries over from one Play call to the next, dot
  // included: after "q." a bare note lasts 720 ticks.
  uint32_t length_ = kDivision;
};

class Tune {
 public:
  // The tempo counts quarter notes whatever the beat unit: 96 gives 625,000 microseconds per
  // quarter. A bar is beats * 1920 / beatUnit ticks, so 1920 in 4/4 and 1440 in both 3/4 and 6/8.
  // beatUnit has to be a power of two, because File() stores its exponent.
  Tune(std::string name, int quarterBpm, int beats, int beatUnit)
      : name_(std::move(name)), usPerQuarter_(60'000'000u / static_cast<uint32_t>(quarterBpm)),
        beats_(beats), beatUnit_(beatUnit), barTicks_(static_cast<uint32_t>(beats) * kDivision * 4 / static_cast<uint32_t>(beatUnit)) {}

  // The returned reference stays valid while further parts are added, so a composer can hold
  // several at once. The channel's set-up is only recorded here; File() turns it into events at
  // tick 0.
  Part& AddPart(int channel, int program, int volume, int pan, int velocity, int gatePercent = 90) {
    setup_.push_back({channel, program, volume, pan});
    return parts_.emplace_back(*this, channel, velocity, gatePercent);
  }
  Part& AddDrums(int volume, int velocity) {
    // Program -1 makes File() leave out the program change, and pan 64 is the centre. Beat does
    // not use the gate; it gives each hit one full step.
    setup_.push_back({kDrums, -1, volume, 64});
    return parts_.emplace_back(*this, kDrums, velocity, 100);
  }
  // The runtime comes back here at the end instead of to the start.
  void LoopAfterBars(int bars) { loopTick_ = barTicks_ * static_cast<uint32_t>(bars); }

  void AddNote(int channel, uint32_t tick, uint32_t length, int key, int velocity) {
    // Notation can name keys outside the range: "a9" works out at 129. This stops them before
    // File() narrows the key to a data byte, whose top bit must stay clear.
    if (key < 0 || key > 127) Fail("a note out of the MIDI range");
    // A note-on with velocity 0 counts as a release in MIDI, hence the lower limit of 1.
    notes_.push_back({tick, length, channel, key, std::clamp(velocity, 1, 127)});
  }
  uint32_t BarTicks() const { return barTicks_; }
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::logic_error("tune " + name_ + ": " + what);
  }

  Tune(const Tune&) = delete;  // parts point back at their tune
  Tune& operator=(const Tune&) = delete;

  // A format 0 Standard MIDI File.
  std::vector<uint8_t> File() const;
  const std::string& Name() const { return name_; }

 private:
  struct Setup {
    int channel, program, volume, pan;
  };
  struct Note {
    uint32_t tick, length;
    int channel, key, velocity;
  };

  std::string name_;
  uint32_t usPerQuarter_;
  int beats_, beatUnit_;
  uint32_t barTicks_;
  std::vector<Setup> setup_;
  std::deque<Part> parts_;  // parts hold references to their tune; a deque never moves them
  // In the order the parts were written, not in order of time; File() does the sorting.
  std::vector<Note> notes_;
  // Stays empty for a tune that plays once, and File() then writes no loop marker.
  std::optional<uint32_t> loopTick_;
};

// Semitones above C. The -1 for other characters also tells Play that a token does not start with
// a note.
int Semitone(char letter) {
  switch (letter) {
    case 'c': return 0;
    case 'd': return 2;
    case 'e': return 4;
    case 'f': return 5;
    case 'g': return 7;
    case 'a': return 9;
    case 'b': return 11;
    default: return -1;
  }
}

// General MIDI percussion keys by letter.
int DrumKey(char letter) {
  switch (letter) {
    case 'k': return 36;  // bass drum
    case 'x': return 37;  // side stick
    case 's': return 38;  // snare
    case 'l': return 41;  // low floor tom
    case 'h': return 42;  // closed hi-hat
    case 'm': return 45;  // low tom
    case 'o': return 46;  // open hi-hat
    case 'c': return 49;  // crash cymbal
    case 'r': return 51;  // ride cymbal
    case 'w': return 54;  // tambourine
    case 'n': return 81;  // open triangle
    default: return -1;
  }
}

// Only the position is tested, so a line that is exactly one bar short or long passes here and
// shows up when File() compares the parts.
void Part::CheckBarLine() const {
  if (at_ % tune_.BarTicks() != 0) tune_.Fail("channel " + std::to_string(channel_ + 1) + " has a bar line off the beat");
}

void Part::Note(int key, uint32_t length, int velocity) {
  // Downbeats a little stronger, so that even plain lines have a pulse.
  if (at_ % tune_.BarTicks() == 0) velocity += 8;
  // The floor keeps a small gate from shrinking a note to nothing; a sixteenth at gate 70 sounds
  // for 84 ticks, well above it.
  uint32_t sounding = std::max<uint32_t>(length * static_cast<uint32_t>(gate_) / 100, 30);
  tune_.AddNote(channel_, at_, sounding, key, velocity);
}

// Splits the notation at spaces and reads each token as a bar line, or as a rest or keys with an
// optional length. A bar line needs a space before it: "c4q|" is refused for its trailing
// character.
Part& Part::Play(std::string_view notation) {
  size_t pos = 0;
  while (pos < notation.size()) {
    if (notation[pos] == ' ') {
      ++pos;
      continue;
    }
    size_t end = notation.find(' ', pos);
    if (end == std::string_view::npos) end = notation.size();
    std::string_view token = notation.substr(pos, end - pos);
    pos = end;
    if (token == "|") {
      CheckBarLine();
      continue;
    }

    std::vector<int> keys;
    size_t i = 0;
    // A rest leaves `keys` empty, so the token adds no notes but can still set the length and
    // moves the clock.
    if (token[0] == 'r') {
      i = 1;
    } else {
      for (;;) {
        if (i >= token.size() || Semitone(token[i]) < 0) tune_.Fail("bad note '" + std::string(token) + "'");
        int key = Semitone(token[i++]);
        // The letter is already consumed, so a 'b' here can only be a flat: "bb4" is 11 - 1 + 60 =
        // 70, while "b4" is 71.
        if (i < token.size() && token[i] == '#') ++key, ++i;
        else if (i < token.size() && token[i] == 'b') --key, ++i;
        if (i >= token.size() || token[i] < '0' || token[i] > '9') tune_.Fail("no octave in '" + std::string(token) + "'");
        // The + 1 puts C4 on key 60; "c#5" gives 1 + 12 * 6 = 73.
        keys.push_back(key + 12 * (token[i++] - '0' + 1));
        if (i < token.size() && token[i] == '+') {
          ++i;
          continue;
        }
        break;
      }
    }
    if (i < token.size()) {
      switch (token[i++]) {
        case 'w': length_ = kDivision * 4; break;
        case 'h': length_ = kDivision * 2; break;
        case 'q': length_ = kDivision; break;
        case 'e': length_ = kDivision / 2; break;
        case 's': length_ = kDivision / 4; break;
        default: tune_.Fail("bad length in '" + std::string(token) + "'");
      }
      // A dot adds half: "h." is 960 + 480 = 1440 ticks. The check after it turns down a second
      // dot.
      if (i < token.size() && token[i] == '.') length_ += length_ / 2, ++i;
      if (i != token.size()) tune_.Fail("trailing characters in '" + std::string(token) + "'");
    }
    // The keys of a chord share one start tick; the clock moves once after them, not once per key.
    for (int key : keys) Note(key, length_, velocity_);
    at_ += length_;
  }
  return *this;
}

// The lanes are layered: each starts again at the same tick, and the clock moves once per
// repetition. The first lane sets the step count for the others, so there must be at least one.
Part& Part::Beat(std::initializer_list<std::string_view> lanes, int times) {
  auto steps = [](std::string_view lane) { return lane.size() - static_cast<size_t>(std::count(lane.begin(), lane.end(), '|')); };
  const size_t count = steps(*lanes.begin());
  for (std::string_view lane : lanes)
    if (steps(lane) != count) tune_.Fail("drum lanes of different lengths");
  for (int t = 0; t < times; ++t) {
    for (std::string_view lane : lanes) {
      uint32_t tick = at_;
      for (char c : lane) {
        if (c == '|') continue;
        if (c != '.') {
          const bool accent = c >= 'A' && c <= 'Z';
          const int key = DrumKey(static_cast<char>(accent ? c - 'A' + 'a' : c));
          if (key < 0) tune_.Fail(std::string("unknown drum '") + c + "'");
          // With a part velocity of 90 an accented hit gets 90 and a soft one 54, plus 8 on the
          // first step of a bar. The bonus is repeated here because these hits go to the Tune
          // without passing through Note.
          const int velocity = accent ? velocity_ : velocity_ * 3 / 5;
          tune_.AddNote(channel_, tick, kDrumStep, key, tick % tune_.BarTicks() == 0 ? velocity + 8 : velocity);
        }
        tick += kDrumStep;
      }
    }
    at_ += static_cast<uint32_t>(count) * kDrumStep;
    // Holds a pattern to whole bars: 16 steps are 1920 ticks and fit 4/4, but in 3/4, with bars of
    // 1440, they would be refused.
    CheckBarLine();
  }
  return *this;
}

// Builds a line of notation and hands it to Play. "f3 c4 f4 a4" with "01232321" and "e" becomes
// f3e c4e f4e a4e f4e a4e f4e c4e, one 4/4 bar. The length also becomes the one that later bare
// notes take over.
Part& Part::Arpeggio(std::string_view chord, std::string_view order, std::string_view length) {
  std::vector<std::string_view> notes;
  for (size_t pos = 0; pos < chord.size();) {
    // After the last note find returns npos, which min turns into the end of the string. Doubled
    // spaces give empty pieces, and the next line drops them.
    size_t end = std::min(chord.find(' ', pos), chord.size());
    if (end > pos) notes.push_back(chord.substr(pos, end - pos));
    pos = end + 1;
  }
  std::string line;
  for (char c : order) {
    if (c == ' ') continue;
    // A character below '0' wraps to a huge index, so the one comparison refuses it along with
    // digits past the chord.
    size_t index = static_cast<size_t>(c - '0');
    if (index >= notes.size()) tune_.Fail("arpeggio step beyond its chord");
    line.append(notes[index]).append(length).push_back(' ');
  }
  return Play(line);
}

// MIDI's variable-length number: seven bits per byte, highest group first, top bit set on every
// byte but the last. 480 becomes 0x83 0x60. The do-while gives zero its one byte, and five groups
// hold any 32-bit value.
void PutVarLen(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = value & 0x7F;
    value >>= 7;
  } while (value);
  while (n > 1) out.push_back(groups[--n] | 0x80);
  out.push_back(groups[0]);
}

void PutBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Needs at least one part, since the first sets the length that the others are measured against.
// The checks come first, so a tune with uneven parts fails before anything is encoded.
std::vector<uint8_t> Tune::File() const {
  const uint32_t end = parts_.front().At();
  for (const Part& part : parts_)
    if (part.At() != end)
      Fail("channel " + std::to_string(part.Channel() + 1) + " ends at tick " + std::to_string(part.At()) +
           ", not " + std::to_string(end));
  if (end % barTicks_ != 0) Fail("ends inside a bar");
  if (loopTick_ && *loopTick_ >= end) Fail("loops from its end");

  // At one tick: releases first (so that a repeated key sounds again), then set-up, the loop
  // marker, and the new notes.
  struct Event {
    uint32_t tick;
    int rank;
    std::vector<uint8_t> bytes;
  };
  std::vector<Event> events;
  // Meta events go in at tick 0 with rank 1, ahead of the first notes; the stable sort keeps them
  // in the order they are added.
  auto meta = [&](uint8_t type, std::vector<uint8_t> body) {
    std::vector<uint8_t> bytes = {0xFF, type};
    PutVarLen(bytes, static_cast<uint32_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    events.push_back({0, 1, std::move(bytes)});
  };
  meta(0x03, std::vector<uint8_t>(name_.begin(), name_.end()));
  // The tempo has three bytes in the file, which is enough from 4 quarters a minute upwards.
  meta(0x51, {static_cast<uint8_t>(usPerQuarter_ >> 16), static_cast<uint8_t>(usPerQuarter_ >> 8),
              static_cast<uint8_t>(usPerQuarter_)});
  // The time signature stores the beat unit as an exponent of two: 4 gives 2, 8 gives 3.
  const uint8_t unitPower = static_cast<uint8_t>(std::countr_zero(static_cast<unsigned>(beatUnit_)));
  meta(0x58, {static_cast<uint8_t>(beats_), unitPower, 24, 8});
  for (const Setup& s : setup_) {
    const auto status = [&](int kind) { return static_cast<uint8_t>(kind | s.channel); };
    if (s.program >= 0) events.push_back({0, 1, {status(0xC0), static_cast<uint8_t>(s.program)}});
    // Controllers 7 and 10 are channel volume and pan. Like the program change they have rank 1,
    // so they take effect before a note at tick 0.
    events.push_back({0, 1, {status(0xB0), 7, static_cast<uint8_t>(s.volume)}});
    events.push_back({0, 1, {status(0xB0), 10, static_cast<uint8_t>(s.pan)}});
    events.push_back({0, 1, {status(0xB0), 91, 40}});  // a little reverb
  }
  // Rank 2 puts the marker before the notes of its own tick, so a jump back plays them again.
  if (loopTick_) events.push_back({*loopTick_, 2, {0xB0, 111, 0}});
  for (const Note& n : notes_) {
    // A note may end exactly at `end` but not later: a release after the closing event would make
    // the unsigned e.tick - now below wrap round.
    if (n.tick + n.length > end) Fail("a note rings past the end");
    const auto channel = static_cast<uint8_t>(n.channel);
    const auto key = static_cast<uint8_t>(n.key);
    events.push_back({n.tick, 3, {static_cast<uint8_t>(0x90 | channel), key, static_cast<uint8_t>(n.velocity)}});
    events.push_back({n.tick + n.length, 0, {static_cast<uint8_t>(0x80 | channel), key, 0}});
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.rank < b.rank; });
  // The end of the track closes the last bar exactly, so that a loop keeps the beat.
  events.push_back({end, 4, {0xFF, 0x2F, 0x00}});

  std::vector<uint8_t> track;
  uint32_t now = 0;
  for (const Event& e : events) {
    // Times are stored as the distance from the previous event, which is why the events must be
    // sorted; those at one tick follow with distance 0.
    PutVarLen(track, e.tick - now);
    now = e.tick;
    track.insert(track.end(), e.bytes.begin(), e.bytes.end());
  }
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
  PutBig(file, 6, 4);
  PutBig(file, 0, 2);  // format 0: one track
  PutBig(file, 1, 2);
  PutBig(file, kDivision, 2);
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  // The chunk's length comes before its data, so the track is built in a buffer of its own first.
  PutBig(file, static_cast<uint32_t>(track.size()), 4);
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

// `token` repeated `times` times, for basses that pump one note.
std::string Times(std::string_view token, int times) {
  std::string out;
  // The space after each token lets a caller append "|" and have Play see it as a separate token.
  for (int i = 0; i < times; ++i) out.append(token).push_back(' ');
  return out;
}

// A bar of eighths on a root: low, low, octave up, low, repeated.
std::string Pump(std::string_view root, int eighths = 8) {
  // The root ends in its octave digit, so raising that character by one goes up an octave: "d2"
  // gives d2e d2e d3e d2e. From octave 9 it would become ':', which Play refuses.
  const char octave = root.back();
  std::string low(root), high(root);
  high.back() = static_cast<char>(octave + 1);
  const std::string pattern[4] = {low, low, high, low};
  std::string out;
  for (int i = 0; i < eighths; ++i) out += pattern[i % 4] + "e ";
  return out;
}

// Holds its own name and bytes, because the Tune they come from ends with the composer function.
struct Composed {
  std::string name;
  std::vector<uint8_t> midi;
};


// One bar of introduction and eight that repeat. The horn's opening rest keeps its clock level
// with the parts that already play.
Composed Title() {
  Tune t(kTitleTune, 88, 4, 4);
  t.LoopAfterBars(1);
  Part& horn = t.AddPart(0, FrenchHorn, 110, 56, 100, 96);
  Part& strings = t.AddPart(1, Strings, 90, 72, 70, 98);
  Part& bass = t.AddPart(2, Contrabass, 100, 64, 90, 95);
  Part& timpani = t.AddPart(3, Timpani, 90, 64, 90, 90);
  Part& drums = t.AddDrums(80, 90);

  horn.Play("rw |"
            " g4q. c5e e5h | e5q. d5e c5q a4q | f4q. a4e c5q f5q | e5h d5h |"
            " g4q. c5e e5q g5q | g5q. f5e e5q b4q | c5q a4q d5q b4q | c5w |");
  strings.Play("c3+g3+c4+e4w |"
               " c4+e4+g4w | c4+e4+a4w | c4+f4+a4w | b3+d4+g4w |"
               " c4+e4+g4w | b3+e4+g4w | c4+f4+a4h b3+d4+g4h | c4+e4+g4w |");
  bass.Play("c2w | c2w | a1w | f1w | g1w | c2w | e2w | f1h g1h | c2w |");
  // Sixteen sixteenths, 16 * 120 = 1920 ticks, make a roll of one bar.
  timpani.Play(Times("c3s", 16) + "|");
  timpani.Play("c3q rq rh | a2q rq rh | f2q rq rh | g2q rq g2q rq |"
               " c3q rq rh | e2q rq rh | f2q rq g2q rq | c3q rq c3s c3s c3s c3s rq |");
  // The drum bars have to add up to the nine of the other parts: 1 + 1 + 6 + 1.
  drums.Beat({"............c..."});
  drums.Beat({"C...............", "K.......K......."});
  drums.Beat({"K.......k......."}, 6);
  drums.Beat({"K.......K...LLMM"});
  return {t.Name(), t.File()};
}

Composed Village() {
  Tune t(kVillageTune, 96, 4, 4);
  t.LoopAfterBars(1);
  Part& flute = t.AddPart(0, Flute, 100, 64, 92, 88);
  Part& guitar = t.AddPart(1, NylonGuitar, 90, 44, 72, 100);
  Part& bass = t.AddPart(2, AcousticBass, 100, 64, 88, 90);
  Part& drums = t.AddDrums(70, 80);

  flute.Play("rw |"
             " a4q c5q f5q. e5e | d5q f5q bb4h | g4q. a4e bb4q c5q | a4h. rq |"
             " a4q. bb4e c5q d5q | f5q. e5e d5q bb4q | g4q. a4e bb4q d5q | c5h e4h |");
  // Eight digits played as eighths fill a 4/4 bar; "0123" fills half of one, so two chords share
  // the bar.
  const char* full = "01232321";
  guitar.Arpeggio("f3 c4 f4 a4", full, "e");
  guitar.Arpeggio("f3 c4 f4 a4", full, "e").Arpeggio("bb2 f3 bb3 d4", full, "e");
  guitar.Arpeggio("g3 d4 g4 bb4", "0123", "e").Arpeggio("c3 g3 c4 e4", "0123", "e");
  guitar.Arpeggio("f3 c4 f4 a4", full, "e").Arpeggio("d3 a3 d4 f4", full, "e");
  guitar.Arpeggio("bb2 f3 bb3 d4", full, "e").Arpeggio("g3 d4 g4 bb4", full, "e");
  // Arpeggio writes no bar lines itself, so this closing "|" checks that the guitar's line ends on
  // the beat.
  guitar.Arpeggio("c3 g3 bb3 e4", full, "e").Play("|");
  bass.Play("f2h c3h |"
            " f2h c3h | bb2h f2h | g2h c3h | f2h. c3q | d3h a2h | bb2h f2h | g2h d3h | c3h e2h |");
  drums.Beat({"K.......K......."});
  drums.Beat({"K.......k.......", "....x.......x...", "h.h.h.h.h.h.h.h."}, 7);
  drums.Beat({"K.......k.......", "....x.......x.xx", "h.h.h.h.h.h.h.h."});
  return {t.Name(), t.File()};
}

Composed House() {
  Tune t(kHouseTune, 76, 4, 4);
  t.LoopAfterBars(1);
  Part& vibes = t.AddPart(0, Vibraphone, 100, 70, 88, 92);
  Part& piano = t.AddPart(1, ElectricPiano, 85, 54, 62, 95);
  Part& bass = t.AddPart(2, FretlessBass, 95, 64, 84, 92);
  Part& drums = t.AddDrums(60, 70);

  vibes.Play("rw |"
             " b4q d5q g5h | f#5q e5q b4h | c5q e5q g5q. e5e | f#5q. e5e d5h |"
             " b4q d5q g5q a5q | b5h g5h | a5q. g5e f#5q d5q | g5h. rq |");
  piano.Play("g3+b3+d4w |"
             " g3+b3+d4h g3+b3+d4h | g3+b3+e4h g3+b3+e4h | g3+c4+e4h g3+c4+e4h | f#3+a3+d4h f#3+a3+d4h |"
             " g3+b3+d4h g3+b3+d4h | g3+b3+e4h g3+b3+e4h | a3+c4+e4h f#3+a3+d4h | g3+b3+d4w |");
  // The d2 in the last quarter leads back to the g2 of the second bar, where the loop resumes.
  bass.Play("g2w | g2h d3h | e2h b2h | c3h g2h | d3h a2h | g2h d3h | e2h b2h | a2h d3h | g2h. d2q |");
  drums.Beat({"r...r...r...r..."});
  drums.Beat({"k.......k.......", "........x.......", "r...r...r...r..."}, 8);
  return {t.Name(), t.File()};
}

Composed Field() {
  Tune t(kFieldTune, 132, 4, 4);
  t.LoopAfterBars(1);
  Part& trumpet = t.AddPart(0, Trumpet, 100, 64, 100, 85);
  Part& strings = t.AddPart(1, Strings, 85, 40, 68, 98);
  Part& bass = t.AddPart(2, FingerBass, 100, 64, 92, 70);
  Part& drums = t.AddDrums(85, 96);

  trumpet.Play("rw |"
               " d5q. a4e d5e e5e f#5q | g5q. f#5e e5q d5q | e5q. a4e c#5e d5e e5q | f#5h. a4q |"
               " b4q. c#5e d5q f#5q | g5q. f#5e g5q b5q | a5q. g5e f#5q e5q | d5h. a4q |");
  strings.Play("d4+f#4+a4w |"
               " d4+f#4+a4w | d4+g4+b4w | c#4+e4+a4w | d4+f#4+a4w |"
               " d4+f#4+b4w | d4+g4+b4w | e4+g4+b4h c#4+e4+a4h | d4+f#4+a4w |");
  bass.Play(Pump("d2") + "|");
  bass.Play(Pump("d2") + "| " + Pump("g2") + "| " + Pump("a2") + "| " + Pump("d2") + "|");
  // Two pumps of four eighths, 960 ticks each, split the third bar between two roots.
  bass.Play(Pump("b2") + "| " + Pump("g2") + "| " + Pump("e2", 4) + Pump("a2", 4) + "| " + Pump("d2") + "|");
  drums.Beat({"s.s.s.s.s.s.SSSS", "K..............."});
  // The named list keeps its array of lanes alive until the function ends, so the call with 6
  // repeats can still read it. The bar before that spells the lanes out again because it adds a
  // crash.
  const std::initializer_list<std::string_view> groove = {"K.......K.K.....", "....S.......S...", "h.h.h.h.h.h.h.h."};
  drums.Beat({"C...............", "K.......K.K.....", "....S.......S...", "h.h.h.h.h.h.h.h."});
  drums.Beat(groove, 6);
  drums.Beat({"K.......K.K.....", "....S.....s.SsSs", "h.h.h.h.h.h....."});
  return {t.Name(), t.File()};
}

Composed Battle() {
  Tune t(kBattleTune, 160, 4, 4);
  t.LoopAfterBars(1);
  Part& brass = t.AddPart(0, BrassSection, 105, 64, 104, 80);
  Part& strings = t.AddPart(1, Strings, 80, 36, 70, 90);
  Part& bass = t.AddPart(2, SynthBass, 100, 64, 96, 70);
  Part& timpani = t.AddPart(3, Timpani, 95, 90, 96, 90);
  Part& drums = t.AddDrums(90, 100);

  brass.Play("e4+b4e re e4+b4e re e4+b4e re f#4+b4+d#5q |"
             " e5q. b4e e5q f#5q | g5q. f#5e e5q b4q | c5q. d5e e5q g5q | f#5h. d5q |"
             " e5q. b4e e5q g5q | a5q. g5e e5q c5q | a4q c5q e5q a5q | f#5q d#5q b4h |");
  // Four times 0121 in sixteenths is one bar per chord, so nine chords cover the introduction and
  // the eight looped bars.
  const char* tremble = "0121012101210121";
  for (const char* chord : {"e4 b4 e5", "e4 b4 e5", "e4 b4 e5", "c4 g4 c5", "d4 a4 d5", "e4 b4 e5", "c4 g4 c5",
                            "a3 e4 a4", "b3 f#4 b4"})
    strings.Arpeggio(chord, tremble, "s").Play("|");
  // One root per bar, following the roots of the nine string chords above.
  for (const char* root : {"e2", "e2", "e2", "c2", "d2", "e2", "c2", "a2", "b2"}) bass.Play(Pump(root) + "|");
  // Twelve sixteenths and a quarter: 1440 + 480 = 1920 ticks, one bar.
  timpani.Play(Times("e2s", 12) + "b1q |");
  timpani.Play("e2q rq rh | e2q rq b1q rq | c2q rq rh | d2q rq d2q rq |"
               " e2q rq rh | c2q rq rh | a1q rq rh | b1q rq b1q b1q |");
  drums.Beat({"K...K...K...K...", "....s.s.S.S.SSSS"});
  drums.Beat({"C...............", "K.....K.K.....K.", "....S.......S...", "hhHhhhHhhhHhhhHh"});
  drums.Beat({"K.....K.K.....K.", "....S.......S...", "hhHhhhHhhhHhhhHh"}, 6);
  drums.Beat({"K.....K.K.....K.", "....S.....S.SSSS", "hhHhhhHhhh......"});
  return {t.Name(), t.File()};
}

// Four bars with no loop point. The three wind parts hold the last one as a whole note.
Composed Victory() {
  Tune t(kVictoryTune, 140, 4, 4);
  Part& trumpet = t.AddPart(0, Trumpet, 110, 64, 108, 82);
  Part& brass = t.AddPart(1, BrassSection, 90, 44, 84, 92);
  Part& tuba = t.AddPart(2, Tuba, 95, 84, 90, 90);
  Part& drums = t.AddDrums(90, 100);

  trumpet.Play("c5e c5e c5e c5e e5q g5q | f5q. e5e d5q g4q | c5q e5q g5q c6q | c6w |");
  brass.Play("e4+g4h e4+g4h | f4+a4h g4+b4h | e4+g4h g4+c5h | e4+g4+c5w |");
  tuba.Play("c3h c3h | f2h g2h | c3h e2h | c2w |");
  drums.Beat({"K.......K.......", "S.s.S.s.S.s.S.s."}, 2);
  drums.Beat({"K.......K.......", "S.s.S.s.SsSsSsSs"});
  drums.Beat({"C...............", "K..............."});
  return {t.Name(), t.File()};
}

Composed Inn() {
  Tune t(kInnTune, 92, 3, 4);
  Part& box = t.AddPart(0, MusicBox, 100, 64, 90, 95);
  Part& harp = t.AddPart(1, Harp, 85, 50, 70, 100);
  Part& bass = t.AddPart(2, AcousticBass, 80, 64, 70, 90);
  Part& drums = t.AddDrums(60, 80);

  box.Play("a4q c5q f5q | e5q. d5e c5q | bb4q g4q e4q | f4h. |");
  // In 3/4 six eighths fill the bar of 1440 ticks, so these orders have six digits.
  harp.Arpeggio("f3 c4 f4 a4", "012321", "e").Arpeggio("c3 g3 c4 e4", "012321", "e");
  harp.Arpeggio("c3 g3 bb3 e4", "012321", "e").Play("f3e c4e f4+a4+c5h |");
  bass.Play("f2h. | c3h. | c2h. | f2h. |");
  drums.Beat({"N..........."});
  // Silent bars still move the clock; without them the drums would end early and File() would
  // refuse the tune.
  drums.Beat({"............"}, 2);
  drums.Beat({"n..........."});
  return {t.Name(), t.File()};
}

// Three bars at 60 quarters a minute, so twelve seconds, with no loop point.
Composed GameOver() {
  Tune t(kGameOverTune, 60, 4, 4);
  Part& oboe = t.AddPart(0, Oboe, 100, 64, 84, 95);
  Part& strings = t.AddPart(1, Strings, 90, 50, 64, 98);
  Part& cello = t.AddPart(2, Cello, 95, 78, 76, 96);
  Part& drums = t.AddDrums(70, 80);

  oboe.Play("a4h f4q e4q | d4h. c#4q | d4w |");
  strings.Play("d3+f3+a3w | g3+bb3+d4h a3+c#4+e4h | d3+f3+a3w |");
  cello.Play("d2w | g2h a2h | d2w |");
  drums.Beat({"L..............."});
  drums.Beat({"l.......l......."});
  drums.Beat({"L...............", "c..............."});
  return {t.Name(), t.File()};
}

// The tempo argument counts quarters, so 99 means 66 dotted-quarter beats a minute.
Composed Boat() {
  // 6/8: two dotted-quarter beats a bar, the lilt of a hull on the swell.
  Tune t(kBoatTune, 99, 6, 8);
  t.LoopAfterBars(1);
  Part& accordion = t.AddPart(0, Accordion, 95, 64, 90, 90);
  Part& guitar = t.AddPart(1, NylonGuitar, 90, 44, 70, 100);
  Part& bass = t.AddPart(2, AcousticBass, 100, 64, 88, 90);
  Part& drums = t.AddDrums(65, 80);

  accordion.Play("rq. rq. |"
                 " d5q. b4e c5e d5e | e5q g5e e5q c5e | d5q. a4e b4e c5e | b4q. g4q. |"
                 " b4q. e5e f#5e g5e | e5q c5e g4q. | f#5q e5e d5q c5e | g4q. rq. |");
  const char* roll = "012321";
  for (const char* chord : {"g2 d3 g3 b3", "g2 d3 g3 b3", "c3 g3 c4 e4", "d3 a3 d4 f#4", "g2 d3 g3 b3",
                            "e3 b3 e4 g4", "c3 g3 c4 e4", "d3 a3 d4 f#4", "g2 d3 g3 b3"})
    guitar.Arpeggio(chord, roll, "e").Play("|");
  bass.Play("g2q. d3q. |"
            " g2q. d3q. | c3q. g2q. | d3q. a2q. | g2q. d3q. | e2q. b2q. | c3q. g2q. | d3q. a2q. | g2q. d2q. |");
  // With twelve sixteenth steps to the bar, the two main beats fall on steps 0 and 6.
  drums.Beat({"K.....k....."});
  drums.Beat({"K.....k.....", "..w.w...w.w."}, 8);
  return {t.Name(), t.File()};
}

void WriteBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  // An existing folder is accepted. If it cannot be made, this throws filesystem_error, which is
  // itself a runtime_error, so callers meet one kind of failure.
  std::filesystem::create_directories(path.parent_path());
  if (auto result = base::WriteFileAtomically(path, bytes); !result)
    throw std::runtime_error("cannot write " + path.string() + ": " + result.Reason());
}

}  // namespace

void WriteMusic(const std::filesystem::path& folder) {
  // Each tune is composed in full before its file is written. If one fails, those earlier in the
  // list are already on disk.
  for (Composed (*compose)() : {Title, Village, House, Field, Battle, Victory, Inn, GameOver, Boat}) {
    const Composed tune = compose();
    WriteBytes(folder / "Music" / (tune.name + ".mid"), tune.midi);
  }
}

// Music slots get bare names, without folder or extension, from the same constants that name the
// files in WriteMusic, so a renamed tune stays matched. The three vehicles share one tune; the
// village, house and field tunes get no slot here.
void DescribeSystemAudio(TKesDatabase& db) {
  TKesSystem& system = db.System;
  const std::pair<TKesSystem::MusicSlot, const char*> music[] = {
      {TKesSystem::TitleMusic, kTitleTune},       {TKesSystem::BattleMusic, kBattleTune},
      {TKesSystem::VictoryMusic, kVictoryTune},   {TKesSystem::InnMusic, kInnTune},
      {TKesSystem::Vehicle1Music, kBoatTune},     {TKesSystem::Vehicle2Music, kBoatTune},
      {TKesSystem::Vehicle3Music, kBoatTune},     {TKesSystem::GameOverMusic, kGameOverTune}};
  for (const auto& [slot, name] : music) {
    TKesMusic& m = system.Music[slot];
    m.Name = name;
    m.FadeIn = 0;
    m.Volume = 100;
    m.Tempo = 100;
    m.Balance = 50;
  }
  const std::pair<TKesSystem::SoundSlot, const char*> sounds[] = {
      {TKesSystem::CursorSound, kCursorSound},           {TKesSystem::DecisionSound, kDecisionSound},
      {TKesSystem::CancelSound, kCancelSound},           {TKesSystem::BuzzerSound, kBuzzerSound},
      {TKesSystem::BattleStartSound, kBattleStartSound}, {TKesSystem::EscapeSound, kEscapeSound},
      {TKesSystem::EnemyAttackSound, kEnemyAttackSound}, {TKesSystem::EnemyDamagedSound, kEnemyDamagedSound},
      {TKesSystem::AllyDamagedSound, kAllyDamagedSound}, {TKesSystem::EvasionSound, kEvasionSound},
      {TKesSystem::EnemyDefeatedSound, kEnemyDefeatedSound}, {TKesSystem::ItemUsedSound, kItemUsedSound}};
  for (const auto& [slot, name] : sounds) {
    TKesSound& s = system.Sound[slot];
    s.Name = name;
    s.Volume = 100;
    s.Tempo = 100;
    s.Balance = 50;
  }
}

}  // namespace demo_music
