// Text of a book source: UTF-8 decoded into characters with their columns, then turned into the
// code page 437 bytes of a stored line, with the emphasis markup {b}...{/b}, {i}...{/i},
// {u}...{/u} as attribute codes, "{{" as "{", and tab and form feed as themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quire::tools {

// A source line as characters; errors name `line` and the column of the character.
struct SourceLine {
  int line = 0;
  std::u32string chars;
};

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

// Decodes one line of UTF-8 (without its line end); invalid UTF-8 is a SourceError.
SourceLine DecodeUtf8(int line, std::string_view bytes);

// The code page 437 byte of chars[i], or a SourceError naming the character.
uint8_t Cp437Byte(const SourceLine& source, size_t i);

// A plain string field (title, heading, info line): every character as its byte, no markup;
// control characters are refused.
std::string FieldText(const SourceLine& source, size_t from);

// The bytes of a text line from chars[from]: markup as attribute codes, tab and form feed kept.
// A character whose byte would read as a code (attribute codes, tab, form feed, line end) is
// refused.
std::string StoredText(const SourceLine& source, size_t from);

// Display width of stored text bytes: attribute codes and the page-break mark take no column.
int DisplayWidth(std::string_view bytes, uint8_t pageBreakChar);

// The length of stored text bytes once decoded: a tab gives 8 blanks, every other byte one
// character (attribute codes and page-break marks included).
size_t DecodedLength(std::string_view bytes);

// The text with emphasis still on at its end closed there.
std::string EmphasisClosed(std::string text);

// A word of a paragraph, or a reflowed line, with the source line it comes from (for a line:
// the source line of its first word).
struct SourceWord {
  std::string text;
  int line = 0;
};

// Appends the blank-separated words of stored text from one source line.
void AppendWords(std::vector<SourceWord>& words, std::string_view text, int line);

// Lines of at most `width` columns from the words of a paragraph; emphasis still on at a line's
// end is closed there and opened again on the next. No line begins with a word that would read
// as a line prefix or a picture marker ("-C-", "[X", 1Bh): the word before it goes down with it
// when there is one.
std::vector<SourceWord> Reflow(const std::vector<SourceWord>& words, int width,
                               uint8_t pageBreakChar);

}  // namespace quire::tools
