#include "platform/process_signals.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <mutex>

namespace quire {
namespace {

constexpr std::array<int, 12> kSignals = {SIGINT, SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV, SIGBUS,
                                          SIGFPE, SIGILL,  SIGABRT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr size_t kSteps = static_cast<size_t>(FatalStep::kCount);
// The handlers' own stack: a stack overflow leaves no room on the thread's stack to run them.
constexpr size_t kHandlerStackSize = size_t{64} << 10;

struct Step {
  FatalStepAction action = nullptr;
  void* context = nullptr;
};

// What the handlers act on. A handler can reach no object, so this one state is process-wide.
struct SignalState {
  std::array<Step, kSteps> steps{};
  TerminalSignalListener* listener = nullptr;
  volatile sig_atomic_t handOvers = 0;
  int users = 0;  // steps, listener and hand-overs that need the handlers
  std::array<struct sigaction, kSignals.size()> previous{};
  std::array<bool, kSignals.size()> installed{};
  std::terminate_handler previousTerminate = nullptr;
  alignas(16) std::array<unsigned char, kHandlerStackSize> handlerStack{};
};
constinit SignalState state{};

sigset_t AllSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kSignals)
    sigaddset(&set, sig);
  return set;
}

size_t IndexOf(int sig) {
  return static_cast<size_t>(std::find(kSignals.begin(), kSignals.end(), sig) - kSignals.begin());
}

bool IsFault(int sig) {
  return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL;
}

// Stops with the default action of TSTP, and comes back here when continued.
void StopNow() {
  struct sigaction ours, stop{};
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t tstp, old;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &tstp, &old);
  raise(SIGTSTP);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

// Runs the steps in their order; the saving of places only for an end that was asked for.
void RunSteps(bool askedEnd) {
  for (size_t i = 0; i < kSteps; ++i) {
    const Step& step = state.steps[i];
    if (i == static_cast<size_t>(FatalStep::kSavePlaces) && !askedEnd) continue;
    if (step.action != nullptr) step.action(step.context);
  }
}

void Die(int sig, const siginfo_t* info) {
  if (state.handOvers > 0 && (sig == SIGINT || sig == SIGQUIT)) return;
  RunSteps(!IsFault(sig) && sig != SIGABRT);
  sigaction(sig, &state.previous[IndexOf(sig)], nullptr);
  // A fault returns to the faulting instruction, which raises it again for the previous
  // handler; any other signal is raised again and arrives when this handler returns.
  if (!IsFault(sig) || info == nullptr || info->si_code <= 0) raise(sig);
}

void OnSignal(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  TerminalSignalListener* listener = state.listener;
  if (sig == SIGWINCH) {
    if (listener != nullptr) listener->Resized();
  } else if (sig == SIGCONT) {
    if (listener != nullptr) listener->Continued();
  } else if (sig == SIGTSTP) {
    if (listener != nullptr) listener->BeforeStop();
    StopNow();
    if (listener != nullptr) listener->AfterStop();
  } else {
    Die(sig, info);
  }
  errno = savedErrno;
}

void OnTerminate() {
  process_signals::RunFatalSteps();
  if (state.previousTerminate != nullptr) state.previousTerminate();
  std::abort();
}

// The handlers' stack, unless the thread has one already (a sanitizer's, or ours from an earlier
// install).
void UseHandlerStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
  stack_t ours{};
  ours.ss_sp = state.handlerStack.data();
  ours.ss_size = state.handlerStack.size();
  sigaltstack(&ours, nullptr);
}

void Install() {
  static std::once_flag atExitOnce;
  std::call_once(atExitOnce, [] { std::atexit(process_signals::RunFatalSteps); });
  state.previousTerminate = std::set_terminate(OnTerminate);
  UseHandlerStack();
  struct sigaction action {};
  action.sa_sigaction = OnSignal;
  action.sa_flags = SA_SIGINFO | SA_RESTART | SA_ONSTACK;
  action.sa_mask = AllSignals();
  for (size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], nullptr, &state.previous[i]);
    if (state.previous[i].sa_handler == SIG_IGN) continue;
    state.installed[i] = sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

void Uninstall() {
  for (size_t i = 0; i < kSignals.size(); ++i) {
    if (state.installed[i]) sigaction(kSignals[i], &state.previous[i], nullptr);
    state.installed[i] = false;
  }
  std::set_terminate(state.previousTerminate);
}

// One more or one fewer user of the handlers; called with the signals blocked.
void Use(bool more) {
  if (more && state.users++ == 0) Install();
  if (!more && --state.users == 0) Uninstall();
}

}  // namespace

namespace process_signals {

void SetFatalStep(FatalStep step, FatalStepAction action, void* context) {
  BlockedSignals blocked;
  Step& slot = state.steps[static_cast<size_t>(step)];
  const bool had = slot.action != nullptr;
  slot = Step{action, context};
  if (had != (action != nullptr)) Use(action != nullptr);
}

void SetTerminalListener(TerminalSignalListener* listener) {
  BlockedSignals blocked;
  const bool had = state.listener != nullptr;
  state.listener = listener;
  if (had != (listener != nullptr)) Use(listener != nullptr);
}

void RunFatalSteps() {
  RunSteps(false);
}

}  // namespace process_signals

BlockedSignals::BlockedSignals() {
  sigset_t all = AllSignals();
  pthread_sigmask(SIG_BLOCK, &all, &old_);
}

BlockedSignals::~BlockedSignals() {
  pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

ChildHandOver::ChildHandOver() {
  BlockedSignals blocked;
  state.handOvers = state.handOvers + 1;
  Use(true);
}

ChildHandOver::~ChildHandOver() {
  BlockedSignals blocked;
  state.handOvers = state.handOvers - 1;
  Use(false);
}

}  // namespace quire
