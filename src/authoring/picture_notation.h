// Pictures drawn in the source: each art line is a row of characters as they should appear; in a
// picture with colours an ink line follows every art line, one letter per column naming an
// attribute defined with "@ink LETTER HEX" (a blank or a missing letter is 07h, light grey on
// black). Runs are the stretches of equal character and attribute, at most 255 long.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "authoring/source_text.h"
#include "book/book_builder.h"

namespace quire::authoring {

inline constexpr uint8_t kDefaultInk = 0x07;

// The runs of one art line; `ink` is its ink line (nullptr in a picture without colours).
std::vector<RunSpec> PictureRuns(const SourceLine& art, const SourceLine* ink,
                                 const std::map<char32_t, uint8_t>& inks);

}  // namespace quire::authoring
