// Planning the volumes of a 1 MB text (paragraphs of lines of about 60 bytes, cut before every
// paragraph and empty line, as a plain text is): the planner on running sums of the stored
// sizes, beside planning by building trial volumes, as it was done before; and the planner with
// every volume's image built.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "authoring/volumes.h"
#include "book/book_builder.h"

namespace quire::authoring {
namespace {

constexpr size_t kTextBytes = 1000000;

// The cuts are line counts taken from this builder while it was filled, so they hold for no other.
struct LongText {
  BookBuilder builder;
  VolumeCuts cuts;
};

// The words come from a system file where it can be read, else from a list of eight, so the text
// and the counters can differ between machines.
std::vector<std::string> Words() {
  std::ifstream in("/usr/share/common-licenses/GPL-3");
  std::vector<std::string> words;
  for (std::string word; in >> word;)
    words.push_back(word);
  if (words.empty()) words = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dogs"};
  return words;
}

LongText MakeLongText() {
  const std::vector<std::string> words = Words();
  LongText text;
  size_t bytes = 0, next = 0;
  for (size_t paragraph = 0; bytes < kTextBytes; ++paragraph) {
    // Paragraphs have 2 to 9 lines. The first two, of 2 and 3 lines, give the cuts 0, 2, 3 and 6;
    // the list stays ascending, which the searches in PlanByTrialBuilds need.
    text.cuts.paragraphs.push_back(text.builder.LineCount());
    for (size_t line = 0; line < 2 + paragraph % 8; ++line) {
      std::string textLine;
      while (textLine.size() < 55)
        textLine += words[next++ % words.size()] + " ";
      // Drops the space after the last word. The loop stops at 55 characters or more, so a line
      // keeps at least 54.
      textLine.pop_back();
      bytes += textLine.size() + 1;
      text.builder.Line(textLine);
    }
    text.cuts.paragraphs.push_back(text.builder.LineCount());
    text.builder.Line("");
    ++bytes;
  }
  return text;
}

// The built image is thrown away. Only BookLimitError means "does not fit"; another exception ends
// the run.
bool FitsByBuilding(const BookBuilder& all, size_t first, size_t end) {
  try {
    all.Volume(first, end, std::string()).Build();
    return true;
  } catch (const BookLimitError&) {
    return false;
  }
}

// The cuts searched by halves, each a trial volume built.
std::vector<VolumeRange> PlanByTrialBuilds(const BookBuilder& all, const VolumeCuts& cuts) {
  std::vector<VolumeRange> volumes;
  size_t first = 0;
  while (!FitsByBuilding(all, first, all.LineCount())) {
    const std::vector<size_t>& at = cuts.paragraphs;
    // Starts past `first`, so that no volume is empty; the next line drops the cuts that would
    // take in more than kMaxLines lines.
    auto low = std::upper_bound(at.begin(), at.end(), first);
    auto high = std::upper_bound(low, at.end(), first + kMaxLines);
    std::optional<size_t> best;
    while (low < high) {
      // Relies on every shorter range fitting when a longer one does. Of five cuts the third is
      // tried first: if it fits, the last two remain, else the first two.
      const auto middle = low + (high - low) / 2;
      if (FitsByBuilding(all, first, *middle)) {
        best = *middle;
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    // With no cut that fits, `first` cannot advance; the rest then becomes the last volume,
    // untested.
    if (!best) break;
    volumes.push_back({first, *best});
    first = *best;
  }
  volumes.push_back({first, all.LineCount()});
  return volumes;
}

void BM_PlanVolumes(benchmark::State& state) {
  const LongText text = MakeLongText();
  size_t volumes = 0;
  // The text is made before the loop, so its making is not timed.
  for (auto _ : state)
    volumes = PlanVolumes(text.builder, text.cuts).size();
  state.counters["volumes"] = static_cast<double>(volumes);
  state.counters["lines"] = static_cast<double>(text.builder.LineCount());
}
BENCHMARK(BM_PlanVolumes)->Unit(benchmark::kMillisecond);

void BM_PlanByTrialBuilds(benchmark::State& state) {
  const LongText text = MakeLongText();
  std::vector<VolumeRange> volumes;
  for (auto _ : state)
    volumes = PlanByTrialBuilds(text.builder, text.cuts);
  const std::vector<VolumeRange> planned = PlanVolumes(text.builder, text.cuts);
  // Ends are enough to compare, as each trial volume starts where the one before ended; plans of
  // different lengths count as unequal too.
  if (!std::equal(volumes.begin(), volumes.end(), planned.begin(), planned.end(),
                  [](const VolumeRange& a, const VolumeRange& b) { return a.end == b.end; })) {
    state.SkipWithError("the two plans differ");
  }
  state.counters["volumes"] = static_cast<double>(volumes.size());
}
BENCHMARK(BM_PlanByTrialBuilds)->Unit(benchmark::kMillisecond);

void BM_BuildVolumes(benchmark::State& state) {
  const LongText text = MakeLongText();
  // Only copies the image and ignores both numbers, so little beyond planning and building is
  // timed.
  const VolumeResult image = [](const std::vector<uint8_t>& bytes, size_t, size_t) {
    CompiledBook book;
    book.image = bytes;
    return book;
  };
  for (auto _ : state)
    benchmark::DoNotOptimize(BuildVolumes(text.builder, text.cuts, "Text", image).size());
}
BENCHMARK(BM_BuildVolumes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quire::authoring

BENCHMARK_MAIN();
