// Code page 437 and the terminal's characters: the Unicode glyph of every byte (what a PC screen
// shows for it), the stand-in for terminals without UTF-8 (a line-drawing character or
// a plain ASCII character), and the way back from a typed or displayed character to its byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quire {

// The glyph of a byte as a Unicode code point. 00h and FFh show as blanks.
char32_t Cp437Glyph(uint8_t byte);

// How a byte is shown without UTF-8: a terminal alternate-charset letter (the VT100 line-drawing
// set: 'l' top left corner, 'q' horizontal line, 'a' checkerboard, ...) when one fits, else an
// ASCII character that reads like the glyph.
struct NarrowGlyph {
  char acs;    // 0: none
  char ascii;  // always printable ASCII
};
NarrowGlyph Cp437Narrow(uint8_t byte);

// The byte whose glyph is the code point; none when code page 437 has no such character. A
// blank gives 20h, so 00h and FFh are never the answer.
std::optional<uint8_t> Cp437FromUnicode(char32_t codePoint);

// Appends the UTF-8 form of a code point of the Basic Multilingual Plane (all glyphs are there).
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace quire
