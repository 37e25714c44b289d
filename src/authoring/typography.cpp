#include "authoring/typography.h"

#include <algorithm>
#include <array>
#include <optional>

#include "authoring/source_text.h"
#include "codec/cp437.h"

namespace quire::authoring {

namespace {

// Stand-ins of punctuation, symbols, spaces and ligatures, by ranges of code points in order
// (FFh is the non-breaking blank of code page 437).
struct StandInRange {
  char32_t first;
  char32_t last;
  // An empty text means that the character is dropped, which is not the same as having no entry:
  // that ends as "?".
  std::string_view text;
};
constexpr std::array<StandInRange, 63> kStandIns = {{
    {0x00A9, 0x00A9, "(c)"}, {0x00AD, 0x00AD, ""},     {0x00AE, 0x00AE, "(R)"},
    {0x00B3, 0x00B3, "3"},   {0x00B4, 0x00B4, "'"},    {0x00B9, 0x00B9, "1"},
    {0x00BE, 0x00BE, "3/4"}, {0x00D7, 0x00D7, "x"},    {0x00DE, 0x00DE, "Th"},
    {0x00FE, 0x00FE, "th"},  {0x0132, 0x0132, "IJ"},   {0x0133, 0x0133, "ij"},
    {0x0149, 0x0149, "'n"},  {0x0152, 0x0152, "OE"},   {0x0153, 0x0153, "oe"},
    {0x01C4, 0x01C4, "DZ"},  {0x01C5, 0x01C5, "Dz"},   {0x01C6, 0x01C6, "dz"},
    {0x01C7, 0x01C7, "LJ"},  {0x01C8, 0x01C8, "Lj"},   {0x01C9, 0x01C9, "lj"},
    {0x01CA, 0x01CA, "NJ"},  {0x01CB, 0x01CB, "Nj"},   {0x01CC, 0x01CC, "nj"},
    {0x01E2, 0x01E2, "AE"},  {0x01E3, 0x01E3, "ae"},   {0x01F1, 0x01F1, "DZ"},
    {0x01F2, 0x01F2, "Dz"},  {0x01F3, 0x01F3, "dz"},   {0x01FC, 0x01FC, "AE"},
    {0x01FD, 0x01FD, "ae"},  {0x02B9, 0x02BC, "'"},    {0x0300, 0x036F, ""},
    {0x2000, 0x2006, " "},   {0x2007, 0x2007, "\xFF"}, {0x2008, 0x200A, " "},
    {0x200B, 0x200D, ""},    {0x2010, 0x2013, "-"},    {0x2014, 0x2015, "--"},
    {0x2018, 0x201B, "'"},   {0x201C, 0x201F, "\""},   {0x2024, 0x2024, "."},
    {0x2025, 0x2025, ".."},  {0x2026, 0x2026, "..."},  {0x202F, 0x202F, "\xFF"},
    {0x2032, 0x2032, "'"},   {0x2033, 0x2033, "\""},   {0x2039, 0x2039, "<"},
    {0x203A, 0x203A, ">"},   {0x2044, 0x2044, "/"},    {0x2060, 0x2060, ""},
    {0x20AC, 0x20AC, "EUR"}, {0x2122, 0x2122, "(TM)"}, {0x2212, 0x2212, "-"},
    {0xFB00, 0xFB00, "ff"},  {0xFB01, 0xFB01, "fi"},   {0xFB02, 0xFB02, "fl"},
    {0xFB03, 0xFB03, "ffi"}, {0xFB04, 0xFB04, "ffl"},  {0xFB05, 0xFB06, "st"},
    {0xFE00, 0xFE0F, ""},    {0xFEFF, 0xFEFF, ""},     {0x1F3FB, 0x1F3FF, ""},
}};

// The base letter of every code point of two blocks of accented Latin letters, "?" where there
// is none (the multi-letter ones are stand-ins above).
struct LetterBlock {
  char32_t first;
  // Indexed by the distance from first, so a letter added or lost in the middle shifts the base
  // letter of every code point after it.
  std::string_view letters;
};
constexpr std::array<LetterBlock, 2> kLetters = {{
    {0x00C0,
     "AAAAAA?CEEEEIIIIDNOOOOO?OUUUUY??aaaaaa?ceeeeiiiidnooooo?ouuuuy?y"
     "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKkkLlLlLlL"
     "lLlNnNnNn?NnOoOoOo??RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs"
     "bB?????CcDD??????FfG???IKkl??Nn?Oo??Pp?????tTtTUu?VYyZz?????????"
     "?????????????AaIiOoUuUuUuUuUu?AaAa??GgGgKkOoOo??j???Gg??NnAa??Oo"
     "AaAaEeEeIiIiOoOoRrRrUuUuSsTt??Hh?d????AaEeOoOoOoOoYylntj??ACcLTs"
     "z??BU?EeJjQqRrYy"},
    {0x1E00,
     "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMm"
     "MmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsSsSsSsTtTtTtTtUuUuUuUuUuVvVv"
     "WwWwWwWwWwXxXxYyZzZzZzhtwy?sssS?AaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEe"
     "EeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOoUuUuUuUuUuUuUuYyYyYyYy??????"},
}};

// StandIn searches the ranges by halves, which finds the right one only while they ascend without
// overlapping; an entry put in the wrong place stops the build here.
static_assert(std::adjacent_find(kStandIns.begin(), kStandIns.end(),
                                 [](const StandInRange& a, const StandInRange& b) {
                                   return a.first > a.last || a.last >= b.first;
                                 }) == kStandIns.end());
// The lengths tie the strings to their blocks: U+00C0 to U+024F is 400 letters, U+1E00 to U+1EFF
// is 256.
static_assert(kLetters[0].letters.size() == 0x250 - 0xC0 && kLetters[1].letters.size() == 0x100);

bool IsControl(char32_t c) {
  return c < 0x20 || c == 0x7F;
}

std::string Times(int count) {
  return count == 1 ? "once" : std::to_string(count) + " times";
}

}  // namespace

std::string_view StandIn(char32_t c) {
  // Finds the first range that ends at or after c. It may still begin after c, when c lies in a
  // gap, hence the check of its first code point below.
  const auto range = std::lower_bound(kStandIns.begin(), kStandIns.end(), c,
                                      [](const StandInRange& r, char32_t v) { return r.last < v; });
  if (range != kStandIns.end() && range->first <= c) return range->text;
  for (const LetterBlock& block : kLetters) {
    // The lower bound is tested first because the subtraction is unsigned and would wrap for a
    // smaller c. U+0161 is 161 past U+00C0, and the letter there is "s".
    if (c >= block.first && c - block.first < block.letters.size()) {
      return block.letters.substr(c - block.first, 1);
    }
  }
  return "?";
}

std::string NoCp437Form(char32_t c) {
  return (IsControl(c) ? "control character " : "character ") + CodePointName(c) +
         " has no code page 437 form";
}

void Typography::Append(std::string& out, char32_t c, int line, int column, SourceReport& report) {
  if (c >= 0x20 && c < 0x7F) {
    out.push_back(static_cast<char>(c));
    return;
  }
  // The C1 range is kept out here and gets no byte below either, so in a UTF-8 book it ends as an
  // error under strict and else as a counted "?".
  if (IsUtf8() && !IsControl(c) && (c < 0x80 || c > 0x9F)) {
    out += Utf8(std::u32string_view(&c, 1));
    return;
  }
  // Control characters are never looked up, so they reach the error below whatever the code page
  // lookup would give for them.
  const auto byte = IsControl(c) || IsUtf8() ? std::nullopt : Cp437FromUnicode(c);
  if (byte) {
    out.push_back(static_cast<char>(*byte));
    return;
  }
  // One "?" holds the place of the refused character, and reading goes on to find further errors.
  // It is not counted in replaced_, so the summary does not repeat what has its own error.
  if (IsControl(c) || strict_) {
    report.Error(line, column, NoCp437Form(c));
    out.push_back('?');
    return;
  }
  ++replaced_[c];
  out += StandIn(c);
}

void Typography::ReportSummary(SourceReport& report) const {
  if (replaced_.empty()) return;
  int total = 0;
  std::string each;
  // The map is ordered by code point, so the list comes out the same wherever the characters stood
  // in the text. One U+200B and three U+2014 give a total of 4, with U+200B named first as "left
  // out once" and U+2014 after it with "3 times".
  for (const auto& [c, count] : replaced_) {
    total += count;
    const std::string_view text = StandIn(c);
    each += each.empty() ? ": " : ", ";
    const std::string shown = Utf8(std::u32string_view(&c, 1)) + " (" + CodePointName(c) + ")";
    // A dropped character is named by its code point alone, and a blank is put in words, since
    // neither would show in the message.
    each += text.empty()                    ? CodePointName(c) + " left out"
            : text == " " || text == "\xFF" ? shown + " as a blank"
                                            : shown + " as " + Glyphs(text);
    each += " " + Times(count);
  }
  report.Warning(0, 0,
                 std::to_string(total) + (total == 1 ? " character" : " characters") +
                     " without a code page 437 form written as stand-ins (--strict refuses them)" +
                     each);
}

}  // namespace quire::authoring
