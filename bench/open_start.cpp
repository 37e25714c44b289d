// Start-up of `quire FILE` on a 200 KB plain text against building it once: the time from start
// to the settled first screen of `quire FILE`, of `quire-book image FILE` to its end plus the
// first screen of the book built from the same text, and of `less FILE`, each in a pseudo-terminal
// of 80 x 25 read by libvterm. The text is the GPL's repeated to 200 KB. Prints the medians and
// the ratio of `quire FILE` to the build and the built book's start.
//
// Usage: open_start LICENSE-TEXT [repetitions]   (11 unless given)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "side_by_side.h"

namespace quire::e2e {
namespace {

constexpr size_t kTextBytes = 200 * 1024;

SessionOptions Session(const std::string& program, std::vector<std::string> args) {
  SessionOptions options;
  options.program = program;
  options.args = std::move(args);
  return options;
}

double CommandMs(const std::string& command) {
  const Clock::time_point start = Clock::now();
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
  return MsSince(start);
}

int Main(const std::string& licence, int repetitions) {
  std::ifstream in(licence);
  std::stringstream read;
  read << in.rdbuf();
  const std::string once = read.str();
  if (once.empty()) throw std::runtime_error("no text in " + licence);
  std::string text;
  while (text.size() < kTextBytes)
    text += once;
  text.resize(kTextBytes);
  text.erase(text.rfind('\n') + 1);
  const std::string dir = "/tmp/quire-open-start";
  const std::string file = dir + "/text", image = dir + "/text.img", book = dir + "/book";
  CommandMs("mkdir -p " + dir);
  std::ofstream(file) << text;
  const std::string build = std::string(QUIRE_BOOK_PATH) + " image " + file + " --from text " +
                            "--verbatim -o " + image + " > /dev/null";
  CommandMs(build);
  CommandMs(std::string(QUIRE_BOOK_PATH) + " attach " + image + " -o " + book + " --viewer " +
            QUIRE_PATH);

  const SessionOptions opened = Session(QUIRE_PATH, {file});
  const SessionOptions built = Session(book, {});
  const SessionOptions less = Session("/usr/bin/less", {file});
  const Screen openedScreen = Reference(opened, "q"), builtScreen = Reference(built, "q"),
               lessScreen = Reference(less, "q");
  std::vector<double> openMs, buildMs, bookMs, lessMs;
  for (int i = 0; i < repetitions; ++i) {
    openMs.push_back(StartMs(opened, openedScreen, "q"));
    buildMs.push_back(CommandMs(build));
    bookMs.push_back(StartMs(built, builtScreen, "q"));
    lessMs.push_back(StartMs(less, lessScreen, "q"));
  }
  const double open = Median(openMs), both = Median(buildMs) + Median(bookMs);
  std::printf("text: %zu bytes, %d runs each, medians in ms\n", text.size(), repetitions);
  std::printf("quire FILE to first screen            %7.2f\n", open);
  std::printf("quire-book image FILE                 %7.2f\n", Median(buildMs));
  std::printf("built book to first screen            %7.2f\n", Median(bookMs));
  std::printf("less FILE to first screen             %7.2f\n", Median(lessMs));
  std::printf("quire FILE / (image + built book)     %7.2f   (goal <= 1.2)\n", open / both);
  return 0;
}

}  // namespace
}  // namespace quire::e2e

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: open_start LICENSE-TEXT [repetitions]\n");
    return 2;
  }
  try {
    return quire::e2e::Main(argv[1], argc > 2 ? std::atoi(argv[2]) : 11);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "open_start: %s\n", e.what());
    return 1;
  }
}
