// A manual page's source told by its shape, so that it can be formatted rather than shown as
// the roff it is written in, whatever the file is named.
#pragma once

#include <cstddef>
#include <string_view>

namespace quire {

// How far into a text the heading request of a manual page is looked for: past the longest
// preamble of comments and macro definitions that the generators of manual pages write.
inline constexpr size_t kManualHeadLength = 8192;

// Whether the text is a manual page's source: it starts as roff does (its first line that is
// not blank a request or a comment: `.\"`, `'\"`, `\"`), and a `.TH` (man) or `.Dd` (mdoc)
// request line stands within its first kManualHeadLength bytes, past any preamble of comments,
// macro definitions and conditions.
bool IsManualPageSource(std::string_view text);

}  // namespace quire
