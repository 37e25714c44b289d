// Start-up of a shelf against that of one book, each in a pseudo-terminal of 80 x 25 read by
// libvterm: the time from start to the first full screen of a book executable of one large book
// (its first page) and of a shelf of 50 such books (its list), where every image is read, checked
// against its CRC-32 and validated before the terminal is touched. Prints the medians and the
// ratio shelf / one book.
//
// Usage: shelf_start [repetitions]   (9 unless given)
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

#include "side_by_side.h"

namespace quire::e2e {
namespace {

constexpr int kShelfBooks = 50;
constexpr int kLinesPerBook = 2000;  // about 110 KB of text: both text blocks in use

std::string BookSource(int number) {
  std::string source = "@title Book " + std::to_string(number) + "\n@verbatim\n";
  for (int line = 1; line <= kLinesPerBook; ++line) {
    source += "Book " + std::to_string(number) + ", line " + std::to_string(line) +
              ": the keeper climbed the stairs every evening at six.\n";
  }
  return source + "@end\n";
}

int Main(int repetitions) {
  char pattern[] = "/tmp/quire-shelf-start-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  const std::filesystem::path dir = pattern;
  std::string sources;
  for (int i = 1; i <= kShelfBooks; ++i) {
    const std::string path = (dir / ("book" + std::to_string(i) + ".qb")).string();
    std::ofstream(path, std::ios::binary) << BookSource(i);
    sources += " " + path;
  }
  const std::string tool = std::string(QUIRE_BOOK_PATH) + " build ";
  const std::string tail = std::string(" --viewer ") + QUIRE_VIEWER_PATH + " > /dev/null";
  const std::string one = (dir / "one").string(), shelf = (dir / "shelf").string();
  if (std::system((tool + (dir / "book1.qb").string() + " -o " + one + tail).c_str()) != 0 ||
      std::system((tool + sources + " -o " + shelf + tail).c_str()) != 0) {
    throw std::runtime_error("quire-book failed");
  }
  SessionOptions oneBook, shelfOfBooks;
  oneBook.program = one;
  shelfOfBooks.program = shelf;
  const Screen oneFirst = Reference(oneBook, "\x03"), shelfFirst = Reference(shelfOfBooks, "\x03");
  std::vector<double> oneMs, shelfMs;
  for (int i = 0; i < repetitions; ++i) {
    oneMs.push_back(StartMs(oneBook, oneFirst, "\x03"));
    shelfMs.push_back(StartMs(shelfOfBooks, shelfFirst, "\x03"));
  }
  const auto size = [](const std::string& path) { return std::filesystem::file_size(path); };
  std::printf("Start to first full screen, 80 x 25, %d runs each (medians)\n\n", repetitions);
  std::printf("| %-32s | %10s | %9s |\n", "executable", "bytes", "ms");
  std::printf("|%s|%s|%s|\n", std::string(34, '-').c_str(), std::string(12, '-').c_str(),
              std::string(11, '-').c_str());
  std::printf("| %-32s | %10ju | %9.2f |\n", "one book", static_cast<uintmax_t>(size(one)),
              Median(oneMs));
  std::printf("| %-32s | %10ju | %9.2f |\n", "shelf of 50 such books",
              static_cast<uintmax_t>(size(shelf)), Median(shelfMs));
  std::printf("\nratio shelf / one book: %.2f\n", Median(shelfMs) / Median(oneMs));
  std::filesystem::remove_all(dir);
  return 0;
}

}  // namespace
}  // namespace quire::e2e

int main(int argc, char** argv) {
  try {
    return quire::e2e::Main(argc > 1 ? std::max(1, std::atoi(argv[1])) : 9);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "shelf_start: %s\n", error.what());
    return 1;
  }
}
