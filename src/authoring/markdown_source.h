// A Markdown text (CommonMark with the table and strikethrough extensions, read by cmark-gfm) as
// a book. The title is the front matter's, else the first level-1 heading's, else the file's
// name. Headings stand in the text in bold after a blank line; those of levels 1 to the chosen
// level start sections (from level 2 when a single level-1 heading names the whole text).
// Paragraphs are reflowed; block quotes and list items are indented with their markers (a bar,
// bullets as •, numbers kept); code blocks are kept as they are, indented by 4; tables are drawn
// with box characters; a thematic break is a page break; HTML blocks are left out with a warning.
#pragma once

#include <string_view>

#include "authoring/authoring.h"
#include "authoring/book_writer.h"

namespace quire::authoring {

// Every fault is reported, at its line and column, in the SourceErrors thrown; the characters go
// through Typography as options.strict says.
CompiledBook CompileMarkdown(std::string_view source, const AuthoringOptions& options);

// The lines, sections and messages of the Markdown text, given to the writer.
void WriteMarkdown(std::string_view source, const AuthoringOptions& options, BookWriter& writer);

}  // namespace quire::authoring
