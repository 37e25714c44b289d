// What `quire` itself (the viewer with no book attached) opens: the files its parameters name, or
// standard input when it is a pipe or a file, each made into a book image in memory before the
// terminal is touched. A book executable or a raw image is read as it is; a book source (.qb)
// and a Markdown file (.md, .markdown) are compiled as quire-book compiles them; anything else is
// a plain text shown as a terminal shows it (shown_text.h), which never fails for its content.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "viewer/viewer_core.h"

namespace quire {

// The parameters of `quire`: those made only of digits are colour parameters, every other names
// a file ("-" standard input). Without a file, standard input is read when it is a text.
struct OpenRequest {
  std::vector<std::string> colourParameters;
  std::vector<std::string> files;
};
OpenRequest ReadParameters(const std::vector<std::string>& parameters, bool standardInputIsText);

// A file made into a book.
struct OpenedBook {
  std::vector<uint8_t> image;  // valid
  std::string name;            // the file's name, empty for standard input
  bool menuAtStart = true;     // false for a plain text: it starts on its first page
};

// Why a file cannot be opened: every line of the message, each "quire: ..." with its line end.
class OpenFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The book of the file at path, or of standard input for "-"; OpenFailure when the file cannot
// be read, holds a damaged book or no book at all, or is a source with errors.
OpenedBook OpenFile(const std::string& path);

// Takes the files out of settings.parameters (which keeps the colour parameters) and puts the
// book of the file given, or of standard input, in image; standard input then becomes the
// terminal. Nothing is opened when the colour parameter is refused or no file is given. False,
// with the message on standard error, when the file cannot be opened.
bool OpenGivenFile(ViewerSettings& settings, std::vector<uint8_t>& image);

}  // namespace quire
