// Text of a book source: UTF-8 decoded into characters with their columns, then turned into the
// code page 437 bytes of a stored line, with the emphasis markup {b}...{/b}, {i}...{/i},
// {u}...{/u} as attribute codes, "{{" as "{", and tab and form feed as themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/reflower.h"
#include "authoring/source_error.h"

namespace quire::authoring {

class Typography;

// A source line as characters; errors name `line` and the column of the character.
struct SourceLine {
  int line = 0;
  std::u32string chars;
};

// "U+NNNN" for a message.
std::string CodePointName(char32_t c);

// The value of a hex digit, -1 for any other character.
int HexDigit(char32_t c);

// Code page 437 bytes (a title, a page-break character) as UTF-8 for a message.
std::string Glyphs(std::string_view bytes);

// The page-break character a @page-break value names: one printable ASCII character other than
// "{", or "\\xNN" for a control byte that a text line gives no other meaning and no fragment of
// the compression table holds; nothing for any other value.
std::optional<uint8_t> PageBreakByte(std::u32string_view value);

// Characters as UTF-8 (for messages).
std::string Utf8(std::u32string_view chars);

// A line of a text file as its bytes, numbered from 1, without its line end (LF or CR LF).
struct FileLine {
  int line;
  std::string_view bytes;
};

// The lines of a text one at a time, a leading UTF-8 byte-order mark left out: a reader takes
// each when it needs it, and stops where it likes.
class FileLines {
 public:
  explicit FileLines(std::string_view source);
  // The next line; nothing after the last.
  std::optional<FileLine> Next();

 private:
  std::string_view source_;
  size_t next_ = 0;  // where the next line begins
  int number_ = 0;
};

// The place of the first malformed UTF-8 sequence of a text, its column in characters, as
// FileLines numbers the lines; nothing when the text is valid UTF-8.
struct TextPlace {
  int line = 0;
  int column = 0;
};
std::optional<TextPlace> FirstMalformedUtf8(std::string_view source);

// Decodes one line of UTF-8 (without its line end). Each malformed sequence is an error in the
// report and a "?" in the line.
SourceLine DecodeUtf8(int line, std::string_view bytes, SourceReport& report);

// The code page 437 byte of chars[i] exactly (a picture has no stand-ins, which would move its
// columns), or a SourceError naming the character.
uint8_t Cp437Byte(const SourceLine& source, size_t i);

// The bytes of a text line from chars[from]: markup as attribute codes, tab and form feed kept,
// the other characters as Typography writes them. A character whose byte would read as a code
// (attribute codes, tab, form feed, line end) is an error and left out.
std::string StoredText(const SourceLine& source, size_t from, Typography& typography,
                       SourceReport& report);

// The most characters of a line as the viewer decodes it.
inline constexpr size_t kMaxLineLength = 255;

// Why stored text cannot be a line of the book (it begins with a picture marker, is a program
// line without "]", or decodes to more than kMaxLineLength characters); nothing when it can.
std::optional<std::string> TextLineFault(const std::string& text);

// The number from line.chars[value] to the end, or a SourceError "expected a number from LOW
// to HIGH".
int NumberValue(const SourceLine& line, size_t value, int low, int high);

// Two hex digits at `value`, which moves past them and the blanks after them, or a SourceError.
uint8_t HexByteValue(const SourceLine& line, size_t& value);

// Display width of stored text bytes: attribute codes and the page-break mark take no column, a
// tab 8; in UTF-8 text every other character takes the columns of its grapheme cluster.
int DisplayWidth(std::string_view bytes, uint8_t pageBreakChar, bool utf8 = false);

// The length of stored text bytes once decoded: a tab gives 8 blanks, every other byte one
// character (attribute codes and page-break marks included).
size_t DecodedLength(std::string_view bytes);

// The text with emphasis still on at its end closed there.
std::string EmphasisClosed(std::string text);

}  // namespace quire::authoring
