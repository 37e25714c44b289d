/*
 * Gives the terminal back on the ways out and takes it again after a stop. OnSignal finds the
 * guard through activeGuard and either wakes the owner through the pipe, stops the process or lets
 * it die. Leave and Enter are the two halves of the switch: left_ keeps the leaving from being
 * done twice, and suspended_ keeps Leave off a terminal that another program has. What the
 * handlers send is copied into fixed arrays beforehand, so they need not allocate.
 */
#include "platform/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <span>
#include <stdexcept>

#include "platform/place_store.h"

namespace quire {
namespace {

// The guard the handlers act for; null while there is none.
TerminalGuard* activeGuard = nullptr;

// Gives up silently on an error, since a handler has nobody to report it to.
void WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<size_t>(n);
  }
}

bool IsFault(int sig) {
  return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
}

sigset_t SignalSet(std::span<const int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : signals)
    sigaddset(&set, sig);
  return set;
}

// Blocks the guard's signals for the life of the object: no handler sees a half-made change.
class BlockedSignals {
 public:
  explicit BlockedSignals(const sigset_t& set) { pthread_sigmask(SIG_BLOCK, &set, &old_); }
  ~BlockedSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

}  // namespace

TerminalGuard::TerminalGuard(int tty, const termios& original)
    : tty_(tty), original_(original), program_(original) {
  if (activeGuard != nullptr) throw std::runtime_error("the terminal is already in use");
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("cannot make the terminal's wake-up pipe");
  }
  // An atexit entry cannot be taken back, so it is made once for the process and serves whichever
  // guard is active at exit.
  static std::once_flag atExitOnce;
  std::call_once(atExitOnce, [] { std::atexit(AtExit); });

  const sigset_t all = SignalSet(kSignals);
  BlockedSignals blocked(all);
  activeGuard = this;
  previousTerminate_ = std::set_terminate(OnTerminate);
  struct sigaction action {};
  action.sa_sigaction = OnSignal;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  // Each handler runs with all the guard's signals blocked, so they do not interrupt one another
  // on the same thread.
  action.sa_mask = all;
  for (size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], nullptr, &previous_[i]);
    // A signal the process was told to ignore (nohup, a shell without job control) stays so.
    if (previous_[i].sa_handler == SIG_IGN) continue;
    // Stays false for an ignored signal, so the destructor does not touch its handling.
    installed_[i] = sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

TerminalGuard::~TerminalGuard() {
  const sigset_t all = SignalSet(kSignals);
  {
    BlockedSignals blocked(all);
    for (size_t i = 0; i < kSignals.size(); ++i) {
      if (installed_[i]) sigaction(kSignals[i], &previous_[i], nullptr);
    }
    std::set_terminate(previousTerminate_);
    activeGuard = nullptr;
  }
  // The pipe is closed only after the handlers are gone, because they write to it.
  close(wake_[0]);
  close(wake_[1]);
}

void TerminalGuard::SetProgramState(const termios& program, std::string_view leave,
                                    std::string_view enter) {
  const sigset_t all = SignalSet(kSignals);
  BlockedSignals blocked(all);
  program_ = program;
  // Longer sequences are cut to the arrays: 256 bytes for leaving, 64 for entering.
  leaveLength_ = std::min(leave.size(), leave_.size());
  std::copy_n(leave.begin(), leaveLength_, leave_.begin());
  enterLength_ = std::min(enter.size(), enter_.size());
  std::copy_n(enter.begin(), enterLength_, enter_.begin());
  left_ = 0;
}

void TerminalGuard::SetSuspended(bool suspended) {
  suspended_ = suspended ? 1 : 0;
}

TerminalGuard::Events TerminalGuard::TakeEvents() {
  Events events;
  char buffer[64];
  ssize_t n;
  // The read end does not block, so the loop ends once the pipe is empty. Several equal bytes
  // merge into one event.
  while ((n = read(wake_[0], buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == 'w') events.resized = true;
      if (buffer[i] == 'c') events.continued = true;
    }
  }
  return events;
}

void TerminalGuard::Leave() {
  if (suspended_ || left_) return;
  WriteAll(tty_, leave_.data(), leaveLength_);
  tcsetattr(tty_, TCSANOW, &original_);
  // Set last: a signal that breaks in halfway does the whole leaving again rather than skipping
  // the rest.
  left_ = 1;
}

void TerminalGuard::Enter() {
  tcsetattr(tty_, TCSANOW, &program_);
  WriteAll(tty_, enter_.data(), enterLength_);
  left_ = 0;
}

void TerminalGuard::Wake(char what) {
  ssize_t ignored = write(wake_[1], &what, 1);
  (void)ignored;  // a full pipe already holds a wake-up
}

int TerminalGuard::IndexOf(int sig) const {
  auto found = std::find(kSignals.begin(), kSignals.end(), sig);
  // A signal outside the list would give 12, one past the end of previous_; Die gets only signals
  // installed from that list.
  return static_cast<int>(found - kSignals.begin());
}

void TerminalGuard::OnSignal(int sig, siginfo_t* info, void*) {
  TerminalGuard* guard = activeGuard;
  if (guard == nullptr) return;
  // The interrupted code may be about to read errno, which the calls below can change.
  int savedErrno = errno;
  if (sig == SIGWINCH) {
    guard->Wake('w');
  } else if (sig == SIGCONT) {
    guard->Wake('c');
  } else if (sig == SIGTSTP) {
    guard->Stop();
  } else {
    guard->Die(sig, info);
  }
  errno = savedErrno;
}

// Leaves the screen, stops with the default action, and on continuing takes the terminal again.
void TerminalGuard::Stop() {
  bool wasSuspended = suspended_;
  Leave();
  struct sigaction ours, stop{};
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp, old;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  // TSTP is blocked while its own handler runs; without this the raised signal would stay pending
  // and the process would not stop here.
  pthread_sigmask(SIG_UNBLOCK, &tstp, &old);
  raise(SIGTSTP);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  // The screen is taken again only if no other program had the terminal before the stop or has it
  // now.
  if (!wasSuspended && !suspended_) Enter();
  Wake('c');
}

void TerminalGuard::Die(int sig, const siginfo_t* info) {
  if (suspended_ && (sig == SIGINT || sig == SIGQUIT)) return;
  // This leaves INT, TERM, HUP and QUIT; after a fault or an abort the memory to be saved may be
  // damaged.
  if (!IsFault(sig) && sig != SIGABRT) WriteReadyPlaces();
  Leave();
  // The previous handling must be back before the signal comes again, or this handler would get it
  // once more. A fault signal sent by kill has si_code 0 or less and no instruction to repeat it,
  // so it is raised too.
  sigaction(sig, &previous_[IndexOf(sig)], nullptr);
  // A fault returns to the faulting instruction, which raises it again for the previous
  // handler; any other signal is raised again and arrives when this handler returns.
  if (!IsFault(sig) || info == nullptr || info->si_code <= 0) raise(sig);
}

void TerminalGuard::AtExit() {
  if (activeGuard != nullptr) activeGuard->Leave();
}

void TerminalGuard::OnTerminate() {
  TerminalGuard* guard = activeGuard;
  if (guard == nullptr) std::abort();
  // Done first, so that whatever the previous handler prints appears on the restored screen. If it
  // aborts, Die finds left_ set and writes nothing twice.
  guard->Leave();
  if (guard->previousTerminate_ != nullptr) guard->previousTerminate_();
  std::abort();
}

}  // namespace quire
