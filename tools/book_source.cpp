// The compiler of book sources: one pass over the source lines. Header fields come first; text
// lines gather into paragraphs until an empty line, a directive or a line kept as it stands.
#include "tools/book_source.h"

#include <map>
#include <optional>

#include "book/book_builder.h"
#include "book/book_image.h"
#include "book/text_decoder.h"
#include "tools/picture_notation.h"
#include "tools/source_error.h"
#include "tools/source_text.h"

namespace quire::tools {

namespace {

constexpr int kScreenWidth = 80;
constexpr size_t kMaxLineLength = 255;  // the viewer decodes a line into at most 255 characters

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
  while (end < c.size() && c[end] != U' ')
    ++end;
  size_t value = end;
  while (value < c.size() && c[value] == U' ')
    ++value;
  return Directive{c.substr(1, end - 1), value};
}

std::string Narrow(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text)
    out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

class Compiler {
 public:
  explicit Compiler(std::string_view source) {
    int number = 1;
    for (size_t start = 0; start <= source.size(); ++number) {
      size_t end = source.find('\n', start);
      if (end == std::string_view::npos) end = source.size();
      std::string_view text = source.substr(start, end - start);
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      if (number == 1 && text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
      if (end < source.size() || !text.empty()) lines_.push_back(DecodeUtf8(number, text));
      start = end + 1;
    }
  }

  CompiledBook Compile();

 private:
  struct Origin {
    int line;
    std::optional<std::string> text;  // nothing for a picture line
  };

  void Statement(const SourceLine& line);
  void HeaderField(const std::u32string& name, const SourceLine& line, size_t value);
  void BodyDirective(const Directive& d, const SourceLine& line);
  void TextLine(const SourceLine& line);
  void FlushParagraph();
  void AddText(int sourceLine, const std::string& text, bool backdrop = false);
  void AddPicture(int sourceLine, const std::vector<RunSpec>& runs, bool colours, bool backdrop);
  void Block(const SourceLine& opening, const std::u32string& kind, size_t value);
  void PictureBlock(const SourceLine& opening, size_t value, bool backdrop);
  void CloseSection();
  const SourceLine& NextBlockLine(const SourceLine& opening, const char* kind);
  int Number(const SourceLine& line, size_t value, int low, int high);
  uint8_t HexByte(const SourceLine& line, size_t& value);
  std::string Field(const SourceLine& line, size_t value, size_t limit, const char* what);
  CompiledBook Result(const std::vector<uint8_t>& image) const;

  std::vector<SourceLine> lines_;
  size_t next_ = 0;
  BookBuilder builder_;
  bool textBegun_ = false;
  int margin_ = 0;
  uint8_t pageBreak_ = '~';
  std::string paragraph_;
  int paragraphLine_ = 0;
  std::map<char32_t, uint8_t> inks_;
  uint8_t menuColour_ = 0x1F, menuHighlight_ = 0x70;
  std::vector<Origin> book_, backdrop_;
  int headings_ = 0, info_ = 0, sections_ = 0;
  int sectionLine_ = 0;      // source line of the open section, 0 when none
  size_t sectionStart_ = 0;  // book lines before it
  std::string sectionTitle_;
};

CompiledBook Compiler::Compile() {
  while (next_ < lines_.size())
    Statement(lines_[next_++]);
  FlushParagraph();
  CloseSection();
  try {
    return Result(builder_.Build());
  } catch (const BookLimitError& e) {
    const size_t index = static_cast<size_t>(e.Line());
    const int line = index == 0              ? 1
                     : index <= book_.size() ? book_[index - 1].line
                                             : backdrop_[index - 1 - book_.size()].line;
    throw SourceError(line, 1, e.what());
  }
}

CompiledBook Compiler::Result(const std::vector<uint8_t>& image) const {
  CompiledBook book;
  book.lines = static_cast<int>(book_.size());
  book.backdropLines = static_cast<int>(backdrop_.size());
  book.sections = sections_;
  const BookImage view(image);
  TextDecoder decoder(view);
  for (size_t i = 0; i < book_.size() + backdrop_.size(); ++i) {
    const size_t start = decoder.LineStart(static_cast<uint16_t>(i + 1));
    const auto block = decoder.CurrentBlock();
    size_t end = start;
    while (block[end] != code::kLineEnd)
      ++end;
    const Origin& origin = i < book_.size() ? book_[i] : backdrop_[i - book_.size()];
    book.storedBytes += end - start + 1;
    book.rawBytes += (origin.text ? origin.text->size() : end - start) + 1;
    if (i < book_.size()) book.texts.push_back(origin.text);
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
  static const std::u32string kHeaderFields[] = {
      U"title",          U"margin",  U"scheme", U"colours", U"menu-style", U"menu-colour",
      U"menu-highlight", U"heading", U"info",   U"print",   U"page-break", U"compressed"};
  for (const auto& field : kHeaderFields) {
    if (directive->name != field) continue;
    if (textBegun_) {
      throw SourceError(line.line, 1,
                        "header field @" + Narrow(field) + " after the text has begun");
    }
    HeaderField(directive->name, line, directive->valueColumn);
    return;
  }
  BodyDirective(*directive, line);
}

void Compiler::HeaderField(const std::u32string& name, const SourceLine& line, size_t value) {
  if (name == U"title") {
    builder_.Title(Field(line, value, 30, "the title"));
  } else if (name == U"margin") {
    margin_ = Number(line, value, 0, kScreenWidth - 20);
    builder_.Margin(static_cast<uint8_t>(margin_));
  } else if (name == U"scheme") {
    builder_.Scheme(static_cast<uint8_t>(Number(line, value, 0, 18)));
  } else if (name == U"colours") {
    uint8_t c[5];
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
    if (line.chars.size() != value + 1 || line.chars[value] <= U' ' || line.chars[value] >= 0x7F ||
        line.chars[value] == U'{') {
      throw SourceError(
          line.line, static_cast<int>(value) + 1,
          "the page-break character must be one printable ASCII character other than {");
    }
    pageBreak_ = static_cast<uint8_t>(line.chars[value]);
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
    inks_[letter] = HexByte(line, value);
    return;
  }
  textBegun_ = true;
  if (d.name == U"section") {
    CloseSection();
    if (++sections_ > kMaxSections) throw SourceError(line.line, 1, "more than 56 sections");
    sectionTitle_ = Field(line, d.valueColumn, 40, "a section title");
    sectionLine_ = line.line;
    sectionStart_ = book_.size();
    builder_.Section(sectionTitle_);
  } else if (d.name == U"page") {
    AddText(line.line, std::string(1, static_cast<char>(pageBreak_)));
  } else if (d.name == U"verbatim" || d.name == U"picture" || d.name == U"backdrop") {
    Block(line, d.name, d.valueColumn);
  } else if (d.name == U"end") {
    throw SourceError(line.line, 1, "@end without a @verbatim, @picture or @backdrop to close");
  } else {
    throw SourceError(line.line, 2, "unknown directive @" + Narrow(d.name));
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
  for (;;) {
    const SourceLine& line = NextBlockLine(opening, backdrop ? "@backdrop" : "@verbatim");
    const auto d = ParseDirective(line);
    if (d && d->name == U"end") return;
    if (d && backdrop && d->name == U"picture") {
      PictureBlock(line, d->valueColumn, true);
      continue;
    }
    if (d && backdrop && (d->name == U"ink" || d->name == U"#")) {
      BodyDirective(*d, line);
      continue;
    }
    const size_t from = line.chars.starts_with(U"@@") ? 1 : 0;
    AddText(line.line, StoredText(line, from), backdrop);
  }
}

void Compiler::PictureBlock(const SourceLine& opening, size_t value, bool backdrop) {
  const std::u32string option = opening.chars.substr(value);
  if (!option.empty() && option != U"colours") {
    throw SourceError(opening.line, static_cast<int>(value) + 1,
                      "@picture takes nothing or colours");
  }
  const bool colours = option == U"colours";
  for (;;) {
    const SourceLine& art = NextBlockLine(opening, "@picture");
    const auto d = ParseDirective(art);
    if (d && d->name == U"end") return;
    if (d && d->name == U"ink") {
      BodyDirective(*d, art);
      continue;
    }
    const SourceLine* ink = nullptr;
    if (colours) {
      ink = &NextBlockLine(opening, "@picture");
      if (ParseDirective(*ink))
        throw SourceError(ink->line, 1, "an ink line must follow every art line");
    }
    AddPicture(art.line, PictureRuns(art, ink, inks_), colours, backdrop);
  }
}

const SourceLine& Compiler::NextBlockLine(const SourceLine& opening, const char* kind) {
  if (next_ >= lines_.size())
    throw SourceError(opening.line, 1, std::string(kind) + " has no @end");
  return lines_[next_++];
}

void Compiler::TextLine(const SourceLine& line) {
  textBegun_ = true;
  const std::u32string& c = line.chars;
  const bool blank = c.find_first_not_of(U' ') == std::u32string::npos;
  const bool standsAlone = blank || c[0] == U' ' || c[0] == U'\t' || c.starts_with(U"-C-") ||
                           c.starts_with(U"[X") || c.find(U'\t') != std::u32string::npos;
  const size_t from = c.starts_with(U"@@") ? 1 : 0;
  if (standsAlone) {
    FlushParagraph();
    AddText(line.line, blank ? std::string() : StoredText(line, from));
    return;
  }
  if (paragraph_.empty()) paragraphLine_ = line.line;
  if (!paragraph_.empty()) paragraph_.push_back(' ');
  paragraph_ += StoredText(line, from);
}

void Compiler::FlushParagraph() {
  if (paragraph_.empty()) return;
  for (const std::string& text : Reflow(paragraph_, kScreenWidth - margin_, pageBreak_)) {
    AddText(paragraphLine_, text);
  }
  paragraph_.clear();
}

void Compiler::AddText(int sourceLine, const std::string& text, bool backdrop) {
  if (!text.empty() && (text[0] == code::kColourPicture || text[0] == code::kPlainPicture)) {
    throw SourceError(sourceLine, 1,
                      "a text line cannot begin with \u2190 (1Bh), which marks a picture line");
  }
  if (text.starts_with("[X") && text.find(']', 2) == std::string::npos) {
    throw SourceError(sourceLine, 1, "a program line needs a ] after its program");
  }
  if (text.size() > kMaxLineLength) {
    throw SourceError(sourceLine, 1,
                      "a line is " + std::to_string(text.size()) + " characters long, at most " +
                          std::to_string(kMaxLineLength));
  }
  (backdrop ? backdrop_ : book_).push_back({sourceLine, text});
  if (book_.size() + backdrop_.size() > kMaxLines) {
    throw SourceError(sourceLine, 1, "more than 16800 lines, backdrop lines included");
  }
  if (backdrop_.size() > 255) throw SourceError(sourceLine, 1, "more than 255 backdrop lines");
  if (backdrop) {
    builder_.Backdrop(text);
  } else {
    builder_.Line(text);
  }
}

void Compiler::AddPicture(int sourceLine, const std::vector<RunSpec>& runs, bool colours,
                          bool backdrop) {
  (backdrop ? backdrop_ : book_).push_back({sourceLine, std::nullopt});
  if (book_.size() + backdrop_.size() > kMaxLines) {
    throw SourceError(sourceLine, 1, "more than 16800 lines, backdrop lines included");
  }
  if (backdrop_.size() > 255) throw SourceError(sourceLine, 1, "more than 255 backdrop lines");
  if (backdrop) {
    builder_.BackdropPicture(runs, colours);
  } else {
    builder_.Picture(runs, colours);
  }
}

void Compiler::CloseSection() {
  if (sectionLine_ != 0 && book_.size() == sectionStart_) {
    throw SourceError(sectionLine_, 1, "section \"" + sectionTitle_ + "\" has no lines");
  }
}

int Compiler::Number(const SourceLine& line, size_t value, int low, int high) {
  const std::u32string text = line.chars.substr(value);
  int number = 0;
  bool valid = !text.empty() && text.size() <= 3;
  for (const char32_t c : text) {
    valid = valid && c >= U'0' && c <= U'9';
    number = number * 10 + static_cast<int>(c - U'0');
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
  auto digit = [&](size_t i) -> int {
    if (i >= line.chars.size()) return -1;
    const char32_t c = line.chars[i];
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
    return -1;
  };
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

std::string Compiler::Field(const SourceLine& line, size_t value, size_t limit, const char* what) {
  const std::string text = FieldText(line, value);
  if (text.size() > limit) {
    throw SourceError(line.line, static_cast<int>(value + limit) + 1,
                      std::string(what) + " is " + std::to_string(text.size()) +
                          " characters long, at most " + std::to_string(limit));
  }
  return text;
}

}  // namespace

CompiledBook CompileBook(std::string_view source) {
  return Compiler(source).Compile();
}

}  // namespace quire::tools
