#pragma once
// The byte streams every data file is read from and written to: variable-length integers
// (7 bits per byte, most significant group first, high bit = more follows) and counted strings.
//
// A reader is a window over bytes it does not own. Nested records get a sub-reader limited to
// their chunk, so a nested length can never run past its parent.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TKesDatabase;

class TChunkReader {
 public:
  explicit TChunkReader(std::span<const uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}

  size_t Position() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return size_ - pos_; }
  bool AtEnd() const { return pos_ >= size_; }

  // Most integers in the files (ids, lengths, small values) take one byte; only the longer ones
  // leave the inlined path.
  uint32_t ReadVarUint() {
    if (pos_ < size_ && data_[pos_] < 0x80) return data_[pos_++];
    return ReadLongVarUint();
  }
  int32_t ReadVarInt() { return static_cast<int32_t>(ReadVarUint()); }
  std::string ReadString();
  void ReadBytes(void* to, size_t count);
  void Skip(size_t count);
  // The next `count` bytes as a reader of their own; this reader moves past them.
  TChunkReader Take(size_t count);
  std::span<const uint8_t> Bytes(size_t from, size_t to) const { return {data_ + from, to - from}; }
  // A count of items each taking at least `minBytes`; rejects counts the remaining bytes cannot hold,
  // so a corrupt count never drives a huge allocation or a long loop.
  uint32_t ReadCount(size_t minBytes);
  // Raises the stream read error at the current position.
  [[noreturn]] void Fail() const;

 private:
  uint32_t ReadLongVarUint();

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

class TChunkWriter {
 public:
  explicit TChunkWriter(std::vector<uint8_t>& out, const TKesDatabase* database = nullptr)
      : out_(out), database_(database) {}

  // Most ids, lengths and values fit one byte: that case stays inline.
  void WriteVarUint(uint32_t value) {
    if (value < 0x80) out_.push_back(static_cast<uint8_t>(value));
    else WriteLongVarUint(value);
  }
  void WriteVarInt(int32_t value) { WriteVarUint(static_cast<uint32_t>(value)); }
  void WriteString(std::string_view text);
  void WriteBytes(const void* from, size_t count);
  void WriteBlock(std::span<const uint8_t> bytes) { WriteBytes(bytes.data(), bytes.size()); }

  std::vector<uint8_t>& Buffer() { return out_; }
  // Records that trim their arrays to the database's counts find the database here (may be null).
  const TKesDatabase* Database() const { return database_; }

 private:
  void WriteLongVarUint(uint32_t value);
  std::vector<uint8_t>& out_;
  const TKesDatabase* database_;
};

// Number of bytes the variable-length form of `value` takes (1..5).
int VarUintSize(uint32_t value);
