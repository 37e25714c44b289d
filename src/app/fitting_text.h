// What `quire -F` writes when the whole document fits in the terminal's window (its rows less
// one, as a pager counts them): the lines as the viewer shows them, each on the normal screen
// in the terminal's characters, with its emphasis as ESC [ ... m and nothing else that a
// terminal would take for a command, so that the reader's shell goes on below them at once.
#pragma once

#include <optional>
#include <string>

#include "document/document.h"

namespace quire {

// The bytes to write, or nothing when the document takes more display rows than lines - 1 (a
// line longer than the columns takes a row for each part the terminal wraps it into). UTF-8
// text when utf8, else ASCII stand-ins for the glyphs outside ASCII.
std::optional<std::string> FittingText(Document& document, int lines, int columns, bool utf8);

}  // namespace quire
