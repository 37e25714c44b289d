// The generator on sources made to find work that grows faster than the input: one Markdown line
// of many code spans, emphases or links, and a plain-text paragraph of words that may not begin
// a line, each at two sizes, so that the times side by side give the growth (2 for linear work,
// 4 for quadratic); and plain texts of 10 and 40 MB, stopped where the line limit is crossed,
// whose times should stand level but for the one check of the whole text's UTF-8. Markdown is
// parsed whole by cmark-gfm before the limit can be known, so its times grow as the parse does.
#include <benchmark/benchmark.h>

#include <string>

#include "authoring/authoring.h"
#include "authoring/source_error.h"

namespace quire {
namespace {

using authoring::SourceKind;

std::string Repeated(const std::string& piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times + 1);
  for (size_t i = 0; i < times; ++i)
    text += piece;
  return text + "\n";
}

// Lines of prose with a blank line after every fifth, to about `bytes`.
std::string Prose(size_t bytes) {
  const std::string line = "the keeper climbs the stair to trim the lamp before the night\n";
  std::string text;
  text.reserve(bytes + line.size());
  for (int n = 1; text.size() < bytes; ++n)
    text += n % 5 == 0 ? "\n" : line;
  return text;
}

void Compile(benchmark::State& state, SourceKind kind, const std::string& source) {
  authoring::AuthoringOptions options;
  options.name = "bench";
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(authoring::CompileSource(kind, source, options));
    } catch (const authoring::SourceErrors& e) {
      benchmark::DoNotOptimize(e.Messages().size());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

void BM_MarkdownLineOfCodeSpans(benchmark::State& state) {
  Compile(state, SourceKind::Markdown, Repeated("`a` ", static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_MarkdownLineOfCodeSpans)->Arg(75000)->Arg(150000)->Unit(benchmark::kMillisecond);

void BM_MarkdownLineOfEmphases(benchmark::State& state) {
  Compile(state, SourceKind::Markdown, Repeated("*a* ", static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_MarkdownLineOfEmphases)->Arg(75000)->Arg(150000)->Unit(benchmark::kMillisecond);

void BM_MarkdownLineOfNestedEmphases(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::string source = Repeated("*a ", n);
  source.pop_back();
  Compile(state, SourceKind::Markdown, source + Repeated("a* ", n));
}
BENCHMARK(BM_MarkdownLineOfNestedEmphases)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_MarkdownLineOfLinks(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  Compile(state, SourceKind::Markdown,
          Repeated("[a](http://a/) [b][r] ", n) + "\n[r]: http://r/\n");
}
BENCHMARK(BM_MarkdownLineOfLinks)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// "[X" would begin a program line, so no reflowed line may begin with it.
void BM_TextParagraphOfPrefixWords(benchmark::State& state) {
  Compile(state, SourceKind::Text, Repeated("[X ", static_cast<size_t>(state.range(0))));
}
BENCHMARK(BM_TextParagraphOfPrefixWords)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_TextPastTheLineLimit(benchmark::State& state) {
  Compile(state, SourceKind::Text, Prose(static_cast<size_t>(state.range(0)) << 20));
}
BENCHMARK(BM_TextPastTheLineLimit)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_MarkdownPastTheLineLimit(benchmark::State& state) {
  Compile(state, SourceKind::Markdown, Prose(static_cast<size_t>(state.range(0)) << 20));
}
BENCHMARK(BM_MarkdownPastTheLineLimit)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quire

BENCHMARK_MAIN();
