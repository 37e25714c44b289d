// A Markdown table drawn with box characters: a frame around it, a rule under the header row, and
// columns as wide as their widest cell, aligned as the table says. A table wider than the page is
// narrowed one column at a time, widest first, until it fits; the cells of a narrowed column are
// cut, with one warning for the table.
#pragma once

#include <cmark-gfm.h>

#include <string>
#include <vector>

#include "authoring/book_writer.h"
#include "authoring/markdown_inlines.h"

namespace quire::authoring {

std::vector<std::string> DrawTable(cmark_node* table, int width, InlineRenderer& inlines,
                                   BookWriter& writer);

}  // namespace quire::authoring
