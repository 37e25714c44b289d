// The title and the info lines of an e-book, from what its metadata says of it (an EPUB's
// dc:title and dc:creator, an FB2's book-title and authors, a web page's title).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "authoring/book_writer.h"

namespace quire::authoring {

// UTF-8 text of the source as stored bytes: its blanks collapsed, composed to NFC.
std::string MetadataText(BookWriter& writer, std::string_view utf8, int line);

// The title (cut to 30 characters, with a warning) unless it is empty; the info screen then shows
// it whole and "by" the authors, each line filled to the 58 columns an info line holds.
void WriteMetadata(BookWriter& writer, std::string_view title,
                   const std::vector<std::string>& authors, int line);

}  // namespace quire::authoring
