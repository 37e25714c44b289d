// The headings of a formatted manual page (the output of man, as a terminal shows it): lines
// from column 1 of capital letters with digits, blanks and hyphens, after a blank line or at the
// start; a text is a manual page when the first such line is NAME.
#pragma once

#include <string>
#include <string_view>

#include "text/shown_line.h"

namespace quire::text {

// A line shaped as a heading: from column 1, capitals with digits, blanks and hyphens, one
// capital at least.
bool IsHeadingShaped(std::u32string_view chars);

// A line of blanks only, or empty.
bool IsBlankLine(std::u32string_view chars);

// The heading's text, without the blanks after it: "NAME", "SEE ALSO".
std::u32string_view HeadingText(std::u32string_view chars);

// Whether a text whose first lines these bytes hold is a manual page: its first heading-shaped
// line after a blank line (or first of all) reads NAME. The bytes are cut at a line's end or
// not; a last line without its newline is looked at too.
bool StartsAsManualPage(std::string_view bytes, TextEncoding encoding);

}  // namespace quire::text
