// Lines cut into display rows at a width, and lines of more than 64 KB read in pieces that show
// as the whole line does.
#include "text/display_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quire::text {
namespace {

// Wraps a line of the given length and returns each row as a half-open range of characters. The
// emphasis list is made as long as the characters, one entry for each.
std::vector<std::pair<size_t, size_t>> Rows(size_t length, int width) {
  ShownLine line;
  line.chars.assign(length, U'x');
  line.emphasis.assign(length, Emphasis::None);
  std::vector<std::pair<size_t, size_t>> rows;
  for (const DisplayRow& row : WrapRows(line, width))
    rows.emplace_back(row.from, row.to);
  return rows;
}

TEST(DisplayRows, ALineFillsAsManyRowsAsItNeeds) {
  using R = std::vector<std::pair<size_t, size_t>>;
  EXPECT_EQ(Rows(0, 80), (R{{0, 0}})) << "an empty line takes a row";
  EXPECT_EQ(Rows(80, 80), (R{{0, 80}}));
  EXPECT_EQ(Rows(81, 80), (R{{0, 80}, {80, 81}}));
  EXPECT_EQ(Rows(10, 4), (R{{0, 4}, {4, 8}, {8, 10}}));
  // A width of 0 is taken as 1, so two characters give two rows.
  EXPECT_EQ(Rows(2, 0), (R{{0, 1}, {1, 2}})) << "no row is narrower than one column";
}

// Shows a line piece by piece, as the viewer shows one of more than 64 KB.
std::u32string ShownInPieces(std::string_view bytes, TextEncoding encoding, size_t& pieces) {
  std::u32string chars;
  pieces = 0;
  // Each piece is shown on its own, with nothing carried over, so the result matches the whole
  // line only if no cut falls inside a sequence. The loop moves on because a piece of a non-empty
  // line has at least one byte.
  while (!bytes.empty()) {
    const size_t length = PieceLength(bytes, encoding);
    EXPECT_GT(length, 0u);
    EXPECT_LE(length, kPieceBytes);
    chars += ShowTextLine(bytes.substr(0, length), encoding).chars;
    bytes.remove_prefix(length);
    ++pieces;
  }
  return chars;
}

TEST(DisplayRows, ALongLineInPiecesShowsAsTheWholeLine) {
  struct Case {
    const char* name;
    std::string unit;
    TextEncoding encoding;
  };
  const Case cases[] = {
      {"plain", "abcdefg", TextEncoding::Utf8},
      {"UTF-8 sequences", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", TextEncoding::Utf8},
      {"escape sequences", "ab\x1B[1;31mcd\x1B[0m", TextEncoding::Utf8},
      {"overstrike", "a\bab_\bc", TextEncoding::Utf8},
      {"code page 437", "ab\x82\xB0", TextEncoding::Cp437},
  };
  for (const Case& c : cases) {
    // Shifting by each length below the unit's puts every byte of the unit at the piece limit in
    // turn: the 10-byte UTF-8 unit is tried with 0 to 9 leading characters.
    for (size_t shift = 0; shift < c.unit.size(); ++shift) {
      std::string line = std::string(shift, 'x');
      while (line.size() <= 3 * kPieceBytes)
        line += c.unit;
      size_t pieces = 0;
      EXPECT_EQ(ShownInPieces(line, c.encoding, pieces), ShowTextLine(line, c.encoding).chars)
          << c.name << " shifted " << shift;
      // The line is just over three pieces long. Bytes held back at a cut move into the next
      // piece, and the fourth has ample room for them.
      EXPECT_EQ(pieces, 4u) << c.name;
    }
  }
}

TEST(DisplayRows, AShortLineIsOnePiece) {
  EXPECT_EQ(PieceLength("", TextEncoding::Utf8), 0u);
  EXPECT_EQ(PieceLength(std::string(kPieceBytes, 'a'), TextEncoding::Utf8), kPieceBytes);
  // One byte over the limit gives a full piece and leaves that byte for the next.
  EXPECT_EQ(PieceLength(std::string(kPieceBytes + 1, 'a'), TextEncoding::Utf8), kPieceBytes);
}

}  // namespace
}  // namespace quire::text
