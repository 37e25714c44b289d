// Line access and decoding: a line number becomes the position of its stored bytes in one of the
// two text blocks, and those bytes become text. Text lines hold characters, tabs, fragment codes
// (7Fh to FEh in a compressed book), attribute codes and page-break marks; picture lines (first
// byte 1Bh with colours, 00h without) hold runs of (attribute,) character and count, each value
// possibly escaped as 00h 00h d. The kind of a line and the prefix it hides on screen are decided
// here, once, for the page view, the decoder and the generator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "book/book_image.h"
#include "codec/line_codes.h"

namespace quire {

// How a stored line begins, read as the page view reads it: the literal marker first (in a
// compressed book), then a picture marker, else the hidden prefix of a text line.
struct LineHead {
  LineKind kind = LineKind::Text;
  bool literal = false;  // after a literal marker: bytes 7Fh to FEh are characters
  bool colours = false;  // a picture line whose runs carry their attribute (marker 1Bh)
  size_t markers = 0;    // the literal and picture marker bytes: the text starts after them
  size_t prefix = 0;     // bytes of the hidden prefix after the markers
};

// One run of a picture line.
struct PictureRun {
  uint8_t attribute = 0;  // in a 00h line: the normal text colour passed in
  uint8_t character = 0;
  uint8_t count = 0;
  int consumed = 0;  // bytes read
};

class TextDecoder {
 public:
  explicit TextDecoder(const BookImage& book) : book_(book) {}

  // Makes the block that holds line L current and returns L.
  uint16_t SelectBlock(uint16_t line);
  int CurrentBlockNumber() const { return block_; }
  // The bytes of the current block; every position below is an index into it.
  std::span<const uint8_t> CurrentBlock() const { return book_.TextBlock(block_); }
  // SelectBlock(L), then the position of line L's first byte.
  size_t LineStart(uint16_t line);

  // How the line whose first byte is at pos begins.
  LineHead ReadLineHead(size_t pos) const;

  // Reads one run at pos (advanced): attribute (in a line with colours), character and count; in
  // a line without colours the attribute is normalAttribute. Never reads past the line's 0Dh: a
  // run cut by the line end stops there.
  PictureRun ReadRun(size_t& pos, bool colours, uint8_t normalAttribute = 0x07) const;

  // The decoded text of line L and its kind. The picture marker is looked for only at the
  // line's first byte, so a literal marker followed by a picture marker gives a literal text
  // line here, while the page view draws that line as a picture. In a UTF-8 book the text is
  // UTF-8: a literal line's bytes as they are, a picture's characters as their glyphs.
  DecodedLine LineText(uint16_t line, bool keepCodes);

  const BookImage& book() const { return book_; }

 private:
  std::string PictureGlyphs(size_t pos, bool colours) const;

  const BookImage& book_;
  int block_ = 1;
};

}  // namespace quire
