/*
 * Turns an art line and its optional ink line into runs, column by column: Cp437Byte gives the
 * character, InkAt the attribute, and a pair equal to the last run's lengthens that run. Faults
 * found here are thrown as SourceError, with columns counted from 1.
 */
#include "authoring/picture_notation.h"

#include "authoring/source_error.h"

namespace quire::authoring {

namespace {

uint8_t InkAt(const SourceLine* ink, size_t column, const std::map<char32_t, uint8_t>& inks) {
  if (ink == nullptr || column >= ink->chars.size() || ink->chars[column] == U' ') {
    return kDefaultInk;
  }
  const auto found = inks.find(ink->chars[column]);
  if (found == inks.end()) {
    throw SourceError(ink->line, static_cast<int>(column) + 1,
                      "ink letter has no colour: define it with @ink");
  }
  return found->second;
}

}  // namespace

std::vector<RunSpec> PictureRuns(const SourceLine& art, const SourceLine* ink,
                                 const std::map<char32_t, uint8_t>& inks) {
  // The loop below walks only the art's columns, so surplus ink would go unnoticed there. For 5
  // art characters the fault is put at column 6.
  if (ink != nullptr && ink->chars.size() > art.chars.size()) {
    throw SourceError(ink->line, static_cast<int>(art.chars.size()) + 1,
                      "ink line is longer than its art line");
  }
  std::vector<RunSpec> runs;
  for (size_t column = 0; column < art.chars.size(); ++column) {
    if (art.chars[column] == U'\t') {
      throw SourceError(art.line, static_cast<int>(column) + 1,
                        "a picture cannot hold a tab: draw blanks");
    }
    const uint8_t character = Cp437Byte(art, column);
    const uint8_t attribute = InkAt(ink, column, inks);
    // A full run is followed by a new one with the same pair: 300 equal columns become runs of 255
    // and 45.
    if (!runs.empty() && runs.back().character == character && runs.back().attribute == attribute &&
        runs.back().count < 255) {
      ++runs.back().count;
    } else {
      runs.push_back({attribute, character, 1});
    }
  }
  return runs;
}

}  // namespace quire::authoring
