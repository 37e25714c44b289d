/*
 * Splits the lines of a finished BookBuilder into volumes and builds a book from each. Plan works
 * from the front: it takes the furthest cut that fits, begins the next volume there and stops when
 * the rest fits whole. BuildVolumes needs the complete plan before it builds, because every title
 * carries the number of volumes, and needs all images before it writes the records, because the
 * set number comes from them. FinishedVolumes and BuiltImage wrap the building for callers with a
 * SourceReport and turn a crossed limit into an error at a source line.
 */
#include "authoring/volumes.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <span>

#include "authoring/book_encoding.h"
#include "book/book_loader.h"
#include "book/volume_fit.h"

namespace quire::authoring {
namespace {

constexpr size_t kTitleLength = 30;

// The last of the cuts after `first` where a volume from `first` can end. A volume that fits
// still fits with fewer lines, so the cuts are searched by halves.
std::optional<size_t> LastFittingCut(VolumeFit& fit, size_t first,
                                     const std::vector<size_t>& cuts) {
  // Starts at the first cut past `first`, so a volume found here holds at least one line and Plan
  // always moves forward.
  size_t low =
      static_cast<size_t>(std::upper_bound(cuts.begin(), cuts.end(), first) - cuts.begin());
  // Cuts more than kMaxLines away are left out before the search, so Fits is not asked about them.
  size_t high = static_cast<size_t>(std::upper_bound(cuts.begin(), cuts.end(), first + kMaxLines) -
                                    cuts.begin());
  std::optional<size_t> best;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (fit.Fits(first, cuts[middle])) {
      best = cuts[middle];
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return best;
}

// The volumes, cut one after the other; past the most books a shelf holds no more are cut.
std::vector<VolumeRange> Plan(VolumeFit& fit, const VolumeCuts& cuts) {
  std::vector<VolumeRange> volumes;
  size_t first = 0;
  while (!fit.Fits(first, fit.LineCount())) {
    // A section cut wins even when a paragraph cut further on would fill the volume better;
    // paragraphs are tried only when no section cut fits.
    std::optional<size_t> end = LastFittingCut(fit, first, cuts.sections);
    if (!end) end = LastFittingCut(fit, first, cuts.paragraphs);
    if (!end) {
      throw BookLimitError(
          "the text from here to the next place where it may be cut (a section "
          "or a paragraph) does not fit in one volume",
          static_cast<int>(first + 1));
    }
    volumes.push_back({first, *end});
    first = *end;
    // The rest is known not to fit in the volume just cut, so at least one more would follow. A
    // plan of exactly kMostShelfBooks volumes still passes, as its last one is added after the
    // loop.
    if (volumes.size() == kMostShelfBooks) {
      throw BookLimitError("the text makes more volumes than the " +
                               std::to_string(kMostShelfBooks) + " books a shelf holds; volume " +
                               std::to_string(kMostShelfBooks + 1) + " would begin here",
                           static_cast<int>(first + 1));
    }
  }
  volumes.push_back({first, fit.LineCount()});
  return volumes;
}

// The headings that begin in lines [first, end) of `all`, numbered in the volume's own lines; their
// titles are those of the volume's header, which fit its slots.
std::vector<RecordHeading> VolumeHeadings(const BookBuilder& all,
                                          const std::vector<uint8_t>& levels, size_t first,
                                          size_t end) {
  std::vector<RecordHeading> headings;
  const std::vector<size_t>& starts = all.SectionStarts();
  for (size_t i = 0; i < starts.size(); ++i) {
    if (starts[i] <= first || starts[i] > end) continue;
    headings.push_back({static_cast<uint16_t>(starts[i] - first),
                        i < levels.size() ? levels[i] : uint8_t{1}, all.SectionTitles()[i]});
  }
  return headings;
}

}  // namespace

std::vector<VolumeRange> PlanVolumes(const BookBuilder& all, const VolumeCuts& cuts) {
  VolumeFit fit(all);
  return Plan(fit, cuts);
}

std::vector<CompiledBook> BuildVolumes(const BookBuilder& all, const VolumeCuts& cuts,
                                       const std::string& title, const VolumeResult& result,
                                       const std::vector<uint8_t>& levels) {
  VolumeFit fit(all);
  const std::vector<VolumeRange> ranges = Plan(fit, cuts);
  const BookBuilder& stored = fit.Stored();
  // A text that fits in one book keeps its title without a number and gets no record.
  if (ranges.size() == 1) return {result(stored.Build(), 0, stored.LineCount())};
  std::vector<CompiledBook> volumes;
  std::vector<std::span<const uint8_t>> images;
  for (const VolumeRange& range : ranges) {
    const std::string numbered =
        VolumeTitle(title, volumes.size() + 1, ranges.size(),
                    all.IsUtf8() ? TextEncoding::Utf8 : TextEncoding::Cp437);
    volumes.push_back(
        result(stored.Volume(range.first, range.end, numbered).Build(), range.first, range.end));
  }
  for (const CompiledBook& volume : volumes)
    images.emplace_back(volume.image);
  // Taken over the images of all volumes together, so the records can be filled in only after the
  // loop that builds them.
  const uint32_t set = SetNumber(images);
  for (size_t k = 0; k < volumes.size(); ++k) {
    volumes[k].record =
        BookRecord{set, static_cast<uint16_t>(k + 1), static_cast<uint16_t>(volumes.size()),
                   VolumeHeadings(stored, levels, ranges[k].first, ranges[k].end)};
  }
  return volumes;
}

std::vector<CompiledBook> FinishedVolumes(
    SourceReport& report, const BookBuilder& all, const VolumeCuts& cuts, const std::string& title,
    const VolumeResult& result,
    const std::function<SourceLimitError(const BookLimitError&)>& limitAt,
    const std::vector<uint8_t>& levels) {
  std::vector<CompiledBook> books;
  // Nothing is built from a source with errors; Finish below then throws them.
  if (!report.HasErrors()) {
    try {
      books = BuildVolumes(all, cuts, title, result, levels);
    } catch (const BookLimitError& e) {
      report.Stop(limitAt(e));
    }
  }
  // Finish throws when there are errors, so only sound volumes are reached here.
  std::vector<SourceMessage> warnings = report.Finish();
  // There is a first book to take the warnings, since Plan returns at least one range even for a
  // text that needs no cut.
  books.front().warnings = std::move(warnings);
  return books;
}

std::vector<uint8_t> BuiltImage(
    SourceReport& report, const BookBuilder& all,
    const std::function<SourceLimitError(const BookLimitError&, const std::string& hint)>&
        limitAt) {
  try {
    return all.Build();
  } catch (const BookLimitError& e) {
    report.Stop(limitAt(e, e.Line() != 0 ? OverflowHint(all) : std::string()));
    // The empty image only lets the caller go on to the report, which now holds the error; it is
    // not a book.
    return {};
  }
}

std::string OverflowHint(const BookBuilder& all) {
  const size_t stored = all.StoredTextSize(), room = 2 * kTextBlockSize;
  // The comparison guards the unsigned subtraction. A text within the room can still have crossed
  // another limit, and then only the option is named.
  const std::string over =
      stored > room ? "the text is " + std::to_string(stored - room) + " bytes over; " : "";
  return "; " + over + "--volumes splits it into several books";
}

std::string VolumeTitle(const std::string& title, size_t number, size_t count,
                        TextEncoding encoding) {
  const std::string numbers = std::to_string(number) + "/" + std::to_string(count);
  if (title.empty()) return numbers;
  // "2/5" and the blank before it take 4 of the 30, which leaves 26 for the title; the min keeps
  // very long numbers from wrapping the difference below zero.
  const size_t room = kTitleLength - std::min(kTitleLength, numbers.size() + 1);
  std::string cut = title.substr(0, WholeCharacters(title, room, INT_MAX, encoding));
  // Drops blanks left at the cut, so that one blank stands before the numbers. If nothing but
  // blanks is left, npos + 1 is 0 and the whole cut is erased.
  cut.erase(cut.find_last_not_of(' ') + 1);
  return cut + " " + numbers;
}

}  // namespace quire::authoring
