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

namespace quire::authoring {

enum class Emphasis : uint8_t { None, Bold, Italic, Underline };

// The SGR attributes in force; they last from line to line, as on a terminal.
struct SgrState {
  bool bold = false, italic = false, underline = false;
};

// One line as a terminal shows it: its characters, each with its emphasis.
struct ShownLine {
  std::u32string chars;
  std::vector<Emphasis> emphasis;
};

// The characters of one line of output with its control sequences applied. X BS X shows X in
// bold, _ BS X and X BS _ show X underlined, any other X BS Y shows Y; ESC [ ... m turns bold (1),
// italic (3) and underline (4) on and off (0, 22, 23, 24), colours dropped; every other escape
// sequence (CSI, OSC, DCS and the two-character ones) and control character is left out, except
// tab, which moves to the next stop of 8, and form feed, which is kept.
ShownLine ShowLine(std::u32string_view chars, SgrState& sgr);

// Never fails for the text's content; SourceErrors only where a limit of the book is crossed.
CompiledBook CompileShownText(std::string_view source, const AuthoringOptions& options);

// The text's lines, given to a writer; each line may begin a volume.
void WriteShownText(std::string_view source, const AuthoringOptions& options, BookWriter& writer);

}  // namespace quire::authoring
