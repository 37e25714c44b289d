/*
 * Checks what runs when a process is killed by a signal or exits, by letting it happen in a forked
 * child. Each registered step writes one letter into a pipe, and the parent compares the letters,
 * their order and the child's wait status. The test process itself never raises a signal or sets a
 * step.
 */
#include "platform/process_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace quire {
namespace {

// Global because a step receives only its own pointer; set in the child alone.
int reportFd = -1;

// Runs inside a signal handler, so it uses write(), which is allowed there, and no stream.
void Report(void* letter) {
  ssize_t ignored = write(reportFd, letter, 1);
  (void)ignored;
}

struct Outcome {
  std::string steps;
  int status = 0;
};

// In a child process: the steps set, then `act`; what the steps wrote and how the child ended.
template <typename Act>
Outcome InChild(Act act) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    reportFd = fds[1];
    static char swap = 'S', terminal = 'T';
    // Set in the opposite order to the one they run in.
    process_signals::SetFatalStep(FatalStep::kDeleteSwapFiles, Report, &swap);
    process_signals::SetFatalStep(FatalStep::kRestoreTerminal, Report, &terminal);
    act();
    // Reached if `act` returns; _exit keeps the child from going on with the parent's tests.
    _exit(0);
  }
  // While the parent held this end open, the read loop would never see the end of the pipe.
  close(fds[1]);
  Outcome outcome;
  char buffer[16];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
    outcome.steps.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  waitpid(pid, &outcome.status, 0);
  return outcome;
}

TEST(ProcessSignals, FatalSignalsRunTheStepsInOrderThenEndTheProcessByTheSignal) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT}) {
    Outcome outcome = InChild([sig] { raise(sig); });
    EXPECT_EQ(outcome.steps, "TS") << sig;
    EXPECT_TRUE(WIFSIGNALED(outcome.status) && WTERMSIG(outcome.status) == sig) << sig;
  }
}

TEST(ProcessSignals, ExitRunsTheStepsAndAHandOverLeavesInterruptsToTheChild) {
  Outcome exited = InChild([] { exit(3); });
  EXPECT_EQ(exited.steps, "TS");
  EXPECT_TRUE(WIFEXITED(exited.status) && WEXITSTATUS(exited.status) == 3);

  Outcome handedOver = InChild([] {
    {
      // During the hand-over both signals must pass without effect, or the child would never reach
      // the lines below.
      ChildHandOver handOver;
      raise(SIGINT);
      raise(SIGQUIT);
    }
    process_signals::SetFatalStep(FatalStep::kRestoreTerminal, nullptr, nullptr);
    process_signals::SetFatalStep(FatalStep::kDeleteSwapFiles, nullptr, nullptr);
    raise(SIGINT);
  });
  EXPECT_EQ(handedOver.steps, "");
  EXPECT_TRUE(WIFSIGNALED(handedOver.status) && WTERMSIG(handedOver.status) == SIGINT)
      << "with nothing left the signal's own action again";
}

}  // namespace
}  // namespace quire
