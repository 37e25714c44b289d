// BookBuilder assembles a book image from header values and lines, as the generator and the
// tests need it: text lines are stored as given (compressed with the fragment table when the book
// is compressed), picture lines from their runs with the escapes computed, sections from the line
// where they begin. Build checks every limit of the layout.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "book/book_image.h"

namespace quire {

class LineCompressor;

// What Build throws when a limit of the layout overflows. `line` is the line (book lines first,
// then backdrop lines, counted from 1) that no longer fits in the text blocks; 0 for the others.
class BookLimitError : public std::length_error {
 public:
  BookLimitError(const std::string& what, int line) : std::length_error(what), line_(line) {}
  int Line() const { return line_; }

 private:
  int line_;
};

struct RunSpec {
  uint8_t attribute = 0x07;  // ignored in a picture line without colours
  uint8_t character = ' ';
  uint8_t count = 1;
};

class BookBuilder {
 public:
  BookBuilder();

  BookBuilder& Title(const std::string& title);
  BookBuilder& Margin(uint8_t margin);
  BookBuilder& Scheme(uint8_t scheme);
  BookBuilder& OwnColours(uint8_t bar, uint8_t text, uint8_t bold, uint8_t italic,
                          uint8_t underline);
  BookBuilder& MenuColours(uint8_t colour, uint8_t highlight);
  BookBuilder& MenuStyle(uint8_t style);
  BookBuilder& Heading(const std::string& heading);  // up to 3
  BookBuilder& Info(const std::string& line);        // up to 10
  BookBuilder& PrintPermission(uint8_t permission);
  BookBuilder& PageBreakChar(uint8_t character);
  BookBuilder& Compressed(bool compressed);  // default true
  // Code page 437 (the default) or UTF-8: the mark at the end of the header block, and in a
  // compressed UTF-8 book every text line with a byte of 80h or more stored as a literal line.
  BookBuilder& Encoding(TextEncoding encoding);
  bool IsUtf8() const { return settings_.utf8; }

  // A section whose first line is the next line added.
  BookBuilder& Section(const std::string& title);
  // A text line: code page 437 bytes with attribute codes, tabs and prefixes as they are stored
  // before compression; fragments are chosen by the builder in a compressed book.
  BookBuilder& Line(const std::string& text);
  // A text line stored with exactly these bytes (no 0Dh), for cases a test builds by hand.
  BookBuilder& RawLine(const std::string& bytes);
  // A picture line, with colours (1Bh) or without (00h).
  BookBuilder& Picture(const std::vector<RunSpec>& runs, bool colours);
  // A backdrop line of the section menu, stored after the book's lines (sets HasBackdrop).
  BookBuilder& Backdrop(const std::string& text);
  BookBuilder& BackdropPicture(const std::vector<RunSpec>& runs, bool colours);

  // The image; throws BookLimitError (a std::length_error) naming the limit that overflowed,
  // std::invalid_argument for a section without lines. Line, RawLine and Backdrop throw
  // std::invalid_argument for a line holding 0Dh, and Line for a text line beginning with 00h or
  // 1Bh (a picture marker).
  std::vector<uint8_t> Build() const;
  BookImage BuildImage() const { return BookImage(Build()); }

  // Book lines [first, end) (counted from 0) as a book of their own: every header field as here
  // but the title, the backdrop as here, and the sections that begin there; when `first` lies
  // inside a section, that section begins again on the first line, under its title.
  BookBuilder Volume(size_t first, size_t end, const std::string& title) const;
  size_t LineCount() const { return lines_.size(); }
  // The sections so far, in order: their titles and first lines (counted from 1).
  const std::vector<std::string>& SectionTitles() const { return titles_; }
  const std::vector<size_t>& SectionStarts() const { return starts_; }
  // The bytes the book and backdrop lines take stored, each with its 0Dh.
  size_t StoredTextSize() const;

 private:
  friend class VolumeFit;

  // A line as given: text lines are encoded at Build, when compression and the page-break
  // character are known; raw and picture lines are stored as they are.
  struct SourceLine {
    bool text = false;
    std::string bytes;  // without 0Dh
  };
  // Every value but the lines and the sections: what each volume of the book keeps.
  struct Settings {
    std::vector<SourceLine> backdrop;
    std::vector<std::string> headings;
    std::vector<std::string> info;
    std::string title;
    uint8_t margin = 0, scheme = 0, menuStyle = 0, permission = 0, pageBreak = '~';
    uint8_t own[5] = {0x70, 0x07, 0x0E, 0x0A, 0x0F};
    uint8_t menuColour = 0x1F, menuHighlight = 0x70;
    bool compressed = true;
    bool utf8 = false;
  };
  static SourceLine TextLine(const std::string& text);
  static SourceLine PictureLine(const std::vector<RunSpec>& runs, bool colours);
  std::string Stored(const SourceLine& line, const LineCompressor& compressor) const;
  void WriteHeader(std::vector<uint8_t>& image) const;
  void WriteText(std::vector<uint8_t>& image) const;
  // Every limit but those of the text blocks, for a book of `lineCount` lines with these
  // sections.
  void CheckLimits(size_t lineCount) const;
  // The sections [from, to) that a volume of lines [first, end) lists: the one that `first` lies
  // inside of, then those that begin in it.
  std::pair<size_t, size_t> SectionRange(size_t first, size_t end) const;
  // Those sections of `all`, as the volume's own.
  void TakeSections(const BookBuilder& all, size_t first, size_t end);

  std::vector<SourceLine> lines_;
  std::vector<std::string> titles_;
  std::vector<size_t> starts_;  // first line of each section, counted from 1
  Settings settings_;
};

}  // namespace quire
