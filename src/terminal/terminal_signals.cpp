#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "platform/files.h"

namespace quire {

TerminalGuard::TerminalGuard(int tty, const termios& original)
    : tty_(tty), original_(original), program_(original) {
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error("cannot make the terminal's wake-up pipe");
  }
  process_signals::SetFatalStep(FatalStep::kRestoreTerminal, Restore, this);
  process_signals::SetTerminalListener(this);
}

TerminalGuard::~TerminalGuard() {
  process_signals::SetTerminalListener(nullptr);
  process_signals::SetFatalStep(FatalStep::kRestoreTerminal, nullptr, nullptr);
  close(wake_[0]);
  close(wake_[1]);
}

void TerminalGuard::SetProgramState(const termios& program, std::string_view leave,
                                    std::string_view enter) {
  BlockedSignals blocked;
  program_ = program;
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
  while ((n = read(wake_[0], buffer, sizeof buffer)) > 0) {
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == 'w') events.resized = true;
      if (buffer[i] == 'c') events.continued = true;
    }
  }
  return events;
}

// The fatal step. While the terminal is handed over, its screen belongs to the other program,
// but the modes go back all the same: whatever set them last (a child, the pause after it), the
// shell gets the modes from before the viewer.
void TerminalGuard::Restore(void* guard) {
  auto* self = static_cast<TerminalGuard*>(guard);
  if (!self->suspended_) self->Leave();
  tcsetattr(self->tty_, TCSANOW, &self->original_);
}

void TerminalGuard::Leave() {
  if (left_) return;
  WriteAll(tty_, leave_.data(), leaveLength_);
  tcsetattr(tty_, TCSANOW, &original_);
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

void TerminalGuard::BeforeStop() {
  stoppedWhileSuspended_ = suspended_;
  if (!suspended_) Leave();
}

void TerminalGuard::AfterStop() {
  if (!stoppedWhileSuspended_ && !suspended_) Enter();
  Wake('c');
}

void TerminalGuard::Continued() {
  Wake('c');
}

void TerminalGuard::Resized() {
  Wake('w');
}

}  // namespace quire
