// What the viewer reads: a document's header facts (title, margin, colours, menu look, sections,
// info lines, output permission, page-break character), its lines by number, and how far its
// lines are known. The page view, the main loop, the status rows, the info screen, the section
// menu, find, output, the launcher and the place store reach a document only through this
// interface; a book is one kind of document (book_document.h). Lines are numbered from 1; a line
// past LineCount() has empty text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "codec/line_codes.h"
#include "document/heading_tree.h"

namespace quire {

// A line number, 1-based. Signed, so that the arithmetic of the view (a line less one, a row less
// a line) stays as it is for any number.
using LineNumber = int32_t;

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

class Document {
 public:
  virtual ~Document() = default;

  // True when the document's text (its lines, titles, headings and info lines) is UTF-8; false
  // when every byte is a code page 437 character.
  virtual bool IsUtf8() const = 0;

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
  // The sections as a tree of headings, where the document knows their levels; empty where it
  // does not (a book read through its header alone).
  virtual const HeadingTree& SectionTree() const = 0;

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

  // What names the document's record in the place store, taken from the document as it was
  // opened; nothing for a document whose place is not kept.
  virtual std::optional<uint64_t> PlaceKey() const = 0;
  // The memory set aside while a program runs and copied back afterwards (empty: nothing).
  virtual std::span<uint8_t> SwapRegion() = 0;
};

}  // namespace quire
