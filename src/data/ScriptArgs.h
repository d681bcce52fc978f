#pragma once
// The arguments of one command line: a vector of integers that keeps up to kInline of them inside
// itself. Nearly every command has a handful of arguments, and a database holds tens of
// thousands of lines, so a heap block per line would dominate loading and freeing it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

class TKesScriptArgs {
 public:
  using value_type = int32_t;
  using size_type = size_t;
  using reference = int32_t&;
  using const_reference = const int32_t&;
  using iterator = int32_t*;
  using const_iterator = const int32_t*;
  static constexpr uint32_t kInline = 8;

  TKesScriptArgs() = default;
  TKesScriptArgs(std::initializer_list<int32_t> values) { Assign(values.begin(), values.size()); }
  TKesScriptArgs(const std::vector<int32_t>& values) { Assign(values.data(), values.size()); }
  TKesScriptArgs(const TKesScriptArgs& other) { Assign(other.data(), other.size()); }
  TKesScriptArgs(TKesScriptArgs&& other) noexcept { Steal(other); }
  TKesScriptArgs& operator=(const TKesScriptArgs& other) {
    if (this != &other) Assign(other.data(), other.size());
    return *this;
  }
  TKesScriptArgs& operator=(TKesScriptArgs&& other) noexcept {
    if (this != &other) {
      Free();
      Steal(other);
    }
    return *this;
  }
  ~TKesScriptArgs() { Free(); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int32_t* data() { return OnHeap() ? heap_ : inline_; }
  const int32_t* data() const { return OnHeap() ? heap_ : inline_; }
  int32_t& operator[](size_t i) { return data()[i]; }
  const int32_t& operator[](size_t i) const { return data()[i]; }
  int32_t* begin() { return data(); }
  int32_t* end() { return data() + size_; }
  const int32_t* begin() const { return data(); }
  const int32_t* end() const { return data() + size_; }

  // New arguments are 0, as with a vector.
  void resize(size_t n) {
    Reserve(n);
    if (n > size_) std::fill(data() + size_, data() + n, 0);
    size_ = static_cast<uint32_t>(n);
  }
  // The arguments' values are left to the caller, who overwrites every one.
  int32_t* ResizeForOverwrite(size_t n) {
    Reserve(n);
    size_ = static_cast<uint32_t>(n);
    return data();
  }
  void push_back(int32_t v) {
    if (size_ == capacity_) Reserve(size_t{capacity_} * 2);
    data()[size_++] = v;
  }
  void clear() { size_ = 0; }

  friend bool operator==(const TKesScriptArgs& a, const TKesScriptArgs& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  bool OnHeap() const { return capacity_ > kInline; }
  void Reserve(size_t n) {
    if (n <= capacity_) return;
    auto* grown = new int32_t[n];
    std::memcpy(grown, data(), size_ * sizeof(int32_t));
    Free();
    heap_ = grown;
    capacity_ = static_cast<uint32_t>(n);
  }
  void Assign(const int32_t* values, size_t n) {
    int32_t* to = ResizeForOverwrite(n);
    if (n) std::memmove(to, values, n * sizeof(int32_t));
  }
  void Steal(TKesScriptArgs& other) {
    size_ = other.size_;
    capacity_ = other.capacity_;
    if (other.OnHeap())
      heap_ = other.heap_;
    else
      std::memcpy(inline_, other.inline_, size_ * sizeof(int32_t));
    other.size_ = 0;
    other.capacity_ = kInline;
  }
  void Free() {
    if (OnHeap()) delete[] heap_;
    capacity_ = kInline;
  }

  uint32_t size_ = 0;
  uint32_t capacity_ = kInline;
  union {
    int32_t inline_[kInline];
    int32_t* heap_;
  };
};
