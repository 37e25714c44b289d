// A plain text as a book. No line is a directive. Paragraphs (lines up to a blank line) are
// reflowed to the page, keeping the indent of their first line and of their second (a hanging
// indent), unless the options keep every line as it is. Tabs are expanded to stops of 8, CR LF
// is read as LF, every form feed becomes a page break, lines that match the section pattern
// start sections, and a text that is not valid UTF-8 is read byte for byte as code page 437.
#pragma once

#include <string_view>

#include "authoring/authoring.h"
#include "authoring/book_writer.h"

namespace quire::authoring {

// Every fault is reported in the SourceErrors thrown; a section pattern that is no regular
// expression is a std::invalid_argument.
CompiledBook CompileText(std::string_view source, const AuthoringOptions& options);

// The lines, sections and messages of the plain text, given to the writer.
void WriteText(std::string_view source, const AuthoringOptions& options, BookWriter& writer);

}  // namespace quire::authoring
