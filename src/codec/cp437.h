// Code page 437 and the terminal's characters: the Unicode glyph of every byte (what a PC screen
// shows for it), the stand-in for terminals without UTF-8 (a line-drawing character or
// a plain ASCII character), the way back from a typed or displayed character to its byte, and
// UTF-8 both ways.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// The number of bytes of a UTF-8 sequence that begins with `lead`; 0 for a byte that begins none.
int Utf8SequenceLength(uint8_t lead);

// The UTF-8 sequence at the start of `text`: its length in bytes and its code point. Length 0
// when the bytes there are no valid sequence: a byte that begins none, a missing continuation
// byte (also one cut off by the end of `text`), an overlong form, a surrogate.
struct Utf8Sequence {
  int length = 0;
  char32_t codePoint = 0;
};
Utf8Sequence DecodeUtf8Sequence(std::string_view text);

}  // namespace quire
