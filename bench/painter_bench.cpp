// The screen painter's own work, without a terminal: the bytes it composes for a page of text
// after the one before (as PgDn shows it: the last line moved to the top, the rest new), for
// one line down, and for an unchanged screen, on the xterm-256color entry in scheme 0's colours.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "codec/terminal_colours.h"
#include "terminal/screen_painter.h"
#include "terminal/terminal_capabilities.h"

namespace quire {
namespace {

constexpr int kRows = 25;
constexpr uint8_t kText = 0x07, kBar = 0x70;

// Line n of a text of uneven lines, some indented, some blank.
std::string TextLine(int n) {
  static const char* const kWords[] = {"the", "reader", "pages", "through", "a",     "book",
                                       "of",  "many",   "lines", "and",     "finds", "words"};
  if (n % 7 == 3) return {};
  std::string line = n % 5 == 0 ? "  " : "";
  for (int w = 0; line.size() < static_cast<size_t>(30 + n * 13 % 48); ++w)
    line += std::string(kWords[(n * 7 + w * 3) % 12]) + " ";
  return line;
}

// The viewer's screen with lines first.. in the text window between its two bars.
std::vector<ScreenCell> Page(int first) {
  std::vector<ScreenCell> cells(kScreenColumns * kRows, ScreenCell{' ', kText});
  auto put = [&cells](int row, int col, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size() && col + i < kScreenColumns; ++i)
      cells[row * kScreenColumns + col + i] = ScreenCell{static_cast<uint8_t>(text[i]), attr};
  };
  for (int col = 0; col < kScreenColumns; ++col) {
    cells[col].attr = kBar;
    cells[(kRows - 1) * kScreenColumns + col].attr = kBar;
  }
  put(0, 0, "A Book", kBar);
  put(0, 66, "<H>elp, <I>nfo", kBar);
  for (int row = 1; row < kRows - 1; ++row)
    put(row, 0, TextLine(first + row - 1), kText);
  put(kRows - 1, 0, " L: " + std::to_string(first + kRows - 3) + "  <F>ind, <R>epeat,", kBar);
  put(kRows - 1, 73, "<Q>uit", kBar);
  return cells;
}

ScreenImage Image(const std::vector<ScreenCell>& cells) {
  ScreenImage image;
  image.cells = cells;
  image.rows = kRows;
  image.plain = true;  // code page 437 cells alone, as the console tells of a book's screens
  return image;
}

class PainterBench {
 public:
  PainterBench() {
    std::string lacking;
    auto caps = ReadCapabilities("xterm-256color", -1, lacking);
    if (!caps) std::abort();
    caps_ = std::move(*caps);
    std::vector<int> colours;
    for (int pc = 0; pc < 16; ++pc)
      colours.push_back(TerminalColour(pc, ColourDepth::kFull));
    FindSgrParameters(caps_, colours);
    painter_ = std::make_unique<ScreenPainter>(caps_, true, ColourDepth::kFull);
    painter_->Clear(PaintArea{}, out_);
  }
  // Paints the cells and returns the bytes composed.
  size_t Paint(const std::vector<ScreenCell>& cells) {
    out_.clear();
    painter_->Paint(Image(cells), out_);
    return out_.size();
  }
  ScreenPainter& painter() { return *painter_; }
  std::string& out() { return out_; }

 private:
  TerminalCapabilities caps_;
  std::unique_ptr<ScreenPainter> painter_;
  std::string out_;
};

void BM_PaintNextPage(benchmark::State& state) {
  PainterBench bench;
  std::vector<std::vector<ScreenCell>> pages;
  for (int p = 0; p < 64; ++p)
    pages.push_back(Page(1 + p * (kRows - 3)));
  bench.Paint(pages[0]);
  size_t bytes = 0, n = 0;
  for (auto _ : state) {
    bytes += bench.Paint(pages[++n % pages.size()]);
    if (n % pages.size() == 0) bench.Paint(pages[0]);
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes) / n);
}
BENCHMARK(BM_PaintNextPage);

void BM_PaintLineDown(benchmark::State& state) {
  PainterBench bench;
  std::vector<std::vector<ScreenCell>> pages;
  for (int p = 0; p < 64; ++p)
    pages.push_back(Page(1 + p));
  bench.Paint(pages[0]);
  size_t n = 0;
  for (auto _ : state) {
    const size_t next = ++n % pages.size();
    if (next == 0) {
      bench.Paint(pages[0]);
      continue;
    }
    bench.out().clear();
    bench.painter().Scroll(2, kRows - 1, 1, bench.out(), kText);
    bench.painter().Paint(Image(pages[next]), bench.out());
  }
}
BENCHMARK(BM_PaintLineDown);

void BM_PaintUnchanged(benchmark::State& state) {
  PainterBench bench;
  const std::vector<ScreenCell> page = Page(1);
  bench.Paint(page);
  for (auto _ : state)
    benchmark::DoNotOptimize(bench.Paint(page));
}
BENCHMARK(BM_PaintUnchanged);

}  // namespace
}  // namespace quire

BENCHMARK_MAIN();
