// Reading the screen in tests: rows as code page 437 bytes or as the glyphs they show, attributes
// as hex pairs or as runs, and the whole screen written out as an expectation to paste.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "codec/cp437.h"
#include "screen/console.h"

namespace quire::testing {

// Characters of columns first..last of a row, as code page 437 bytes.
inline std::string RowText(const Console& console, int row, int first = 1, int last = 80) {
  std::string text;
  for (int col = first; col <= last; ++col)
    text += static_cast<char>(console.Cell(col, row).ch);
  return text;
}

// Attribute bytes of columns first..last of a row, as two hex digits each.
inline std::string RowAttributes(const Console& console, int row, int first = 1, int last = 80) {
  std::string text;
  char pair[3];
  for (int col = first; col <= last; ++col) {
    std::snprintf(pair, sizeof pair, "%02X", console.Cell(col, row).attr);
    text += pair;
  }
  return text;
}

inline uint8_t AttrAt(const Console& console, int col, int row) {
  return console.Cell(col, row).attr;
}

// Code page 437 bytes as the glyphs a PC screen shows for them, in UTF-8: "┌──", "§ Title". 00h and
// FFh, which show as blanks, are written "␀" and "␣" so that they are told from a space.
inline std::string Glyphs(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto ch = static_cast<uint8_t>(c);
    AppendUtf8(text, ch == 0x00 ? U'\u2400' : ch == 0xFF ? U'\u2423' : Cp437Glyph(ch));
  }
  return text;
}

// A screen's cells row by row, kScreenColumns to a row: a console's or what a terminal was given.
using Cells = std::vector<ScreenCell>;

inline const ScreenCell& CellAt(const Cells& cells, int col, int row) {
  return cells.at(static_cast<size_t>(row - 1) * kScreenColumns + static_cast<size_t>(col - 1));
}

// The glyphs of columns first..last of a row.
inline std::string GlyphRow(const Console& console, int row, int first = 1, int last = 80) {
  return Glyphs(RowText(console, row, first, last));
}

// Columns first..last of a row as a UTF-8 terminal shows them: a cell's own glyph where it has
// one, else its code page 437 glyph; the right half of a wide character adds nothing.
inline std::string Utf8Row(const Console& console, int row, int first = 1, int last = 80) {
  std::string text;
  for (int col = first; col <= last; ++col) {
    const ScreenCell cell = console.Cell(col, row);
    if (cell.width == 0) continue;
    if (cell.glyph == 0) {
      AppendUtf8(text, Cp437Glyph(cell.ch));
    } else if ((cell.glyph & kClusterGlyph) != 0) {
      text += console.Clusters().Text(cell.glyph);
    } else {
      AppendUtf8(text, cell.glyph);
    }
  }
  return text;
}

// The bytes padded with blanks to a whole row, as glyphs ended by "|": a row as ScreenShows
// expects it, for rows whose text a test computes.
inline std::string AsRow(std::string bytes) {
  bytes.resize(kScreenColumns, ' ');
  return Glyphs(bytes) + "|";
}

// A whole row as glyphs ended by "|", so that blanks at the end are seen.
inline std::string ShownRow(const Cells& cells, int row) {
  std::string bytes;
  for (int col = 1; col <= kScreenColumns; ++col)
    bytes += static_cast<char>(CellAt(cells, col, row).ch);
  return Glyphs(bytes) + "|";
}
inline std::string ShownRow(const Console& console, int row) {
  return ShownRow(console.Cells(), row);
}

// Attribute bytes of columns first..last of a row as runs of equal bytes: "1F*10 70*5 1F*65".
inline std::string AttributeRuns(const Cells& cells, int row, int first = 1, int last = 80) {
  std::string runs;
  char run[16];
  for (int col = first; col <= last;) {
    const uint8_t attr = CellAt(cells, col, row).attr;
    int end = col;
    while (end < last && CellAt(cells, end + 1, row).attr == attr)
      ++end;
    std::snprintf(run, sizeof run, "%s%02X*%d", runs.empty() ? "" : " ", attr, end - col + 1);
    runs += run;
    col = end + 1;
  }
  return runs;
}
inline std::string AttributeRuns(const Console& console, int row, int first = 1, int last = 80) {
  return AttributeRuns(console.Cells(), row, first, last);
}

// The whole screen in glyphs with "|" at both edges of every row, for messages of failed checks.
inline std::string ScreenDump(const Console& console) {
  std::string dump;
  for (int row = 1; row <= console.ScreenRows(); ++row)
    dump += "|" + GlyphRow(console, row) + "|\n";
  return dump;
}

// Rows first..last as shown rows, and as attribute runs.
inline std::vector<std::string> ScreenGlyphs(const Cells& cells, int first, int last) {
  std::vector<std::string> rows;
  for (int row = first; row <= last; ++row)
    rows.push_back(ShownRow(cells, row));
  return rows;
}
inline std::vector<std::string> ScreenAttributes(const Cells& cells, int first, int last) {
  std::vector<std::string> rows;
  for (int row = first; row <= last; ++row)
    rows.push_back(AttributeRuns(cells, row));
  return rows;
}

// Rows as the source of a C++ list, ready to paste into a test as its expectation.
inline std::string AsExpectation(const std::vector<std::string>& rows) {
  std::string text = "{\n";
  for (const std::string& row : rows) {
    text += "    \"";
    for (const char c : row)
      text += c == '"' || c == '\\' ? std::string{'\\', c} : std::string{c};
    text += "\",\n";
  }
  return text + "}\n";
}

}  // namespace quire::testing
