// A file read at chosen offsets with pread and never mapped (a mapped file cut short under the
// reader kills it with SIGBUS), and the facts that tell whether a followed file grew, shrank or
// was replaced: its size and its identity (device and inode), by descriptor and by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quire {

struct FileIdentity {
  uint64_t size = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
  bool regular = false;

  bool SameFile(const FileIdentity& other) const {
    return device == other.device && inode == other.inode;
  }
};

// The file a name stands for now (links followed); nothing when there is none.
std::optional<FileIdentity> IdentityOfPath(const std::string& path);

class PreadFile {
 public:
  // A file that cannot be opened gives a file that is not open; Error() says why.
  explicit PreadFile(const std::string& path);
  ~PreadFile();
  PreadFile(const PreadFile&) = delete;
  PreadFile& operator=(const PreadFile&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Error() const { return error_; }
  // The file open now, looked at again; nothing when it is not open.
  std::optional<FileIdentity> Identity() const;
  // Up to into.size() bytes from offset on; fewer at the file's end or on a failed read.
  size_t ReadAt(uint64_t offset, std::span<char> into) const;
  // Opens the name again, for a file replaced under it; false (and the old file kept) on failure.
  bool Reopen(const std::string& path);

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace quire
