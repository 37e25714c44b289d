// Unicode text as the screen shows it: grapheme clusters, the columns each takes, composition
// (NFC) and case folding. The one place that knows utf8proc. Bytes that are not UTF-8 are each a
// cluster of their own, one column wide, so that a caller can show them as their code page 437
// glyphs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quire::unicode {

// How East Asian ambiguous characters (Greek, Cyrillic, é, box drawing, ...) are counted: narrow
// everywhere but under a CJK locale, where terminals draw them wide.
enum class AmbiguousWidth { kNarrow, kWide };

// The ambiguous width of a locale named by LC_ALL, LC_CTYPE or LANG: wide for ja, ko and zh.
AmbiguousWidth AmbiguousWidthOfLocale(std::string_view locale);

// The length in bytes of the grapheme cluster at the start of `text` (0 only for empty text). A
// byte that begins no valid UTF-8 sequence is a cluster of one byte.
size_t ClusterLength(std::string_view text);

// The columns a cluster takes: 2 for wide characters and emoji, 1 otherwise (also for a byte
// that is not UTF-8), 0 for a cluster of marks or format characters with nothing to stand on.
int ClusterWidth(std::string_view cluster, AmbiguousWidth ambiguous);

// True for clusters whose width terminals disagree on: emoji, a variation selector 16, a
// zero-width joiner sequence, regional-indicator flags. A painter addresses the next run
// absolutely after one.
bool WidthUncertain(std::string_view cluster);

// The text composed to NFC (e + U+0301 becomes é). Bytes that are not UTF-8 stay as they are and
// break composition there.
std::string ComposeNfc(std::string_view text);

// The text case-folded by Unicode's rules, for comparing without regard to case. Bytes that are
// not UTF-8 stay as they are.
std::string FoldCase(std::string_view text);

// True for a letter of any script (ideographs included), a decimal digit or a letter number.
bool IsLetterOrDigit(char32_t c);

// Punctuation that opens (brackets, opening quotes) and that closes or ends (closing brackets and
// quotes, full stops, commas): a line does not end after the one nor begin with the other.
bool IsOpeningPunctuation(char32_t c);
bool IsClosingPunctuation(char32_t c);

// The columns of a text: the widths of its clusters added up.
int TextWidth(std::string_view text, AmbiguousWidth ambiguous);

// The length in bytes of the longest start of `text` made of whole clusters that is at most
// `maxBytes` long and takes at most `maxColumns` columns.
size_t WholeClusters(std::string_view text, size_t maxBytes, int maxColumns,
                     AmbiguousWidth ambiguous);

}  // namespace quire::unicode
