/*
 * Sorts paths and descriptors by file type and opens or moves those to be read.
 */
#include "platform/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/standard_input.h"

namespace quire {

std::optional<FileKind> KindOfFile(const std::string& path, int& error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    error = errno;
    return std::nullopt;
  }
  if (S_ISDIR(st.st_mode)) return FileKind::Directory;
  // Whatever is neither a directory nor a regular file counts as a stream, sockets included.
  return S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Stream;
}

int OpenStream(const std::string& path, int& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) error = errno;
  return fd;
}

int TakeStandardInput() {
  // The copy lands on descriptor 3 or above, clear of the standard three even if one is closed. It
  // must precede the terminal's taking descriptor 0.
  const int fd = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (fd >= 0) PutTerminalOnStandardInput();
  return fd;
}

bool IsRegularFile(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

std::string PathOfDescriptor(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace quire
