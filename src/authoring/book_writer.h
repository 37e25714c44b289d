// The book that a Markdown or a plain text becomes: its lines as the viewer stores them, the
// headings that may start sections (with their levels), and the report of the conversion's
// errors and warnings, so that one build tells every error at once. Characters go through
// Typography: one without a code page 437 form is written as its stand-in and counted in one
// warning, or is an error under strict. In a UTF-8 book (UseEncoding) they are written as UTF-8;
// the limits of the layout stay limits of bytes, and every cut falls between two characters.
//
// Nothing written here is ever read as a command. A line whose bytes would begin with "[X" (a
// program line), "-C-" (a screen-only line), 1Bh or 00h (a picture line) gets one bold-off code
// (05h) in front: it takes no column, leaves the colour as it starts, and moves the prefix off
// the line's first byte, so the line shows as written and keeps its kind. A leading 01h needs
// nothing: the builder stores such a line as a literal line. The page-break mark of these books
// is 1Ch, a control byte whose glyph (U+221F) the text never holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/book_source.h"
#include "authoring/source_error.h"
#include "authoring/typography.h"
#include "book/book_builder.h"

namespace quire::authoring {

class BookWriter {
 public:
  static constexpr uint8_t kPageBreak = 0x1C;
  static constexpr uint8_t kInertMark = 0x05;
  static constexpr int kScreenWidth = 80;

  // volumes: the text may be longer than a book holds (FinishVolumes).
  explicit BookWriter(const CompileOptions& options, bool volumes = false);

  // Header fields other than the title and the margin go straight to the builder.
  BookBuilder& Header() { return builder_; }
  // The encoding of the book, before anything is written: code page 437 unless this says UTF-8.
  void UseEncoding(TextEncoding encoding);
  TextEncoding Encoding() const { return typography_.Encoding(); }
  bool IsUtf8() const { return typography_.IsUtf8(); }
  // The stored bytes of a code page 437 character the writer draws (a bullet, a box character).
  std::string Glyph(uint8_t cp437) const;
  // The columns stored text takes.
  int Columns(std::string_view bytes) const;
  // The title, cut to 30 characters with a warning.
  void Title(const std::string& title, int line, int column);
  // The title from a file's name: characters without a code page 437 form as their stand-ins
  // (not counted: the name is no text of the source), cut to 30.
  void NameTitle(const std::string& name);
  bool HasTitle() const { return hasTitle_; }
  void Margin(int margin);
  // Columns of a line: the screen less the margin.
  int Width() const { return kScreenWidth - margin_; }

  // The stored bytes of characters that stand at a line and column of the source: each as
  // Typography writes it. A tab or form feed becomes a blank; a character whose byte would read
  // as a code (emphasis, tab, form feed, line end, the page-break mark) or a control character
  // becomes "?", with a warning.
  std::string Bytes(std::u32string_view chars, int line, int column);
  // The same for UTF-8 text; a malformed sequence is an error.
  std::string Bytes(std::string_view utf8, int line, int column);

  // A heading of `level` that starts a section at the next line, unless Finish drops it.
  void Heading(int level, const std::string& title, int line, int column);
  // Lines of at most `width` columns (but never fewer than 20) from the words of stored text.
  std::vector<std::string> Reflowed(const std::string& text, int width) const;
  // A text line; a line longer than the viewer shows is continued on the next, with a warning.
  void Line(int sourceLine, const std::string& text);
  void PageBreak(int sourceLine);
  // The next line may begin a volume: it begins a paragraph or a block, or follows a break.
  void MayCut() { cutBefore_ = true; }
  void Warn(int line, int column, const std::string& message);
  void Error(const SourceError& error) { report_.Error(error); }
  SourceReport& Report() { return report_; }
  size_t LineCount() const { return lines_.size(); }

  // Chooses the sections the menu can hold (dropping the deepest heading level first, with a
  // warning), cuts their titles to what the menu shows, and builds the image; the book carries
  // the warnings, and when the headings are more than the menu holds, a record of them all.
  // SourceErrors with every message when there are errors.
  CompiledBook Finish();
  // The same for a text that may be longer than one book holds: the book Finish makes when it
  // fits, else its volumes (authoring/volumes.h), the warnings with the first. Every heading starts
  // a section (each volume holds at most 56), its title cut to what one or two menu columns show.
  std::vector<CompiledBook> FinishVolumes();

 private:
  struct Stored {
    int line;
    std::string text;
  };
  struct Mark {
    size_t index;  // the book line the section starts at
    int level;
    std::string title;
    int line, column;
  };
  void Add(int sourceLine, std::string text);
  std::vector<Mark> ChosenSections();
  void CutTitles(std::vector<Mark>& sections, int width);
  void Fill(const std::vector<Mark>& sections);
  std::vector<uint8_t> Image(const std::vector<Mark>& sections);
  SourceLimitError LimitAt(const BookLimitError& e, const std::string& hint) const;
  CompiledBook Result(const std::vector<uint8_t>& image, size_t first, size_t end) const;
  std::optional<BookRecord> HeadingRecord() const;

  BookBuilder builder_;
  bool volumes_;
  bool cutBefore_ = false;
  std::vector<size_t> cuts_;  // the lines a volume may begin with
  std::string title_;
  int margin_ = 0;
  bool hasTitle_ = false;
  std::vector<Stored> lines_;
  std::vector<Mark> marks_;
  SourceReport report_;
  Typography typography_;
};

// Expands tabs to stops every 8 columns, for characters that begin at `column` (from 0).
std::u32string ExpandTabs(std::u32string_view chars, size_t column = 0);

}  // namespace quire::authoring
