// A file opened for reading at chosen offsets, with no stream buffer in between: every read is one
// pread straight into the caller's memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quire {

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

 private:
  int fd_ = -1;
  uint64_t size_ = 0;
};

}  // namespace quire
