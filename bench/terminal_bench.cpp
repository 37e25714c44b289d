// The terminal backend's output and idle cost, measured on a pseudo-terminal in this process:
// bytes and write() calls for an unchanged screen, for one changed cell, for a one-line scroll of
// rows 2..24 with one new row (against drawing those 23 rows afresh), for a new page; the time
// of taking the terminal and giving it back, and the CPU time of waiting for a key.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "terminal/tty_terminal.h"

namespace quire {
namespace {

constexpr int kRows = 25;

// Reads the master side until the terminal has been quiet for a while; returns the bytes read.
size_t DrainPty(int master) {
  size_t total = 0;
  char buffer[65536];
  pollfd fd{master, POLLIN, 0};
  while (poll(&fd, 1, 20) > 0) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    total += static_cast<size_t>(n);
  }
  return total;
}

// A pseudo-terminal of 25 rows and the given width, with TERM and locale set as for the tests.
void OpenPty(int& master, int& slave, int columns) {
  setenv("TERM", "xterm-256color", 1);
  setenv("LC_CTYPE", "C.UTF-8", 1);
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = static_cast<unsigned short>(columns);
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) std::abort();
}

// A TtyTerminal on a fresh pseudo-terminal, and the bytes it writes.
class PtyTerminal {
 public:
  explicit PtyTerminal(int columns = kScreenColumns) {
    OpenPty(master_, slave_, columns);
    terminal_ = std::make_unique<TtyTerminal>(slave_);
    Drain();
  }
  ~PtyTerminal() {
    terminal_.reset();
    Drain();
    close(master_);
    close(slave_);
  }
  TtyTerminal& terminal() { return *terminal_; }
  int master() const { return master_; }

  size_t Drain() { return DrainPty(master_); }

 private:
  int master_ = -1, slave_ = -1;
  std::unique_ptr<TtyTerminal> terminal_;
};

// A page as the viewer draws it: a title row, text rows with a few bold words, a command row.
std::vector<ScreenCell> Page(int firstLine) {
  std::vector<ScreenCell> cells(kScreenColumns * kRows, ScreenCell{' ', 0x1E});
  for (int row = 2; row <= kRows - 1; ++row) {
    std::string text = "Line " + std::to_string(firstLine + row) +
                       ": the quick brown fox jumps over the lazy dog, and again, and again.";
    for (int col = 0; col < kScreenColumns; ++col) {
      ScreenCell& cell = cells[(row - 1) * kScreenColumns + col];
      cell.ch = col < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[col]) : ' ';
      cell.attr = col >= 20 && col < 25 ? 0x1F : 0x17;
    }
  }
  return cells;
}

// write() calls of this process so far (syscw of /proc/self/io); 0 where it cannot be read.
double WriteCalls() {
  std::ifstream io("/proc/self/io");
  for (std::string key; io >> key;) {
    double value = 0;
    io >> value;
    if (key == "syscw:") return value;
  }
  return 0;
}

// Bytes and write() calls per update, as counters of the benchmark: Mark before an update,
// Take after it, both outside the timed part.
struct OutputCount {
  size_t bytes = 0;
  double writes = 0;
  double mark = 0;
  void Mark() { mark = WriteCalls(); }
  void Take(PtyTerminal& pty) {
    writes += WriteCalls() - mark;
    bytes += pty.Drain();
    Mark();
  }
  void Report(benchmark::State& state) const {
    const double n = static_cast<double>(state.iterations());
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes) / n);
    state.counters["writes"] = benchmark::Counter(writes / n);
  }
};

ScreenImage Image(const std::vector<ScreenCell>& cells) {
  ScreenImage image;
  image.cells = cells;
  image.rows = kRows;
  return image;
}

void BM_UnchangedFlush(benchmark::State& state) {
  PtyTerminal pty;
  std::vector<ScreenCell> page = Page(0);
  pty.terminal().Present(Image(page));
  pty.Drain();
  OutputCount count;
  count.Mark();
  for (auto _ : state) {
    pty.terminal().Present(Image(page));
    state.PauseTiming();
    count.Take(pty);
    state.ResumeTiming();
  }
  count.Report(state);
}
BENCHMARK(BM_UnchangedFlush)->Iterations(20);

// One cell of the command row changes, as a running count does: the fixed cost of an update.
void BM_OneCell(benchmark::State& state) {
  PtyTerminal pty;
  std::vector<ScreenCell> page = Page(0);
  pty.terminal().Present(Image(page));
  pty.Drain();
  OutputCount count;
  count.Mark();
  for (auto _ : state) {
    ScreenCell& cell = page[(kRows - 1) * kScreenColumns + 10];
    cell.ch = cell.ch == '1' ? '2' : '1';
    pty.terminal().Present(Image(page));
    state.PauseTiming();
    count.Take(pty);
    state.ResumeTiming();
  }
  count.Report(state);
}
BENCHMARK(BM_OneCell)->Iterations(20);

// Rows 2..24 replaced by the next window's lines, as PgDn does.
void BM_NextPage(benchmark::State& state) {
  PtyTerminal pty;
  int line = 0;
  pty.terminal().Present(Image(Page(line)));
  pty.Drain();
  OutputCount count;
  count.Mark();
  for (auto _ : state) {
    std::vector<ScreenCell> next = Page(line += kRows - 2);
    pty.terminal().Present(Image(next));
    state.PauseTiming();
    count.Take(pty);
    state.ResumeTiming();
  }
  count.Report(state);
}
BENCHMARK(BM_NextPage)->Iterations(20);

// One scroll of rows 2..24 by a line, then the new row 24, as DeleteConsoleLine and the page
// view do it; on a terminal range(0) columns wide.
void BM_ScrollOneLine(benchmark::State& state) {
  PtyTerminal pty(static_cast<int>(state.range(0)));
  OutputCount count;
  int line = 0;
  pty.terminal().Present(Image(Page(line)));
  pty.Drain();
  count.Mark();
  for (auto _ : state) {
    std::vector<ScreenCell> next = Page(++line);
    pty.terminal().NoteScroll(2, kRows - 1, 1);
    pty.terminal().Present(Image(next));
    state.PauseTiming();
    count.Take(pty);
    state.ResumeTiming();
  }
  count.Report(state);
}
BENCHMARK(BM_ScrollOneLine)->Arg(80)->Arg(120)->Iterations(20);

// Rows 2..24 drawn afresh over blank rows: what the scroll would cost without the terminal's
// own scrolling.
void BM_RedrawTextRows(benchmark::State& state) {
  PtyTerminal pty(static_cast<int>(state.range(0)));
  OutputCount count;
  std::vector<ScreenCell> blank(kScreenColumns * kRows, ScreenCell{' ', 0x1E});
  int line = 0;
  for (auto _ : state) {
    state.PauseTiming();
    pty.terminal().Present(Image(blank));
    pty.Drain();
    std::vector<ScreenCell> page = Page(++line);
    for (int col = 0; col < kScreenColumns; ++col)
      page[col] = blank[col];
    count.Mark();
    state.ResumeTiming();
    pty.terminal().Present(Image(page));
    state.PauseTiming();
    count.Take(pty);
    state.ResumeTiming();
  }
  count.Report(state);
}
BENCHMARK(BM_RedrawTextRows)->Arg(80)->Arg(120)->Iterations(20);

// Taking a fresh pseudo-terminal as the program does at start, up to the screen entered, and
// giving it back.
void BM_OpenAndClose(benchmark::State& state) {
  int master = -1, slave = -1;
  OpenPty(master, slave, kScreenColumns);
  for (auto _ : state) {
    {
      TtyTerminal terminal(slave);
      benchmark::DoNotOptimize(terminal.Rows());
    }
    state.PauseTiming();
    DrainPty(master);
    state.ResumeTiming();
  }
  close(master);
  close(slave);
}
BENCHMARK(BM_OpenAndClose)->Iterations(20)->Unit(benchmark::kMicrosecond);

double ThreadCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// ReadInput waiting range(0) ms for a key typed by another thread; the CPU time of the waiting
// thread, scaled to a minute.
void BM_IdleWait(benchmark::State& state) {
  PtyTerminal pty;
  const int waitMs = static_cast<int>(state.range(0));
  double cpuMs = 0;
  for (auto _ : state) {
    std::thread typist([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
      ssize_t written = write(pty.master(), "x", 1);
      (void)written;
    });
    double before = ThreadCpuMs();
    pty.terminal().ReadInput();
    cpuMs += ThreadCpuMs() - before;
    typist.join();
  }
  state.counters["cpu_ms_per_minute"] =
      benchmark::Counter(cpuMs / state.iterations() * 60000.0 / waitMs);
}
BENCHMARK(BM_IdleWait)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quire

BENCHMARK_MAIN();
