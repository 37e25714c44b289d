#include "authoring/source_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <utility>

#include "authoring/source_error.h"
#include "authoring/typography.h"
#include "book/fragment_table.h"
#include "book/text_decoder.h"
#include "codec/cp437.h"
#include "codec/unicode.h"

namespace quire::authoring {

namespace {

struct Markup {
  std::u32string_view tag;
  uint8_t code;
};
constexpr std::array<Markup, 6> kMarkup = {{
    {U"{b}", code::kBoldOn},
    {U"{/b}", code::kBoldOff},
    {U"{i}", code::kItalicOn},
    {U"{/i}", code::kItalicOff},
    {U"{u}", code::kUnderlineOn},
    {U"{/u}", code::kUnderlineOff},
}};

// The code that closes emphasis opened by `on`, and back.
uint8_t OffCode(uint8_t on) {
  return on == code::kBoldOn     ? code::kBoldOff
         : on == code::kItalicOn ? code::kItalicOff
                                 : code::kUnderlineOff;
}

// A byte that a text line would read as a code: an attribute code, tab, form feed or line end.
bool ReadsAsCode(uint8_t b) {
  return IsAttributeCode(b) || b == code::kTab || b == code::kFormFeed || b == code::kLineEnd;
}

bool IsOnCode(uint8_t b) {
  return b == code::kBoldOn || b == code::kItalicOn || b == code::kUnderlineOn;
}

// A line that begins with "-C-" or "[X" is read as a screen-only or a program line, and one that
// begins with 1Bh as a picture line, so a word that begins so never starts a reflowed line.
bool StartsAsPrefix(const std::string& word) {
  return ReadLinePrefix(word).kind != LineKind::Text ||
         (!word.empty() && static_cast<uint8_t>(word[0]) == code::kColourPicture);
}

// Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
bool ValidCodePoint(char32_t c, int extra) {
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  return c >= kLeast[extra] && (c < 0xD800 || c > 0xDFFF) && c <= 0x10FFFF;
}

// A control byte that a text line may hold as its page-break mark: one the decoder gives no
// other meaning (line end, tab, form feed, line feed, attribute code, picture or literal marker)
// and that no fragment of the compression table holds.
bool FreeControlByte(uint8_t b) {
  if (b >= 0x20 || b == code::kPlainPicture || b == code::kLiteral || b == code::kColourPicture ||
      b == code::kTab || b == 0x0A || b == code::kFormFeed || b == code::kLineEnd ||
      IsAttributeCode(b)) {
    return false;
  }
  return std::none_of(FragmentTable.begin(), FragmentTable.end(), [b](const Fragment& f) {
    return f.Text().find(static_cast<char>(b)) != std::string_view::npos;
  });
}

}  // namespace

std::string CodePointName(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

int HexDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
  return -1;
}

std::string Glyphs(std::string_view bytes) {
  std::string out;
  for (const char c : bytes)
    AppendUtf8(out, Cp437Glyph(static_cast<uint8_t>(c)));
  return out;
}

std::optional<uint8_t> PageBreakByte(std::u32string_view value) {
  if (value.size() == 1 && value[0] > U' ' && value[0] < 0x7F && value[0] != U'{') {
    return static_cast<uint8_t>(value[0]);
  }
  const int high = value.size() == 4 && value.starts_with(U"\\x") ? HexDigit(value[2]) : -1;
  const int low = high < 0 ? -1 : HexDigit(value[3]);
  if (low < 0 || !FreeControlByte(static_cast<uint8_t>(high * 16 + low))) return std::nullopt;
  return static_cast<uint8_t>(high * 16 + low);
}

std::string Utf8(std::u32string_view chars) {
  constexpr uint32_t kLead[] = {0x00, 0xC0, 0xE0, 0xF0};
  std::string out;
  for (const char32_t c : chars) {
    const auto u = static_cast<uint32_t>(c);
    const int extra = u < 0x80 ? 0 : u < 0x800 ? 1 : u < 0x10000 ? 2 : 3;
    out.push_back(static_cast<char>(kLead[extra] | (u >> (6 * extra))));
    for (int k = extra - 1; k >= 0; --k)
      out.push_back(static_cast<char>(0x80 | ((u >> (6 * k)) & 0x3F)));
  }
  return out;
}

std::vector<FileLine> SplitFileLines(std::string_view source) {
  if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
  std::vector<FileLine> lines;
  int number = 1;
  for (size_t start = 0; start < source.size(); ++number) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view text = source.substr(start, end - start);
    if (text.ends_with('\r')) text.remove_suffix(1);
    lines.push_back({number, std::string(text)});
    start = end + 1;
  }
  return lines;
}

SourceLine DecodeUtf8(int line, std::string_view bytes, SourceReport& report) {
  SourceLine out{line, {}};
  for (size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    const int extra = lead < 0x80         ? 0
                      : (lead >> 5) == 6  ? 1
                      : (lead >> 4) == 14 ? 2
                      : (lead >> 3) == 30 ? 3
                                          : -1;
    char32_t c = extra == 0   ? lead
                 : extra == 1 ? lead & 0x1F
                 : extra == 2 ? lead & 0x0F
                              : lead & 0x07;
    bool valid = extra >= 0 && i + static_cast<size_t>(extra) < bytes.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<uint8_t>(bytes[i + static_cast<size_t>(k)]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (!valid || !ValidCodePoint(c, extra)) {
      // One error for the malformed sequence: its lead byte and the continuation bytes after it.
      report.Error(line, static_cast<int>(out.chars.size()) + 1, "invalid UTF-8");
      out.chars.push_back(U'?');
      for (++i; i < bytes.size() && (static_cast<uint8_t>(bytes[i]) & 0xC0) == 0x80;)
        ++i;
      continue;
    }
    out.chars.push_back(c);
    i += 1 + static_cast<size_t>(extra);
  }
  return out;
}

uint8_t Cp437Byte(const SourceLine& source, size_t i) {
  const char32_t c = source.chars[i];
  if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
  const auto byte = c < 0x20 || c == 0x7F ? std::nullopt : Cp437FromUnicode(c);
  if (!byte) throw SourceError(source.line, static_cast<int>(i) + 1, NoCp437Form(c));
  return *byte;
}

std::string StoredText(const SourceLine& source, size_t from, Typography& typography,
                       SourceReport& report) {
  const std::u32string_view chars = source.chars;
  std::string text;
  for (size_t i = from; i < chars.size();) {
    const auto markup = std::find_if(kMarkup.begin(), kMarkup.end(), [&](const Markup& m) {
      return chars.substr(i).starts_with(m.tag);
    });
    if (markup != kMarkup.end()) {
      text.push_back(static_cast<char>(markup->code));
      i += markup->tag.size();
      continue;
    }
    if (chars.substr(i).starts_with(U"{{")) {
      text.push_back('{');
      i += 2;
      continue;
    }
    if (chars[i] == U'\t' || chars[i] == U'\f') {
      text.push_back(static_cast<char>(chars[i]));
      ++i;
      continue;
    }
    const size_t at = text.size();
    typography.Append(text, chars[i], source.line, static_cast<int>(i) + 1, report);
    if (text.size() == at + 1 && ReadsAsCode(static_cast<uint8_t>(text.back()))) {
      report.Error(source.line, static_cast<int>(i) + 1,
                   "character " + CodePointName(chars[i]) +
                       " would read as a control code in a text line; draw it in a picture");
      text.pop_back();
    }
    ++i;
  }
  return text;
}

std::optional<std::string> TextLineFault(const std::string& text) {
  if (!text.empty() && (text[0] == code::kColourPicture || text[0] == code::kPlainPicture)) {
    return "a text line cannot begin with \u2190 (1Bh), which marks a picture line";
  }
  // A stored text line holds no line end, so the prefix of a program line without "]" runs to
  // the line's end.
  const LinePrefix prefix = ReadLinePrefix(text);
  if (prefix.kind == LineKind::Program && text[prefix.length - 1] != ']') {
    return "a program line needs a ] after its program";
  }
  if (DecodedLength(text) > kMaxLineLength) {
    return "a line is " + std::to_string(DecodedLength(text)) + " characters long, at most " +
           std::to_string(kMaxLineLength);
  }
  return std::nullopt;
}

int NumberValue(const SourceLine& line, size_t value, int low, int high) {
  const std::u32string text = line.chars.substr(value);
  int number = 0;
  bool valid = !text.empty() && text.size() <= 3;
  for (size_t i = 0; valid && i < text.size(); ++i) {
    valid = text[i] >= U'0' && text[i] <= U'9';
    number = number * 10 + static_cast<int>(text[i] - U'0');
  }
  if (!valid || number < low || number > high) {
    throw SourceError(
        line.line, static_cast<int>(value) + 1,
        "expected a number from " + std::to_string(low) + " to " + std::to_string(high));
  }
  return number;
}

// Two hex digits at `value`, which moves past them and the blanks after them.
uint8_t HexByteValue(const SourceLine& line, size_t& value) {
  auto digit = [&](size_t i) { return i < line.chars.size() ? HexDigit(line.chars[i]) : -1; };
  const int high = digit(value), low = digit(value + 1);
  const bool ends = value + 2 >= line.chars.size() || line.chars[value + 2] == U' ';
  if (high < 0 || low < 0 || !ends) {
    throw SourceError(line.line, static_cast<int>(value) + 1,
                      "expected a colour of two hex digits");
  }
  value += 2;
  while (value < line.chars.size() && line.chars[value] == U' ')
    ++value;
  return static_cast<uint8_t>(high * 16 + low);
}

int DisplayWidth(std::string_view bytes, uint8_t pageBreakChar, bool utf8) {
  int width = 0;
  for (size_t i = 0; i < bytes.size();) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    const size_t length = utf8 ? unicode::ClusterLength(bytes.substr(i)) : 1;
    if (b == code::kTab) {
      width += 8;
    } else if (!IsAttributeCode(b) && b != pageBreakChar) {
      width +=
          utf8 ? unicode::ClusterWidth(bytes.substr(i, length), unicode::AmbiguousWidth::kNarrow)
               : 1;
    }
    i += length;
  }
  return width;
}

size_t DecodedLength(std::string_view bytes) {
  return bytes.size() + 7 * static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\t'));
}

std::string EmphasisClosed(std::string text) {
  uint8_t emphasis = 0;
  for (const char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (IsAttributeCode(b)) emphasis = IsOnCode(b) ? b : 0;
  }
  if (emphasis != 0) text.push_back(static_cast<char>(OffCode(emphasis)));
  return text;
}

void AppendWords(std::vector<SourceWord>& words, std::string_view text, int line) {
  for (size_t i = 0; i < text.size();) {
    const size_t end = std::min(text.find(' ', i), text.size());
    if (end > i) words.push_back({std::string(text.substr(i, end - i)), line});
    i = end + 1;
  }
}

namespace {

// A cluster of UTF-8 stored text: where it begins, its bytes, its columns, and its first and
// last code points (0 for a byte that is not UTF-8 or a control byte).
struct Cluster {
  size_t at, length;
  int width;
  char32_t first, last;
};

Cluster ClusterAt(std::string_view text, size_t at, uint8_t pageBreakChar) {
  const size_t length = unicode::ClusterLength(text.substr(at));
  const std::string_view bytes = text.substr(at, length);
  const Utf8Sequence first = DecodeUtf8Sequence(bytes);
  char32_t last = first.codePoint;
  for (size_t i = static_cast<size_t>(first.length); first.length > 0 && i < length;) {
    const Utf8Sequence next = DecodeUtf8Sequence(bytes.substr(i));
    if (next.length == 0) break;
    last = next.codePoint;
    i += static_cast<size_t>(next.length);
  }
  const bool control = first.length == 0 || first.codePoint < 0x20;
  return {at, length, DisplayWidth(bytes, pageBreakChar, true), control ? 0 : first.codePoint,
          control ? 0 : last};
}

// Whether a line may end between two clusters of one word: next to a wide character (an
// ideograph, kana, a Hangul syllable), not after opening punctuation and not before closing
// punctuation, and never beside a code.
bool BreaksBetween(const Cluster& before, const Cluster& after) {
  return before.last != 0 && after.first != 0 && (before.width == 2 || after.width == 2) &&
         !unicode::IsOpeningPunctuation(before.last) && !unicode::IsClosingPunctuation(after.first);
}

// Words wider than `width` cut where a line may end inside a word, each piece as wide as fits:
// text written without blanks (Chinese, Japanese) fills its lines. Two pieces of a word are
// together wider than `width`, so they never share a line and no blank comes between them.
std::vector<SourceWord> WideWordsCut(const std::vector<SourceWord>& words, int width,
                                     uint8_t pageBreakChar) {
  std::vector<SourceWord> out;
  for (const SourceWord& word : words) {
    const std::string_view text = word.text;
    if (DisplayWidth(text, pageBreakChar, true) <= width) {
      out.push_back(word);
      continue;
    }
    size_t start = 0, cut = 0;
    int pieceWidth = 0, widthAtCut = 0;
    std::optional<Cluster> previous;
    for (size_t at = 0; at < text.size();) {
      const Cluster c = ClusterAt(text, at, pageBreakChar);
      if (previous && at > start && BreaksBetween(*previous, c)) {
        cut = at;
        widthAtCut = pieceWidth;
      }
      if (pieceWidth + c.width > width && cut > start) {
        out.push_back({std::string(text.substr(start, cut - start)), word.line});
        start = cut;
        pieceWidth -= widthAtCut;
      }
      pieceWidth += c.width;
      previous = c;
      at += c.length;
    }
    out.push_back({std::string(text.substr(start)), word.line});
  }
  return out;
}

}  // namespace

std::vector<SourceWord> Reflow(const std::vector<SourceWord>& given, int width,
                               uint8_t pageBreakChar, bool utf8) {
  const std::vector<SourceWord> cut =
      utf8 ? WideWordsCut(given, width, pageBreakChar) : std::vector<SourceWord>();
  const std::vector<SourceWord>& words = utf8 ? cut : given;
  // Greedy filling into lines of word indices [first, last). A line that cannot give a word to
  // go down with a prefix word takes that word too, though it is then wider than `width`.
  std::vector<std::pair<size_t, size_t>> spans;
  size_t first = 0;
  int lineWidth = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    const int wordWidth = DisplayWidth(words[i].text, pageBreakChar, utf8);
    if (i > first && lineWidth + 1 + wordWidth > width) {
      size_t cut = i;
      while (cut > first + 1 && StartsAsPrefix(words[cut].text))
        --cut;
      if (!StartsAsPrefix(words[cut].text)) {
        spans.emplace_back(first, cut);
        first = cut;
        lineWidth = wordWidth;
        for (size_t k = first; k < i; ++k)
          lineWidth += DisplayWidth(words[k].text, pageBreakChar, utf8) + 1;
        continue;
      }
    }
    if (i > first) ++lineWidth;
    lineWidth += wordWidth;
  }
  if (first < words.size()) spans.emplace_back(first, words.size());
  // Emphasis still on at a line's end is closed there and opened again on the next line.
  std::vector<SourceWord> lines;
  uint8_t emphasis = 0;
  for (const auto& [from, to] : spans) {
    std::string line = emphasis != 0 ? std::string(1, static_cast<char>(emphasis)) : "";
    for (size_t k = from; k < to; ++k) {
      if (k > from) line.push_back(' ');
      line += words[k].text;
      for (const char c : words[k].text) {
        const auto b = static_cast<uint8_t>(c);
        if (IsAttributeCode(b)) emphasis = IsOnCode(b) ? b : 0;
      }
    }
    if (emphasis != 0) line.push_back(static_cast<char>(OffCode(emphasis)));
    lines.push_back({line, words[from].line});
  }
  return lines;
}

}  // namespace quire::authoring
