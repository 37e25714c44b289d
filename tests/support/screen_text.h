// Reading the screen in tests: rows as code page 437 bytes or as the glyphs they show, attributes
// as hex pairs or as runs, and the whole screen written out as an expectation to paste.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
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

// The glyphs of columns first..last of a row.
inline std::string GlyphRow(const Console& console, int row, int first = 1, int last = 80) {
  return Glyphs(RowText(console, row, first, last));
}

// The bytes padded with blanks to a whole row, as glyphs ended by "|": a row as ScreenShows
// expects it, for rows whose text a test computes.
inline std::string AsRow(std::string bytes) {
  bytes.resize(kScreenColumns, ' ');
  return Glyphs(bytes) + "|";
}

// Attribute bytes of columns first..last of a row as runs of equal bytes: "1F*10 70*5 1F*65".
inline std::string AttributeRuns(const Console& console, int row, int first = 1, int last = 80) {
  std::string runs;
  char run[16];
  for (int col = first; col <= last;) {
    const uint8_t attr = console.Cell(col, row).attr;
    int end = col;
    while (end < last && console.Cell(end + 1, row).attr == attr)
      ++end;
    std::snprintf(run, sizeof run, "%s%02X*%d", runs.empty() ? "" : " ", attr, end - col + 1);
    runs += run;
    col = end + 1;
  }
  return runs;
}

// The whole screen in glyphs with "|" at both edges of every row, for messages of failed checks.
inline std::string ScreenDump(const Console& console) {
  std::string dump;
  for (int row = 1; row <= console.ScreenRows(); ++row)
    dump += "|" + GlyphRow(console, row) + "|\n";
  return dump;
}

// A whole row as glyphs ended by "|", so that blanks at the end are seen.
inline std::string ShownRow(const Console& console, int row) {
  return GlyphRow(console, row) + "|";
}

// Rows first..last of the screen (last 0: the bottom row) as shown rows.
inline std::vector<std::string> ScreenGlyphs(const Console& console, int first = 1, int last = 0) {
  std::vector<std::string> rows;
  for (int row = first; row <= (last > 0 ? last : console.ScreenRows()); ++row)
    rows.push_back(ShownRow(console, row));
  return rows;
}

// Rows first..last of the screen as attribute runs.
inline std::vector<std::string> ScreenAttributes(const Console& console, int first = 1,
                                                 int last = 0) {
  std::vector<std::string> rows;
  for (int row = first; row <= (last > 0 ? last : console.ScreenRows()); ++row)
    rows.push_back(AttributeRuns(console, row));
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
