// What `quire` itself (the viewer with no book attached) opens: the files its parameters name, or
// standard input when it is a pipe or a file, each made into book images in memory before the
// terminal is touched. A book executable (a shelf too) or a raw image is read as it is; a book
// source (.qb) and a Markdown file (.md, .markdown) are compiled as quire-book compiles them;
// anything else is a plain text shown as a terminal shows it (shown_text.h), which never fails
// for its content. A source too long for one book becomes volumes; several files, a shelf.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "book/book_loader.h"
#include "viewer/viewer_core.h"

namespace quire {

// Takes the files out of settings.parameters (which keeps the colour parameters) and puts the
// books of the files given, or of standard input, in books; standard input then becomes the
// terminal. Nothing is opened when the colour parameter is refused or no file is given. False, with
// the message on standard error, when a file cannot be opened or the books are more than a shelf
// holds.
bool OpenGivenFiles(ViewerSettings& settings, std::vector<AttachedBook>& books);

}  // namespace quire
