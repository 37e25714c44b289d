/*
 * Runs one child program at a time to its end on the viewer's terminal and turns a failed start
 * into a DOS error code. Run splits the argument text, builds the spawn attributes, then enters a
 * scope that hands interrupt and quit to the child and saves the terminal modes. Leaving that
 * scope undoes both, whether the start failed or the child ended.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"
#include "platform/process_signals.h"

extern char** environ;

namespace quire {
namespace {

// The terminal the viewer runs on (/dev/tty), or standard input and output without one.
class TerminalFile {
 public:
  // Close-on-exec keeps this descriptor out of the child. When the open fails, tty_ is negative
  // and the standard streams serve instead.
  TerminalFile() : tty_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
  ~TerminalFile() {
    if (tty_ >= 0) ::close(tty_);
  }
  TerminalFile(const TerminalFile&) = delete;
  TerminalFile& operator=(const TerminalFile&) = delete;
  int input() const { return tty_ >= 0 ? tty_ : STDIN_FILENO; }
  int output() const { return tty_ >= 0 ? tty_ : STDOUT_FILENO; }

 private:
  int tty_;
};

// The viewer's side of a child's run: interrupt and quit the child's, the terminal modes kept
// and put back when the child has ended.
class ChildRunScope {
 public:
  // Fails when the input is no terminal; the destructor then leaves the modes alone.
  ChildRunScope() { haveModes_ = ::tcgetattr(terminal_.input(), &modes_) == 0; }
  ~ChildRunScope() {
    if (haveModes_) ::tcsetattr(terminal_.input(), TCSADRAIN, &modes_);
  }
  ChildRunScope(const ChildRunScope&) = delete;
  ChildRunScope& operator=(const ChildRunScope&) = delete;

 private:
  // Declared first, so destroyed last: interrupt and quit are still handed over while the modes
  // are put back.
  ChildHandOver handOver_;
  TerminalFile terminal_;
  termios modes_{};
  bool haveModes_ = false;
};

// Spawn attributes that give the child default signal actions and an empty signal mask.
class SpawnAttributes {
 public:
  SpawnAttributes() {
    ::posix_spawnattr_init(&attr_);
    // Ignored signals stay ignored across an exec, so each is reset explicitly. KILL and STOP are
    // left out because their actions cannot be set.
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    ::posix_spawnattr_setsigdefault(&attr_, &all);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attr_, &none);
    ::posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attr_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_;
};

}  // namespace

int DosErrorFor(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
      return dos_error::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos_error::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos_error::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
      return dos_error::kAccessDenied;
    case ENOMEM:
    // A start reports EAGAIN when a process limit is reached, so it counts as a lack of resources.
    case EAGAIN:
      return dos_error::kNotEnoughMemory;
    case E2BIG:
      return dos_error::kBadEnvironment;
    case ENOEXEC:
      return dos_error::kBadFormat;
    default:
      return dos_error::kGeneralFailure;
  }
}

std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    // An empty stretch gives no word: "a  b" has blanks at 1 and 2, so the pass starting at 2 ends
    // at 2 and adds nothing. Quotes have no special meaning.
    if (end > start) words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

int SystemProcessRunner::Run(const std::string& path, const std::string& arguments) {
  std::vector<std::string> words = SplitArguments(arguments);
  // Holds pointers into path and words, so neither may change until the spawn returns.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  SpawnAttributes attributes;
  ChildRunScope scope;
  pid_t pid = 0;
  // The error number is the return value, not errno.
  int error = ::posix_spawn(&pid, path.c_str(), nullptr, attributes.get(), argv.data(), environ);
  if (error != 0) return DosErrorFor(error);
  int status = 0;
  // A handled signal can interrupt the wait, which must resume or the child would be left running
  // on the terminal.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return dos_error::kRan;
}

std::string SystemProcessRunner::SearchList() const {
  return ".;" + EnvironmentValue("PATH");
}

}  // namespace quire
