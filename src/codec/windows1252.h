// Windows-1252, the superset of Latin-1 that real files use, and the rule that tells a text in it
// from one in code page 437 when neither is UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

namespace quire {

// The character of a Windows-1252 byte; the five bytes it leaves undefined (81h, 8Dh, 8Fh, 90h,
// 9Dh) give U+FFFD.
char32_t Windows1252Glyph(uint8_t byte);

// True when a text that is not UTF-8 reads as Windows-1252: it has bytes of 80h and above, every
// run of them that stands between two ASCII letters is made of Windows-1252 letters (café, Müller,
// naïve), and no run of three or more code page 437 line-drawing bytes (B0h-DFh) appears, as
// frames and tables drawn in code page 437 have them. Otherwise the text is code page 437.
bool ReadsAsWindows1252(std::string_view text);

}  // namespace quire
