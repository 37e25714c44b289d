/*
 * Reads the head of a regular file for inspection and passes whole inputs on to standard output.
 * The two readers open the path separately, so looking at the head takes no bytes from the later
 * copy. Failures leave as exceptions whose text names the input or the output.
 */
#include "platform/stream_copy.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace quire {
namespace {

constexpr size_t kPiece = size_t{1} << 16;

std::runtime_error Failure(const std::string& what, int error) {
  return std::runtime_error(what + ": " + std::strerror(error));
}

// Closes the descriptor when it goes out of scope; standard input is left open.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd > STDIN_FILENO) ::close(fd);
  }
};

int OpenForReading(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw Failure(path, errno);
  return fd;
}

}  // namespace

bool StandardOutputIsText() {
  struct stat st {};
  // fstat fails on a closed descriptor, which isatty alone would report as merely no terminal.
  return ::fstat(STDOUT_FILENO, &st) == 0 && !::isatty(STDOUT_FILENO);
}

FileHead ReadFileHead(const std::string& path, size_t length) {
  const Descriptor in{OpenForReading(path)};
  struct stat st {};
  FileHead head;
  // Anything but a regular file returns before the first read, with regular false and no bytes.
  if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) return head;
  head.regular = true;
  head.size = static_cast<uint64_t>(st.st_size);
  head.bytes.resize(length);
  const ptrdiff_t n = ReadAll(in.fd, head.bytes.data(), length);
  if (n < 0) throw Failure(path, errno);
  head.bytes.resize(static_cast<size_t>(n));
  return head;
}

void CopyToStandardOutput(const std::string& path) {
  const bool standardInput = path == "-";
  const Descriptor in{standardInput ? STDIN_FILENO : OpenForReading(path)};
  const std::string name = standardInput ? "standard input" : path;
  std::vector<char> piece(kPiece);
  for (;;) {
    const ptrdiff_t n = ::read(in.fd, piece.data(), piece.size());
    if (n < 0 && errno == EINTR) continue;
    // Standard input may have been handed over in non-blocking mode; poll then waits without a
    // time limit, so the loop does not burn the processor.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready{in.fd, POLLIN, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    if (n < 0) throw Failure(name, errno);
    if (n == 0) return;
    // OutputFailure derives from the runtime_error thrown for a failed read, so a caller that
    // tells them apart must catch it first.
    if (!WriteAll(STDOUT_FILENO, piece.data(), static_cast<size_t>(n)))
      throw OutputFailure(std::string("standard output: ") + std::strerror(errno));
  }
}

}  // namespace quire
