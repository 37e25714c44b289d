// A file opened for reading at chosen offsets, with no stream buffer in between: every read is one
// pread straight into the caller's memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace quire {

// Part of a file mapped privately: reading it copies nothing and touches only the pages read;
// writing to it copies the pages written and never reaches the file. Unmapped with the object.
class FileMapping {
 public:
  FileMapping(void* base, size_t length, size_t skip) : base_(base), length_(length), skip_(skip) {}
  ~FileMapping();
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;
  std::span<uint8_t> Bytes() const {
    return {static_cast<uint8_t*>(base_) + skip_, length_ - skip_};
  }

 private:
  void* base_;
  size_t length_;  // of the whole mapping, from the page that holds the first byte
  size_t skip_;    // bytes of that page before the first byte
};

class FileReader {
 public:
  // A file that cannot be opened gives a reader that is not open, of size 0.
  explicit FileReader(const std::string& path);
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  uint64_t Size() const { return size_; }
  // Fills `into` from `offset` on; false when the file holds fewer bytes there or a read fails.
  bool ReadAt(uint64_t offset, std::span<uint8_t> into) const;
  // The `size` bytes from `offset` on, mapped; nothing when the file holds fewer or mapping
  // fails. A file mapped must not shrink while mapped (reading past its end kills the process):
  // for the running program's own file, which the system keeps from being written.
  std::unique_ptr<FileMapping> Map(uint64_t offset, size_t size) const;

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace quire
