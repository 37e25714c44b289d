// The bytes of a file as the loader reads them: its size, and whole reads at chosen offsets, from
// memory or from the file itself.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "book/image_bytes.h"

namespace quire {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Fills `into` from `offset` on; false when the source holds fewer bytes there.
  virtual bool ReadAt(uint64_t offset, std::span<uint8_t> into) const = 0;
  // The `size` bytes from `offset` on without reading them, where the source can give them so.
  virtual std::optional<ImageBytes> Mapped(uint64_t, size_t) const { return std::nullopt; }
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> into) const override {
    if (offset > bytes_.size() || into.size() > bytes_.size() - offset) return false;
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace quire
