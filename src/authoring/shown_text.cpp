/*
 * Turns text as a terminal would display it into book lines, in steps over the whole text: decode
 * the lines, let ShowLine separate characters from emphasis, find the headings, then encode each
 * line for the writer. The file lines, shown lines and headings run in parallel, so one index
 * reads all three; an empty headings vector means no sections. One SGR state is carried from line
 * to line, so the lines must be shown in their order.
 */
#include "authoring/shown_text.h"

#include <string>

#include "authoring/markdown_inlines.h"
#include "authoring/source_error.h"
#include "authoring/source_text.h"
#include "book/book_image.h"
#include "book/text_decoder.h"
#include "codec/cp437.h"
#include "codec/text_encoding.h"
#include "text/manual_headings.h"

namespace quire::authoring {

namespace {

// The characters of every line: UTF-8 when the whole text is, else each byte as its code page
// 437 character, control bytes kept as controls for ShowLine.
std::vector<std::u32string> Decode(std::string_view source, const std::vector<FileLine>& lines) {
  std::vector<std::u32string> chars;
  // The choice is made once for the whole text, so one malformed sequence anywhere changes how
  // every line is read.
  if (EncodingOf(source) == TextEncoding::Utf8) {
    SourceReport valid;
    for (const FileLine& l : lines)
      chars.push_back(DecodeUtf8(l.line, l.bytes, valid).chars);
    return chars;
  }
  for (const FileLine& l : lines) {
    std::u32string& line = chars.emplace_back();
    for (const char b : l.bytes) {
      const auto byte = static_cast<uint8_t>(b);
      line.push_back(byte < 0x20 || byte == 0x7F ? byte : Cp437Glyph(byte));
    }
  }
  return chars;
}

// For each line whether it starts a section: the headings of a manual page, none otherwise.
std::vector<bool> ManualHeadings(const std::vector<ShownLine>& lines) {
  std::vector<bool> headings(lines.size(), false);
  bool seen = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::u32string& chars = lines[i].chars;
    // A heading must be the first line or follow a blank one; capitals inside running text would
    // otherwise open sections.
    if (!text::IsHeadingShaped(chars) || (i > 0 && !text::IsBlankLine(lines[i - 1].chars))) {
      continue;
    }
    // The first heading decides for the whole text: unless it is NAME the result is empty, which
    // the caller tests before it indexes.
    if (!seen && text::HeadingText(chars) != U"NAME") return {};
    seen = true;
    headings[i] = true;
  }
  return headings;
}

// Must not be given None, which would come out as underline; Encode turns None into the off code
// of the emphasis before it.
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
    // An on code replaces the emphasis in force, so bold followed directly by italic writes only
    // the italic code. Plain "ab", bold "cd", italic "e" is stored as ab, bold on, cd, italic on,
    // e, italic off.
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

void WriteShownText(std::string_view source, const AuthoringOptions& options, BookWriter& writer) {
  writer.NameTitle(options.name);
  const std::vector<FileLine> lines = SplitFileLines(source);
  std::vector<ShownLine> shown;
  text::SgrState sgr;
  for (const std::u32string& chars : Decode(source, lines))
    shown.push_back(text::ShowLine(chars, sgr));
  const std::vector<bool> headings = ManualHeadings(shown);
  for (size_t i = 0; i < shown.size(); ++i) {
    const int line = lines[i].line;
    const std::u32string& chars = shown[i].chars;
    // Asked once for each source line, before any of it is written, so no cut is offered between a
    // heading and its line or between the pieces around a form feed.
    writer.MayCut();
    // A heading holds no form feed: its line is one piece.
    if (!headings.empty() && headings[i]) {
      const std::string bytes = Encode(shown[i], 0, chars.size(), line, writer);
      const std::string title = WithoutCodes(bytes);
      writer.Heading(1, std::string(WithoutTrailingBlanks(title)), line, 1);
      writer.Line(line, bytes);
      continue;
    }
    size_t from = 0;
    for (size_t ff = chars.find(U'\f'); ff != std::u32string::npos; ff = chars.find(U'\f', from)) {
      if (ff > from) writer.Line(line, Encode(shown[i], from, ff, line, writer));
      writer.PageBreak(line);
      from = ff + 1;
    }
    // "ab\fcd" gives a line, a page break and a line; "\f" alone gives just the page break. An
    // empty line leaves `from` at 0 and is still written.
    if (from < chars.size() || from == 0)
      writer.Line(line, Encode(shown[i], from, chars.size(), line, writer));
  }
}

CompiledBook CompileShownText(std::string_view source, const AuthoringOptions& options) {
  BookWriter writer(options);
  WriteShownText(source, options, writer);
  return writer.Finish();
}

}  // namespace quire::authoring
