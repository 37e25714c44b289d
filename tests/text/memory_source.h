// Byte sources for the tests of the line index and the find: a text held in memory that can grow
// and end as a pipe's does, handed out in views of a chosen size so that block boundaries fall
// where a case wants them, and a generated text of any size made of one line repeated.
#pragma once

#include <algorithm>
#include <string>

#include "text/byte_source.h"

namespace quire::testing {

class MemorySource : public text::ByteSource {
 public:
  explicit MemorySource(std::string bytes, size_t viewBytes = 4096, bool complete = true)
      : bytes_(std::move(bytes)), viewBytes_(viewBytes), complete_(complete) {}

  uint64_t Size() const override { return bytes_.size(); }
  bool Complete() const override { return complete_; }
  std::string_view View(uint64_t offset) override {
    ++views;
    if (offset >= bytes_.size()) return {};
    // Views end at multiples of viewBytes, as the cache's blocks do.
    const size_t end = std::min(bytes_.size(), (offset / viewBytes_ + 1) * viewBytes_);
    return std::string_view(bytes_).substr(offset, end - offset);
  }
  size_t ReadPassing(uint64_t offset, std::span<char> into) override {
    passed += into.size();
    if (offset >= bytes_.size()) return 0;
    const size_t n = std::min(into.size(), bytes_.size() - offset);
    std::copy_n(bytes_.data() + offset, n, into.data());
    return n;
  }

  void Append(const std::string& more) { bytes_ += more; }
  void End() { complete_ = true; }
  const std::string& Bytes() const { return bytes_; }

  size_t views = 0;
  uint64_t passed = 0;

 private:
  std::string bytes_;
  size_t viewBytes_;
  bool complete_;
};

// `size` bytes of `line` repeated, made as they are read.
class RepeatedSource : public text::ByteSource {
 public:
  RepeatedSource(std::string line, uint64_t size) : line_(std::move(line)), size_(size) {
    while (pattern_.size() < 2 * (1 << 16))
      pattern_ += line_;
  }
  uint64_t Size() const override { return size_; }
  bool Complete() const override { return true; }
  std::string_view View(uint64_t offset) override {
    if (offset >= size_) return {};
    const size_t phase = offset % line_.size();
    const size_t n = std::min<uint64_t>(1 << 16, size_ - offset);
    return std::string_view(pattern_).substr(phase, n);
  }
  size_t ReadPassing(uint64_t offset, std::span<char> into) override {
    size_t done = 0;
    while (done < into.size()) {
      const std::string_view piece = View(offset + done);
      if (piece.empty()) break;
      const size_t n = std::min(piece.size(), into.size() - done);
      std::copy_n(piece.data(), n, into.data() + done);
      done += n;
    }
    return done;
  }

 private:
  std::string line_;
  std::string pattern_;
  uint64_t size_;
};

}  // namespace quire::testing
