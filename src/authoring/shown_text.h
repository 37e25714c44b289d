// A text as a terminal shows it — a program's output, a formatted manual page — read the way a
// pager reads it: every line kept as it is (never reflowed, never a directive), tabs expanded to
// stops of 8, CR LF read as LF, a form feed a page break, a line longer than the viewer shows
// continued on the next, and a text that is not valid UTF-8 read byte for byte as code page 437.
// Overstrike and SGR sequences become the book's emphasis; every other control sequence and
// control character is dropped, so nothing of the text reaches the terminal as a command. A
// manual page (its first heading-shaped line is NAME) gets a section for each of its headings.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "authoring/authoring.h"
#include "authoring/book_writer.h"
#include "text/shown_line.h"

namespace quire::authoring {

using text::Emphasis;
using text::ShownLine;

// Never fails for the text's content; SourceErrors only where a limit of the book is crossed.
CompiledBook CompileShownText(std::string_view source, const AuthoringOptions& options);

// The text's lines, given to a writer; each line may begin a volume.
void WriteShownText(std::string_view source, const AuthoringOptions& options, BookWriter& writer);

}  // namespace quire::authoring
