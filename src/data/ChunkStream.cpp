/*
 * Moves a cursor over borrowed bytes for reading, and appends to the caller's vector for writing.
 * Each counted read compares its count with what remains before it touches memory, and otherwise
 * raises the error through Fail. The cursor therefore never passes the end, and the unsigned size_
 * - pos_ cannot wrap.
 */
#include "data/ChunkStream.h"

#include <cstring>

#include "data/DataError.h"

void TChunkReader::Fail() const { throw EKesReadError(kes_message::kStreamRead, data_ + pos_); }

uint32_t TChunkReader::ReadLongVarUint() {
  // Two bytes cover everything below 16384: most codes, coordinates and ids.
  if (size_ - pos_ >= 2 && !(data_[pos_ + 1] & 0x80)) {
    // The first byte has its high bit set here, since ReadVarUint already took the one-byte
    // values: 0x82 0x2C gives 2 << 7 | 44 = 300.
    uint32_t value = uint32_t{data_[pos_] & 0x7Fu} << 7 | data_[pos_ + 1];
    pos_ += 2;
    return value;
  }
  uint32_t value = 0;
  // Five groups cover 32 bits; longer runs are accepted and keep the low 32 bits.
  for (;;) {
    if (pos_ >= size_) Fail();
    uint8_t b = data_[pos_++];
    value = (value << 7) | (b & 0x7F);
    if (!(b & 0x80)) return value;
  }
}

std::string TChunkReader::ReadString() {
  uint32_t length = ReadVarUint();
  if (length > Remaining()) Fail();
  std::string s(reinterpret_cast<const char*>(data_ + pos_), length);
  pos_ += length;
  return s;
}

void TChunkReader::ReadBytes(void* to, size_t count) {
  if (count > Remaining()) Fail();
  if (count) std::memcpy(to, data_ + pos_, count);
  pos_ += count;
}

void TChunkReader::Skip(size_t count) {
  if (count > Remaining()) Fail();
  pos_ += count;
}

TChunkReader TChunkReader::Take(size_t count) {
  if (count > Remaining()) Fail();
  TChunkReader sub({data_ + pos_, count});
  pos_ += count;
  return sub;
}

uint32_t TChunkReader::ReadCount(size_t minBytes) {
  uint32_t count = ReadVarUint();
  // Dividing the remainder, not multiplying the count, keeps a huge count from overflowing the
  // test.
  if (minBytes && count > Remaining() / minBytes) Fail();
  return count;
}

int VarUintSize(uint32_t value) {
  // Starts at one because zero still takes a byte.
  int n = 1;
  while (value >>= 7) ++n;
  return n;
}

void TChunkWriter::WriteLongVarUint(uint32_t value) {
  uint8_t bytes[5];
  int n = VarUintSize(value);
  for (int i = n - 1; i >= 0; --i) {
    // Filled from the last byte backwards, and only that one lacks the continuation bit: 300
    // becomes 0x82 0x2C.
    bytes[i] = static_cast<uint8_t>((value & 0x7F) | (i == n - 1 ? 0 : 0x80));
    value >>= 7;
  }
  out_.insert(out_.end(), bytes, bytes + n);
}

void TChunkWriter::WriteString(std::string_view text) {
  WriteVarUint(static_cast<uint32_t>(text.size()));
  WriteBytes(text.data(), text.size());
}

void TChunkWriter::WriteBytes(const void* from, size_t count) {
  auto p = static_cast<const uint8_t*>(from);
  out_.insert(out_.end(), p, p + count);
}
