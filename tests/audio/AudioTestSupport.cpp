/*
 * Builds small MIDI and wave files in memory and writes them to a temporary folder for the audio
 * tests. Track bytes are gathered event by event through chained calls, then MidiFile wraps them
 * in chunks whose lengths are taken from the data. MIDI numbers go out high byte first and wave
 * numbers low byte first, hence the two writers Be and Le.
 */
#include "audio/AudioTestSupport.h"

#include <fstream>
#include <unistd.h>

namespace audio_test {

// Splits the ticks into groups of 7 bits, lowest first, then writes them in reverse with the high
// bit set on all but the last byte. 480 gives 0x60 and then 0x83, written as 83 60. Five bytes
// hold any 32-bit value.
MidiTrackBytes& MidiTrackBytes::Delta(uint32_t ticks) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = ticks & 0x7F;
  while (ticks >>= 7) buf[n++] = static_cast<uint8_t>((ticks & 0x7F) | 0x80);
  while (n) bytes.push_back(buf[--n]);
  return *this;
}

MidiTrackBytes& MidiTrackBytes::Raw(std::initializer_list<uint8_t> b) {
  bytes.insert(bytes.end(), b);
  return *this;
}

// The tempo has three bytes, so bits above the 24th are lost; 500000 becomes 07 A1 20.
MidiTrackBytes& MidiTrackBytes::Tempo(uint32_t delta, uint32_t us) {
  return Event(delta, {0xFF, 0x51, 0x03, static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8),
                       static_cast<uint8_t>(us)});
}

namespace {
void Be(std::vector<uint8_t>& out, uint32_t v, int n) {
  for (int i = n - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (i * 8)));
}
void Le(std::vector<uint8_t>& out, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (i * 8)));
}
// Copies exactly four characters, so the shorter "fmt " needs its trailing space.
void Tag(std::vector<uint8_t>& out, const char* t) { out.insert(out.end(), t, t + 4); }
}  // namespace

std::vector<uint8_t> MidiFile(uint16_t format, uint16_t division, const std::vector<MidiTrackBytes>& tracks) {
  std::vector<uint8_t> out;
  Tag(out, "MThd");
  Be(out, 6, 4);
  Be(out, format, 2);
  Be(out, static_cast<uint32_t>(tracks.size()), 2);
  Be(out, division, 2);
  // Tracks are taken as they are; the caller must have added the End event.
  for (const auto& t : tracks) {
    Tag(out, "MTrk");
    Be(out, static_cast<uint32_t>(t.bytes.size()), 4);
    out.insert(out.end(), t.bytes.begin(), t.bytes.end());
  }
  return out;
}

std::vector<uint8_t> PcmWaveFile(int channels, int rate, int bits, const std::vector<int16_t>& samples,
                                 int formatTag) {
  std::vector<uint8_t> data;
  for (int16_t s : samples) {
    // 8-bit wave samples are unsigned with silence at 128: -32768 becomes 0, 0 becomes 128 and
    // 32767 becomes 255.
    if (bits == 8) data.push_back(static_cast<uint8_t>((s >> 8) + 128));
    else Le(data, static_cast<uint16_t>(s), 2);
  }
  std::vector<uint8_t> out;
  Tag(out, "RIFF");
  // Counts everything after this field: the WAVE tag, the fmt header and its 16 bytes, the data
  // header and the samples.
  Le(out, static_cast<uint32_t>(4 + 8 + 16 + 8 + data.size()), 4);
  Tag(out, "WAVE");
  Tag(out, "fmt ");
  Le(out, 16, 4);
  Le(out, formatTag, 2);
  Le(out, channels, 2);
  Le(out, rate, 4);
  Le(out, rate * channels * bits / 8, 4);
  Le(out, channels * bits / 8, 2);
  Le(out, bits, 2);
  Tag(out, "data");
  Le(out, static_cast<uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::filesystem::path TempDir() {
  // One folder per test process, removed when the process ends.
  struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("player-audio-tests-" + std::to_string(getpid()));
    ~Folder() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  // Built on the first call and destroyed at normal process exit, which is what removes the
  // folder.
  static Folder folder;
  std::filesystem::create_directories(folder.path);
  return folder.path;
}

std::filesystem::path WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
  auto path = TempDir() / name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace audio_test
