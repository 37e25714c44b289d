// Line access and decoding: a line number becomes the position of its stored bytes in one of the
// two text blocks, and those bytes become text. Text lines hold characters, tabs, fragment codes
// (7Fh to FEh in a compressed book), attribute codes and page-break marks; picture lines (first
// byte 1Bh with colours, 00h without) hold runs of (attribute,) character and count, each value
// possibly escaped as 00h 00h d.
#pragma once

#include <cstdint>
#include <string>

#include "book/book_image.h"

namespace quire {

// Attribute codes inside text lines.
namespace code {
inline constexpr uint8_t kBoldOn = 0x06, kBoldOff = 0x05, kItalicOn = 0x10, kItalicOff = 0x11,
                         kUnderlineOn = 0x03, kUnderlineOff = 0x04, kTab = 0x09, kFormFeed = 0x0C,
                         kLineEnd = 0x0D, kLiteral = 0x01, kColourPicture = 0x1B,
                         kPlainPicture = 0x00;
}
constexpr bool IsAttributeCode(uint8_t b) {
  return b == code::kBoldOn || b == code::kBoldOff || b == code::kItalicOn ||
         b == code::kItalicOff || b == code::kUnderlineOn || b == code::kUnderlineOff;
}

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

  // Sets the three line-kind flags from the byte at pos.
  void LineKind(size_t pos);
  bool ColourPictureLine() const { return colourPicture_; }
  bool PlainPictureLine() const { return plainPicture_; }
  bool PictureLine() const { return colourPicture_ || plainPicture_; }
  void ClearLineKind() { colourPicture_ = plainPicture_ = false; }

  // Reads one run at pos (advanced); in a plain picture line the attribute is normalAttribute.
  // Never reads past the line's 0Dh: a run cut by the line end stops there.
  PictureRun ReadRun(size_t& pos, uint8_t normalAttribute = 0x07) const;

  // The decoded text of line L (at most 255 characters); sets the line-kind flags.
  std::string LineText(uint16_t line, bool keepCodes);

  const BookImage& book() const { return book_; }

 private:
  const BookImage& book_;
  int block_ = 1;
  bool colourPicture_ = false;
  bool plainPicture_ = false;
};

}  // namespace quire
