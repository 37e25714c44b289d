// A Markdown table drawn with box characters: a frame around it, a rule under the header row, and
// columns as wide as their widest cell, aligned as the table says. A table wider than the page is
// narrowed one column at a time, widest first, until it fits; the cells of a narrowed column are
// cut, with one warning for the table (at `sourceLine`).
#pragma once

#include <cmark-gfm.h>

#include <string>
#include <vector>

#include "authoring/book_writer.h"
#include "authoring/markdown_inlines.h"

namespace quire::authoring {

std::vector<std::string> DrawTable(cmark_node* table, int width, InlineRenderer& inlines,
                                   BookWriter& writer);

// The same table from the stored text of its cells, row by row (each row as many cells as there
// are alignments: 'l', 'c', 'r' or 0), a rule under the first row when it is a header.
std::vector<std::string> DrawGrid(const std::vector<std::vector<std::string>>& rows,
                                  const std::vector<uint8_t>& alignments, bool header, int width,
                                  BookWriter& writer, int sourceLine);

}  // namespace quire::authoring
