// LPT1 on a POSIX system. A path is opened without blocking and appended to; a character device
// that answers LPGETSTATUS (the lp and usblp drivers) or, once claimed, PPRSTATUS (a ppdev port)
// reports its status lines, any other path is ready when it can be opened for writing. A spooler is
// started directly with posix_spawnp, its output thrown away, and fed through a non-blocking pipe.
// Every write waits at most the time limit, and SIGPIPE is held back around it so that a spooler
// that ends early cannot end the viewer.
#include "platform/printer_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <linux/ppdev.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/files.h"

extern char** environ;

namespace quire {
namespace {

uint64_t MonotonicMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

void SleepMs(int ms) {
  timespec pause{0, static_cast<long>(ms) * 1000000L};
  ::nanosleep(&pause, nullptr);
}

std::vector<std::string> SplitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t start = text.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) break;
    size_t end = std::min(text.find(' ', start), text.size());
    words.emplace_back(text.substr(start, end - start));
    pos = end;
  }
  return words;
}

// A regular file without any write permission bit takes no printout, not even the superuser's.
bool ReadOnlyFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Whether posix_spawnp would find the program: a name with a "/" as it is, else along PATH.
bool ProgramOnPath(const std::string& program) {
  if (program.find('/') != std::string::npos) return IsExecutableFile(program);
  std::string path = EnvironmentValue("PATH");
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = std::min(path.find(':', start), path.size());
    std::string dir = path.substr(start, end - start);
    if (IsExecutableFile((dir.empty() ? std::string(".") : dir) + "/" + program)) return true;
    start = end + 1;
  }
  return false;
}

// The status lines of a parallel port device, or -1 when the device reports none.
int PortLines(int fd) {
  int lines = 0;
  if (::ioctl(fd, LPGETSTATUS, &lines) == 0) return lines;
  if (::ioctl(fd, PPCLAIM) != 0) return -1;
  unsigned char status = 0;
  int result = ::ioctl(fd, PPRSTATUS, &status);
  ::ioctl(fd, PPRELEASE);
  return result == 0 ? status : -1;
}

std::string ParentDirectory(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Holds SIGPIPE back while it lives; a SIGPIPE raised meanwhile by our own write is taken away
// before the old signal mask returns.
class SigpipeHold {
 public:
  SigpipeHold() {
    sigemptyset(&pipeSet_);
    sigaddset(&pipeSet_, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSet_, &oldMask_);
    pendingBefore_ = Pending();
  }
  ~SigpipeHold() {
    if (!pendingBefore_ && Pending()) {
      timespec zero{};
      ::sigtimedwait(&pipeSet_, nullptr, &zero);
    }
    ::pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
  }
  SigpipeHold(const SigpipeHold&) = delete;
  SigpipeHold& operator=(const SigpipeHold&) = delete;

 private:
  static bool Pending() {
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
  }
  sigset_t pipeSet_{};
  sigset_t oldMask_{};
  bool pendingBefore_ = false;
};

}  // namespace

PrinterTarget PrinterTargetFor(std::string_view setting) {
  PrinterTarget target;
  if (!setting.empty() && setting.front() == '|') {
    target.words = SplitAtBlanks(setting.substr(1));
    if (!target.words.empty()) target.kind = PrinterTarget::Kind::Command;
  } else if (!setting.empty()) {
    target.kind = PrinterTarget::Kind::Path;
    target.path = std::string(setting);
  } else if (struct stat st{}; ::stat("/dev/lp0", &st) == 0) {
    target.kind = PrinterTarget::Kind::Path;
    target.path = "/dev/lp0";
  } else if (ProgramOnPath("lp")) {
    target.kind = PrinterTarget::Kind::Command;
    target.words = {"lp", "-o", "raw"};
  }
  return target;
}

SystemPrinterPort::SystemPrinterPort(PrinterTarget target, int writeLimitMs)
    : target_(std::move(target)), writeLimitMs_(writeLimitMs) {}

SystemPrinterPort::SystemPrinterPort(std::string setting, int writeLimitMs)
    : setting_(std::move(setting)), writeLimitMs_(writeLimitMs) {}

SystemPrinterPort::~SystemPrinterPort() {
  if (fd_ >= 0) ::close(fd_);
  ReapSpoolers(false);
}

PrinterTarget& SystemPrinterPort::Target() {
  if (!target_) target_ = PrinterTargetFor(setting_);
  return *target_;
}

uint8_t SystemPrinterPort::Status() {
  switch (Target().kind) {
    case PrinterTarget::Kind::Path:
      return PathStatus();
    case PrinterTarget::Kind::Command:
      return ProgramOnPath(Target().words.front()) ? printer_status::kReady
                                                   : printer_status::kIoError;
    case PrinterTarget::Kind::None:
      break;
  }
  return printer_status::kIoError;
}

uint8_t SystemPrinterPort::PathStatus() {
  const std::string& path = Target().path;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    bool creatable = errno == ENOENT && ::access(ParentDirectory(path).c_str(), W_OK | X_OK) == 0;
    return creatable ? printer_status::kReady : printer_status::kIoError;
  }
  if (S_ISDIR(st.st_mode) || ReadOnlyFile(st)) return printer_status::kIoError;
  int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return printer_status::kIoError;
  int lines = S_ISCHR(st.st_mode) ? PortLines(fd) : -1;
  uint8_t status = lines >= 0 ? PcStatusFromPortLines(lines) : printer_status::kReady;
  ::close(fd);
  return status;
}

void SystemPrinterPort::BeginPrintout() {
  EndPrintout();
  stalled_ = false;
  const PrinterTarget& target = Target();
  if (target.kind == PrinterTarget::Kind::Path) {
    struct stat existing {};
    if (::stat(target.path.c_str(), &existing) == 0 && ReadOnlyFile(existing)) return;
    fd_ = ::open(target.path.c_str(),
                 O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    // A ppdev port takes bytes only while it is claimed; other devices refuse the request.
    struct stat st {};
    claimed_ =
        fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISCHR(st.st_mode) && ::ioctl(fd_, PPCLAIM) == 0;
  } else if (target.kind == PrinterTarget::Kind::Command) {
    StartSpooler();
  }
}

void SystemPrinterPort::StartSpooler() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP})
    sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv;
  for (std::string& word : Target().words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    return;
  }
  spoolers_.push_back(pid);
  fd_ = fds[1];
  ::fcntl(fd_, F_SETFL, O_NONBLOCK);
}

bool SystemPrinterPort::Write(std::string_view bytes) {
  if (fd_ < 0) return false;
  SigpipeHold hold;
  bool written = WriteWithin(bytes, stalled_ ? 0 : writeLimitMs_);
  if (written) stalled_ = false;
  return written;
}

bool SystemPrinterPort::WriteWithin(std::string_view bytes, int limitMs) {
  uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(limitMs);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
    uint64_t now = MonotonicMs();
    if (now >= deadline) {
      stalled_ = true;
      return false;
    }
    // Some drivers report a busy printer as writable; the short poll keeps that from spinning.
    pollfd ready{fd_, POLLOUT, 0};
    ::poll(&ready, 1, static_cast<int>(std::min<uint64_t>(deadline - now, 20)));
  }
  return true;
}

void SystemPrinterPort::EndPrintout() {
  if (fd_ < 0) return;
  if (claimed_) ::ioctl(fd_, PPRELEASE);
  claimed_ = false;
  ::close(fd_);
  fd_ = -1;
  ReapSpoolers(true);
}

// Collects spoolers that have ended; with wait, gives them up to the time limit to finish
// the printout. One that is still running is collected on a later call.
void SystemPrinterPort::ReapSpoolers(bool wait) {
  uint64_t deadline = MonotonicMs() + (wait ? static_cast<uint64_t>(writeLimitMs_) : 0);
  while (true) {
    std::erase_if(spoolers_, [](pid_t pid) {
      int status = 0;
      pid_t result = ::waitpid(pid, &status, WNOHANG);
      return result == pid || (result < 0 && errno == ECHILD);
    });
    if (spoolers_.empty() || MonotonicMs() >= deadline) return;
    SleepMs(10);
  }
}

}  // namespace quire
