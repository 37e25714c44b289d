/*
 * Builds paths and moves whole buffers through descriptors. RealPath falls back to FullPath, which
 * uses JoinPath to put the current directory in front. ReadAll and PreadAll share the loop of
 * ReadWhole and differ only in the call they hand it.
 */
#include "platform/files.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace quire {

std::string JoinPath(std::string_view dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  std::string path(dir);
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

std::string FullPath(std::string_view path) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  std::vector<char> buffer(4096);
  // When the current directory is gone or its path does not fit the buffer, the path comes back
  // still relative.
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return std::string(path);
  return JoinPath(buffer.data(), path);
}

std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return FullPath(path);
  std::string resolved(real);
  // Given a null buffer, realpath allocates the result with malloc, so it is freed here once
  // copied.
  std::free(real);
  return resolved;
}

std::string ExecutablePath() {
  std::string path(PATH_MAX, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
  // counts as cut.
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
  path.resize(static_cast<size_t>(n));
  return path.front() == '/' ? path : std::string();
}

bool WriteAll(int fd, const void* data, size_t length) {
  const char* next = static_cast<const char*>(data);
  while (length > 0) {
    const ssize_t n = ::write(fd, next, length);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes written counts as a failure too, or the loop could spin without progress.
    if (n <= 0) return false;
    next += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

namespace {

// Calls readAt(into, count, done) until `length` bytes are in, the file ends or a call fails.
template <typename ReadAt>
ptrdiff_t ReadWhole(void* data, size_t length, ReadAt readAt) {
  char* into = static_cast<char*>(data);
  size_t done = 0;
  while (done < length) {
    // The third argument lets pread advance: from offset 100 with 30 bytes done, the next read
    // starts at 130.
    const ssize_t n = readAt(into + done, length - done, done);
    if (n < 0 && errno == EINTR) continue;
    // Bytes already read are not reported after an error.
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ptrdiff_t>(done);
}

}  // namespace

ptrdiff_t ReadAll(int fd, void* data, size_t length) {
  return ReadWhole(data, length,
                   [fd](char* into, size_t count, size_t) { return ::read(fd, into, count); });
}

ptrdiff_t PreadAll(int fd, void* data, size_t length, uint64_t offset) {
  return ReadWhole(data, length, [fd, offset](char* into, size_t count, size_t done) {
    return ::pread(fd, into, count, static_cast<off_t>(offset + done));
  });
}

std::string EnvironmentValue(const char* name) {
  // getenv gives null for an unset name, which a std::string cannot be built from; unset and empty
  // look alike to the caller.
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace quire
