#include "platform/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/files.h"

namespace quire {

namespace {

constexpr size_t kReadChunk = size_t{1} << 16;

std::runtime_error Failure(const std::string& what, int error) {
  return std::runtime_error(what + ": " + std::strerror(error));
}

// Closes the descriptor when it goes out of scope.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// The regular file that a write to path replaces: path itself, or the file a symbolic link
// leads to; its mode when it exists.
struct Target {
  std::string path;
  bool exists = false;
  mode_t mode = 0;
};

Target TargetOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) throw Failure("cannot write " + path, errno);
    return {path, false, 0};
  }
  Target target{path, true, 0};
  if (S_ISLNK(st.st_mode)) {
    if (::stat(path.c_str(), &st) != 0) {
      if (errno == ENOENT) throw std::runtime_error(path + ": symbolic link to nothing");
      throw Failure("cannot write " + path, errno);
    }
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                           &std::free);
    if (!real) throw Failure("cannot write " + path, errno);
    target.path = real.get();
  }
  if (!S_ISREG(st.st_mode)) throw std::runtime_error(path + ": not a regular file");
  target.mode = st.st_mode & 07777;
  return target;
}

mode_t NewFileMode(bool executable) {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return (executable ? 0777 : 0666) & ~mask;
}

// Reads to the end of fd, naming the input `name` and the program `reader` in a failure.
std::vector<uint8_t> ReadToEnd(int fd, const std::string& name, std::string_view reader) {
  // Room for all that may be read, so that the bytes are never copied: a pipe or a device gets
  // the bound, whose pages are only touched as far as the input goes.
  std::vector<uint8_t> bytes;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  bytes.reserve(
      (regular ? std::min(static_cast<size_t>(st.st_size), kMaxReadBytes) : kMaxReadBytes) +
      kReadChunk);
  for (;;) {
    const size_t have = bytes.size();
    bytes.resize(have + kReadChunk);
    const ptrdiff_t n = ReadAll(fd, bytes.data() + have, kReadChunk);
    if (n < 0) throw Failure(name, errno);
    bytes.resize(have + static_cast<size_t>(n));
    if (static_cast<size_t>(n) < kReadChunk) return bytes;
    if (bytes.size() > kMaxReadBytes) {
      throw std::runtime_error(name + ": more than 64 MB, the most " + std::string(reader) +
                               " reads");
    }
  }
}

// True when path names the file that fd is open on.
bool IsOpenOn(const std::string& path, int fd) {
  struct stat named {
  }, opened{};
  return ::stat(path.c_str(), &named) == 0 && ::fstat(fd, &opened) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

}  // namespace

std::vector<uint8_t> ReadFileBytes(const std::string& path, std::string_view reader) {
  const Descriptor in{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)};
  if (in.fd < 0) throw Failure(path, errno);
  return ReadToEnd(in.fd, path, reader);
}

std::vector<uint8_t> ReadStandardInput(const std::string& name, std::string_view reader) {
  return ReadToEnd(STDIN_FILENO, name, reader);
}

bool IsStandardInput(const std::string& path) {
  return IsOpenOn(path, STDIN_FILENO);
}

bool IsStandardOutput(const std::string& path) {
  return IsOpenOn(path, STDOUT_FILENO);
}

void WriteFileAtomically(const std::string& path, std::span<const uint8_t> bytes, bool executable) {
  if (IsStandardOutput(path)) {
    if (!WriteAll(STDOUT_FILENO, bytes.data(), bytes.size()))
      throw Failure("cannot write " + path, errno);
    return;
  }
  const Target target = TargetOf(path);
  mode_t mode = target.exists ? target.mode : NewFileMode(executable);
  if (executable && target.exists) mode |= (mode & 0444) >> 2;
  std::string temporary = target.path + ".tmpXXXXXX";
  const Descriptor out{::mkostemp(temporary.data(), O_CLOEXEC)};
  if (out.fd < 0) throw Failure("cannot write " + path, errno);
  const bool written = WriteAll(out.fd, bytes.data(), bytes.size()) &&
                       ::fchmod(out.fd, mode) == 0 && ::fsync(out.fd) == 0 &&
                       ::rename(temporary.c_str(), target.path.c_str()) == 0;
  if (!written) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw Failure("cannot write " + path, error);
  }
}

}  // namespace quire
