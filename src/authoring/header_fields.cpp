/*
 * Feeds the header fields of a source to the book builder one at a time. Take notes repeats and
 * passes the field to Field, which reads the value by the field's kind. A malformed value leaves
 * as a thrown SourceError, while an overlong text is reported and cut, so the field still counts.
 * Counts, menu colours, margin and title stay in the object between calls, so one object has to
 * serve the whole source.
 */
#include "authoring/header_fields.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "authoring/book_encoding.h"

namespace quire::authoring {

namespace {

constexpr int kScreenWidth = 80;

const std::u32string kFields[] = {U"title",      U"margin",      U"scheme",         U"colours",
                                  U"menu-style", U"menu-colour", U"menu-highlight", U"heading",
                                  U"info",       U"print",       U"page-break",     U"compressed"};

uint8_t PageBreakChar(const SourceLine& line, size_t value) {
  if (const auto byte = PageBreakByte(std::u32string_view(line.chars).substr(value))) return *byte;
  // `value` is a 0-based index into the line's characters, while messages count columns from 1.
  throw SourceError(line.line, static_cast<int>(value) + 1,
                    "the page-break character must be one printable ASCII character other than "
                    "{, or \\xNN for a control byte that text leaves free (02, 07, 08, 0B, 0E, 0F, "
                    "12 to 1A, 1C to 1F)");
}

}  // namespace

bool HeaderFields::Names(std::u32string_view name) {
  return std::find(std::begin(kFields), std::end(kFields), name) != std::end(kFields);
}

void HeaderFields::Take(const std::u32string& name, const SourceLine& line, size_t value) {
  const bool repeatable = name == U"heading" || name == U"info";
  // For heading and info the && stops before the insert, so they are not noted and may repeat
  // without a warning. For the others, second is false once the name is in the set.
  if (!repeatable && !given_.insert(name).second) {
    report_.Warning(line.line, 1, "header field @" + Utf8(name) + " given again: this one counts");
  }
  // A repeated field is still read, so title_, margin_ and the like end up with the last value
  // given.
  Field(name, line, value);
}

void HeaderFields::Field(const std::u32string& name, const SourceLine& line, size_t value) {
  auto text = [&](size_t limit, const char* what) {
    return TextField(line, value, limit, what, typography_, report_);
  };
  if (name == U"title") {
    title_ = text(30, "the title");
    builder_.Title(title_);
  } else if (name == U"margin") {
    // The largest margin is 80 - 20 = 60, which also fits the byte that the builder takes.
    margin_ = NumberValue(line, value, 0, kScreenWidth - 20);
    builder_.Margin(static_cast<uint8_t>(margin_));
  } else if (name == U"scheme") {
    builder_.Scheme(static_cast<uint8_t>(NumberValue(line, value, 0, 18)));
  } else if (name == U"colours") {
    uint8_t c[5];
    for (uint8_t& byte : c)
      byte = HexByteValue(line, value);
    // Anything left on the line after the fifth byte is refused, at the column where it begins.
    if (value < line.chars.size()) {
      throw SourceError(line.line, static_cast<int>(value) + 1, "@colours takes five colours");
    }
    builder_.OwnColours(c[0], c[1], c[2], c[3], c[4]);
  } else if (name == U"menu-style") {
    builder_.MenuStyle(static_cast<uint8_t>(NumberValue(line, value, 0, 255)));
  } else if (name == U"menu-colour" || name == U"menu-highlight") {
    (name == U"menu-colour" ? menuColour_ : menuHighlight_) = HexByteValue(line, value);
    // Both colours are passed each time: the one not given so far goes as its default, and the two
    // fields may come in either order.
    builder_.MenuColours(menuColour_, menuHighlight_);
  } else if (name == U"heading") {
    // Counted before the text is read; the heading past the limit throws before it reaches the
    // builder.
    if (++headings_ > kMaxHeadings) throw SourceError(line.line, 1, "more than 3 menu headings");
    builder_.Heading(text(40, "a menu heading"));
  } else if (name == U"info") {
    if (++info_ > kMaxInfoLines) throw SourceError(line.line, 1, "more than 10 info lines");
    builder_.Info(text(58, "an info line"));
  } else if (name == U"print") {
    builder_.PrintPermission(static_cast<uint8_t>(NumberValue(line, value, 0, 2)));
  } else if (name == U"page-break") {
    pageBreak_ = PageBreakChar(line, value);
    builder_.PageBreakChar(pageBreak_);
  } else {
    // Takes any name not matched above as "compressed", so callers must pass a name that Names
    // accepts.
    const std::u32string answer = line.chars.substr(value);
    if (answer != U"yes" && answer != U"no") {
      throw SourceError(line.line, static_cast<int>(value) + 1, "@compressed takes yes or no");
    }
    builder_.Compressed(answer == U"yes");
  }
}

std::string TextField(const SourceLine& line, size_t value, size_t limit, const char* what,
                      Typography& typography, SourceReport& report) {
  std::string text;
  int overColumn = 0;
  for (size_t i = value; i < line.chars.size(); ++i) {
    typography.Append(text, line.chars[i], line.line, static_cast<int>(i) + 1, report);
    // Remembers the first character that passes the limit, but reports nothing yet: blanks at the
    // end count here and are dropped below. With a limit of 30, 30 letters and 2 blanks set
    // overColumn and still fit after the trim.
    if (overColumn == 0 && text.size() > limit) overColumn = static_cast<int>(i) + 1;
  }
  // For a text of blanks alone find_last_not_of gives npos, and npos + 1 is 0, so the whole text
  // goes.
  text.erase(text.find_last_not_of(' ') + 1);
  if (text.size() > limit) {
    const TextEncoding encoding = typography.Encoding();
    report.Error(line.line, overColumn,
                 std::string(what) + " is " + std::to_string(text.size()) + " " +
                     LengthUnit(encoding) + " long, at most " + std::to_string(limit));
    // Cutting at `limit` bytes could split a character that takes several, so the length is asked
    // for in whole characters.
    text.resize(WholeCharacters(text, limit, INT_MAX, encoding));
  }
  return text;
}

}  // namespace quire::authoring
