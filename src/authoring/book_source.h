// The book source format (docs/book-format.md): a UTF-8 text whose "@" lines set the header
// fields and open sections, verbatim blocks, pictures and the menu backdrop, and whose other
// lines are the text, reflowed into paragraphs of the screen width minus the margin.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/source_error.h"
#include "book/book_image.h"
#include "book/book_record.h"

namespace quire::authoring {

struct CompiledBook {
  std::vector<uint8_t> image;
  int lines = 0;          // lines of the book
  int backdropLines = 0;  // lines of the menu backdrop
  int sections = 0;
  size_t rawBytes = 0;     // the text as it would be stored without compression, 0Dh included
  size_t storedBytes = 0;  // the text as stored
  // Each line of a book source as given to the image before compression; nothing for a picture
  // line. Empty for the other sources, whose lines the writer does not keep twice.
  std::vector<std::optional<std::string>> texts;
  std::vector<SourceMessage> warnings;  // in the order of their places, line 0 last
  // The book's record, for a volume of a set and for a book of more headings than its menu holds.
  std::optional<BookRecord> record;
};

struct CompileOptions {
  bool strict = false;  // a character without a code page 437 form is an error, not a stand-in
  // The book's encoding; nothing: chosen from the source (authoring/text_encoding.h).
  std::optional<TextEncoding> encoding = std::nullopt;
};

// Compiles a book source. Every fault is reported, at its line and column, in the SourceErrors
// thrown (reading stops early only where a limit of the book is crossed, or after the most
// errors that are reported). Header fields given twice (other than @heading and @info), the
// page-break character inside a line of text and the stand-ins written for characters without
// a code page 437 form are warnings: the book is made as the source says.
CompiledBook CompileBook(std::string_view source, const CompileOptions& options = {});

// Compiles a source that may be longer than one book holds: the book CompileBook makes when it
// fits, else volumes (authoring/volumes.h) with the book's header, titled "Title 2/5", each with
// the sections that begin in it and, when it begins inside a section, that section again as its
// first under the same title. Warnings go with the first volume; errors are reported as CompileBook
// reports them.
std::vector<CompiledBook> CompileVolumes(std::string_view source,
                                         const CompileOptions& options = {});

}  // namespace quire::authoring
