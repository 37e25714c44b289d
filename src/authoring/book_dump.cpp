/*
 * Builds the listing of a book image as one string, the header fields first and then the lines. A
 * Dumper reads the header from the image and the lines through a TextDecoder, and both parts
 * append to one stream. Each line is located, measured and then written either as picture runs or
 * as text with its codes named. Text passes through ShownBookText, which picks the output form by
 * the book's encoding.
 */
#include "authoring/book_dump.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "authoring/source_text.h"
#include "book/fragment_table.h"
#include "book/text_decoder.h"
#include "codec/message_text.h"

namespace quire::authoring {

namespace {

// The mask keeps the low byte, so the result has two digits: 7 gives "07" and 0x1F gives "1F".
std::string Hex2(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value & 0xFF);
  return text;
}

// Null means that the byte is no such code; Text relies on this to go on to its next test.
const char* CodeName(uint8_t b) {
  switch (b) {
    case code::kBoldOn:
      return "{b}";
    case code::kBoldOff:
      return "{/b}";
    case code::kItalicOn:
      return "{i}";
    case code::kItalicOff:
      return "{/i}";
    case code::kUnderlineOn:
      return "{u}";
    case code::kUnderlineOff:
      return "{/u}";
    case code::kTab:
      return "{tab}";
    case code::kFormFeed:
      return "{ff}";
    default:
      return nullptr;
  }
}

// Made for one Run: the stream is not cleared, so a second Run would return the first listing
// again before its own. It keeps a reference to the book, which must outlive it.
class Dumper {
 public:
  explicit Dumper(const BookImage& book) : book_(book), decoder_(book) {}

  std::string Quoted(const std::string& text) const {
    return "\"" + ShownBookText(text, book_.Encoding()) + "\"";
  }

  std::string Run() {
    Header();
    // Backdrop lines are numbered on from the book's: with 200 lines and 25 of backdrop, 201 to
    // 225 are the backdrop, marked "*" by Line.
    const int total = book_.LineCount() + (book_.HasBackdrop() ? book_.BackdropLines() : 0);
    out_ << "\nLines\n";
    // The counter is an int because a 16-bit one could never pass a total of 65535.
    for (int line = 1; line <= total; ++line)
      Line(static_cast<uint16_t>(line));
    return out_.str();
  }

 private:
  void Field(const char* name, const std::string& value) {
    std::string label(name);
    // Pads to 18 columns but leaves at least one space: "Margin" grows from 6 to 18,
    // "SectionTitles[100]" from 18 to 19.
    label.resize(std::max(label.size() + 1, kNameWidth), ' ');
    out_ << label << value << "\n";
  }

  void Header() {
    Field("Margin", std::to_string(book_.Margin()));
    Field("SchemeNumber", std::to_string(book_.SchemeNumber()));
    Field("OwnColours", "bar " + Hex2(book_.OwnColours(OwnColour::Bar)) + "  text " +
                            Hex2(book_.OwnColours(OwnColour::Text)) + "  bold " +
                            Hex2(book_.OwnColours(OwnColour::Bold)) + "  italic " +
                            Hex2(book_.OwnColours(OwnColour::Italic)) + "  underline " +
                            Hex2(book_.OwnColours(OwnColour::Underline)));
    Field("MenuColour", Hex2(book_.MenuColour()));
    Field("MenuHighlight", Hex2(book_.MenuHighlight()));
    Field("BookTitle", Quoted(book_.BookTitle()));
    Field("HeadingCount", std::to_string(book_.HeadingCount()));
    for (int i = 1; i <= book_.HeadingCount(); ++i) {
      Field(("MenuHeadings[" + std::to_string(i) + "]").c_str(), Quoted(book_.MenuHeadings(i)));
    }
    Field("MenuStyle", std::to_string(book_.MenuStyle()));
    Field("SectionCount", std::to_string(book_.SectionCount()));
    for (int i = 1; i <= book_.SectionCount(); ++i) {
      Field(("SectionTitles[" + std::to_string(i) + "]").c_str(), Quoted(book_.SectionTitles(i)));
    }
    std::string last;
    for (int block = 1; block <= 7; ++block)
      last += std::to_string(book_.BlockLastLine(block)) + " ";
    Field("BlockLastLine", last);
    Field("LineCount", std::to_string(book_.LineCount()));
    Field("StartCount", std::to_string(book_.StartCount()));
    std::string starts;
    for (int i = 1; i <= book_.StartCount(); ++i)
      starts += std::to_string(book_.SectionStarts(i)) + " ";
    Field("SectionStarts", starts);
    Field("Compressed", book_.Compressed() ? "1" : "0");
    Field("InfoCount", std::to_string(book_.InfoCount()));
    for (int i = 1; i <= book_.InfoCount(); ++i) {
      Field(("InfoLines[" + std::to_string(i) + "]").c_str(), Quoted(book_.InfoLines(i)));
    }
    Field("PrintPermission", std::to_string(book_.PrintPermission()));
    Field("PageBreakChar", Hex2(book_.PageBreakChar()) + "h " +
                               Quoted(std::string(1, static_cast<char>(book_.PageBreakChar()))));
    Field("HasBackdrop", book_.HasBackdrop() ? "1" : "0");
    Field("BackdropLines", std::to_string(book_.BackdropLines()));
    if (book_.IsUtf8()) Field("TextEncoding", "UTF-8 (mark 55 38 01 00)");
  }

  void Line(uint16_t line) {
    // LineStart comes first, as the block and block number asked for afterwards are those the
    // decoder then stands on.
    const size_t start = decoder_.LineStart(line);
    const auto block = decoder_.CurrentBlock();
    size_t end = start;
    // Stops on the line end, so the size leaves that byte out: start 10 and line end at 15 give
    // 5B. Fragment codes count as stored, one byte each.
    while (block[end] != code::kLineEnd)
      ++end;
    const LineHead head = decoder_.ReadLineHead(start);
    char where[48];
    std::snprintf(where, sizeof where, "%5u%s b%d+%05zu %4zuB ", line,
                  line > book_.LineCount() ? "*" : " ", decoder_.CurrentBlockNumber(), start,
                  end - start);
    out_ << where;
    // A literal line goes to Text even when its kind is Picture.
    if (head.kind == LineKind::Picture && !head.literal) {
      Picture(start + 1, head.colours);
    } else {
      Text(block.subspan(start, end - start), head);
    }
    out_ << "\n";
  }

  void Picture(size_t pos, bool colours) {
    out_ << (colours ? "picture colours " : "picture ");
    const auto block = decoder_.CurrentBlock();
    while (block[pos] != code::kLineEnd) {
      // ReadRun moves pos past the run, which is what brings the loop to the line end.
      const PictureRun run = decoder_.ReadRun(pos, colours);
      out_ << "[";
      if (colours) out_ << Hex2(run.attribute) << " ";
      out_ << "'" << Glyphs(std::string(1, static_cast<char>(run.character))) << "'x"
           << static_cast<int>(run.count) << "]";
    }
  }

  void Text(std::span<const uint8_t> bytes, const LineHead& head) {
    const bool literal = head.literal;
    if (literal) bytes = bytes.subspan(1);
    std::string shown, characters;
    // Characters are gathered and converted together, since a UTF-8 character may span several
    // bytes and would be shown as malformed if converted byte by byte. Flushing before each mark
    // keeps the order: a, bold on, b gives "a{b}b".
    const auto flush = [&] {
      shown += ShownBookText(characters, book_.Encoding());
      characters.clear();
    };
    for (const uint8_t b : bytes) {
      // Fragments are tested first, so in a compressed book such a byte is expanded before it can
      // be taken for a code or page break. In a literal line it stays an ordinary byte.
      if (book_.Compressed() && !literal && IsFragmentCode(b)) {
        characters += FragmentText(b);
      } else if (const char* name = CodeName(b)) {
        flush();
        shown += name;
      } else if (b == book_.PageBreakChar()) {
        flush();
        shown += "{page}";
      } else {
        characters.push_back(static_cast<char>(b));
      }
    }
    // Writes out what follows the last mark, or the whole line when it has none.
    flush();
    const char* kind = head.kind == LineKind::ScreenOnly ? "screen-only "
                       : head.kind == LineKind::Program  ? "program "
                                                         : "text ";
    // The bars make leading and trailing spaces visible.
    out_ << (literal ? "literal " : "") << kind << "|" << shown << "|";
  }

  static constexpr size_t kNameWidth = 18;
  const BookImage& book_;
  TextDecoder decoder_;
  std::ostringstream out_;
};

}  // namespace

std::string DumpImage(const BookImage& book) {
  return Dumper(book).Run();
}

std::string ShownBookText(std::string_view bytes, TextEncoding encoding) {
  return encoding == TextEncoding::Utf8 ? ShownInMessage(bytes) : Glyphs(bytes);
}

}  // namespace quire::authoring
