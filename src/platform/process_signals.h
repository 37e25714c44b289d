// The one owner of the process's signal handling. Its handlers stay installed while anything
// uses them (a fatal step, the terminal's listener, a child's hand-over):
//
// INT, TERM, HUP, QUIT: the fatal steps run in their order, then the process dies of the signal.
// SEGV, BUS, FPE, ILL, ABRT, an uncaught exception and exit() without the owners' destructors:
// the fatal steps run, then the previous handling goes on. The handlers run on a stack of their
// own, so a stack overflow still runs the fatal steps. TSTP (Ctrl-Z): the listener gives the
// terminal back, the process stops, and when it continues the listener takes it again. CONT and
// WINCH are passed to the listener. While a child program has the terminal (ChildHandOver), INT
// and QUIT are the child's and ignored here. A signal the process was started ignoring (nohup, a
// shell without job control) stays ignored.
#pragma once

#include <signal.h>

namespace quire {

// The steps taken on the way out by a fatal signal, in this order. A step is a function that is
// async-signal-safe and may run more than once; a new kind of step is a new entry here. The
// reader's place is saved only on the ends that someone asked for (INT, TERM, HUP, QUIT), never
// after a fault or an abort, when the prepared record may no longer be sound.
enum class FatalStep { kSavePlaces, kRestoreTerminal, kDeleteSwapFiles, kCount };
using FatalStepAction = void (*)(void* context);

// The terminal's side of job control and size changes; called from the handlers, so each call
// must be async-signal-safe.
class TerminalSignalListener {
 public:
  virtual void BeforeStop() = 0;
  virtual void AfterStop() = 0;  // the process continues after Ctrl-Z
  virtual void Continued() = 0;  // CONT, also after a stop from elsewhere
  virtual void Resized() = 0;

 protected:
  ~TerminalSignalListener() = default;
};

namespace process_signals {

// Sets the step (a null action takes it away).
void SetFatalStep(FatalStep step, FatalStepAction action, void* context);
// Sets the one listener (null: none).
void SetTerminalListener(TerminalSignalListener* listener);
// The fatal steps but the saving of places, now: for a way out on which no handler runs.
void RunFatalSteps();

}  // namespace process_signals

// Blocks the handled signals for the life of the object: no handler sees a half-made change.
class BlockedSignals {
 public:
  BlockedSignals();
  ~BlockedSignals();
  BlockedSignals(const BlockedSignals&) = delete;
  BlockedSignals& operator=(const BlockedSignals&) = delete;

 private:
  sigset_t old_;
};

// While it lives, the keyboard's interrupt and quit signals belong to a child program.
class ChildHandOver {
 public:
  ChildHandOver();
  ~ChildHandOver();
  ChildHandOver(const ChildHandOver&) = delete;
  ChildHandOver& operator=(const ChildHandOver&) = delete;
};

}  // namespace quire
