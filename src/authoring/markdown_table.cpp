/*
 * Draws a table as lines of box characters in two stages. DrawTable walks the cmark nodes and
 * renders each cell to stored text, giving every row the same number of cells; DrawGrid, which
 * also takes such rows directly, measures the columns, narrows them to the page and puts the
 * frame, rows and rules together. Widths are counted in the writer's columns rather than in bytes,
 * and the rules and the rows share one set of widths, so the verticals meet the junctions.
 */
#include "authoring/markdown_table.h"

#include <cmark-gfm-core-extensions.h>

#include <algorithm>

#include "authoring/source_text.h"
#include "book/text_decoder.h"
#include "codec/unicode.h"

namespace quire::authoring {

namespace {

// Box characters of code page 437.
constexpr uint8_t kHorizontal = 0xC4, kVertical = 0xB3;
struct Rule {
  uint8_t left, middle, right;
};
constexpr Rule kTop{0xDA, 0xC2, 0xBF}, kUnderHeader{0xC3, 0xC5, 0xB4}, kBottom{0xC0, 0xC1, 0xD9};

std::string RuleLine(const std::vector<int>& widths, const Rule& rule, const BookWriter& writer) {
  std::string line = writer.Glyph(rule.left);
  for (size_t c = 0; c < widths.size(); ++c) {
    // The 2 is the blank on each side of a cell. Widths 3 and 1 give 1+5+1+3+1 = 11 columns, the
    // same sum DrawGrid makes when it totals the table.
    for (int i = 0; i < widths[c] + 2; ++i)
      line += writer.Glyph(kHorizontal);
    line += writer.Glyph(c + 1 < widths.size() ? rule.middle : rule.right);
  }
  return line;
}

// The first `width` columns of a cell, cut between two characters; emphasis still on where it is
// cut is closed there.
std::string Cut(const std::string& cell, int width, const BookWriter& writer) {
  std::string out;
  int columns = 0;
  uint8_t emphasis = 0;
  for (size_t i = 0; i < cell.size();) {
    const auto b = static_cast<uint8_t>(cell[i]);
    // An attribute code is copied without counting a column, so one that follows the last
    // character that fits is still kept.
    if (IsAttributeCode(b)) {
      emphasis = b == code::kBoldOn || b == code::kItalicOn || b == code::kUnderlineOn ? b : 0;
      out.push_back(cell[i++]);
      continue;
    }
    const std::string_view rest = std::string_view(cell).substr(i);
    const size_t length = writer.IsUtf8() ? unicode::ClusterLength(rest) : 1;
    const int shown = writer.Columns(rest.substr(0, length));
    // A character two columns wide may not fit in the last column: at width 3 the second of two
    // such characters would reach 4, so the result has 2 columns and Fitted fills the third with a
    // blank.
    if (columns + shown > width) {
      if (emphasis != 0) out.push_back(static_cast<char>(code::kBoldOff));
      return out;
    }
    columns += shown;
    out.append(rest.substr(0, length));
    i += length;
  }
  return out;
}

// Cuts the cell first and then pads it to the column width. When centred, an odd blank goes to the
// right: room 3 puts 1 before and 2 after. Alignments other than 'r' and 'c' put all the room
// after the text.
std::string Fitted(const std::string& cell, int width, uint8_t alignment,
                   const BookWriter& writer) {
  const std::string cut = Cut(cell, width, writer);
  const int room = width - writer.Columns(cut);
  const int before = alignment == 'r' ? room : alignment == 'c' ? room / 2 : 0;
  return std::string(static_cast<size_t>(before), ' ') + cut +
         std::string(static_cast<size_t>(room - before), ' ');
}

}  // namespace

std::vector<std::string> DrawTable(cmark_node* table, int width, InlineRenderer& inlines,
                                   BookWriter& writer) {
  const size_t columns = cmark_gfm_extensions_get_table_columns(table);
  const uint8_t* alignments = cmark_gfm_extensions_get_table_alignments(table);
  std::vector<std::vector<std::string>> rows;
  bool header = false;
  for (cmark_node* row = cmark_node_first_child(table); row; row = cmark_node_next(row)) {
    header = header || cmark_gfm_extensions_get_table_row_is_header(row) != 0;
    // Each row gets exactly `columns` cells: those a row lacks stay empty and those beyond are
    // passed over. DrawGrid indexes every row by column without a check and relies on this.
    std::vector<std::string> cells(columns);
    size_t c = 0;
    for (cmark_node* cell = cmark_node_first_child(row); cell && c < columns;
         cell = cmark_node_next(cell), ++c) {
      for (const std::string& piece : inlines.Render(cell))
        cells[c] += (cells[c].empty() ? "" : " ") + piece;
    }
    rows.push_back(std::move(cells));
  }
  return DrawGrid(rows,
                  alignments ? std::vector<uint8_t>(alignments, alignments + columns)
                             : std::vector<uint8_t>(columns, 0),
                  header, width, writer, cmark_node_get_start_line(table));
}

std::vector<std::string> DrawGrid(const std::vector<std::vector<std::string>>& rows,
                                  const std::vector<uint8_t>& alignments, bool header, int width,
                                  BookWriter& writer, int sourceLine) {
  const size_t columns = alignments.size();
  // Starting at 1 keeps a column whose cells are all empty visible in the frame.
  std::vector<int> widths(columns, 1);
  for (const auto& cells : rows)
    for (size_t c = 0; c < columns; ++c)
      widths[c] = std::max(widths[c], writer.Columns(cells[c]));
  // One column for the left frame, then for each table column its text, two blanks and the
  // vertical after it.
  int total = 1;
  for (const int w : widths)
    total += w + 3;
  // Taken before the loop, which counts `total` down, so that the warning tells the original
  // excess.
  const int over = total - width;
  // Each pass takes one column from the widest, the leftmost among equals. Widths 6 and 5 total
  // 18; for a page of 14 they go to 5,5, then 4,5, then 4,4, then 3,4. The loop also ends when no
  // column is wider than 1, and then the table stays wider than the page.
  for (; total > width; --total) {
    const auto widest = std::max_element(widths.begin(), widths.end());
    if (widest == widths.end() || *widest <= 1) break;
    --*widest;
  }
  if (over > 0) {
    writer.Warn(sourceLine, 1,
                "the table is " + std::to_string(over) +
                    " columns wider than the page; its widest cells are cut");
  }
  std::vector<std::string> lines{RuleLine(widths, kTop, writer)};
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string vertical = writer.Glyph(kVertical);
    std::string line = vertical;
    for (size_t c = 0; c < columns; ++c)
      line += " " + Fitted(rows[r][c], widths[c], alignments[c], writer) + " " + vertical;
    lines.push_back(line);
    // A header with no rows below it goes straight to the bottom rule.
    if (r == 0 && header && rows.size() > 1)
      lines.push_back(RuleLine(widths, kUnderHeader, writer));
  }
  lines.push_back(RuleLine(widths, kBottom, writer));
  return lines;
}

}  // namespace quire::authoring
