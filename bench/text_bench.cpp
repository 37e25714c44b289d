// The passes of a text document over a generated 100 MB file of 60-byte lines (made in a
// temporary folder and read once before, so that every run reads from the page cache): the line
// index to the end, and the find of a word that only the last line holds, each beside a plain
// pread of the whole file and a count with one memchr a line, as bytes a second. The index of a
// gigabyte is counted too, for the memory it holds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/temp_dir.h"
#include "text/file_source.h"
#include "text/finder.h"
#include "text/line_index.h"
#include "text/memory_source.h"

namespace quire::text {
namespace {

constexpr uint64_t kFileBytes = uint64_t{100} << 20;

// Lines of 59 characters and a newline, numbered so that no two blocks are alike; the last line
// holds the one "needle".
std::string LineOf(uint64_t n) {
  std::string line = "line " + std::to_string(n) + " of the generated text, quick brown fox";
  line.resize(59, '.');
  return line + "\n";
}

class GeneratedFile {
 public:
  GeneratedFile() : path_(dir_.Path("text.txt")) {
    std::string text;
    text.reserve(kFileBytes + 64);
    for (uint64_t n = 1; text.size() < kFileBytes; ++n)
      text += LineOf(n);
    text += "the needle\n";
    testing::WriteBytes(path_, text);
    size_ = text.size();
    FileSource warm(path_);
    std::string scratch(1 << 20, '\0');
    for (uint64_t at = 0; at < size_; at += scratch.size())
      warm.ReadPassing(at, scratch);
  }
  const std::string& Path() const { return path_; }
  uint64_t Size() const { return size_; }

 private:
  testing::TempDir dir_;
  std::string path_;
  uint64_t size_ = 0;
};

GeneratedFile& File() {
  static GeneratedFile file;
  return file;
}

void BM_PreadWholeFile(benchmark::State& state) {
  FileSource source(File().Path());
  std::string scratch(LineIndex::kScratchBytes, '\0');
  for (auto _ : state) {
    uint64_t sum = 0;
    for (uint64_t at = 0; at < source.Size(); at += scratch.size())
      sum += source.ReadPassing(at, scratch);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().Size()));
}
BENCHMARK(BM_PreadWholeFile)->Unit(benchmark::kMillisecond);

void BM_MemchrPerLineCount(benchmark::State& state) {
  FileSource source(File().Path());
  std::string scratch(LineIndex::kScratchBytes, '\0');
  for (auto _ : state) {
    uint64_t lines = 0;
    for (uint64_t at = 0; at < source.Size(); at += scratch.size()) {
      const size_t n = source.ReadPassing(at, scratch);
      for (const char* p = scratch.data();
           (p = static_cast<const char*>(std::memchr(p, '\n', scratch.data() + n - p))); ++p)
        ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().Size()));
}
BENCHMARK(BM_MemchrPerLineCount)->Unit(benchmark::kMillisecond);

void BM_IndexToTheEnd(benchmark::State& state) {
  for (auto _ : state) {
    FileSource source(File().Path());
    LineIndex index(source);
    index.IndexTo(LineIndex::Goal::End());
    if (!index.Final()) state.SkipWithError("not counted to the end");
    state.counters["lines"] = index.LineCount();
    state.counters["index_bytes"] = static_cast<double>(index.MemoryBytes());
    state.counters["cache_bytes"] = static_cast<double>(source.CachedBytes());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().Size()));
}
BENCHMARK(BM_IndexToTheEnd)->Unit(benchmark::kMillisecond);

void BM_FindInTheLastLine(benchmark::State& state) {
  FileSource source(File().Path());
  const FindNeedle needle(state.range(0) ? "NEEDLE" : "needle", TextEncoding::Utf8);
  for (auto _ : state) {
    Finder finder(source, needle, 0, 1);
    const Finder::Result r = finder.Next();
    if (r.kind != Finder::Result::Kind::Found) state.SkipWithError("not found");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().Size()));
  state.counters["cache_bytes"] = static_cast<double>(source.CachedBytes());
}
BENCHMARK(BM_FindInTheLastLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A gigabyte of 60-byte lines made as it is read: the index's memory at its end.
void BM_IndexOfAGigabyte(benchmark::State& state) {
  for (auto _ : state) {
    testing::RepeatedSource source(std::string(59, 'x') + "\n", uint64_t{1} << 30);
    LineIndex index(source);
    index.IndexTo(LineIndex::Goal::End());
    state.counters["lines"] = index.LineCount();
    state.counters["index_bytes"] = static_cast<double>(index.MemoryBytes());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (uint64_t{1} << 30)));
}
BENCHMARK(BM_IndexOfAGigabyte)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quire::text

BENCHMARK_MAIN();
