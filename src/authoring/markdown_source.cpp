// Markdown blocks become lines from the inside out: each block renders to its lines at the width
// left to it, and a block quote or list item puts its marker in front of the lines of its
// children. Top-level headings carry their section mark to the writer.
#include "authoring/markdown_source.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "authoring/book_encoding.h"
#include "authoring/front_matter.h"
#include "authoring/markdown_inlines.h"
#include "authoring/markdown_table.h"
#include "authoring/source_error.h"
#include "authoring/source_text.h"
#include "book/text_decoder.h"
#include "codec/cp437.h"
#include "codec/text_encoding.h"

namespace quire::authoring {

namespace {

constexpr int kNarrowest = 20;       // the fewest columns a deeply nested block is filled to
constexpr int kDeepest = 100;        // blocks nested deeper are refused
constexpr uint8_t kBullet = 0x07;    // • in code page 437
constexpr uint8_t kQuoteBar = 0xB3;  // │
constexpr std::string_view kCodeIndent = "    ";

// One output line on its way from a block to the writer. A page break carries no text, and the
// heading fields are set on the first line of a top-level heading that starts a section; elsewhere
// headingLevel is 0.
struct Rendered {
  bool pageBreak = false;
  bool blockStart = false;  // the first line of a block: a volume may begin with it
  std::string text;
  int line = 0;
  int headingLevel = 0;  // a top-level heading: its level, for the sections
  std::string headingTitle;
  int headingColumn = 0;
};
using Lines = std::vector<Rendered>;

Rendered TextLine(std::string text, int line) {
  Rendered r;
  r.text = std::move(text);
  r.line = line;
  return r;
}

Rendered PageBreakLine(int line) {
  Rendered r;
  r.pageBreak = true;
  r.line = line;
  return r;
}

int LineOf(cmark_node* node) {
  // At least 1, also for a node that cmark gives no line.
  return std::max(cmark_node_get_start_line(node), 1);
}

// A line with malformed UTF-8 made valid: each malformed sequence an error and a "?", or, for a
// reader, each byte of it the UTF-8 of its code page 437 glyph.
void AppendMended(std::string& valid, int number, std::string_view bytes, bool glyphs,
                  SourceReport& report) {
  if (!glyphs) {
    valid += Utf8(DecodeUtf8(number, bytes, report).chars);
    return;
  }
  for (size_t i = 0; i < bytes.size();) {
    // Copies the valid stretch, then takes a single byte as a glyph and tries again from the next
    // one, so a valid character behind a bad byte is kept whole.
    const size_t length = std::min(FirstNonUtf8(bytes.substr(i)), bytes.size() - i);
    valid += bytes.substr(i, length);
    i += length;
    if (i < bytes.size()) AppendUtf8(valid, Cp437Glyph(static_cast<uint8_t>(bytes[i++])));
  }
}

// The source as valid UTF-8, so that the parser and every later step read it on the lines and
// columns of the file. Valid lines are copied as they are; the others are mended, a reader's
// with one warning at the first malformed sequence.
std::string ValidUtf8(std::string_view source, bool glyphs, BookWriter& writer) {
  std::string valid;
  valid.reserve(source.size());
  bool warned = false;
  int number = 1;
  for (size_t start = 0; start < source.size(); ++number) {
    // find gives npos on a last line without a line end, and the minimum turns that into the end
    // of the source.
    const size_t end = std::min(source.find('\n', start), source.size());
    const std::string_view line = source.substr(start, end - start);
    const std::string_view good = line.substr(0, FirstNonUtf8(line));
    if (good.size() == line.size()) {
      valid += line;
    } else {
      if (glyphs && !std::exchange(warned, true)) {
        // Counts the characters, not the bytes, in front of the malformed place: continuation
        // bytes are passed over.
        const auto column = std::count_if(good.begin(), good.end(), [](char c) {
          return (static_cast<uint8_t>(c) & 0xC0) != 0x80;
        });
        writer.Warn(number, static_cast<int>(column) + 1,
                    "the text is not valid UTF-8; its malformed bytes are read as code page 437");
      }
      AppendMended(valid, number, line, glyphs, writer.Report());
    }
    // A line end is added just where the source had one, which keeps the line numbers equal.
    if (end < source.size()) valid.push_back('\n');
    start = end + 1;
  }
  return valid;
}

struct ParserDeleter {
  void operator()(cmark_parser* p) const { cmark_parser_free(p); }
};
struct NodeDeleter {
  void operator()(cmark_node* n) const { cmark_node_free(n); }
};

std::unique_ptr<cmark_node, NodeDeleter> Parse(std::string_view source) {
  // The extensions are looked up by name below, which works once they are registered.
  cmark_gfm_core_extensions_ensure_registered();
  std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_SOURCEPOS));
  // Without "table" a table would come as a paragraph. "strikethrough" takes the tildes out of the
  // text; the inline renderer has no case for its node, so the words inside come through plain.
  for (const char* name : {"table", "strikethrough"}) {
    cmark_parser_attach_syntax_extension(parser.get(), cmark_find_syntax_extension(name));
  }
  cmark_parser_feed(parser.get(), source.data(), source.size());
  // The parser is freed on return, but the finished tree is separate from it and belongs to the
  // caller.
  return std::unique_ptr<cmark_node, NodeDeleter>(cmark_parser_finish(parser.get()));
}

class MarkdownCompiler {
 public:
  // `source` must be the very text that was parsed, since node positions are looked up in its
  // lines, and it must outlive the compiler, which keeps views of it.
  MarkdownCompiler(std::string_view source, const AuthoringOptions& options, BookWriter& writer)
      : options_(options), writer_(writer), columns_(source), inlines_(writer, columns_) {}

  void Compile(cmark_node* document) {
    // Counts top-level headings alone, as those in a quote or a list start no section.
    int levelOnes = 0;
    for (cmark_node* n = cmark_node_first_child(document); n; n = cmark_node_next(n))
      levelOnes += TypeOf(n) == "heading" && cmark_node_get_heading_level(n) == 1 ? 1 : 0;
    // A single level-1 heading names the whole book, so sections begin at level 2; with none or
    // several they begin at level 1.
    lowestSection_ = levelOnes == 1 ? 2 : 1;
    EachLine(document, writer_.Width(), true, 0, [this](const Rendered& r) {
      if (r.headingLevel != 0) {
        // The section is announced ahead of the heading's own line, and MayCut too comes before
        // the line that may begin a volume.
        writer_.Heading(r.headingLevel, r.headingTitle, r.line, r.headingColumn);
      }
      if (r.blockStart || r.pageBreak) writer_.MayCut();
      if (r.pageBreak) {
        writer_.PageBreak(r.line);
      } else {
        writer_.Line(r.line, r.text);
      }
    });
    // Asked after the blocks are done, because a level-1 heading may set the title while they are
    // made.
    if (!writer_.HasTitle()) writer_.NameTitle(options_.name);
  }

 private:
  // The lines of the blocks under `parent`, each given to `take` as soon as its block is made, a
  // blank line between blocks when `separated`; no more blocks are made once a limit is crossed.
  template <typename Take>
  void EachLine(cmark_node* parent, int width, bool separated, int depth, Take take) {
    // Rendering recurses once for each level of nesting, so this also bounds the stack. The block
    // that is too deep gives no lines, and those around it go on.
    if (depth > kDeepest) {
      writer_.Error(SourceError(LineOf(parent), 1, "blocks are nested more than 100 deep"));
      return;
    }
    bool any = false;
    for (cmark_node* n = cmark_node_first_child(parent); n && !writer_.Report().StoppedAtLimit();
         n = cmark_node_next(n)) {
      // Quotes and list items each take columns away. From 20 on the text is no longer made
      // narrower, and deeper lines grow past the width instead.
      Lines lines = Block(n, std::max(width, kNarrowest), depth);
      // A block without lines, such as an HTML block, must not leave a blank line behind.
      if (lines.empty()) continue;
      // Nested blocks pass here as well and keep the mark when a quote or list takes over their
      // lines, so a volume may also begin inside one.
      lines.front().blockStart = true;
      // exchange gives false for the first block that has lines, so the blank line comes before
      // the second and later ones.
      if (separated && std::exchange(any, true)) take(TextLine("", LineOf(n)));
      for (Rendered& r : lines)
        take(std::move(r));
    }
  }

  Lines Children(cmark_node* parent, int width, bool separated, int depth) {
    Lines out;
    EachLine(parent, width, separated, depth, [&out](Rendered r) { out.push_back(std::move(r)); });
    return out;
  }

  Lines Block(cmark_node* node, int width, int depth) {
    const std::string_view type = TypeOf(node);
    if (type == "paragraph") return Paragraph(node, width, 0);
    if (type == "heading") return Heading(node, width, depth);
    if (type == "code_block") return Code(node);
    if (type == "thematic_break") return {PageBreakLine(LineOf(node))};
    if (type == "block_quote") return Quote(node, width, depth);
    if (type == "list") return List(node, width, depth);
    if (type == "table") return Table(node, width);
    if (type == "html_block") return Html(node);
    // Any other kind is taken as a container and gives the lines of its children, or none when it
    // has no children.
    return Children(node, width, true, depth + 1);
  }

  Lines Paragraph(cmark_node* node, int width, uint8_t emphasis) {
    Lines out;
    // Each piece is filled on its own, which keeps a hard break where the source has it.
    for (const std::string& piece : inlines_.Render(node, emphasis)) {
      for (std::string& text : writer_.Reflowed(piece, width))
        out.push_back(TextLine(std::move(text), LineOf(node)));
    }
    return out;
  }

  Lines Heading(cmark_node* node, int width, int depth) {
    Lines out = Paragraph(node, width, code::kBoldOn);
    // Title reads what Paragraph has just rendered, so no other inlines may be rendered in
    // between.
    const std::string title = inlines_.Title();
    const int level = cmark_node_get_heading_level(node);
    const int column = columns_.CharColumn(LineOf(node), cmark_node_get_start_column(node));
    // The depth is not asked here: a level-1 heading in a quote can give the title too. A title
    // already set stays.
    if (level == 1 && !writer_.HasTitle()) writer_.Title(title, LineOf(node), column);
    // With a single level-1 heading and two section levels, lowestSection_ is 2 and just the
    // level-2 headings start sections.
    const bool section = level >= lowestSection_ && level <= options_.sectionLevels;
    // A heading without text still needs a line to carry its section mark.
    if (out.empty()) out.push_back(TextLine("", LineOf(node)));
    if (depth == 0 && section) {
      out[0].headingLevel = level;
      out[0].headingTitle = title;
      out[0].headingColumn = column;
    }
    return out;
  }

  Lines Code(cmark_node* node) {
    const char* literal = cmark_node_get_literal(node);
    const std::string_view text = literal ? literal : "";
    int length = 0, offset = 0;
    char fence = 0;
    const bool fenced = cmark_node_get_fenced(node, &length, &offset, &fence) != 0;
    const int first = LineOf(node) + (fenced ? 1 : 0);
    Lines out;
    // The text ends with a line end, and < stops there: "a\n" gives one line, without an empty one
    // after it.
    for (size_t start = 0, i = 0; start < text.size(); ++i) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      const int line = first + static_cast<int>(i);
      // Tabs are expanded by the code's own columns, before the indent goes in front.
      const std::u32string chars =
          ExpandTabs(DecodeUtf8(line, text.substr(start, end - start), writer_.Report()).chars);
      const std::string bytes = writer_.Bytes(chars, line, 1);
      // An empty line gets no indent, which would be nothing but trailing blanks.
      out.push_back(TextLine(bytes.empty() ? bytes : std::string(kCodeIndent) + bytes, line));
      start = end + 1;
    }
    return out;
  }

  Lines Quote(cmark_node* node, int width, int depth) {
    // The bar and its blank take the 2 columns.
    Lines out = Children(node, width - 2, true, depth + 1);
    const std::string bar = writer_.Glyph(kQuoteBar) + " ";
    Prefix(out, bar, bar);
    return out;
  }

  Lines List(cmark_node* node, int width, int depth) {
    const bool tight = cmark_node_get_list_tight(node) != 0;
    const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
    const int start = cmark_node_get_list_start(node);
    const char delimiter = cmark_node_get_list_delim(node) == CMARK_PAREN_DELIM ? ')' : '.';
    int items = 0;
    for (cmark_node* n = cmark_node_first_child(node); n; n = cmark_node_next(n))
      ++items;
    // The last number is the widest: three items from 9 on end at 9 + 3 - 1 = 11, so two digits.
    const size_t numberWidth = std::to_string(start + items - 1).size();
    Lines out;
    int number = start;
    for (cmark_node* item = cmark_node_first_child(node); item; item = cmark_node_next(item)) {
      std::string marker = writer_.Glyph(kBullet) + " ";
      if (ordered) {
        marker = std::to_string(number++) + delimiter + " ";
        // Sets numbers flush right; the 2 is for the delimiter and the blank. Beside "11. ", "9. "
        // gets 2 + 2 - 3 = 1 blank in front.
        marker.insert(0, numberWidth + 2 - marker.size(), ' ');
      }
      // Measured in columns, since the bullet's stored bytes may be more than the one column it
      // shows.
      const int markerWidth = writer_.Columns(marker);
      Lines lines = Children(item, width - markerWidth, !tight, depth + 1);
      // An empty item still shows its marker.
      if (lines.empty()) lines.push_back(TextLine("", LineOf(item)));
      Prefix(lines, marker, std::string(static_cast<size_t>(markerWidth), ' '));
      if (!tight && !out.empty()) out.push_back(TextLine("", LineOf(item)));
      out.insert(out.end(), lines.begin(), lines.end());
    }
    return out;
  }

  Lines Table(cmark_node* node, int width) {
    Lines out;
    for (std::string& text : DrawTable(node, width, inlines_, writer_))
      out.push_back(TextLine(std::move(text), LineOf(node)));
    return out;
  }

  Lines Html(cmark_node* node) {
    const char* literal = cmark_node_get_literal(node);
    std::string_view html = literal ? literal : "";
    // Line ends and blanks after a comment would hide its "-->" from the test below.
    while (!html.empty() && (html.back() == '\n' || html.back() == ' '))
      html.remove_suffix(1);
    const bool comment = html.starts_with("<!--") && html.ends_with("-->");
    if (!comment) writer_.Warn(LineOf(node), 1, "an HTML block is left out");
    // No lines, so EachLine adds no blank line for it either.
    return {};
  }

  // The first text line gets `first` in front, every later one `rest`; an empty line stays
  // without trailing blanks, a page break as it is.
  static void Prefix(Lines& lines, const std::string& first, const std::string& rest) {
    bool firstDone = false;
    for (Rendered& r : lines) {
      // A page break does not use up the marker, which waits for the first text line.
      if (r.pageBreak) continue;
      std::string prefix = firstDone ? rest : first;
      firstDone = true;
      // An empty line in a quote keeps the bare bar. In a list item's later lines the prefix is
      // all blanks, so npos + 1 = 0 erases it whole.
      if (r.text.empty()) prefix.erase(prefix.find_last_not_of(' ') + 1);
      r.text.insert(0, prefix);
    }
  }

  const AuthoringOptions& options_;
  BookWriter& writer_;
  // Stands before inlines_, which is given a reference to it: members are built in the order they
  // are declared.
  SourceColumns columns_;
  InlineRenderer inlines_;
  int lowestSection_ = 1;
};

}  // namespace

CompiledBook CompileMarkdown(std::string_view source, const AuthoringOptions& options) {
  BookWriter writer(options);
  WriteMarkdown(source, options, writer);
  return writer.Finish();
}

void WriteMarkdown(std::string_view source, const AuthoringOptions& options, BookWriter& writer) {
  std::string text = ValidUtf8(source, options.malformedAsCp437, writer);
  // Settled before the front matter is read, as its fields already become stored text.
  writer.UseEncoding(ChosenEncoding(text, options.encoding));
  if (auto composed = Composed(text, writer.Encoding())) text = std::move(*composed);
  // The mark has to go first: front matter is recognised by "---" at the very top.
  if (std::string_view(text).starts_with(kUtf8ByteOrderMark))
    text.erase(0, kUtf8ByteOrderMark.size());
  // Read before the blocks, so that a title given here stands when Heading asks HasTitle.
  TakeFrontMatter(text, writer);
  const auto document = Parse(text);
  // `text` must not change from the parse on: the compiler finds its columns in the same lines.
  MarkdownCompiler(text, options, writer).Compile(document.get());
}

}  // namespace quire::authoring
