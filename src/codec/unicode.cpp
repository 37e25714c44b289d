/*
 * Measures and cuts UTF-8 text by the columns it fills on a terminal, and normalises, folds and
 * classifies characters with utf8proc's tables. TextWidth and WholeClusters walk a text the same
 * way: ClusterLength finds the next grapheme cluster and ClusterWidth gives its columns, asking
 * CodePointWidth and, for wide locales, the ambiguous table. Malformed bytes are no error: the
 * walk counts each as a cluster of one byte and one column, and the mappings copy it unchanged.
 * Nothing is remembered between calls.
 */
#include "codec/unicode.h"

#include <utf8proc.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "codec/cp437.h"

namespace quire::unicode {
namespace {

// Both ends belong to the range; a single code point has first equal to last.
struct Range {
  char32_t first;
  char32_t last;
};

// East Asian Width "A" (ambiguous) of UAX #11, the ranges that are one column wide elsewhere.
constexpr Range kAmbiguous[] = {
    {0x00A1, 0x00A1},   {0x00A4, 0x00A4},   {0x00A7, 0x00A8},   {0x00AA, 0x00AA},
    {0x00AD, 0x00AE},   {0x00B0, 0x00B4},   {0x00B6, 0x00BA},   {0x00BC, 0x00BF},
    {0x00C6, 0x00C6},   {0x00D0, 0x00D0},   {0x00D7, 0x00D8},   {0x00DE, 0x00E1},
    {0x00E6, 0x00E6},   {0x00E8, 0x00EA},   {0x00EC, 0x00ED},   {0x00F0, 0x00F0},
    {0x00F2, 0x00F3},   {0x00F7, 0x00FA},   {0x00FC, 0x00FC},   {0x00FE, 0x00FE},
    {0x0101, 0x0101},   {0x0111, 0x0111},   {0x0113, 0x0113},   {0x011B, 0x011B},
    {0x0126, 0x0127},   {0x012B, 0x012B},   {0x0131, 0x0133},   {0x0138, 0x0138},
    {0x013F, 0x0142},   {0x0144, 0x0144},   {0x0148, 0x014B},   {0x014D, 0x014D},
    {0x0152, 0x0153},   {0x0166, 0x0167},   {0x016B, 0x016B},   {0x01CE, 0x01CE},
    {0x01D0, 0x01D0},   {0x01D2, 0x01D2},   {0x01D4, 0x01D4},   {0x01D6, 0x01D6},
    {0x01D8, 0x01D8},   {0x01DA, 0x01DA},   {0x01DC, 0x01DC},   {0x0251, 0x0251},
    {0x0261, 0x0261},   {0x02C4, 0x02C4},   {0x02C7, 0x02C7},   {0x02C9, 0x02CB},
    {0x02CD, 0x02CD},   {0x02D0, 0x02D0},   {0x02D8, 0x02DB},   {0x02DD, 0x02DD},
    {0x02DF, 0x02DF},   {0x0391, 0x03A1},   {0x03A3, 0x03A9},   {0x03B1, 0x03C1},
    {0x03C3, 0x03C9},   {0x0401, 0x0401},   {0x0410, 0x044F},   {0x0451, 0x0451},
    {0x2010, 0x2010},   {0x2013, 0x2016},   {0x2018, 0x2019},   {0x201C, 0x201D},
    {0x2020, 0x2022},   {0x2024, 0x2027},   {0x2030, 0x2030},   {0x2032, 0x2033},
    {0x2035, 0x2035},   {0x203B, 0x203B},   {0x203E, 0x203E},   {0x2074, 0x2074},
    {0x207F, 0x207F},   {0x2081, 0x2084},   {0x20AC, 0x20AC},   {0x2103, 0x2103},
    {0x2105, 0x2105},   {0x2109, 0x2109},   {0x2113, 0x2113},   {0x2116, 0x2116},
    {0x2121, 0x2122},   {0x2126, 0x2126},   {0x212B, 0x212B},   {0x2153, 0x2154},
    {0x215B, 0x215E},   {0x2160, 0x216B},   {0x2170, 0x2179},   {0x2189, 0x2189},
    {0x2190, 0x2199},   {0x21B8, 0x21B9},   {0x21D2, 0x21D2},   {0x21D4, 0x21D4},
    {0x21E7, 0x21E7},   {0x2200, 0x2200},   {0x2202, 0x2203},   {0x2207, 0x2208},
    {0x220B, 0x220B},   {0x220F, 0x220F},   {0x2211, 0x2211},   {0x2215, 0x2215},
    {0x221A, 0x221A},   {0x221D, 0x2220},   {0x2223, 0x2223},   {0x2225, 0x2225},
    {0x2227, 0x222C},   {0x222E, 0x222E},   {0x2234, 0x2237},   {0x223C, 0x223D},
    {0x2248, 0x2248},   {0x224C, 0x224C},   {0x2252, 0x2252},   {0x2260, 0x2261},
    {0x2264, 0x2267},   {0x226A, 0x226B},   {0x226E, 0x226F},   {0x2282, 0x2283},
    {0x2286, 0x2287},   {0x2295, 0x2295},   {0x2299, 0x2299},   {0x22A5, 0x22A5},
    {0x22BF, 0x22BF},   {0x2312, 0x2312},   {0x2460, 0x24E9},   {0x24EB, 0x254B},
    {0x2550, 0x2573},   {0x2580, 0x258F},   {0x2592, 0x2595},   {0x25A0, 0x25A1},
    {0x25A3, 0x25A9},   {0x25B2, 0x25B3},   {0x25B6, 0x25B7},   {0x25BC, 0x25BD},
    {0x25C0, 0x25C1},   {0x25C6, 0x25C8},   {0x25CB, 0x25CB},   {0x25CE, 0x25D1},
    {0x25E2, 0x25E5},   {0x25EF, 0x25EF},   {0x2605, 0x2606},   {0x2609, 0x2609},
    {0x260E, 0x260F},   {0x261C, 0x261C},   {0x261E, 0x261E},   {0x2640, 0x2640},
    {0x2642, 0x2642},   {0x2660, 0x2661},   {0x2663, 0x2665},   {0x2667, 0x266A},
    {0x266C, 0x266D},   {0x266F, 0x266F},   {0x269E, 0x269F},   {0x26BF, 0x26BF},
    {0x26C6, 0x26CD},   {0x26CF, 0x26D3},   {0x26D5, 0x26E1},   {0x26E3, 0x26E3},
    {0x26E8, 0x26E9},   {0x26EB, 0x26F1},   {0x26F4, 0x26F4},   {0x26F6, 0x26F9},
    {0x26FB, 0x26FC},   {0x26FE, 0x26FF},   {0x273D, 0x273D},   {0x2776, 0x277F},
    {0x2B56, 0x2B59},   {0x3248, 0x324F},   {0xE000, 0xF8FF},   {0xFFFD, 0xFFFD},
    {0x1F100, 0x1F10A}, {0x1F110, 0x1F12D}, {0x1F130, 0x1F169}, {0x1F170, 0x1F18D},
    {0x1F18F, 0x1F190}, {0x1F19B, 0x1F1AC}, {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD},
};

constexpr char32_t kZeroWidthJoiner = 0x200D;
// Asks for the emoji form of the character before it, which is drawn two columns wide.
constexpr char32_t kVariationSelector16 = 0xFE0F;

// A binary search, so kAmbiguous must stay sorted and free of overlaps. Only the last range that
// starts at or before c can hold it: for U+00A9 that is U+00A7 to U+00A8, which ends too early, so
// the answer is false.
bool IsAmbiguous(char32_t c) {
  const Range* range = std::upper_bound(std::begin(kAmbiguous), std::end(kAmbiguous), c,
                                        [](char32_t v, const Range& r) { return v < r.first; });
  // Below U+00A1 no range comes before, and range - 1 must not be read.
  return range != std::begin(kAmbiguous) && c <= (range - 1)->last;
}

bool IsRegionalIndicator(char32_t c) {
  return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Pictographs whose width changed between Unicode versions or that terminals draw from fonts of
// their own choosing.
bool IsPictograph(char32_t c) {
  return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2300 && c <= 0x23FF) ||
         (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF);
}

// The code point at the start of `text`, or none (length 0) where the bytes are not UTF-8.
Utf8Sequence Next(std::string_view text) {
  return DecodeUtf8Sequence(text);
}

// Only a width of 1 is raised, so combining marks stay at 0 and wide characters at 2. The degree
// sign U+00B0 takes one column, or two with kWide.
int CodePointWidth(char32_t c, AmbiguousWidth ambiguous) {
  const int width = utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
  if (width == 1 && ambiguous == AmbiguousWidth::kWide && IsAmbiguous(c)) return 2;
  return width;
}

// Applies a utf8proc mapping to each run of valid UTF-8, keeping the other bytes.
std::string MapRuns(std::string_view text, utf8proc_option_t options) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // The run is made as long as possible because composition joins neighbours: e and a following
    // U+0301 become U+00E9 only when both go through the same call.
    size_t end = i;
    while (end < text.size() && Next(text.substr(end)).length > 0) {
      end += static_cast<size_t>(Next(text.substr(end)).length);
    }
    if (end > i) {
      utf8proc_uint8_t* mapped = nullptr;
      const std::string_view run = text.substr(i, end - i);
      const utf8proc_ssize_t length =
          utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(run.data()),
                       static_cast<utf8proc_ssize_t>(run.size()), &mapped, options);
      // utf8proc_map allocates its result with malloc, so it is released with free, also when
      // appending to out throws.
      const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(mapped, &std::free);
      if (length >= 0) {
        out.append(reinterpret_cast<const char*>(mapped), static_cast<size_t>(length));
      } else {
        // A negative length is an error code; the run is kept unmapped so that no text is lost.
        out.append(run);
      }
      i = end;
    } else {
      // No valid sequence starts here, and moving on by one byte keeps the loop from standing
      // still.
      out.push_back(text[i++]);
    }
  }
  return out;
}

}  // namespace

// The two-letter language must end where it is cut: "ja" and "ja_JP.UTF-8" give kWide, while "jav"
// goes on with a letter and gives kNarrow. The comparison is case-sensitive, and an empty locale
// is narrow.
AmbiguousWidth AmbiguousWidthOfLocale(std::string_view locale) {
  const std::string_view language = locale.substr(0, 2);
  const bool cjk = language == "ja" || language == "ko" || language == "zh";
  const bool exact = locale.size() == 2 ||
                     (locale.size() > 2 && !std::isalpha(static_cast<unsigned char>(locale[2])));
  return cjk && exact ? AmbiguousWidth::kWide : AmbiguousWidth::kNarrow;
}

// Returns 0 only for an empty text, so a loop that advances by the result always ends.
size_t ClusterLength(std::string_view text) {
  if (text.empty()) return 0;
  Utf8Sequence first = Next(text);
  if (first.length == 0) return 1;
  // Carries what two neighbouring code points cannot show, such as whether a regional indicator
  // already has its partner: four in a row split into two flags. It must start at 0 for each
  // cluster.
  utf8proc_int32_t state = 0;
  size_t length = static_cast<size_t>(first.length);
  char32_t previous = first.codePoint;
  while (length < text.size()) {
    const Utf8Sequence next = Next(text.substr(length));
    // The malformed byte is left for the next call, which returns it as a cluster of its own.
    if (next.length == 0) break;
    if (utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                         static_cast<utf8proc_int32_t>(next.codePoint), &state)) {
      break;
    }
    length += static_cast<size_t>(next.length);
    previous = next.codePoint;
  }
  return length;
}

// The first code point that has a width sets the cluster's, and later ones are not added: e with
// U+0301 stays at one column.
int ClusterWidth(std::string_view cluster, AmbiguousWidth ambiguous) {
  const Utf8Sequence first = Next(cluster);
  if (first.length == 0) return 1;
  int width = CodePointWidth(first.codePoint, ambiguous);
  int regional = IsRegionalIndicator(first.codePoint) ? 1 : 0;
  for (size_t i = static_cast<size_t>(first.length); i < cluster.size();) {
    const Utf8Sequence next = Next(cluster.substr(i));
    if (next.length == 0) break;
    // The heart U+2764 has width 1 alone and 2 with the selector. A digit before the selector is
    // no pictograph and keeps its width.
    if (next.codePoint == kVariationSelector16 && IsPictograph(first.codePoint)) width = 2;
    if (IsRegionalIndicator(next.codePoint)) ++regional;
    if (width == 0) width = CodePointWidth(next.codePoint, ambiguous);
    i += static_cast<size_t>(next.length);
  }
  // A pair of regional indicators is one flag of two columns, whatever width the first has alone.
  return regional == 2 ? 2 : std::clamp(width, 0, 2);
}

// One such code point anywhere in the cluster is enough, since terminals may then draw it in a
// different number of columns than ClusterWidth says.
bool WidthUncertain(std::string_view cluster) {
  for (size_t i = 0; i < cluster.size();) {
    const Utf8Sequence next = Next(cluster.substr(i));
    if (next.length == 0) return false;
    const char32_t c = next.codePoint;
    if (c == kZeroWidthJoiner || c == kVariationSelector16 || IsRegionalIndicator(c) ||
        IsPictograph(c)) {
      return true;
    }
    i += static_cast<size_t>(next.length);
  }
  return false;
}

// Composed and decomposed spellings of a character come out as the same bytes, so they can be
// compared directly.
std::string ComposeNfc(std::string_view text) {
  return MapRuns(text, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
}

// Folding can change the length, as when ß becomes ss, so offsets in the result do not fit the
// original text.
std::string FoldCase(std::string_view text) {
  return MapRuns(
      text, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD));
}

// Letter numbers such as the Roman numeral U+2167 count; a superscript two (category No) and
// combining marks do not.
bool IsLetterOrDigit(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
      return true;
    default:
      return false;
  }
}

// Opening brackets and initial quotes such as U+201C. The plain ASCII quote has category Po and
// counts as closing instead.
bool IsOpeningPunctuation(char32_t c) {
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return category == UTF8PROC_CATEGORY_PS || category == UTF8PROC_CATEGORY_PI;
}

// Category PO makes this wider than brackets and final quotes: it adds the comma and full stop,
// but also & and @.
bool IsClosingPunctuation(char32_t c) {
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return category == UTF8PROC_CATEGORY_PE || category == UTF8PROC_CATEGORY_PF ||
         category == UTF8PROC_CATEGORY_PO;
}

// Summing by cluster and not by code point keeps a flag or a joined emoji from being counted
// several times.
int TextWidth(std::string_view text, AmbiguousWidth ambiguous) {
  int width = 0;
  while (!text.empty()) {
    const size_t length = ClusterLength(text);
    width += ClusterWidth(text.substr(0, length), ambiguous);
    text.remove_prefix(length);
  }
  return width;
}

// Gives the bytes of the longest start of text that meets both limits without splitting a cluster.
// With "a世界" and three columns, a and 世 fill all three, 界 would make five, and the result is 4.
size_t WholeClusters(std::string_view text, size_t maxBytes, int maxColumns,
                     AmbiguousWidth ambiguous) {
  size_t end = 0;
  int columns = 0;
  while (end < text.size()) {
    const size_t length = ClusterLength(text.substr(end));
    const int width = ClusterWidth(text.substr(end, length), ambiguous);
    // A zero-width cluster still fits when the columns are full. If even the first cluster is too
    // big the result is 0, so a caller that loops on it must provide for no progress.
    if (end + length > maxBytes || columns + width > maxColumns) break;
    end += length;
    columns += width;
  }
  return end;
}

}  // namespace quire::unicode
