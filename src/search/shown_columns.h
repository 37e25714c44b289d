// Where the page view shows the characters of a line's decoded text. The find matches against
// LineText(n, without codes), but the page view draws from the stored bytes: it hides the
// "-C-" and "[X...]" prefixes, shows no page-break mark, indents text lines by the margin, shifts
// everything left by HOffset and stops at column 80. ShownColumns walks the stored bytes by the
// page view's rules and gives, for each decoded character, the screen column that shows it.
#pragma once

#include <cstdint>
#include <vector>

#include "book/text_decoder.h"

namespace quire {

// columns[i] is the screen column (1 to 80) that shows character i of LineText(line, false), or 0
// where the page view does not show that character: a hidden prefix, a page-break mark, a place
// left of the window or beyond column 80, or a cell covered by the "«" or "»" mark. A line whose
// decoded text is not what the page view draws (a literal marker followed by a picture marker)
// gives no columns at all.
std::vector<int> ShownColumns(TextDecoder& text, uint16_t line, int margin, int hOffset);

}  // namespace quire
