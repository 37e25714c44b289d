// Random books for the volume tests, each made to run into one limit more than the others: the
// text blocks (long lines), the line count (short lines) or the section count (many sections);
// with text, literal, raw and picture lines, a backdrop that may itself cross from block 1 into
// block 2, and now and then a section title or a heading too long for the layout.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "book/book_builder.h"

namespace quire::testing {

enum class Crowding { TextBlocks, Lines, Sections };

struct RandomBook {
  BookBuilder builder;
  std::vector<size_t> sections;  // the first line of every section, counted from 0
};

inline size_t Pick(std::mt19937& random, size_t low, size_t high) {
  return std::uniform_int_distribution<size_t>(low, high)(random);
}

// Words that the fragment table holds, bytes it does not, and now and then a byte of a fragment
// code (the line is then stored literally).
inline std::string RandomText(std::mt19937& random, size_t length) {
  static const std::vector<std::string> pieces = {"the ",  "tion", "in",  "er",   "specif",
                                                  "will ", ", ",   "of ", "q",    "zz",
                                                  "~",     "e",    "\t",  "\x06", "\x05"};
  std::string text;
  while (text.size() < length)
    text += Pick(random, 0, 200) == 0 ? std::string(1, '\xC4') : pieces[Pick(random, 0, 14)];
  text.resize(length);
  if (!text.empty() && Pick(random, 0, 40) == 0) text[0] = '\x01';
  return text;
}

inline void AddRandomLine(std::mt19937& random, BookBuilder& builder, size_t longest) {
  const size_t kind = Pick(random, 0, 30);
  if (kind == 0) {
    builder.RawLine(std::string(Pick(random, 0, longest), 'r'));
  } else if (kind == 1) {
    builder.Picture({{0x1E, 0xDB, static_cast<uint8_t>(Pick(random, 1, 80))}}, Pick(random, 0, 1));
  } else {
    builder.Line(RandomText(random, Pick(random, 0, longest)));
  }
}

inline RandomBook MakeRandomBook(std::mt19937& random, Crowding crowding) {
  RandomBook book;
  BookBuilder& b = book.builder;
  b.Compressed(Pick(random, 0, 4) != 0).PageBreakChar(Pick(random, 0, 3) == 0 ? 'e' : '~');
  for (size_t h = Pick(random, 0, 40) == 0 ? 4 : Pick(random, 0, 3); h > 0; --h)
    b.Heading("heading");
  const size_t backdrop = Pick(random, 0, 2) == 0 ? Pick(random, 1, 255) : 0;
  for (size_t i = 0; i < backdrop; ++i)
    b.Backdrop(RandomText(random, Pick(random, 0, 250)));
  const size_t lines = crowding == Crowding::TextBlocks ? Pick(random, 2000, 5000)
                       : crowding == Crowding::Lines    ? Pick(random, 20000, 50000)
                                                        : Pick(random, 200, 800);
  const size_t longest = crowding == Crowding::TextBlocks ? 255 : 6;
  const size_t sectionEvery = crowding == Crowding::Sections ? 3 : 400;
  for (size_t i = 0; i < lines; ++i) {
    if (Pick(random, 1, sectionEvery) == 1) {
      book.sections.push_back(i);
      b.Section(Pick(random, 0, 1000) == 0 ? std::string(41, 's')
                                           : "Section " + std::to_string(book.sections.size()));
    }
    AddRandomLine(random, b, longest);
  }
  return book;
}

}  // namespace quire::testing
