/*
 * Reads the "field: value" block between fences at the top of a Markdown source and sets the
 * book's header from it. TakeFrontMatter finds the block, ParseLine turns its lines into entries
 * that remember their line and column, and FrontMatter applies them in order. Faults are thrown as
 * SourceError and caught line by line, so one bad entry does not stop the rest. At the end the
 * block is overwritten with blanks, which keeps the positions of the text after it.
 */
#include "authoring/front_matter.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "authoring/book_encoding.h"
#include "authoring/source_error.h"
#include "authoring/source_text.h"
#include "book/book_image.h"

namespace quire::authoring {

namespace {

struct Entry {
  std::string field;  // empty for a "- value" line, which belongs to the field before it
  std::string value;
  int line = 0;
  int column = 0;  // where the value begins
};

// Blanks and a carriage return at the end are ignored, but a blank in front makes the line no
// fence. "..." can close the block, not open it.
bool IsFence(std::string_view line, bool closing) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
    line.remove_suffix(1);
  return line == "---" || (closing && line == "...");
}

// `offset` grows by what is taken off the front, a quote included, so that messages can point at
// the value itself. For `  "Hi"` it grows by 3 and the result is Hi; quotes go only as a matching
// pair.
std::string_view Trimmed(std::string_view text, size_t& offset) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
    ++offset;
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
    text.remove_suffix(1);
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
      text.back() == text.front()) {
    text = text.substr(1, text.size() - 2);
    ++offset;
  }
  return text;
}

std::optional<Entry> ParseLine(std::string_view text, int line) {
  size_t offset = 0;
  const std::string_view content = Trimmed(text, offset);
  // Blank lines and comment lines give no entry.
  if (content.empty() || content.front() == '#') return std::nullopt;
  // The blank after the dash is required, so "-5" is not a list line. In "- 1F" the value begins
  // at offset 2, which is column 3.
  if (content.starts_with("- ") || content == "-") {
    size_t at = offset + 1;
    const std::string_view value = Trimmed(content.substr(1), at);
    return Entry{"", std::string(value), line, static_cast<int>(at) + 1};
  }
  // Only the first colon divides, so "title: A: B" has the value "A: B". In "margin: 4" the colon
  // is at offset 6 and the value at offset 8, reported as column 9.
  const size_t colon = content.find(':');
  if (colon == std::string_view::npos) {
    throw SourceError(line, static_cast<int>(offset) + 1,
                      "a front matter line is \"field: value\" or \"- value\"");
  }
  size_t at = offset + colon + 1;
  size_t keyOffset = 0;
  const std::string_view field = Trimmed(content.substr(0, colon), keyOffset);
  const std::string_view value = Trimmed(content.substr(colon + 1), at);
  return Entry{std::string(field), std::string(value), line, static_cast<int>(at) + 1};
}

class FrontMatter {
 public:
  explicit FrontMatter(BookWriter& writer) : writer_(writer) {}

  // A faulty entry is reported and left out; the others still count.
  void Apply(const std::vector<Entry>& entries) {
    // The last field named, which the "- value" lines after it belong to. "heading:" followed by
    // "- A" and "- B" sets two headings.
    std::string field;
    for (size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      if (!e.field.empty()) field = e.field;
      // An empty value directly above a list only names the field; applying it as well would add
      // an empty heading or info line. Without a list below, the empty value goes to Field like
      // any other.
      const bool listFollows = !e.field.empty() && e.value.empty() && i + 1 < entries.size() &&
                               entries[i + 1].field.empty();
      try {
        if (field.empty()) throw SourceError(e.line, 1, "a \"- value\" line needs a field above");
        if (!listFollows) Field(field, e);
      } catch (const SourceError& error) {
        writer_.Error(error);
      }
    }
  }

 private:
  void Field(const std::string& field, const Entry& e) {
    BookBuilder& header = writer_.Header();
    if (field == "title") {
      writer_.Title(Text(e), e.line, e.column);
    } else if (field == "margin") {
      // The bound keeps the margin at least 20 below the screen's width.
      writer_.Margin(Number(e, 0, BookWriter::kScreenWidth - 20));
    } else if (field == "scheme") {
      // Number checks the range before the cast, so the value fits the byte; a higher bound than
      // 255 here would break that.
      header.Scheme(static_cast<uint8_t>(Number(e, 0, 18)));
    } else if (field == "colours" || field == "colors") {
      Colours(e);
    } else if (field == "menu-style") {
      header.MenuStyle(static_cast<uint8_t>(Number(e, 0, 255)));
    } else if (field == "menu-colour" || field == "menu-color" || field == "menu-highlight") {
      (field == "menu-highlight" ? menuHighlight_ : menuColour_) = Hex(e, 0);
      // The header takes both colours at once, so they are kept in members: setting one leaves the
      // other at its earlier value or default.
      header.MenuColours(menuColour_, menuHighlight_);
    } else if (field == "heading") {
      // Counted before the length is checked, so a heading refused as too long still uses up one
      // of the places.
      if (++headings_ > kMaxHeadings) throw SourceError(e.line, 1, "more than 3 menu headings");
      header.Heading(Limited(e, 40, "a menu heading"));
    } else if (field == "info") {
      if (++info_ > kMaxInfoLines) throw SourceError(e.line, 1, "more than 10 info lines");
      header.Info(Limited(e, 58, "an info line"));
    } else if (field == "print") {
      header.PrintPermission(static_cast<uint8_t>(Number(e, 0, 2)));
    } else if (field == "compressed") {
      header.Compressed(YesOrNo(e));
    } else if (field == "page-break") {
      writer_.Warn(e.line, 1, "the page-break mark of a Markdown book is always 1Ch; left out");
    } else {
      // An unknown field is a warning, not an error, so front matter written for other tools still
      // gives a book.
      writer_.Warn(e.line, 1, "front matter field \"" + field + "\" is not a book field; left out");
    }
  }

  std::string Text(const Entry& e) {
    return writer_.Bytes(std::string_view(e.value), e.line, e.column);
  }

  // The fault's place is the character that takes the text past its limit.
  std::string Limited(const Entry& e, size_t limit, const std::string& what) {
    // The limit applies to the text as stored in the book's encoding, not to the characters typed.
    const std::string text = Text(e);
    if (text.size() > limit) {
      const std::string_view kept = std::string_view(text).substr(0, limit);
      // Columns count characters, so in UTF-8 the continuation bytes (10xxxxxx) are not counted.
      // With a limit of 40 and thirty two-byte letters, the first 40 bytes hold 20 letters and the
      // fault is put at the 21st.
      const auto within =
          writer_.IsUtf8()
              ? std::count_if(kept.begin(), kept.end(),
                              [](char c) { return (static_cast<uint8_t>(c) & 0xC0) != 0x80; })
              : static_cast<std::ptrdiff_t>(limit);
      throw SourceError(e.line, e.column + static_cast<int>(within),
                        what + " is " + std::to_string(text.size()) + " " +
                            LengthUnit(writer_.Encoding()) + " long, at most " +
                            std::to_string(limit));
    }
    return text;
  }

  // Takes one to three digits and nothing else: "007" is 7, while "+5", "1 2" and an empty value
  // are refused.
  static int Number(const Entry& e, int low, int high) {
    int number = 0;
    bool valid = !e.value.empty() && e.value.size() <= 3;
    for (const char c : e.value) {
      valid = valid && c >= '0' && c <= '9';
      number = number * 10 + (c - '0');
    }
    if (!valid || number < low || number > high) {
      throw SourceError(
          e.line, e.column,
          "expected a number from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return number;
  }

  // Two hex digits at `at` in the value.
  static uint8_t Hex(const Entry& e, size_t at) {
    auto digit = [&](size_t i) {
      // Past the end a blank stands in, which is no digit, so a value that is too short fails the
      // same check as a wrong letter.
      const char c = i < e.value.size() ? e.value[i] : ' ';
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      return -1;
    };
    const int high = digit(at), low = digit(at + 1);
    // The pair must end at a blank or at the end of the value: "1F" gives 31, but "1F70" is
    // refused.
    const bool ends = at + 2 >= e.value.size() || e.value[at + 2] == ' ';
    if (high < 0 || low < 0 || !ends) {
      throw SourceError(e.line, e.column + static_cast<int>(at),
                        "expected a colour of two hex digits");
    }
    return static_cast<uint8_t>(high * 16 + low);
  }

  void Colours(const Entry& e) {
    uint8_t c[5];
    size_t at = 0;
    // In "1F 70 0E 07 1E" the pairs are read at 0, 3, 6, 9 and 12. With only four, the fifth read
    // starts at the end of the value and fails there.
    for (uint8_t& byte : c) {
      byte = Hex(e, at);
      at += 2;
      while (at < e.value.size() && e.value[at] == ' ')
        ++at;
    }
    if (at < e.value.size()) {
      throw SourceError(e.line, e.column + static_cast<int>(at), "colours takes five colours");
    }
    // Called once all five are read, so a faulty list changes no colour.
    writer_.Header().OwnColours(c[0], c[1], c[2], c[3], c[4]);
  }

  // The words are matched exactly, in lower case; "Yes" is refused.
  static bool YesOrNo(const Entry& e) {
    if (e.value == "yes" || e.value == "true") return true;
    if (e.value == "no" || e.value == "false") return false;
    throw SourceError(e.line, e.column, "compressed takes yes or no");
  }

  BookWriter& writer_;
  uint8_t menuColour_ = 0x1F, menuHighlight_ = 0x70;
  int headings_ = 0, info_ = 0;
};

}  // namespace

void TakeFrontMatter(std::string& source, BookWriter& writer) {
  // A source ending in a newline gets a last, empty line here. The view that lineText gives leaves
  // out the newline.
  std::vector<size_t> starts;  // where each line begins
  for (size_t start = 0; start <= source.size();) {
    starts.push_back(start);
    const size_t end = source.find('\n', start);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  auto lineText = [&](size_t i) {
    const size_t end = i + 1 < starts.size() ? starts[i + 1] - 1 : source.size();
    return std::string_view(source).substr(starts[i], end - starts[i]);
  };
  // The opening fence has to be the very first line; otherwise the source is left as it is.
  if (starts.size() < 2 || !IsFence(lineText(0), false)) return;
  size_t close = 1;
  while (close < starts.size() && !IsFence(lineText(close), true))
    ++close;
  if (close == starts.size()) return;  // no end: the "---" is Markdown's own
  std::vector<Entry> entries;
  for (size_t i = 1; i < close; ++i) {
    try {
      // Index 0 is the opening fence, so index i is line i + 1 of the source. The entries hold
      // copies of their text, which lets the source be overwritten later.
      if (auto entry = ParseLine(lineText(i), static_cast<int>(i) + 1)) entries.push_back(*entry);
    } catch (const SourceError& e) {
      writer.Error(e);
    }
  }
  FrontMatter(writer).Apply(entries);
  // The end of the closing fence's line, so the fences are blanked too.
  const size_t end = close + 1 < starts.size() ? starts[close + 1] - 1 : source.size();
  for (size_t i = 0; i < end; ++i)
    if (source[i] != '\n') source[i] = ' ';
}

}  // namespace quire::authoring
