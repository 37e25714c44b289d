// The compiler of book sources: one pass over the source lines. Header fields come first; text
// lines gather into paragraphs until an empty line, a directive or a line kept as it stands.
// A fault is recorded and the compiler reads on, so that one run reports every error; a line
// with a fault still counts as a line of the book, so that one fault gives one error.
#include "authoring/book_source.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "authoring/book_encoding.h"
#include "authoring/header_fields.h"
#include "authoring/picture_notation.h"
#include "authoring/source_error.h"
#include "authoring/source_text.h"
#include "authoring/typography.h"
#include "authoring/volumes.h"
#include "book/book_builder.h"
#include "book/book_image.h"
#include "book/text_decoder.h"
#include "codec/cp437.h"
#include "codec/text_encoding.h"

namespace quire::authoring {

namespace {

constexpr int kScreenWidth = 80;

// True when a source line begins as a screen-only or a program line. The kind depends on the
// first three characters alone; one outside ASCII begins no prefix.
bool BeginsWithPrefix(std::u32string_view chars) {
  std::string start;
  for (const char32_t c : chars.substr(0, 3))
    start += c < 0x80 ? static_cast<char>(c) : '?';
  return ReadLinePrefix(start).kind != LineKind::Text;
}

// A directive line "@name value": the name and the column where the value begins.
struct Directive {
  std::u32string name;
  size_t valueColumn = 0;  // index into the line's characters
};

std::optional<Directive> ParseDirective(const SourceLine& line) {
  const std::u32string& c = line.chars;
  if (c.empty() || c[0] != U'@' || c.starts_with(U"@@")) return std::nullopt;
  if (c.starts_with(U"@#")) return Directive{U"#", c.size()};  // a comment, whatever follows
  size_t end = 1;
  while (end < c.size() && c[end] != U' ' && c[end] != U'\t')
    ++end;
  size_t value = end;
  while (value < c.size() && (c[value] == U' ' || c[value] == U'\t'))
    ++value;
  return Directive{c.substr(1, end - 1), value};
}

class Compiler {
 public:
  // volumes: the text may be longer than a book holds (CompileVolumes).
  // A source that becomes a UTF-8 book is read composed to NFC.
  Compiler(std::string_view source, const CompileOptions& options, bool volumes)
      : source_(source), volumes_(volumes), typography_(options.strict) {
    const TextEncoding encoding = ChosenEncoding(source, options.encoding);
    if (auto composed = Composed(source, encoding)) {
      composed_ = std::move(*composed);
      source_ = composed_;
    }
    typography_.SetEncoding(encoding);
    builder_.Encoding(encoding);
  }

  CompiledBook Compile();
  std::vector<CompiledBook> CompileVolumes();

 private:
  struct Origin {
    int line;
    std::optional<std::string> text;  // nothing for a picture line
  };

  void ReadSource();
  template <typename Step>
  void Guarded(Step step);
  SourceLimitError LimitAt(const BookLimitError& e, const std::string& hint) const;
  void MayCut() { cutBefore_ = true; }
  std::optional<SourceLine> NextLine();
  void Statement(const SourceLine& line);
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
  void PictureLine(const SourceLine& art, const SourceLine* ink, bool colours, bool backdrop);
  void CloseSection();
  void CountLine(int sourceLine, bool backdrop);
  std::optional<SourceLine> NextBlockLine(const SourceLine& opening, const char* kind);
  std::vector<uint8_t> Build();
  CompiledBook Result(const std::vector<uint8_t>& image, size_t first, size_t end) const;

  std::string composed_;
  std::string_view source_;
  bool volumes_;
  bool cutBefore_ = false;  // the next book line may begin a volume
  VolumeCuts cuts_;
  size_t nextByte_ = 0;  // where the next source line begins
  int nextNumber_ = 1;
  BookBuilder builder_;
  SourceReport report_;
  Typography typography_;
  HeaderFields header_{builder_, typography_, report_};
  bool textBegun_ = false;
  std::vector<int> blanksBefore_;  // blank lines not yet known to be part of the text
  bool pageBreakUseTold_ = false;
  std::vector<SourceWord> paragraph_;
  std::map<char32_t, uint8_t> inks_;
  std::vector<Origin> book_, backdrop_;
  int sections_ = 0;
  int sectionLine_ = 0;      // source line of the open section, 0 when none
  size_t sectionStart_ = 0;  // book lines before it
  std::string sectionTitle_;
};

void Compiler::ReadSource() {
  while (const auto line = NextLine())
    Guarded([&] { Statement(*line); });
  Guarded([&] {
    if (!blanksBefore_.empty()) BeginText();
    FlushParagraph();
    CloseSection();
  });
  typography_.ReportSummary(report_);
}

CompiledBook Compiler::Compile() {
  ReadSource();
  const std::vector<uint8_t> image = Build();
  std::vector<SourceMessage> warnings = report_.Finish();
  CompiledBook book = Result(image, 0, book_.size());
  book.warnings = std::move(warnings);
  return book;
}

// The text as one book when it fits, else as volumes titled "Title k/n"; the warnings go with
// the first.
std::vector<CompiledBook> Compiler::CompileVolumes() {
  ReadSource();
  return FinishedVolumes(
      report_, builder_, cuts_, header_.Title(),
      [this](const auto& image, size_t first, size_t end) { return Result(image, first, end); },
      [this](const BookLimitError& e) { return LimitAt(e, {}); });
}

// A step whose fault ends it: the fault is recorded, and reading goes on after the step unless
// the fault is a crossed limit.
template <typename Step>
void Compiler::Guarded(Step step) {
  try {
    step();
  } catch (const SourceLimitError& e) {
    report_.Stop(e);
  } catch (const SourceError& e) {
    report_.Error(e);
  }
}

// The image, once the source is known to be sound; a limit of the text blocks crossed is an
// error at the source line of the book line that no longer fits.
std::vector<uint8_t> Compiler::Build() {
  if (report_.HasErrors()) return {};
  return BuiltImage(report_, builder_, [this](const BookLimitError& e, const std::string& hint) {
    return LimitAt(e, hint);
  });
}

// A limit of the image, as an error at the source line of the book line it names.
SourceLimitError Compiler::LimitAt(const BookLimitError& e, const std::string& hint) const {
  const size_t index = static_cast<size_t>(e.Line());
  const int line = index == 0              ? 1
                   : index <= book_.size() ? book_[index - 1].line
                                           : backdrop_[index - 1 - book_.size()].line;
  return SourceLimitError(line, 1, e.what() + hint);
}

// Lines are decoded one at a time, so that a limit stops the work where it is crossed.
std::optional<SourceLine> Compiler::NextLine() {
  if (report_.Stopped() || nextByte_ > source_.size()) return std::nullopt;
  const size_t end = std::min(source_.find('\n', nextByte_), source_.size());
  std::string_view text = source_.substr(nextByte_, end - nextByte_);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (nextNumber_ == 1 && text.starts_with(kUtf8ByteOrderMark))
    text.remove_prefix(kUtf8ByteOrderMark.size());
  nextByte_ = end + 1;
  const int number = nextNumber_++;
  if (end == source_.size() && text.empty()) return std::nullopt;
  return DecodeUtf8(number, text, report_);
}

// The book of lines [first, end) and the backdrop, without its warnings.
CompiledBook Compiler::Result(const std::vector<uint8_t>& image, size_t first, size_t end) const {
  CompiledBook book;
  const size_t lines = end - first;
  book.lines = static_cast<int>(lines);
  book.backdropLines = static_cast<int>(backdrop_.size());
  const BookImage view(image);
  book.sections = view.SectionCount();
  TextDecoder decoder(view);
  for (size_t i = 0; i < lines + backdrop_.size(); ++i) {
    const size_t start = decoder.LineStart(static_cast<uint16_t>(i + 1));
    const auto block = decoder.CurrentBlock();
    size_t stop = start;
    while (block[stop] != code::kLineEnd)
      ++stop;
    const Origin& origin = i < lines ? book_[first + i] : backdrop_[i - lines];
    book.storedBytes += stop - start + 1;
    book.rawBytes += (origin.text ? origin.text->size() : stop - start) + 1;
    if (i < lines) book.texts.push_back(origin.text);
  }
  book.image = image;
  return book;
}

void Compiler::Statement(const SourceLine& line) {
  const auto directive = ParseDirective(line);
  if (!directive) {
    TextLine(line);
    return;
  }
  FlushParagraph();
  if (!HeaderFields::Names(directive->name)) {
    BodyDirective(*directive, line);
    return;
  }
  if (textBegun_) {
    throw SourceError(line.line, 1,
                      "header field @" + Utf8(directive->name) + " after the text has begun");
  }
  blanksBefore_.clear();
  header_.Take(directive->name, line, directive->valueColumn);
}

void Compiler::BodyDirective(const Directive& d, const SourceLine& line) {
  if (d.name == U"#") return;
  if (d.name == U"ink") {
    size_t value = d.valueColumn;
    if (value + 1 >= line.chars.size() || line.chars[value + 1] != U' ' ||
        line.chars[value] == U' ') {
      throw SourceError(line.line, static_cast<int>(value) + 1,
                        "@ink takes a letter and a hex colour");
    }
    const char32_t letter = line.chars[value];
    value += 2;
    inks_[letter] = HexByteValue(line, value);
    return;
  }
  BeginText();
  if (d.name == U"section") {
    CloseSection();
    // Only the first section past the limit is an error; the lines of those after it go to the
    // last section.
    if (++sections_ > kMaxSections && !volumes_) {
      if (sections_ == kMaxSections + 1) {
        throw SourceError(line.line, 1,
                          "more than 56 sections; --volumes splits them into several books");
      }
      return;
    }
    sectionTitle_ = TextField(line, d.valueColumn, 40, "a section title", typography_, report_);
    sectionLine_ = line.line;
    sectionStart_ = book_.size();
    cuts_.sections.push_back(book_.size());
    builder_.Section(sectionTitle_);
  } else if (d.name == U"page") {
    MayCut();
    AddText(line.line, std::string(1, static_cast<char>(header_.PageBreak())));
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
  if (!backdrop) MayCut();
  while (const auto line = NextBlockLine(opening, backdrop ? "@backdrop" : "@verbatim")) {
    const auto d = ParseDirective(*line);
    if (d && d->name == U"end") return;
    Guarded([&] {
      if (d && backdrop && d->name == U"picture") {
        PictureBlock(*line, d->valueColumn, true);
      } else if (d && backdrop && (d->name == U"ink" || d->name == U"#")) {
        BodyDirective(*d, *line);
      } else {
        // In a verbatim block only "@@end" is written for a line "@end"; in the backdrop, where
        // other directives are read, "@@" stands for "@" as in the text.
        const bool escaped = backdrop ? line->chars.starts_with(U"@@") : line->chars == U"@@end";
        KeptLine(*line, escaped ? 1 : 0, backdrop);
      }
    });
  }
}

// A picture whose opening line is faulty is read as a picture without colours.
void Compiler::PictureBlock(const SourceLine& opening, size_t value, bool backdrop) {
  const std::u32string option = opening.chars.substr(value);
  if (!option.empty() && option != U"colours") {
    report_.Error(opening.line, static_cast<int>(value) + 1, "@picture takes nothing or colours");
  }
  const bool colours = option == U"colours";
  if (!backdrop) MayCut();
  while (const auto art = NextBlockLine(opening, "@picture")) {
    const auto d = ParseDirective(*art);
    if (d && d->name == U"end") return;
    if (d && d->name == U"ink") {
      Guarded([&] { BodyDirective(*d, *art); });
      continue;
    }
    std::optional<SourceLine> ink;
    if (colours) {
      ink = NextBlockLine(opening, "@picture");
      if (!ink) return;
      if (const auto inkDirective = ParseDirective(*ink)) {
        report_.Error(ink->line, 1, "an ink line must follow every art line");
        if (inkDirective->name == U"end") return;
        continue;
      }
    }
    PictureLine(*art, ink ? &*ink : nullptr, colours, backdrop);
  }
}

// A faulty picture line still takes its place, with no runs.
void Compiler::PictureLine(const SourceLine& art, const SourceLine* ink, bool colours,
                           bool backdrop) {
  std::vector<RunSpec> runs;
  if (art.chars.size() > kMaxLineLength) {
    report_.Error(art.line, static_cast<int>(kMaxLineLength) + 1,
                  "a picture line is " + std::to_string(art.chars.size()) +
                      " columns wide, at most " + std::to_string(kMaxLineLength));
  } else {
    Guarded([&] { runs = PictureRuns(art, ink, inks_); });
  }
  AddPicture(art.line, runs, colours, backdrop);
}

// The next line of a block; nothing at the end of the source, where the block has no @end.
std::optional<SourceLine> Compiler::NextBlockLine(const SourceLine& opening, const char* kind) {
  auto line = NextLine();
  if (!line && !report_.Stopped())
    report_.Error(opening.line, 1, std::string(kind) + " has no @end");
  return line;
}

void Compiler::TextLine(const SourceLine& line) {
  const std::u32string& c = line.chars;
  const bool blank = c.find_first_not_of(U' ') == std::u32string::npos;
  if (blank && !textBegun_ && blanksBefore_.size() < static_cast<size_t>(kMaxLines)) {
    blanksBefore_.push_back(line.line);
    return;
  }
  BeginText();
  const bool standsAlone = blank || c[0] == U' ' || c[0] == U'\t' || BeginsWithPrefix(c) ||
                           c.find(U'\t') != std::u32string::npos;
  const size_t from = c.starts_with(U"@@") ? 1 : 0;
  if (standsAlone) {
    FlushParagraph();
    MayCut();
    if (blank) {
      AddText(line.line, std::string());
    } else {
      KeptLine(line, from);
    }
    return;
  }
  const std::string text = StoredText(line, from, typography_, report_);
  CheckPageBreakUse(line, text);
  AppendWords(paragraph_, text, line.line);
}

// Blank lines among the header fields separate them; once the text begins (or the source ends
// without text), those before it are the book's first lines.
void Compiler::BeginText() {
  if (textBegun_) return;
  textBegun_ = true;
  for (const int blank : blanksBefore_) {
    MayCut();
    AddText(blank, std::string());
  }
  blanksBefore_.clear();
}

// A line kept as it stands: emphasis still on at its end is closed there.
void Compiler::KeptLine(const SourceLine& line, size_t from, bool backdrop) {
  const std::string text = StoredText(line, from, typography_, report_);
  CheckPageBreakUse(line, text);
  AddText(line.line, EmphasisClosed(text), backdrop);
}

// The page-break character inside a line of text (not a line of its own, which is how a page
// break is written) hides a character the author may have meant: said once per book.
void Compiler::CheckPageBreakUse(const SourceLine& line, const std::string& text) {
  if (pageBreakUseTold_ || text.size() < 2 ||
      text.find(static_cast<char>(header_.PageBreak())) == std::string::npos) {
    return;
  }
  pageBreakUseTold_ = true;
  const auto at = std::find(line.chars.begin(), line.chars.end(), Cp437Glyph(header_.PageBreak()));
  report_.Warning(line.line, static_cast<int>(at - line.chars.begin()) + 1,
                  "the page-break character " +
                      Glyphs(std::string(1, static_cast<char>(header_.PageBreak()))) +
                      " in this line is a page-break mark, not shown; choose another with "
                      "@page-break to keep it");
}

void Compiler::FlushParagraph() {
  const std::vector<SourceWord> words = std::move(paragraph_);
  paragraph_.clear();
  if (words.empty()) return;
  MayCut();
  for (const SourceWord& line :
       Reflow(words, kScreenWidth - header_.Margin(), header_.PageBreak(), typography_.IsUtf8()))
    AddText(line.line, line.text);
}

void Compiler::AddText(int sourceLine, const std::string& text, bool backdrop) {
  const std::optional<std::string> fault = TextLineFault(text);
  if (fault) report_.Error(sourceLine, 1, *fault);
  CountLine(sourceLine, backdrop);
  if (!backdrop && std::exchange(cutBefore_, false)) cuts_.paragraphs.push_back(book_.size());
  (backdrop ? backdrop_ : book_).push_back({sourceLine, text});
  if (fault) return;
  if (backdrop) {
    builder_.Backdrop(text);
  } else {
    builder_.Line(text);
  }
}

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
  if (!volumes_ && book_.size() + backdrop_.size() >= static_cast<size_t>(kMaxLines)) {
    throw SourceLimitError(sourceLine, 1,
                           "more than 16800 lines, backdrop lines included; --volumes splits a "
                           "longer text into several books");
  }
  if (backdrop && backdrop_.size() >= 255) {
    throw SourceLimitError(sourceLine, 1, "more than 255 backdrop lines");
  }
}

void Compiler::CloseSection() {
  if (sectionLine_ != 0 && book_.size() == sectionStart_) {
    report_.Error(
        sectionLine_, 1,
        "section \"" + ShownText(sectionTitle_, typography_.Encoding()) + "\" has no lines");
  }
}

}  // namespace

CompiledBook CompileBook(std::string_view source, const CompileOptions& options) {
  return Compiler(source, options, false).Compile();
}

std::vector<CompiledBook> CompileVolumes(std::string_view source, const CompileOptions& options) {
  return Compiler(source, options, true).CompileVolumes();
}

}  // namespace quire::authoring
