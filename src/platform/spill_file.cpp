/*
 * Keeps bytes in a file without a name, added only at the end and read back from any offset.
 * Append and ReadAt use positioned calls on one descriptor and share size_, the count of bytes
 * really written, so neither depends on a file position.
 */
#include "platform/spill_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files.h"

namespace quire {

std::string TemporaryDirectoryFromEnvironment() {
  const std::string value = EnvironmentValue("TMPDIR");
  return value.empty() ? "/tmp" : value;
}

std::unique_ptr<SpillFile> SpillFile::Create(const std::string& directory, int& error) {
#ifdef O_TMPFILE
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // A failure here, as on a file system without O_TMPFILE, is not reported: the named file below
  // is tried next.
  if (fd >= 0) return std::make_unique<SpillFile>(fd);
#endif
  std::string name = JoinPath(directory, "quire-input-XXXXXX");
  const int made = ::mkostemp(name.data(), O_CLOEXEC);
  if (made < 0) {
    error = errno;
    return nullptr;
  }
  ::unlink(name.c_str());
  return std::make_unique<SpillFile>(made);
}

SpillFile::~SpillFile() {
  ::close(fd_);
}

SpillFile::Written SpillFile::Append(std::span<const char> bytes) {
  Written written;
  while (written.bytes < bytes.size()) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + written.bytes, bytes.size() - written.bytes,
                               static_cast<off_t>(size_));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno; it counts as a full disk and ends the loop, which would
      // otherwise spin.
      written.error = n < 0 ? errno : ENOSPC;
      break;
    }
    written.bytes += static_cast<size_t>(n);
    size_ += static_cast<uint64_t>(n);
  }
  return written;
}

size_t SpillFile::ReadAt(uint64_t offset, std::span<char> into) const {
  if (offset >= size_) return 0;
  // With 100 bytes stored, offset 90 and room for 64, this gives 10. The test above keeps the
  // subtraction from wrapping.
  const size_t length = static_cast<size_t>(std::min<uint64_t>(into.size(), size_ - offset));
  const ptrdiff_t read = PreadAll(fd_, into.data(), length, offset);
  return read < 0 ? 0 : static_cast<size_t>(read);
}

}  // namespace quire
