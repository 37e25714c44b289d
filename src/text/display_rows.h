// A text document's lines cut into display rows: a shown line wrapped at the window's width, and a
// line of more than kPieceBytes read and shown in pieces of at most that many bytes, each wrapped
// the same way, so that no line, however long, stalls a redraw.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "codec/text_encoding.h"
#include "text/shown_line.h"

namespace quire::text {

inline constexpr size_t kPieceBytes = 64 * 1024;

// Characters [from, to) of a shown line.
struct DisplayRow {
  size_t from = 0;
  size_t to = 0;
};

// The rows of a shown line `width` characters wide (each character takes one column): as many as
// it fills, and one for an empty line.
std::vector<DisplayRow> WrapRows(const ShownLine& line, int width);

// How many of the bytes make the first piece: all of them up to kPieceBytes, else at most that
// many, not cutting a UTF-8 sequence, an overstrike or an escape sequence that ends near the cut.
size_t PieceLength(std::string_view bytes, TextEncoding encoding);

}  // namespace quire::text
