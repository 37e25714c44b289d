/*
 * Reduces inotify events to one answer, whether the followed file may have changed. The file's own
 * watch and its directory's share one descriptor, which the caller polls before TakeEvents empties
 * it. Once the name stands for another file, Rewatch moves the file's watch there.
 */
#include "platform/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quire {
namespace {

constexpr uint32_t kFileEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
constexpr uint32_t kDirectoryEvents = IN_CREATE | IN_MOVED_TO;

}  // namespace

FileWatch::FileWatch(const std::string& path, Kind wanted) : path_(path) {
  const size_t slash = path.rfind('/');
  // "/var/log/a" gives "/var/log", "/a" gives "/" and a bare "a" gives ".".
  directory_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  name_ = slash == std::string::npos ? path : path.substr(slash + 1);
  if (wanted == Kind::Timer) return;
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return;
  fileWatch_ = ::inotify_add_watch(fd_, path_.c_str(), kFileEvents);
  // Both watches or neither: if one fails, closing the descriptor drops the other and leaves the
  // timer.
  if (fileWatch_ < 0 || ::inotify_add_watch(fd_, directory_.c_str(), kDirectoryEvents) < 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

FileWatch::~FileWatch() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileWatch::TakeEvents() {
  if (fd_ < 0) return true;
  bool concerned = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      // Directory events carry a null-padded name, so it is compared as a C string.
      if (event.wd == fileWatch_ || (event.len > 0 && name_ == name)) concerned = true;
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
  return concerned;
}

// A watch stays with the file it was set on, not the name. If the name is missing now, the
// directory's watch still reports its return.
void FileWatch::Rewatch() {
  if (fd_ < 0) return;
  if (fileWatch_ >= 0) ::inotify_rm_watch(fd_, fileWatch_);
  fileWatch_ = ::inotify_add_watch(fd_, path_.c_str(), kFileEvents);
}

}  // namespace quire
