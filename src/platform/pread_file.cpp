/*
 * Keeps one read-only descriptor and answers from it, while IdentityOfPath looks the name up
 * afresh, so comparing the two identities shows a file replaced under its name.
 */
#include "platform/pread_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"

namespace quire {
namespace {

FileIdentity IdentityOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_size), static_cast<uint64_t>(st.st_dev),
          static_cast<uint64_t>(st.st_ino), S_ISREG(st.st_mode)};
}

}  // namespace

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

PreadFile::PreadFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (fd_ < 0) error_ = errno;
}

PreadFile::~PreadFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<FileIdentity> PreadFile::Identity() const {
  struct stat st {};
  // fstat follows the descriptor, so a file renamed over or unlinked is still the one described
  // here.
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

size_t PreadFile::ReadAt(uint64_t offset, std::span<char> into) const {
  if (fd_ < 0) return 0;
  const ptrdiff_t read = PreadAll(fd_, into.data(), into.size(), offset);
  // A negative result becomes 0, which a caller cannot tell from the end of the file; error_ stays
  // unchanged.
  return read < 0 ? 0 : static_cast<size_t>(read);
}

bool PreadFile::Reopen(const std::string& path) {
  // Opened before the old descriptor is closed, so after a failure IsOpen() can be true while
  // Error() is nonzero.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    return false;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  error_ = 0;
  return true;
}

}  // namespace quire
