// The terminal's guard against every way out: it keeps what the signal handlers need to give the
// terminal back (its file, its modes before and during the program, the bytes that leave and
// re-enter the program's screen), and takes part in the process's signal handling as the step
// that restores the terminal and as the listener of job control and size changes.
//
// On a fatal signal the terminal gets its modes from before the program back, and the shell's
// screen unless the terminal is handed to another program (Suspended), which has the screen.
// Ctrl-Z gives the terminal back before the stop and takes the program's modes and screen again
// when it continues (not while suspended); the owner is told to redraw. WINCH tells the owner the
// size changed. The handlers wake the owner through a pipe whose read end WakeFd gives.
#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <string_view>

#include "platform/process_signals.h"

namespace quire {

class TerminalGuard final : public TerminalSignalListener {
 public:
  // tty: the terminal's file; original: its modes before the program. Throws std::runtime_error
  // when the pipe cannot be made.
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

  void BeforeStop() override;
  void AfterStop() override;
  void Continued() override;
  void Resized() override;

 private:
  static void Restore(void* guard);
  void Leave();
  void Enter();
  void Wake(char what);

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
  volatile sig_atomic_t stoppedWhileSuspended_ = 0;
};

}  // namespace quire
