// An unlinked temporary file for input that no longer fits in memory: made in a directory (by
// default TMPDIR, else /tmp) with O_TMPFILE where the file system has it, else created
// exclusively and unlinked at once, so that nothing is left on the disk however the program ends.
// Readable and writable by its owner only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace quire {

// TMPDIR when it is set, else /tmp.
std::string TemporaryDirectoryFromEnvironment();

class SpillFile {
 public:
  // The file, or nothing with `error` set.
  static std::unique_ptr<SpillFile> Create(const std::string& directory, int& error);
  explicit SpillFile(int fd) : fd_(fd) {}
  ~SpillFile();
  SpillFile(const SpillFile&) = delete;
  SpillFile& operator=(const SpillFile&) = delete;

  struct Written {
    size_t bytes = 0;
    int error = 0;  // ENOSPC when the disk is full
  };
  // Appends the bytes at the end; fewer than given only with an error.
  Written Append(std::span<const char> bytes);
  uint64_t Size() const { return size_; }
  // Up to into.size() bytes from offset on; fewer at the end.
  size_t ReadAt(uint64_t offset, std::span<char> into) const;

 private:
  int fd_;
  uint64_t size_ = 0;
};

}  // namespace quire
