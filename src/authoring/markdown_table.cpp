#include "authoring/markdown_table.h"

#include <cmark-gfm-core-extensions.h>

#include <algorithm>

#include "authoring/source_text.h"
#include "book/text_decoder.h"

namespace quire::authoring {

namespace {

// Box characters of code page 437.
constexpr char kHorizontal = '\xC4', kVertical = '\xB3';
struct Rule {
  char left, middle, right;
};
constexpr Rule kTop{'\xDA', '\xC2', '\xBF'}, kUnderHeader{'\xC3', '\xC5', '\xB4'},
    kBottom{'\xC0', '\xC1', '\xD9'};

int Width(const std::string& cell) {
  return DisplayWidth(cell, BookWriter::kPageBreak);
}

std::string RuleLine(const std::vector<int>& widths, const Rule& rule) {
  std::string line(1, rule.left);
  for (size_t c = 0; c < widths.size(); ++c) {
    line += std::string(static_cast<size_t>(widths[c]) + 2, kHorizontal);
    line.push_back(c + 1 < widths.size() ? rule.middle : rule.right);
  }
  return line;
}

// The first `width` columns of a cell; emphasis still on where it is cut is closed there.
std::string Cut(const std::string& cell, int width) {
  std::string out;
  int columns = 0;
  uint8_t emphasis = 0;
  for (const char c : cell) {
    const auto b = static_cast<uint8_t>(c);
    if (IsAttributeCode(b)) {
      emphasis = b == code::kBoldOn || b == code::kItalicOn || b == code::kUnderlineOn ? b : 0;
    } else if (columns == width) {
      if (emphasis != 0) out.push_back(static_cast<char>(code::kBoldOff));
      return out;
    } else {
      ++columns;
    }
    out.push_back(c);
  }
  return out;
}

std::string Fitted(const std::string& cell, int width, uint8_t alignment) {
  const std::string cut = Cut(cell, width);
  const int room = width - Width(cut);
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
  std::vector<int> widths(columns, 1);
  for (const auto& cells : rows)
    for (size_t c = 0; c < columns; ++c)
      widths[c] = std::max(widths[c], Width(cells[c]));
  int total = 1;
  for (const int w : widths)
    total += w + 3;
  const int over = total - width;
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
  std::vector<std::string> lines{RuleLine(widths, kTop)};
  for (size_t r = 0; r < rows.size(); ++r) {
    std::string line(1, kVertical);
    for (size_t c = 0; c < columns; ++c)
      line += " " + Fitted(rows[r][c], widths[c], alignments[c]) + " " + kVertical;
    lines.push_back(line);
    if (r == 0 && header && rows.size() > 1) lines.push_back(RuleLine(widths, kUnderHeader));
  }
  lines.push_back(RuleLine(widths, kBottom));
  return lines;
}

}  // namespace quire::authoring
