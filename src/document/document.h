// What the viewer reads: a document's header facts (title, margin, colours, menu look, sections,
// info lines, output permission, page-break character), its lines by number, and how far its
// lines are known. The page view, the main loop, the status rows, the info screen, the section
// menu, find, output, the launcher and the place store reach a document only through this
// interface; a book is one kind of document (book_document.h). Lines are numbered from 1; a line
// past LineCount() has empty text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "codec/line_codes.h"

namespace quire {

// A line number, 1-based. Signed, so that the arithmetic of the view (a line less one, a row less
// a line) stays as it is for any number.
using LineNumber = int32_t;

// The line that IndexTo is asked for to index a document to its end.
inline constexpr LineNumber kLastLine = INT32_MAX;

// The document's own colours (colour scheme 1): attribute bytes of the title and command rows,
// of normal text and of text after each of the three attribute codes that switch emphasis on.
struct OwnColourSet {
  uint8_t bar = 0x70;
  uint8_t text = 0x07;
  uint8_t bold = 0x0E;
  uint8_t italic = 0x0A;
  uint8_t underline = 0x0F;
};

// Asked between slices of a long piece of indexing: true stops it (Esc was pressed, or the time
// given to it is spent).
using IndexStop = std::function<bool()>;

// What a slice of a document's work in the background (while the viewer waits for a key) did
// beyond reading and counting on, and when the next slice is due.
struct BackgroundStep {
  bool restarted = false;  // the text changed under the viewer: its lines are read again
  std::string message;     // for the reader: why reading stopped, or why it started again
  int fd = -1;             // the next slice once this descriptor is readable (-1: none)
  int timeoutMs = -1;  // or once this time has passed (-1: no limit; 0: as soon as no key waits)
};

// A find over a document's own bytes, in steps that a key can stop.
class LineFind {
 public:
  virtual ~LineFind() = default;
  struct Step {
    enum class Kind { Found, End, Stopped } kind = Kind::End;
    LineNumber line = 0;  // Found: the line
    size_t position = 0;  // Found: where the match begins in the line's characters, from 0
  };
  // Scans on until a match, the end of the range, or `stop` (asked between slices).
  virtual Step Next(const IndexStop& stop) = 0;
  // How far the scan has come through its range, 0 to 100.
  virtual int Percent() const = 0;
};

class Document {
 public:
  virtual ~Document() = default;

  virtual std::string BookTitle() const = 0;
  // Blank columns in front of every text line: on screen, in printing and in sent files.
  virtual int Margin() const = 0;
  // The colour scheme at start, 0 to 18; the colour-cycling key steps it.
  virtual uint8_t SchemeNumber() const = 0;
  virtual void SetSchemeNumber(uint8_t scheme) = 0;
  virtual OwnColourSet OwnColours() const = 0;

  // The section menu's look: colours of menu style 1, the style (above 50 is taken as 1 and
  // stored back), the heading lines (1 to HeadingCount()).
  virtual uint8_t MenuColour() const = 0;
  virtual uint8_t MenuHighlight() const = 0;
  virtual uint8_t MenuStyle() const = 0;
  virtual void SetMenuStyle(uint8_t style) = 0;
  virtual int HeadingCount() const = 0;
  virtual std::string MenuHeadings(int i) const = 0;

  // Sections: titles 1 to SectionCount() (the viewer pads and cuts them in memory), first lines
  // 1 to StartCount(), ascending.
  virtual int SectionCount() const = 0;
  virtual std::string SectionTitles(int i) const = 0;
  virtual void SetSectionTitle(int i, const std::string& title) = 0;
  virtual int StartCount() const = 0;
  virtual LineNumber SectionStarts(int i) const = 0;

  // The info screen's lines, 1 to InfoCount().
  virtual int InfoCount() const = 0;
  virtual std::string InfoLines(int i) const = 0;

  // 0: no output commands; 1: printing allowed; 2: printing and sending to a file allowed.
  virtual uint8_t PrintPermission() const = 0;
  // The character that marks a page break inside the text, if the document has one.
  virtual std::optional<uint8_t> PageBreakChar() const = 0;
  // The section menu drawn over backdrop lines, stored after the last line, instead of its frame.
  virtual bool HasBackdrop() const = 0;
  virtual int BackdropLines() const = 0;

  // The lines known so far; the total may still grow while LineCountFinal() is false.
  virtual LineNumber LineCount() const = 0;
  virtual bool LineCountFinal() const = 0;
  // Indexes the lines as far as `line`, asking `stop` between slices of the work. True when line
  // is then known (line <= LineCount()); false when the document ended before it (the total is
  // then final) or `stop` ended the work first.
  virtual bool IndexTo(LineNumber line, const IndexStop& stop) = 0;
  // Where line L (1 to LineCount()) begins in the document's bytes; ascending with L.
  virtual uint64_t LineOffset(LineNumber line) = 0;
  // The text of line L, with or without attribute codes, and its kind.
  virtual DecodedLine LineText(LineNumber line, bool keepCodes) = 0;
  // The line's own bytes (a text's, in its own encoding, without the line end), for a document
  // whose lines are sent to a file as it has them; nothing for a book, whose decoded lines are.
  virtual std::optional<std::string> RawLine(LineNumber line) = 0;

  // The bytes known so far, and the share of them indexed (0 to 100): the position's percent
  // comes from byte offsets while the total is not final, and a long indexing shows its share.
  virtual uint64_t KnownBytes() const = 0;
  virtual int IndexedPercent() const = 0;
  // True while more lines may come: a pipe still open, or a file, which may be written to.
  virtual bool CanGrow() const = 0;
  // A slice of the work done while the viewer waits: reading ahead, indexing; with `follow`
  // (the reader follows the end) also what arrives after it, without a bound, and the changes
  // of a followed file.
  virtual BackgroundStep WorkInBackground(bool follow, const IndexStop& stop) = 0;
  // A find of `key` (code page 437 characters, a..z matching A..Z) from the first byte of line
  // `first` to the end of line `last` (past LineCount(): to the end of what is there); null for
  // a document whose find reads LineText line by line.
  virtual std::unique_ptr<LineFind> FindLines(std::string_view key, LineNumber first,
                                              LineNumber last) = 0;

  // What names the document's record in the place store, taken from the document as it was
  // opened; nothing for a document whose place is not kept.
  virtual std::optional<uint64_t> PlaceKey() const = 0;
  // The memory set aside while a program runs and copied back afterwards (empty: nothing).
  virtual std::span<uint8_t> SwapRegion() = 0;
};

}  // namespace quire
