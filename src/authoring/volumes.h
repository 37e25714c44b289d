// A text too long for one book, cut into volumes: each as full as it can be, cut before a section
// where a cut there fits, else before a paragraph (or a kept line, a block, a page break), never
// inside a verbatim block or a picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "authoring/book_source.h"
#include "authoring/source_error.h"
#include "book/book_builder.h"

namespace quire::authoring {

// Where a volume may begin: book lines counted from 0, in ascending order.
struct VolumeCuts {
  std::vector<size_t> sections;    // the first line of every section
  std::vector<size_t> paragraphs;  // every line that a paragraph, kept line or block begins with
};

struct VolumeRange {
  size_t first = 0;
  size_t end = 0;  // one past the last line
};

// The volumes that hold every line of `all`, in order. A stretch without a cut that fits in no
// volume throws BookLimitError whose Line (counted from 1) is the line it begins with, and so
// does the first line of a volume past the most books a shelf holds.
std::vector<VolumeRange> PlanVolumes(const BookBuilder& all, const VolumeCuts& cuts);

// What a compiler makes of the image of its lines [first, end): the sizes and texts it reports.
using VolumeResult =
    std::function<CompiledBook(const std::vector<uint8_t>& image, size_t first, size_t end)>;

// The books of `all`: itself when it fits in one, else its volumes, each titled
// VolumeTitle(title, ...) and with its record: volume k of n of the set the volumes make, and the
// headings that begin in it, of the levels given for the sections of `all` (none given: every
// one of level 1). None carries warnings. Throws BookLimitError as PlanVolumes does.
std::vector<CompiledBook> BuildVolumes(const BookBuilder& all, const VolumeCuts& cuts,
                                       const std::string& title, const VolumeResult& result,
                                       const std::vector<uint8_t>& levels = {});

// The books of a source read to its end, the warnings with the first: BuildVolumes of `all` when
// `report` holds no error; a crossed limit is stopped at the source line `limitAt` gives. Throws
// SourceErrors as SourceReport::Finish does.
std::vector<CompiledBook> FinishedVolumes(
    SourceReport& report, const BookBuilder& all, const VolumeCuts& cuts, const std::string& title,
    const VolumeResult& result,
    const std::function<SourceLimitError(const BookLimitError&)>& limitAt,
    const std::vector<uint8_t>& levels = {});

// The image of `all`; a crossed limit is stopped at the source line `limitAt` gives, with
// OverflowHint where the limit names a line.
std::vector<uint8_t> BuiltImage(
    SourceReport& report, const BookBuilder& all,
    const std::function<SourceLimitError(const BookLimitError&, const std::string& hint)>& limitAt);

// What a message of full text blocks adds: how many bytes are over, and that --volumes exists.
std::string OverflowHint(const BookBuilder& all);

// "Title 2/5", the title cut so that the whole stays within the 30 characters of a title (in a
// UTF-8 book its 30 bytes, the cut between two characters).
std::string VolumeTitle(const std::string& title, size_t number, size_t count,
                        TextEncoding encoding = TextEncoding::Cp437);

}  // namespace quire::authoring
