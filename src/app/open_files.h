// What `quire` itself (the viewer with no book attached) opens: the files it is given, or
// standard input when it is a pipe or a file, each made into book images in memory before the
// terminal is touched. A book executable (a shelf too) or a raw image is read as it is; a book
// source (.qb), a Markdown file (.md, .markdown) and an e-book (.epub or a zip that says it is an
// EPUB, .fb2, .fb2.zip, .html, .htm, .xhtml) are compiled as quire-book compiles them; anything
// else (standard input too, unless it is an EPUB) is a plain text shown as a terminal shows it
// (shown_text.h), which never fails for its content. A source too long for one book becomes
// volumes; several files, a shelf.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/book_loader.h"

namespace quire {

// What the files given to `quire` became.
struct OpenedFiles {
  std::vector<AttachedBook> books;  // none when no file was given
  bool menuAtStart = true;          // false when every file opened is a plain text
  // Each file that could not be opened, while others were: its message, every line
  // "quire: ..." with its line end.
  std::vector<std::string> unopened;
};

// Puts the books of the files given, or of standard input when none is given and it is a pipe
// or a file, in opened; standard input then becomes the terminal. A file that cannot be opened
// is left out while another opens. False, with the messages on standard error, when none of the
// files given can be opened or their books are more than a shelf holds.
bool OpenGivenFiles(std::vector<std::string> files, OpenedFiles& opened);

}  // namespace quire
