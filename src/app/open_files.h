// What `quire` itself (the viewer with no book attached) opens: the files its parameters name, or
// standard input when it is a pipe or a file, before the terminal is touched. A book executable
// (a shelf too) or a raw image is read as it is; a book source (.qb) and a Markdown file (.md,
// .markdown) are compiled in memory as quire-book compiles them (a source too long for one book
// becomes volumes); anything else, standard input too, opens as a text document
// (document/text_document.h), at once and whatever its size, and never fails for its content.
// Several files are a shelf.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/shelf.h"
#include "viewer/viewer_core.h"

namespace quire {

// Takes the files out of settings.parameters (which keeps the colour parameters) and puts the
// books and texts of the files given, or of standard input, in books; standard input then
// becomes the terminal. openFirst is set when one file given became volumes: the first opens at
// once. Nothing is opened when the colour parameter is refused or no file is given. False, with
// the message on standard error, when a file cannot be opened or the books are more than a shelf
// holds.
bool OpenGivenFiles(ViewerSettings& settings, std::vector<ShelfBook>& books, bool& openFirst);

}  // namespace quire
