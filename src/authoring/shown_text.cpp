#include "authoring/shown_text.h"

#include <string>

#include "authoring/markdown_inlines.h"
#include "authoring/source_error.h"
#include "authoring/source_text.h"
#include "book/book_image.h"
#include "book/text_decoder.h"
#include "codec/text_encoding.h"

namespace quire::authoring {

namespace {

// A heading of a manual page: from column 1, upper-case letters with digits, blanks and hyphens.
bool IsHeadingShaped(const std::u32string& chars) {
  if (chars.empty() || chars[0] == ' ') return false;
  bool letter = false;
  for (const char32_t c : chars) {
    if (c >= 'A' && c <= 'Z') {
      letter = true;
    } else if (!(c >= '0' && c <= '9') && c != ' ' && c != '-') {
      return false;
    }
  }
  return letter;
}

bool IsBlank(const std::u32string& chars) {
  return chars.find_first_not_of(U' ') == std::u32string::npos;
}

// The headings of a manual page (its first heading-shaped line after a blank one is NAME): each
// heading-shaped line after a blank one. A text whose first such line is another has none.
class ManualHeadings {
 public:
  bool IsHeading(const std::u32string& chars) {
    const bool heading = IsHeadingShaped(chars) && afterBlank_;
    afterBlank_ = IsBlank(chars);
    if (heading && manual_ == Manual::Unknown) {
      manual_ =
          chars.substr(0, chars.find_last_not_of(U' ') + 1) == U"NAME" ? Manual::Yes : Manual::No;
    }
    return heading && manual_ == Manual::Yes;
  }

 private:
  enum class Manual { Unknown, Yes, No };
  Manual manual_ = Manual::Unknown;
  bool afterBlank_ = true;  // the first line counts as after a blank one
};

uint8_t OnCode(Emphasis e) {
  return e == Emphasis::Bold     ? code::kBoldOn
         : e == Emphasis::Italic ? code::kItalicOn
                                 : code::kUnderlineOn;
}

uint8_t OffCode(Emphasis e) {
  return e == Emphasis::Bold     ? code::kBoldOff
         : e == Emphasis::Italic ? code::kItalicOff
                                 : code::kUnderlineOff;
}

// The stored bytes of chars[from, to) of a shown line: runs of one emphasis between its codes.
std::string Encode(const ShownLine& shown, size_t from, size_t to, int line, BookWriter& writer) {
  std::string bytes;
  Emphasis current = Emphasis::None;
  for (size_t i = from; i < to;) {
    size_t end = i;
    while (end < to && shown.emphasis[end] == shown.emphasis[i])
      ++end;
    const Emphasis e = shown.emphasis[i];
    if (e != current) {
      bytes.push_back(static_cast<char>(e == Emphasis::None ? OffCode(current) : OnCode(e)));
      current = e;
    }
    bytes += writer.Bytes(std::u32string_view(shown.chars).substr(i, end - i), line,
                          static_cast<int>(i) + 1);
    i = end;
  }
  if (current != Emphasis::None) bytes.push_back(static_cast<char>(OffCode(current)));
  return bytes;
}

}  // namespace

// Line by line, so that a limit stops the work where it is crossed.
void WriteShownText(std::string_view source, const AuthoringOptions& options, BookWriter& writer) {
  writer.NameTitle(options.name);
  const TextEncoding encoding = EncodingOf(source);
  text::SgrState sgr;
  ManualHeadings headings;
  FileLines lines(source);
  for (auto file = lines.Next(); file && !writer.Report().Stopped(); file = lines.Next()) {
    const int line = file->line;
    const ShownLine shown = text::ShowLine(text::DecodeLineBytes(file->bytes, encoding), sgr);
    const std::u32string& chars = shown.chars;
    writer.MayCut();
    // A heading holds no form feed: its line is one piece.
    if (headings.IsHeading(chars)) {
      const std::string bytes = Encode(shown, 0, chars.size(), line, writer);
      const std::string title = WithoutCodes(bytes);
      writer.Heading(1, std::string(WithoutTrailingBlanks(title)), line, 1);
      writer.Line(line, bytes);
      continue;
    }
    size_t from = 0;
    for (size_t ff = chars.find(U'\f'); ff != std::u32string::npos; ff = chars.find(U'\f', from)) {
      if (ff > from) writer.Line(line, Encode(shown, from, ff, line, writer));
      writer.PageBreak(line);
      from = ff + 1;
    }
    if (from < chars.size() || from == 0)
      writer.Line(line, Encode(shown, from, chars.size(), line, writer));
  }
}

CompiledBook CompileShownText(std::string_view source, const AuthoringOptions& options) {
  BookWriter writer(options);
  WriteShownText(source, options, writer);
  return writer.Finish();
}

}  // namespace quire::authoring
