// Lines gather here as they are made and go to the builder at the end, once the sections the
// menu can hold are known.
#include "authoring/book_writer.h"

#include <algorithm>
#include <climits>
#include <set>
#include <utility>

#include "authoring/book_encoding.h"
#include "authoring/source_error.h"
#include "authoring/source_text.h"
#include "authoring/typography.h"
#include "authoring/volumes.h"
#include "book/text_decoder.h"
#include "codec/cp437.h"

namespace quire::authoring {

namespace {

constexpr size_t kMaxTitle = 30;
constexpr size_t kTitleSlot = 40;      // the bytes of a section title
constexpr int kMenuTitle = 40;         // a section title as one or two menu columns show it
constexpr int kThreeColumnTitle = 22;  // as three columns show it
constexpr int kMostOneOrTwoColumns = 32;
constexpr int kNarrowest = 20;  // the fewest columns a paragraph is filled to

bool ReadsAsCode(uint8_t byte) {
  return IsAttributeCode(byte) || byte == code::kTab || byte == code::kFormFeed ||
         byte == code::kLineEnd || byte == BookWriter::kPageBreak;
}

// "30 characters": how many characters the start of a text that is kept holds.
std::string Characters(std::string_view kept, TextEncoding encoding) {
  return std::to_string(CharacterCount(kept, encoding)) + " characters";
}

// True when the viewer would take the start of the line for a prefix or a picture marker.
bool NeedsInertMark(const std::string& text) {
  return ReadLinePrefix(text).kind != LineKind::Text ||
         (!text.empty() && (text[0] == code::kColourPicture || text[0] == code::kPlainPicture));
}

}  // namespace

std::u32string ExpandTabs(std::u32string_view chars, size_t column) {
  std::u32string out;
  for (const char32_t c : chars) {
    if (c != U'\t') {
      out.push_back(c);
      continue;
    }
    do {
      out.push_back(U' ');
    } while ((column + out.size()) % 8 != 0);
  }
  return out;
}

BookWriter::BookWriter(const CompileOptions& options, bool volumes)
    : volumes_(volumes), typography_(options.strict) {
  builder_.PageBreakChar(kPageBreak);
}

void BookWriter::UseEncoding(TextEncoding encoding) {
  typography_.SetEncoding(encoding);
  builder_.Encoding(encoding);
}

std::string BookWriter::Glyph(uint8_t cp437) const {
  if (!IsUtf8() || (cp437 >= 0x20 && cp437 < 0x7F)) return std::string(1, static_cast<char>(cp437));
  std::string glyph;
  AppendUtf8(glyph, Cp437Glyph(cp437));
  return glyph;
}

int BookWriter::Columns(std::string_view bytes) const {
  return DisplayWidth(bytes, kPageBreak, IsUtf8());
}

void BookWriter::Title(const std::string& title, int line, int column) {
  hasTitle_ = true;
  const size_t kept = WholeCharacters(title, kMaxTitle, INT_MAX, Encoding());
  if (kept < title.size()) {
    Warn(line, column,
         "the title is cut to its first " + Characters(title.substr(0, kept), Encoding()) +
             (IsUtf8() ? ", as many as its 30 bytes hold" : ""));
  }
  title_ = title.substr(0, kept);
  builder_.Title(title_);
}

void BookWriter::NameTitle(const std::string& name) {
  SourceReport unreported;
  std::string title;
  for (const char32_t c : DecodeUtf8(0, name, unreported).chars) {
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    const auto byte = c < 0x20 || c == 0x7F ? std::nullopt : Cp437FromUnicode(c);
    if (IsUtf8()) {
      title += control ? "?" : Utf8(std::u32string_view(&c, 1));
    } else if (!byte) {
      title += StandIn(c);
    } else {
      title.push_back(static_cast<char>(ReadsAsCode(*byte) ? '?' : *byte));
    }
  }
  title_ = title.substr(0, WholeCharacters(title, kMaxTitle, INT_MAX, Encoding()));
  builder_.Title(title_);
  hasTitle_ = true;
}

void BookWriter::Margin(int margin) {
  margin_ = margin;
  builder_.Margin(static_cast<uint8_t>(margin));
}

std::string BookWriter::Bytes(std::u32string_view chars, int line, int column) {
  std::string out;
  for (size_t i = 0; i < chars.size(); ++i) {
    const char32_t c = chars[i];
    const int at = column + static_cast<int>(i);
    if (c == U'\t' || c == U'\f') {
      out.push_back(' ');
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      Warn(line, at, "control character " + CodePointName(c) + " is written as ?");
      out.push_back('?');
      continue;
    }
    const size_t before = out.size();
    typography_.Append(out, c, line, at, report_);
    if (out.size() == before + 1 && ReadsAsCode(static_cast<uint8_t>(out.back()))) {
      Warn(line, at,
           "character " + CodePointName(c) + " would read as a control code; written as ?");
      out.back() = '?';
    }
  }
  return out;
}

std::string BookWriter::Bytes(std::string_view utf8, int line, int column) {
  return Bytes(DecodeUtf8(line, utf8, report_).chars, line, column);
}

void BookWriter::Heading(int level, const std::string& title, int line, int column) {
  marks_.push_back({lines_.size(), level, title, line, column});
}

// A UTF-8 line is continued between two characters (a character longer than a line, which no
// text has, is cut where the line ends).
void BookWriter::Line(int sourceLine, const std::string& text) {
  if (text.size() + (NeedsInertMark(text) ? 1 : 0) <= kMaxLineLength) {
    Add(sourceLine, text);
    return;
  }
  Warn(sourceLine, 1,
       "a line of " + std::to_string(text.size()) + " " + LengthUnit(Encoding()) +
           " is continued on the next line; the viewer shows at most 255");
  for (size_t from = 0; from < text.size();) {
    const std::string_view rest = std::string_view(text).substr(from);
    const size_t room = kMaxLineLength - (NeedsInertMark(std::string(rest.substr(0, 3))) ? 1 : 0);
    size_t length = WholeCharacters(rest, room, INT_MAX, Encoding());
    if (length == 0) length = std::min(room, rest.size());
    Add(sourceLine, std::string(rest.substr(0, length)));
    from += length;
  }
}

void BookWriter::PageBreak(int sourceLine) {
  Add(sourceLine, std::string(1, static_cast<char>(kPageBreak)));
}

void BookWriter::Warn(int line, int column, const std::string& message) {
  report_.Warning(line, column, message);
}

// Past the most lines of a book the rest of the source is not taken, unless it may make volumes.
void BookWriter::Add(int sourceLine, std::string text) {
  if (report_.Stopped()) return;
  if (!volumes_ && lines_.size() == static_cast<size_t>(kMaxLines)) {
    report_.Stop(SourceLimitError(sourceLine, 1,
                                  "more than 16800 lines; --volumes splits a longer text into "
                                  "several books"));
    return;
  }
  if (std::exchange(cutBefore_, false)) cuts_.push_back(lines_.size());
  if (NeedsInertMark(text)) text.insert(text.begin(), static_cast<char>(kInertMark));
  lines_.push_back({sourceLine, std::move(text)});
}

std::vector<BookWriter::Mark> BookWriter::ChosenSections() {
  std::vector<Mark> chosen = marks_;
  std::set<int> levels;
  for (const Mark& m : chosen)
    levels.insert(m.level);
  while (chosen.size() > static_cast<size_t>(kMaxSections) && levels.size() > 1) {
    const int deepest = *levels.rbegin();
    levels.erase(deepest);
    const auto first = std::find_if(chosen.begin(), chosen.end(),
                                    [&](const Mark& m) { return m.level == deepest; });
    Warn(first->line, first->column,
         std::to_string(chosen.size()) + " sections are more than the 56 the menu holds; " +
             "headings of level " + std::to_string(deepest) + " start none");
    std::erase_if(chosen, [&](const Mark& m) { return m.level == deepest; });
  }
  if (chosen.size() > static_cast<size_t>(kMaxSections)) {
    const Mark& first = chosen[kMaxSections];
    Warn(first.line, first.column,
         std::to_string(chosen.size()) +
             " sections are more than the 56 the menu holds; the headings from here on start none");
    chosen.resize(kMaxSections);
  }
  CutTitles(chosen, chosen.size() > static_cast<size_t>(kMostOneOrTwoColumns) ? kThreeColumnTitle
                                                                              : kMenuTitle);
  return chosen;
}

// Each title holds at most the bytes of its slot and the columns the menu shows.
void BookWriter::CutTitles(std::vector<Mark>& sections, int width) {
  for (Mark& m : sections) {
    const size_t kept = WholeCharacters(m.title, kTitleSlot, width, Encoding());
    if (kept == m.title.size()) continue;
    Warn(m.line, m.column,
         "the section title is cut to its first " +
             Characters(m.title.substr(0, kept), Encoding()) + ", as the menu shows it");
    m.title.resize(kept);
  }
}

std::vector<std::string> BookWriter::Reflowed(const std::string& text, int width) const {
  Reflower reflower(std::max(kNarrowest, width), std::max(kNarrowest, width), kPageBreak, IsUtf8());
  std::vector<SourceWord> filled;
  reflower.Add(text, 0, filled);
  reflower.Finish(filled);
  std::vector<std::string> lines;
  lines.reserve(filled.size());
  for (SourceWord& line : filled)
    lines.push_back(std::move(line.text));
  return lines;
}

CompiledBook BookWriter::Finish() {
  const std::vector<Mark> sections = ChosenSections();
  typography_.ReportSummary(report_);
  std::vector<uint8_t> image;
  if (!report_.HasErrors()) image = Image(sections);
  std::vector<SourceMessage> warnings = report_.Finish();
  CompiledBook book = Result(image, 0, lines_.size());
  book.warnings = std::move(warnings);
  book.record = HeadingRecord();
  return book;
}

// More headings than the menu holds: the record keeps every one, with its level, so that the
// viewer's menu nests them instead; each title as one or two menu columns show it.
std::optional<BookRecord> BookWriter::HeadingRecord() const {
  if (marks_.size() <= static_cast<size_t>(kMaxSections)) return std::nullopt;
  BookRecord record;
  for (const Mark& m : marks_) {
    const size_t kept = WholeCharacters(m.title, kTitleSlot, kMenuTitle, Encoding());
    record.headings.push_back({static_cast<uint16_t>(m.index + 1), static_cast<uint8_t>(m.level),
                               m.title.substr(0, kept)});
  }
  return record;
}

std::vector<CompiledBook> BookWriter::FinishVolumes() {
  std::vector<Mark> sections = marks_;
  CutTitles(sections, kMenuTitle);
  typography_.ReportSummary(report_);
  if (!report_.HasErrors()) Fill(sections);
  VolumeCuts cuts{{}, cuts_};
  std::vector<uint8_t> levels;
  for (const Mark& m : sections) {
    cuts.sections.push_back(m.index);
    levels.push_back(static_cast<uint8_t>(m.level));
  }
  return FinishedVolumes(
      report_, builder_, cuts, title_,
      [this](const auto& image, size_t first, size_t end) { return Result(image, first, end); },
      [this](const BookLimitError& e) { return LimitAt(e, {}); }, levels);
}

// The lines and the sections given to the builder.
void BookWriter::Fill(const std::vector<Mark>& sections) {
  auto next = sections.begin();
  for (size_t i = 0; i < lines_.size(); ++i) {
    for (; next != sections.end() && next->index == i; ++next)
      builder_.Section(next->title);
    builder_.Line(lines_[i].text);
  }
}

// The image of a sound source; a limit of the text blocks crossed is an error at the source line
// of the book line that no longer fits.
std::vector<uint8_t> BookWriter::Image(const std::vector<Mark>& sections) {
  Fill(sections);
  return BuiltImage(report_, builder_, [this](const BookLimitError& e, const std::string& hint) {
    return LimitAt(e, hint);
  });
}

// A limit of the image, as an error at the source line of the book line it names.
SourceLimitError BookWriter::LimitAt(const BookLimitError& e, const std::string& hint) const {
  const size_t index = static_cast<size_t>(e.Line());
  return SourceLimitError(index == 0 ? 1 : lines_[index - 1].line, 1, e.what() + hint);
}

// The sizes that quire-book reports of the book of lines [first, end), read back from the image.
CompiledBook BookWriter::Result(const std::vector<uint8_t>& image, size_t first, size_t end) const {
  CompiledBook book;
  book.lines = static_cast<int>(end - first);
  const BookImage view(image);
  book.sections = view.SectionCount();
  TextDecoder decoder(view);
  for (size_t i = 0; i < end - first; ++i) {
    const size_t start = decoder.LineStart(static_cast<uint16_t>(i + 1));
    const auto block = decoder.CurrentBlock();
    size_t stop = start;
    while (block[stop] != code::kLineEnd)
      ++stop;
    book.storedBytes += stop - start + 1;
    book.rawBytes += lines_[first + i].text.size() + 1;
  }
  book.image = image;
  return book;
}

}  // namespace quire::authoring
