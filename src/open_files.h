// What `quire` itself (the viewer with no book attached) opens: the files its parameters name, or
// standard input when it is a pipe or a file, each made into book images in memory before the
// terminal is touched. A book executable (a shelf too) or a raw image is read as it is; a book
// source (.qb) and a Markdown file (.md, .markdown) are compiled as quire-book compiles them;
// anything else is a plain text shown as a terminal shows it (shown_text.h), which never fails
// for its content. A source too long for one book becomes volumes; several files, a shelf.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "book/book_loader.h"
#include "viewer/viewer_core.h"

namespace quire {

// The parameters of `quire`: those made only of digits are colour parameters, every other names
// a file ("-" standard input). Without a file, standard input is read when it is a text.
struct OpenRequest {
  std::vector<std::string> colourParameters;
  std::vector<std::string> files;
};
OpenRequest ReadParameters(const std::vector<std::string>& parameters, bool standardInputIsText);

// A file made into books: one, a shelf's or a long text's volumes, every image valid.
struct OpenedFile {
  std::vector<AttachedBook> books;  // each named by the file (the shelf's own names for a shelf)
  bool compiled = false;            // made from a source here, not read as an image
  bool plainText = false;           // a plain text: it starts on its first page
};

// Why a file cannot be opened: every line of the message, each "quire: ..." with its line end.
class OpenFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The books of the file at path, or of standard input for "-"; OpenFailure when the file cannot
// be read, holds a damaged book or no book at all, or is a source with errors.
OpenedFile OpenFile(const std::string& path);

// Takes the files out of settings.parameters (which keeps the colour parameters) and puts the
// books of the files given, or of standard input, in books; standard input then becomes the
// terminal. openFirst is set when one file given became volumes: the first opens at once.
// Nothing is opened when the colour parameter is refused or no file is given. False, with the
// message on standard error, when a file cannot be opened or the books are more than a shelf
// holds.
bool OpenGivenFiles(ViewerSettings& settings, std::vector<AttachedBook>& books, bool& openFirst);

}  // namespace quire
