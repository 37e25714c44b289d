// A readable listing of a book image: every header field, then every line (backdrop lines
// after the book's) with its block, offset, kind and stored size, its text with the attribute
// codes, tabs, form feeds and page-break marks written as {b} {/b} {i} {/i} {u} {/u} {tab} {ff}
// {page}, and the runs of a picture as [attribute 'character'xcount]. UTF-8 output: the text of a
// code page 437 book as its glyphs, that of a UTF-8 book as it is, with control characters and
// bytes that are not UTF-8 written as in messages (\xNN, U+NNNN).
#pragma once

#include <string>
#include <string_view>

#include "book/book_image.h"

namespace quire::authoring {

std::string DumpImage(const BookImage& book);

// Text of a book (no codes) as the listing shows it.
std::string ShownBookText(std::string_view bytes, TextEncoding encoding);

}  // namespace quire::authoring
