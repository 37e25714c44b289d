// The compiler of book sources: one pass over the source lines. Header fields come first; text
// lines gather into paragraphs until an empty line, a directive or a line kept as it stands.
#include "tools/book_source.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "book/book_builder.h"
#include "book/book_image.h"
#include "book/text_decoder.h"
#include "platform/cp437.h"
#include "tools/picture_notation.h"
#include "tools/source_error.h"
#include "tools/source_text.h"
#include "tools/volumes.h"

namespace quire::tools {

namespace {

// Paragraphs are reflowed to this width less the margin. It also bounds @margin: 80 - 20 allows
// margins up to 60, so text keeps at least 20 columns.
constexpr int kScreenWidth = 80;
constexpr size_t kMaxLineLength = 255;  // the viewer decodes a line into at most 255 characters

// A directive line "@name value": the name and the column where the value begins.
struct Directive {
  std::u32string name;
  // Zero-based, so errors add 1 to it. Without a value it equals the line's length, which keeps
  // substr(valueColumn) valid and empty.
  size_t valueColumn = 0;  // index into the line's characters
};

// Nothing is returned for a line of text, which includes one starting with "@@", the escape for a
// leading "@". For "@margin  4" the name ends at index 7 and the value begins at index 9. A lone
// "@" is a directive with an empty name, which BodyDirective refuses as unknown.
std::optional<Directive> ParseDirective(const SourceLine& line) {
  const std::u32string& c = line.chars;
  if (c.empty() || c[0] != U'@' || c.starts_with(U"@@")) return std::nullopt;
  // Tested before the name is cut at a blank, so "@#note" is a comment just as "@# note" is, not a
  // directive called "#note".
  if (c.starts_with(U"@#")) return Directive{U"#", c.size()};  // a comment, whatever follows
  size_t end = 1;
  while (end < c.size() && c[end] != U' ' && c[end] != U'\t')
    ++end;
  size_t value = end;
  while (value < c.size() && (c[value] == U' ' || c[value] == U'\t'))
    ++value;
  return Directive{c.substr(1, end - 1), value};
}

// Holds the state of one pass over one source. NextLine moves through the bytes and nothing
// rewinds it, so an object serves a single Compile or CompileVolumes call. Lines go to builder_
// and, in the same order, to book_ or backdrop_; these must stay in step, because limit errors and
// statistics are traced back to the source by line index.
class Compiler {
 public:
  // volumes: the text may be longer than a book holds (CompileVolumes).
  Compiler(std::string_view source, bool volumes) : source_(source), volumes_(volumes) {}

  CompiledBook Compile();
  std::vector<CompiledBook> CompileVolumes();

 private:
  // Where a line of the book came from. book_[n - 1] belongs to line n of the builder, and the
  // backdrop lines are numbered on after the last book line.
  struct Origin {
    int line;
    std::optional<std::string> text;  // nothing for a picture line
  };

  void ReadSource();
  // Being noreturn, it lets Compile and CompileVolumes end in a catch block without returning a
  // value.
  [[noreturn]] void Refuse(const BookLimitError& e, const std::string& hint) const;
  std::string OverflowHint() const;
  // Only marks the next book line as a possible volume start. AddText or AddPicture records the
  // cut once that line exists, so a block or paragraph of many lines yields one cut, at its first
  // line.
  void MayCut() { cutBefore_ = true; }
  std::optional<SourceLine> NextLine();
  void Statement(const SourceLine& line);
  void HeaderField(const std::u32string& name, const SourceLine& line, size_t value);
  void BodyDirective(const Directive& d, const SourceLine& line);
  void TextLine(const SourceLine& line);
  void BeginText();
  void KeptLine(const SourceLine& line, size_t from, bool backdrop = false);
  void CheckPageBreakUse(const SourceLine& line, const std::string& text);
  void FlushParagraph();
  void AddText(int sourceLine, const std::string& text, bool backdrop = false);
  void AddPicture(int sourceLine, const std::vector<RunSpec>& runs, bool colours, bool backdrop);
  void Block(const SourceLine& opening, const std::u32string& kind, size_t value);
  void PictureBlock(const SourceLine& opening, size_t value, bool backdrop);
  void CloseSection();
  void CountLine(int sourceLine, bool backdrop);
  SourceLine NextBlockLine(const SourceLine& opening, const char* kind);
  int Number(const SourceLine& line, size_t value, int low, int high);
  uint8_t HexByte(const SourceLine& line, size_t& value);
  uint8_t PageBreakChar(const SourceLine& line, size_t value);
  std::string Field(const SourceLine& line, size_t value, size_t limit, const char* what);
  CompiledBook Result(const std::vector<uint8_t>& image, size_t first, size_t end) const;

  // A view, not a copy: the caller's bytes must outlive the compiler.
  std::string_view source_;
  bool volumes_;
  bool cutBefore_ = false;  // the next book line may begin a volume
  VolumeCuts cuts_;
  std::string title_;
  size_t nextByte_ = 0;  // where the next source line begins
  int nextNumber_ = 1;
  BookBuilder builder_;
  bool textBegun_ = false;
  // Holds their source line numbers, so an error about such a line can still name its place.
  std::vector<int> blanksBefore_;  // blank lines not yet known to be part of the text
  std::set<std::u32string> fieldsGiven_;
  bool pageBreakUseTold_ = false;
  std::vector<SourceWarning> warnings_;
  int margin_ = 0;
  uint8_t pageBreak_ = '~';
  // Words of the paragraph being gathered, each with its source line. Whatever adds a line out of
  // the running text must flush them first, or the lines would change order.
  std::vector<SourceWord> paragraph_;
  // Colour byte for each @ink letter. It is not cleared between blocks, so an ink holds until the
  // same letter is given again.
  std::map<char32_t, uint8_t> inks_;
  // The builder takes both colours in one call, so both are remembered here and either field may
  // be given alone or first.
  uint8_t menuColour_ = 0x1F, menuHighlight_ = 0x70;
  std::vector<Origin> book_, backdrop_;
  int headings_ = 0, info_ = 0, sections_ = 0;
  int sectionLine_ = 0;      // source line of the open section, 0 when none
  size_t sectionStart_ = 0;  // book lines before it
  std::string sectionTitle_;
};

// The order at the end matters: the last paragraph has to become lines before CloseSection asks
// whether the open section has any.
void Compiler::ReadSource() {
  while (const auto line = NextLine())
    Statement(*line);
  // Blanks are still waiting here only if the text never began; a source of nothing but blank
  // lines thus becomes a book of blank lines.
  if (!blanksBefore_.empty()) BeginText();
  FlushParagraph();
  CloseSection();
}

CompiledBook Compiler::Compile() {
  ReadSource();
  try {
    return Result(builder_.Build(), 0, book_.size());
  } catch (const BookLimitError& e) {
    Refuse(e, e.Line() != 0 ? OverflowHint() : std::string());
  }
}

// The text as one book when it fits, else as volumes titled "Title k/n"; the warnings go with
// the first.
std::vector<CompiledBook> Compiler::CompileVolumes() {
  ReadSource();
  try {
    // The source was read without the line and section limits, and cuts_ now holds the line
    // indexes where a section or paragraph begins, for the planner to choose from.
    const std::vector<VolumeRange> ranges = PlanVolumes(builder_, cuts_);
    // A text that fits keeps its plain title, without a "k/n".
    if (ranges.size() == 1) return {Result(builder_.Build(), 0, book_.size())};
    std::vector<CompiledBook> volumes;
    for (const VolumeRange& range : ranges) {
      // The number counts from 1: while the first volume is being made the vector is empty, giving
      // 0 + 1.
      const std::string title = VolumeTitle(title_, volumes.size() + 1, ranges.size());
      volumes.push_back(
          Result(builder_.Volume(range.first, range.end, title).Build(), range.first, range.end));
      // Result copies the warnings into each book, so they are dropped again from the second
      // volume on.
      if (volumes.size() > 1) volumes.back().warnings.clear();
    }
    return volumes;
  } catch (const BookLimitError& e) {
    Refuse(e, {});
  }
}

// A limit of the image, as an error at the source line of the book line it names.
void Compiler::Refuse(const BookLimitError& e, const std::string& hint) const {
  const size_t index = static_cast<size_t>(e.Line());
  const int line = index == 0              ? 1
                   : index <= book_.size() ? book_[index - 1].line
                                           : backdrop_[index - 1 - book_.size()].line;
  throw SourceError(line, 1, e.what() + hint);
}

std::string Compiler::OverflowHint() const {
  // The excess is worked out only when stored is larger than room; these are unsigned, and the
  // difference would wrap otherwise.
  const size_t stored = builder_.StoredTextSize(), room = 2 * kTextBlockSize;
  const std::string over =
      stored > room ? "the text is " + std::to_string(stored - room) + " bytes over; " : "";
  return "; " + over + "--volumes splits it into several books";
}

// Lines are decoded one at a time, so that a limit stops the work where it is crossed.
std::optional<SourceLine> Compiler::NextLine() {
  // Greater, not equal: a position exactly at the end still goes through, and the test for an
  // empty last line below ends the reading. After that nextByte_ is past the end and further calls
  // return nothing.
  if (nextByte_ > source_.size()) return std::nullopt;
  // With no newline left, find gives npos, which min turns into the end of the source.
  const size_t end = std::min(source_.find('\n', nextByte_), source_.size());
  std::string_view text = source_.substr(nextByte_, end - nextByte_);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  // A UTF-8 byte order mark is dropped from the first line, where it would hide a directive's "@"
  // at column 1.
  if (nextNumber_ == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  nextByte_ = end + 1;
  const int number = nextNumber_++;
  // A final newline ends the last line and does not start another: "a\n" is one line, while
  // "a\n\n" is two, the second empty.
  if (end == source_.size() && text.empty()) return std::nullopt;
  return DecodeUtf8(number, text);
}

// The book of lines [first, end) and the backdrop.
CompiledBook Compiler::Result(const std::vector<uint8_t>& image, size_t first, size_t end) const {
  // The sizes are measured in the finished image, not taken from the builder, by walking its lines
  // in order: those of the range, then the whole backdrop, which goes with each volume.
  CompiledBook book;
  const size_t lines = end - first;
  book.lines = static_cast<int>(lines);
  book.backdropLines = static_cast<int>(backdrop_.size());
  const BookImage view(image);
  book.sections = view.SectionCount();
  TextDecoder decoder(view);
  for (size_t i = 0; i < lines + backdrop_.size(); ++i) {
    // Image lines count from 1. The start is an offset into the block fetched just below, so that
    // block has to be asked for again after each LineStart.
    const size_t start = decoder.LineStart(static_cast<uint16_t>(i + 1));
    const auto block = decoder.CurrentBlock();
    size_t stop = start;
    while (block[stop] != code::kLineEnd)
      ++stop;
    const Origin& origin = i < lines ? book_[first + i] : backdrop_[i - lines];
    book.storedBytes += stop - start + 1;
    // A picture line has no source text to compare with, so its stored size counts as its raw size
    // too. The 1 is for the line end, as in storedBytes.
    book.rawBytes += (origin.text ? origin.text->size() : stop - start) + 1;
    if (i < lines) book.texts.push_back(origin.text);
  }
  book.image = image;
  book.warnings = warnings_;
  return book;
}

void Compiler::Statement(const SourceLine& line) {
  const auto directive = ParseDirective(line);
  if (!directive) {
    TextLine(line);
    return;
  }
  // A directive ends the paragraph before it, even a comment or an @ink that adds no line itself.
  FlushParagraph();
  static const std::u32string kHeaderFields[] = {
      U"title",          U"margin",  U"scheme", U"colours", U"menu-style", U"menu-colour",
      U"menu-highlight", U"heading", U"info",   U"print",   U"page-break", U"compressed"};
  for (const auto& field : kHeaderFields) {
    if (directive->name != field) continue;
    const std::string name = "@" + Utf8(field);
    // Header fields must come first because text already laid out has used the margin and the
    // page-break character.
    if (textBegun_)
      throw SourceError(line.line, 1, "header field " + name + " after the text has begun");
    // Blank lines between header fields are forgotten; those after the last field stay until
    // BeginText makes them lines.
    blanksBefore_.clear();
    const bool repeatable = field == U"heading" || field == U"info";
    // insert reports false when the name was already there. The repeated field is still applied
    // below, after the warning.
    if (!repeatable && !fieldsGiven_.insert(field).second) {
      warnings_.push_back({line.line, 1, "header field " + name + " given again: this one counts"});
    }
    HeaderField(directive->name, line, directive->valueColumn);
    return;
  }
  BodyDirective(*directive, line);
}

// Called with names from the list in Statement only, which is why the last branch can take
// @compressed without testing for it.
void Compiler::HeaderField(const std::u32string& name, const SourceLine& line, size_t value) {
  if (name == U"title") {
    title_ = Field(line, value, 30, "the title");
    builder_.Title(title_);
  } else if (name == U"margin") {
    margin_ = Number(line, value, 0, kScreenWidth - 20);
    builder_.Margin(static_cast<uint8_t>(margin_));
  } else if (name == U"scheme") {
    builder_.Scheme(static_cast<uint8_t>(Number(line, value, 0, 18)));
  } else if (name == U"colours") {
    uint8_t c[5];
    // HexByte moves value past each colour and the blanks behind it. A missing colour fails inside
    // it; anything left after the fifth is refused below.
    for (uint8_t& byte : c)
      byte = HexByte(line, value);
    if (value < line.chars.size()) {
      throw SourceError(line.line, static_cast<int>(value) + 1, "@colours takes five colours");
    }
    builder_.OwnColours(c[0], c[1], c[2], c[3], c[4]);
  } else if (name == U"menu-style") {
    builder_.MenuStyle(static_cast<uint8_t>(Number(line, value, 0, 255)));
  } else if (name == U"menu-colour" || name == U"menu-highlight") {
    (name == U"menu-colour" ? menuColour_ : menuHighlight_) = HexByte(line, value);
    builder_.MenuColours(menuColour_, menuHighlight_);
  } else if (name == U"heading") {
    if (++headings_ > kMaxHeadings) throw SourceError(line.line, 1, "more than 3 menu headings");
    builder_.Heading(Field(line, value, 40, "a menu heading"));
  } else if (name == U"info") {
    if (++info_ > kMaxInfoLines) throw SourceError(line.line, 1, "more than 10 info lines");
    builder_.Info(Field(line, value, 58, "an info line"));
  } else if (name == U"print") {
    builder_.PrintPermission(static_cast<uint8_t>(Number(line, value, 0, 2)));
  } else if (name == U"page-break") {
    pageBreak_ = PageBreakChar(line, value);
    builder_.PageBreakChar(pageBreak_);
  } else {
    const std::u32string answer = line.chars.substr(value);
    if (answer != U"yes" && answer != U"no") {
      throw SourceError(line.line, static_cast<int>(value) + 1, "@compressed takes yes or no");
    }
    builder_.Compressed(answer == U"yes");
  }
}

void Compiler::BodyDirective(const Directive& d, const SourceLine& line) {
  // Comments and inks return before BeginText, so they may stand among the header fields without
  // closing the header.
  if (d.name == U"#") return;
  if (d.name == U"ink") {
    size_t value = d.valueColumn;
    // The value must be one character, then a space, then the colour. In "@ink r 4F" the value
    // begins at 5, index 6 is the space, and value + 2 = 7 is where the hex digits start.
    if (value + 1 >= line.chars.size() || line.chars[value + 1] != U' ' ||
        line.chars[value] == U' ') {
      throw SourceError(line.line, static_cast<int>(value) + 1,
                        "@ink takes a letter and a hex colour");
    }
    const char32_t letter = line.chars[value];
    value += 2;
    inks_[letter] = HexByte(line, value);
    return;
  }
  BeginText();
  if (d.name == U"section") {
    // Checks the previous section before its line, start and title are overwritten by the new one.
    CloseSection();
    if (++sections_ > kMaxSections && !volumes_)
      throw SourceError(line.line, 1,
                        "more than 56 sections; --volumes splits them into several books");
    sectionTitle_ = Field(line, d.valueColumn, 40, "a section title");
    sectionLine_ = line.line;
    sectionStart_ = book_.size();
    // The index of the line to come, which will be the first of this section.
    cuts_.sections.push_back(book_.size());
    builder_.Section(sectionTitle_);
  } else if (d.name == U"page") {
    MayCut();
    // A page break is a book line holding just the page-break character. The character can no
    // longer change here, since @page-break is refused once the text has begun.
    AddText(line.line, std::string(1, static_cast<char>(pageBreak_)));
  } else if (d.name == U"verbatim" || d.name == U"picture" || d.name == U"backdrop") {
    Block(line, d.name, d.valueColumn);
  } else if (d.name == U"end") {
    throw SourceError(line.line, 1, "@end without a @verbatim, @picture or @backdrop to close");
  } else {
    throw SourceError(line.line, 2, "unknown directive @" + Utf8(d.name));
  }
}

// The lines of a block up to its @end: verbatim text (where only @end is a directive), a
// picture, or the backdrop (verbatim text, pictures, @ink and comments).
void Compiler::Block(const SourceLine& opening, const std::u32string& kind, size_t value) {
  if (kind == U"picture") {
    PictureBlock(opening, value, false);
    return;
  }
  const bool backdrop = kind == U"backdrop";
  // One possible cut for the whole block, at its first line. Backdrop lines are not part of the
  // running text and leave the mark alone.
  if (!backdrop) MayCut();
  for (;;) {
    const SourceLine& line = NextBlockLine(opening, backdrop ? "@backdrop" : "@verbatim");
    const auto d = ParseDirective(line);
    if (d && d->name == U"end") return;
    // The nested picture reads up to its own @end, so the backdrop stays open and needs a second
    // one.
    if (d && backdrop && d->name == U"picture") {
      PictureBlock(line, d->valueColumn, true);
      continue;
    }
    if (d && backdrop && (d->name == U"ink" || d->name == U"#")) {
      BodyDirective(*d, line);
      continue;
    }
    // In a verbatim block only "@@end" is written for a line "@end"; in the backdrop, where
    // other directives are read, "@@" stands for "@" as in the text.
    const bool escaped = backdrop ? line.chars.starts_with(U"@@") : line.chars == U"@@end";
    // Starting at 1 drops the first "@" of the escape: "@@end" is kept as "@end".
    KeptLine(line, escaped ? 1 : 0, backdrop);
  }
}

void Compiler::PictureBlock(const SourceLine& opening, size_t value, bool backdrop) {
  const std::u32string option = opening.chars.substr(value);
  if (!option.empty() && option != U"colours") {
    throw SourceError(opening.line, static_cast<int>(value) + 1,
                      "@picture takes nothing or colours");
  }
  const bool colours = option == U"colours";
  if (!backdrop) MayCut();
  for (;;) {
    // Only @end and @ink act as directives among the art lines; another line beginning with "@" is
    // drawn as art.
    const SourceLine art = NextBlockLine(opening, "@picture");
    const auto d = ParseDirective(art);
    if (d && d->name == U"end") return;
    // Changes the inks for the art lines that follow; those above have already been turned into
    // runs.
    if (d && d->name == U"ink") {
      BodyDirective(*d, art);
      continue;
    }
    std::optional<SourceLine> ink;
    // With colours the lines come in pairs, art then ink. A directive in the ink's place, @end
    // included, means the pair is incomplete.
    if (colours) {
      ink = NextBlockLine(opening, "@picture");
      if (ParseDirective(*ink))
        throw SourceError(ink->line, 1, "an ink line must follow every art line");
    }
    if (art.chars.size() > kMaxLineLength) {
      throw SourceError(art.line, static_cast<int>(kMaxLineLength) + 1,
                        "a picture line is " + std::to_string(art.chars.size()) +
                            " columns wide, at most " + std::to_string(kMaxLineLength));
    }
    AddPicture(art.line, PictureRuns(art, ink ? &*ink : nullptr, inks_), colours, backdrop);
  }
}

SourceLine Compiler::NextBlockLine(const SourceLine& opening, const char* kind) {
  auto line = NextLine();
  // Reported at the line that opened the block, since the source has run out and its end would not
  // show which block is open.
  if (!line) throw SourceError(opening.line, 1, std::string(kind) + " has no @end");
  return *line;
}

void Compiler::TextLine(const SourceLine& line) {
  const std::u32string& c = line.chars;
  const bool blank = c.find_first_not_of(U' ') == std::u32string::npos;
  // The bound keeps this list from growing with the source. One blank more begins the text, and
  // the usual line limit then applies to it.
  if (blank && !textBegun_ && blanksBefore_.size() < static_cast<size_t>(kMaxLines)) {
    blanksBefore_.push_back(line.line);
    return;
  }
  BeginText();
  // c[0] is safe to read because an empty line counts as blank and stops the test there. A line
  // with a tab anywhere is kept as it stands, as reflowing into words would lose its columns.
  const bool standsAlone = blank || c[0] == U' ' || c[0] == U'\t' || c.starts_with(U"-C-") ||
                           c.starts_with(U"[X") || c.find(U'\t') != std::u32string::npos;
  const size_t from = c.starts_with(U"@@") ? 1 : 0;
  if (standsAlone) {
    // The gathered paragraph comes before this line in the source, so it has to be added first.
    FlushParagraph();
    MayCut();
    if (blank) {
      AddText(line.line, std::string());
    } else {
      KeptLine(line, from);
    }
    return;
  }
  const std::string text = StoredText(line, from);
  // Done here as well as in KeptLine, because once the words join the paragraph the source line is
  // no longer at hand.
  CheckPageBreakUse(line, text);
  AppendWords(paragraph_, text, line.line);
}

// Blank lines among the header fields separate them; once the text begins (or the source ends
// without text), those before it are the book's first lines.
void Compiler::BeginText() {
  if (textBegun_) return;
  textBegun_ = true;
  for (const int blank : blanksBefore_) {
    // Each blank line is a place of its own where a volume may begin.
    MayCut();
    AddText(blank, std::string());
  }
  blanksBefore_.clear();
}

// A line kept as it stands: emphasis still on at its end is closed there.
void Compiler::KeptLine(const SourceLine& line, size_t from, bool backdrop) {
  const std::string text = StoredText(line, from);
  CheckPageBreakUse(line, text);
  AddText(line.line, EmphasisClosed(text), backdrop);
}

// The page-break character inside a line of text (not a line of its own, which is how a page
// break is written) hides a character the author may have meant: said once per book.
void Compiler::CheckPageBreakUse(const SourceLine& line, const std::string& text) {
  if (pageBreakUseTold_ || text.size() < 2 ||
      text.find(static_cast<char>(pageBreak_)) == std::string::npos) {
    return;
  }
  pageBreakUseTold_ = true;
  // The column is looked up in the source characters, not in the stored text, whose positions can
  // differ, for instance by the "@" dropped from an escape.
  const auto at = std::find(line.chars.begin(), line.chars.end(), Cp437Glyph(pageBreak_));
  warnings_.push_back({line.line, static_cast<int>(at - line.chars.begin()) + 1,
                       "the page-break character " +
                           Glyphs(std::string(1, static_cast<char>(pageBreak_))) +
                           " in this line is a page-break mark, not shown; choose another with "
                           "@page-break to keep it"});
}

void Compiler::FlushParagraph() {
  if (paragraph_.empty()) return;
  MayCut();
  // A margin of 4 leaves lines of 76 columns. Each line that comes back carries a source line
  // number, which AddText uses for errors.
  for (const SourceWord& line : Reflow(paragraph_, kScreenWidth - margin_, pageBreak_))
    AddText(line.line, line.text);
  paragraph_.clear();
}

// Text lines enter the book or backdrop here, and the checks run before anything is stored, so a
// refused line leaves book_, backdrop_ and builder_ in step.
void Compiler::AddText(int sourceLine, const std::string& text, bool backdrop) {
  if (!text.empty() && (text[0] == code::kColourPicture || text[0] == code::kPlainPicture)) {
    throw SourceError(sourceLine, 1,
                      "a text line cannot begin with \u2190 (1Bh), which marks a picture line");
  }
  if (text.starts_with("[X") && text.find(']', 2) == std::string::npos) {
    throw SourceError(sourceLine, 1, "a program line needs a ] after its program");
  }
  // The limit is on the characters the line decodes to, not on its stored bytes, which may include
  // marks that are not shown.
  if (DecodedLength(text) > kMaxLineLength) {
    throw SourceError(sourceLine, 1,
                      "a line is " + std::to_string(DecodedLength(text)) +
                          " characters long, at most " + std::to_string(kMaxLineLength));
  }
  CountLine(sourceLine, backdrop);
  // exchange reads the mark and clears it, so just one line takes it. For a backdrop line the test
  // stops earlier and the mark waits for the next book line. The size before the push is that
  // line's index.
  if (!backdrop && std::exchange(cutBefore_, false)) cuts_.paragraphs.push_back(book_.size());
  (backdrop ? backdrop_ : book_).push_back({sourceLine, text});
  if (backdrop) {
    builder_.Backdrop(text);
  } else {
    builder_.Line(text);
  }
}

// The counterpart of AddText for pictures: the same counting, cut and bookkeeping, but an origin
// without text, which Result takes as the sign of a picture.
void Compiler::AddPicture(int sourceLine, const std::vector<RunSpec>& runs, bool colours,
                          bool backdrop) {
  CountLine(sourceLine, backdrop);
  if (!backdrop && std::exchange(cutBefore_, false)) cuts_.paragraphs.push_back(book_.size());
  (backdrop ? backdrop_ : book_).push_back({sourceLine, std::nullopt});
  if (backdrop) {
    builder_.BackdropPicture(runs, colours);
  } else {
    builder_.Picture(runs, colours);
  }
}

// The limits on lines, checked before a line is added.
void Compiler::CountLine(int sourceLine, bool backdrop) {
  // Tested before the line is added: with 16799 lines there is room for one more, with 16800 the
  // next is refused. For volumes the limit is left to the planning, which divides the lines.
  if (!volumes_ && book_.size() + backdrop_.size() >= static_cast<size_t>(kMaxLines)) {
    throw SourceError(sourceLine, 1,
                      "more than 16800 lines, backdrop lines included; --volumes splits a longer "
                      "text into several books");
  }
  // Holds for volumes too, as the backdrop is not divided among them.
  if (backdrop && backdrop_.size() >= 255) {
    throw SourceError(sourceLine, 1, "more than 255 backdrop lines");
  }
}

// Compares the book's length with what it was when the section opened, so backdrop lines do not
// count as its content. Called when the next section opens and at the end of the source.
void Compiler::CloseSection() {
  if (sectionLine_ != 0 && book_.size() == sectionStart_) {
    throw SourceError(sectionLine_, 1, "section \"" + Glyphs(sectionTitle_) + "\" has no lines");
  }
}

int Compiler::Number(const SourceLine& line, size_t value, int low, int high) {
  const std::u32string text = line.chars.substr(value);
  int number = 0;
  // At most three digits, so the value stays below 1000 and the sum cannot overflow.
  bool valid = !text.empty() && text.size() <= 3;
  for (size_t i = 0; valid && i < text.size(); ++i) {
    valid = text[i] >= U'0' && text[i] <= U'9';
    // "58" goes 0, 5, 58. A character that is no digit spoils the sum, but it has also cleared
    // valid, which ends the loop and refuses the number.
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
uint8_t Compiler::HexByte(const SourceLine& line, size_t& value) {
  // An index past the line's end gives -1 like a character that is no hex digit, so a short value
  // needs no test of its own.
  auto digit = [&](size_t i) { return i < line.chars.size() ? HexDigit(line.chars[i]) : -1; };
  const int high = digit(value), low = digit(value + 1);
  // The digits must be followed by a space or the line's end: "1F0" is refused instead of being
  // read as 1F.
  const bool ends = value + 2 >= line.chars.size() || line.chars[value + 2] == U' ';
  if (high < 0 || low < 0 || !ends) {
    throw SourceError(line.line, static_cast<int>(value) + 1,
                      "expected a colour of two hex digits");
  }
  value += 2;
  while (value < line.chars.size() && line.chars[value] == U' ')
    ++value;
  // "1F" gives 1 * 16 + 15 = 31.
  return static_cast<uint8_t>(high * 16 + low);
}

uint8_t Compiler::PageBreakChar(const SourceLine& line, size_t value) {
  if (const auto byte = PageBreakByte(std::u32string_view(line.chars).substr(value))) return *byte;
  throw SourceError(line.line, static_cast<int>(value) + 1,
                    "the page-break character must be one printable ASCII character other than "
                    "{, or \\xNN for a control byte that text leaves free (02, 07, 08, 0B, 0E, 0F, "
                    "12 to 1A, 1C to 1F)");
}

std::string Compiler::Field(const SourceLine& line, size_t value, size_t limit, const char* what) {
  std::string text = FieldText(line, value);
  // For an empty or all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the
  // whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  if (text.size() > limit) {
    // Points at the first character over the limit: a title starting at index 7 with a limit of 30
    // is reported at column 38.
    throw SourceError(line.line, static_cast<int>(value + limit) + 1,
                      std::string(what) + " is " + std::to_string(text.size()) +
                          " characters long, at most " + std::to_string(limit));
  }
  return text;
}

}  // namespace

// Each call makes its own Compiler, so nothing carries over from one source to the next.
CompiledBook CompileBook(std::string_view source) {
  return Compiler(source, false).Compile();
}

std::vector<CompiledBook> CompileVolumes(std::string_view source) {
  return Compiler(source, true).CompileVolumes();
}

}  // namespace quire::tools
