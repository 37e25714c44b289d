// The book layer at its limits: LineText of every line of a full book (16,800 lines of English
// prose, both text blocks full), the stored size of the GPL version 3 text reflowed into a
// compressed book, the time to build the largest possible book and to validate it, and the
// digest that names a book's kept place, taken once at every start.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "book/book_builder.h"
#include "book/line_compressor.h"
#include "book/text_decoder.h"
#include "platform/place_store.h"

namespace quire {
namespace {

constexpr const char* kGpl3 = "/usr/share/common-licenses/GPL-3";

std::vector<std::string> Words() {
  std::ifstream in(kGpl3);
  std::vector<std::string> words;
  for (std::string word; in >> word;)
    words.push_back(word);
  if (words.empty()) words = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dogs"};
  return words;
}

// The paragraphs of the text, each filled into lines of at most `width` columns.
std::vector<std::string> Reflowed(int width) {
  std::ifstream in(kGpl3);
  std::vector<std::string> lines;
  std::string line, text;
  auto flush = [&] {
    if (!line.empty()) lines.push_back(line);
    line.clear();
  };
  while (std::getline(in, text)) {
    std::istringstream words(text);
    bool any = false;
    for (std::string word; words >> word; any = true) {
      if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) flush();
      line += (line.empty() ? "" : " ") + word;
    }
    if (!any) {
      flush();
      lines.emplace_back();
    }
  }
  flush();
  return lines;
}

// 16,800 lines of prose, as long as the two text blocks allow.
std::vector<std::string> FullBookLines() {
  const std::vector<std::string> words = Words();
  const LineCompressor compressor('~');
  for (size_t width = 40;; --width) {
    std::vector<std::string> lines;
    size_t stored = 0, next = 0;
    while (lines.size() < static_cast<size_t>(kMaxLines)) {
      std::string line = words[next++ % words.size()];
      while (line.size() + 1 + words[next % words.size()].size() <= width) {
        line += " " + words[next++ % words.size()];
      }
      stored += compressor.Compress(line).size() + 1;
      lines.push_back(line);
    }
    if (stored + 2000 <= 2 * kTextBlockSize) return lines;
  }
}

BookImage Build(const std::vector<std::string>& lines) {
  BookBuilder builder;
  for (const std::string& line : lines)
    builder.Line(line);
  return builder.BuildImage();
}

void BM_LineTextFullBook(benchmark::State& state) {
  const BookImage book = Build(FullBookLines());
  TextDecoder decoder(book);
  size_t characters = 0;
  for (auto _ : state) {
    for (int line = 1; line <= book.LineCount(); ++line) {
      characters += decoder.LineText(static_cast<uint16_t>(line), false).text.size();
    }
    benchmark::DoNotOptimize(characters);
  }
  state.counters["lines"] = book.LineCount();
  state.counters["block2_lines"] = book.LineCount() - book.BlockLastLine(1);
}
BENCHMARK(BM_LineTextFullBook)->Unit(benchmark::kMicrosecond);

void BM_CompressGpl3(benchmark::State& state) {
  const std::vector<std::string> lines = Reflowed(80);
  size_t raw = 0;
  for (const std::string& line : lines)
    raw += line.size() + 1;
  size_t stored = 0;
  for (auto _ : state) {
    const BookImage book = Build(lines);
    TextDecoder decoder(book);
    stored = 0;
    for (int line = 1; line <= book.LineCount(); ++line) {
      const size_t start = decoder.LineStart(static_cast<uint16_t>(line));
      size_t end = start;
      while (decoder.CurrentBlock()[end] != code::kLineEnd)
        ++end;
      stored += end - start + 1;
    }
  }
  state.counters["raw_bytes"] = static_cast<double>(raw);
  state.counters["stored_bytes"] = static_cast<double>(stored);
  state.counters["stored_percent"] = 100.0 * static_cast<double>(stored) / static_cast<double>(raw);
}
BENCHMARK(BM_CompressGpl3)->Unit(benchmark::kMillisecond);

void BM_BuildLargestBook(benchmark::State& state) {
  const std::vector<std::string> lines = FullBookLines();
  for (auto _ : state)
    benchmark::DoNotOptimize(Build(lines).Bytes().data());
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_BuildLargestBook)->Unit(benchmark::kMillisecond);

// What the viewer spends at start on checking a sound image of 16,800 lines.
void BM_ValidateLargestBook(benchmark::State& state) {
  const BookImage book = Build(FullBookLines());
  for (auto _ : state)
    benchmark::DoNotOptimize(ValidateImage(book.Bytes()));
}
BENCHMARK(BM_ValidateLargestBook)->Unit(benchmark::kMicrosecond);

void BM_ImageDigest(benchmark::State& state) {
  const BookImage book = Build(FullBookLines());
  for (auto _ : state)
    benchmark::DoNotOptimize(ImageDigest(book.Bytes()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.Bytes().size()));
}
BENCHMARK(BM_ImageDigest)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quire

BENCHMARK_MAIN();
