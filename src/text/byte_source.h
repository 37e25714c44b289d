// The bytes of a text document, from a file or from a pipe, as the line index, the find and the
// drawing of lines read them: what is there so far (a pipe's grows while it is read), whether
// that is all, and reads at any offset, kept in a cache for the lines on the screen or passed
// through the caller's buffer for scans of the whole text, which must not push the screen's
// lines out of the cache.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string_view>

namespace quire::text {

class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // The bytes there are now.
  virtual uint64_t Size() const = 0;
  // True when no more will come: a file (until it is looked at again), or a pipe that ended or
  // stopped.
  virtual bool Complete() const = 0;
  // The bytes from offset on as far as the cached piece that holds them goes: at least one byte
  // when offset < Size(), empty otherwise. Valid until the next call on the source.
  virtual std::string_view View(uint64_t offset) = 0;
  // Up to into.size() bytes from offset on, without keeping them: the count copied.
  virtual size_t ReadPassing(uint64_t offset, std::span<char> into) = 0;

  // Up to into.size() bytes from offset on through the cache: the count copied.
  size_t Read(uint64_t offset, std::span<char> into) {
    size_t done = 0;
    while (done < into.size()) {
      const std::string_view piece = View(offset + done);
      if (piece.empty()) break;
      const size_t n = std::min(piece.size(), into.size() - done);
      std::memcpy(into.data() + done, piece.data(), n);
      done += n;
    }
    return done;
  }
};

// A scan's allowance for one step: bytes to read at most, and a test asked between blocks (the
// caller's clock or its keyboard) that ends the step when it answers true.
struct Budget {
  uint64_t bytes = UINT64_MAX;
  std::function<bool()> expired = nullptr;

  bool Expired() const { return expired && expired(); }
};

}  // namespace quire::text
