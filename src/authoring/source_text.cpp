/*
 * Takes book source from file bytes to numbered lines, to characters, to the bytes of a stored
 * line, and checks and measures those bytes. A character's column is its index in the decoded line
 * plus one, so each step can name a place without a separate map. Decoding and StoredText record
 * errors in the report and go on, the readers of single values throw a SourceError, and
 * TextLineFault hands its message back to the caller. Apart from FileLines, which remembers its
 * position and line number, the functions keep no state between calls.
 */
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
#include "codec/text_encoding.h"
#include "codec/unicode.h"

namespace quire::authoring {

namespace {

struct Markup {
  std::u32string_view tag;
  uint8_t code;
};
// No tag is the beginning of another, so the order of the entries does not matter. Matching is
// exact: {B} is not markup.
constexpr std::array<Markup, 6> kMarkup = {{
    {U"{b}", code::kBoldOn},
    {U"{/b}", code::kBoldOff},
    {U"{i}", code::kItalicOn},
    {U"{/i}", code::kItalicOff},
    {U"{u}", code::kUnderlineOn},
    {U"{/u}", code::kUnderlineOff},
}};

// A byte that a text line would read as a code: an attribute code, tab, form feed or line end.
bool ReadsAsCode(uint8_t b) {
  return IsAttributeCode(b) || b == code::kTab || b == code::kFormFeed || b == code::kLineEnd;
}

bool IsOnCode(uint8_t b) {
  return b == code::kBoldOn || b == code::kItalicOn || b == code::kUnderlineOn;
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
  // Four digits is the least, not the most: U+0041 but U+1F600. Sixteen bytes hold the prefix,
  // eight digits and the terminator.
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
  // Control bytes become their drawn characters too, so 1Bh appears in a message as an arrow and
  // not as an escape.
  for (const char c : bytes)
    AppendUtf8(out, Cp437Glyph(static_cast<uint8_t>(c)));
  return out;
}

std::optional<uint8_t> PageBreakByte(std::u32string_view value) {
  if (value.size() == 1 && value[0] > U' ' && value[0] < 0x7F && value[0] != U'{') {
    return static_cast<uint8_t>(value[0]);
  }
  // The size is tested before any digit is read, and a bad high digit makes `low` -1 as well, so
  // one test below covers every failure. The digits 1 and 5 give 1 * 16 + 5 = 21, which must still
  // pass FreeControlByte; \x41 does not, being no control byte.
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
    // `extra` is the number of continuation bytes, each carrying six bits. U+00E9 needs one: the
    // lead is C0h | 3 = C3h, the next 80h | 29h = A9h.
    const int extra = u < 0x80 ? 0 : u < 0x800 ? 1 : u < 0x10000 ? 2 : 3;
    out.push_back(static_cast<char>(kLead[extra] | (u >> (6 * extra))));
    for (int k = extra - 1; k >= 0; --k)
      out.push_back(static_cast<char>(0x80 | ((u >> (6 * k)) & 0x3F)));
  }
  return out;
}

FileLines::FileLines(std::string_view source) : source_(source) {
  if (source_.starts_with(kUtf8ByteOrderMark)) source_.remove_prefix(kUtf8ByteOrderMark.size());
}

std::optional<FileLine> FileLines::Next() {
  // A line end closes a line and opens none: "a\nb\n" gives two lines, "a\n\n" gives "a" and an
  // empty one, and an empty text gives none. After a last line without a line end, `next_` stands
  // one past the size, hence >=.
  if (next_ >= source_.size()) return std::nullopt;
  const size_t end = std::min(source_.find('\n', next_), source_.size());
  std::string_view text = source_.substr(next_, end - next_);
  if (text.ends_with('\r')) text.remove_suffix(1);
  next_ = end + 1;
  return FileLine{++number_, text};
}

std::optional<TextPlace> FirstMalformedUtf8(std::string_view source) {
  FileLines lines(source);
  while (const auto l = lines.Next()) {
    const size_t fault = FirstNonUtf8(l->bytes);
    if (fault == std::string_view::npos) continue;
    const std::string_view valid = l->bytes.substr(0, fault);
    // Counting the bytes that are not continuation bytes counts characters: after C3h A9h, one
    // character, a bad byte is at column 2.
    const auto chars = std::count_if(valid.begin(), valid.end(), [](char c) {
      return (static_cast<uint8_t>(c) & 0xC0) != 0x80;
    });
    return TextPlace{l->line, static_cast<int>(chars) + 1};
  }
  return std::nullopt;
}

SourceLine DecodeUtf8(int line, std::string_view bytes, SourceReport& report) {
  SourceLine out{line, {}};
  while (!bytes.empty()) {
    if (static_cast<uint8_t>(bytes[0]) < 0x80) {
      out.chars.push_back(static_cast<uint8_t>(bytes[0]));
      bytes.remove_prefix(1);
      continue;
    }
    const Utf8Sequence sequence = DecodeUtf8Sequence(bytes);
    if (sequence.length == 0) {
      // One error for the malformed sequence: its lead byte and the continuation bytes after it.
      report.Error(line, static_cast<int>(out.chars.size()) + 1, "invalid UTF-8");
      // The whole broken sequence counts as one character in later columns: "a", FFh, 80h, "b"
      // becomes "a?b" with one error, at column 2. The first byte is dropped unconditionally, so
      // the loop moves on even at a stray continuation byte.
      out.chars.push_back(U'?');
      bytes.remove_prefix(1);
      while (!bytes.empty() && (static_cast<uint8_t>(bytes[0]) & 0xC0) == 0x80)
        bytes.remove_prefix(1);
      continue;
    }
    out.chars.push_back(sequence.codePoint);
    bytes.remove_prefix(static_cast<size_t>(sequence.length));
  }
  return out;
}

uint8_t Cp437Byte(const SourceLine& source, size_t i) {
  const char32_t c = source.chars[i];
  if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
  // Control characters are refused before the lookup, so a tab in a picture is an error too.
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
    // Both braces are consumed together, so "{{b}" is stored as the text "{b}": the scan resumes
    // at "b}" and finds no tag.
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
    // Only a character that added exactly one byte is tested, and that byte is taken back. Codes
    // from markup, tabs and form feeds were stored above and never come here.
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
  // Tabs count expanded: 250 bytes with one tab among them decode to 257 characters and are
  // refused.
  if (DecodedLength(text) > kMaxLineLength) {
    return "a line is " + std::to_string(DecodedLength(text)) + " characters long, at most " +
           std::to_string(kMaxLineLength);
  }
  return std::nullopt;
}

int NumberValue(const SourceLine& line, size_t value, int low, int high) {
  const std::u32string text = line.chars.substr(value);
  int number = 0;
  // At most three digits keeps the sum below 1000, so it cannot overflow. Leading zeros pass
  // ("007" is 7), a blank does not. `value` may equal the line's length, which is reported as a
  // missing number, but must not exceed it.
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
  // The digits must end at a blank or the line's end, so "1F2" is refused. From "1F 07" the first
  // call returns 31 and leaves `value` at 3, ready for the second; on an error `value` is unmoved.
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
    // A tab adds 8 wherever it stands, not the distance to a tab stop: "a", bold on, tab, "b" is 1
    // + 0 + 8 + 1 = 10.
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
  // The tab's own byte is already in the size, so it adds 7 more: "a\tb" is 3 + 7 = 10.
  return bytes.size() + 7 * static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\t'));
}

std::string EmphasisClosed(std::string text) {
  uint8_t emphasis = 0;
  for (const char c : text) {
    const auto b = static_cast<uint8_t>(c);
    // One emphasis is in force at a time: an on code replaces the one before, and an off code of
    // any kind clears it. Bold on then italic on therefore gets just the italic off code at the
    // end.
    if (IsAttributeCode(b)) emphasis = IsOnCode(b) ? b : 0;
  }
  if (emphasis != 0) text.push_back(static_cast<char>(OffCode(emphasis)));
  return text;
}

}  // namespace quire::authoring
