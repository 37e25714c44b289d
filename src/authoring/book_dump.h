// A readable listing of a book image: every header field, then every line (backdrop lines
// after the book's) with its block, offset, kind and stored size, its text with the attribute
// codes, tabs, form feeds and page-break marks written as {b} {/b} {i} {/i} {u} {/u} {tab} {ff}
// {page}, and the runs of a picture as [attribute 'character'xcount]. UTF-8 output.
#pragma once

#include <string>

#include "book/book_image.h"

namespace quire::authoring {

std::string DumpImage(const BookImage& book);

}  // namespace quire::authoring
