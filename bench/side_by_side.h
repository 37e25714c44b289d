// What the whole-program comparisons share: programs run in a pseudo-terminal read by libvterm,
// timed from their start to a screen taken beforehand as the reference, and the medians of runs.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/pty_session.h"
#include "support/e2e_books.h"

namespace quire::e2e {

using Clock = std::chrono::steady_clock;
using Screen = std::vector<std::string>;

inline double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds from start until the screen shows want.
inline double TimeUntil(PtySession& session, const Screen& want, Clock::time_point start) {
  if (!session.WaitFor([&] { return AllRows(session) == want; }, 10000))
    throw std::runtime_error("the expected screen did not come:\n" + session.Screen().Dump());
  return MsSince(start);
}

// The settled first screen of a program, which `quit` (typed) then ends.
inline Screen Reference(const SessionOptions& options, const std::string& quit) {
  PtySession session(options);
  session.WaitSettled(300);
  Screen rows = AllRows(session);
  session.Send(quit);
  session.WaitExit();
  return rows;
}

// Milliseconds from the start of a program (its fork, after the harness has made the terminal)
// to the screen `want`; `quit` then ends it.
inline double StartMs(const SessionOptions& options, const Screen& want, const std::string& quit) {
  PtySession session(options);
  const double ms = TimeUntil(session, want, session.Started());
  session.Send(quit);
  session.WaitExit();
  return ms;
}

// The peak resident memory in KB of the program running in the terminal: the one child of this
// process (VmHWM of /proc/PID/status), 0 when it cannot be read.
inline double ChildPeakKb() {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string fields;
    std::getline(stat, fields);
    const size_t close = fields.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(fields.c_str() + close + 1, " %c %ld", &state, &parent) != 2) continue;
    if (parent != static_cast<long>(getpid())) continue;
    std::ifstream status(entry.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmHWM:")) return std::atof(line.c_str() + 6);
    }
  }
  return 0;
}

}  // namespace quire::e2e
