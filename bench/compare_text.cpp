// Quire and less side by side on plain texts, each in a pseudo-terminal of 80 x 25 read by
// libvterm, the two taking turns run by run. The texts are made in a temporary folder: 1 MB,
// 100 MB and 1 GB of numbered lines of about 60 bytes, a rare word on the last line only, each
// read once before the runs so that both programs find it in the page cache. Measured per run:
// the time from start to the settled first screen; End (less: G) from its key to the last
// screen with, for Quire, the line number known, against `wc -l` on the same file plus less's own
// End; the peak resident memory after End; on 100 MB the find of the rare word from the key that
// starts the scan (less: `less -i` and /word) to the screen that shows it. Then a slow producer's
// line from its write to the screen, `yes | quire` against `yes | less` to the first screen and
// Quire's own processor time over the second after it, and `man bash` piped into each. Prints
// the medians and the ratios against the goals.
//
// Usage: compare_text [repetitions] [--without-gigabyte]   (5 unless given)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "side_by_side.h"

namespace quire::e2e {
namespace {

constexpr const char* kRareWord = "zanzibar";

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

double CommandMs(const std::string& command) {
  const Clock::time_point start = Clock::now();
  Run(command);
  return MsSince(start);
}

// `bytes` of numbered lines, the last one holding the rare word.
void WriteText(const std::string& path, uint64_t bytes) {
  std::ofstream out(path, std::ios::binary);
  std::string block;
  uint64_t line = 0, written = 0;
  while (written < bytes) {
    block.clear();
    while (block.size() < (1 << 20) && written + block.size() < bytes)
      block += "line " + std::to_string(++line) + " of the generated text, as a log might be\n";
    out << block;
    written += block.size();
  }
  out << "the last line, " << ++line << ", names " << kRareWord << "\n";
}

// The processes descending from this one, by name: their pids.
std::vector<long> Descendants(const std::string& name) {
  std::map<long, long> parents;
  std::map<long, std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string fields;
    std::getline(stat, fields);
    const size_t open = fields.find('('), close = fields.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(fields.c_str() + close + 1, " %c %ld", &state, &parent) != 2) continue;
    parents[std::stol(pid)] = parent;
    names[std::stol(pid)] = fields.substr(open + 1, close - open - 1);
  }
  std::vector<long> found;
  for (const auto& [pid, comm] : names) {
    if (comm != name) continue;
    for (long p = parents[pid]; p > 1; p = parents[p]) {
      if (p == static_cast<long>(getpid())) {
        found.push_back(pid);
        break;
      }
    }
  }
  return found;
}

// The peak resident memory in KB of the named program running under this one (0 when none).
double PeakKb(const std::string& name) {
  for (const long pid : Descendants(name)) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmHWM:")) return std::atof(line.c_str() + 6);
    }
  }
  return 0;
}

// The processor time in ms (user and system) that the named program has used so far.
double CpuMs(const std::string& name) {
  for (const long pid : Descendants(name)) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string fields;
    std::getline(stat, fields);
    const size_t close = fields.rfind(')');
    std::istringstream rest(fields.substr(close + 2));
    std::string skip;
    for (int field = 3; field < 14; ++field)
      rest >> skip;
    double utime = 0, stime = 0;
    rest >> utime >> stime;
    return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  return 0;
}

struct Program {
  std::string name;  // the process's name, for its memory and time
  SessionOptions options;
  std::string end, home, findSetup, findGo, quit;
};

Program Quire(const std::vector<std::string>& args) {
  Program p{"quire",   {}, "<End>", "<Home>", std::string("F") + kRareWord + "<Enter>",
            "<Enter>", "q"};
  p.options.program = QUIRE_PATH;
  p.options.args = args;
  return p;
}

Program Less(const std::vector<std::string>& args) {
  Program p{"less", {}, "G", "g", std::string("/") + kRareWord, "<Enter>", "q"};
  p.options.program = "/usr/bin/less";
  p.options.args = args;
  p.options.env = {"LESSHISTFILE=-", "LESS=", "LESSOPEN=", "LESSCLOSE="};
  return p;
}

Program ThroughShell(Program p, const std::string& line) {
  p.options.program = "/bin/sh";
  p.options.args = {"-c", line};
  return p;
}

struct References {
  Screen first, end, found;
};

// The screen once a row shows `text` and the output has settled after it.
Screen ScreenWith(PtySession& session, const std::string& text) {
  const bool shown = session.WaitFor(
      [&] {
        for (int row = 1; row <= session.Screen().Rows(); ++row) {
          if (session.RowText(row).find(text) != std::string::npos) return true;
        }
        return false;
      },
      120000);
  if (!shown) throw std::runtime_error("no screen with " + text + ":\n" + session.Screen().Dump());
  session.WaitSettled(300);
  return AllRows(session);
}

References TakeReferences(const Program& p, bool find) {
  References r;
  PtySession session(p.options);
  session.WaitSettled(500);
  r.first = AllRows(session);
  session.Type(p.end);
  r.end = ScreenWith(session, "the last line,");
  if (find) {
    session.Type(p.home);
    session.WaitSettled(300);
    session.Type(p.findSetup + p.findGo);
    r.found = ScreenWith(session, std::string("names ") + kRareWord);
  }
  session.Type(p.quit);
  session.WaitExit(10000);
  return r;
}

struct Figures {
  std::vector<double> startMs, endMs, peakKb, findMs;
};

void MeasureOnce(const Program& p, const References& r, bool find, Figures& f) {
  PtySession session(p.options);
  f.startMs.push_back(TimeUntil(session, r.first, session.Started()));
  Clock::time_point start = Clock::now();
  session.Type(p.end);
  f.endMs.push_back(TimeUntil(session, r.end, start));
  session.WaitSettled(100);
  f.peakKb.push_back(PeakKb(p.name));
  if (find) {
    session.Type(p.home + p.findSetup);
    session.WaitSettled(100);
    start = Clock::now();
    session.Type(p.findGo);
    f.findMs.push_back(TimeUntil(session, r.found, start));
  }
  session.Type(p.quit);
  session.WaitExit(10000);
}

void Row(const char* what, double quire, double less, const char* goal) {
  std::printf("| %-46s | %9.2f | %9.2f | %6.2f | %-22s |\n", what, quire, less,
              less > 0 ? quire / less : 0.0, goal);
}

void Header(const std::string& title) {
  std::printf("\n%s\n\n| %-46s | %9s | %9s | %6s | %-22s |\n", title.c_str(), "measure", "quire",
              "less", "ratio", "goal");
  std::printf("|%s|%s|%s|%s|%s|\n", std::string(48, '-').c_str(), std::string(11, '-').c_str(),
              std::string(11, '-').c_str(), std::string(8, '-').c_str(),
              std::string(24, '-').c_str());
}

void CompareFile(const std::string& path, const std::string& label, int repetitions) {
  const bool find = label == "100 MB";
  const Program quire = Quire({path});
  const Program less = Less(find ? std::vector<std::string>{"-i", path} : std::vector{path});
  const References quireScreens = TakeReferences(quire, find);
  const References lessScreens = TakeReferences(less, find);
  Figures q, l;
  std::vector<double> wc;
  for (int i = 0; i < repetitions; ++i) {
    MeasureOnce(quire, quireScreens, find, q);
    MeasureOnce(less, lessScreens, find, l);
    wc.push_back(CommandMs("wc -l " + path + " > /dev/null"));
  }
  Header(label + " text, " + std::to_string(repetitions) + " runs each, medians");
  Row("start to settled first screen (ms)", Median(q.startMs), Median(l.startMs), "<= 1.0");
  Row("End to the last screen (ms; less: + wc -l)", Median(q.endMs), Median(l.endMs) + Median(wc),
      "<= 1.5");
  std::printf("| %-46s | %9s | %9.2f | %6s | %-22s |\n", "  of which wc -l (ms)", "", Median(wc),
              "", "");
  Row("peak resident memory after End (KB)", Median(q.peakKb), Median(l.peakKb),
      label == "1 MB"   ? "<= 1.5"
      : label == "1 GB" ? "quire <= 16384 KB"
                        : "");
  if (find) {
    Row("find of the last line's word, key to screen (ms)", Median(q.findMs), Median(l.findMs),
        "<= 0.5 (less -i)");
  }
}

// A producer that writes a line into a FIFO that Quire reads as its standard input, and the time
// from the write to the line on the screen.
void SlowProducer(const std::string& dir, int repetitions) {
  std::vector<double> ms;
  for (int i = 0; i < repetitions; ++i) {
    const std::string fifo = dir + "/fifo";
    ::unlink(fifo.c_str());
    if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    SessionOptions options;
    options.program = "/bin/sh";
    options.args = {"-c", "exec " + std::string(QUIRE_PATH) + " < " + fifo};
    PtySession session(options);
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    const std::string first = "a first line\n", later = "a line written later\n";
    if (::write(writer, first.data(), first.size()) < 0) throw std::runtime_error("write");
    if (!session.WaitForText(2, "a first line")) throw std::runtime_error("no first line");
    session.WaitSettled(200);
    const Clock::time_point start = Clock::now();
    if (::write(writer, later.data(), later.size()) < 0) throw std::runtime_error("write");
    if (!session.WaitForText(3, "a line written later")) throw std::runtime_error("no line");
    ms.push_back(MsSince(start));
    ::close(writer);
    session.Type("q");
    session.WaitExit();
  }
  Header("A slow producer, " + std::to_string(repetitions) + " runs, median");
  std::printf("| %-46s | %9.2f | %9s | %6s | %-22s |\n", "line written to line on screen (ms)",
              Median(ms), "", "", "<= 10 ms");
}

// `yes | quire` and `yes | less` to the first screen, and Quire's time a second later.
void EndlessProducer(int repetitions) {
  const Program quire = ThroughShell(Quire({}), std::string("yes | exec ") + QUIRE_PATH);
  const Program less = ThroughShell(Less({}), "yes | exec /usr/bin/less");
  const Screen quireFirst = Reference(quire.options, "q"), lessFirst = Reference(less.options, "q");
  std::vector<double> q, l, cpu;
  for (int i = 0; i < repetitions; ++i) {
    PtySession quireSession(quire.options);
    q.push_back(TimeUntil(quireSession, quireFirst, quireSession.Started()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double before = CpuMs("quire");
    std::this_thread::sleep_for(std::chrono::seconds(1));
    cpu.push_back(CpuMs("quire") - before);
    quireSession.Type("q");
    quireSession.WaitExit();
    PtySession lessSession(less.options);
    l.push_back(TimeUntil(lessSession, lessFirst, lessSession.Started()));
    lessSession.Type("q");
    lessSession.WaitExit();
  }
  Header("yes piped into each, " + std::to_string(repetitions) + " runs each, medians");
  Row("start to settled first screen (ms)", Median(q), Median(l), "<= 1.0");
  std::printf("| %-46s | %9.2f | %9s | %6s | %-22s |\n",
              "quire's CPU over the second after it (ms)", Median(cpu), "", "", "near 0");
}

void ManualPage(int repetitions) {
  const std::string man = "MANWIDTH=80 MAN_KEEP_FORMATTING=1 man bash 2>/dev/null | exec ";
  const Program quire = ThroughShell(Quire({}), man + QUIRE_PATH);
  const Program less = ThroughShell(Less({}), man + "/usr/bin/less");
  const Screen quireFirst = Reference(quire.options, "q"), lessFirst = Reference(less.options, "q");
  std::vector<double> q, l;
  for (int i = 0; i < repetitions; ++i) {
    q.push_back(StartMs(quire.options, quireFirst, "q"));
    l.push_back(StartMs(less.options, lessFirst, "q"));
  }
  Header("man bash piped into each, " + std::to_string(repetitions) + " runs each, medians");
  Row("start to settled first screen (ms)", Median(q), Median(l), "<= 1.2");
}

int Main(int repetitions, bool gigabyte) {
  char pattern[] = "/tmp/quire-text-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  const std::string dir = pattern;
  struct Text {
    std::string label;
    uint64_t bytes;
  };
  std::vector<Text> texts = {{"1 MB", uint64_t{1} << 20}, {"100 MB", uint64_t{100} << 20}};
  if (gigabyte) texts.push_back({"1 GB", uint64_t{1} << 30});
  std::printf("Quire and less in a pseudo-terminal of 80 x 25 (medians; ratios quire / less)\n");
  for (const Text& text : texts) {
    const std::string path = dir + "/text-" + std::to_string(text.bytes);
    WriteText(path, text.bytes);
    Run("cat " + path + " > /dev/null");
    CompareFile(path, text.label, repetitions);
    std::filesystem::remove(path);
  }
  SlowProducer(dir, repetitions);
  EndlessProducer(repetitions);
  ManualPage(repetitions);
  std::filesystem::remove_all(dir);
  return 0;
}

}  // namespace
}  // namespace quire::e2e

int main(int argc, char** argv) {
  int repetitions = 5;
  bool gigabyte = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--without-gigabyte") {
      gigabyte = false;
    } else {
      repetitions = std::max(1, std::atoi(argv[i]));
    }
  }
  try {
    return quire::e2e::Main(repetitions, gigabyte);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "compare_text: %s\n", error.what());
    return 1;
  }
}
