// Redrawing the text window: RedrawPage of 48 rows (a 50-row terminal) from a compressed book of
// prose with attribute codes, tabs and a margin, as the reader pages through it.
#include <benchmark/benchmark.h>

#include <string>

#include "book/book_builder.h"
#include "document/book_document.h"
#include "support/memory_terminal.h"
#include "viewer/book_rows.h"
#include "viewer/viewer_core.h"

namespace quire {
namespace {

constexpr std::string_view kWords[] = {
    "the",     "viewer", "shows",  "each",    "line",    "of",         "its",     "book",
    "through", "a",      "window", "between", "title",   "and",        "command", "rows",
    "where",   "reader", "pages",  "scrolls", "finds",   "text",       "with",    "colours",
    "section", "menus",  "print",  "sending", "program", "information"};

// About 70 columns of prose per line, some words in bold or italic, some lines indented by a tab.
BookBuilder ProseBook(int lines) {
  BookBuilder builder;
  builder.Title("Benchmark").Margin(2);
  unsigned seed = 12345;
  for (int i = 0; i < lines; ++i) {
    std::string line = i % 7 == 0 ? "\t" : "";
    while (line.size() < 70) {
      seed = seed * 1103515245u + 12345u;
      std::string_view word = kWords[(seed >> 16) % std::size(kWords)];
      if ((seed >> 8) % 11 == 0) {
        line += "\x06" + std::string(word) + "\x05";
      } else if ((seed >> 8) % 13 == 0) {
        line += "\x10" + std::string(word) + "\x11";
      } else {
        line += word;
      }
      line += ' ';
    }
    builder.Line(line);
  }
  return builder;
}

void BM_RedrawPage48Rows(benchmark::State& state) {
  MemoryTerminal terminal(50);
  BookImage book = ProseBook(2000).BuildImage();
  BookDocument document(book);
  BookRows rows(document);
  ViewerCore core(terminal, document, rows, ViewerSettings{});
  core.screen.Start();
  core.StartViewer();
  LineNumber top = 1;
  for (auto _ : state) {
    core.page.MoveTo(top, BlockMove::kStays);
    core.page.RedrawPage();
    benchmark::DoNotOptimize(core.screen.console.Cells().data());
    top = top > 1900 ? 1 : top + 47;
  }
  state.SetItemsProcessed(state.iterations() * 48);
}
BENCHMARK(BM_RedrawPage48Rows);

}  // namespace
}  // namespace quire

BENCHMARK_MAIN();
