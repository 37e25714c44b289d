// An EPUB (2 or 3) as a book. The spine's documents follow one another in reading order, each
// from a new page, through the XHTML renderer (xhtml_renderer.h); an item that is not XHTML or
// HTML, or that is missing or damaged, is left out with a warning, and a document that is not
// well-formed is read by the HTML parser. The table of contents (epub_contents.h) gives the
// sections, at its levels; without one the headings do, as in HTML. The title and the info lines
// come from the metadata (book_metadata.h). Style sheets of the book hide what they set to
// display: none. An encrypted EPUB (DRM), an archive that cannot be read and one that would cross
// a limit of the unpacking (zip_archive.h) are refused with one error that says why. Messages
// name no line: the source is many documents.
#pragma once

#include <string_view>

#include "authoring/authoring.h"
#include "authoring/book_writer.h"

namespace quire::authoring {

void WriteEpub(std::string_view source, const AuthoringOptions& options, BookWriter& writer);

}  // namespace quire::authoring
