/*
 * Turns the bytes of a RIFF wave file into 16-bit samples plus a description of their format.
 * ParseWave walks the chunks with one reader that only moves forward, so the fmt chunk has to come
 * before the data chunk, then hands the data to the PCM or the ADPCM decoder. Input that ends too
 * early and formats outside the supported range end in EInvalidWaveFile.
 */
#include "audio/WaveFile.h"

#include <algorithm>
#include <cstring>

namespace audio {
namespace {

struct LeReader {
  std::span<const uint8_t> bytes;
  size_t pos = 0;
  std::span<const uint8_t> Take(size_t n) {
    // pos never exceeds the length, so the subtraction cannot wrap, whatever size a chunk claims.
    if (n > bytes.size() - pos) throw EInvalidWaveFile();
    auto s = bytes.subspan(pos, n);
    pos += n;
    return s;
  }
  uint32_t U32() {
    auto s = Take(4);
    return s[0] | s[1] << 8 | s[2] << 16 | static_cast<uint32_t>(s[3]) << 24;
  }
  uint16_t U16() {
    auto s = Take(2);
    return static_cast<uint16_t>(s[0] | s[1] << 8);
  }
};

uint16_t U16At(std::span<const uint8_t> s, size_t at) {
  if (at + 2 > s.size()) throw EInvalidWaveFile();
  return static_cast<uint16_t>(s[at] | s[at + 1] << 8);
}

bool Is(std::span<const uint8_t> s, const char* tag) { return std::memcmp(s.data(), tag, 4) == 0; }

// Skips chunks up to the one called `tag`, returns its body.
std::span<const uint8_t> FindChunk(LeReader& in, const char* tag) {
  // There is no end test: when the chunk is missing, the reader runs out of bytes and Take throws.
  for (;;) {
    auto id = in.Take(4);
    uint32_t size = in.U32();
    if (Is(id, tag)) return in.Take(size);
    in.Take(size);
    if (size & 1 && in.pos < in.bytes.size()) in.Take(1);  // chunks are word-aligned
  }
}

void DecodePcm(std::span<const uint8_t> data, int bits, PcmData& out) {
  if (bits == 8) {
    out.samples.resize(data.size());
    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    for (size_t i = 0; i < data.size(); ++i) out.samples[i] = static_cast<int16_t>((data[i] - 128) << 8);
  } else {
    out.samples.resize(data.size() / 2);
    for (size_t i = 0; i < out.samples.size(); ++i)
      out.samples[i] = static_cast<int16_t>(data[i * 2] | data[i * 2 + 1] << 8);
  }
  // A data chunk cut inside a frame: the partial frame is not played.
  out.samples.resize(out.samples.size() / static_cast<size_t>(out.channels) * static_cast<size_t>(out.channels));
}

// Microsoft ADPCM: blocks that each start with a predictor choice, a step and two whole samples
// per channel, followed by 4-bit differences.
constexpr int kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

void DecodeMsAdpcm(std::span<const uint8_t> fmt, std::span<const uint8_t> data, int channels, int blockAlign,
                   PcmData& out) {
  // Extra format bytes at 18: samples per block, coefficient count, the coefficient pairs.
  int samplesPerBlock = U16At(fmt, 18);
  int coefCount = U16At(fmt, 20);
  // A block names its pair with one byte, so pairs beyond 256 could not be reached.
  if (coefCount < 1 || coefCount > 256) throw EInvalidWaveFile();
  std::vector<int> coef1(coefCount), coef2(coefCount);
  for (int i = 0; i < coefCount; ++i) {
    coef1[i] = static_cast<int16_t>(U16At(fmt, 22 + i * 4));
    coef2[i] = static_cast<int16_t>(U16At(fmt, 24 + i * 4));
  }
  // One predictor byte and three 16-bit values, the step and two samples, for each channel.
  const int header = 7 * channels;
  // Also keeps blockAlign above 0, without which the block loop would not advance.
  if (blockAlign <= header) throw EInvalidWaveFile();
  // Each byte after the header holds two samples, and the header itself gives two per channel: a
  // 256-byte mono block allows (256 - 7) x 2 + 2 = 500.
  const int maxPerBlock = (blockAlign - header) * 2 / channels + 2;
  if (samplesPerBlock <= 0 || samplesPerBlock > maxPerBlock) samplesPerBlock = maxPerBlock;

  // The last block may be short and is decoded as far as it goes; a tail smaller than the header
  // is dropped.
  for (size_t at = 0; at + static_cast<size_t>(header) <= data.size(); at += static_cast<size_t>(blockAlign)) {
    std::span<const uint8_t> block = data.subspan(at, std::min<size_t>(blockAlign, data.size() - at));
    int c1[2], c2[2], delta[2], s1[2], s2[2];
    for (int ch = 0; ch < channels; ++ch) {
      int predictor = block[ch];
      if (predictor >= coefCount) throw EInvalidWaveFile();
      c1[ch] = coef1[predictor];
      c2[ch] = coef2[predictor];
      delta[ch] = static_cast<int16_t>(U16At(block, channels + ch * 2));
      s1[ch] = static_cast<int16_t>(U16At(block, 3 * channels + ch * 2));
      s2[ch] = static_cast<int16_t>(U16At(block, 5 * channels + ch * 2));
    }
    // s2 is the older sample, so it goes out first.
    for (int ch = 0; ch < channels; ++ch) out.samples.push_back(static_cast<int16_t>(s2[ch]));
    for (int ch = 0; ch < channels; ++ch) out.samples.push_back(static_cast<int16_t>(s1[ch]));
    // The nibbles: high first, channels alternating.
    int produced = 2 * channels;
    const int wanted = samplesPerBlock * channels;
    for (size_t i = static_cast<size_t>(header); i < block.size() && produced < wanted; ++i) {
      for (int half = 0; half < 2 && produced < wanted; ++half, ++produced) {
        int ch = produced % channels;
        int nibble = half == 0 ? block[i] >> 4 : block[i] & 0x0F;
        int signedNibble = nibble >= 8 ? nibble - 16 : nibble;
        // With c1 256, c2 0, s1 1000, a step of 16 and nibble 3, the sample is 1000 + 48 = 1048;
        // the step then becomes 230 x 16 / 256 = 14 and is raised to 16.
        int predicted = (s1[ch] * c1[ch] + s2[ch] * c2[ch]) / 256 + signedNibble * delta[ch];
        predicted = std::clamp(predicted, -32768, 32767);
        s2[ch] = s1[ch];
        s1[ch] = predicted;
        // Bounded so that a hostile file cannot overflow the next multiplication.
        delta[ch] = std::clamp(kAdaptation[nibble] * delta[ch] / 256, 16, 0x7FFFFFFF / 768);
        out.samples.push_back(static_cast<int16_t>(predicted));
      }
    }
  }
}

}  // namespace

DecodedWave ParseWave(std::span<const uint8_t> bytes) {
  LeReader in{bytes};
  auto riff = in.Take(4);
  in.U32();
  auto wave = in.Take(4);
  if (!Is(riff, "RIFF") || !Is(wave, "WAVE")) throw EInvalidWaveFile();
  std::span<const uint8_t> fmt = FindChunk(in, "fmt ");
  if (fmt.size() < 16) throw EInvalidWaveFile();
  LeReader f{fmt};
  int tag = f.U16();
  int channels = f.U16();
  int rate = static_cast<int>(f.U32());
  int avgBytes = static_cast<int>(f.U32());
  int blockAlign = f.U16();
  int bits = f.U16();
  if (tag != 1 && tag != 2) throw EInvalidWaveFile();
  // What the output can play: mono or stereo at an audible rate.
  if (channels < 1 || channels > 2 || rate < 100 || rate > 200000) throw EInvalidWaveFile();
  std::span<const uint8_t> data = FindChunk(in, "data");

  DecodedWave out;
  out.fileSampleRate = rate;
  out.fileAvgBytesPerSecond = avgBytes;
  out.pcm.channels = channels;
  if (tag == 1) {
    if (bits != 8 && bits != 16) throw EInvalidWaveFile();
    out.format = {channels, rate, avgBytes, blockAlign, bits};
    DecodePcm(data, bits, out.pcm);
  } else {
    // Describes the decoded samples, not the blocks in the file: stereo at 22050 Hz gives 88200
    // bytes per second and 4 bytes per frame.
    out.format = {channels, rate, rate * channels * 2, channels * 2, 16};
    DecodeMsAdpcm(fmt, data, channels, blockAlign, out.pcm);
  }
  // TWaveBuffer::WavePosition divides by this. A stored value too large for an int has turned
  // negative and is refused as well.
  if (out.format.avgBytesPerSecond <= 0) throw EInvalidWaveFile();
  return out;
}

}  // namespace audio
