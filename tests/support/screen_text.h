// Reading the screen in tests: rows as text, attributes as hex pairs, the viewer's cells.
#pragma once

#include <cstdio>
#include <string>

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

// The whole screen with "|" at both edges of every row, for messages of failed checks.
inline std::string ScreenDump(const Console& console) {
  std::string dump;
  for (int row = 1; row <= console.ScreenRows(); ++row)
    dump += "|" + RowText(console, row) + "|\n";
  return dump;
}

}  // namespace quire::testing
