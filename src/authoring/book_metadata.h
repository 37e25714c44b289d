// The title and the info lines of an e-book, from what its metadata says of it (an EPUB's
// dc:title and dc:creator, an FB2's book-title and authors, a web page's title).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <libxml/tree.h>

#include <optional>

#include "authoring/book_writer.h"
#include "codec/text_encoding.h"

namespace quire::authoring {

// The encoding of a book made of the text under `root` (book_encoding.h): `asked` when it is
// given, else UTF-8 when a letter of the text needs it.
TextEncoding TreeEncoding(const xmlNode* root, std::optional<TextEncoding> asked);

// UTF-8 text of the source as stored bytes: its blanks collapsed, composed to NFC.
std::string MetadataText(BookWriter& writer, std::string_view utf8, int line);

// The title (cut to 30 characters, with a warning) unless it is empty; the info screen then shows
// it whole and "by" the authors, each line filled to the 58 columns an info line holds (and cut,
// between two characters, to its 58 bytes).
void WriteMetadata(BookWriter& writer, std::string_view title,
                   const std::vector<std::string>& authors, int line);

}  // namespace quire::authoring
