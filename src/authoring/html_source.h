// A web page (.html, .htm; XHTML too) as a book, through the XHTML renderer (xhtml_renderer.h):
// read by libxml2's HTML parser, which takes pages that are not well-formed, or as XML first when
// the page begins with an XML declaration. The title is the page's <title>, else its first
// level-1 heading, else the file's name. Headings of levels 1 to the chosen level start sections
// (from level 2 when a single level-1 heading names the whole page), as in Markdown. Style sheets
// of the page's <style> elements hide what they set to display: none; no linked file, script or
// address is ever read, and a link to another page keeps its target after its text.
#pragma once

#include <string_view>

#include "authoring/authoring.h"
#include "authoring/book_writer.h"

namespace quire::authoring {

void WriteHtml(std::string_view source, const AuthoringOptions& options, BookWriter& writer);

}  // namespace quire::authoring
