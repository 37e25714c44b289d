// The encoding of a book made from a source. A book is code page 437, as it always was, unless a
// letter, digit or ideograph of its source has no code page 437 form and no stand-in but "?"
// (Cyrillic, Greek beyond code page 437's letters, CJK, Arabic, ...): such a source becomes a
// UTF-8 book, so that its text can be read. Punctuation and accented Latin letters with a stand-in
// (dashes, curly quotes, ő as o) keep folding, so that a source builds the same image it built
// before. A UTF-8 book's text is composed to NFC (e + U+0301 is stored as é).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "book/book_image.h"

namespace quire::authoring {

// True for a character that only a UTF-8 book shows: a letter, digit or ideograph without a code
// page 437 form whose stand-in would be "?".
bool NeedsUtf8(char32_t c);

// The encoding of a book made from `source`: `asked` when it is given, else UTF-8 when a
// character of the source, composed to NFC, NeedsUtf8. Bytes that are not UTF-8 are passed over;
// with `malformedIsCp437` a source that holds any is read byte for byte as code page 437, and so
// is code page 437 unless asked otherwise.
TextEncoding ChosenEncoding(std::string_view source, std::optional<TextEncoding> asked,
                            bool malformedIsCp437 = false);

// The source as a book of `encoding` reads it, when that is not the source as it stands: in
// UTF-8 composed to NFC, unless `malformedIsCp437` and it is not valid UTF-8 (it is then read
// byte for byte).
std::optional<std::string> Composed(std::string_view source, TextEncoding encoding,
                                    bool malformedIsCp437 = false);

// The length of the longest start of stored text that holds at most `maxBytes` bytes and at most
// `maxColumns` columns and ends between two characters: in code page 437 a byte is a character
// and a column; in UTF-8 a character is a grapheme cluster, as wide as a terminal draws it
// (East Asian ambiguous ones narrow).
size_t WholeCharacters(std::string_view bytes, size_t maxBytes, int maxColumns,
                       TextEncoding encoding);

// Stored text (without codes) as UTF-8 for a message: code page 437 bytes as their glyphs.
std::string ShownText(std::string_view bytes, TextEncoding encoding);

// "characters" or, where a limit counts the bytes of UTF-8 text, "bytes".
const char* LengthUnit(TextEncoding encoding);

// The number of characters (in UTF-8 grapheme clusters) of stored text.
size_t CharacterCount(std::string_view bytes, TextEncoding encoding);

}  // namespace quire::authoring
