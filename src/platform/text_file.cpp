// Text files on the disk. A file keeps one descriptor, a 1024-byte output buffer and a failure
// flag that the first failed write sets for good. An appended file remembers the length it had
// and the tail that an end-of-file mark cut off, so that Restore can put both back. A file
// without any write permission bit counts as read-only for everyone, as a DOS read-only file
// does, even for a user whom the system would let write it. A name that begins with "~/" lies
// in the home directory, as a shell reads it. The descriptor stays non-blocking: a write that
// makes no progress for 3 seconds (a FIFO that nobody drains) fails, as a write to the printer
// does, and the file keeps what was written before it.
#include "platform/text_file.h"

#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "codec/cp437.h"
#include "platform/files.h"

namespace quire {
namespace {

constexpr size_t kBufferSize = 1024;
constexpr size_t kEndMarkWindow = 128;
constexpr char kEndOfFile = 0x1A;
constexpr std::chrono::milliseconds kStallLimit{3000};

// The name with a leading "~/" read as $HOME; any other name, or no HOME, as it is.
std::string OnDisk(const std::string& name) {
  const std::string home = EnvironmentValue("HOME");
  if (!name.starts_with("~/") || home.empty()) return name;
  return home + name.substr(1);
}

// True when the name is a file that nobody may write.
bool ReadOnlyFile(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// Opens without waiting for the reader of a FIFO.
int OpenForWriting(const std::string& typed, int flags) {
  const std::string name = OnDisk(typed);
  if (name.empty() || ReadOnlyFile(name)) return -1;
  return ::open(name.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
}

// Writes every byte; false on an error or when no byte goes out for kStallLimit.
bool WriteAll(int fd, std::string_view bytes) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + kStallLimit;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      deadline = Clock::now() + kStallLimit;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd, POLLOUT, 0};
    ::poll(&ready, 1, static_cast<int>(left.count()));
  }
  return true;
}

class DiskTextFile : public TextFile {
 public:
  DiskTextFile(int fd, TextConvention convention, off_t keptLength, std::string cutTail)
      : fd_(fd), convention_(convention), keptLength_(keptLength), cutTail_(std::move(cutTail)) {
    buffer_.reserve(kBufferSize);
  }
  ~DiskTextFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  DiskTextFile(const DiskTextFile&) = delete;
  DiskTextFile& operator=(const DiskTextFile&) = delete;

  bool Write(std::string_view text) override {
    for (char ch : text) {
      if (convention_ == TextConvention::Dos) {
        Put(std::string_view(&ch, 1));
      } else {
        std::string encoded;
        AppendUtf8(encoded, Cp437Glyph(static_cast<uint8_t>(ch)));
        Put(encoded);
      }
    }
    return !failed_;
  }

  bool WriteBytes(std::string_view bytes) override {
    Put(bytes);
    return !failed_;
  }

  bool WriteLineEnd() override {
    Put(convention_ == TextConvention::Dos ? "\r\n" : "\n");
    return !failed_;
  }

  bool Close() override {
    if (fd_ < 0) return !failed_;
    Flush();
    if (::close(fd_) != 0) failed_ = true;
    fd_ = -1;
    return !failed_;
  }

  void Restore() override {
    if (fd_ < 0) return;
    buffer_.clear();
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd_, keptLength_) == 0) {
      WriteAll(fd_, cutTail_);
    }
    ::close(fd_);
    fd_ = -1;
  }

 private:
  void Put(std::string_view bytes) {
    if (failed_) return;
    if (buffer_.size() + bytes.size() > kBufferSize) Flush();
    buffer_.append(bytes);
  }

  void Flush() {
    if (!failed_ && !WriteAll(fd_, buffer_)) failed_ = true;
    buffer_.clear();
  }

  int fd_;
  TextConvention convention_;
  off_t keptLength_;     // the length before the send, less a tail cut at an end-of-file mark
  std::string cutTail_;  // the bytes from that mark on
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace

TextConvention TextConventionFromEnvironment() {
  return ::strcasecmp(EnvironmentValue("QUIRE_TEXT").c_str(), "dos") == 0 ? TextConvention::Dos
                                                                          : TextConvention::Unix;
}

bool DiskTextFiles::Exists(const std::string& typed) {
  const std::string name = OnDisk(typed);
  struct stat st {};
  return !name.empty() && ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::unique_ptr<TextFile> DiskTextFiles::Create(const std::string& name) {
  int fd = OpenForWriting(name, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0) return nullptr;
  return std::make_unique<DiskTextFile>(fd, convention_, 0, std::string());
}

std::unique_ptr<TextFile> DiskTextFiles::Append(const std::string& name) {
  int fd = OpenForWriting(name, O_RDWR | O_APPEND);
  if (fd < 0 && errno == EACCES) fd = OpenForWriting(name, O_WRONLY | O_APPEND);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return nullptr;
  }
  off_t kept = S_ISREG(st.st_mode) ? st.st_size : 0;
  std::string tail;
  if (kept > 0) {
    size_t window = std::min(static_cast<size_t>(kept), kEndMarkWindow);
    std::string last(window, '\0');
    off_t from = kept - static_cast<off_t>(window);
    size_t mark = std::string::npos;
    if (::pread(fd, last.data(), window, from) == static_cast<ssize_t>(window)) {
      mark = last.find(kEndOfFile);
    }
    if (mark != std::string::npos) {
      kept = from + static_cast<off_t>(mark);
      tail = last.substr(mark);
      if (::ftruncate(fd, kept) != 0) {
        ::close(fd);
        return nullptr;
      }
    }
  }
  return std::make_unique<DiskTextFile>(fd, convention_, kept, std::move(tail));
}

bool DiskTextFiles::Delete(const std::string& typed) {
  const std::string name = OnDisk(typed);
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(name.c_str()) == 0;
}

}  // namespace quire
