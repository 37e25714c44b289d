// The terminal's guard against every way out: it keeps what the signal handlers need to give the
// terminal back (its file, its modes before and during the program, the bytes that leave and
// re-enter the program's screen) and installs the handlers.
//
// INT, TERM, HUP, QUIT: the terminal is restored, then the process dies of the signal. SEGV,
// BUS, FPE, ILL, ABRT, an uncaught exception and exit() without the owner's destructor: the
// terminal is restored, then the previous handling goes on. TSTP (Ctrl-Z): the terminal is
// restored, the process stops, and when it continues the program's modes and screen come back
// and the owner is told to redraw. WINCH: the owner is told the size changed. While the terminal
// is handed to another program (Suspended) the handlers leave it alone, and INT and QUIT, which
// the terminal sends to that program, are ignored here.
//
// Handlers reach the guard through one pointer private to terminal_signals.cpp, set while a
// guard exists; there can be one guard at a time. The handlers wake the owner through a pipe
// whose read end WakeFd gives.
#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <exception>
#include <string_view>

namespace quire {

class TerminalGuard {
 public:
  // tty: the terminal's file; original: its modes before the program. Throws std::runtime_error
  // when another guard exists or the pipe cannot be made.
  TerminalGuard(int tty, const termios& original);
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // The program's modes, the bytes that leave its screen and the bytes that enter it again.
  void SetProgramState(const termios& program, std::string_view leave, std::string_view enter);
  void SetSuspended(bool suspended);

  int WakeFd() const { return wake_[0]; }
  // What happened since the last call (and empties the pipe).
  struct Events {
    bool resized = false;
    bool continued = false;
  };
  Events TakeEvents();

  // Gives the terminal back now, as the handlers do: usable where nothing else may run.
  void Leave();

 private:
  static constexpr std::array<int, 12> kSignals = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                                   SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,
                                                   SIGABRT, SIGTSTP, SIGCONT, SIGWINCH};
  static void OnSignal(int sig, siginfo_t* info, void* context);
  static void AtExit();
  static void OnTerminate();
  void Stop();
  void Die(int sig, const siginfo_t* info);
  void Enter();
  void Wake(char what);
  int IndexOf(int sig) const;

  int tty_;
  int wake_[2] = {-1, -1};
  termios original_;
  termios program_;
  std::array<char, 256> leave_{};
  size_t leaveLength_ = 0;
  std::array<char, 64> enter_{};
  size_t enterLength_ = 0;
  volatile sig_atomic_t suspended_ = 0;
  volatile sig_atomic_t left_ = 0;
  std::array<struct sigaction, kSignals.size()> previous_{};
  std::array<bool, kSignals.size()> installed_{};
  std::terminate_handler previousTerminate_ = nullptr;
};

}  // namespace quire
