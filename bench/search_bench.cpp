// The find over a full book of 16,800 lines, for a text that only the last line holds: the new
// find from the prompt to the highlighted match, and the scan alone as a repeat runs it.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "book/book_builder.h"
#include "document/book_document.h"
#include "search/search.h"
#include "support/memory_terminal.h"
#include "viewer/book_rows.h"
#include "viewer/viewer_core.h"

namespace quire {
namespace {

// Lines of six word fragments, so that a full book fits the two text blocks.
BookImage FullBook() {
  constexpr std::array<const char*, 8> words = {" the ", "will ", "specif", "from",
                                                "tion",  "ribu",  "spla",   "faul"};
  BookBuilder builder;
  for (int n = 1; n < kMaxLines; ++n) {
    std::string line;
    for (int w = 0; w < 6; ++w)
      line += words[static_cast<size_t>((n * 7 + w * 3) % 8)];
    builder.Line(line);
  }
  builder.Line("the needle");
  return builder.BuildImage();
}

class NoCommands : public Commands {
 public:
  bool FindText(bool) override { return false; }
  void FindGiven(const std::string&) override {}
  bool HasSearchText() const override { return false; }
  void PrintText() override {}
  void SendToFile() override {}
  void OpenSectionMenu() override {}
  void OpenLauncher() override {}
  void ShowHelp() override {}
};

struct FullBookViewer {
  FullBookViewer()
      : book(FullBook()),
        document(book),
        rows(document),
        core(terminal, document, rows, ViewerSettings{}),
        search(core) {
    core.SetCommands(&commands);
    core.StartViewer();
  }
  MemoryTerminal terminal;
  BookImage book;
  BookDocument document;
  BookRows rows;
  ViewerCore core;
  Search search;
  NoCommands commands;
};

void BM_GlobalFindOfTheLastLine(benchmark::State& state) {
  FullBookViewer viewer;
  for (auto _ : state) {
    viewer.terminal.QueueKeys("needle<Enter>G");
    viewer.search.FindText(false);
    if (viewer.search.SearchResumeLine != kMaxLines + 1) state.SkipWithError("no match");
  }
}
BENCHMARK(BM_GlobalFindOfTheLastLine)->Unit(benchmark::kMillisecond);

void BM_ScanOfAFullBook(benchmark::State& state) {
  FullBookViewer viewer;
  Search& search = viewer.search;
  search.SearchText = "needle";
  search.SearchKey = "NEEDLE";
  search.SearchFirstLine = 1;
  search.SearchLastLine = kMaxLines;
  for (auto _ : state) {
    search.SearchResumeLine = 1;
    search.FindText(true);
    if (search.SearchResumeLine != kMaxLines + 1) state.SkipWithError("no match");
  }
}
BENCHMARK(BM_ScanOfAFullBook)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quire

BENCHMARK_MAIN();
