// A FictionBook (.fb2, or zipped: .fb2.zip) as a book, through the XHTML renderer with FB2's
// vocabulary (element_roles.h): read in the encoding its XML declaration names (windows-1251,
// KOI8-R, UTF-8, ...). Its sections, nested, and their titles are the menu, at their levels; the
// title and the authors of its description are the title and the info lines. Emphasis and
// strong are italic and bold; epigraphs, poems and annotations are indented, a cite stands after
// a bar, a poem's stanzas are kept line by line; a note reference keeps its mark in brackets, and
// the notes (every body after the first) follow the text from a new page, as one section. The
// embedded pictures are left out. A file that is not well-formed XML is read as far as libxml2's
// recovery reads it, with a warning.
#pragma once

#include <string_view>

#include "authoring/authoring.h"
#include "authoring/book_writer.h"

namespace quire::authoring {

void WriteFb2(std::string_view source, const AuthoringOptions& options, BookWriter& writer);

}  // namespace quire::authoring
