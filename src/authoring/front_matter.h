// The front matter of a Markdown source: a block between a first line "---" and the next line
// "---" (or "..."), of "field: value" lines, where a field given more than once (heading, info)
// may also list its values on the lines below as "- value". Its fields are the book's header
// fields: title, margin, scheme, colours, menu-style, menu-colour, menu-highlight, heading, info,
// print and compressed. Other fields are left alone, with a warning; so is page-break, since the
// mark of these books is fixed.
#pragma once

#include <string>

#include "authoring/book_writer.h"

namespace quire::authoring {

// Reads the front matter at the top of `source` into the writer and blanks its lines, so that
// the Markdown parser never sees it and line numbers stay those of the file. Each fault is an
// error in the writer's report, at its line and column, and its line is left out.
void TakeFrontMatter(std::string& source, BookWriter& writer);

}  // namespace quire::authoring
