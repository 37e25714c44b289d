// The bytes of one book image: held in memory, or a private mapping of the file that carries it
// (read without a copy; what the viewer writes copies only the pages it writes, never reaching
// the file). A copy is always held in memory, so that copies never share what they change.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/file_reader.h"

namespace quire {

class ImageBytes {
 public:
  ImageBytes() = default;
  ImageBytes(std::vector<uint8_t> bytes) : held_(std::move(bytes)) {}  // NOLINT: a held image
  explicit ImageBytes(std::unique_ptr<FileMapping> mapped) : mapped_(std::move(mapped)) {}
  ImageBytes(const ImageBytes& other) : held_(other.begin(), other.end()) {}
  ImageBytes& operator=(const ImageBytes& other) {
    if (this != &other) {
      held_.assign(other.begin(), other.end());
      mapped_.reset();
    }
    return *this;
  }
  ImageBytes(ImageBytes&&) noexcept = default;
  ImageBytes& operator=(ImageBytes&&) noexcept = default;

  uint8_t* data() { return mapped_ ? mapped_->Bytes().data() : held_.data(); }
  const uint8_t* data() const { return mapped_ ? mapped_->Bytes().data() : held_.data(); }
  size_t size() const { return mapped_ ? mapped_->Bytes().size() : held_.size(); }
  uint8_t* begin() { return data(); }
  uint8_t* end() { return data() + size(); }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size(); }
  uint8_t& operator[](size_t i) { return data()[i]; }
  uint8_t operator[](size_t i) const { return data()[i]; }
  operator std::span<uint8_t>() { return {data(), size()}; }  // NOLINT: a view of the bytes
  operator std::span<const uint8_t>() const { return {data(), size()}; }  // NOLINT: as above

  bool operator==(std::span<const uint8_t> other) const {
    return std::equal(begin(), end(), other.begin(), other.end());
  }

 private:
  std::vector<uint8_t> held_;
  std::unique_ptr<FileMapping> mapped_;
};

}  // namespace quire
