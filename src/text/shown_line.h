// One line of a text as a terminal shows it, worked out when the line is drawn. Overstrike and SGR
// sequences become emphasis; every other control sequence and control character is dropped, so
// nothing of the text reaches the terminal as a command; tabs go to stops of 8. A text document's
// line is decoded from its bytes first: UTF-8 (a byte that begins no valid sequence shown as its
// code page 437 glyph) or code page 437, byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/text_encoding.h"

namespace quire::text {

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

// The characters of a line's bytes, control bytes kept as controls for ShowLine.
std::u32string DecodeLineBytes(std::string_view bytes, TextEncoding encoding);

// A line of a text document as it is drawn: decoded and shown with no SGR attribute in force at
// its start (a line is drawn without the lines before it), form feeds left out (a text document
// has no page breaks). The bytes are the line's without its newline (and, for line 1, without a
// byte order mark).
ShownLine ShowTextLine(std::string_view bytes, TextEncoding encoding);

}  // namespace quire::text
